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

# Test programs compile their test files in batches, one unit per batch, so that the project headers every file of a
# program includes are parsed once per batch instead of once per file. A file joins a batch only when its code lies in
# a namespace named after the file (GridCtrlTest.cpp in `namespace NOL::TEST::GridCtrlTest`, or `lt::gui::FontTest`):
# then its helpers, anonymous namespaces and using-directives cannot meet those of the files it is batched with. Any
# other file compiles on its own, so a new file never breaks a batch it did not ask to join, and so does a file whose
# SKIP_UNITY_BUILD_INCLUSION is set (with the reason beside it). The rule is read when CMake configures.
option(NOL_UNITY_TESTS "Compile the test programs' files in batches" ON)
set(NOL_UNITY_BATCH 8 CACHE STRING "Test files per unit in a test program's batches")

# Batches the test files of the program that keep to the rule above; the others compile alone. The batch units are
# written here rather than by CMake's unity build, which includes each file by its absolute path: these include it by
# its path from the source root, an include directory of every target, so that a unit's text and its compiler
# command, and with them ccache's key, are the same wherever the tree sits (another clone, a worktree).
function(nol_batch_test_sources name)
    set(own_files "")
    foreach(source IN LISTS ARGN)
        get_filename_component(path ${source} ABSOLUTE)
        get_filename_component(stem ${source} NAME_WE)
        get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
        if(path MATCHES "\\.cpp$" AND NOT alone)
            file(STRINGS ${path} own REGEX "^namespace ([A-Za-z_][A-Za-z0-9_]*::)*${stem} {$")
            if(own)
                list(APPEND own_files ${path})
            endif()
        endif()
    endforeach()
    list(LENGTH own_files count)
    if(count LESS 2)
        return()
    endif()
    set(index 0)
    set(batch_files "")
    while(own_files)
        set(content "// Written by CMake: a batch of ${name}'s test files, compiled as one unit.\n")
        foreach(step RANGE 1 ${NOL_UNITY_BATCH})
            if(NOT own_files)
                break()
            endif()
            list(POP_FRONT own_files path)
            set_source_files_properties(${path} PROPERTIES HEADER_FILE_ONLY ON)
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
            string(APPEND content "#include \"${relative}\"\n")
        endforeach()
        math(EXPR index "${index} + 1")
        set(batch ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/Batch${index}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
        list(APPEND batch_files ${batch})
    endwhile()
    # The batches of an earlier configuration that this one no longer has.
    file(GLOB written ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/Batch*.cpp)
    list(REMOVE_ITEM written ${batch_files})
    if(written)
        file(REMOVE ${written})
    endif()
    target_sources(${name} PRIVATE ${batch_files})
    # GCC takes a batched file for a header and warns of every test class derived from a fixture in an anonymous
    # namespace, an ODR risk only for headers included by several units.
    set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS
                                                          $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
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
    target_compile_options(${name} PRIVATE ${NOL_TEST_PROGRAM_FLAGS})
    target_precompile_headers(${name} REUSE_FROM nol_test_pch)
    if(NOL_UNITY_TESTS)
        nol_batch_test_sources(${name} ${A_SOURCES})
    endif()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT
                                            "NOL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
