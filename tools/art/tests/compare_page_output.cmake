# cmake -DTOOL=sparlink_page_art -DOUT=dir -DCOMMITTED=dir -P compare_page_output.cmake
# Runs the page art tool into an empty folder and checks that each file it writes is committed
# unchanged. The committed folder may hold other bitmaps of the adapter's.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${TOOL}" --out "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sparlink_page_art failed: ${result}")
endif()

file(GLOB written RELATIVE "${OUT}" "${OUT}/*")
set(differing)
foreach(name IN LISTS written)
  if(NOT EXISTS "${COMMITTED}/${name}")
    list(APPEND differing "${name} (not committed)")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${name}" "${COMMITTED}/${name}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differing ${name})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "committed page bitmaps differ from what sparlink_page_art draws: ${differing}\n"
    "rerun: cmake --build <build> --target sparlink_page_bitmaps")
endif()
list(LENGTH written count)
message(STATUS "${count} page bitmaps match")
