# lindrel_find_package(Name debian-package [find_package arguments]): finds the package or stops
# the configure step naming what to install, so a missing library never shows up later as a
# skipped folder or a link error.
macro(lindrel_find_package name debian)
  find_package(${name} ${ARGN})
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR "${name} was not found: install the Debian package ${debian} (tools/setup.sh installs "
                        "everything the builds need)")
  endif()
endmacro()

# lindrel_find_program(VAR program debian-package): the same for a program the tests run.
function(lindrel_find_program var program debian)
  find_program(${var} ${program})
  if(NOT ${var})
    message(FATAL_ERROR "${program} was not found: install the Debian package ${debian} (tools/setup.sh installs "
                        "everything the builds need)")
  endif()
endfunction()
