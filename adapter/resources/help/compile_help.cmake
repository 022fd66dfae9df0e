# cmake -DCHMCMD=chmcmd -DSOURCES=a;b;... -DSTAGE=dir -DOUTPUT=file.chm -P compile_help.cmake
# Compiles the help project in a clean folder of its own and fails on every warning, so that a
# broken link or a missing page stops the build instead of shipping.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY ${SOURCES} DESTINATION "${STAGE}")
execute_process(COMMAND "${CHMCMD}" sparlink.hhp
  WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR out MATCHES "Warning|Error" OR err MATCHES "Warning|Error|exception")
  message(FATAL_ERROR "chmcmd failed (${result}):\n${out}${err}")
endif()
if(NOT EXISTS "${STAGE}/sparlink.chm")
  message(FATAL_ERROR "chmcmd wrote no sparlink.chm:\n${out}${err}")
endif()
get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(COPY_FILE "${STAGE}/sparlink.chm" "${OUTPUT}")
