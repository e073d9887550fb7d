/*
 * Holds the in-memory side of a design: record copies, per-owner child sets with shared per-type
 * listings, per-object occurrence lists, and the derived lookups a Snap keeps over its records.
 * loadDesign reads each snapshot from the Store, checks every record against the others and
 * rebuilds the lookups, then rejects loops in bus and group chains and definitions that contain
 * themselves. Writes reach a session's Txn elsewhere. storeChange then writes that Txn's entries
 * in index order inside one storage transaction, and restore puts the before-images back when a
 * transaction is abandoned, as detach does for a departing session. Locks and open transactions
 * are both read by the holder queries, so a record counts as held by a session that either locks
 * it or changed it.
 */
#include "platform/quarry/DesignCore.h"

#include "platform/quarry/DesignRules.h"

#include "platform/quarry/DesignEvents.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <random>
#include <unordered_set>

namespace Quarry::detail {

namespace {

// Any type not listed, including values outside the enum, falls to the word "record", so messages
// never come out empty.
const char* typeWord(EObjectType t) {
    switch (t) {
    case eObjectSnapshot:
        return "snapshot";
    case eObjectBlock:
        return "block";
    case eObjectCompDefinition:
        return "definition";
    case eObjectComp:
        return "instance";
    case eObjectPin:
        return "pin";
    case eObjectPort:
        return "port";
    case eObjectNet:
        return "net";
    case eObjectBus:
        return "bus";
    case eObjectConfig:
        return "configuration";
    case eObjectCompOccurrence:
        return "instance occurrence";
    case eObjectPinOccurrence:
        return "pin occurrence";
    case eObjectGroup:
        return "group";
    default:
        return "record";
    }
}

// Returned by reference when an owner or target has no entry, so callers get a reference that
// stays valid after the call.
const std::set<std::uint64_t> kNoChildren;
const std::vector<std::uint64_t> kNoReferrers;

// A text that tells the sessions of this process from those of others in lock lists.
const std::string& processToken() {
    // The string is made once, on the heap, and never freed, so the reference stays valid even
    // while statics are destroyed at exit. Two random draws are mixed with the two halves of the
    // clock count and printed as two eight-digit hex groups, sixteen characters in all.
    static const std::string& token = *new std::string([] {
        std::random_device rd;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        char buf[32];
        std::snprintf(buf, sizeof buf, "%08x%08x", static_cast<unsigned>(rd() ^ (now & 0xFFFFFFFFu)),
                      static_cast<unsigned>(rd() ^ (now >> 32)));
        return std::string(buf);
    }());
    return token;
}

} // namespace

// The type word comes from the index's top byte, then the index's own text form, for example "net
// " followed by that text.
std::string describe(std::uint64_t idx) {
    return std::string(typeWord(typeOf(idx))) + " " + Index::FromValue(idx).ToString();
}

// Every design-level failure carries eErrorDesign; storage failures below keep the storage layer's
// own return code as their code.
Result fail(std::int32_t code, std::string message) {
    return Result::Failure(eErrorDesign, code, std::move(message));
}

Result storageFail(int rc, std::string message) {
    return Result::Failure(eErrorStorage, rc, std::move(message));
}

// Starts at 1, so 0 is never handed out; the atomic keeps the numbers distinct when snapshots are
// made on different threads.
std::uint64_t newSnapSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

// --- Rec ---

Rec::Rec(const Rec& o)
    : idx(o.idx), owner(o.owner), ref(o.ref), name(o.name), types(o.types), num(o.num), width(o.width), flags(o.flags),
      links(o.links), attrs(o.attrs), extra(o.extra ? std::make_unique<RecExtra>(*o.extra) : nullptr) {}

// Builds a full copy first, with extra cloned, then moves it in: if the copy throws, *this is left
// as it was.
Rec& Rec::operator=(const Rec& o) {
    if (this != &o) {
        Rec copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Made on first use, so records that never need the rare fields keep a null pointer and no
// allocation.
RecExtra& Rec::ext() {
    if (!extra)
        extra = std::make_unique<RecExtra>();
    return *extra;
}

// A missing extra compares as a default RecExtra, so a record whose extra was made but left at
// defaults equals one that has none.
bool Rec::sameAs(const Rec& o) const {
    const RecExtra none;
    const RecExtra& a = extra ? *extra : none;
    const RecExtra& b = o.extra ? *o.extra : none;
    return idx == o.idx && owner == o.owner && ref == o.ref && name == o.name && types == o.types && num == o.num &&
           width == o.width && flags == o.flags && links == o.links && attrs == o.attrs && a == b;
}

// --- Children ---

std::shared_ptr<Children::List>* Children::listOf(std::uint8_t type) const {
    // A linear scan: only the types that have been listed are kept, so the vector stays short.
    for (auto& [kept, list] : m_lists)
        if (kept == type)
            return &list;
    return nullptr;
}

// A list is changed in place only when this object holds its only reference (use count 1). If a
// cursor from ofType still shares it, the list is dropped instead, so the reader keeps its
// unchanged copy and the next ofType builds a new one.
Children::List* Children::ownList(std::uint8_t type) {
    std::shared_ptr<List>* list = listOf(type);
    if (!list)
        return nullptr;
    if (list->use_count() != 1) {
        dropList(type);
        return nullptr;
    }
    // The last cursor on it may have let it go on another thread: its reads come before this change.
    std::atomic_thread_fence(std::memory_order_acquire);
    return list->get();
}

void Children::dropList(std::uint8_t type) {
    std::erase_if(m_lists, [type](const auto& kept) { return kept.first == type; });
}

void Children::insert(std::uint64_t idx) {
    // Most records come after every record their owner holds (an instance's occurrence after its pins): placed
    // at the end, the insert reads the last node only, not a path of nodes from the root.
    if (m_all.empty() || *m_all.rbegin() < idx)
        m_all.emplace_hint(m_all.end(), idx);
    else if (!m_all.insert(idx).second)
        return;
    // The type byte selects the kept list; a duplicate index returned above, so the list never
    // gains the same index twice.
    const auto type = static_cast<std::uint8_t>(typeOf(idx));
    // Only an index past the list's last entry keeps the list in order by appending. For example,
    // inserting p2 into a list [p1, p3] drops the list.
    if (List* list = ownList(type)) {
        if (list->empty() || list->back() < idx)
            list->push_back(idx);
        else
            dropList(type);
    }
}

// An index not in the set changes nothing, so the kept lists are left alone.
void Children::erase(std::uint64_t idx) {
    if (m_all.erase(idx) == 0)
        return;
    const auto type = static_cast<std::uint8_t>(typeOf(idx));
    // Popping is exact only when the removed index is the list's last; removing one from the
    // middle drops the list rather than searching it.
    if (List* list = ownList(type)) {
        if (!list->empty() && list->back() == idx)
            list->pop_back();
        else
            dropList(type);
    }
}

// Const but caches the built list in the mutable m_lists. The returned pointer keeps that list
// alive even if a later insert or erase drops it here.
std::shared_ptr<const Children::List> Children::ofType(EObjectType t) const {
    const auto type = static_cast<std::uint8_t>(t);
    if (const std::shared_ptr<List>* list = listOf(type))
        return *list;
    // All indexes of one type share the top byte: type 5 gives the range 0x0500000000000000 to
    // 0x05FFFFFFFFFFFFFF, found with lower_bound and upper_bound on the ordered set.
    const std::uint64_t first = static_cast<std::uint64_t>(type) << 56;
    auto made = std::make_shared<List>(m_all.lower_bound(first), m_all.upper_bound(first | 0x00FFFFFFFFFFFFFFull));
    m_lists.emplace_back(type, made);
    return made;
}

// --- OccurrenceList ---

std::uint64_t OccurrenceList::find(const std::vector<std::uint64_t>& path) const {
    // The first slot is tested before the vector, since most objects have a single occurrence.
    if (!m_first)
        return 0;
    if (m_firstEntry.first == path)
        return m_firstEntry.second;
    for (const Entry& e : m_more)
        if (e.first == path)
            return e.second;
    return 0;
}

// An existing entry with the same path has its occurrence replaced, so each path appears at most
// once.
void OccurrenceList::set(const std::vector<std::uint64_t>& path, std::uint64_t occurrence) {
    if (!m_first) {
        m_firstEntry = Entry{path, occurrence};
        m_first = true;
        return;
    }
    if (m_firstEntry.first == path) {
        m_firstEntry.second = occurrence;
        return;
    }
    for (Entry& e : m_more)
        if (e.first == path) {
            e.second = occurrence;
            return;
        }
    m_more.emplace_back(path, occurrence);
}

// Removing the held entry when others remain moves the vector's front into it, so m_first stays
// true, and empty() stays false, while any entry is left.
void OccurrenceList::erase(const std::vector<std::uint64_t>& path) {
    if (!m_first)
        return;
    if (m_firstEntry.first == path) {
        if (m_more.empty()) {
            m_first = false;
            m_firstEntry = Entry{};
            return;
        }
        m_firstEntry = std::move(m_more.front());
        m_more.erase(m_more.begin());
        return;
    }
    auto it = std::find_if(m_more.begin(), m_more.end(), [&](const Entry& e) { return e.first == path; });
    if (it != m_more.end())
        m_more.erase(it);
}

// --- Snap ---

const std::set<std::uint64_t>& Snap::childrenOf(std::uint64_t owner) const {
    auto it = children.find(owner);
    return it == children.end() ? kNoChildren : it->second.all();
}

std::shared_ptr<const Children::List> Snap::childrenOfType(std::uint64_t owner, EObjectType t) const {
    // One shared empty list serves every owner that has no children, so a miss allocates nothing.
    static const auto none = std::make_shared<const Children::List>();
    auto it = children.find(owner);
    return it == children.end() ? none : it->second.ofType(t);
}

const std::vector<std::uint64_t>& Snap::referrersOf(std::uint64_t target) const {
    auto it = backRefs.find(target);
    return it == backRefs.end() ? kNoReferrers : it->second;
}

// Removes one matching entry per call by swapping in the last element, so referrer order is not
// kept. A record that names the same target twice, by ref and by link, was added twice by index
// and is removed twice by unindex.
void Snap::removeBackRef(std::uint64_t target, std::uint64_t from) {
    auto it = backRefs.find(target);
    if (it == backRefs.end())
        return;
    auto& v = it->second;
    auto pos = std::find(v.begin(), v.end(), from);
    if (pos != v.end()) {
        *pos = v.back();
        v.pop_back();
    }
    // An emptied vector is erased so backRefs never holds empty entries, and referrersOf then
    // answers with kNoReferrers.
    if (v.empty())
        backRefs.erase(it);
}

// Ownerless records (blocks, definitions, groups) are filed under owner 0. Each ref and link adds
// one back reference, duplicates included. An occurrence is keyed by its owner object and by its
// links as the path, and a second occurrence on the same path replaces the first in this lookup.
void Snap::index(const Rec& r) {
    children[r.owner].insert(r.idx);
    if (r.ref)
        addBackRef(r.ref, r.idx);
    for (std::uint64_t t : r.links)
        addBackRef(t, r.idx);
    const EObjectType t = r.type();
    if (t == eObjectCompOccurrence || t == eObjectPinOccurrence)
        occurrences[r.owner].set(r.links, r.idx);
}

// Mirrors index. An owner whose last child goes is dropped from children, so childrenOf then
// returns kNoChildren.
void Snap::unindex(const Rec& r) {
    auto ch = children.find(r.owner);
    if (ch != children.end()) {
        ch->second.erase(r.idx);
        if (ch->second.empty())
            children.erase(ch);
    }
    if (r.ref)
        removeBackRef(r.ref, r.idx);
    for (std::uint64_t t : r.links)
        removeBackRef(t, r.idx);
    const EObjectType t = r.type();
    if (t == eObjectCompOccurrence || t == eObjectPinOccurrence) {
        // Whichever occurrence the object and path lead to goes: the entry is the pair's, not the record's.
        auto o = occurrences.find(r.owner);
        if (o == occurrences.end())
            return;
        // The robin_map iterator gives only const access through ->second; value() gives the
        // mutable entry that erase needs.
        o.value().erase(r.links);
        if (o->second.empty())
            occurrences.erase(o);
    }
}

std::uint64_t Snap::occurrenceOf(std::uint64_t object, const std::vector<std::uint64_t>& path) const {
    auto o = occurrences.find(object);
    return o == occurrences.end() ? 0 : o->second.find(path);
}

// Only the three derived lookups are rebuilt from recs; locks, transactions and unstored are left
// as they are.
void Snap::rebuildIndexes() {
    children.clear();
    backRefs.clear();
    occurrences.clear();
    for (const auto& [idx, r] : recs)
        index(r);
}

// Session ids start at 1 (nextSession), so 0 reliably means that no other session holds the
// record.
std::uint32_t Snap::heldByOther(std::uint64_t idx, std::uint32_t session) const {
    auto it = locks.find(idx);
    if (it != locks.end() && it->second.count > 0 && it->second.session != session)
        return it->second.session;
    return changedByOther(idx, session);
}

std::uint32_t Snap::changedByOther(std::uint64_t idx, std::uint32_t session) const {
    for (const auto& [s, txn] : txns)
        if (s != session && txn->contains(idx))
            return s;
    return 0;
}

// A lock wins over a transaction; among transactions, the first one found in the table's order is
// returned.
std::uint32_t Snap::holder(std::uint64_t idx) const {
    auto it = locks.find(idx);
    if (it != locks.end() && it->second.count > 0)
        return it->second.session;
    for (const auto& [s, txn] : txns)
        if (txn->contains(idx))
            return s;
    return 0;
}

bool Snap::holds(std::uint64_t idx, std::uint32_t session) const {
    auto it = locks.find(idx);
    if (it != locks.end() && it->second.count > 0 && it->second.session == session)
        return true;
    auto t = txns.find(session);
    return t != txns.end() && t->second->contains(idx);
}

// A record touched by an open transaction is shown by its before-image, and one created inside a
// transaction has no before-image, so it is left out. A record deleted inside one is still shown
// by its image. Untouched records come straight from recs.
std::vector<const Rec*> Snap::committedView() const {
    std::vector<const Rec*> out;
    out.reserve(recs.size());
    if (txns.empty()) {
        for (const auto& [idx, r] : recs)
            out.push_back(&r);
        return out;
    }
    std::unordered_set<std::uint64_t> seen;
    for (const auto& [s, txn] : txns) {
        for (const auto& [idx, aspects] : txn->entries) {
            seen.insert(idx);
            auto b = txn->before.find(idx);
            if (b != txn->before.end())
                out.push_back(&b->second);
        }
    }
    for (const auto& [idx, r] : recs)
        if (!seen.count(idx))
            out.push_back(&r);
    return out;
}

// An occurrence is dead when its own record, its owner or any record on its path is missing.
void Snap::sweepOccurrences() {
    // Gone in (path, object) order, as the records they refer to give up their referrers in that order.
    struct Dead {
        const std::vector<std::uint64_t>* path;
        std::uint64_t object;
        std::uint64_t idx;
    };
    // Collected first because unindex changes the occurrence lists that forEach is walking.
    std::vector<Dead> found;
    for (const auto& [object, of] : occurrences)
        of.forEach([&](const OccurrenceList::Entry& e) {
            const Rec* occ = find(e.second);
            bool alive = occ && find(occ->owner);
            for (std::uint64_t p : e.first)
                alive = alive && find(p);
            if (!alive)
                found.push_back(Dead{&e.first, object, e.second});
        });
    if (found.empty())
        return;
    std::sort(found.begin(), found.end(), [](const Dead& x, const Dead& y) {
        return *x.path != *y.path ? *x.path < *y.path : x.object < y.object;
    });
    // The indexes are copied out before any removal, as the sorted entries point at paths inside
    // the lists that unindex is about to erase.
    std::vector<std::uint64_t> dead;
    dead.reserve(found.size());
    for (const Dead& d : found)
        dead.push_back(d.idx);
    for (std::uint64_t idx : dead) {
        if (Rec* r = find(idx)) {
            unindex(*r);
            recs.erase(idx);
        }
    }
}

bool Snap::touchedByOtherTxn(std::uint64_t idx, std::uint32_t session) const {
    for (const auto& [s, txn] : txns)
        if (s != session && txn->contains(idx))
            return true;
    return false;
}

// An empty path returns top itself when it is a block. Each step must be an instance in the
// current block whose definition names a child block. For example, with path [i1, i2]: i1 in B0
// leads through D1 to B1, then i2 in B1 leads through D2 to B2, and B2 is returned.
std::uint64_t Snap::resolvePath(std::uint64_t top, const std::vector<std::uint64_t>& path) const {
    std::uint64_t cur = top;
    const Rec* b = find(cur);
    if (!b || b->type() != eObjectBlock)
        return 0;
    for (std::uint64_t i : path) {
        const Rec* c = find(i);
        if (!c || c->type() != eObjectComp || c->owner != cur)
            return 0;
        const Rec* def = find(c->ref);
        if (!def || def->ref == 0)
            return 0;
        cur = def->ref;
    }
    return cur;
}

namespace {
// Breadth-first over blocks. visit is called once per block with 0, then once per instance with
// its definition, and the walk stops at the first true. The seen set ends cycles. An instance of
// def is followed to defChild instead of the definition's own child block, so callers can test a
// child block before it is set.
template <class Visit>
bool walkBlocks(const Snap& snap, std::uint64_t from, std::uint64_t def, std::uint64_t defChild, Visit visit) {
    std::unordered_set<std::uint64_t> seen;
    std::deque<std::uint64_t> todo{from};
    while (!todo.empty()) {
        const std::uint64_t b = todo.front();
        todo.pop_front();
        if (!seen.insert(b).second)
            continue;
        if (visit(b, 0))
            return true;
        for (std::uint64_t c : snap.childrenOf(b)) {
            if (typeOf(c) != eObjectComp)
                continue;
            // Assumes every index listed in children has a record, which index and unindex keep in
            // step with recs.
            const Rec* comp = snap.find(c);
            if (visit(b, comp->ref))
                return true;
            std::uint64_t child = 0;
            if (comp->ref == def)
                child = defChild;
            else if (const Rec* d = snap.find(comp->ref))
                child = d->ref;
            // Instances whose definition is missing or has no child block are not followed.
            if (child)
                todo.push_back(child);
        }
    }
    return false;
}
} // namespace

// Only block visits (instDef 0) can match, and the start block is visited first, so from == target
// is true.
bool Snap::reaches(std::uint64_t from, std::uint64_t target, std::uint64_t def, std::uint64_t defChild) const {
    return walkBlocks(*this, from, def, defChild,
                      [&](std::uint64_t block, std::uint64_t instDef) { return instDef == 0 && block == target; });
}

// Instances in from itself are checked too, not only those in blocks below it.
bool Snap::holdsInstanceOfBelow(std::uint64_t from, std::uint64_t def, std::uint64_t defChild) const {
    return walkBlocks(*this, from, def, defChild,
                      [&](std::uint64_t, std::uint64_t instDef) { return instDef != 0 && instDef == def; });
}

// --- Design ---

Design::~Design() {
    // Stops the event thread and waits for it before the design's members go away.
    if (notifier) {
        notifier->stop();
        notifier->join();
    }
}

// sink is a plain pointer into the notifier, which the design owns and keeps alive for as long as
// sink is used.
Notifier& Design::events() {
    if (!notifier) {
        notifier = std::make_shared<Notifier>();
        sink = notifier.get();
    }
    return *notifier;
}

Snap* Design::findSnap(const std::string& snapName) {
    // Removed snapshots are skipped, so their names can be taken again.
    for (auto& s : snaps)
        if (!s->removed && s->name == snapName)
            return s.get();
    return nullptr;
}

// Serials are counted per session and per object type; the first index a session gets of a type
// has serial 1, and 0 is never issued, which checkRecord treats as malformed.
Result Design::newIndex(std::uint32_t sessionId, EObjectType type, std::uint64_t& out) {
    Session* s = session(sessionId);
    if (!s)
        return fail(ErrorCode::NotAttached, "The session is no longer attached to the design");
    std::uint32_t& serial = s->serials[static_cast<std::uint8_t>(type)];
    // The cap is 0xFFFFFF, the 24 bits that hold the serial (bits 32 to 55 of an index).
    if (serial >= 0xFFFFFFu)
        return fail(ErrorCode::SerialsExhausted,
                    std::string("The session has made all the ") + typeWord(type) + " records it can; attach anew");
    ++serial;
    out = Index::Make(sessionId, type, serial).GetValue();
    return {};
}

Result Design::attach(const std::string& client, std::uint32_t& sessionId) {
    // Taking 0xFFFFFFFF would make the next id wrap to 0, the value that means no session.
    if (nextSession == 0xFFFFFFFFu)
        return fail(ErrorCode::SerialsExhausted, "The design has no session ids left");
    const std::uint32_t id = nextSession;
    // The next id is written to the file before the session exists: if the write fails, no session
    // is made and nextSession is unchanged. Read-only and in-memory designs keep the counter in
    // memory only.
    if (store && !readOnly) {
        if (Result r = store->setNextSession(id + 1); !r)
            return r;
    }
    nextSession = id + 1;
    Session s;
    s.id = id;
    s.client = client;
    s.text = "session " + std::to_string(id) + " of process " + processToken();
    sessions.emplace(id, std::move(s));
    sessionId = id;
    return {};
}

// Each snapshot's open transaction of the session is taken out of the table first, then its
// records are put back to their before-images. Every lock of the session is dropped whatever its
// count, and each one is reported as released.
void Design::detach(std::uint32_t sessionId) {
    for (auto& snap : snaps) {
        auto t = snap->txns.find(sessionId);
        if (t != snap->txns.end()) {
            std::unique_ptr<Txn> txn = std::move(t->second);
            snap->txns.erase(t);
            restore(*snap, *txn);
        }
        for (auto it = snap->locks.begin(); it != snap->locks.end();) {
            if (it->second.session == sessionId) {
                const std::uint64_t idx = it->first;
                it = snap->locks.erase(it);
                reportLock(*snap, idx, sessionId, false);
            } else
                ++it;
        }
    }
    sessions.erase(sessionId);
    if (notifier)
        notifier->dropSession(sessionId);
}

// Repeated calls do nothing. The ids are copied out first because detach erases from sessions
// while this loop would be reading it.
void Design::close() {
    if (closed)
        return;
    std::vector<std::uint32_t> ids;
    for (const auto& [id, s] : sessions)
        ids.push_back(id);
    for (std::uint32_t id : ids)
        detach(id);
    closed = true;
    if (notifier)
        notifier->stop();
    for (auto& snap : snaps) {
        snap->recs.clear();
        snap->children.clear();
        snap->backRefs.clear();
        snap->occurrences.clear();
        snap->unstored.clear();
    }
    snaps.clear();
    store.reset();
}

// Two passes: every touched record's current image goes before any old image comes back, so no
// index entry of the new state is left beside the restored one. Records created in the transaction
// have no before-image and simply vanish.
void Design::restore(Snap& snap, const Txn& txn) {
    for (const auto& [idx, aspects] : txn.entries) {
        if (Rec* r = snap.find(idx)) {
            snap.unindex(*r);
            snap.recs.erase(idx);
        }
    }
    for (const auto& [idx, rec] : txn.before) {
        auto [it, inserted] = snap.recs.emplace(idx, rec);
        if (inserted)
            snap.index(it->second);
    }
    // Removes occurrences whose instance, pin or path records the restore has just taken away.
    snap.sweepOccurrences();
}

// An empty transaction writes nothing and opens no storage transaction. On any failed write the
// storage transaction is rolled back and that result returned; the records in memory are not
// touched here.
Result Design::storeChange(Snap& snap, const Txn& txn) {
    if (txn.empty())
        return {};
    if (Result r = store->begin(); !r)
        return r;
    // In index order: the rows then go to the file's tree in key order, not scattered over it.
    std::vector<std::pair<std::uint64_t, std::uint8_t>> order(txn.entries);
    std::sort(order.begin(), order.end());
    for (const auto& [idx, aspects] : order) {
        const Rec* rec = snap.find(idx);
        const bool created = (aspects & AspectCreated) != 0;
        const EObjectType t = typeOf(idx);
        // An occurrence made in memory has no row to remove; once written it has one.
        const bool occurrence = t == eObjectCompOccurrence || t == eObjectPinOccurrence;
        const bool unstored = occurrence && snap.unstored.erase(idx) != 0;
        Result r;
        // A record gone now is deleted from the file only if it had a row. One created in this
        // transaction and then deleted, or an occurrence never written, has none, so for example
        // an entry marked Created with no record left writes nothing.
        if (!rec) {
            if (!created && !unstored)
                r = store->deleteRecord(snap.id, idx);
        } else if (created) {
            r = store->insertRecord(snap.id, *rec);
            if (r && !rec->attrs.empty())
                r = store->replaceAttributes(snap.id, *rec, false);
        } else {
            // An existing record writes only the parts its aspects name: AspectRow updates the
            // row, AspectAttrs replaces the attributes.
            if (aspects & AspectRow)
                r = store->updateRecord(snap.id, *rec);
            if (r && (aspects & AspectAttrs))
                r = store->replaceAttributes(snap.id, *rec, true);
        }
        if (!r) {
            store->rollback();
            return r;
        }
    }
    return store->commit();
}

void Design::reportCommitted(Snap& snap, std::uint32_t sessionId, Txn& txn) {
    // Nothing is reported without an observer or when the transaction made no events.
    if (sink && !txn.events.empty())
        sink->committed(snap, sessionId, txn);
}

void Design::reportLock(Snap& snap, std::uint64_t idx, std::uint32_t sessionId, bool locked) {
    if (sink)
        sink->lockChanged(snap, idx, sessionId, locked);
}

// Only the holding session can release a lock; each release lowers the count, and the unlock is
// reported only when the count reaches 0.
void Design::releaseLock(Snap& snap, std::uint64_t idx, std::uint32_t sessionId) {
    auto it = snap.locks.find(idx);
    if (it == snap.locks.end() || it->second.session != sessionId)
        return;
    if (--it.value().count == 0) {
        snap.locks.erase(it);
        reportLock(snap, idx, sessionId, false);
    }
}

// --- Registry ---

Registry& Registry::instance() {
    // Never destroyed: clients held in static objects still close their designs at exit.
    static Registry* registry = new Registry();
    return *registry;
}

// A name whose design has already been destroyed is dropped on lookup, and null is returned.
std::shared_ptr<Design> Registry::find(const std::string& designName) {
    auto it = byName.find(designName);
    if (it == byName.end())
        return nullptr;
    auto d = it->second.lock();
    if (!d)
        byName.erase(it);
    return d;
}

// Dead entries are pruned on the way. An empty path never matches, since designs held only in
// memory have an empty canonicalPath.
bool Registry::pathOpen(const std::string& canonicalPath) {
    for (auto it = byName.begin(); it != byName.end();) {
        auto d = it->second.lock();
        if (!d) {
            it = byName.erase(it);
            continue;
        }
        if (!canonicalPath.empty() && d->canonicalPath == canonicalPath)
            return true;
        ++it;
    }
    return false;
}

// --- Loading ---

namespace {

// The snapshot type is left out: a snapshot is not one of the records held in a snapshot.
bool isRecordType(EObjectType t) {
    switch (t) {
    case eObjectBlock:
    case eObjectCompDefinition:
    case eObjectComp:
    case eObjectPin:
    case eObjectPort:
    case eObjectNet:
    case eObjectBus:
    case eObjectGroup:
    case eObjectConfig:
    case eObjectCompOccurrence:
    case eObjectPinOccurrence:
        return true;
    default:
        return false;
    }
}

// Checks that every reference of a record names a record of the right type.
std::string checkRecord(const Snap& snap, const Rec& r) {
    const EObjectType t = r.type();
    const auto typeIs = [&](std::uint64_t idx, std::initializer_list<EObjectType> allowed) {
        const Rec* o = snap.find(idx);
        if (!o)
            return false;
        return std::find(allowed.begin(), allowed.end(), o->type()) != allowed.end();
    };
    // Named only for a problem: describing every record of a sound file took a twentieth of its opening.
    const auto who = [&] { return describe(r.idx); };
    if (!isRecordType(t))
        return who() + " has an unknown type";
    // newIndex never issues serial 0, and session ids start at 1, so either being 0 marks a bad
    // index.
    if (Index::FromValue(r.idx).GetSerial() == 0 || sessionOf(r.idx) == 0)
        return who() + " has a malformed index";
    switch (t) {
    case eObjectBlock:
    case eObjectCompDefinition:
    case eObjectGroup:
        if (r.owner != 0)
            return who() + " has an owner";
        break;
    case eObjectComp:
    case eObjectNet:
    case eObjectBus:
    case eObjectPort:
    case eObjectConfig:
        if (!typeIs(r.owner, {eObjectBlock}))
            return who() + " lies in no block";
        break;
    case eObjectPin:
        if (!typeIs(r.owner, {eObjectComp, eObjectCompDefinition}))
            return who() + " belongs to no component";
        break;
    case eObjectCompOccurrence:
        if (!typeIs(r.owner, {eObjectComp, eObjectCompDefinition}))
            return who() + " is an occurrence of nothing";
        break;
    case eObjectPinOccurrence:
        if (!typeIs(r.owner, {eObjectPin}))
            return who() + " is an occurrence of nothing";
        break;
    default:
        break;
    }
    // Types not listed in the switch (block, port, config, occurrences) must have ref 0. An
    // instance must also name a definition.
    if (r.ref) {
        bool ok = false;
        switch (t) {
        case eObjectCompDefinition:
            ok = typeIs(r.ref, {eObjectBlock});
            break;
        case eObjectComp:
            ok = typeIs(r.ref, {eObjectCompDefinition});
            break;
        case eObjectPin:
            ok = typeIs(r.ref, {eObjectPin});
            break;
        case eObjectNet:
            ok = typeIs(r.ref, {eObjectNet});
            break;
        case eObjectBus:
            ok = typeIs(r.ref, {eObjectBus});
            break;
        case eObjectGroup:
            ok = typeIs(r.ref, {eObjectBlock, eObjectGroup, eObjectBus});
            break;
        default:
            ok = false;
        }
        if (!ok)
            return who() + " refers to a missing or unfit record";
    } else if (t == eObjectComp) {
        return who() + " has no definition";
    }
    // Only pins, ports, buses, groups and occurrences may have links; a group may list any record
    // that exists in the snapshot.
    for (std::uint64_t l : r.links) {
        bool ok = false;
        switch (t) {
        case eObjectPin:
        case eObjectPort:
            ok = typeIs(l, {eObjectNet, eObjectBus});
            break;
        case eObjectBus:
            ok = typeIs(l, {eObjectNet});
            break;
        case eObjectGroup:
            ok = snap.find(l) != nullptr;
            break;
        case eObjectCompOccurrence:
        case eObjectPinOccurrence:
            ok = typeIs(l, {eObjectComp});
            break;
        default:
            ok = false;
        }
        if (!ok)
            return who() + " lists a missing or unfit record";
    }
    // Pins and ports need a direction from ePinInput to ePinNoConnect and a width of at least 1.
    if ((t == eObjectPin || t == eObjectPort) && (r.num < ePinInput || r.num > ePinNoConnect || r.width < 1))
        return who() + " has a bad direction or width";
    for (const Attr& a : r.attrs) {
        // Occurrences carry only occurrence attributes; every other type carries object
        // attributes, and definitions may also carry definition attributes.
        const bool fits = t == eObjectCompOccurrence || t == eObjectPinOccurrence
                              ? a.kind == eAttrOccurrence
                              : (a.kind == eAttrObject || (a.kind == eAttrDefinition && t == eObjectCompDefinition));
        if (!fits)
            return who() + " carries an attribute of a kind it cannot have";
    }
    return {};
}

} // namespace

// Any problem returns Damaged with the file's path. A snapshot joins design.snaps only after all
// of its own checks pass, and duplicate names are found against the snapshots loaded before it.
Result loadDesign(Design& design, Store& store) {
    std::vector<StoredSnapshot> stored;
    if (Result r = store.loadSnapshots(stored); !r)
        return r;
    const auto damaged = [&](const std::string& what) {
        return fail(ErrorCode::Damaged, "The design file " + store.path() + " is damaged (" + what + ")");
    };
    for (const StoredSnapshot& s : stored) {
        if (typeOf(s.idx) != eObjectSnapshot || s.name.empty())
            return damaged("a snapshot has a bad name or index");
        if (design.findSnap(s.name))
            return damaged("two snapshots share the name " + s.name);
        auto snap = std::make_shared<Snap>(&design, s.id, s.name, s.idx);
        if (Result r = store.loadRecords(s.id, snap->recs); !r)
            return r;
        for (const auto& [idx, r] : snap->recs) {
            if (std::string problem = checkRecord(*snap, r); !problem.empty())
                return damaged("snapshot " + s.name + ": " + problem);
        }
        snap->rebuildIndexes();
        // The relation checks run only when enabled, and only after rebuildIndexes, so the lookups
        // they may read are in place.
        if (relationChecks.load(std::memory_order_relaxed))
            if (std::string problem = checkRelations(*snap); !problem.empty())
                return damaged("snapshot " + s.name + ": " + problem);
        // Parent buses and group owners form chains; a loop would never end a walk up one.
        for (const auto& [idx, r] : snap->recs) {
            if (r.type() != eObjectBus && r.type() != eObjectGroup)
                continue;
            // A bus's ref is its parent bus and a group's ref is its owner; the walk follows refs
            // while they name the same type. Two buses that name each other climb past recs.size()
            // steps and are reported.
            std::size_t steps = 0;
            for (const Rec* up = &r; up && up->ref && up->type() == r.type(); up = snap->find(up->ref))
                if (++steps > snap->recs.size())
                    return damaged("snapshot " + s.name + ": " + describe(idx) + " is its own ancestor");
        }
        // A child block that contains its own definition would make the hierarchy endless.
        for (std::uint64_t top : snap->childrenOf(0)) {
            if (typeOf(top) != eObjectCompDefinition)
                continue;
            const Rec* def = snap->find(top);
            if (def->ref && snap->holdsInstanceOfBelow(def->ref, def->idx, def->ref))
                return damaged("snapshot " + s.name + ": " + describe(def->idx) + " contains itself");
        }
        design.snaps.push_back(std::move(snap));
    }
    return {};
}

} // namespace Quarry::detail
