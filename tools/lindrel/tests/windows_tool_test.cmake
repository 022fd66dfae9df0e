# lindrel.exe under Wine on the DLL: info names parameters and reads a value in units, bench
# times the busy default program, and an unknown name is refused with the accepted range.
# cmake -DTOOL=lindrel.exe -DPLUGIN=Orvik_Lindrel.dll -DEMULATOR=wine-run.sh -P this file
function(run_tool expected_code)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "lindrel.exe ${ARGN}: exit ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_text text)
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${text}\" in:\n${output}")
  endif()
endfunction()

run_tool(0 info --plugin ${PLUGIN} --program Telephone --set "Middle Gain=+6dB")
expect_text("Orvik Lindrel")
expect_text("\"6.00dB\"")
expect_text("of program 19 \"Telephone\"")
run_tool(0 bench --plugin ${PLUGIN} --seconds 1)
expect_text("runs program 19 \"Telephone\"")
expect_text("ns per stereo frame")
run_tool(2 info --plugin ${PLUGIN} --set "Middle Gain=+40dB")
expect_text("Middle Gain takes -24dB to +24dB, not +40dB")
run_tool(2 process in.wav out.wav)
expect_text("lindrel.exe runs info, validate and bench")
