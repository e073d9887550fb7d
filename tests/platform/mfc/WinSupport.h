#pragma once

// For the tests under Wine: running this thread's message loop, and the functions a probe DLL exports.

#include "platform/WinTypes.h"

namespace NOL::TEST {

// Runs the loop until the condition holds or two seconds pass; false when it never held.
template <class Condition>
bool pumpUntil(Condition done) {
    const DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        if (GetTickCount() - start > 2000)
            return false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(5);
    }
    return true;
}

// Dispatches what the loop holds now.
inline void pumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// An exported function of the module, as its own type; GetProcAddress answers every function as one type.
template <class Function>
Function exported(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace NOL::TEST
