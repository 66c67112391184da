# AUTOMOC with Ninja does not notice a source that a glob adds to an existing
# build folder: its depfile lists only the files it saw last time. When a
# target's source list changes, drop the autogen stamp so moc runs again.
function(dravo_autogen_tracks_sources target)
  get_target_property(sources ${target} SOURCES)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(old "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old)
  endif()
  if(NOT old STREQUAL "${sources}")
    file(WRITE "${list_file}" "${sources}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()
