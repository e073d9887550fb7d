# Compile options shared by every target of ours (not by third-party code).
add_library(nol_build_options INTERFACE)
target_compile_options(nol_build_options INTERFACE -Wall -Wextra -Werror)
# GCC 12's optimiser reports false positives in the standard library's string code; they stay warnings there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(nol_build_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-error=restrict
                                                       -Wno-error=stringop-overflow -Wno-error=array-bounds>)
endif()
target_include_directories(nol_build_options INTERFACE ${PROJECT_SOURCE_DIR})

if(WIN32)
    # Windows 7 API level is enough for everything the engine calls.
    target_compile_definitions(nol_build_options INTERFACE _WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE
                                                           NOMINMAX WIN32_LEAN_AND_MEAN)
endif()

if(NOL_SANITIZE AND NOL_SANITIZE_THREAD)
    message(FATAL_ERROR "NOL_SANITIZE and NOL_SANITIZE_THREAD exclude each other: ThreadSanitizer runs alone")
endif()
if(NOL_SANITIZE AND NOT WIN32)
    set(NOL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${NOL_SANITIZER_FLAGS})
    add_link_options(${NOL_SANITIZER_FLAGS})
    # The libraries are optimised a little, as the sanitizers' authors advise: it costs their compile nothing and
    # takes a third off the time the tests spend in them. The test programs' own files (the GoogleTest cases and
    # their batches) stay unoptimised, which the optimiser would make twice as slow to compile, and are checked by
    # AddressSanitizer alone: they are half of what the build compiles, UndefinedBehaviorSanitizer's checks make each
    # a third slower to compile, and the code they test is compiled with both sanitizers in the libraries. The
    # support libraries of the tests are libraries like the others.
    set(NOL_SANITIZED_OPTIMIZATION -O1 CACHE STRING "Optimisation of the libraries in the sanitizer build (Debug)")
    add_compile_options($<$<CONFIG:Debug>:${NOL_SANITIZED_OPTIMIZATION}>)
    # Optimising with the sanitizers' checks inlined, GCC 12 takes std::variant's storage for uninitialised: false
    # reports that would stop the build. The Release build keeps the warning as an error.
    add_compile_options($<$<CONFIG:Debug>:-Wno-maybe-uninitialized>)
    set(NOL_TEST_PROGRAM_FLAGS -fno-sanitize=undefined $<$<CONFIG:Debug>:-O0>)
elseif(NOL_SANITIZE_THREAD AND NOT WIN32)
    set(NOL_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${NOL_SANITIZER_FLAGS})
    add_link_options(${NOL_SANITIZER_FLAGS})
    # GCC warns that ThreadSanitizer does not model a lone std::atomic_thread_fence; the database substitute's
    # child lists use one after the last other owner let go. A race it hides would show as a report.
    add_compile_options(-Wno-tsan)
endif()

# The native builds link with mold where it is installed (./dev installs it): under the sanitizers every test
# program is a few hundred megabytes, which GNU ld takes many seconds to write and mold a small part of that.
if(NOT WIN32)
    find_program(NOL_MOLD mold)
    if(NOL_MOLD)
        add_link_options(-fuse-ld=mold)
    endif()
endif()

# Line tables are enough for the sanitizers' reports and for backtraces under Wine, and cost far less to compile and
# link than full debug information (a large Windows test program links in about half the time). Configure with
# -DNOL_DEBUG_INFO=-g for a debugger session.
set(NOL_DEBUG_INFO -g1 CACHE STRING "Debug information of Debug builds (a -g level)")
add_compile_options($<$<CONFIG:Debug>:${NOL_DEBUG_INFO}>)
