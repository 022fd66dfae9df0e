# Checks that the 64-bit ARM plug-in runs its chain on NEON's two-lane fused multiply-adds and never
# calls the plain-arithmetic emulation, which gives the same bits and so would pass every audio test.
# Run with -D TOOL=<objdump> -D FILE=<library>.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${TOOL} -d --no-show-raw-insn ${FILE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TOOL} failed on ${FILE}")
endif()
string(REGEX MATCHALL "\tfml[as]\tv[0-9]+\\.2d" twoLane "${listing}")
list(LENGTH twoLane count)
if(count EQUAL 0)
  message(FATAL_ERROR "${FILE}: no two-lane fused multiply-add (fmla or fmls on .2d)")
endif()
string(REGEX MATCH "\tbl\t[0-9a-f]+ <[^>]*fusedMultiplyAdd[^>]*>" emulated "${listing}")
if(emulated)
  message(FATAL_ERROR "${FILE} calls the emulated fused multiply-add: '${emulated}'")
endif()
message(STATUS "${count} two-lane fused multiply-adds, no emulated one")
