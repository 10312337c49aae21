# Installation and the release archive.
#
# Every program is installed by the folder that builds it:
#   install(TARGETS <program> RUNTIME DESTINATION ${LABS_PROGRAM_DESTINATION})
# A Windows build puts the programs side by side at the top of the archive;
# elsewhere they go to bin/.
#
#   cmake --build <build dir> --target package
# then zips whatever is installed into <build dir>/labs-win32.zip (labs-win64
# for a 64-bit Windows build): the statically linked programs, stripped, with
# nothing else beside them.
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

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
elseif(WIN32)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME})
endif()
set(CPACK_PACKAGE_NAME labs)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Seven small exercise programs")
set(CPACK_PACKAGE_FILE_NAME labs-${CPACK_SYSTEM_NAME})
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
