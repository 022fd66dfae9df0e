# LINDREL_SANITIZE=address,undefined or thread (the linux-asan and linux-tsan presets): every target
# is instrumented, so a fault in the code under test is found, not only in the test program.
set(LINDREL_SANITIZE "" CACHE STRING "Sanitizers for every target (address,undefined or thread)")
if(LINDREL_SANITIZE)
  add_compile_options(-fsanitize=${LINDREL_SANITIZE} -fno-omit-frame-pointer)
  if(LINDREL_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  if(LINDREL_SANITIZE MATCHES "thread")
    # The band targets are published under a sequence count with fences; its fields are atomics, so
    # the sanitizer sees every access even where it cannot follow the fences it warns about.
    add_compile_options(-Wno-tsan)
  endif()
  add_link_options(-fsanitize=${LINDREL_SANITIZE})
endif()
# The suppressions and options the sanitized test runs use (third-party leaks only).
set(LINDREL_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
