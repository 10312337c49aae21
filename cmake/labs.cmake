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
