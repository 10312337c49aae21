# The web edition (the preset web): the programs under Node through the
# launcher, the site's archive, and the pages' tests (docs/web.md). The
# pages' libraries come from web/node_modules (npm ci, as scripts/test runs it).

# The console programs' tests (tests/CMakeLists.txt) start them through
# Node, which takes a few tenths of a second to start, more on a busy machine.
set(runner_options --timeout 60)

# The site's assembly (web/assemble_site.py) on small sources of its own,
# with the Python that assembles the site.
add_test(NAME site_assembly COMMAND ${LABS_SITE_PYTHON} ${PROJECT_SOURCE_DIR}/web/assemble_site_test.py)
set_tests_properties(site_assembly PROPERTIES LABELS unit)

# The site's archive, as a user receives it.
if(e2e_web_archive)
  labs_package_build(web_archive_build)
  labs_e2e_test(web_archive package ${CMAKE_CURRENT_SOURCE_DIR}/package/check_web_zip.py
                ${PROJECT_BINARY_DIR}/labs-${PROJECT_VERSION}-web.zip ${LABS_SITE_DIR}
                ${PROJECT_VERSION} ${LABS_PROGRAMS})
  set_tests_properties(web_archive PROPERTIES FIXTURES_REQUIRED web_archive_build)
endif()

# Every page test under tests/web (the modules under Node, the built site in
# headless Chromium), each file a test; a new file is found at the next
# configure.
set(page_tests)
if(e2e_web_pages)
  file(GLOB_RECURSE page_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.test.mjs)
endif()
foreach(file ${page_tests})
  file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR}/web ${file})
  string(REGEX REPLACE "\\.test\\.mjs$" "" name "${name}")
  string(REPLACE "/" "_" name "${name}")
  add_test(NAME pages_${name} COMMAND ${LABS_NODE} --test ${file}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(pages_${name} PROPERTIES LABELS pages
    ENVIRONMENT "LABS_WEB_SITE=${LABS_SITE_DIR};LABS_WEB_SCREENSHOTS=${PROJECT_BINARY_DIR}/screenshots;LABS_PYTHON=${python}")
  if(name MATCHES "^browser_")
    set_tests_properties(pages_${name} PROPERTIES RESOURCE_GROUPS chromium:1)
  endif()
endforeach()

# Browsers side by side: one for every four processors, one alone on a small
# machine. Their waits are for a person's pace, and more browsers than the
# machine carries stretch them; a browser with its page and the program's
# Worker keeps about three processors busy. The resource file is CTest's
# own, read by every ctest run of this build, a preset's or a bare one.
if(page_tests)
  # nproc counts the processors this build may use (taskset, a container's
  # share), as the test command does.
  execute_process(COMMAND nproc OUTPUT_VARIABLE processors OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    cmake_host_system_information(RESULT processors QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  math(EXPR browsers "${processors} / 4")
  if(browsers LESS 1)
    set(browsers 1)
  endif()
  set(resources ${PROJECT_BINARY_DIR}/ctest-resources.json)
  file(WRITE ${resources} "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"chromium\": [{\"id\": \"browsers\", \"slots\": ${browsers}}]}]}\n")
  file(WRITE ${PROJECT_BINARY_DIR}/ctest-resources.cmake "set(CTEST_RESOURCE_SPEC_FILE \"${resources}\")\n")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
               ${PROJECT_BINARY_DIR}/ctest-resources.cmake)
endif()

# The README's web command as a newcomer meets it: scripts/run web in a fresh
# clone, with no NODE_PATH, the index and a program fetched, the server
# stopped. It builds the web edition from nothing, alone.
if(e2e_web_fresh_clone)
  add_test(NAME web_fresh_clone COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/web/fresh_clone.py)
  set_tests_properties(web_fresh_clone PROPERTIES LABELS pages RUN_SERIAL ON TIMEOUT 1800
                       SKIP_RETURN_CODE 77)
endif()
