/*
 * Connects the engine to the host application's event interface and turns each event into a
 * command or viewer call on the application. The constructor builds the dispatch table and maps it
 * to the events interface. It then reads the host's event source and advises it, keeping the
 * cookie and source for the destructor to unadvise. Every handler runs its work through
 * handledEvent under the event's name. The project-change handler reads five project strings into
 * an open-project command before executing it.
 */
#include "app/NOLKstlEvents.h"

#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLCommands.h"
#include "app/NOLEventBoundary.h"
#include "app/NOLHostCall.h"
#include "platform/hostapp/HostIds.h"

#include <iterator>
#include <stdexcept>
#include <utility>

namespace NOL::NOLAPP {

using Automation::InvokeKind;
using Automation::Value;
namespace DispIds = Kestrel::DispIds;
namespace Ids = Kestrel::Ids;

namespace {

constexpr int eventSourceSlot = 10;
// The project interface's slots of the five strings, in the open-project command's order.
constexpr int projectStringSlots[] = {8, 9, 10, 12, 35};

} // namespace

CNOLKstlEvents::CNOLKstlEvents(CNOLApp* application) : m_application(application) {
    EnableAutomation();
    dispatchMap()
        .method("ProjectChanged", DispIds::kProjectChanged, {Value::Kind::Empty},
                [this](Automation::CDispatchTable::Args args) {
                    return handledEvent("ProjectChanged", [&] { onProjectChanged(args[0]); });
                })
        .method("BeforeProjectChanged", DispIds::kBeforeProjectChanged, {},
                [this](Automation::CDispatchTable::Args) {
                    return handledEvent("BeforeProjectChanged",
                                        [this] { runOnApplication<CNOLCmdBeforeCloseProject>(); });
                })
        .method("ActivateView", DispIds::kActivateView, {},
                [this](Automation::CDispatchTable::Args) {
                    return handledEvent("ActivateView", [this] { m_application->onHostViewActivate(true); });
                })
        .method("DeactivateView", DispIds::kDeactivateView, {},
                [this](Automation::CDispatchTable::Args) {
                    return handledEvent("DeactivateView", [this] { m_application->onHostViewActivate(false); });
                })
        .method("Shutdown", DispIds::kShutdown, {}, [this](Automation::CDispatchTable::Args) {
            return handledEvent("Shutdown", [this] { runOnApplication<CNOLCmdCloseProject>(); });
        });
    // Mapped after the table is built, under the same interface id that the advise call below
    // connects with.
    mapInterface(Ids::kApplicationEvents);

    // m_source is set only once the advise has succeeded, so a failure at any earlier step leaves
    // no source held.
    guardedVoid("host events", [this] {
        const Automation::ObjectPtr host = m_application->getHostApplication();
        if (!host)
            throw std::runtime_error("no host application");
        const Value source = hostSlotCall(*host, Ids::kApplication, eventSourceSlot, InvokeKind::PropertyGet);
        // A value that is not an object and a null object both count as no event source.
        if (source.kind() != Value::Kind::Object || !source.asObject())
            throw std::runtime_error("the host application gives no event source");
        if (!AfxConnectionAdvise(source.asObject(), Ids::kApplicationEvents, this, true, &m_cookie))
            throw std::runtime_error("the host's event source refused the connection");
        m_source = source.asObject();
    });
}

CNOLKstlEvents::~CNOLKstlEvents() {
    if (m_cookie != 0)
        AfxConnectionUnadvise(m_source, Ids::kApplicationEvents, m_cookie);
}

void CNOLKstlEvents::onProjectChanged(const Value& project) {
    // Values that are not objects, null objects and objects without the project interface return
    // quietly, with nothing reported.
    if (project.kind() != Value::Kind::Object || !project.asObject() || !project.asObject()->supports(Ids::kProject))
        return;
    Automation::IObject& object = *project.asObject();
    CNOLCmdOpenProject command;
    // Paired by position with projectStringSlots: slot 8 fills param1, 9 fills param2, 10 fills
    // param3, 12 fills param4 and 35 fills param5.
    std::string* const strings[] = {&command.param1, &command.param2, &command.param3, &command.param4,
                                    &command.param5};
    for (std::size_t i = 0; i < std::size(projectStringSlots); ++i) {
        const Value text = hostSlotCall(object, Ids::kProject, projectStringSlots[i], InvokeKind::PropertyGet);
        *strings[i] = hostConverted(text, Value::Kind::String).asString();
    }
    // Reached only after all five strings were read, so a read that throws part-way runs no
    // command.
    m_application->execute(command);
}

// Default-constructs the command and runs it on the application; used for the before-close and
// close commands.
template <class Command>
void CNOLKstlEvents::runOnApplication() {
    Command command;
    m_application->execute(command);
}

} // namespace NOL::NOLAPP
