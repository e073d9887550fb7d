/*
 * Records every Quarry callback as a Heard entry and lets tests read or wait on what was recorded.
 * Each callback override builds a Heard and passes it to record, which stamps the calling thread,
 * appends the entry under the mutex, runs the test's onHeard hook, and only then counts the entry
 * as done and wakes waiters. heard, brackets and waitUntil read only the first m_done entries, so
 * a test does not see an entry before its hook has finished. bracketsOf folds a flat callback list
 * into transactions by pairing BeginTransaction with EndTransaction and keeping only the
 * after-callbacks. The text overloads render changes as strings so assertions can compare them.
 */
#include "tests/platform/quarry/EventRecorder.h"

#include <algorithm>

using namespace Quarry;

namespace QuarryTest {

// The flag is set under the mutex and the notification is sent after the lock is released. Waiters
// recheck m_raised through their predicate, so a raise that happens before anyone waits is not
// lost.
void Signal::raise() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
    }
    m_cv.notify_all();
}

bool Signal::raised() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_raised;
}

bool Signal::wait() const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for with a predicate returns the predicate's last value. False therefore means
    // kEventWait elapsed with the flag still down. A signal raised earlier returns true at once
    // without blocking.
    return m_cv.wait_for(lock, kEventWait, [&] { return m_raised; });
}

void Recorder::record(Heard h) {
    // Stamps the delivering thread so tests can check which thread a callback arrived on.
    h.thread = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The entry is appended before the hook runs but is not yet counted in m_done, so readers
        // leave it out until Done runs.
        m_heard.push_back(h);
    }
    // A callback counts as heard once the test's hook is done with it (even when the hook throws).
    struct Done {
        Recorder& r;
        // Runs when record returns or unwinds. m_done therefore advances and waiters wake even
        // when onHeard throws. Done does not catch, so the exception still leaves record.
        ~Done() {
            {
                std::lock_guard<std::mutex> lock(r.m_mutex);
                ++r.m_done;
            }
            r.m_changed.notify_all();
        }
    } done{*this};
    // An empty hook is skipped, and the entry is still counted when Done runs.
    if (onHeard)
        onHeard(h);
}

std::vector<Heard> Recorder::heard() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copies only the first m_done entries. With callbacks delivered one at a time, this leaves
    // out an entry whose hook is still running.
    return std::vector<Heard>(m_heard.begin(), m_heard.begin() + static_cast<std::ptrdiff_t>(m_done));
}

std::vector<Bracket> Recorder::brackets() const {
    // Takes a copy through heard() and folds it after the lock is released.
    return bracketsOf(heard());
}

bool Recorder::waitUntil(const std::function<bool(const std::vector<Heard>&)>& done) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate runs with m_mutex held, on a fresh copy of the done entries, each time Done
    // notifies. `done` must not call back into this recorder, because std::mutex is not recursive.
    return m_changed.wait_for(lock, kEventWait, [&] {
        return done(std::vector<Heard>(m_heard.begin(), m_heard.begin() + static_cast<std::ptrdiff_t>(m_done)));
    });
}

bool Recorder::waitForBrackets(std::size_t count) const {
    // Counts complete brackets only; a transaction that has begun but not ended does not count.
    return waitUntil([&](const std::vector<Heard>& h) { return bracketsOf(h).size() >= count; });
}

bool Recorder::waitForCalls(Heard::Call call, std::size_t count) const {
    return waitUntil([&](const std::vector<Heard>& h) {
        // Counts matching calls among the done entries, for example four UnLock records for
        // waitForCalls(UnLock, 4).
        return static_cast<std::size_t>(
                   std::count_if(h.begin(), h.end(), [&](const Heard& x) { return x.call == call; })) >= count;
    });
}

void Recorder::OnBeforeTransaction(int sessionId, bool& skip) {
    Heard h;
    h.call = Heard::Call::BeginTransaction;
    h.session = sessionId;
    // skipAll sets the caller's out-parameter, and the begin callback is recorded either way.
    if (skipAll)
        skip = true;
    record(h);
}

void Recorder::OnAfterTransaction() {
    Heard h;
    h.call = Heard::Call::EndTransaction;
    record(h);
}

namespace {
// Fills the fields shared by the index-based callbacks. other holds the parent for add and delete,
// the other end for connectivity, and an empty Index for the rest.
Heard make(Heard::Call call, const Index& index, const Index& other, int kind, bool byOther) {
    Heard h;
    h.call = call;
    h.index = index;
    h.other = other;
    h.kind = kind;
    h.byOther = byOther;
    return h;
}
} // namespace

void Recorder::OnBeforeAdd(const Index& index, const Index& parent, int kind, bool byOther) {
    record(make(Heard::Call::BeforeAdd, index, parent, kind, byOther));
}
void Recorder::OnAfterAdd(const Index& index, const Index& parent, int kind, bool byOther) {
    record(make(Heard::Call::AfterAdd, index, parent, kind, byOther));
}
void Recorder::OnBeforeDelete(const Index& index, const Index& parent, int kind, bool byOther) {
    record(make(Heard::Call::BeforeDelete, index, parent, kind, byOther));
}
void Recorder::OnAfterDelete(const Index& index, const Index& parent, int kind, bool byOther) {
    record(make(Heard::Call::AfterDelete, index, parent, kind, byOther));
}
void Recorder::OnBeforeChange(const Index& index, int kind, bool byOther) {
    record(make(Heard::Call::BeforeChange, index, Index(), kind, byOther));
}
void Recorder::OnAfterChange(const Index& index, int kind, bool byOther) {
    record(make(Heard::Call::AfterChange, index, Index(), kind, byOther));
}
void Recorder::OnBeforeConnectivityChange(const Index& index, const Index& other, int kind, bool byOther) {
    record(make(Heard::Call::BeforeConnectivity, index, other, kind, byOther));
}
void Recorder::OnAfterConnectivityChange(const Index& index, const Index& other, int kind, bool byOther) {
    record(make(Heard::Call::AfterConnectivity, index, other, kind, byOther));
}
void Recorder::OnBeforeImport(const Index& index, int kind, bool byOther) {
    record(make(Heard::Call::BeforeImport, index, Index(), kind, byOther));
}
void Recorder::OnAfterImport(const Index& index, int kind, bool byOther) {
    record(make(Heard::Call::AfterImport, index, Index(), kind, byOther));
}
void Recorder::OnLock(const Index& index, const String& text1, const String& text2) {
    // Locks carry no kind or byOther, so these are fixed at 0 and false.
    Heard h = make(Heard::Call::Lock, index, Index(), 0, false);
    // The texts are kept as std::string inside the record, so they outlive the callback's String
    // arguments.
    h.text1 = text1.str();
    h.text2 = text2.str();
    record(h);
}
void Recorder::OnUnLock(const Index& index, const String& text1, const String& text2) {
    Heard h = make(Heard::Call::UnLock, index, Index(), 0, false);
    h.text1 = text1.str();
    h.text2 = text2.str();
    record(h);
}
void Recorder::OnBroadcastMessage(const String& text) {
    Heard h;
    h.call = Heard::Call::Message;
    h.text1 = text.str();
    record(h);
}
void Recorder::OnBroadcastValues(int value1, int value2, const String& text) {
    Heard h;
    h.call = Heard::Call::Values;
    h.value1 = value1;
    h.value2 = value2;
    h.text1 = text.str();
    record(h);
}

// Only after-callbacks become changes. Before-callbacks, locks, unlocks and broadcasts are skipped
// by the default case.
std::vector<Bracket> bracketsOf(const std::vector<Heard>& heard) {
    std::vector<Bracket> out;
    Bracket current;
    bool open = false;
    for (const Heard& h : heard) {
        const char* family = nullptr;
        switch (h.call) {
        case Heard::Call::BeginTransaction:
            // A second begin without an end throws away the open bracket and starts a new one.
            current = Bracket{};
            current.session = h.session;
            open = true;
            continue;
        case Heard::Call::EndTransaction:
            // An end with no open bracket emits nothing, so a list that starts mid-bracket yields
            // no partial bracket.
            if (open)
                out.push_back(current);
            open = false;
            continue;
        case Heard::Call::AfterAdd:
            family = "Add";
            break;
        case Heard::Call::AfterDelete:
            family = "Delete";
            break;
        case Heard::Call::AfterChange:
            family = "Change";
            break;
        case Heard::Call::AfterConnectivity:
            family = "Connectivity";
            break;
        case Heard::Call::AfterImport:
            family = "Import";
            break;
        default:
            continue;
        }
        // After-callbacks outside any bracket are dropped.
        if (open) {
            current.changes.push_back(Change{family, h.kind, h.index, h.other});
            // byOther stays parallel to changes: byOther[i] belongs to changes[i].
            current.byOther.push_back(h.byOther);
        }
    }
    return out;
}

std::string text(const Change& c) {
    // Joins the family, the numeric kind and both indices with spaces; for example, a label change
    // starts with "Change" followed by its kind number.
    return c.family + " " + std::to_string(c.kind) + " " + c.index.ToString() + " " + c.other.ToString();
}

std::string text(const std::vector<Change>& changes) {
    std::string out;
    for (const Change& c : changes)
        out += text(c) + "\n";
    return out;
}

} // namespace QuarryTest
