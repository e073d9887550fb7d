# Third-party dependencies as imported targets with one name in both builds:
#   nol::gtest, nol::gmock, nol::sqlite3, nol::libxml2, nol::robin_map, nol::benchmark (native only)
# The Windows build finds SQLite and libxml2 under NOL_WIN_DEPS, where ./dev cross-builds them.

if(WIN32)
    set(NOL_WIN_DEPS "" CACHE PATH "Prefix of the cross-built Windows dependencies (SQLite, libxml2)")
    if(NOT NOL_WIN_DEPS OR NOT EXISTS ${NOL_WIN_DEPS}/lib/libsqlite3.a)
        message(FATAL_ERROR "NOL_WIN_DEPS must name the prefix of the cross-built SQLite and libxml2 (./dev builds it)")
    endif()
    add_library(nol::sqlite3 STATIC IMPORTED GLOBAL)
    set_target_properties(nol::sqlite3 PROPERTIES IMPORTED_LOCATION ${NOL_WIN_DEPS}/lib/libsqlite3.a
                                                  INTERFACE_INCLUDE_DIRECTORIES ${NOL_WIN_DEPS}/include)
    add_library(nol::libxml2 STATIC IMPORTED GLOBAL)
    set_target_properties(nol::libxml2 PROPERTIES IMPORTED_LOCATION ${NOL_WIN_DEPS}/lib/libxml2.a
                                                  INTERFACE_INCLUDE_DIRECTORIES ${NOL_WIN_DEPS}/include/libxml2
                                                  INTERFACE_COMPILE_DEFINITIONS LIBXML_STATIC
                                                  INTERFACE_LINK_LIBRARIES ws2_32)

    # The header-only hash tables of Debian's package: a copy of their own folder only, not the rest of the
    # host's /usr/include.
    find_path(NOL_TSL_INCLUDE tsl/robin_map.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT NOL_TSL_INCLUDE)
        message(FATAL_ERROR "tsl/robin_map.h not found: install robin-map-dev (./dev does)")
    endif()
    file(COPY ${NOL_TSL_INCLUDE}/tsl DESTINATION ${CMAKE_BINARY_DIR}/third_party/include)
    add_library(nol::robin_map INTERFACE IMPORTED GLOBAL)
    set_target_properties(nol::robin_map PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                    ${CMAKE_BINARY_DIR}/third_party/include)

    # One C++ runtime for every module: libstdc++, libgcc and winpthread as DLLs beside the binaries.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                    OUTPUT_VARIABLE NOL_LIBSTDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                    OUTPUT_VARIABLE NOL_LIBGCC_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(NOL_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/${NOL_MINGW_TRIPLE}/lib NO_DEFAULT_PATH REQUIRED)
    foreach(dll ${NOL_LIBSTDCXX_DLL} ${NOL_LIBGCC_DLL} ${NOL_WINPTHREAD_DLL})
        if(NOT EXISTS ${dll})
            message(FATAL_ERROR "MinGW runtime DLL not found: ${dll}")
        endif()
        file(COPY ${dll} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    endforeach()

    if(NOL_BUILD_TESTS)
        set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL)
        add_library(nol::gtest ALIAS gtest)
        add_library(nol::gmock ALIAS gmock)
    endif()
else()
    find_package(SQLite3 REQUIRED)
    find_package(LibXml2 REQUIRED)
    add_library(nol::sqlite3 ALIAS SQLite::SQLite3)
    add_library(nol::libxml2 ALIAS LibXml2::LibXml2)
    find_package(tsl-robin-map REQUIRED)
    add_library(nol::robin_map ALIAS tsl::robin_map)
    if(NOL_BUILD_TESTS)
        find_package(GTest REQUIRED)
        add_library(nol::gtest ALIAS GTest::gtest)
        add_library(nol::gmock ALIAS GTest::gmock)
    endif()
    if(NOL_BUILD_BENCH)
        find_package(benchmark REQUIRED)
        add_library(nol::benchmark ALIAS benchmark::benchmark)
    endif()
endif()
