# libFuzzer targets (clang, -DLINDREL_FUZZ=ON; tools/fuzz.sh configures and runs them). With the
# option on, every target is compiled with coverage and the address and undefined-behaviour
# sanitizers, so the code under test is instrumented, not only the fuzz entry.
option(LINDREL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(LINDREL_FUZZER_LIST "${CMAKE_BINARY_DIR}/fuzzers.txt")
if(LINDREL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  file(WRITE "${LINDREL_FUZZER_LIST}" "")
endif()

# lindrel_add_fuzzer(NAME x SOURCES ... LIBS ... CORPUS dir): a fuzz target whose committed seed
# corpus is dir; listed in fuzzers.txt for tools/fuzz.sh.
function(lindrel_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT LINDREL_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  # tools/fuzz.sh runs every target from the top of the build folder.
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  file(APPEND "${LINDREL_FUZZER_LIST}" "${F_NAME} ${F_CORPUS}\n")
endfunction()
