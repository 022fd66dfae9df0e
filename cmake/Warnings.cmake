# Warnings every target of the project gets through lindrel_warnings().
add_library(lindrel_warnings INTERFACE)
target_compile_options(lindrel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
