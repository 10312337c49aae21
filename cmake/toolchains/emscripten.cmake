# The web build: Debian's Emscripten (package emscripten), whose system
# libraries come prebuilt, so that a build works offline from the first run.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
