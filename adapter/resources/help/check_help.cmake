# cmake -DCHMLS=chmls -DCHM=sparlink.chm -DPAGES=a.html;... -DWORK=dir -P check_help.cmake
# Reads the compiled help back: every page and the table of contents are inside, the contents
# lead to every page, and the default topic (what the property page's Help shows) is the first page.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(NOT EXISTS "${CHM}")
  message(FATAL_ERROR "no help file at ${CHM}")
endif()

function(chmls)
  execute_process(COMMAND "${CHMLS}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "chmls ${ARGN} failed (${result}): ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

chmls(-n list "${CHM}")
set(listing "${out}")
foreach(name IN LISTS PAGES ITEMS toc.hhc style.css)
  if(NOT listing MATCHES "\n/${name}\n")
    message(FATAL_ERROR "${name} is not in ${CHM}:\n${listing}")
  endif()
endforeach()

chmls(extracttoc "${CHM}" "${WORK}/toc.hhc")
file(READ "${WORK}/toc.hhc" toc)
foreach(name IN LISTS PAGES)
  if(NOT toc MATCHES "<param name=\"Local\" value=\"${name}\">")
    message(FATAL_ERROR "the table of contents has no entry for ${name}:\n${toc}")
  endif()
endforeach()

list(GET PAGES 0 first)
chmls(printsystem "${CHM}")
if(NOT out MATCHES "Default topic from \\[options\\] *:${first}")
  message(FATAL_ERROR "the default topic is not ${first}:\n${out}")
endif()

# Each page comes out as it went in.
foreach(name IN LISTS PAGES)
  chmls(extract "${CHM}" "/${name}" "${WORK}/${name}")
  file(READ "${WORK}/${name}" page)
  if(NOT page MATCHES "<title>[^<]+</title>" OR NOT page MATCHES "</html>")
    message(FATAL_ERROR "${name} comes out of ${CHM} damaged")
  endif()
endforeach()
message(STATUS "sparlink.chm holds every page, its contents and the default topic ${first}")
