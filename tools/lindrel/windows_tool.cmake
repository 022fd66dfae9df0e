# lindrel.exe: the commands that need no audio-file, drawing or FFT library (info, validate,
# bench), for validating the Windows plug-in in its own kind of host.

# Loading a plug-in and applying --program, --preset and --set to it, as the Linux tool does;
# dxrender shares it.
add_library(lindrel_plugin_settings STATIC
  src/command_line.cpp
  src/parameter_values.cpp
  src/path_names.cpp
  src/plugin_instance.cpp
  src/plugin_module.cpp
  src/plugin_settings.cpp
  src/preset_file.cpp
  src/program_selection.cpp
)
target_include_directories(lindrel_plugin_settings PUBLIC src PRIVATE ${PROJECT_SOURCE_DIR}/plugin/shell)
target_link_libraries(lindrel_plugin_settings PUBLIC lindrel_vst2_host sparlink_preset_codec PRIVATE lindrel_editor_logic lindrel_warnings)

add_executable(lindrel
  src/command_bench.cpp
  src/command_info.cpp
  src/command_support.cpp
  src/command_validate.cpp
  src/executable_path_win32.cpp
  src/main.cpp
  src/offline_render.cpp
  src/validation_checks.cpp
  src/validation_isolation_win32.cpp
  src/validation_runner.cpp
  src/validation_support.cpp
)
target_include_directories(lindrel PRIVATE src ${PROJECT_SOURCE_DIR}/plugin/shell)
target_link_libraries(lindrel PRIVATE lindrel_plugin_settings lindrel_vst2_host sparlink_preset_codec lindrel_editor_logic lindrel_warnings)
target_compile_definitions(lindrel PRIVATE LINDREL_VERSION="${PROJECT_VERSION}")

# The tool's own test plug-in, with its faults, for the Windows side of the isolation.
add_library(lindrel_test_plugin MODULE tests/test_plugin.cpp)
target_link_libraries(lindrel_test_plugin PRIVATE lindrel_vst2_interface lindrel_warnings)
set_target_properties(lindrel_test_plugin PROPERTIES PREFIX "")
if(BUILD_TESTING)
  add_test(NAME lindrel_exe_validate_isolates_faults
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:lindrel> -DPLUGIN=$<TARGET_FILE:lindrel_test_plugin>
                   -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/windows_validate_test.cmake)
  set_tests_properties(lindrel_exe_validate_isolates_faults PROPERTIES TIMEOUT 300)
endif()

# The deliverable DLL must pass the whole suite in this host, with a few seeds (each check runs
# in a child process of its own, as in the Linux tool).
if(BUILD_TESTING AND TARGET Orvik_Lindrel)
  foreach(seed 1 2 3)
    add_test(NAME lindrel_exe_validate_orvik_lindrel_seed${seed}
             COMMAND lindrel validate --plugin $<TARGET_FILE:Orvik_Lindrel> --seed ${seed})
    set_tests_properties(lindrel_exe_validate_orvik_lindrel_seed${seed} PROPERTIES TIMEOUT 600)
  endforeach()
  add_test(NAME lindrel_exe_info_and_bench
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:lindrel> -DPLUGIN=$<TARGET_FILE:Orvik_Lindrel>
                   -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/windows_tool_test.cmake)
  set_tests_properties(lindrel_exe_info_and_bench PROPERTIES TIMEOUT 300)
endif()
