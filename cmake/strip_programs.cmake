# CPack's pre-build script: strips the programs in the staging folder
# (CPACK_TEMPORARY_DIRECTORY) with CPACK_LABS_STRIP, the files whose path
# matches CPACK_LABS_PROGRAMS.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER files INCLUDE REGEX "${CPACK_LABS_PROGRAMS}")
if(NOT files)
  message(FATAL_ERROR "no program to strip in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program ${files})
  execute_process(
    COMMAND ${CPACK_LABS_STRIP} --remove-section=.comment --remove-section=.note ${program}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
