#pragma once

// A command target that sinks a test event interface, and an object that sources it: the shape of the engine's
// host event sinks (an object argument, by-reference words, no argument).

#include "platform/automation/DispatchTable.h"
#include "platform/automation/EventSource.h"
#include "platform/mfc/CmdTarget.h"

#include <memory>
#include <vector>

namespace NOL::TEST {

using Automation::Value;
using Kind = Automation::Value::Kind;

inline const Automation::Guid kSinkEventsIid = Automation::guidOf("{3D8E5A12-6F47-4B09-A2C1-9E5B7D3F0A64}");

enum SinkEvent : Automation::DispId { kChanged = 40, kUpdate = 2, kShutdown = 3 };

class EventSinkProbe : public CCmdTarget {
public:
    EventSinkProbe() {
        EnableAutomation();
        mapInterface(kSinkEventsIid);
        using Args = Automation::CDispatchTable::Args;
        dispatchMap()
            .method("Changed", kChanged, {Kind::Object},
                    [this](Args args) {
                        changed.push_back(args[0].asObject());
                        return Value();
                    })
            // Writes word 0 of the status and counts in the item, as a status event does.
            .method("Update", kUpdate, {Kind::IntRef, Kind::IntRef},
                    [this](Args args) {
                        *args[0].asReference() += 1;
                        *args[1].asReference() = 1;
                        ++updates;
                        return Value();
                    })
            .method("Shutdown", kShutdown, {}, [this](Args) {
                ++shutdowns;
                return Value();
            });
    }

    std::vector<Automation::ObjectPtr> changed;
    int updates = 0;
    int shutdowns = 0;
};

// Sources the sink's events; its members are none.
class EventSourceProbe : public Automation::CDispatchObject {
public:
    std::vector<std::shared_ptr<Automation::CEventSource>> eventSources() override { return {events}; }

    std::shared_ptr<Automation::CEventSource> events = std::make_shared<Automation::CEventSource>(kSinkEventsIid);
};

} // namespace NOL::TEST
