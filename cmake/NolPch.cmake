# Precompiled headers, each compiled once per build and reused by every target of its kind: the standard headers our
# libraries include most (held by nol_lib_pch, a static library like its users) and GoogleTest with the standard
# headers the test programs include most (held by nol_test_pch, an executable like its users). A holder's flags must
# be its users' own (position-independent code, sanitizers, definitions): GCC refuses a header precompiled with other
# flags, and -Winvalid-pch with -Werror makes that an error instead of a silent slow build.
set(NOL_LIB_PCH_HEADERS <algorithm> <array> <atomic> <cstdint> <functional> <map> <memory> <mutex> <optional> <set>
                        <string> <string_view> <utility> <vector>)
add_library(nol_lib_pch STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/LibPch.cpp)
target_link_libraries(nol_lib_pch PRIVATE nol_build_options)
target_precompile_headers(nol_lib_pch PRIVATE ${NOL_LIB_PCH_HEADERS})

if(NOL_BUILD_TESTS)
    set(NOL_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <atomic> <chrono> <filesystem> <fstream> <functional> <map>
                             <memory> <set> <stdexcept> <string> <thread> <vector>)
    add_executable(nol_test_pch EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/TestPch.cpp)
    target_link_libraries(nol_test_pch PRIVATE nol_build_options nol::gtest)
    target_compile_options(nol_test_pch PRIVATE ${NOL_TEST_PROGRAM_FLAGS})
    target_precompile_headers(nol_test_pch PRIVATE ${NOL_TEST_PCH_HEADERS})
endif()
