#pragma once

// How a handle reaches the design: the reference it holds, the access that every call opens (the design's lock,
// the checks, and for writes the change that stores or undoes what the call did), and the handle factory.

#include "platform/quarry/DesignCore.h"
#include "platform/quarry/QuarryRecords.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tsl/robin_set.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quarry::detail {

// What a handle points at: a record of a snapshot, seen by one session.
struct Ref {
    std::shared_ptr<Design> design;
    std::shared_ptr<Snap> snap;
    std::uint64_t idx = 0;
    std::uint32_t session = 0;

    Ref with(std::uint64_t other) const { return Ref{design, snap, other, session}; }
};

// Second base of every record handle.
class Handle {
public:
    explicit Handle(Ref ref) : m_ref(std::move(ref)) {}
    virtual ~Handle() = default;
    const Ref& ref() const { return m_ref; }

protected:
    Ref m_ref;
};

class LockToken {
public:
    LockToken(std::shared_ptr<Design> design, std::shared_ptr<Snap> snap, std::uint64_t idx, std::uint32_t session)
        : m_design(std::move(design)), m_snap(std::move(snap)), m_idx(idx), m_session(session) {}
    ~LockToken();
    LockToken(const LockToken&) = delete;
    LockToken& operator=(const LockToken&) = delete;
    bool held() const;

private:
    std::shared_ptr<Design> m_design;
    std::shared_ptr<Snap> m_snap;
    std::uint64_t m_idx;
    std::uint32_t m_session;
};

class Cursor {
public:
    virtual ~Cursor() = default;
    virtual std::size_t count() const = 0;
    virtual std::shared_ptr<const IObject> at(std::size_t i) const = 0;
};

class UIDSource {
public:
    explicit UIDSource(Ref ref) : base(std::move(ref)) {}
    Ref base;
};

// A handle of the record's kind.
std::shared_ptr<IObject> makeHandle(const Ref& ref);
std::shared_ptr<const Cursor> makeCursor(const Ref& base, std::vector<std::uint64_t> ids);
// Over a list shared with the snapshot (Children): nothing changes it while the cursor holds it.
std::shared_ptr<const Cursor> makeCursor(const Ref& base, std::shared_ptr<const std::vector<std::uint64_t>> ids);

template <class I>
ContainerT<const I> containerOf(const Ref& ref) {
    return ContainerT<const I>(std::static_pointer_cast<const I>(makeHandle(ref)));
}

template <class I>
IteratorT<const I> iteratorOf(const Ref& base, std::vector<std::uint64_t> ids) {
    return IteratorT<const I>(makeCursor(base, std::move(ids)));
}
template <class I>
IteratorT<const I> iteratorOf(const Ref& base, std::shared_ptr<const std::vector<std::uint64_t>> ids) {
    return IteratorT<const I>(makeCursor(base, std::move(ids)));
}

// The handle behind an interface reference given as an argument, or null when it is not one of ours.
const Handle* handleOf(const IObject* object);

// One call on the design. Holds the design's lock for the call; write calls collect their changes and either
// store them at once or leave them to the session's open transaction. A call that fails after changing
// something restores what it changed when the access ends unfinished.
class Access {
public:
    Access(const Ref& ref, const char* call);
    ~Access();
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    // The design is open and the session attached (the snapshot may have been removed).
    bool attached();
    // The design, the session and the snapshot are usable.
    bool open();
    // ... and the record exists and is of one of these types.
    bool read(std::initializer_list<EObjectType> types);
    // ... and this session holds the record's lock, and the design is writable.
    bool write(std::initializer_list<EObjectType> types);

    const Result& result() const { return m_result; }
    bool failWith(std::int32_t code, std::string message);
    bool failWith(const Result& r);

    Design& design() { return *m_ref.design; }
    Snap& snap() { return *m_ref.snap; }
    std::uint32_t session() const { return m_ref.session; }
    Rec& rec() { return *m_rec; }
    const Ref& ref() const { return m_ref; }

    // A record given as an argument: of this snapshot, existing, of one of these types.
    bool argument(const IObject* object, std::initializer_list<EObjectType> types, const char* what,
                  std::uint64_t& idx);
    // ... which this session holds locked (a write container).
    bool lockedArgument(const IObject* object, std::initializer_list<EObjectType> types, const char* what,
                        std::uint64_t& idx);
    // The record of the last argument checked (null for the snapshot itself).
    Rec* argumentRecord() { return m_arg; }
    // Refuses a reference to a record that another session's open transaction changed.
    bool notChangedByOther(std::uint64_t idx);
    // Refuses changing a record that another session holds.
    bool notHeldByOther(std::uint64_t idx);

    // Changes: call touch before modifying a record in place.
    void touch(Rec& r, std::uint8_t aspects);
    Rec& create(Rec&& r);
    void erase(std::uint64_t idx);
    void setRef(Rec& r, std::uint64_t ref);
    void setLinks(Rec& r, std::vector<std::uint64_t> links);
    void insertLink(Rec& r, std::size_t pos, std::uint64_t target);
    // False when the record had no such link.
    bool eraseLink(Rec& r, std::uint64_t target);
    // Records a change for the observers: stored with the call's changes, dropped when the call fails.
    void report(EventFamily family, std::int32_t kind, std::uint64_t index, std::uint64_t other = 0);
    void reportChange(std::int32_t kind, std::uint64_t index) { report(EventFamily::Change, kind, index); }
    // The addition of a record made by this call, or the removal of one it is about to erase, with the kind
    // and owner its type calls for.
    void reportAdded(const Rec& r);
    void reportRemoved(const Rec& r);
    // Takes this session's lock on a record for a new write container.
    std::shared_ptr<LockToken> lock(std::uint64_t idx);
    // notHeldByOther, then lock: null when another session holds the record (the access has failed). A record
    // this session holds already is looked up once.
    std::shared_ptr<LockToken> lockUnlessHeldByOther(std::uint64_t idx);
    // Takes one share of this session's lock on a record for a holder that gives it up itself (releaseLock).
    void take(std::uint64_t idx);
    // Ends the call: stores the change when no transaction is open. Returns the call's result.
    Result finish();

private:
    // The image a record touched now needs: none (imaged already), the transaction's (first touched by it) or
    // this call's (first touched by an earlier call of the open transaction).
    enum class Image : std::uint8_t { None, Before, Call };
    Image mark(const Rec& r, std::uint8_t aspects);
    void beginChange();
    void abort();
    // Whether this call has imaged the record already (most calls touch a handful: a scan beats a set).
    bool seenInCall(std::uint64_t idx);
    bool checkRecord(std::initializer_list<EObjectType> types);
    bool failHeldBy(std::uint64_t idx, std::uint32_t other);

    const Ref& m_ref;
    const char* m_call;
    std::unique_lock<std::recursive_mutex> m_lock;
    Result m_result;
    Rec* m_rec = nullptr;
    Rec* m_arg = nullptr;

    bool m_changing = false;
    bool m_finished = false;
    bool m_auto = false;
    Txn* m_txn = nullptr;
    // Made by the first change of a call outside a transaction: most calls only read, and every call builds and
    // ends an access.
    std::optional<Txn> m_autoTxn;
    // For a call inside an open transaction: where the call's own entries of the transaction begin (records new
    // to the transaction are imaged by it), and the images of records the transaction held already, as the call
    // found them.
    std::size_t m_entriesAtStart = 0;
    std::size_t m_eventsAtStart = 0;
    std::vector<std::pair<std::uint64_t, Rec>> m_callImages;
    std::optional<std::unordered_set<std::uint64_t>> m_callSeen; // once the images are too many to scan
};

// What removing a record takes along: the records to erase (the record first, then what it contains, depth
// first) and the records that stay but keep a link to one of them.
struct Removal {
    std::vector<std::uint64_t> order;
    std::unordered_set<std::uint64_t> doomed;
    std::vector<std::uint64_t> referrers;
};
Removal removalOf(const Snap& s, std::uint64_t idx);

// What removing each of several records takes along (removalOf), named once: a record an earlier removal of
// the same series takes along (and with it all it takes along) is not walked again. A referrer may be named
// more than once.
class RemovalNames {
public:
    // Appends the records `idx` takes along that no earlier removal took, then the referrers of those.
    void add(const Snap& s, std::uint64_t idx, std::vector<std::uint64_t>& out);
    // Whether an earlier removal of the series took the record along (it exists, and is named already).
    bool contains(std::uint64_t idx) const { return m_doomed.count(idx) != 0; }

private:
    tsl::robin_set<std::uint64_t, IndexHash> m_doomed;
    std::vector<std::uint64_t> m_todo;
    std::vector<std::uint64_t> m_referrers;
};

Result removeWithContents(Access& a, std::uint64_t idx);
bool checkName(Access& a, const std::string& name, const char* what);

// ISnapshot::ImportCompDefinition on the snapshot `snap` (DesignImport.cpp).
Result importDefinition(const Ref& snap, MutableContainerT<IComp>& out, const IObject* source, const char* call);

// What an IMultiLocker is bound to and holds (DesignLocks.cpp).
class MultiLockState {
public:
    explicit MultiLockState(Ref snapshot) : ref(std::move(snapshot)) {}
    ~MultiLockState() { release(); }
    MultiLockState(const MultiLockState&) = delete;
    MultiLockState& operator=(const MultiLockState&) = delete;
    static void bind(IMultiLocker& locker, std::shared_ptr<MultiLockState> state) {
        std::shared_ptr<MultiLockState> old = std::move(locker.m_state);
        locker.m_state = std::move(state);
    }

    // Gives up every lock held, from the highest index down (as the locks always went), taking the design's lock
    // once.
    void release();
    bool holds(std::uint64_t idx) const { return std::binary_search(held.begin(), held.end(), idx); }

    Ref ref;                                             // the snapshot, seen by the session
    std::vector<std::pair<std::uint64_t, bool>> entries; // (index, erase), in the order added
    // While the records come in ascending order (the engine adds them sorted) none can repeat, and no set is
    // kept; from the first one out of order, `added` holds every entry, to refuse a second one without a walk.
    bool ascending = true;
    std::set<std::pair<std::uint64_t, bool>> added;
    // The records this locker holds one share of the lock of, in index order. One share each: a record is
    // locked at most once by one locker.
    std::vector<std::uint64_t> held;
    ListT<LockInfo> failed;
};

} // namespace Quarry::detail
