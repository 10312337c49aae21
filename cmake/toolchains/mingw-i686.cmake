# 32-bit Windows, the platform the programs are made for, with Debian's
# mingw-w64 cross compilers:
#   cmake -S . -B build/windows-i686 --toolchain cmake/toolchains/mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
