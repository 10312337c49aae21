# CPack's post-build script: writes each zip archive of CPACK_PACKAGE_FILES
# again from its staging folder, with the entries in the order of their names.
# CPack adds them in the order the file system lists a folder, which is not
# the same from one machine to another. A zip keeps local time (DOS time)
# beside UTC, so the times are written as UTC: SOURCE_DATE_EPOCH, which
# cpack_project.cmake has set, read the same under every time zone.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "[.]zip$")
    continue()
  endif()
  get_filename_component(staging ${package} DIRECTORY)
  get_filename_component(top ${package} NAME_WLE)
  # file(GLOB) sorts its results; the archive holds files only, as CPack's.
  file(GLOB_RECURSE entries RELATIVE ${staging} LIST_DIRECTORIES false "${staging}/${top}/*")
  if(NOT entries)
    message(FATAL_ERROR "no file under ${staging}/${top} to archive")
  endif()
  list(JOIN entries "\n" listed)
  file(WRITE ${staging}/${top}.entries "${listed}\n")
  file(REMOVE ${package})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
            ${CMAKE_COMMAND} -E tar cf ${package} --format=zip --files-from=${top}.entries
    WORKING_DIRECTORY ${staging} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
