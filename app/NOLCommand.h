#pragma once

// Every request that travels the dispatcher tree is a command object. A dispatcher picks its behaviour per class
// through a visitor (CNOLCommandVoyager), never by the class name; the visitor's slot order is the vocabulary every
// visitor of the engine shares.

#include "app/NOLExport.h"
#include <string>

namespace NOL::NOLAPP {

class CNOLCommandVoyager;

class CNOLCommand {
public:
    CNOLCommand() = default;
    virtual ~CNOLCommand() = default;

    // Calls the visitor slot of the concrete class and answers what the slot answers.
    virtual bool accept(CNOLCommandVoyager& voyager) = 0;
    // The grid executor runs the command inside its busy bracket.
    virtual bool needsBusyBracket() const { return true; }
    // The grid executor hands the command to an open in-cell editor instead.
    virtual bool isEditCommand() const { return false; }
    // The grid executor records where the user works before running the command.
    virtual bool savesActivityPlace() const { return true; }
    // Writes the class's own name.
    virtual void getClassName(std::string& name) const = 0;
    // The class's run-time number, drawn from one process-wide counter the first time the class is asked; only a
    // key of the status cache within one process.
    virtual int getTypeNumber() const = 0;

    void setId(int id) { m_id = id; }
    int getId() const { return m_id; }
    void setHandled() { m_handled = true; }
    // A command sent again (a remembered selection) travels afresh.
    void clearHandled() { m_handled = false; }
    bool isHandled() const { return m_handled; }
    bool isBroadcast() const { return m_broadcast; }
    bool isCacheable() const { return m_cacheable; }

protected:
    bool m_handled = false;
    bool m_broadcast = false;
    bool m_cacheable = true;
    int m_id = 0;
};

// The next number of the process-wide command type counter (1 for the first class asked).
NOL_ENGINE_API int nextCommandTypeNumber() noexcept;

// The class name, the type number and the visitor slot of one concrete class. Defined out of line in the library,
// so that a class has one number in the process, whichever module asks.
#define NOL_COMMAND_CLASS(Name)                                                                                        \
public:                                                                                                                \
    bool accept(CNOLCommandVoyager& voyager) override;                                                                 \
    void getClassName(std::string& name) const override;                                                               \
    int getTypeNumber() const override;

// The same without a slot of its own (the class reaches the slot of its base).
#define NOL_COMMAND_CLASS_NO_SLOT(Name)                                                                                \
public:                                                                                                                \
    void getClassName(std::string& name) const override;                                                               \
    int getTypeNumber() const override;

// Base of the seven edit commands: an open in-cell editor takes them first.
class CNOLCmdEditCommand : public CNOLCommand {
public:
    bool isEditCommand() const override { return true; }
};

} // namespace NOL::NOLAPP
