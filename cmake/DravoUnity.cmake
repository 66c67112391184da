# Unity groups of the libraries: the files of one group compile as one
# translation unit, so the headers they share, the precompiled header and the
# inline functions and templates they all use are compiled once per group
# instead of once per file. The files of a group come from one folder and
# declare no name twice at namespace scope, use no file-scope name of another
# and see no other's "using namespace" of a namespace whose names they use; so
# a group means what its files mean apart. A file in no group compiles on its
# own: a new file joins a group only when it is added to one (keep a group
# under about 10 s of compile). -DDRAVO_UNITY=OFF compiles every file on its own.
#   dravo_unity_group(<target> <file under src/>...)
option(DRAVO_UNITY "Compile the files of each unity group of the libraries together" ON)
function(dravo_unity_group target)
  if(DRAVO_UNITY)
    dravo_unity_group_in(${target} ${PROJECT_SOURCE_DIR}/src "" ${ARGN})
  endif()
endfunction()

# The files (relative to folder) as one unity group of target, named after the
# first file with the prefix: the test areas' groups are made the same way.
#   dravo_unity_group_in(<target> <folder> <group name prefix> <file>...)
function(dravo_unity_group_in target folder prefix)
  list(GET ARGN 0 first)
  string(REGEX REPLACE "\\.cpp$" "" group "${prefix}${first}")
  string(REPLACE "/" "_" group "${group}")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  list(TRANSFORM ARGN PREPEND ${folder}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} PROPERTIES UNITY_GROUP ${group})
endfunction()
