# The web build (Emscripten): every program a WebAssembly module with its
# loader, an ES module the page or the Node launcher calls; the site folder
# that serves them with the page; its archive.
#
#   build/web/site/                 the whole site (docs/console-module.md)
#     <web/site/, its pages filled in>  the page's own files (web/assemble_site.py)
#     <files named in web/vendor.txt, from web/node_modules>
#     programs/<name>.js, .wasm     every program registered by labs_web_program
#
#   cmake --build --preset web --target package
# makes labs-<version>-web.zip, the site in one folder labs-<version>-web/.

# A failure in the dialogues is a C++ exception; Emscripten's default build
# aborts at the first throw.
add_compile_options(-fexceptions)
add_link_options(
  -fexceptions
  # The module is a factory (docs/console-module.md), for the page and the
  # Worker that runs its program. There is no build for Node: the launcher
  # loads this same module from its bytes (why: console/node_launcher.mjs).
  -sMODULARIZE -sEXPORT_ES6 -sENVIRONMENT=web,worker
  # The arrays are sized by the dialogue: memory grows up to what a 32-bit
  # program may hold, and beyond that new fails as it does natively.
  -sALLOW_MEMORY_GROWTH -sMAXIMUM_MEMORY=2GB
  # The programs touch no files: their streams are the host's functions.
  -sFILESYSTEM=0
  # Binaryen inlines every function that has one caller, however large. A
  # loop kept in a function of its own (the search of a sort's pass), so that
  # the engine optimises it after its first calls, stays one: a single caller
  # alone is no reason to inline a function larger than Binaryen's limit for
  # any other.
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=20)

set(LABS_SITE_DIR ${PROJECT_BINARY_DIR}/site)
# The Node of the build machine, outside the toolchain's root: the pages'
# tests and the figures run on it.
find_program(LABS_NODE node REQUIRED NO_CMAKE_FIND_ROOT_PATH)
# The Python that assembles the site: Debian's own first, which has Debian's
# fontTools (scripts/deps web-site).
find_program(LABS_SITE_PYTHON python3 HINTS /usr/bin REQUIRED NO_CMAKE_FIND_ROOT_PATH)

# labs_web_program(<target> <name>): the target's module goes into the site
# as programs/<name>.js + .wasm, its factory named <name>.
function(labs_web_program target name)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  target_link_options(${target} PRIVATE -sEXPORT_NAME=${name})
  set_property(GLOBAL APPEND PROPERTY LABS_WEB_PROGRAMS ${target})
endfunction()

# Called once every folder has registered its programs.
function(labs_web_site)
  get_property(programs GLOBAL PROPERTY LABS_WEB_PROGRAMS)
  set(files "")
  foreach(target ${programs})
    list(APPEND files $<TARGET_FILE:${target}>)
  endforeach()
  # The site is assembled anew whenever a file it is made of changes (the
  # script names them all in its depfile, the folders of web/site among
  # them, so that a file added or removed counts too), and only then: a
  # test that builds the package leaves the site that other tests read
  # as it is.
  set(stamp ${PROJECT_BINARY_DIR}/site.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${LABS_SITE_PYTHON} ${PROJECT_SOURCE_DIR}/web/assemble_site.py ${LABS_SITE_DIR}
            --source ${PROJECT_SOURCE_DIR} --stamp ${stamp} --depfile ${stamp}.d ${files}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/assemble_site.py ${programs}
    DEPFILE ${stamp}.d
    COMMENT "Assembling the site in ${LABS_SITE_DIR}"
    VERBATIM)
  add_custom_target(site ALL DEPENDS ${stamp})

  # The web edition's figures, printed, never judged (docs/web.md); run by
  # hand on a quiet machine, for they time a browser. They need the pages'
  # libraries (npm ci in web/) and, to set the web maxfind and selsort against
  # the native ones, the release preset's.
  set(LABS_NATIVE_MAXFIND ${PROJECT_SOURCE_DIR}/build/release/arrays/maxfind CACHE FILEPATH
      "The native maxfind that the target bench_web sets the web one against")
  set(LABS_NATIVE_SELSORT ${PROJECT_SOURCE_DIR}/build/release/arrays/selsort CACHE FILEPATH
      "The native selsort that the target bench_web sets the web one against")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(in_site ${CMAKE_COMMAND} -E env LABS_WEB_SITE=${LABS_SITE_DIR})
  add_custom_target(bench_web
    COMMAND ${Python3_EXECUTABLE} bench/web_figures.py --site ${LABS_SITE_DIR}
            --native-maxfind ${LABS_NATIVE_MAXFIND} --native-selsort ${LABS_NATIVE_SELSORT}
    COMMAND ${in_site} ${LABS_NODE} bench/web_compute.mjs --native-maxfind ${LABS_NATIVE_MAXFIND}
            --native-selsort ${LABS_NATIVE_SELSORT}
    COMMAND ${in_site} ${LABS_NODE} bench/web_first_prompt.mjs
    COMMAND ${in_site} ${LABS_NODE} bench/web_slow_phone.mjs
    COMMAND ${in_site} ${LABS_NODE} bench/web_transfer.mjs
    COMMAND ${in_site} ${LABS_NODE} bench/web_paste.mjs
    COMMAND ${in_site} ${LABS_NODE} bench/web_lighthouse.mjs
    DEPENDS site
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    USES_TERMINAL VERBATIM)

  install(DIRECTORY ${LABS_SITE_DIR}/ DESTINATION .)
endfunction()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME labs-${PROJECT_VERSION}-web)
