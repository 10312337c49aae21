# CPack's project configuration: every archive entry and the package's own
# headers take the time of the last commit (SOURCE_DATE_EPOCH, as
# reproducible-builds.org defines it), not the time of packing.
if(CPACK_LABS_SOURCE_DATE_EPOCH AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LABS_SOURCE_DATE_EPOCH}")
endif()
