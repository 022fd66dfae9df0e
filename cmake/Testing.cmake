# GoogleTest for both configurations: Debian's package natively, built from Debian's sources when cross compiling.
if(BUILD_TESTING)
  if(CMAKE_CROSSCOMPILING)
    if(WIN32)
      lindrel_find_program(LINDREL_WINE wine wine)  # runs every Windows test program
    endif()
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
endif()

# lindrel_add_test(NAME name SOURCES ... LIBS ...): one GoogleTest program, run by CTest
# (under Wine through CMAKE_CROSSCOMPILING_EMULATOR in the Windows builds).
function(lindrel_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main lindrel_warnings)
  # About ten times the slowest such program (some 12 s under Wine, the prefix made): a hang costs
  # minutes, not a quarter of an hour.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # One CTest entry per program keeps Wine start-up to one per program.
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(LINDREL_SANITIZE)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${LINDREL_SANITIZER_ENV}")
  endif()
endfunction()
