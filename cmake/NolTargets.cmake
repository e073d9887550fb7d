# nol_add_library(<name> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...] [WINDOWS_DLL [EXPORTS <PREFIX>]])
#   A library of ours. Static in the native build; WINDOWS_DLL makes it a DLL in the Windows build. With EXPORTS the
#   DLL exports only the declarations marked with <PREFIX>_API (its export header): its own sources are compiled with
#   <PREFIX>_BUILD (dllexport), every target that links it with <PREFIX>_DLL (dllimport). Without, the macro stays
#   empty and MinGW exports every symbol of the DLL.
function(nol_add_library name)
    cmake_parse_arguments(A "WINDOWS_DLL" "EXPORTS" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    if(A_WINDOWS_DLL AND WIN32)
        add_library(${name} SHARED ${A_SOURCES})
        set_target_properties(${name} PROPERTIES PREFIX "")
        if(A_EXPORTS)
            target_compile_definitions(${name} PRIVATE ${A_EXPORTS}_BUILD INTERFACE ${A_EXPORTS}_DLL)
        endif()
    else()
        add_library(${name} STATIC ${A_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC nol_build_options ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
    target_precompile_headers(${name} REUSE_FROM nol_lib_pch)
endfunction()

# nol_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT seconds])
#   One GoogleTest program, run by ctest as one test with a timeout (under Wine in the Windows build).
function(nol_add_test name)
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT ${NOL_TEST_TIMEOUT})
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE nol_build_options nol_test_main ${A_LIBS})
    target_precompile_headers(${name} REUSE_FROM nol_test_pch)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT
                                            "NOL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
