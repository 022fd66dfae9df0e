# cmake --install BUILD --prefix DIR: the plug-in in DIR/lib/vst (where Linux hosts and Debian's
# VST 2 plug-ins look, so a --prefix /usr staging root is the package's tree), the LV2 bundle in
# DIR/lib/lv2, the host tool and, for Windows, the adapter in DIR/bin, each
# stripped, with its debug information in FILE.debug beside it (linked by .gnu_debuglink, so
# gdb and the mingw debuggers find it).
include(GNUInstallDirs)

# Installs the target into `destination` and splits its debug information off there.
function(lindrel_install_stripped target destination)
  if(NOT TARGET ${target})
    return()
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${destination} RUNTIME DESTINATION ${destination})
  if(NOT CMAKE_OBJCOPY OR NOT CMAKE_STRIP)
    return()
  endif()
  set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>")
  install(CODE "
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug \"${file}\" \"${file}.debug\" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --strip-unneeded \"${file}\" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" \"--add-gnu-debuglink=${file}.debug\" \"${file}\" COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS \"Stripped: ${file} (debug information in ${file}.debug)\")")
endfunction()

lindrel_install_stripped(Orvik_Lindrel lib/vst)
lindrel_install_stripped(sparlink ${CMAKE_INSTALL_BINDIR})
lindrel_install_stripped(lindrel ${CMAKE_INSTALL_BINDIR})
# The LV2 bundle's binaries beside its description (plugin/lv2 installs the .ttl files).
lindrel_install_stripped(orvik_lindrel_lv2 lib/lv2/orvik_lindrel.lv2)
lindrel_install_stripped(orvik_lindrel_lv2_ui lib/lv2/orvik_lindrel.lv2)
