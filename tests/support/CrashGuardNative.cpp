#include "tests/support/CrashGuard.h"

namespace NOL::TEST {

// Natively a crash already ends the process with a signal, and the sanitizers report it.
void installCrashGuard() {}

} // namespace NOL::TEST
