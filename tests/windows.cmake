# The Windows programs under wine (the presets windows-x86_64 and
# windows-i686), whose emulator is tests/wine/wine.py BITS STATE: one prefix
# for the build in STATE, started by the fixture wine, on a display of its own
# where the window is tested (docs/windows.md). The same tests run through
# qemu (the test preset windows-i686-qemu), whose environment gives them the
# time and the repeats an emulator needs.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(machine i386)
  set(window_dpis 96)
else()
  set(machine amd64)
  # The window and its font scale with the screen.
  set(window_dpis 96 120 192)
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine\\.py")
  message(FATAL_ERROR "the Windows tests run under tests/wine/wine.py; "
                      "CMAKE_CROSSCOMPILING_EMULATOR is ${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()

# The prefix, booted once for the run (on its display, where the window is
# tested); stopped after the last test that needs it.
set(show)
if(LABS_WINDOW)
  set(show --show)
endif()
add_test(NAME wine_start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start ${show})
add_test(NAME wine_stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

# The console programs' tests (tests/CMakeLists.txt) run in the prefix.
set(e2e_fixtures wine)

if(LABS_WINDOW AND e2e_windows_window)
  # The window's test program is built with the programs, not shipped.
  add_custom_target(window_test_program ALL)
  add_dependencies(window_test_program textops_Unit1_test)

  set(shots ${PROJECT_BINARY_DIR}/screenshots)
  foreach(dpi ${window_dpis})
    set(real)
    if(dpi EQUAL 96)
      set(real $<TARGET_FILE:textops>)  # the real program beside the tested window
    endif()
    labs_e2e_test(window_${dpi}dpi window ${CMAKE_CURRENT_SOURCE_DIR}/window/wine_window.py
                  --dpi ${dpi} $<TARGET_FILE:textops_Unit1_test> ${real} ${shots})
    # One display, and the resolution is the prefix's.
    set_tests_properties(window_${dpi}dpi PROPERTIES FIXTURES_REQUIRED wine
                         RESOURCE_LOCK wine_display)
  endforeach()
endif()

# The programs' headers and resources: machine, subsystem, imported DLLs,
# version resources, the window's icon and manifest.
set(exes)
set(archived ${LABS_PROGRAMS})
if(LABS_WINDOW)
  list(APPEND archived textops)
endif()
foreach(program ${archived})
  list(APPEND exes $<TARGET_FILE:${program}>)
endforeach()
if(e2e_windows_programs)
  labs_e2e_test(windows_programs package ${CMAKE_CURRENT_SOURCE_DIR}/package/check_exe.py
                --machine ${machine} ${PROJECT_VERSION} ${PROJECT_BINARY_DIR}/readme.txt ${exes})
endif()

if(e2e_windows_archive)
  # The release archive: the seven 32-bit programs, the readme and the licence.
  labs_package_build(windows_archive_build)
  labs_e2e_test(windows_archive package ${CMAKE_CURRENT_SOURCE_DIR}/package/check_zip.py
                ${PROJECT_BINARY_DIR}/labs-${PROJECT_VERSION}-windows-x86.zip ${PROJECT_VERSION}
                ${archived})
  set_tests_properties(windows_archive PROPERTIES FIXTURES_REQUIRED windows_archive_build)
endif()
