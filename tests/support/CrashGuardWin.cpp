/*
 * Turns any unhandled structured exception into a message on stderr and exit code 3, with the
 * system's error boxes turned off, so a crashing test ends at once.
 */
#include "tests/support/CrashGuard.h"

#include <cstdio>
#include <windows.h>

namespace NOL::TEST {
namespace {

LONG WINAPI reportAndExit(EXCEPTION_POINTERS* info) {
    const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
    const void* where = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionAddress : nullptr;
    std::fprintf(stderr, "\nFATAL: unhandled exception 0x%08lx at %p; test program ends\n",
                 static_cast<unsigned long>(code), where);
    std::fflush(stderr);
    std::fflush(stdout);
    // The process ends here; the return value below is never acted on.
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void installCrashGuard() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&reportAndExit);
}

} // namespace NOL::TEST
