#pragma once

// The design in memory. A Design holds its snapshots, sessions and storage behind one recursive mutex (the
// user-interface thread and a notification thread may both reach it). A Snap holds the records of one snapshot
// in plain structures, the derived lookups over them, the lock table and the open transactions.
//
// Every write goes through a Change (DesignHandles.cpp): it keeps the first image of each record it touches, so
// that a failed call restores them, and hands them to the session's transaction, or stores them at once when
// the session has none open.

#include "platform/quarry/DesignStore.h"
#include "platform/quarry/QuarryErrors.h"
#include "platform/quarry/QuarryValues.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tsl/robin_map.h>
#include <tsl/robin_set.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quarry::detail {

inline EObjectType typeOf(std::uint64_t idx) {
    return static_cast<EObjectType>(idx >> 56);
}
inline std::uint32_t sessionOf(std::uint64_t idx) {
    return static_cast<std::uint32_t>(idx);
}
std::string describe(std::uint64_t idx); // "net 0x..." for messages

struct Attr {
    std::string name;
    std::string value;
    std::int32_t kind = eAttrObject;
    friend bool operator==(const Attr&, const Attr&) = default;
};

// Fields few records need: a definition's partition, an instance's array names, a group's contents type.
struct RecExtra {
    std::string partition;
    std::vector<std::string> texts;
    std::array<std::uint64_t, 4> contents{};
    friend bool operator==(const RecExtra&, const RecExtra&) = default;
};

enum RecFlag : std::uint8_t {
    FlagTopLevel = 1,  // block
    FlagGlobal = 2,    // net
    FlagDrawnView = 4, // definition
};

// One record. Which fields mean what depends on the record's type (the top byte of its index):
//   block:       name, types (EBlockType mask), flags
//   definition:  name, types (ECompType mask), ref = child block, extra.partition, flags
//   instance:    name = label, owner = block, ref = definition, types, num = forward flag, extra.texts = array
//   pin:         name, owner = instance or definition, ref = definition pin, num = direction, width,
//                links = connected signals (nets in bit order, buses)
//   port:        name, owner = block, num = direction, width, links = connected signals
//   net:         name = label, owner = block, ref = pair partner, types (ENetType mask), flags
//   bus:         name = label, owner = block, ref = parent bus, links = member nets
//   group:       name, ref = owner, num = group type, links = members, extra.contents
//   config:      name, owner = block
//   occurrence:  owner = the instance or pin, links = the hierarchy path
struct Rec {
    std::uint64_t idx = 0;
    std::uint64_t owner = 0;
    std::uint64_t ref = 0;
    std::string name;
    std::uint64_t types = 0;
    std::int32_t num = 0;
    std::int32_t width = 1;
    std::uint8_t flags = 0;
    std::vector<std::uint64_t> links;
    std::vector<Attr> attrs; // ordered by (kind, name)
    std::unique_ptr<RecExtra> extra;

    Rec() = default;
    Rec(const Rec& o);
    Rec& operator=(const Rec& o);
    Rec(Rec&&) noexcept = default;
    Rec& operator=(Rec&&) noexcept = default;

    EObjectType type() const { return typeOf(idx); }
    RecExtra& ext();
    const RecExtra* extOrNull() const { return extra.get(); }
    bool sameAs(const Rec& o) const; // every field equal
};

enum Aspect : std::uint8_t {
    AspectRow = 1,     // a field of the row (name, links, ...)
    AspectAttrs = 2,   // the attributes
    AspectCreated = 4, // created by this change: not in the file yet
};

enum class EventFamily : std::uint8_t { Add, Delete, Change, Connectivity, Import };

// One change as the observers hear it; QuarryEvents.h gives the kinds of each family.
struct ChangeEvent {
    std::uint64_t index = 0;
    std::uint64_t other = 0; // the owner (add, delete) or the net or bus (connectivity)
    std::int32_t kind = 0;
    EventFamily family = EventFamily::Change;
};

// The records one transaction (or one call outside a transaction) changed: aspects per index, in the order they
// were first touched, the image of each record as it was before the first change, and the changes as the
// observers will hear them once it is stored.
struct Txn {
    std::uint32_t session = 0;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> entries; // (index, aspects), contiguous for storing
    std::unordered_map<std::uint64_t, std::uint32_t> slots;      // index -> position in entries
    std::unordered_map<std::uint64_t, Rec> before;               // only for records that existed before
    std::vector<ChangeEvent> events;                             // in the order the changes were made

    bool empty() const { return entries.empty(); }
    bool contains(std::uint64_t idx) const { return slots.count(idx) != 0; }
    // Adds aspects to the record's entry and gives the entry's position; true when the record is new to the
    // transaction.
    bool mark(std::uint64_t idx, std::uint8_t aspects, std::size_t& position) {
        auto [it, inserted] = slots.try_emplace(idx, static_cast<std::uint32_t>(entries.size()));
        position = it->second;
        if (inserted)
            entries.emplace_back(idx, aspects);
        else
            entries[it->second].second |= aspects;
        return inserted;
    }
    // Forgets the record entered last (a failed call taking back what it added).
    void dropLast(std::uint64_t idx) {
        if (entries.empty() || entries.back().first != idx)
            return;
        entries.pop_back();
        slots.erase(idx);
        before.erase(idx);
    }
    void clear() {
        entries.clear();
        slots.clear();
        before.clear();
        events.clear();
    }
};

// Indexes of one session share their low 32 bits (the session): a table indexed by the low bits of the hash needs
// them mixed.
struct IndexHash {
    std::size_t operator()(std::uint64_t idx) const {
        std::uint64_t h = idx * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

// For open-addressing tables filled and read one record after another as the engine reads pins through a path:
// consecutive serials of one session take neighbouring slots, so the slot a new entry takes is mostly in the cache
// already, where a mixing hash put each in a cold slot of a large table. The low TypeBits of the type are
// interleaved below the serial, so records of those types that share a serial never share a slot. Sessions start
// apart.
template <unsigned TypeBits>
struct SerialSlotHash {
    std::size_t operator()(std::uint64_t idx) const {
        const std::uint64_t serial = (idx >> 32) & 0xFFFFFFull;
        const std::uint64_t type = idx >> 56;
        const std::uint64_t session = idx & 0xFFFFFFFFull;
        return static_cast<std::size_t>((serial << TypeBits | (type & ((1u << TypeBits) - 1))) +
                                        session * 0x9E3779B97F4A7C15ull);
    }
};
// The occurrences never stored: the two occurrence types.
using OccurrenceHash = SerialSlotHash<1>;
// The objects an occurrence can stand for: definition, instance and pin.
using ObjectSlotHash = SerialSlotHash<2>;

// The occurrences of one object, one per path. Nearly every object with an occurrence has exactly one: it is held
// in place, and only further ones take a vector.
class OccurrenceList {
public:
    using Entry = std::pair<std::vector<std::uint64_t>, std::uint64_t>; // (path, occurrence)

    bool empty() const { return !m_first; }
    // The occurrence on that path, 0 when there is none.
    std::uint64_t find(const std::vector<std::uint64_t>& path) const;
    // Sets the occurrence of the path: a second one of the same path takes the place of the first.
    void set(const std::vector<std::uint64_t>& path, std::uint64_t occurrence);
    // Drops the occurrence of the path, whichever it is.
    void erase(const std::vector<std::uint64_t>& path);
    template <class F>
    void forEach(F&& f) const {
        if (!m_first)
            return;
        f(m_firstEntry);
        for (const Entry& e : m_more)
            f(e);
    }

private:
    bool m_first = false;
    Entry m_firstEntry;
    std::vector<Entry> m_more;
};

struct LockEntry {
    std::uint32_t session = 0;
    std::uint32_t count = 0;
};

// The records one owner contains, in index order. The type is the index's top byte, so the records of one type are
// one range of the set. A listing of one type is kept as a vector that the cursors reading it share: a record added
// past the last of its type, or the last one removed, is applied to the list in place while no cursor holds it; any
// other change drops the list and the next listing walks the set again. Without it, an instance gaining its pins one
// at a time, each binding listing the pins it has, walked the set once per pin.
class Children {
public:
    using List = std::vector<std::uint64_t>;

    const std::set<std::uint64_t>& all() const { return m_all; }
    bool empty() const { return m_all.empty(); }
    void insert(std::uint64_t idx);
    void erase(std::uint64_t idx);
    // The records of that type, in index order.
    std::shared_ptr<const List> ofType(EObjectType t) const;

private:
    // The kept list of that type, or null.
    std::shared_ptr<List>* listOf(std::uint8_t type) const;
    // The list of that type when it may be changed in place: kept and held by no cursor.
    List* ownList(std::uint8_t type);
    void dropList(std::uint8_t type);

    std::set<std::uint64_t> m_all;
    mutable std::vector<std::pair<std::uint8_t, std::shared_ptr<List>>> m_lists;
};

class Design;
class Notifier;

// A number no other snapshot object of the process had: observers are bound to it (storage ids are reused).
std::uint64_t newSnapSerial();

// The records of one snapshot.
class Snap {
public:
    Snap(Design* design, std::int64_t id, std::string name, std::uint64_t selfIdx)
        : design(design), id(id), name(std::move(name)), selfIdx(selfIdx), serial(newSnapSerial()) {}

    Design* design;
    std::int64_t id;
    std::string name;
    std::uint64_t selfIdx;
    const std::uint64_t serial;
    bool removed = false;

    std::unordered_map<std::uint64_t, Rec> recs;
    // Derived lookups, rebuilt from the records: contained records by owner (0 for blocks, definitions and
    // groups), referring records by the index they refer to (ref and links), occurrences by object, then path.
    // Most objects have no occurrence, and those that have one rarely have two: a hash on the object answers
    // the lookup that every path read makes, where an ordered map keyed on (path, object) walked a deep tree.
    // The engine makes an occurrence of each pin it reads through a path: the table holds its entries in its slots
    // (no node, and no vector for the one occurrence most objects have).
    std::unordered_map<std::uint64_t, Children> children;
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> backRefs;
    tsl::robin_map<std::uint64_t, OccurrenceList, ObjectSlotHash> occurrences;
    // Occurrences made in memory whose row was never written: removing one needs no write to the file. Only ever
    // holds records known to have no row; one missing from it is removed from the file as any record. The engine
    // reads a pin through its occurrence, making one for each pin it reads: a node per entry showed.
    tsl::robin_set<std::uint64_t, OccurrenceHash> unstored;

    // Looked up for every record a call locks, checks or gives up, mostly while it is not in the processor's
    // caches: an open-addressing table reaches the entry in one step, where a node table went through its bucket
    // and one node or more.
    tsl::robin_map<std::uint64_t, LockEntry, IndexHash> locks;
    std::unordered_map<std::uint32_t, std::unique_ptr<Txn>> txns; // open transactions by session

    Rec* find(std::uint64_t idx) {
        auto it = recs.find(idx);
        return it == recs.end() ? nullptr : &it->second;
    }
    const Rec* find(std::uint64_t idx) const {
        auto it = recs.find(idx);
        return it == recs.end() ? nullptr : &it->second;
    }
    bool exists(std::uint64_t idx) const { return idx == selfIdx || recs.count(idx) != 0; }
    const std::set<std::uint64_t>& childrenOf(std::uint64_t owner) const;
    // The owner's records of one type, in index order; the cursors over them share the list.
    std::shared_ptr<const Children::List> childrenOfType(std::uint64_t owner, EObjectType t) const;
    const std::vector<std::uint64_t>& referrersOf(std::uint64_t target) const;
    // The occurrence of `object` on `path`, 0 when there is none.
    std::uint64_t occurrenceOf(std::uint64_t object, const std::vector<std::uint64_t>& path) const;

    void index(const Rec& r);
    void unindex(const Rec& r);
    void addBackRef(std::uint64_t target, std::uint64_t from) { backRefs[target].push_back(from); }
    void removeBackRef(std::uint64_t target, std::uint64_t from);
    void rebuildIndexes();

    // The session holding the record other than `session` (a lock, or a change in its open transaction); 0 when
    // none does.
    std::uint32_t heldByOther(std::uint64_t idx, std::uint32_t session) const;
    // The other session whose open transaction changed the record, 0 when none did.
    std::uint32_t changedByOther(std::uint64_t idx, std::uint32_t session) const;
    // The session holding the record, 0 when none.
    std::uint32_t holder(std::uint64_t idx) const;
    bool holds(std::uint64_t idx, std::uint32_t session) const;

    // The committed image of every record: what a transaction open on the snapshot has not changed.
    std::vector<const Rec*> committedView() const;
    // Occurrences whose instance, pin or path is gone (after a rollback restored an older state).
    void sweepOccurrences();
    // Whether another session's open transaction changed the record.
    bool touchedByOtherTxn(std::uint64_t idx, std::uint32_t session) const;

    // The block at the end of a path of the configuration of `top`, 0 when the indexes do not form a path.
    std::uint64_t resolvePath(std::uint64_t top, const std::vector<std::uint64_t>& path) const;
    // Whether `target` is reachable from `from` through child blocks (from itself included), with the child
    // block of `def` taken as `defChild`.
    bool reaches(std::uint64_t from, std::uint64_t target, std::uint64_t def, std::uint64_t defChild) const;
    // Whether any block reachable from `from` holds an instance of `def`.
    bool holdsInstanceOfBelow(std::uint64_t from, std::uint64_t def, std::uint64_t defChild) const;
};

// Reports committed changes and lock changes to whoever observes the design (the Notifier, DesignEvents.h,
// installed with the first observer). Called with the design locked.
class ChangeSink {
public:
    virtual ~ChangeSink() = default;
    // A change was stored: the records it touched (Txn::entries), their images before it (Txn::before), the
    // changes in order (Txn::events, which the sink may take) and, in the snapshot, their state now.
    virtual void committed(const Snap& snap, std::uint32_t session, Txn& change) = 0;
    virtual void lockChanged(const Snap& snap, std::uint64_t idx, std::uint32_t session, bool locked) = 0;
};

struct Session {
    std::uint32_t id = 0;
    std::string client;
    std::string text; // unique in the process: "session <id> of process <pid>"
    int apiMode = 0;
    std::unordered_map<std::uint8_t, std::uint32_t> serials; // last serial by object type
};

class Design {
public:
    Design() = default;
    ~Design();
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    std::recursive_mutex mutex;
    std::string name;
    std::string globalIndex;
    std::string canonicalPath; // empty for a design in memory
    bool readOnly = false;
    bool standalone = false;
    std::atomic<bool> closed{false}; // also read without the mutex, by the table of open designs
    std::unique_ptr<Store> store;
    std::vector<std::shared_ptr<Snap>> snaps; // in creation order
    std::map<std::uint32_t, Session> sessions;
    std::uint32_t nextSession = 1;
    ChangeSink* sink = nullptr;
    // The event thread and the observers; made with the first observer. Its waits (Notifier::join,
    // Notifier::waitForRemoved) are made with the design unlocked, as callbacks may lock it.
    std::shared_ptr<Notifier> notifier;

    // The notifier, made now when there is none (and installed as the sink).
    Notifier& events();
    Snap* findSnap(const std::string& snapName);
    Session* session(std::uint32_t id) {
        auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : &it->second;
    }
    // A fresh index of that type from the session's serials.
    Result newIndex(std::uint32_t session, EObjectType type, std::uint64_t& out);

    Result attach(const std::string& client, std::uint32_t& session);
    // Also removes the session's observers; the caller waits for their callbacks in progress
    // (Notifier::waitForRemoved) once it has unlocked the design.
    void detach(std::uint32_t session);
    // Also stops the event thread, dropping what it had queued; the caller joins it (Notifier::join) once it
    // has unlocked the design.
    void close();

    // Restores every record of the transaction to its image before it.
    void restore(Snap& snap, const Txn& txn);
    // Writes the transaction's records to the file in one storage transaction.
    Result storeChange(Snap& snap, const Txn& txn);
    void reportCommitted(Snap& snap, std::uint32_t session, Txn& txn);
    void reportLock(Snap& snap, std::uint64_t idx, std::uint32_t session, bool locked);
    void releaseLock(Snap& snap, std::uint64_t idx, std::uint32_t session);
};

// Open designs of this process, by name; the standalone ones are not listed.
class Registry {
public:
    static Registry& instance();
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Design>> byName;
    std::shared_ptr<Design> find(const std::string& name);
    bool pathOpen(const std::string& canonicalPath);
};

// Loading a design file into memory.
Result loadDesign(Design& design, Store& store);

// Messages.
Result fail(std::int32_t code, std::string message);
Result storageFail(int rc, std::string message);

} // namespace Quarry::detail
