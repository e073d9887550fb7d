/*
 * Turns an edit of one connection cell into controller calls. Each text is run through a fresh
 * interpreter with this object as its context, so the acceptParserObject overloads below collect
 * the names: pieces build up in m_pending until a marker closes a name into the list m_target
 * points at. apply then cancels out names present in both lists, disconnects what is left of the
 * old list and connects what is left of the new. The kind of the instance UID, and for connecting
 * also of the signal UID, picks which controller call each name becomes.
 */
#include "gridcmd/NOLConnectionCommand.h"

#include "app/NOLApp.h"
#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLParserObject.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "views/NOLObjType2IconType.h"

#include <algorithm>

namespace NOL::GRIDCTRL {

namespace DL = NOLDATALAYER;
using DL::CNOLObjectUID;

namespace {

// The slot type of a direction keyword the connection cells take (Input to Analog); nothing for any other word.
bool cellDirection(const std::string& word, DL::CNOLDsgnSlot::enumSlotType& type) {
    // Built once, on the first call, and shared by every later call.
    static const NOLVIEWS::SlotTypeShortName2SlotType keywords;
    const auto found = keywords.find(word);
    if (found == keywords.end())
        return false;
    const int value = static_cast<int>(found->second);
    // Only keywords whose slot type lies from 1 to 9 count as a cell direction; any other mapped
    // keyword reads as no direction.
    if (value < 1 || value > 9)
        return false;
    type = found->second;
    return true;
}

} // namespace

CNOLConnectionCommand::CNOLConnectionCommand(NOLCTRL::CNOLController* controller, DL::CNOLData* data,
                                             NOLOUTPUT::CNOLOutput* output)
    : CNOLInterpreterCtrlContext(controller), m_data(data), m_output(output) {}

bool CNOLConnectionCommand::apply(const CNOLObjectUID& signal, const CNOLObjectUID& instance,
                                  const std::string& oldText, const std::string& newText) {
    // Each reading appends to its list; an empty text leaves the list as it is.
    readNames(oldText, m_oldNames);
    readNames(newText, m_newNames);
    // Names are matched one to one, so duplicates count: old [a, b, b] and new [b, c] leave old
    // [a, b] and new [c].
    dropUnchangedNames();
    return applyChanges(signal, instance);
}

std::list<std::string> CNOLConnectionCommand::readText(const std::string& text) {
    std::list<std::string> names;
    readNames(text, names);
    return names;
}

void CNOLConnectionCommand::readNames(const std::string& text, std::list<std::string>& names) {
    // An empty text runs no interpreter, so the pending piece is not cleared either.
    if (text.empty())
        return;
    // A piece left by a reading that stopped early must not join the first name of this one.
    m_pending.clear();
    NOLINTERPRETER::CNOLInterpreter interpreter;
    interpreter.setContext(this);
    // The marker callback appends only while this points at a list; resetting it makes callbacks
    // outside a reading add nothing.
    m_target = &names;
    interpreter.parse(text);
    m_target = nullptr;
}

void CNOLConnectionCommand::dropUnchangedNames() {
    // With no new names every old name stays, to be disconnected.
    if (m_newNames.empty())
        return;
    std::list<std::string> remaining;
    for (const std::string& name : m_newNames) {
        const auto same = std::find(m_oldNames.begin(), m_oldNames.end(), name);
        if (same != m_oldNames.end())
            m_oldNames.erase(same);
        else
            remaining.push_back(name);
    }
    m_newNames = std::move(remaining);
}

bool CNOLConnectionCommand::applyChanges(const CNOLObjectUID& signal, const CNOLObjectUID& instance) {
    bool result = true;
    // Disconnecting comes first, and connecting runs only when it succeeded; an empty list makes
    // no call.
    if (!m_oldNames.empty())
        result = disconnectOldNames(instance, signal);
    if (result && !m_newNames.empty())
        result = connectNewNames(instance, signal);
    return result;
}

bool CNOLConnectionCommand::slotOf(const CNOLObjectUID& slot, CNOLObjectUID& owner, std::string& name) const {
    // A missing data store, an unknown UID or an object without a parent all answer false.
    const DL::CNOLDsgnObj* object = m_data ? m_data->getObject(slot) : nullptr;
    if (!object || !object->getParent())
        return false;
    owner = object->getParent()->getUID();
    name = object->getName();
    return true;
}

bool CNOLConnectionCommand::disconnectOldNames(const CNOLObjectUID& instance, const CNOLObjectUID& signal) {
    const bool fub = DL::CNOLDsgnFub::isType.isUIDOfType(instance);
    // A pin or port instance is resolved through its owner, so the cell's own words are not used
    // for it.
    const bool slot = DL::CNOLDsgnPin::isType.isUIDOfType(instance) || DL::CNOLDsgnPort::isType.isUIDOfType(instance);
    bool result = true;
    for (const std::string& name : m_oldNames) {
        if (fub) {
            result = m_controller->removePinConnectedToSignal(signal, instance);
        } else if (slot) {
            CNOLObjectUID owner;
            std::string own;
            result = slotOf(instance, owner, own) && m_controller->disconnectSignalFromSlot(signal, owner, own);
        } else {
            // On any other instance the name is the slot name on that instance.
            result = m_controller->disconnectSignalFromSlot(signal, instance, name);
        }
    }
    return result;
}

bool CNOLConnectionCommand::connectNewNames(const CNOLObjectUID& instance, const CNOLObjectUID& signal) {
    const bool fub = DL::CNOLDsgnFub::isType.isUIDOfType(instance);
    const bool slot = DL::CNOLDsgnPin::isType.isUIDOfType(instance) || DL::CNOLDsgnPort::isType.isUIDOfType(instance);
    const bool portSignal = DL::CNOLDsgnPort::isType.isUIDOfType(signal);
    bool result = true;
    for (const std::string& name : m_newNames) {
        DL::CNOLDsgnSlot::enumSlotType type{};
        if (fub) {
            // The first name that is not a direction keyword reports an error and stops; calls
            // made for earlier names stay.
            if (!cellDirection(name, type)) {
                reportError("Bad pin direction");
                return false;
            }
            result = m_controller->createPinFromSignal(instance, signal, type);
        } else if (slot) {
            CNOLObjectUID owner;
            std::string own;
            result = slotOf(instance, owner, own) && m_controller->connectSignalToSlot(signal, owner, own);
        } else if (portSignal) {
            if (!cellDirection(name, type)) {
                reportError("Bad port direction");
                return false;
            }
            // The first new name decides the port's direction, and the loop ends with it.
            return m_controller->changePortDirection(signal, type);
        } else {
            result = m_controller->connectSignalToSlot(signal, instance, name);
        }
    }
    return result;
}

void CNOLConnectionCommand::reportError(const std::string& text) {
    NOLOUTPUT::CNOLOutput* output = m_output;
    // Without a given output the error goes to the application's output, and only when the
    // application exists.
    if (!output && NOLAPP::CNOLApp::exists())
        output = NOLAPP::CNOLApp::instance()->getOutput();
    if (output)
        output->post(NOLOUTPUT::CNOLOutputFmtError().format(text), "");
}

// ---- The reading ----

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_Direction&) {
    // A direction form adds nothing to the pending name.
    return true;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) {
    // Consecutive pieces join into one name until a marker closes it.
    m_pending += name.getName();
    return true;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets&) {
    // False ends the interpreter's reading; names closed before this item remain in the list.
    return false;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) {
    // A bus "D[0:7]" is kept as written, brackets and bound order included, for example "D[7:0]".
    m_pending += bus.getName() + bus.getOpenBracket() + std::to_string(bus.getFirstWritten()) + ":" +
                 std::to_string(bus.getSecondWritten()) + bus.getCloseBracket();
    return true;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_Assign&) {
    return false;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_AdditionAssign&) {
    return false;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_SubtractAssign&) {
    return false;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker&) {
    // An empty pending piece is not added, so consecutive markers produce no empty names.
    if (!m_pending.empty() && m_target)
        m_target->push_back(m_pending);
    m_pending.clear();
    return true;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_Number& number) {
    // A number enters as its decimal value, for example 007 becomes "7".
    m_pending += std::to_string(number.getNumber());
    return true;
}

bool CNOLConnectionCommand::acceptParserObject(const NOLINTERPRETER::CNOLParser_Range&) {
    return false;
}

} // namespace NOL::GRIDCTRL
