# ctest's "fuzz_seeds": every fuzz target of the ordinary build runs each of
# its seeds once (the committed corpus and the seeds written at build time),
# in a home folder of its own. Fails naming each target that failed, with the
# end of its output (the last line names the input it was running).
#   -DTARGETS=fuzz_a,fuzz_b -DBIN=<folder of the targets> -DCORPUS=<fuzz/corpus> -DSEEDS=<built seeds>
string(REPLACE "," ";" targets "${TARGETS}")
set(home ${BIN}/replay-home)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home})
set(failed)
foreach(target IN LISTS targets)
  string(REGEX REPLACE "^fuzz_" "" name ${target})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
      XDG_CACHE_HOME=${home}/.cache ${BIN}/${target} ${CORPUS}/${name} ${SEEDS}/${name}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  string(STRIP "${out}" out)
  string(REGEX REPLACE "^.*\n" "" out "${out}")
  if(status EQUAL 0)
    message(STATUS "${target}: ${out}")
  else()
    string(LENGTH "${err}" length)
    if(length GREATER 2000)
      math(EXPR from "${length} - 2000")
      string(SUBSTRING "${err}" ${from} -1 err)
    endif()
    message("${target} failed (${status}):\n${err}")
    list(APPEND failed ${target})
  endif()
endforeach()
file(REMOVE_RECURSE ${home})
if(failed)
  message(FATAL_ERROR "fuzz targets failing on their seeds: ${failed}")
endif()
