/*
 * Guards and records each access to a design's snapshot. An Access holds the design's recursive
 * mutex for its whole life. A caller's checks (attached, open, read, write, argument) stop at the
 * first failure and keep it in m_result. Changes go through touch, create, erase and the link
 * setters, which mark records in the session's open transaction or in an automatic one made by
 * beginChange, keeping images for undo. finish commits an automatic transaction or leaves an open
 * one to its session, and abort (also run by the destructor for an unfinished change) restores
 * what the call found. LockToken releases one lock share when destroyed, and removeWithContents
 * erases a record together with what removalOf says goes with it.
 */
#include "platform/quarry/DesignAccess.h"

#include "platform/quarry/QuarryEvents.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>

namespace Quarry::detail {

namespace {

// Names a session in messages, adding its client while the session is still attached.
std::string holderText(Design& d, std::uint32_t session) {
    if (const Session* s = d.session(session))
        return "session " + std::to_string(session) + " (" + s->client + ")";
    return "session " + std::to_string(session);
}

} // namespace

// --- LockToken ---

LockToken::~LockToken() {
    // A token without a design releases nothing. The release is also skipped when the design is
    // closed or the snapshot removed.
    if (!m_design)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_design->mutex);
    if (m_design->closed || m_snap->removed)
        return;
    m_design->releaseLock(*m_snap, m_idx, m_session);
}

bool LockToken::held() const {
    std::lock_guard<std::recursive_mutex> guard(m_design->mutex);
    // A lock counts as held only while all of these are true: the design is open, the snapshot is
    // present, the session is attached, and the entry names this session with a count above 0.
    if (m_design->closed || m_snap->removed || !m_design->session(m_session))
        return false;
    auto it = m_snap->locks.find(m_idx);
    return it != m_snap->locks.end() && it->second.session == m_session && it->second.count > 0;
}

bool tokenHeld(const LockToken& token) {
    return token.held();
}

// --- Access ---

Access::Access(const Ref& ref, const char* call) : m_ref(ref), m_call(call) {
    // Without a design no mutex is taken, and attached then reports the empty container.
    if (m_ref.design)
        m_lock = std::unique_lock<std::recursive_mutex>(m_ref.design->mutex);
}

Access::~Access() {
    // A change begun but never finished is rolled back here.
    if (m_changing && !m_finished)
        abort();
}

bool Access::failWith(std::int32_t code, std::string message) {
    m_result = fail(code, std::move(message));
    return false;
}

bool Access::failWith(const Result& r) {
    m_result = r;
    return false;
}

bool Access::attached() {
    // The Faults::Check result for this call name comes before any state check, and its failure is
    // passed on as the result.
    if (Result r = Faults::Check(m_call); !r)
        return failWith(r);
    if (!m_ref.design)
        return failWith(ErrorCode::EmptyContainer, std::string(m_call) + ": the container is empty");
    Design& d = *m_ref.design;
    if (d.closed)
        return failWith(ErrorCode::DesignClosed, "The design " + d.name + " is closed");
    if (!d.session(m_ref.session))
        return failWith(ErrorCode::NotAttached,
                        "Session " + std::to_string(m_ref.session) + " is no longer attached to the design " + d.name);
    return true;
}

bool Access::open() {
    if (!attached())
        return false;
    if (m_ref.snap && m_ref.snap->removed)
        return failWith(ErrorCode::NoSuchSnapshot, "The snapshot " + m_ref.snap->name + " was removed");
    return true;
}

bool Access::checkRecord(std::initializer_list<EObjectType> types) {
    Snap& s = *m_ref.snap;
    const EObjectType t = typeOf(m_ref.idx);
    // The snapshot's self index is accepted without a record lookup, which leaves m_rec unset.
    if (m_ref.idx != s.selfIdx) {
        m_rec = s.find(m_ref.idx);
        if (!m_rec)
            return failWith(ErrorCode::RecordGone, "The " + describe(m_ref.idx) + " no longer exists");
        if (t == eObjectCompOccurrence || t == eObjectPinOccurrence) {
            // An occurrence lasts while its path still leads to the block of its instance or pin.
            const Rec* object = s.find(m_rec->owner);
            // A pin occurrence's owner is a pin, so its instance lies one step further up. The
            // block is the instance's owner for a placed instance, or the definition's ref.
            const Rec* inst = object && t == eObjectPinOccurrence ? s.find(object->owner) : object;
            std::uint64_t block = 0;
            if (inst && inst->type() == eObjectComp)
                block = inst->owner;
            else if (inst && inst->type() == eObjectCompDefinition)
                block = inst->ref;
            // The path is resolved from the owner of its first link, or from the block when it has
            // no links. It must end at the block. A first link with no record gives top 0.
            std::uint64_t top = block;
            if (!m_rec->links.empty()) {
                const Rec* first = s.find(m_rec->links.front());
                top = first ? first->owner : 0;
            }
            if (!block || s.resolvePath(top, m_rec->links) != block)
                return failWith(ErrorCode::RecordGone,
                                "The " + describe(m_ref.idx) + " no longer lies on its hierarchy path");
        }
    }
    // The type is checked only after existence, so a gone record reports RecordGone rather than
    // WrongKind.
    if (std::find(types.begin(), types.end(), t) == types.end())
        return failWith(ErrorCode::WrongKind, std::string(m_call) + " does not apply to a " + describe(m_ref.idx));
    return true;
}

bool Access::read(std::initializer_list<EObjectType> types) {
    if (!open())
        return false;
    // read needs a snapshot, so a reference at design level stops here.
    if (!m_ref.snap)
        return failWith(ErrorCode::EmptyContainer, std::string(m_call) + ": the container is empty");
    return checkRecord(types);
}

bool Access::write(std::initializer_list<EObjectType> types) {
    if (!read(types))
        return false;
    Design& d = *m_ref.design;
    // A write also needs a writable design and a lock entry on the record itself naming this
    // session with a count above 0.
    if (d.readOnly)
        return failWith(ErrorCode::ReadOnly, "The design " + d.name + " was opened read-only");
    auto it = m_ref.snap->locks.find(m_ref.idx);
    if (it == m_ref.snap->locks.end() || it->second.session != m_ref.session || it->second.count == 0)
        return failWith(ErrorCode::LockNotHeld,
                        std::string(m_call) + ": this session does not hold the " + describe(m_ref.idx) + " locked");
    return true;
}

bool Access::argument(const IObject* object, std::initializer_list<EObjectType> types, const char* what,
                      std::uint64_t& idx) {
    // Checks another object passed to the call. It must be a handle into this same design and
    // snapshot, still exist (or be the snapshot's self index), and have one of the given types.
    // Its index goes to idx and its record to m_arg.
    const Handle* h = handleOf(object);
    if (!h || !h->ref().design)
        return failWith(ErrorCode::EmptyContainer, std::string(m_call) + ": the " + what + " is an empty container");
    if (h->ref().design != m_ref.design || h->ref().snap != m_ref.snap)
        return failWith(ErrorCode::WrongKind, std::string(m_call) + ": the " + what + " lies in another snapshot");
    idx = h->ref().idx;
    m_arg = m_ref.snap->find(idx);
    if (!m_arg && idx != m_ref.snap->selfIdx)
        return failWith(ErrorCode::RecordGone, "The " + describe(idx) + " no longer exists");
    if (std::find(types.begin(), types.end(), typeOf(idx)) == types.end())
        return failWith(ErrorCode::WrongKind, std::string(m_call) + ": the " + what + " is a " + describe(idx));
    return true;
}

bool Access::lockedArgument(const IObject* object, std::initializer_list<EObjectType> types, const char* what,
                            std::uint64_t& idx) {
    if (!argument(object, types, what, idx))
        return false;
    const Handle* h = handleOf(object);
    auto it = m_ref.snap->locks.find(idx);
    // The argument's handle must come from this session, and its lock entry must name this
    // session.
    if (h->ref().session != m_ref.session || it == m_ref.snap->locks.end() || it->second.session != m_ref.session)
        return failWith(ErrorCode::LockNotHeld,
                        std::string(m_call) + ": this session does not hold the " + describe(idx) + " locked");
    return true;
}

bool Access::notChangedByOther(std::uint64_t idx) {
    // Fails when any other session's open transaction has marked idx, whether or not that session
    // holds a lock.
    for (const auto& [s, txn] : m_ref.snap->txns)
        if (s != m_ref.session && txn->contains(idx))
            return failWith(ErrorCode::LockedByOther, "The " + describe(idx) + " is being changed by " +
                                                          holderText(*m_ref.design, s) +
                                                          " in a transaction that is still open");
    return true;
}

bool Access::notHeldByOther(std::uint64_t idx) {
    // heldByOther gives the holding session, and 0 when no other session holds the lock.
    if (std::uint32_t other = m_ref.snap->heldByOther(idx, m_ref.session))
        return failHeldBy(idx, other);
    return true;
}

bool Access::failHeldBy(std::uint64_t idx, std::uint32_t other) {
    return failWith(ErrorCode::LockedByOther,
                    "The " + describe(idx) + " is locked by " + holderText(*m_ref.design, other));
}

void Access::beginChange() {
    // Calls after the first do nothing. An open transaction of the session is joined, and its
    // entry and event counts are kept so abort can cut back to them. Otherwise this Access makes
    // an automatic transaction of its own, which is committed or restored as a whole.
    if (m_changing)
        return;
    m_changing = true;
    auto t = m_ref.snap->txns.find(m_ref.session);
    if (t != m_ref.snap->txns.end()) {
        m_txn = t->second.get();
        m_auto = false;
        m_entriesAtStart = m_txn->entries.size();
        m_eventsAtStart = m_txn->events.size();
    } else {
        m_autoTxn.emplace().session = m_ref.session;
        m_txn = &*m_autoTxn;
        m_auto = true;
    }
}

bool Access::seenInCall(std::uint64_t idx) {
    // Up to 32 call images, a linear scan is used. Past that, a hash set is built once from the
    // images, and its insert then both tests idx and records it as seen.
    constexpr std::size_t kScan = 32;
    if (m_callImages.size() < kScan) {
        for (const auto& [seen, image] : m_callImages)
            if (seen == idx)
                return true;
        return false;
    }
    if (!m_callSeen) {
        m_callSeen.emplace();
        for (const auto& [seen, image] : m_callImages)
            m_callSeen->insert(seen);
    }
    return !m_callSeen->insert(idx).second;
}

Access::Image Access::mark(const Rec& r, std::uint8_t aspects) {
    beginChange();
    // Occurrences are made on first use and stored only once they change: their row may not be in the file yet.
    const EObjectType t = r.type();
    if (t == eObjectCompOccurrence || t == eObjectPinOccurrence)
        aspects |= AspectRow;
    // Txn::mark answers true for a record new to the transaction, whose before-image must then be
    // kept. position is where its entry lies. A record the open transaction had marked before this
    // call began gets one call image, so abort returns to the state the call found, not the one
    // the transaction started from.
    std::size_t position = 0;
    if (m_txn->mark(r.idx, aspects, position))
        return Image::Before;
    if (!m_auto && position < m_entriesAtStart && !seenInCall(r.idx))
        return Image::Call;
    return Image::None;
}

void Access::touch(Rec& r, std::uint8_t aspects) {
    switch (mark(r, aspects)) {
    case Image::Before:
        // The copy is taken before the caller changes r, which is why each setter touches first.
        m_txn->before.emplace(r.idx, r);
        break;
    case Image::Call:
        m_callImages.emplace_back(r.idx, r);
        break;
    case Image::None:
        break;
    }
}

Rec& Access::create(Rec&& r) {
    beginChange();
    const std::uint64_t idx = r.idx;
    std::size_t position = 0;
    // A new record is marked created with its row and attributes, and no image is kept. An abort
    // of an open transaction drops it, because its entry lies past those the call found.
    m_txn->mark(idx, AspectCreated | AspectRow | AspectAttrs, position);
    auto [rit, ok] = m_ref.snap->recs.emplace(idx, std::move(r));
    m_ref.snap->index(rit->second);
    return rit->second;
}

void Access::erase(std::uint64_t idx) {
    // Erasing an index that has no record does nothing.
    Rec* found = m_ref.snap->find(idx);
    if (!found)
        return;
    Rec& r = *found;
    const Image image = mark(r, AspectRow | AspectAttrs);
    if (image == Image::Before)
        m_txn->before.emplace(idx, r);
    // The record is unindexed while its fields still say what to unindex, before it is moved away
    // or erased.
    m_ref.snap->unindex(r);
    // A record an earlier call of the transaction touched (a pin disconnected before its instance goes) leaves
    // its image with this call: the record itself, as it goes anyway.
    if (image == Image::Call)
        m_callImages.emplace_back(idx, std::move(r));
    m_ref.snap->recs.erase(idx);
}

void Access::setRef(Rec& r, std::uint64_t ref) {
    if (r.ref == ref)
        return;
    // Back references follow ref: the old target loses r and the new one gains it, with 0 standing
    // for none on both sides.
    touch(r, AspectRow);
    if (r.ref)
        m_ref.snap->removeBackRef(r.ref, r.idx);
    r.ref = ref;
    if (ref)
        m_ref.snap->addBackRef(ref, r.idx);
}

void Access::setLinks(Rec& r, std::vector<std::uint64_t> links) {
    touch(r, AspectRow);
    // Every old link target loses its back reference before the new links add theirs, so a target
    // kept in both lists ends up with one again.
    for (std::uint64_t t : r.links)
        m_ref.snap->removeBackRef(t, r.idx);
    r.links = std::move(links);
    for (std::uint64_t t : r.links)
        m_ref.snap->addBackRef(t, r.idx);
}

void Access::insertLink(Rec& r, std::size_t pos, std::uint64_t target) {
    touch(r, AspectRow);
    // A position past the end appends the link.
    r.links.insert(r.links.begin() + static_cast<std::ptrdiff_t>(std::min(pos, r.links.size())), target);
    m_ref.snap->addBackRef(target, r.idx);
}

bool Access::eraseLink(Rec& r, std::uint64_t target) {
    // Only the first equal link is removed, and nothing is touched when target is absent.
    auto it = std::find(r.links.begin(), r.links.end(), target);
    if (it == r.links.end())
        return false;
    touch(r, AspectRow);
    r.links.erase(it);
    m_ref.snap->removeBackRef(target, r.idx);
    return true;
}

void Access::report(EventFamily family, std::int32_t kind, std::uint64_t index, std::uint64_t other) {
    beginChange();
    // Events wait in the transaction and leave with it, and abort cuts off those the call added.
    m_txn->events.push_back(ChangeEvent{index, other, kind, family});
}

namespace {
bool isOccurrenceType(EObjectType t) {
    return t == eObjectCompOccurrence || t == eObjectPinOccurrence;
}
} // namespace

void Access::reportAdded(const Rec& r) {
    // A group reports its ref as the second index, the other kinds their owner, and blocks and
    // definitions report none.
    switch (r.type()) {
    case eObjectBlock:
        return report(EventFamily::Add, AddKind::Block, r.idx);
    case eObjectCompDefinition:
        return report(EventFamily::Add, AddKind::Definition, r.idx);
    case eObjectComp:
        return report(EventFamily::Add, AddKind::Instance, r.idx, r.owner);
    case eObjectNet:
        return report(EventFamily::Add, AddKind::Net, r.idx, r.owner);
    case eObjectBus:
        return report(EventFamily::Add, AddKind::Bus, r.idx, r.owner);
    case eObjectPort:
        return report(EventFamily::Add, AddKind::Port, r.idx, r.owner);
    case eObjectPin:
        return report(EventFamily::Add, AddKind::Pin, r.idx, r.owner);
    case eObjectGroup:
        return report(EventFamily::Add, AddKind::Group, r.idx, r.ref);
    case eObjectConfig:
        return report(EventFamily::Add, AddKind::Other, r.idx, r.owner);
    default:
        return; // occurrences are views of a path, made on first use: not reported
    }
}

void Access::reportRemoved(const Rec& r) {
    switch (r.type()) {
    case eObjectBlock:
        return report(EventFamily::Delete, DeleteKind::Block, r.idx);
    case eObjectCompDefinition:
        return report(EventFamily::Delete, DeleteKind::Definition, r.idx);
    case eObjectComp:
        return report(EventFamily::Delete, DeleteKind::Instance, r.idx, r.owner);
    case eObjectNet:
        return report(EventFamily::Delete, DeleteKind::Net, r.idx, r.owner);
    case eObjectBus:
        return report(EventFamily::Delete, DeleteKind::Bus, r.idx, r.owner);
    case eObjectPort:
        return report(EventFamily::Delete, DeleteKind::Port, r.idx, r.owner);
    case eObjectPin: {
        // A pin owned by a definition reports DefinitionPin, and any other pin reports WithOwner.
        const bool ofDefinition = typeOf(r.owner) == eObjectCompDefinition;
        return report(EventFamily::Delete, ofDefinition ? DeleteKind::DefinitionPin : DeleteKind::WithOwner, r.idx,
                      r.owner);
    }
    case eObjectGroup:
        return report(EventFamily::Delete, DeleteKind::Group, r.idx, r.ref);
    case eObjectConfig:
        return report(EventFamily::Delete, DeleteKind::WithOwner, r.idx, r.owner);
    default:
        // Unlisted types other than occurrences report WithOwner.
        if (!isOccurrenceType(r.type()))
            report(EventFamily::Delete, DeleteKind::WithOwner, r.idx, r.owner);
        return;
    }
}

void Access::take(std::uint64_t idx) {
    // operator[] makes a missing entry at count 0. Only the first share reports the lock, and the
    // session is overwritten on each take.
    LockEntry& e = m_ref.snap->locks[idx];
    e.session = m_ref.session;
    if (e.count++ == 0)
        m_ref.design->reportLock(*m_ref.snap, idx, m_ref.session, true);
}

std::shared_ptr<LockToken> Access::lock(std::uint64_t idx) {
    take(idx);
    // The token carries design, snapshot, index and session so its destructor can release this
    // share later.
    return std::make_shared<LockToken>(m_ref.design, m_ref.snap, idx, m_ref.session);
}

std::shared_ptr<LockToken> Access::lockUnlessHeldByOther(std::uint64_t idx) {
    Snap& s = *m_ref.snap;
    auto it = s.locks.find(idx);
    // When this session holds no share (no entry, count 0 or another session), the call fails if
    // another session holds the lock and otherwise takes a fresh share.
    if (it == s.locks.end() || it->second.count == 0 || it->second.session != m_ref.session) {
        if (!notHeldByOther(idx))
            return nullptr;
        return lock(idx);
    }
    // Held by this session: no other holds the lock, though another's open transaction may have changed the
    // record. Another share only counts up, with nothing to report.
    if (std::uint32_t other = s.changedByOther(idx, m_ref.session)) {
        failHeldBy(idx, other);
        return nullptr;
    }
    ++it.value().count;
    return std::make_shared<LockToken>(m_ref.design, m_ref.snap, idx, m_ref.session);
}

Result Access::finish() {
    // A failed check returns without marking the call finished. The destructor then aborts only if
    // a change had begun.
    if (!m_result)
        return m_result;
    if (!m_changing) {
        m_finished = true;
        return m_result;
    }
    if (m_auto) {
        // An automatic transaction is stored now. If storing fails, it is rolled back and the
        // store's result is returned. An open transaction is left for its session to commit, and
        // only the call images are dropped here.
        Result r = m_ref.design->storeChange(*m_ref.snap, *m_autoTxn);
        if (!r) {
            abort();
            m_finished = true;
            m_result = r;
            return r;
        }
        m_ref.design->reportCommitted(*m_ref.snap, m_ref.session, *m_autoTxn);
        m_autoTxn->clear();
    }
    m_finished = true;
    m_callImages.clear();
    m_callSeen.reset();
    return m_result;
}

void Access::abort() {
    Snap& s = *m_ref.snap;
    if (m_auto) {
        // restore brings the snapshot back from the automatic transaction, which is then emptied
        // for reuse.
        m_ref.design->restore(s, *m_autoTxn);
        m_autoTxn->clear();
    } else {
        // Events are cut back to the count the call found.
        m_txn->events.resize(m_eventsAtStart);
        // Back to the state the call found: records new to the transaction go back to the transaction's image of
        // them (or away, when the call made them), the others to the call's image.
        const auto drop = [&](std::uint64_t idx) {
            if (Rec* r = s.find(idx)) {
                s.unindex(*r);
                s.recs.erase(idx);
            }
        };
        const auto put = [&](std::uint64_t idx, Rec image) {
            auto [it, inserted] = s.recs.emplace(idx, std::move(image));
            if (inserted)
                s.index(it->second);
        };
        // Everything the call changed is dropped first and only then put back, because put's
        // emplace skips an index already present. For example, a pin touched earlier in the
        // transaction and erased in this call is already absent, and is put back from its call
        // image.
        for (std::size_t i = m_entriesAtStart; i < m_txn->entries.size(); ++i)
            drop(m_txn->entries[i].first);
        for (const auto& [idx, image] : m_callImages)
            drop(idx);
        for (std::size_t i = m_entriesAtStart; i < m_txn->entries.size(); ++i) {
            const std::uint64_t idx = m_txn->entries[i].first;
            auto b = m_txn->before.find(idx);
            if (b != m_txn->before.end())
                put(idx, b->second);
        }
        for (auto& [idx, image] : m_callImages)
            put(idx, std::move(image));
        // The entries the call added are taken off the transaction from the back.
        while (m_txn->entries.size() > m_entriesAtStart)
            m_txn->dropLast(m_txn->entries.back().first);
        // Runs once the records are back in place.
        s.sweepOccurrences();
    }
    m_callImages.clear();
    m_callSeen.reset();
    m_changing = false;
}

// --- Removal ---

namespace {

// Walks what removing `idx` takes along, depth first: the record, what it contains, the occurrences on paths
// through it and the instance pins of a definition pin. Appends to `order` each record not in `doomed` yet (and
// adds it there); a record found there is not walked again. With `referrers`, also appends the referrers of each
// record walked, in the same order, for the caller to keep those that stay.
template <class Set>
void walkRemoval(const Snap& s, std::uint64_t idx, Set& doomed, std::vector<std::uint64_t>& order,
                 std::vector<std::uint64_t>& todo, std::vector<std::uint64_t>* referrers = nullptr) {
    todo.assign(1, idx);
    while (!todo.empty()) {
        const std::uint64_t cur = todo.back();
        todo.pop_back();
        // Insert fails for a record already doomed, by this walk or by an earlier one sharing the
        // set. That stops cycles and keeps order free of duplicates.
        if (!doomed.insert(cur).second)
            continue;
        order.push_back(cur);
        for (std::uint64_t c : s.childrenOf(cur))
            todo.push_back(c);
        const std::vector<std::uint64_t>& from = s.referrersOf(cur);
        if (referrers)
            referrers->insert(referrers->end(), from.begin(), from.end());
        // Only a definition pin takes referrers of its own kind along: the record is looked up for that alone
        // (most records walked have no pin referring to them, and the lookup is mostly a cache miss).
        const bool pin = typeOf(cur) == eObjectPin;
        for (std::uint64_t q : from) {
            const EObjectType qt = typeOf(q);
            // Occurrences on paths through a removed instance go with it; so do the instance pins of a
            // removed definition pin.
            if (qt == eObjectCompOccurrence || qt == eObjectPinOccurrence)
                todo.push_back(q);
            else if (qt == eObjectPin && pin && s.exists(cur) && s.find(q)->ref == cur)
                todo.push_back(q);
        }
    }
}

} // namespace

// Referrers are gathered after the whole walk, so a referrer doomed later in the walk is still
// left out. seen keeps each one once, in walk order.
Removal removalOf(const Snap& s, std::uint64_t idx) {
    Removal out;
    std::vector<std::uint64_t> todo;
    walkRemoval(s, idx, out.doomed, out.order, todo);
    std::unordered_set<std::uint64_t> seen;
    for (std::uint64_t r : out.order)
        for (std::uint64_t q : s.referrersOf(r))
            if (!out.doomed.count(q) && seen.insert(q).second)
                out.referrers.push_back(q);
    return out;
}

void RemovalNames::add(const Snap& s, std::uint64_t idx, std::vector<std::uint64_t>& out) {
    // m_doomed is shared across calls, so a record doomed by an earlier add is neither walked nor
    // listed again. Referrers doomed by this walk are left out at the end.
    m_referrers.clear();
    walkRemoval(s, idx, m_doomed, out, m_todo, &m_referrers);
    for (std::uint64_t q : m_referrers)
        if (!m_doomed.count(q))
            out.push_back(q);
}

namespace {

// The change a record reports when a removal clears its reference (ref) to a doomed record.
std::int32_t clearedRefKind(EObjectType t) {
    // 0 means a cleared ref reports no change.
    switch (t) {
    case eObjectNet:
        return ChangeKind::DiffPairLeft;
    case eObjectBus:
        return ChangeKind::ParentBus;
    case eObjectGroup:
        return ChangeKind::GroupOwner;
    case eObjectCompDefinition:
        return ChangeKind::ChildBlock;
    default:
        return 0;
    }
}

} // namespace

Result removeWithContents(Access& a, std::uint64_t idx) {
    Snap& s = a.snap();
    const Removal removal = removalOf(s, idx);
    const std::vector<std::uint64_t>& order = removal.order;
    const std::unordered_set<std::uint64_t>& doomed = removal.doomed;
    const std::vector<std::uint64_t>& referrers = removal.referrers;
    // A definition cannot go while an instance outside the removal still refers to it.
    if (typeOf(idx) == eObjectCompDefinition) {
        for (std::uint64_t q : s.referrersOf(idx))
            if (typeOf(q) == eObjectComp && !doomed.count(q)) {
                a.failWith(ErrorCode::HasInstances, "The " + describe(idx) + " still has placed instances, such as " +
                                                        describe(q) + "; remove them first");
                return a.result();
            }
    }
    // Every lock is checked before anything changes, so a refusal leaves the snapshot as it was.
    for (std::uint64_t r : order)
        if (!a.notHeldByOther(r))
            return a.result();
    for (std::uint64_t q : referrers)
        if (!a.notHeldByOther(q))
            return a.result();

    // Links from the records that stay: connections, bus members, group members, owners and partners.
    for (std::uint64_t q : referrers) {
        // Referrers are outside doomed, so each still has a record.
        Rec& rq = *s.find(q);
        if (rq.ref && doomed.count(rq.ref)) {
            a.setRef(rq, 0);
            if (const std::int32_t kind = clearedRefKind(rq.type()))
                a.reportChange(kind, q);
        }
        std::vector<std::uint64_t> kept, cut;
        kept.reserve(rq.links.size());
        // The links are split into those that stay and those that point into the removal, and a
        // referrer with nothing cut is left alone.
        for (std::uint64_t t : rq.links)
            (doomed.count(t) ? cut : kept).push_back(t);
        if (cut.empty())
            continue;
        a.setLinks(rq, std::move(kept));
        switch (rq.type()) {
        case eObjectPin:
        case eObjectPort:
            for (std::uint64_t t : cut)
                a.report(EventFamily::Connectivity,
                         rq.type() == eObjectPin ? ConnectivityKind::PinDisconnected
                                                 : ConnectivityKind::PortDisconnected,
                         q, t);
            break;
        case eObjectBus:
            a.reportChange(ChangeKind::BusNets, q);
            break;
        case eObjectGroup:
            for (std::uint64_t t : cut)
                a.report(EventFamily::Delete, DeleteKind::GroupMember, t, q);
            break;
        default:
            break; // occurrences on a doomed path are doomed themselves
        }
    }
    // Each removal is reported before the erase, while its record still exists. An index that is
    // already gone is erased without a report.
    for (std::uint64_t r : order) {
        if (const Rec* rec = s.find(r))
            a.reportRemoved(*rec);
        a.erase(r);
    }
    // An empty Result stands for success. Earlier exits return the Access's result after failWith.
    return {};
}

bool checkName(Access& a, const std::string& name, const char* what) {
    // Only an empty name and one holding a NUL are refused here.
    if (name.empty())
        return a.failWith(ErrorCode::BadName, std::string("A ") + what + " needs a name");
    if (name.find('\0') != std::string::npos)
        return a.failWith(ErrorCode::BadName, std::string("A ") + what + " name cannot hold a NUL character");
    return true;
}

} // namespace Quarry::detail
