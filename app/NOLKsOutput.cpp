#include "app/NOLKsOutput.h"

#include "app/NOLHostCall.h"

#include <cstdio>
#include <exception>

namespace NOL::NOLOUTPUT {

CNOLKsOutput::CNOLKsOutput(Automation::ObjectPtr hostApplication) : m_host(std::move(hostApplication)) {}

CNOLKsOutput::~CNOLKsOutput() {
    enable(false);
    if (!m_host)
        return;
    // The base's destructor can no longer reach sink(): deliver here. Messages posted meanwhile by another thread
    // are not waited for.
    for (std::size_t left = getQueuedCount(); left > 0; left -= left < drainPerTick ? left : drainPerTick)
        flush();
}

void CNOLKsOutput::sink(const std::string& tab, const std::string& message) {
    // Runs in the timer callback: nothing may leave.
    std::string failure;
    try {
        if (m_host)
            NOLAPP::hostCall(*m_host, "Output", Automation::InvokeKind::Method, {tab, message});
        return;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    std::fprintf(stderr, "Error: output pane: %s (message dropped: %s)\n", failure.c_str(), message.c_str());
}

} // namespace NOL::NOLOUTPUT
