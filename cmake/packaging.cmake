# Installation and packages.
#
# Every program is installed by the folder that builds it, with its manual
# page: labs_install_program(<program>).
# A Windows build puts the programs side by side at the top of the archive,
# beside a short readme and the licence. Elsewhere they go to bin/, with a
# desktop entry and an icon for the window, and the README and the pages of
# docs/ it links to under share/doc/labs.
#
#   cmake --build <build dir> --target package
# then makes, of whatever is installed:
#   Debian:  labs_<version>_<arch>.deb, its library dependencies found by
#            dpkg-shlibdeps
#   Windows: labs-<version>-windows-x86.zip (windows-x64 for a 64-bit build),
#            one folder holding the statically linked programs, readme.txt and
#            license.txt
#   Web:     labs-<version>-web.zip, the site folder (web.cmake)
#
# The time the packages record for their files: SOURCE_DATE_EPOCH when it is
# set, else the time of the last commit, so that two builds of one commit
# give the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CPACK_LABS_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE CPACK_LABS_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake)
# Every zip archive (the Windows ones, the web one) is written anew in name
# order with UTC times (zip_in_order.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/zip_in_order.cmake)

# The web build installs and packs its site folder alone (web.cmake).
if(EMSCRIPTEN)
  include(CPack)
  return()
endif()

if(WIN32)
  set(LABS_PROGRAM_DESTINATION .)
else()
  include(GNUInstallDirs)
  set(LABS_PROGRAM_DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# A Windows program runs from its .exe alone: the C and C++ runtimes are
# linked into it, so that no DLL has to travel beside it.
if(MINGW)
  add_link_options(-static)
endif()
if(NOT DEFINED CMAKE_MSVC_RUNTIME_LIBRARY)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

set(labs_packaging ${PROJECT_SOURCE_DIR}/packaging)

# labs_gzip(<source> <gzipped>): compresses a file at build time as Debian
# wants its documentation: the best compression, and no name or time stamp in
# the header, so that the bytes depend on the content alone.
function(labs_gzip source gzipped)
  get_filename_component(folder ${gzipped} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(RELATIVE_PATH name ${PROJECT_BINARY_DIR} ${gzipped})
  add_custom_command(OUTPUT ${gzipped}
    COMMAND gzip -9 --no-name --stdout ${source} > ${gzipped}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped})
endfunction()
# labs_install_program(<target>): the program as every build installs it,
# and on Linux its manual page beside it, in English and in Russian (UTF-8,
# as man-db reads a page under ru/), from docs/man.
function(labs_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${LABS_PROGRAM_DESTINATION})
  if(WIN32)
    return()
  endif()
  foreach(language . ru)
    set(gzipped ${PROJECT_BINARY_DIR}/man/${language}/man1/${target}.1.gz)
    labs_gzip(${PROJECT_SOURCE_DIR}/docs/man/${language}/${target}.1 ${gzipped})
    install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1)
  endforeach()
endfunction()

# labs_text_width(<text> <variable>): the letters of a UTF-8 text, the
# number of columns it takes (string(LENGTH) counts bytes; the bytes 0x80 to
# 0xBF only continue a letter).
function(labs_text_width text variable)
  string(ASCII 128 first)
  string(ASCII 191 last)
  string(REGEX REPLACE "[${first}-${last}]" "" letters "${text}")
  string(LENGTH "${letters}" width)
  set(${variable} ${width} PARENT_SCOPE)
endfunction()

# labs_wrap(<lead> <text> <variable>): the text after the lead, in lines of
# at most 79 columns broken at blanks, every line after the first indented
# as deep as the lead is wide (an ASCII lead).
function(labs_wrap lead text variable)
  string(LENGTH "${lead}" indent)
  string(REPEAT " " ${indent} blanks)
  set(lines "")
  set(line "${lead}")
  set(words 0)
  while(NOT text STREQUAL "")
    string(FIND "${text}" " " space)
    if(space EQUAL -1)
      set(word "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${space} word)
      math(EXPR space "${space} + 1")
      string(SUBSTRING "${text}" ${space} -1 text)
    endif()
    labs_text_width("${line} ${word}" width)
    if(words EQUAL 0)
      string(APPEND line "${word}")
    elseif(width GREATER 79)
      string(APPEND lines "${line}\n")
      set(line "${blanks}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
    math(EXPR words "${words} + 1")
  endwhile()
  set(${variable} "${lines}${line}" PARENT_SCOPE)
endfunction()

# labs_program_list(<ru|en> <lead format> <variable>): every program of the
# description table, a wrapped entry each: the lead (PROGRAM in the format
# replaced by the program's name, padded to the widest lead) and what it
# does, in the table's order.
function(labs_program_list language format variable)
  set(list "")
  math(EXPR last "${LABS_DESCRIBED} - 1")
  set(widest 0)
  foreach(index RANGE ${last})
    labs_description(${index} program name)
    string(REPLACE PROGRAM ${name} lead "${format}")
    string(LENGTH "${lead}" width)
    if(width GREATER widest)
      set(widest ${width})
    endif()
  endforeach()
  foreach(index RANGE ${last})
    labs_description(${index} program name)
    labs_description(${index} ${language} text)
    string(REPLACE PROGRAM ${name} lead "${format}")
    string(LENGTH "${lead}" width)
    math(EXPR padding "${widest} - ${width} + 2")
    string(REPEAT " " ${padding} blanks)
    labs_wrap("${lead}${blanks}" "${text}." entry)
    string(APPEND list "${entry}\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" list "${list}")
  set(${variable} "${list}" PARENT_SCOPE)
endfunction()

if(WIN32)
  # The readme's list of the programs, from the description table.
  labs_program_list(ru PROGRAM.exe LABS_README_PROGRAMS_RU)
  labs_program_list(en PROGRAM.exe LABS_README_PROGRAMS_EN)
  # Notepad of every Windows version reads UTF-8 correctly only with the byte
  # order mark (which the file carries) and shows CR LF as line ends, those
  # of the lists too: configure_file's NEWLINE_STYLE leaves the line ends of
  # what it puts in as they are, so the lists go in first.
  file(READ ${labs_packaging}/windows/readme.txt readme)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${labs_packaging}/windows/readme.txt)
  string(CONFIGURE "${readme}" readme @ONLY)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/readme.txt CONTENT "${readme}" NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/readme.txt DESTINATION .)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/license.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/license.txt DESTINATION .)
else()
  # The README and the pages it links to in docs/, with their pictures, so
  # that its links lead somewhere in the installed copy too.
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES docs/building.md docs/console-module.md docs/console.md docs/packaging.md
                docs/serving.md docs/speech.md docs/testing.md docs/web.md docs/window.md
                docs/windows.md
                docs/textops.png docs/textops-fronts.png docs/web-index.png docs/web-textops.png
                docs/web-phone-console.png docs/web-phone-index.png docs/web-phone-textops.png
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  # Debian's places for the licence (in its machine-readable form) and the
  # history of a package that is its own upstream.
  install(FILES ${labs_packaging}/linux/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  labs_gzip(${labs_packaging}/linux/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(LABS_WINDOW)
    # Named after the project, so that they cannot collide with another
    # package's "textops".
    install(FILES ${labs_packaging}/linux/labs-textops.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${labs_packaging}/linux/labs-textops.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endif()


set(CPACK_PACKAGE_NAME labs)
set(CPACK_PACKAGE_VENDOR "Labs maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "seven small exercise programs with Russian dialogues")
# Lines of the long description stay within the 80 columns of a terminal;
# the programs' lines, from the description table, begin with a blank, so
# that a package manager shows them as they stand (and a line end follows
# the last, which CPack would strip of its blanks).
labs_program_list(en " PROGRAM" labs_program_lines)
set(CPACK_PACKAGE_DESCRIPTION
    "A window and six console programs, each of the six holding one
question-and-answer dialogue in Russian:

${labs_program_lines}
")
# Stripped as Debian's dh_strip does: no symbols, and neither the compilers'
# version strings (.comment) nor the old .note section, which nothing reads.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_programs.cmake)
set(CPACK_LABS_STRIP ${CMAKE_STRIP})
if(WIN32)
  set(CPACK_LABS_PROGRAMS "[.]exe$")
else()
  set(CPACK_LABS_PROGRAMS "/${CMAKE_INSTALL_BINDIR}/[^/]+$")
endif()
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(labs_windows_arch x64)
  else()
    set(labs_windows_arch x86)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME labs-${PROJECT_VERSION}-windows-${labs_windows_arch})
else()
  find_program(LABS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  mark_as_advanced(LABS_DPKG_SHLIBDEPS)
  if(LABS_DPKG_SHLIBDEPS)
    set(CPACK_GENERATOR DEB)
  else()
    set(CPACK_GENERATOR TGZ)
  endif()
  set(CPACK_PACKAGE_FILE_NAME
      labs-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

# The Debian package: labs_<version>_<arch>.deb.
set(LABS_PACKAGE_MAINTAINER "Labs maintainers <maintainers@labs.invalid>"
    CACHE STRING "The maintainer the Debian package names: Name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LABS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(LABS_WINDOW)
  # Qt loads the platform plugin that opens the window at run time, out of
  # dpkg-shlibdeps's sight, and Qt's own package only recommends it. The
  # window's form font and its scalable stand-in come from fonts-wine;
  # without it Qt picks others. Qt's own texts (the fields' menu) are Russian
  # under a Russian locale with Qt's translations, English without them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, qt6-translations-l10n")
endif()

include(CPack)
