#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace lt {

// Something a signal calls with its one argument.
template <class R, class A>
class CSlot {
public:
    virtual ~CSlot() = default;
    virtual R invoke(A argument) = 0;
};

// A slot that calls a member function on a target it does not own; the target must outlive the connection, or
// disconnect the slot before it goes.
template <class T, class R, class A>
class CNonStaticSlot : public CSlot<R, A> {
public:
    using Method = R (T::*)(A);

    CNonStaticSlot(T* target, Method method) : m_target(target), m_method(method) {}

    R invoke(A argument) override { return (m_target->*m_method)(std::forward<A>(argument)); }

private:
    T* m_target;
    Method m_method;
};

// A new member-function slot, ready to connect.
template <class T, class R, class A>
std::shared_ptr<CSlot<R, A>> makeSlot(T* target, R (T::*method)(A)) {
    return std::make_shared<CNonStaticSlot<T, R, A>>(target, method);
}

// A list of slots, all called in connection order with the same argument when the signal is emitted, so what one
// slot sets on an event the next slot and the emitter see. A slot connected twice runs twice.
//
// Slots may connect, disconnect, clear the list or destroy the signal's owner while an emit runs: the emit walks a
// copy of the list whose entries keep their slots alive, skips every entry disconnected meanwhile (so a slot whose
// target was just deleted is not called), and never touches the signal again after the first slot ran. A slot
// connected during an emit first runs at the next emit.
template <class R, class A>
class CSignal {
public:
    using Slot = CSlot<R, A>;
    using SlotPtr = std::shared_ptr<Slot>;

    CSignal() = default;
    CSignal(const CSignal&) = delete;
    CSignal& operator=(const CSignal&) = delete;
    ~CSignal() { clear(); }

    void connect(SlotPtr slot) {
        if (slot)
            m_connections.push_back(std::make_shared<Connection>(std::move(slot)));
    }

    // Removes every connection of this slot; false when it had none.
    bool disconnect(const SlotPtr& slot) {
        bool found = false;
        std::erase_if(m_connections, [&](const ConnectionPtr& connection) {
            if (connection->slot != slot)
                return false;
            connection->connected = false;
            found = true;
            return true;
        });
        return found;
    }

    void clear() {
        for (const ConnectionPtr& connection : m_connections)
            connection->connected = false;
        m_connections.clear();
    }

    bool empty() const { return m_connections.empty(); }

    void emit(A argument) {
        if (m_connections.empty())
            return;
        const std::vector<ConnectionPtr> snapshot = m_connections;
        for (const ConnectionPtr& connection : snapshot) {
            if (connection->connected)
                connection->slot->invoke(argument);
        }
    }

private:
    struct Connection {
        explicit Connection(SlotPtr s) : slot(std::move(s)) {}
        SlotPtr slot;
        bool connected = true;
    };
    using ConnectionPtr = std::shared_ptr<Connection>;

    std::vector<ConnectionPtr> m_connections;
};

} // namespace lt
