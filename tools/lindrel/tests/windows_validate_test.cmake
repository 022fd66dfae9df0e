# lindrel.exe validate on the test plug-in under Wine: the sound plug-in passes; a crash in one
# check's child process is that check's failure, named by its exception code, and the suite
# goes on to the end.
# cmake -DTOOL=lindrel.exe -DPLUGIN=lindrel_test_plugin.dll -DEMULATOR=wine-run.sh -P this file
function(validate expected_code fault)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LINDREL_TEST_FAULT=${fault} ${EMULATOR} ${TOOL} validate
                          --plugin ${PLUGIN} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "validate with fault \"${fault}\": exit ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_match pattern)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "expected /${pattern}/ in:\n${output}")
  endif()
endfunction()

validate(0 none)
expect_match("validation: all 18 checks passed")
validate(1 crash-on-close)
expect_match("open and close +FAIL +[0-9.]+s +crashed: exception 0xC0000005")
expect_match("canDo +pass")
expect_match("validation: [0-9]+ of 18 checks FAILED")
validate(1 sticky-program --only "program read-back")
expect_match("program read-back +FAIL .*set program 2, read 1")
