# The sanitizer build (./setup.sh asan, in a build folder of its own):
# BRAZIER_SANITIZE names the sanitizers as -fsanitize takes them, for example
# "address,undefined". Every target made after this point is compiled and linked
# with them: the plug-in module, the framework's LV2 helper that loads it at build
# time to write its description, our host, the art generator and every test
# program, so no uninstrumented program of ours ever loads an instrumented module.
#
# Sets, for the test definitions:
#   BRAZIER_TEST_PREFIX         "sanitized." before every test name of this build, so
#                               that its tests and the ordinary build's can run in one
#                               ctest run (./setup.sh test includes them); else empty.
#   BRAZIER_COUNTS_ALLOCATIONS  OFF where AddressSanitizer owns the heap functions:
#                               the allocation counter is then built without them
#                               and the tests that need it skip, saying why.
#   BRAZIER_SANITIZER_ENVIRONMENT  what every test runs with (a list of NAME=VALUE).
#   BRAZIER_ASAN_RUNTIME        the AddressSanitizer runtime, which hosts not built
#                               with it (jalv) must preload to load the plug-in.

set (BRAZIER_SANITIZE "" CACHE STRING
     "Sanitizers for the whole build, as -fsanitize takes them (e.g. address,undefined)")

set (BRAZIER_TEST_PREFIX "")
set (BRAZIER_COUNTS_ALLOCATIONS ON)
set (BRAZIER_SANITIZER_ENVIRONMENT "")
set (BRAZIER_ASAN_RUNTIME "")

if (BRAZIER_SANITIZE)
    if (BRAZIER_TSAN)
        message (FATAL_ERROR "BRAZIER_SANITIZE and BRAZIER_TSAN are builds of their own: set one of them")
    endif()
    if (CMAKE_CROSSCOMPILING)
        message (FATAL_ERROR "BRAZIER_SANITIZE is for the native build")
    endif()

    # Findings of the undefined-behaviour sanitizer stay recoverable so that a
    # suppression can name one precisely; the tests' environment makes any other
    # finding end the program with an error.
    set (BRAZIER_TEST_PREFIX "sanitized.")
    add_compile_options (-fsanitize=${BRAZIER_SANITIZE} -fno-omit-frame-pointer)
    add_link_options (-fsanitize=${BRAZIER_SANITIZE})

    string (REPLACE "," ";" sanitizers "${BRAZIER_SANITIZE}")
    if ("undefined" IN_LIST sanitizers)
        list (APPEND BRAZIER_SANITIZER_ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
    endif()
    if ("address" IN_LIST sanitizers)
        set (BRAZIER_COUNTS_ALLOCATIONS OFF)
        execute_process (COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libasan.so
                         OUTPUT_VARIABLE BRAZIER_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
        if (NOT IS_ABSOLUTE "${BRAZIER_ASAN_RUNTIME}" OR NOT EXISTS "${BRAZIER_ASAN_RUNTIME}")
            message (FATAL_ERROR "The AddressSanitizer runtime was not found (${BRAZIER_ASAN_RUNTIME})")
        endif()
    endif()
endif()
