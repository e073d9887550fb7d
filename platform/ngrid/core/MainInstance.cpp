/*
 * Keeps one module handle in a file-local global, written by setMainInstance and read back by
 * mainInstance.
 */
#include "platform/ngrid/core/MainInstance.h"

namespace NGrid {

namespace {

HINSTANCE g_mainInstance = nullptr;

} // namespace

void setMainInstance(HINSTANCE instance) {
    g_mainInstance = instance;
}

HINSTANCE mainInstance() {
    return g_mainInstance;
}

} // namespace NGrid
