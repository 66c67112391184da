# The layers above the data, one shared library each, linked only against the
# layer below it: -Wl,--no-undefined makes a call that runs up a layer fail
# to link. The data layer's library has the same options.
#   dravo_layer_library(<name> <library below> <folder>...)
#
# Calls and thread-local variables stay as cheap as in one library:
# -fno-semantic-interposition and -Bsymbolic-functions bind a library's calls
# to its own functions directly instead of through the PLT, inline functions
# stay private to each library, and the thread-locals use the initial-exec
# model, which holds because every layer is linked, never dlopened.
set(DRAVO_LAYER_COMPILE_OPTIONS -fno-semantic-interposition -fvisibility-inlines-hidden -ftls-model=initial-exec)
set(DRAVO_LAYER_LINK_OPTIONS -Wl,-Bsymbolic-functions)

function(dravo_layer_library name below)
  set(globs)
  foreach(folder IN LISTS ARGN)
    list(APPEND globs ${folder}/*.cpp ${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  # Build-time drawing programs, and the executable's main.
  list(FILTER sources EXCLUDE REGEX "/(shell/main|app/drawnoimage|reports/drawnlogo)\\.cpp$")
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PUBLIC ${below})
  dravo_layer_options(${name})
endfunction()

# The compile and link options of a layer's library, for a library made
# otherwise (the data layer).
#   dravo_layer_options(<library>)
function(dravo_layer_options name)
  target_compile_options(${name} PRIVATE ${DRAVO_LAYER_COMPILE_OPTIONS})
  target_link_options(${name} PRIVATE ${DRAVO_LAYER_LINK_OPTIONS})
  # A sanitizer's runtime is linked into the executables only, so its
  # symbols are undefined in a library of a sanitizer build.
  if(NOT DRAVO_SANITIZE AND NOT DRAVO_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
