# nol_add_library(<name> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...] [WINDOWS_DLL])
#   A library of ours. Static in the native build; WINDOWS_DLL makes it a DLL in the Windows build
#   (MinGW exports every symbol of a DLL that marks none, so no export macros are needed).
function(nol_add_library name)
    cmake_parse_arguments(A "WINDOWS_DLL" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    if(A_WINDOWS_DLL AND WIN32)
        add_library(${name} SHARED ${A_SOURCES})
        set_target_properties(${name} PROPERTIES PREFIX "")
    else()
        add_library(${name} STATIC ${A_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC nol_build_options ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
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
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT
                                            "NOL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
