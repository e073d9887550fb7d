#include "tests/support/CrashGuard.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

// NOL_TEST_SELF_CHECK=crash|hang|throw makes the program misbehave on purpose, to show that the
// test runners turn a crash, an escaped exception or a hang into a failed run.
static void selfCheck() {
    const char* mode = std::getenv("NOL_TEST_SELF_CHECK");
    if (!mode)
        return;
    if (std::strcmp(mode, "crash") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (std::strcmp(mode, "throw") == 0) {
        throw 42;
    } else if (std::strcmp(mode, "hang") == 0) {
        for (volatile bool forever = true; forever;) {
        }
    }
}

int main(int argc, char** argv) {
    NOL::TEST::installCrashGuard();
    testing::InitGoogleTest(&argc, argv);
    selfCheck();
    return RUN_ALL_TESTS();
}
