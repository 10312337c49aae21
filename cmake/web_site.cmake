# Assembles the site folder (cmake -P; see web.cmake):
#   -DSITE=<folder> -DWEB=<the source's web/> -DPROGRAMS=<loader .js|...>
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/programs)

if(EXISTS ${WEB}/site)
  file(COPY ${WEB}/site/ DESTINATION ${SITE})
endif()
# The project's licence travels with the site and its archive.
file(COPY_FILE ${WEB}/../LICENSE ${SITE}/LICENSE.txt)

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
