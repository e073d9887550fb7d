/*
 * Writes one engine error line to the engine's output channel, formatted as an error, or else to
 * standard error.
 */
#include "app/NOLBoundary.h"

#include "app/NOLApp.h"
#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"

#include <cstdio>

namespace NOL::NOLAPP {

void reportEngineError(const std::string& where, const std::string& what) noexcept {
    try {
        const std::string text = where + ": " + what;
        // exists() comes first because instance() would build the engine just to report an error.
        NOLOUTPUT::CNOLOutput* output = CNOLApp::exists() ? CNOLApp::instance()->getOutput() : nullptr;
        if (output) {
            output->post(NOLOUTPUT::CNOLOutputFmtError().format(text), "");
            return;
        }
        std::fprintf(stderr, "Error: %s\n", text.c_str());
    } catch (...) {
        std::fputs("Error: (report failed)\n", stderr);
    }
}

} // namespace NOL::NOLAPP
