#pragma once

#include <cstdlib>
#include <cstring>

namespace NOL::TEST {

// Makes a crash in a test program end the process at once with a non-zero exit code and a message on
// stderr, so that a crashing test fails the run instead of hanging on a dialog or exiting 0.
void installCrashGuard();

// NOL_TEST_SELF_CHECK=crash|hang|throw makes the program misbehave on purpose, to show that the runners turn a
// crash, an escaped exception or a hang into a failed run. Header-only: the stand-in host honours it too.
inline void runSelfCheck() {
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

} // namespace NOL::TEST
