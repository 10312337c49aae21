# The programs built for this machine (the presets release and sanitize): the
# Debian package and the docs' links; the console programs' tests stand in
# tests/CMakeLists.txt.

# The Debian package of a Release build, as dpkg installs it: built once,
# then checked (files, dependencies, lintian, manual pages, the programs).
if(e2e_debian_package AND LABS_DPKG_SHLIBDEPS)  # the generator packaging.cmake chose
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
if(e2e_docs_links)
  add_test(NAME docs_links COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/docs/check_links.py
                                   ${PROJECT_SOURCE_DIR})
  add_test(NAME docs_link_checker
           COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/docs/test_check_links.py)
  set_tests_properties(docs_links docs_link_checker PROPERTIES LABELS docs)
endif()
