/*
 * Connects the engine to the navigator add-in's events and answers them: one runs the conversion
 * on the item the navigator points at, and the other fills the navigator's status words. Both
 * first turn the item into a command through readNavigatorItem, which reads each "/"-separated
 * token of the item's path as a hexadecimal index.
 */
#include "app/NOLNavAddinEvents.h"

#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLEventBoundary.h"
#include "app/NOLHostCall.h"
#include "app/NOLProject.h"
#include "datastore/NOLData.h"
#include "platform/hostapp/HostIds.h"

#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace NOL::NOLAPP {

using Automation::InvokeKind;
using Automation::Value;
namespace DispIds = Kestrel::DispIds;
namespace Ids = Kestrel::Ids;

namespace {

// The design flow in which the navigator hides the conversion.
constexpr int boardFlow = 3;
// 16 hexadecimal digits fill 64 bits; a longer token is refused even when its extra digits are
// leading zeros.
constexpr std::size_t maxTokenDigits = 16;

// The token's value; false for an empty or overlong token or one with a character that is no hexadecimal digit.
bool tokenValue(std::string_view token, std::uint64_t& value) {
    if (token.empty() || token.size() > maxTokenDigits)
        return false;
    const char* last = token.data() + token.size();
    const auto [end, error] = std::from_chars(token.data(), last, value, 16);
    // Requiring end to reach last refuses trailing characters: "1g" parses as 1 and stops before
    // "g", so the token fails.
    return error == std::errc() && end == last;
}

} // namespace

bool readNavigatorItem(const Kestrel::SNavigatorItem& item, CNOLCmdConvertToZELBlock& command) {
    CNOLIndexList path;
    const std::string text = Kestrel::navigatorItemPath(item);
    // Including text.size() in the bound reads the token after the last "/": for "a/b", start 2
    // gives "b", then start 4 ends the loop. A trailing "/" or empty text yields only an empty
    // token, which is skipped.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view token(text.data() + start, end - start);
        if (!token.empty()) {
            std::uint64_t value = 0;
            if (!tokenValue(token, value))
                return false;
            path.Add(Quarry::Index::FromValue(value));
        }
        start = end + 1;
    }
    // The command is written only after every token has read, so a failing path leaves it
    // untouched.
    command.path = path;
    command.objects = CNOLIndexList();
    command.objects.Add(Quarry::Index(item.index[0], item.index[1], item.index[2]));
    return true;
}

CNavActionUpdate::CNavActionUpdate(std::int32_t* word) : m_word(word) {
    *m_word = 0;
}

void CNavActionUpdate::enable(bool on) {
    CActionUpdate::enable(on);
    *m_word = on ? 1 : 0;
}

CNOLNavAddinEvents::CNOLNavAddinEvents(CNOLApp* application) : m_application(application) {
    EnableAutomation();
    dispatchMap()
        .method("OnConvertToZELBlock", DispIds::kOnConvertToZELBlock, {Value::Kind::IntRef},
                [this](Automation::CDispatchTable::Args args) {
                    return handledEvent("OnConvertToZELBlock", [&] { onConvertToZELBlock(args[0].asReference()); });
                })
        .method("OnUpdateConvertToZELBlock", DispIds::kOnUpdateConvertToZELBlock,
                {Value::Kind::IntRef, Value::Kind::IntRef}, [this](Automation::CDispatchTable::Args args) {
                    return handledEvent("OnUpdateConvertToZELBlock", [&] {
                        onUpdateConvertToZELBlock(args[0].asReference(), args[1].asReference());
                    });
                });
    mapInterface(Ids::kNavigatorEvents);

    // Without the add-in, m_cookie stays 0: isConnected answers false and the destructor has
    // nothing to undo.
    m_addin = m_application->getHostAddin(addinName);
    if (!m_addin)
        return;
    const Automation::ObjectPtr source = hostObjectCall(*m_addin, "Object", InvokeKind::PropertyGet);
    if (!source)
        throw std::runtime_error("the navigator add-in gives no object");
    if (!AfxConnectionAdvise(source, Ids::kNavigatorEvents, this, true, &m_cookie))
        throw std::runtime_error("the navigator add-in's object refused the connection");
    // Kept only after the connection succeeded; the destructor disconnects from it with the
    // cookie.
    m_source = source;
}

CNOLNavAddinEvents::~CNOLNavAddinEvents() {
    if (m_cookie != 0)
        AfxConnectionUnadvise(m_source, Ids::kNavigatorEvents, m_cookie);
}

void CNOLNavAddinEvents::onConvertToZELBlock(std::int32_t* item) {
    CNOLCmdConvertToZELBlock command;
    if (!readNavigatorItem(*reinterpret_cast<const Kestrel::SNavigatorItem*>(item), command))
        return;
    m_application->execute(command);
}

void CNOLNavAddinEvents::onUpdateConvertToZELBlock(std::int32_t* item, std::int32_t* status) {
    {
        CNOLCmdConvertToZELBlock command;
        CNavActionUpdate enabled(&status[0]);
        // When the item does not read, no update runs and status[0] keeps the 0 written by the
        // target's constructor.
        if (readNavigatorItem(*reinterpret_cast<const Kestrel::SNavigatorItem*>(item), command))
            m_application->update(command, &enabled);
    }
    const CNOLProject* project = m_application->getProject();
    const NOLDATALAYER::CNOLData* data = project ? project->getData() : nullptr;
    // status[2] is 0 only for an open design in board flow (3); with no project or no open data it
    // is 1.
    status[2] = data && data->isOpen() ? data->getFlowType() != boardFlow : 1;
}

} // namespace NOL::NOLAPP
