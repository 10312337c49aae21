# labs_target(<target>): the language level and warnings every target of the
# project is built with.
function(labs_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(WIN32)
    # <windows.h> without the rarely used parts, and without the min and max
    # macros that would hide std::min and std::max.
    target_compile_definitions(${target} PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
  endif()
endfunction()

# labs_gtest(<name> SOURCES ... LIBS ...): a GoogleTest executable registered
# test by test with CTest.
function(labs_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  labs_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# labs_console_programs(<dialogues> <program>...): one console program per
# name, its main routine in <program>_main.cpp, its dialogue in the library
# <dialogues>; each installed beside the others.
function(labs_console_programs dialogues)
  foreach(program ${ARGN})
    add_executable(${program} ${program}_main.cpp)
    labs_target(${program})
    target_link_libraries(${program} PRIVATE ${dialogues})
    if(EMSCRIPTEN)
      # Its loader and module go into the site folder (web.cmake).
      labs_web_program(${program} ${program})
    else()
      install(TARGETS ${program} RUNTIME DESTINATION ${LABS_PROGRAM_DESTINATION})
    endif()
  endforeach()
endfunction()
