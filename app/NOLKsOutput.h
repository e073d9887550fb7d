#pragma once

#include "app/NOLOutput.h"
#include "platform/automation/AutomationObject.h"

namespace NOL::NOLOUTPUT {

// The channel into the host's output pane: each drained message goes to the host application's output operation,
// the tab name first and the message second. A failing host call drops that one message, is written to the
// standard error stream and lets the drain go on. What is still queued when the channel goes is delivered first,
// while the host is there.
class CNOLKsOutput : public CNOLOutput {
public:
    explicit CNOLKsOutput(Automation::ObjectPtr hostApplication);
    ~CNOLKsOutput() override;

protected:
    void sink(const std::string& tab, const std::string& message) override;

private:
    Automation::ObjectPtr m_host;
};

} // namespace NOL::NOLOUTPUT
