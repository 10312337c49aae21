# The web build: Debian's Emscripten (package emscripten), whose system
# libraries come prebuilt, so that a build works offline from the first run.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# em++ links through JavaScript tools run by Node (acorn-optimizer.js), which
# need Debian's acorn from /usr/share/nodejs, where a Node from elsewhere does
# not look. The path travels with every link command, so that a plain
# `cmake --build` finds it whatever the caller's environment.
set(labs_node_path ${CMAKE_COMMAND} -E env --modify NODE_PATH=path_list_prepend:/usr/share/nodejs)
foreach(language C CXX)
  if(NOT CMAKE_${language}_LINKER_LAUNCHER)
    set(CMAKE_${language}_LINKER_LAUNCHER ${labs_node_path})
  endif()
endforeach()
