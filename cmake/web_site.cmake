# Assembles the site folder (cmake -P; see web.cmake):
#   -DSITE=<folder> -DWEB=<the source's web/> -DPROGRAMS=<loader .js|...>
# Without WEB, it only finishes a site folder changed in place: the service
# worker's file list and the compressed copies made anew.
#
# Finishing the site: the window's font is cut to the letters of
# Windows-1251 (fontTools' pyftsubset); sw.js gets the list of every file with a hash of
# each, and a version that changes with any of them; every text and
# WebAssembly file gets a gzip (.gz) and a brotli (.br) copy beside it, for
# servers that send precompressed files (docs/serving.md).
cmake_minimum_required(VERSION 3.25)

# The site's tools, from Debian (scripts/deps web-site): Debian's own first,
# whose Python has Debian's fontTools.
function(labs_site_tool variable name package)
  find_program(${variable} ${name} HINTS /usr/bin)
  if(NOT ${variable})
    message(FATAL_ERROR "${name} is missing: install ${package} (scripts/deps web-site)")
  endif()
endfunction()

# The fonts under fonts/ are Wine's (fonts-wine, LGPL 2.1 or later); the page
# shows in them only what the form's Windows-1251 fields and captions hold,
# so each is cut to those letters. The licence and how the cut copy is made
# go beside them.
function(labs_cut_fonts)
  file(GLOB fonts ${SITE}/fonts/*.ttf)
  if(fonts STREQUAL "")
    return()
  endif()
  labs_site_tool(python python3 python3)
  execute_process(COMMAND ${python} -c "import fontTools.subset" RESULT_VARIABLE missing
                  OUTPUT_QUIET ERROR_QUIET)
  if(missing)
    message(FATAL_ERROR "fontTools is missing: install python3-fonttools (scripts/deps web-site)")
  endif()
  # Every character Windows-1251 has, from Python's own table of it.
  set(letters ${SITE}/fonts/windows-1251.txt)
  execute_process(
    COMMAND ${python} -c
      "import sys; sys.stdout.buffer.write(bytes(range(32, 256)).decode('cp1251', 'ignore').encode('utf-8'))"
    OUTPUT_FILE ${letters}
    COMMAND_ERROR_IS_FATAL ANY)
  set(names "")
  foreach(font IN LISTS fonts)
    get_filename_component(name ${font} NAME)
    list(APPEND names ${name})
    execute_process(
      # BDF and FFTM: bitmaps and a FontForge stamp that fontTools cannot cut.
      COMMAND ${python} -m fontTools.subset ${font} --text-file=${letters}
              --drop-tables+=BDF,FFTM --output-file=${font}.cut
      COMMAND_ERROR_IS_FATAL ANY)
    file(RENAME ${font}.cut ${font})
  endforeach()
  file(COPY_FILE /usr/share/common-licenses/LGPL-2.1 ${SITE}/fonts/LGPL-2.1.txt)
  list(JOIN names ", " names)
  file(WRITE ${SITE}/fonts/README.txt
"${names}: Wine's fonts, from Debian's package fonts-wine (/usr/share/wine/fonts/).
Copyright (c) 1993-2022 Wine project authors; licensed under the GNU Lesser
General Public License, version 2.1 or (at your option) any later version:
LGPL-2.1.txt beside this file. Their source is Wine's (fonts/*.sfd in
https://gitlab.winehq.org/wine/wine, or Debian's wine source package).

The copies here are cut to the characters of the Windows-1251 code page,
which is all the window's fields and captions can hold, when the site is
built (cmake/web_site.cmake), with fontTools' pyftsubset, from Debian's
python3-fonttools:

    python3 -m fontTools.subset /usr/share/wine/fonts/<font>.ttf \
        --text-file=windows-1251.txt --output-file=<font>.ttf

windows-1251.txt, beside this file, holds those characters (UTF-8).
")
endfunction()

# sw.js keeps the site in the browser (web/site/sw.js); its line
# "const kSite = ...;" becomes the site's list: every file but sw.js itself
# with the first 16 hex digits of its SHA-256, and a version hashed from the
# list and sw.js, which names the browser's cache: any change makes a new one.
function(labs_list_site)
  if(NOT EXISTS ${SITE}/sw.js)
    return()
  endif()
  file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
  list(SORT names)
  set(entries "")
  foreach(name IN LISTS names)
    if(name STREQUAL "sw.js" OR name MATCHES "\\.(gz|br)$")
      continue()
    endif()
    file(SHA256 ${SITE}/${name} hash)
    string(SUBSTRING ${hash} 0 16 hash)
    list(APPEND entries "\"${name}\":\"${hash}\"")
  endforeach()
  list(JOIN entries "," files)
  file(READ ${SITE}/sw.js worker)
  string(REGEX REPLACE "\nconst kSite = [^\n]*;\n" "\nconst kSite = @SITE@;\n" worker "${worker}")
  if(NOT worker MATCHES "@SITE@")
    message(FATAL_ERROR "${SITE}/sw.js: no line 'const kSite = ...;' for the site's list")
  endif()
  string(SHA256 version "${files}${worker}")
  string(SUBSTRING ${version} 0 16 version)
  string(REPLACE "@SITE@" "{\"version\":\"${version}\",\"files\":{${files}}}" worker "${worker}")
  file(WRITE ${SITE}/sw.js "${worker}")
endfunction()

# A gzip and a brotli copy of every file a browser takes compressed, kept
# where it is smaller. gzip -n leaves out the time, so that the copies (and
# the archive) come out the same at every build.
function(labs_compress_site)
  file(GLOB_RECURSE stale ${SITE}/*.gz ${SITE}/*.br)
  if(stale)
    file(REMOVE ${stale})
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${SITE}/*)
  list(FILTER files INCLUDE REGEX "\\.(html|css|js|mjs|json|webmanifest|svg|txt|wasm|ttf)$")
  if(files STREQUAL "")
    return()
  endif()
  labs_site_tool(gzip gzip gzip)
  labs_site_tool(brotli brotli brotli)
  execute_process(COMMAND ${gzip} -9 -n -k -f ${files} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${brotli} -q 11 -k -f ${files} COMMAND_ERROR_IS_FATAL ANY)
  foreach(file IN LISTS files)
    file(SIZE ${file} size)
    foreach(copy ${file}.gz ${file}.br)
      file(SIZE ${copy} copy_size)
      if(NOT copy_size LESS size)
        file(REMOVE ${copy})
      endif()
    endforeach()
  endforeach()
endfunction()

if(NOT DEFINED WEB)
  labs_list_site()
  labs_compress_site()
  return()
endif()

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/programs)

if(EXISTS ${WEB}/site)
  file(COPY ${WEB}/site/ DESTINATION ${SITE})
endif()
# The project's licence travels with the site and its archive.
file(COPY_FILE ${WEB}/../LICENSE ${SITE}/LICENSE.txt)
# The project's icon, for the browser's tab and a phone's home screen
# (manifest.webmanifest).
file(COPY_FILE ${WEB}/../packaging/linux/labs-textops.svg ${SITE}/icon.svg)

# web/vendor.txt: "<path under web/node_modules, or an absolute path> <path
# under the site>" a line; '#' starts a comment.
if(EXISTS ${WEB}/vendor.txt)
  file(STRINGS ${WEB}/vendor.txt lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(LENGTH words count)
    if(NOT count EQUAL 2)
      message(FATAL_ERROR "web/vendor.txt: not '<source> <destination>': ${line}")
    endif()
    list(GET words 0 source)
    list(GET words 1 destination)
    # An absolute path is a file of a Debian package (scripts/deps installs it).
    if(NOT IS_ABSOLUTE ${source})
      set(source ${WEB}/node_modules/${source})
    endif()
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${source} is missing: run 'npm ci' in web/, or scripts/deps web")
    endif()
    get_filename_component(folder ${SITE}/${destination} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${source} ${SITE}/${destination})
  endforeach()
endif()

string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
foreach(loader IN LISTS PROGRAMS)
  get_filename_component(folder ${loader} DIRECTORY)
  get_filename_component(name ${loader} NAME_WE)
  file(COPY ${loader} ${folder}/${name}.wasm DESTINATION ${SITE}/programs)
endforeach()

# help/<name>.txt for each console program: what its page says about it, taken
# from its Russian manual page (docs/man/ru/<name>.1), so that the text is
# written once. Paragraphs between blank lines: the one-line summary (NAME),
# the first two paragraphs of the description, and what exit status 1 means.
function(labs_man_text line out)
  # Macros that set their arguments in a font: the words run together
  # (.BR a b: "ab"), quotes dropped.
  if(line MATCHES "^\\.(B|I|BR|RB|BI|IB|IR|RI)( (.*))?$")
    set(text "${CMAKE_MATCH_3}")
    string(REPLACE "\"" "" text "${text}")
    if(NOT CMAKE_MATCH_1 MATCHES "^(B|I)$")
      string(REPLACE " " "" text "${text}")
    endif()
  else()
    set(text "${line}")
  endif()
  string(REPLACE "\\-" "-" text "${text}")
  string(REPLACE "\\(em" "—" text "${text}")
  string(REPLACE "\\(mu" "×" text "${text}")
  string(REPLACE "\\(ha" "^" text "${text}")
  string(REPLACE "\\&" "" text "${text}")
  string(REGEX REPLACE "\\\\f[BIRP]" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(labs_program_help man destination)
  file(READ ${man} content)
  # A list splits at ';', which the text holds: stand-in while it is a list.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(section "")
  set(summary "")
  set(description "")
  set(paragraphs 0)
  set(status "")
  set(in_status OFF)
  foreach(line IN LISTS lines)
    string(REPLACE "${semicolon}" ";" line "${line}")
    if(line MATCHES "^\\.SH \"?([^\"]*)\"?$")
      set(section "${CMAKE_MATCH_1}")
      set(in_status OFF)
      continue()
    endif()
    if(section STREQUAL "ИМЯ" AND line MATCHES "^[^.].* \\\\- (.*)$")
      labs_man_text("${CMAKE_MATCH_1}" summary)
    elseif(section STREQUAL "ОПИСАНИЕ")
      if(line STREQUAL ".PP")
        math(EXPR paragraphs "${paragraphs} + 1")
        if(paragraphs LESS 2)
          string(APPEND description "\n\n")
        endif()
      elseif(paragraphs LESS 2)
        labs_man_text("${line}" text)
        string(APPEND description "${text}\n")
      endif()
    elseif(section STREQUAL "КОД ВОЗВРАТА")
      if(line MATCHES "^\\.(RS|TP|SH)")
        set(in_status OFF)
      elseif(line STREQUAL ".B 1")
        set(in_status ON)
      elseif(in_status)
        labs_man_text("${line}" text)
        string(APPEND status "${text}\n")
      endif()
    endif()
  endforeach()
  if(summary STREQUAL "" OR description STREQUAL "" OR status STREQUAL "")
    message(FATAL_ERROR "${man}: no NAME line, description or exit status 1 to show on the page")
  endif()
  # "..., for example" introduces the report shown in the manual; the page
  # shows the report in the terminal instead.
  string(REGEX REPLACE ",[ \n]*например\n$" ".\n" status "${status}")
  get_filename_component(name ${man} NAME_WE)
  # Lines without a directive start a sentence of the description where the
  # manual page breaks its source lines: join them with blanks on the page.
  file(WRITE ${destination}
    "${name} — ${summary}\n\n${description}\nКод завершения 1: ${status}")
endfunction()

# Each console program's help, and js/programs.js: the console programs this
# site holds, as the build registered them, for the console page (which opens
# no other) and the tests.
if(DEFINED WEB)
  set(names "")
  foreach(loader IN LISTS PROGRAMS)
    get_filename_component(name ${loader} NAME_WE)
    if(NOT name STREQUAL "textops")
      labs_program_help(${WEB}/../docs/man/ru/${name}.1 ${SITE}/help/${name}.txt)
      string(APPEND names "'${name}', ")
    endif()
  endforeach()
  string(REGEX REPLACE ", $" "" names "${names}")
  file(WRITE ${SITE}/js/programs.js
    "// The console programs of this site, written when the site is assembled.\n"
    "export const kConsolePrograms = [${names}];\n")
endif()

labs_cut_fonts()
labs_list_site()
labs_compress_site()
