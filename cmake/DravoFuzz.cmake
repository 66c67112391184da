# The fuzz build: every library instrumented for libFuzzer's coverage and
# checked by AddressSanitizer and UndefinedBehaviorSanitizer; any report ends
# the run as a crash, so libFuzzer keeps its input. Configure a build folder of
# its own with clang (scripts/fuzz.sh does): the sanitizers do not mix with
# the normal build's objects.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "DRAVO_FUZZ needs clang: configure with CXX=clang++ (scripts/fuzz.sh does)")
endif()
add_compile_options(-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
