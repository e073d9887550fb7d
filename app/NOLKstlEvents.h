#pragma once

// The engine's sink on the host application's events: a project made current opens in the engine, the host's
// project change and shut-down close it, and view activation goes to the viewer. It connects to the event source
// the host application gives (slot 10 of its interface) when built and disconnects when destroyed. A host without
// an event source, or one that refuses the connection, is reported once and leaves the sink unconnected.
//
// Events arrive from the host: nothing leaves a handler. A failure is reported as an error line and the handler
// answers success, so the host's other sinks are not disturbed.

#include "platform/automation/AutomationObject.h"
#include "platform/mfc/CmdTarget.h"

namespace NOL::NOLAPP {

class CNOLApp;

class CNOLKstlEvents : public CCmdTarget {
public:
    explicit CNOLKstlEvents(CNOLApp* application);
    ~CNOLKstlEvents() override;

    bool isConnected() const { return m_cookie != 0; }

private:
    // Reads the project's five strings and runs the open-project command on the application. Anything that is not
    // a host project is ignored; a string that cannot be read is reported and opens nothing.
    void onProjectChanged(const Automation::Value& project);
    template <class Command>
    void runOnApplication();

    CNOLApp* m_application;
    Automation::Cookie m_cookie = 0;
    Automation::ObjectPtr m_source;
};

} // namespace NOL::NOLAPP
