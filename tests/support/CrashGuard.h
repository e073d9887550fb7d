#pragma once

namespace NOL::TEST {

// Makes a crash in a test program end the process at once with a non-zero exit code and a message on
// stderr, so that a crashing test fails the run instead of hanging on a dialog or exiting 0.
void installCrashGuard();

} // namespace NOL::TEST
