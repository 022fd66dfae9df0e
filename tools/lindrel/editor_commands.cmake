# lindrel editor and lindrel edit: the plug-in's editor in a top-level X11 window.
find_package(X11 REQUIRED)
target_sources(lindrel PRIVATE src/x11_host.cpp)
target_link_libraries(lindrel PRIVATE X11::X11)

if(BUILD_TESTING AND TARGET Orvik_Lindrel)
  add_test(NAME lindrel_editor_commands
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/editor_commands_test.sh $<TARGET_FILE:lindrel>
            $<TARGET_FILE:Orvik_Lindrel> ${CMAKE_CURRENT_BINARY_DIR}/editor_commands_test)
  set_tests_properties(lindrel_editor_commands PROPERTIES TIMEOUT 60)
endif()
