#pragma once

// An observer for the event tests: it writes down every callback it hears, with the thread it heard it on, and
// lets the test wait (with a bound) until what it heard satisfies a condition.

#include "platform/quarry/Quarry.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QuarryTest {

// How long a test waits for an event before it fails.
inline constexpr std::chrono::seconds kEventWait{20};

// A condition one thread raises and others wait for, at most kEventWait.
class Signal {
public:
    void raise();
    bool raised() const;
    // True when the signal was raised in time.
    bool wait() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_raised = false;
};

// One callback as the observer heard it.
struct Heard {
    enum class Call {
        BeginTransaction,
        EndTransaction,
        BeforeAdd,
        AfterAdd,
        BeforeDelete,
        AfterDelete,
        BeforeChange,
        AfterChange,
        BeforeConnectivity,
        AfterConnectivity,
        BeforeImport,
        AfterImport,
        Lock,
        UnLock,
        Message,
        Values,
    };
    Call call = Call::BeginTransaction;
    Quarry::Index index;
    Quarry::Index other;
    int kind = 0;
    bool byOther = false;
    int session = 0; // BeginTransaction
    int value1 = 0;
    int value2 = 0;
    std::string text1; // lock texts, broadcast text
    std::string text2;
    std::thread::id thread;
};

// A change as the tests compare them: "Add", "Delete", "Change", "Connectivity" or "Import", the kind, and the
// indices (other: the owner, or the net or bus of a connection).
struct Change {
    std::string family;
    int kind = 0;
    Quarry::Index index;
    Quarry::Index other;
    friend bool operator==(const Change&, const Change&) = default;
};

// The after-callbacks of one bracket.
struct Bracket {
    int session = 0;
    std::vector<Change> changes;
    std::vector<bool> byOther;
};

class Recorder : public Quarry::EventObserver, public Quarry::BroadcastObserver {
public:
    // Called inside each callback after it was written down (on the event thread); what it captures must
    // outlive the observer's registration (close the design first, see ClosesAtEnd).
    std::function<void(const Heard&)> onHeard;
    // Set: skip the changes of every bracket (OnBeforeTransaction's skip).
    bool skipAll = false;

    std::vector<Heard> heard() const;
    // The complete brackets heard so far, in order.
    std::vector<Bracket> brackets() const;
    // Waits until `done` holds for what was heard, at most kEventWait; false when it never did.
    bool waitUntil(const std::function<bool(const std::vector<Heard>&)>& done) const;
    bool waitForBrackets(std::size_t count) const;
    bool waitForCalls(Heard::Call call, std::size_t count) const;

    void OnBeforeTransaction(int sessionId, bool& skip) override;
    void OnAfterTransaction() override;
    void OnBeforeAdd(const Quarry::Index& index, const Quarry::Index& parent, int kind, bool byOther) override;
    void OnAfterAdd(const Quarry::Index& index, const Quarry::Index& parent, int kind, bool byOther) override;
    void OnBeforeDelete(const Quarry::Index& index, const Quarry::Index& parent, int kind, bool byOther) override;
    void OnAfterDelete(const Quarry::Index& index, const Quarry::Index& parent, int kind, bool byOther) override;
    void OnBeforeChange(const Quarry::Index& index, int kind, bool byOther) override;
    void OnAfterChange(const Quarry::Index& index, int kind, bool byOther) override;
    void OnBeforeConnectivityChange(const Quarry::Index& index, const Quarry::Index& other, int kind,
                                    bool byOther) override;
    void OnAfterConnectivityChange(const Quarry::Index& index, const Quarry::Index& other, int kind,
                                   bool byOther) override;
    void OnBeforeImport(const Quarry::Index& index, int kind, bool byOther) override;
    void OnAfterImport(const Quarry::Index& index, int kind, bool byOther) override;
    void OnLock(const Quarry::Index& index, const Quarry::String& text1, const Quarry::String& text2) override;
    void OnUnLock(const Quarry::Index& index, const Quarry::String& text1, const Quarry::String& text2) override;
    void OnBroadcastMessage(const Quarry::String& text) override;
    void OnBroadcastValues(int value1, int value2, const Quarry::String& text) override;

private:
    void record(Heard h);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Heard> m_heard;
    std::size_t m_done = 0; // entries of m_heard whose hook has returned
};

// Closes the client when it goes out of scope: declared after what a hook captures, it ends the event thread
// (and with it every callback) before those go.
class ClosesAtEnd {
public:
    explicit ClosesAtEnd(Quarry::QRYPI& client) : m_client(client) {}
    ~ClosesAtEnd() { m_client.CloseQRY(); }
    ClosesAtEnd(const ClosesAtEnd&) = delete;
    ClosesAtEnd& operator=(const ClosesAtEnd&) = delete;

private:
    Quarry::QRYPI& m_client;
};

// The brackets of a list of callbacks.
std::vector<Bracket> bracketsOf(const std::vector<Heard>& heard);
std::string text(const Change& c);
std::string text(const std::vector<Change>& changes);

} // namespace QuarryTest
