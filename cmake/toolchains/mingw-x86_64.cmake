# 64-bit Windows with Debian's mingw-w64 cross compilers; the build that the
# dialogue fixtures run on under wine64:
#   cmake -S . -B build/windows-x86_64 --toolchain cmake/toolchains/mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
