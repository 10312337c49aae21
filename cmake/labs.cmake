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
    # No folder of the machine that built it goes into a program, so that a
    # build in another folder gives the same bytes. The build folder is
    # named last: it lies inside the source folder, and the last match wins.
    target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                                             -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8)
  endif()
  if(LABS_HARDENING)
    labs_harden(${target})
  endif()
endfunction()

# The hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+all): a position-independent executable, stack protector and
# stack clash probes, control flow protection, checked libc calls and
# read-only relocations bound at start. The sanitizer and fuzz builds bring
# their own instrumentation, which these would only blur.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT LABS_SANITIZE AND NOT LABS_FUZZ)
  set(LABS_HARDENING ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
else()
  set(LABS_HARDENING OFF)
endif()

function(labs_harden target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE
    -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    target_compile_options(${target} PRIVATE -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    target_compile_options(${target} PRIVATE -mbranch-protection=standard)
  endif()
  # The checked calls need the optimizer's knowledge of object sizes; a
  # Debug build (-O0) would only get glibc's warning that they are off.
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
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
    install(TARGETS ${program} RUNTIME DESTINATION ${LABS_PROGRAM_DESTINATION})
  endforeach()
endfunction()
