/*
 * Implements the base design object and the kind map that sorts its connections. CNOLObjListMap
 * maps an object kind id to the set holding that kind: single entries in m_lists, fixed runs whose
 * kinds array starts with its count, and m_all holding every added object. Entries are looked up
 * before runs, so an entry overrides or masks a run's kind. CNOLDsgnObj keeps its provider,
 * parent, name, connection counts and kind map in a heap Impl, and reports edit-state changes
 * through tellProvider. Derived objects register their sets with getObjectsMap, then call
 * addConnectObjUID, setPropName and setPropEditState to keep the provider's connection cache in
 * step.
 */
#include "model/NOLDsgnObj.h"

#include "datastore/NOLData.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLUIDMap.h"

#include <algorithm>
#include <set>

namespace NOL::NOLDATALAYER {

// ---- CNOLObjListMap --------------------------------------------------------------------------------------------

CNOLObjListMap::Entry* CNOLObjListMap::findEntry(std::uint8_t kind) {
    // A linear search; the entries are few.
    for (Entry& entry : m_lists)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

CNOLDsgnObjSet* CNOLObjListMap::findInRuns(std::uint8_t kind) const {
    // kinds[0] holds the count and kinds[i + 1] pairs with sets[i]: for kinds {2, 5, 9}, kind 9
    // maps to sets[1]. A free run has null kinds and is skipped.
    for (const Run& run : m_runs)
        for (std::uint8_t i = 0; run.kinds && i < run.kinds[0]; ++i)
            if (run.kinds[i + 1] == kind)
                return &run.sets[i];
    return nullptr;
}

CNOLDsgnObjSet* CNOLObjListMap::getList(const CNOLObjectType& kind) const {
    // Entries come first, so an entry with a null set hides the same kind in a run and yields
    // null.
    for (const Entry& entry : m_lists)
        if (entry.kind == kind.getId())
            return entry.set;
    // The map hands out its own set for change as it does the registered ones.
    return kind == noneObjectType ? const_cast<CNOLDsgnObjSet*>(&m_all) : findInRuns(kind.getId());
}

void CNOLObjListMap::addList(const CNOLObjectType& kind, CNOLDsgnObjSet* set) {
    // A null set is ignored; to mask a kind, removeList is used instead.
    if (!set)
        return;
    // Registering a kind again replaces its set.
    if (Entry* entry = findEntry(kind.getId()))
        entry->set = set;
    else
        m_lists.pushBack(Entry{kind.getId(), set});
}

void CNOLObjListMap::addLists(const std::uint8_t* kinds, CNOLDsgnObjSet* sets) {
    // Takes the first free run slot and drops the single entries of its kinds, null masks
    // included, so the run serves them.
    for (Run& run : m_runs)
        if (!run.kinds) {
            // A run registered later takes precedence over earlier single registrations of its kinds.
            for (std::uint8_t i = 0; i < kinds[0]; ++i)
                if (findEntry(kinds[i + 1]))
                    m_lists.eraseAt(static_cast<std::size_t>(findEntry(kinds[i + 1]) - m_lists.begin()));
            run = Run{kinds, sets};
            return;
        }
    // With every run slot taken, each kind becomes a single entry pointing into the run's sets
    // array.
    for (std::uint8_t i = 0; i < kinds[0]; ++i)
        addList(CNOLObjectType(kinds[i + 1]), &sets[i]);
}

void CNOLObjListMap::removeList(const CNOLObjectType& kind) {
    // The all-objects set stands for kind 0 unless told otherwise, as a run stands for its kinds.
    const bool inRuns = kind == noneObjectType || findInRuns(kind.getId()) != nullptr;
    // An entry over a run kind (or none) becomes a null mask, since erasing it would re-expose the
    // run; any other entry is erased.
    if (Entry* entry = findEntry(kind.getId())) {
        if (inRuns)
            entry->set = nullptr;
        else
            m_lists.eraseAt(static_cast<std::size_t>(entry - m_lists.begin()));
    } else if (inRuns) {
        // Adds a null mask when no entry exists yet.
        m_lists.pushBack(Entry{kind.getId(), nullptr});
    }
}

bool CNOLObjListMap::addObject(const CNOLObjectType& kind, CNOLDsgnObj* object) {
    // An unregistered kind returns false and adds nothing, not even to m_all.
    CNOLDsgnObjSet* set = getList(kind);
    if (!set)
        return false;
    set->insert(object);
    // Every added object also goes to m_all, and removeObject erases it from both.
    m_all.insert(object);
    return true;
}

bool CNOLObjListMap::addObjects(const CNOLObjectType& kind, CNOLDsgnObj* const* first, CNOLDsgnObj* const* last) {
    CNOLDsgnObjSet* set = getList(kind);
    if (!set)
        return false;
    set->insertSorted(first, last);
    // For kind none the set is m_all itself, so the range is inserted only once.
    if (set != &m_all)
        m_all.insertSorted(first, last);
    return true;
}

bool CNOLObjListMap::removeObject(const CNOLObjectType& kind, CNOLDsgnObj* object) {
    CNOLDsgnObjSet* set = getList(kind);
    if (!set)
        return false;
    set->erase(object);
    m_all.erase(object);
    return true;
}

void CNOLObjListMap::prefetch(int stage) const {
    // Stage 0 fetches each run's kinds, the first and last byte of its sets array, and m_all's
    // storage; later stages fetch each run set's storage, which needs the set headers stage 0
    // brought in.
    if (stage == 0) {
        for (const Run& run : m_runs)
            if (run.kinds) {
                __builtin_prefetch(run.kinds);
                __builtin_prefetch(run.sets);
                __builtin_prefetch(reinterpret_cast<const char*>(run.sets + run.kinds[0]) - 1);
            }
        __builtin_prefetch(m_all.storage());
        return;
    }
    for (const Run& run : m_runs)
        for (std::uint8_t i = 0; run.kinds && i < run.kinds[0]; ++i)
            __builtin_prefetch(run.sets[i].storage());
}

void CNOLObjListMap::reserve(const CNOLObjectType& kind, std::size_t more) {
    CNOLDsgnObjSet* set = getList(kind);
    if (!set)
        return;
    // Reserves on top of the current size, and m_all grows by the same amount.
    set->reserve(set->size() + more);
    if (set != &m_all)
        m_all.reserve(m_all.size() + more);
}

void CNOLObjListMap::clear() {
    // After clear, kind none is masked by a null entry, so getList(none) returns null until
    // addList gives it a set.
    m_lists.clear();
    for (Run& run : m_runs)
        run = Run{};
    m_lists.pushBack(Entry{noneObjectType.getId(), nullptr});
}

unsigned CNOLObjListMap::getCount(const CNOLObjectType& kind) const {
    const CNOLDsgnObjSet* set = getList(kind);
    return set ? static_cast<unsigned>(set->size()) : 0u;
}

// ---- connection counts -----------------------------------------------------------------------------------------

namespace {

// How many times each identity is connected, sorted by serial like the identities' own order.
class CNOLConnectCounts {
public:
    void reserve(std::size_t more) { m_counts.reserve(m_counts.size() + more); }
    const void* storage() const { return m_counts.begin(); }
    int count(const CNOLObjectUID& uid) const {
        const int* count = m_counts.find(uid);
        return count ? *count : 0;
    }
    void add(const CNOLObjectUID& uid) {
        // One count per call: connecting an identity twice gives 2.
        if (int* count = m_counts.find(uid))
            ++*count;
        else
            m_counts.emplace(uid, 1);
    }
    void remove(const CNOLObjectUID& uid) {
        int* count = m_counts.find(uid);
        // The entry is erased when its count reaches zero; removing an absent identity does
        // nothing.
        if (count && --*count <= 0)
            m_counts.erase(uid);
    }

private:
    CNOLUIDMap<int> m_counts;
};

} // namespace

// ---- CNOLDsgnObj::Impl -----------------------------------------------------------------------------------------

class CNOLDsgnObj::Impl : public CNOLSmallObject {
public:
    explicit Impl(CNOLData* data) : m_data(data) {}
    // m_connected is not copied: a copy's kind map starts empty, and the derived class registers
    // and fills its own sets.
    Impl(const Impl& other)
        : m_data(other.m_data), m_parent(other.m_parent), m_name(other.m_name), m_connectCounts(other.m_connectCounts) {
    }

    // As in the copy constructor, the kind map stays this object's own.
    void assignFrom(const Impl& other) {
        m_data = other.m_data;
        m_parent = other.m_parent;
        m_name = other.m_name;
        m_connectCounts = other.m_connectCounts;
    }

    CNOLData* m_data;
    CNOLDsgnObj* m_parent = nullptr;
    std::string m_name;
    CNOLConnectCounts m_connectCounts;
    CNOLObjListMap m_connected;
};

// ---- CNOLDsgnObj -----------------------------------------------------------------------------------------------

CNOLDsgnObj::CNOLDsgnObj(CNOLData* data, const CNOLObjectType& type) : m_impl(new Impl(data)), m_uid(type) {}

// The edit state is not copied and takes its default, while the lock mark is copied.
CNOLDsgnObj::CNOLDsgnObj(const CNOLDsgnObj& other)
    : m_impl(new Impl(*other.m_impl)), m_uid(other.m_uid), m_editorType(other.m_editorType),
      m_lockType(other.m_lockType), m_ignoredByViews(other.m_ignoredByViews) {}

CNOLDsgnObj& CNOLDsgnObj::operator=(const CNOLDsgnObj& other) {
    if (this != &other) {
        m_impl->assignFrom(*other.m_impl);
        m_uid = other.m_uid;
        // An assigned object counts as newly created.
        m_editState = EDIT_CREATED;
        m_editorType = other.m_editorType;
        m_lockType = other.m_lockType;
        m_ignoredByViews = other.m_ignoredByViews;
    }
    return *this;
}

CNOLDsgnObj::~CNOLDsgnObj() {
    delete m_impl;
}

void CNOLDsgnObj::tellProvider() const {
    // Nothing is reported while the state is EDIT_NONE or there is no provider.
    if (m_editState != EDIT_NONE && m_impl->m_data)
        m_impl->m_data->updateChangedList(this);
}

void CNOLDsgnObj::getFullPath(std::string& out) const {
    out = m_impl->m_name;
    // Walks from the nearest owner up and stops before the design: net N1 in block B gives "N1 /
    // B".
    for (const CNOLDsgnObj* owner = m_impl->m_parent; owner && !CNOLDsgnDesign::isType(owner);
         owner = owner->getParent()) {
        out += " / ";
        out += owner->getName();
    }
}

// An object locked by one party cannot be locked by the other until it is unlocked.
void CNOLDsgnObj::Lock(enumLockType type) {
    // Locking again while locked changes nothing, but the provider is still told.
    if (m_lockType == LOCK_NONE) {
        m_lockType = type;
        storeEditState(EDIT_MODIFIED);
    }
    tellProvider();
}

void CNOLDsgnObj::Unlock(enumLockType type) {
    // Only the party holding the lock can clear it.
    if (type == m_lockType) {
        m_lockType = LOCK_NONE;
        storeEditState(EDIT_MODIFIED);
    }
    tellProvider();
}

void CNOLDsgnObj::setAsAlterableBy(enumEditorType type) {
    m_editorType = type;
}

bool CNOLDsgnObj::isFromOthersClients() const {
    // Always false in this base.
    return false;
}

void CNOLDsgnObj::setStateEditNone() {
    // Not reported to the provider.
    m_editState = EDIT_NONE;
}

void CNOLDsgnObj::forceStateEditModified() {
    // Only EDIT_NONE is promoted; a created or deleted state is kept.
    if (m_editState == EDIT_NONE)
        m_editState = EDIT_MODIFIED;
    tellProvider();
}

void CNOLDsgnObj::deleteObj() {
    // Only marks the state; connections, name and parent stay.
    setPropEditState(EDIT_DELETED);
}

void CNOLDsgnObj::getName(std::string& out) const {
    out = m_impl->m_name;
}

const std::string& CNOLDsgnObj::getName() const {
    return m_impl->m_name;
}

CNOLDsgnObj* CNOLDsgnObj::getParent() const {
    return m_impl->m_parent;
}

bool CNOLDsgnObj::isConnect(const CNOLObjectUID& uid) const {
    // True while the identity's count is nonzero, so an instance stays connected until its last
    // pin leaves.
    return m_impl->m_connectCounts.count(uid) != 0;
}

int CNOLDsgnObj::getConnectCount(const CNOLObjectUID& uid) const {
    return m_impl->m_connectCounts.count(uid);
}

void CNOLDsgnObj::getConnect(CNOLDsgnObjIters& range, const CNOLObjectType& kind) const {
    if (const CNOLDsgnObjSet* set = m_impl->m_connected.getList(kind)) {
        range.assign(*set);
        return;
    }
    // An unregistered kind gives an empty range, with first and current both equal to last.
    range.first = range.last;
    range.current = range.last;
}

unsigned CNOLDsgnObj::getCountConnect(const CNOLObjectType& kind) const {
    return m_impl->m_connected.getCount(kind);
}

void CNOLDsgnObj::prefetchConnectState(int stage) const {
    const Impl* impl = m_impl;
    // Stage 0 brings in Impl, whose pointers stages 1 and 2 read, so the stages are meant to run
    // in that order.
    switch (stage) {
    case 0:
        __builtin_prefetch(impl);
        __builtin_prefetch(reinterpret_cast<const char*>(impl) + sizeof(Impl) - 1);
        break;
    case 1:
        __builtin_prefetch(impl->m_connectCounts.storage());
        impl->m_connected.prefetch(0);
        break;
    default:
        impl->m_connected.prefetch(1);
        break;
    }
}

void CNOLDsgnObj::reserveConnect(const CNOLObjectType& kind, unsigned more) {
    // An unregistered kind reserves nothing, in the counts as well.
    if (!m_impl->m_connected.getList(kind))
        return;
    m_impl->m_connected.reserve(kind, more);
    m_impl->m_connectCounts.reserve(more);
}

void CNOLDsgnObj::setIgnoredByViews(bool ignored) {
    m_ignoredByViews = ignored;
}

void CNOLDsgnObj::setPropEditState(enumEditState state) {
    storeEditState(state);
    tellProvider();
}

void CNOLDsgnObj::setPropName(const std::string& name) {
    // The provider's name index is keyed by the name at the time of each call: take this object out under its old
    // name and put it back under the new one, for every owner.
    std::set<CNOLObjectUID> owners;
    CNOLData* data = m_impl->m_data;
    if (data)
        data->getOwnerConnectionCache(m_uid, owners);
    // owners is filled only when data is set, so these loops never run without a provider.
    for (const CNOLObjectUID& owner : owners)
        data->updateConnectionCacheDisconnect(m_uid, owner);
    m_impl->m_name = name;
    for (const CNOLObjectUID& owner : owners)
        data->updateConnectionCacheConnect(m_uid, owner);
}

void CNOLDsgnObj::setPropParent(CNOLDsgnObj* parent) {
    m_impl->m_parent = parent;
}

void CNOLDsgnObj::addConnectObjUID(const CNOLObjectUID& uid) {
    // The identity's count rises by one on every call, and the provider's cache records it as
    // connected to this object.
    m_impl->m_connectCounts.add(uid);
    if (m_impl->m_data)
        m_impl->m_data->updateConnectionCacheConnect(uid, m_uid);
}

void CNOLDsgnObj::removeConnectObjUID(const CNOLObjectUID& uid) {
    m_impl->m_connectCounts.remove(uid);
    if (m_impl->m_data)
        m_impl->m_data->updateConnectionCacheDisconnect(uid, m_uid);
}

bool CNOLDsgnObj::connectByKind(CNOLDsgnObj* object) {
    // An unregistered kind returns false with nothing changed; there is no already-connected
    // check, so each call adds one to the count.
    if (!object || !m_impl->m_connected.addObject(object->getUID().getType(), object))
        return false;
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
    return true;
}

bool CNOLDsgnObj::disconnectByKind(CNOLDsgnObj* object) {
    if (!object || !m_impl->m_connected.removeObject(object->getUID().getType(), object))
        return false;
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
    return true;
}

void CNOLDsgnObj::reparentInMemory(CNOLDsgnObj* parent) {
    // Memory only; the derived setParent is bypassed, so nothing is checked or written.
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnObj::renameInMemory(const std::string& name) {
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
}

CNOLData* CNOLDsgnObj::getDataProvider() const {
    return m_impl->m_data;
}

CNOLObjListMap& CNOLDsgnObj::getObjectsMap() {
    return m_impl->m_connected;
}

const CNOLObjListMap& CNOLDsgnObj::getObjectsMap() const {
    return m_impl->m_connected;
}

} // namespace NOL::NOLDATALAYER
