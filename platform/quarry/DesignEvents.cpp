/*
 * Producers on the design side build Batch records under m_mutex and append them with push(),
 * which numbers them; run() on a single thread takes them off in order and calls deliver() for
 * each matching registration with the mutex released. Registrations are shared_ptr-held
 * ObserverReg objects kept in m_regs; their removed flag and m_current let waitForRemoved() tell
 * when a removed observer has left its callback. stop() must come before join(), and the Notifier
 * must be owned by a shared_ptr before the first add call, since the thread holds one.
 */
#include "platform/quarry/DesignEvents.h"

#include "platform/quarry/QuarryFaults.h"

#include <cstdio>
#include <exception>
#include <system_error>

namespace Quarry {

// --- default callbacks: nothing ---

void EventObserver::OnBeforeTransaction(int, bool&) {}
// OnBeforeTransaction gets skip as false from deliver; an override that sets it true suppresses
// the per-record callbacks of that batch.
void EventObserver::OnAfterTransaction() {}
void EventObserver::OnBeforeAdd(const Index&, const Index&, int, bool) {}
void EventObserver::OnAfterAdd(const Index&, const Index&, int, bool) {}
void EventObserver::OnBeforeDelete(const Index&, const Index&, int, bool) {}
void EventObserver::OnAfterDelete(const Index&, const Index&, int, bool) {}
void EventObserver::OnBeforeChange(const Index&, int, bool) {}
void EventObserver::OnAfterChange(const Index&, int, bool) {}
void EventObserver::OnBeforeConnectivityChange(const Index&, const Index&, int, bool) {}
void EventObserver::OnAfterConnectivityChange(const Index&, const Index&, int, bool) {}
void EventObserver::OnBeforeImport(const Index&, int, bool) {}
void EventObserver::OnAfterImport(const Index&, int, bool) {}
void EventObserver::OnLock(const Index&, const String&, const String&) {}
void EventObserver::OnUnLock(const Index&, const String&, const String&) {}

void BroadcastObserver::OnBroadcastMessage(const String&) {}
void BroadcastObserver::OnBroadcastValues(int, int, const String&) {}

namespace detail {

namespace {

// A callback that throws loses that event, not the thread; the first throw of each observer is reported.
template <class Call>
void guarded(ObserverReg& reg, Call call) {
    // reportedThrow is per registration, so one observer registered on two snapshots can report
    // one throw for each registration.
    const char* what = nullptr;
    try {
        call();
        return;
    } catch (const std::exception& e) {
        what = e.what();
        if (!reg.reportedThrow)
            std::fprintf(stderr, "quarry: an observer threw \"%s\"; the event was skipped for it\n", what);
    } catch (...) {
        if (!reg.reportedThrow)
            std::fprintf(stderr, "quarry: an observer threw an exception; the event was skipped for it\n");
    }
    if (!reg.reportedThrow) {
        std::fprintf(stderr, "quarry: (further exceptions of that observer are not reported)\n");
        std::fflush(stderr);
    }
    // Set only after the messages, so each registration prints one message line and one trailer at
    // most, whichever catch branch ran first.
    reg.reportedThrow = true;
}

// Read by the event thread without the mutex between callbacks; writers set the flag while holding
// m_mutex.
bool live(const ObserverReg& reg) {
    return !reg.removed.load(std::memory_order_acquire);
}

} // namespace

Notifier::~Notifier() {
    // The thread holds the notifier while it runs: by now it has left run(), or it is this very thread.
    if (m_thread.joinable()) {
        // The lambda's shared_ptr may be the last reference, so this destructor can run on the
        // event thread as run() returns; joining a thread from itself throws std::system_error,
        // hence detach.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

// Called with m_mutex held by the add functions; once stop() has set m_stopping, no later
// registration can start a new thread.
Result Notifier::startThread() {
    if (m_started)
        return {};
    if (m_stopping)
        return fail(ErrorCode::DesignClosed, "The design is closed: its event thread has ended");
    try {
        // shared_from_this needs an owning shared_ptr to exist; the capture keeps the notifier
        // alive until run() returns.
        m_thread = std::thread([self = shared_from_this()] { self->run(); });
    } catch (const std::system_error& e) {
        return fail(ErrorCode::BadValue, std::string("Cannot start the design's event thread: ") + e.what());
    }
    // run() takes m_mutex first and this caller holds it, so the thread cannot read m_threadId or
    // m_started before they are set here.
    m_threadId = m_thread.get_id();
    m_started = true;
    m_running = true;
    return {};
}

Result Notifier::addEventObserver(EventObserver* observer, std::uint64_t snap, std::uint32_t session) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The key is the (observer, snapshot, session) triple, so the same observer may be registered
    // on other snapshots or by other sessions.
    for (const auto& r : m_regs)
        if (r->events == observer && r->snap == snap && r->session == session)
            return fail(ErrorCode::ObserverRegistered,
                        "This session has registered that event observer on the snapshot already");
    if (Result r = startThread(); !r)
        return r;
    auto reg = std::make_shared<ObserverReg>();
    reg->events = observer;
    reg->snap = snap;
    reg->session = session;
    // Batches already queued are not heard: with m_seq at 7 the new registration gets firstSeq 8,
    // and wantedBy rejects batch 7 still waiting in the queue.
    reg->firstSeq = m_seq + 1;
    m_regs.push_back(std::move(reg));
    return {};
}

Result Notifier::addBroadcastObserver(BroadcastObserver* observer, int source, std::uint32_t session) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& r : m_regs)
        if (r->broadcasts == observer && r->source == source && r->session == session)
            return fail(ErrorCode::ObserverRegistered,
                        "This client has registered that broadcast observer for source " + std::to_string(source) +
                            " already");
    if (Result r = startThread(); !r)
        return r;
    auto reg = std::make_shared<ObserverReg>();
    reg->broadcasts = observer;
    reg->source = source;
    reg->session = session;
    reg->firstSeq = m_seq + 1;
    m_regs.push_back(std::move(reg));
    return {};
}

Result Notifier::removeEventObserver(EventObserver* observer, std::uint64_t snap, std::uint32_t session) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_regs.begin(); it != m_regs.end(); ++it) {
        ObserverReg& r = **it;
        if (r.events == observer && r.snap == snap && r.session == session) {
            // The flag is set before erasing because run() may still hold a shared_ptr to this
            // registration in its target list; it then skips it or stops at deliver's next live
            // check.
            r.removed = true;
            m_regs.erase(it);
            return {};
        }
    }
    return fail(ErrorCode::ObserverNotRegistered,
                "This session has not registered that event observer on the snapshot (or it was removed)");
}

Result Notifier::removeBroadcastObserver(BroadcastObserver* observer, int source, std::uint32_t session) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_regs.begin(); it != m_regs.end(); ++it) {
        ObserverReg& r = **it;
        if (r.broadcasts == observer && r.source == source && r.session == session) {
            r.removed = true;
            m_regs.erase(it);
            return {};
        }
    }
    return fail(ErrorCode::ObserverNotRegistered, "This client has not registered that broadcast observer for source " +
                                                      std::to_string(source) + " (or it was removed)");
}

// Does not wait for a callback in flight; the caller is expected to follow with waitForRemoved.
void Notifier::dropSession(std::uint32_t session) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_regs.begin(); it != m_regs.end();) {
        if ((*it)->session == session) {
            (*it)->removed = true;
            it = m_regs.erase(it);
        } else
            ++it;
    }
}

void Notifier::waitForRemoved() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (std::this_thread::get_id() == m_threadId)
        return;
    // Only a removed registration being served blocks the caller; a live m_current does not. run()
    // notifies m_idle after each delivery, which ends the wait.
    m_idle.wait(lock, [&] { return !m_current || live(*m_current); });
}

// Marking each registration removed also makes a deliver in progress stop at its next live check,
// not only future batches.
void Notifier::stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    for (const auto& r : m_regs)
        r->removed = true;
    m_regs.clear();
    m_queue.clear();
    m_wake.notify_all();
}

void Notifier::join() {
    std::thread thread;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_started)
            return;
        if (std::this_thread::get_id() == m_threadId) {
            // Closing from a callback: the thread ends when the callback returns.
            if (m_thread.joinable())
                m_thread.detach();
            return;
        }
        // Returns only after run() has cleared m_running, which happens when it sees m_stopping,
        // so stop() is needed first.
        m_idle.wait(lock, [&] { return !m_running; });
        // Moving the thread out leaves m_thread unjoinable, so the destructor has nothing left to
        // join.
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
}

bool Notifier::wantedBy(const ObserverReg& reg, const Batch& batch) const {
    // With firstSeq 9, batch seq 8 is rejected even if everything else matches.
    if (batch.seq < reg.firstSeq || !live(reg))
        return false;
    switch (batch.type) {
    case Batch::Type::Changes:
    case Batch::Type::Lock:
    case Batch::Type::Unlock:
        // Lock and unlock batches go to event observers of the same snapshot serial, like stored
        // changes.
        return reg.events && reg.snap == batch.snap;
    case Batch::Type::Message:
    case Batch::Type::Values:
        return reg.broadcasts && reg.source == batch.source;
    }
    // Reached only for a type value outside the enumerators.
    return false;
}

// Checked before a batch is built, so with no matching registration nothing is queued and the Txn
// keeps its events. Removed registrations are already erased from m_regs, so they do not count.
bool Notifier::anyoneWants(Batch::Type type, std::uint64_t snap, int source) const {
    const bool broadcast = type == Batch::Type::Message || type == Batch::Type::Values;
    for (const auto& r : m_regs)
        if (broadcast ? (r->broadcasts && r->source == source) : (r->events && r->snap == snap))
            return true;
    return false;
}

void Notifier::push(Batch batch) {
    // Called with m_mutex held; seq numbers start at 1 and rise by one per queued batch.
    batch.seq = ++m_seq;
    m_queue.push_back(std::move(batch));
    m_wake.notify_one();
}

void Notifier::committed(const Snap& snap, std::uint32_t session, Txn& change) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only m_regs is consulted; firstSeq cannot exclude a current registration because this batch
    // gets a seq above every firstSeq handed out so far.
    if (m_stopping || !anyoneWants(Batch::Type::Changes, snap.serial, 0))
        return;
    Batch b;
    b.type = Batch::Type::Changes;
    b.snap = snap.serial;
    b.session = session;
    b.events = std::move(change.events);
    // Leaves the Txn's event list empty after the move, whatever state the moved-from vector was
    // in.
    change.events.clear();
    push(std::move(b));
}

void Notifier::lockChanged(const Snap& snap, std::uint64_t idx, std::uint32_t session, bool locked) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || !anyoneWants(Batch::Type::Lock, snap.serial, 0))
        return;
    Batch b;
    b.type = locked ? Batch::Type::Lock : Batch::Type::Unlock;
    b.snap = snap.serial;
    b.session = session;
    b.index = idx;
    // When the design does not find the session, text1 and text2 stay empty.
    if (const Session* s = snap.design->session(session)) {
        b.text1 = String(s->client);
        b.text2 = String(s->text);
    }
    push(std::move(b));
}

void Notifier::broadcast(int source, std::uint32_t session, const String& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || !anyoneWants(Batch::Type::Message, 0, source))
        return;
    Batch b;
    b.type = Batch::Type::Message;
    b.session = session;
    b.source = source;
    b.text1 = text;
    push(std::move(b));
}

void Notifier::broadcast(int source, std::uint32_t session, int value1, int value2, const String& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || !anyoneWants(Batch::Type::Values, 0, source))
        return;
    Batch b;
    b.type = Batch::Type::Values;
    b.session = session;
    b.source = source;
    b.value1 = value1;
    b.value2 = value2;
    b.text1 = text;
    push(std::move(b));
}

void Notifier::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            break;
        // Moving the batch out of the queue lets producers push new batches while callbacks run
        // with the mutex released.
        const Batch batch = std::move(m_queue.front());
        m_queue.pop_front();
        if (batch.type == Batch::Type::Changes && Faults::ChangeReportsDelayed()) {
            // A test may keep the report back here (Faults::DelayChangeReports); the clients go on meanwhile.
            lock.unlock();
            // The check after relocking ends the loop if stop() ran during the delay.
            Faults::BeforeChangeReport();
            lock.lock();
            if (m_stopping)
                break;
        }
        // Targets are chosen when the batch is dequeued; the shared_ptr copies keep each
        // ObserverReg alive even if a remove erases it from m_regs during delivery.
        std::vector<std::shared_ptr<ObserverReg>> targets;
        for (const auto& r : m_regs)
            if (wantedBy(*r, batch))
                targets.push_back(r);
        for (const auto& r : targets) {
            if (m_stopping)
                break;
            if (!live(*r))
                continue;
            // Setting m_current under the mutex, after the live check, is what makes a remover
            // either see the registration skipped or wait in waitForRemoved.
            m_current = r;
            lock.unlock();
            deliver(*r, batch);
            lock.lock();
            m_current.reset();
            m_idle.notify_all();
        }
    }
    m_running = false;
    m_idle.notify_all();
}

void Notifier::deliver(ObserverReg& reg, const Batch& batch) {
    switch (batch.type) {
    case Batch::Type::Lock:
    case Batch::Type::Unlock: {
        const Index index = Index::FromValue(batch.index);
        if (batch.type == Batch::Type::Lock)
            guarded(reg, [&] { reg.events->OnLock(index, batch.text1, batch.text2); });
        else
            guarded(reg, [&] { reg.events->OnUnLock(index, batch.text1, batch.text2); });
        return;
    }
    case Batch::Type::Message:
        guarded(reg, [&] { reg.broadcasts->OnBroadcastMessage(batch.text1); });
        return;
    case Batch::Type::Values:
        guarded(reg, [&] { reg.broadcasts->OnBroadcastValues(batch.value1, batch.value2, batch.text1); });
        return;
    case Batch::Type::Changes:
        break;
    }

    // wantedBy only admits registrations with events set for Changes batches, so the pointer is
    // non-null here.
    EventObserver& o = *reg.events;
    bool skip = false;
    guarded(reg, [&] { o.OnBeforeTransaction(static_cast<int>(batch.session), skip); });
    // Example: an observer registered by session 3 hearing a batch committed by session 5 gets
    // byOther true; its own session's changes give false.
    const bool byOther = reg.session != batch.session;
    for (std::size_t i = 0; !skip && i < batch.events.size(); ++i) {
        // A removal mid-transaction ends delivery at once, without OnAfterTransaction.
        if (!live(reg))
            return;
        const ChangeEvent& e = batch.events[i];
        const Index index = Index::FromValue(e.index);
        const Index other = Index::FromValue(e.other);
        switch (e.family) {
        case EventFamily::Add:
            guarded(reg, [&] { o.OnBeforeAdd(index, other, e.kind, byOther); });
            // A throwing Before callback still gets its After callback, but a Before that removed
            // its own registration does not.
            if (live(reg))
                guarded(reg, [&] { o.OnAfterAdd(index, other, e.kind, byOther); });
            break;
        case EventFamily::Delete:
            guarded(reg, [&] { o.OnBeforeDelete(index, other, e.kind, byOther); });
            if (live(reg))
                guarded(reg, [&] { o.OnAfterDelete(index, other, e.kind, byOther); });
            break;
        case EventFamily::Change:
            guarded(reg, [&] { o.OnBeforeChange(index, e.kind, byOther); });
            if (live(reg))
                guarded(reg, [&] { o.OnAfterChange(index, e.kind, byOther); });
            break;
        case EventFamily::Connectivity:
            guarded(reg, [&] { o.OnBeforeConnectivityChange(index, other, e.kind, byOther); });
            if (live(reg))
                guarded(reg, [&] { o.OnAfterConnectivityChange(index, other, e.kind, byOther); });
            break;
        case EventFamily::Import:
            guarded(reg, [&] { o.OnBeforeImport(index, e.kind, byOther); });
            if (live(reg))
                guarded(reg, [&] { o.OnAfterImport(index, e.kind, byOther); });
            break;
        }
    }
    // Also called when OnBeforeTransaction set skip, so that observer still sees the transaction
    // close.
    if (live(reg))
        guarded(reg, [&] { o.OnAfterTransaction(); });
}

} // namespace detail

} // namespace Quarry
