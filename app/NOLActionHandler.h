#pragma once

// The command table: which of the host's menu command ids belong to the engine and which command class each stands
// for. Running an id builds a command of its class and sends it down the dispatcher tree; asking its status builds
// the same command and asks the tree. Built once when the engine binds to the host; never changes.

#include "app/NOLExport.h"
#include <map>
#include <memory>

namespace NOL::NOLAPP {

class CCmdDispatcher;
class CNOLApp;
class IActionUpdate;

class NOL_ENGINE_API CActionHandlerBase {
public:
    class IStub {
    public:
        virtual ~IStub() = default;
        virtual bool execute(int id) = 0;
        // Asks the dispatcher (the table's application when null) for the status.
        virtual bool update(int id, IActionUpdate* target, CCmdDispatcher* dispatcher) = 0;
    };

    virtual ~CActionHandlerBase() = default;

    bool hasCommand(int id) const { return m_stubs.count(id) != 0; }
    // Callers check hasCommand first; an unregistered id answers false and runs nothing.
    bool executeCommand(int id);
    bool updateCommand(int id, IActionUpdate* target, CNOLApp* application);
    // The same question put to any node of the dispatcher tree (a grid's executor): only that node and its children
    // answer, past the application's status cache.
    bool updateCommand(int id, IActionUpdate* target, CCmdDispatcher* dispatcher);
    // The number of registered ids.
    std::size_t size() const { return m_stubs.size(); }

protected:
    std::map<int, std::shared_ptr<IStub>> m_stubs;
};

template <class T>
class CActionHandler : public CActionHandlerBase {
public:
    using ExecuteCallback = void (T::*)(int id);
    using UpdateCallback = void (T::*)(int id, IActionUpdate* target, CCmdDispatcher* dispatcher);

    class CStub : public IStub {
    public:
        CStub(T* owner, ExecuteCallback onExecute, UpdateCallback onUpdate)
            : m_owner(owner), m_execute(onExecute), m_update(onUpdate) {}

        bool execute(int id) override {
            (m_owner->*m_execute)(id);
            return true;
        }
        bool update(int id, IActionUpdate* target, CCmdDispatcher* dispatcher) override {
            if (!m_update)
                return false;
            (m_owner->*m_update)(id, target, dispatcher);
            return true;
        }

    private:
        T* m_owner;
        ExecuteCallback m_execute;
        UpdateCallback m_update;
    };

    explicit CActionHandler(T* owner) : m_owner(owner) {}

    // Replaces an earlier entry for the id.
    void addCommand(int id, ExecuteCallback onExecute, UpdateCallback onUpdate) {
        m_stubs[id] = std::make_shared<CStub>(m_owner, onExecute, onUpdate);
    }
    // Registers first .. first + count - 1, each with its own stub.
    void addCommandRange(int first, int count, ExecuteCallback onExecute, UpdateCallback onUpdate) {
        for (int id = first; id < first + count; ++id)
            addCommand(id, onExecute, onUpdate);
    }

private:
    T* m_owner;
};

class NOL_ENGINE_API CNOLActionHandler : public CActionHandler<CNOLActionHandler> {
public:
    explicit CNOLActionHandler(CNOLApp* application);

    // The number of registrations the table makes (a range counts once).
    static std::size_t registrationCount();

    // Builds a command of class C with the id and runs it on the application, or asks its status of the dispatcher
    // (the application when null).
    template <class C>
    void executeAs(int id);
    template <class C>
    void updateAs(int id, IActionUpdate* target, CCmdDispatcher* dispatcher);

private:
    CNOLApp* m_application;
};

} // namespace NOL::NOLAPP
