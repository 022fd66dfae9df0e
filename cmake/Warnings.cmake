# Warnings every target of the project gets through lindrel_warnings().
add_library(lindrel_warnings INTERFACE)
target_compile_options(lindrel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# CI builds with LINDREL_WERROR=ON so a new warning fails the run.
option(LINDREL_WERROR "Treat warnings as errors" OFF)
if(LINDREL_WERROR)
  target_compile_options(lindrel_warnings INTERFACE -Werror)
endif()
