#pragma once

#include <string>

namespace NOL::NOLHISTORY {

class CNOLFunction;
class CNOLFunctionVoyager;

// Told before and after each execution of an undoable function. Collectors are never owned or deleted through
// this interface: whoever registers one removes it before destroying it.
class CNOLFunctionCollector {
public:
    virtual void onAfterExecute(CNOLFunction* function) = 0;
    virtual void onBeforeExecute(CNOLFunction* function) = 0;

protected:
    ~CNOLFunctionCollector() = default;
};

// Base of every undoable change. A concrete function sends the before-notice, makes its one change and sends the
// after-notice from its execute; a function that gives up before changing anything returns false without the
// after-notice. Behaviour that depends on the kind of function (its inverse, its copy) is written as a
// CNOLFunctionVoyager, never as a test on the function's class.
class CNOLFunction {
public:
    virtual ~CNOLFunction();

    CNOLFunction& operator=(const CNOLFunction&) = delete;

    // Calls the voyager's slot for this function's own class.
    virtual void acceptVoyager(CNOLFunctionVoyager* voyager) = 0;
    // Performs the change; true on success.
    virtual bool execute() = 0;
    // Whether the objects the function refers to still exist.
    virtual bool isValid();

    // Sets, or clears with null, the collector told around each execution. The collector is not owned.
    void setCollector(CNOLFunctionCollector* collector) { m_collector = collector; }
    CNOLFunctionCollector* getCollector() const { return m_collector; }

    void notifyBefore();
    // Marks the function executed, then tells the collector.
    void notifyAfter();

    // When true the history drops the function instead of recording it.
    bool isNotRecorded() const { return m_doNotRecord; }
    bool isExecuted() const { return m_executed; }
    // Clears executed and doNotRecord; called before a function runs again.
    void resetFlags();

    // The class's name in text form, for diagnostics only.
    std::string getName() const { return m_name; }

protected:
    CNOLFunction() = default;
    // A copy keeps the name and doNotRecord, but starts unexecuted and tells nobody until it is given a collector.
    CNOLFunction(const CNOLFunction& other);

    // The name is a literal, kept by its address: a name held as a string would cost an allocation for many of the
    // functions made, and for each of their copies.
    void setName(const char* name) { m_name = name; }
    void setDoNotRecord(bool doNotRecord) { m_doNotRecord = doNotRecord; }

private:
    CNOLFunctionCollector* m_collector = nullptr;
    const char* m_name = "";
    bool m_doNotRecord = false;
    bool m_executed = false;
};

} // namespace NOL::NOLHISTORY
