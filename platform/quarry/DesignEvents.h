#pragma once

// The event thread of a design and its observers. The design hands every stored change, lock and broadcast to
// its Notifier while it is locked; the notifier queues them (when any observer wants them) and its thread calls
// the observers with the design unlocked, so that callbacks may read and change the design.
//
// Removal is safe against a callback in flight: a registration is marked removed under the notifier's mutex,
// which the thread also takes before it starts serving a registration, and the thread checks the mark before
// every callback. Whoever removes then waits (waitForRemoved) until no callback of a removed registration runs,
// unless it runs on the event thread itself, where the only callback in flight is its caller.

#include "platform/quarry/DesignCore.h"
#include "platform/quarry/QuarryEvents.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Quarry::detail {

// One registered observer: an event observer of a snapshot or a broadcast observer of a source, for a session.
struct ObserverReg {
    EventObserver* events = nullptr;
    BroadcastObserver* broadcasts = nullptr;
    std::uint64_t snap = 0; // Snap::serial, for event observers
    int source = 0;         // for broadcast observers
    std::uint32_t session = 0;
    std::uint64_t firstSeq = 0;       // the first queue entry it may hear
    std::atomic<bool> removed{false}; // set under the notifier's mutex; read by the thread before each call
    bool reportedThrow = false;       // touched by the event thread only
};

// What the thread hands out: a stored change (a bracket), a lock or unlock, or a broadcast.
struct Batch {
    enum class Type : std::uint8_t { Changes, Lock, Unlock, Message, Values };
    Type type = Type::Changes;
    std::uint64_t seq = 0;
    std::uint64_t snap = 0; // Snap::serial (changes, locks)
    std::uint32_t session = 0;
    std::vector<ChangeEvent> events;
    std::uint64_t index = 0; // the locked record
    int source = 0;
    int value1 = 0;
    int value2 = 0;
    String text1; // lock: the holder's client name; broadcast: the text
    String text2; // lock: the holder's session text
};

class Notifier final : public ChangeSink, public std::enable_shared_from_this<Notifier> {
public:
    Notifier() = default;
    ~Notifier() override;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // Registration, with the design locked. The first one starts the thread.
    Result addEventObserver(EventObserver* observer, std::uint64_t snap, std::uint32_t session);
    Result addBroadcastObserver(BroadcastObserver* observer, int source, std::uint32_t session);
    // Marks the registration removed; the caller then waits with waitForRemoved, with the design unlocked.
    Result removeEventObserver(EventObserver* observer, std::uint64_t snap, std::uint32_t session);
    Result removeBroadcastObserver(BroadcastObserver* observer, int source, std::uint32_t session);
    // Marks every registration of the session removed.
    void dropSession(std::uint32_t session);
    // Waits while a callback of a removed registration runs; returns at once on the event thread.
    void waitForRemoved();

    void broadcast(int source, std::uint32_t session, const String& text);
    void broadcast(int source, std::uint32_t session, int value1, int value2, const String& text);

    // Ends the thread: every registration is removed and the queue dropped. Does not wait.
    void stop();
    // Waits for the thread to end after stop(); on the event thread itself it only lets the thread go.
    void join();

    // ChangeSink, with the design locked.
    void committed(const Snap& snap, std::uint32_t session, Txn& change) override;
    void lockChanged(const Snap& snap, std::uint64_t idx, std::uint32_t session, bool locked) override;

private:
    Result startThread();
    bool wantedBy(const ObserverReg& reg, const Batch& batch) const;
    bool anyoneWants(Batch::Type type, std::uint64_t snap, int source) const;
    void push(Batch batch);
    void run();
    void deliver(ObserverReg& reg, const Batch& batch);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // a batch was queued, or stop
    std::condition_variable m_idle; // a registration was served, or the thread ended
    std::deque<Batch> m_queue;
    std::vector<std::shared_ptr<ObserverReg>> m_regs; // in registration order
    std::shared_ptr<ObserverReg> m_current;           // served by the thread now
    std::uint64_t m_seq = 0;                          // of the last batch queued
    std::thread m_thread;
    std::thread::id m_threadId;
    bool m_started = false;
    bool m_running = false;
    bool m_stopping = false;
};

} // namespace Quarry::detail
