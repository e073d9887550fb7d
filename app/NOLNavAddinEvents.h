#pragma once

// The engine's sink on the host's navigator add-in: the navigator asks whether the block it points at converts
// into a block this engine edits as a table, and asks for the conversion. The sink connects to the event source of
// the add-in's object when built and disconnects when destroyed; a host without the add-in leaves it unconnected.
//
// Events arrive from the host: nothing leaves a handler. A failure is reported as an error line and the handler
// answers success, as the application's sink does.

#include "app/CmdDispatcher.h"
#include "app/NOLCommands.h"
#include "app/NOLExport.h"
#include "platform/automation/AutomationObject.h"
#include "platform/hostapp/NavigatorRecord.h"
#include "platform/mfc/CmdTarget.h"

#include <cstdint>

namespace NOL::NOLAPP {

class CNOLApp;

// Reads the navigator item into the command: `objects` the item's index, `path` one index per "/"-separated token
// of the path (empty tokens skipped), each token at most 16 hexadecimal digits, the first 8 of a 16-digit text
// giving the index's second word and the last 8 its first. False for a token that is longer or holds anything but
// hexadecimal digits; the command is then left empty.
NOL_ENGINE_API bool readNavigatorItem(const Kestrel::SNavigatorItem& item, CNOLCmdConvertToZELBlock& command);

// A status target on the navigator's word: 0 as soon as it is made (a status nobody answers reads disabled), then 0
// or 1 at each enable.
class NOL_ENGINE_API CNavActionUpdate : public CActionUpdate {
public:
    explicit CNavActionUpdate(std::int32_t* word);
    void enable(bool on) override;

private:
    std::int32_t* m_word;
};

class NOL_ENGINE_API CNOLNavAddinEvents : public CCmdTarget {
public:
    static constexpr const char* addinName = "NOLNavAddin";

    // Looks the add-in up through the application and connects to its object's events; without the add-in nothing
    // is connected. Throws when the add-in is there but its object gives no event source or refuses the
    // connection.
    explicit CNOLNavAddinEvents(CNOLApp* application);
    ~CNOLNavAddinEvents() override;

    bool isConnected() const { return m_cookie != 0; }

private:
    void onConvertToZELBlock(std::int32_t* item);
    void onUpdateConvertToZELBlock(std::int32_t* item, std::int32_t* status);

    Automation::Cookie m_cookie = 0;
    Automation::ObjectPtr m_addin;
    CNOLApp* m_application;
    // The add-in's object, whose event source the sink is connected to.
    Automation::ObjectPtr m_source;
};

} // namespace NOL::NOLAPP
