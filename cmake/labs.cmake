# labs_target(<target>): the language level and warnings every target of the
# project is built with; with LABS_WARNINGS_AS_ERRORS, its warnings are
# errors (the libraries it finds elsewhere are not built here).
function(labs_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${LABS_WARNINGS_AS_ERRORS})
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

if(WIN32)
  enable_language(RC)  # the programs' version resources
endif()
if(MINGW)
  # No link time in the header: the same sources give the same program.
  add_link_options(LINKER:--no-insert-timestamp)
endif()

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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()

# labs_console_programs(<dialogues> <program>...): one console program per
# name, its main routine in <program>_main.cpp, its dialogue in the library
# <dialogues>; each installed beside the others. The global property
# LABS_CONSOLE_PROGRAMS lists them all, for the tests and the packages.
function(labs_console_programs dialogues)
  foreach(program ${ARGN})
    set_property(GLOBAL APPEND PROPERTY LABS_CONSOLE_PROGRAMS ${program})
    add_executable(${program} ${program}_main.cpp)
    labs_target(${program})
    target_link_libraries(${program} PRIVATE ${dialogues})
    labs_windows_resources(${program})
    if(EMSCRIPTEN)
      # Its loader and module go into the site folder (web.cmake).
      labs_web_program(${program} ${program})
    else()
      labs_install_program(${program})
    endif()
  endforeach()
endfunction()

# What each program does, in Russian and in English, one line each:
# packaging/descriptions.json, the one table that the version resources, the
# Windows archive's readme, the Debian package's description and the site's
# pages (web/assemble_site.py) take it from.
set(LABS_DESCRIPTIONS_FILE ${PROJECT_SOURCE_DIR}/packaging/descriptions.json)
file(READ ${LABS_DESCRIPTIONS_FILE} LABS_DESCRIPTIONS)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${LABS_DESCRIPTIONS_FILE})
string(JSON LABS_DESCRIBED LENGTH "${LABS_DESCRIPTIONS}")

# labs_description(<index> <field> <variable>): a field (program, ru, en) of
# the table's row <index>, counted from 0.
function(labs_description index field variable)
  string(JSON text GET "${LABS_DESCRIPTIONS}" ${index} ${field})
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# labs_description_of(<program> <ru|en> <variable>): what the program does.
function(labs_description_of program language variable)
  math(EXPR last "${LABS_DESCRIBED} - 1")
  foreach(index RANGE ${last})
    labs_description(${index} program name)
    if(name STREQUAL program)
      labs_description(${index} ${language} text)
      set(${variable} "${text}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${LABS_DESCRIPTIONS_FILE}: nothing says what ${program} does")
endfunction()

# labs_windows_resources(<target> [PROGRAM <name>] [ICON <file.ico>]
#                        [MANIFEST <file>]): on Windows, the version
# resource of the program <name> (the target's name unless given), and an
# icon and an application manifest when given. Nothing elsewhere.
function(labs_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PROGRAM;ICON;MANIFEST" "" ${ARGN})
  set(LABS_RC_PROGRAM ${target})
  if(ARG_PROGRAM)
    set(LABS_RC_PROGRAM ${ARG_PROGRAM})
  endif()
  labs_description_of(${LABS_RC_PROGRAM} ru LABS_RC_DESCRIPTION)
  # A quote inside a resource script's string is doubled.
  string(REPLACE "\"" "\"\"" LABS_RC_DESCRIPTION "${LABS_RC_DESCRIPTION}")
  set(LABS_RC_EXTRA "")
  if(ARG_ICON)
    string(APPEND LABS_RC_EXTRA "1 ICON \"${ARG_ICON}\"\n")
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY
                 OBJECT_DEPENDS ${ARG_ICON})
  endif()
  if(ARG_MANIFEST)
    # 24 is RT_MANIFEST; resource 1 is the manifest of an .exe.
    configure_file(${ARG_MANIFEST} ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest @ONLY)
    string(APPEND LABS_RC_EXTRA "1 24 \"${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest\"\n")
    if(MSVC)
      target_link_options(${target} PRIVATE /MANIFEST:NO)  # the linker's own would clash
    endif()
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
