# The programs built for this machine (the presets release and sanitize).

# Each console program against its dialogue fixtures, over pipes, files and a
# terminal.
foreach(program ${LABS_PROGRAMS})
  labs_e2e_test(dialogue_${program} fixtures ${e2e}/run_fixtures.py
                $<TARGET_FILE:${program}> ${fixtures}/${program})
endforeach()

# Faults of the standard streams on a real program.
labs_e2e_test(stream_faults streams ${e2e}/test_faults.py $<TARGET_FILE:maxfind>)

# Where a program leaves standard input that is a regular file, at its normal
# end and at a failure.
labs_e2e_test(input_offset streams ${e2e}/test_input_offset.py $<TARGET_FILE:maxfind>)

# The failure report's code offset: one failure, one offset in every run;
# different steps, different offsets.
labs_e2e_test(report_offset streams ${e2e}/test_report_offset.py $<TARGET_FILE:maxfind>)

# The fixture runner's time limit: a run that does not end in time is its
# fixture's failure, and the runner goes on. A test of the runner, which a
# build under the sanitizers does not change: the Release build's alone.
if(NOT LABS_SANITIZE)
  labs_e2e_test(fixture_runner_timeout fixtures ${e2e}/test_run_fixtures.py
                $<TARGET_FILE:maxfind>)
endif()

# Hostile input to the real programs: a 100 MB line, ten million values, odd
# bytes, input cut at every byte; peak memory bounded by the arrays.
set(programs)
foreach(program ${LABS_PROGRAMS})
  list(APPEND programs $<TARGET_FILE:${program}>)
endforeach()
labs_e2e_test(hostile_input streams ${e2e}/test_hostile.py ${programs})

# The Debian package of a Release build, as dpkg installs it: built once,
# then checked (files, dependencies, lintian, manual pages, the programs).
if(NOT LABS_SANITIZE AND LABS_DPKG_SHLIBDEPS)  # the generator packaging.cmake chose
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  labs_package_build(debian_package_build)
  labs_e2e_test(debian_package package ${CMAKE_CURRENT_SOURCE_DIR}/package/check_deb.py
                ${PROJECT_BINARY_DIR}/labs_${PROJECT_VERSION}_${arch}.deb ${PROJECT_VERSION}
                ${LABS_PROGRAMS})
  set_tests_properties(debian_package PROPERTIES FIXTURES_REQUIRED debian_package_build)
endif()

# The links between the README and the docs pages, and the checker's own
# rules for anchors.
if(NOT LABS_SANITIZE)
  add_test(NAME docs_links COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/docs/check_links.py
                                   ${PROJECT_SOURCE_DIR})
  add_test(NAME docs_link_checker
           COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/docs/test_check_links.py)
  set_tests_properties(docs_links docs_link_checker PROPERTIES LABELS docs)
endif()
