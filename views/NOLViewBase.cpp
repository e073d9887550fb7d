/*
 * Keeps the bookkeeping that every view shares. Items are held by ID in an ordered map and in a
 * hash map, and per design object in owned inner maps; updateMaps keeps all three in step. Refresh
 * and createView route objects to the derived view's create, modify and delete hooks, then call
 * AfterRefresh. Layout and size stamps are drawn from one process-wide counter, so a table can
 * tell whether to lay out again, and a bounded resize log lets it remeasure only the resized
 * items. The hidden, filtered and locked counts never go below zero.
 */
#include "views/NOLViewBase.h"

#include "datastore/NOLData.h"

#include <tsl/robin_map.h>

#include <atomic>
#include <unordered_map>

namespace NOL::NOLVIEWS {

using NOLDATALAYER::CNOLData;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;

namespace {

// Every call returns a distinct value above all earlier ones in the counter's order, starting at
// 1, shared by all views and both stamp kinds.
std::uint64_t nextLayoutStamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

class CNOLViewBase::Impl {
public:
    Impl(CNOLViewBase* owner, const CNOLData* data) : m_owner(owner), m_data(data) {}
    // Only the inner maps are deleted here; the items they point to belong to the derived view.
    ~Impl() {
        for (auto& [uid, items] : m_objects)
            delete items;
    }

    CNOLViewBase* m_owner;
    // The inner maps are owned: made with an object's first item, deleted with its last.
    std::map<CNOLObjectUID, ItemMap*> m_objects;
    ItemMap m_items;
    // The same items by ID for lookups: the grid asks for heads by ID many times per row and column it lays out,
    // and a walk down the ordered map missed the cache on every level of a large table.
    tsl::robin_map<int, CNOLViewItem*> m_byId;
    const CNOLData* m_data;
    std::int32_t m_hidden = 0;
    std::int32_t m_filtered = 0;
    std::int32_t m_locked = 0;
    bool m_active = false;
    bool m_showHidden = false;
    bool m_incomingAsHidden = false;
    // Read by the user-interface thread's tables while the notification thread may refresh the view. Drawn from
    // one count for every view: a view made where another was has another stamp.
    std::atomic<std::uint64_t> m_layoutStamp{nextLayoutStamp()};
    int m_watchDepth = 0;
    // The watched items touched under the watch, with their states before the first change.
    std::unordered_map<const CNOLViewItem*, std::uint32_t> m_watched;
    std::atomic<std::uint64_t> m_sizeStamp{nextLayoutStamp()};
    // The items resized, with the size stamp each resize made, oldest first; the oldest half goes when it is full.
    std::vector<std::pair<std::uint64_t, int>> m_resized;
    // The stamp before the log's first entry: the log holds every resize after it.
    std::uint64_t m_resizedFrom = m_sizeStamp;
};

namespace {

void decrementToZero(std::int32_t& count) {
    if (count > 0)
        --count;
}

} // namespace

CNOLViewBase::CNOLViewBase(const CNOLData* data) : CNOLDataView(data), m_impl(new Impl(this, getDataProvider())) {}

// The copy keeps the data provider and the hidden and filtered counts; its maps, locked count,
// flags, stamps and resize log start fresh.
CNOLViewBase::CNOLViewBase(const CNOLViewBase& other)
    : CNOLDataView(other), m_impl(new Impl(this, other.m_impl->m_data)) {
    m_impl->m_hidden = other.m_impl->m_hidden;
    m_impl->m_filtered = other.m_impl->m_filtered;
}

CNOLViewBase::~CNOLViewBase() {
    delete m_impl;
}

// Objects that are gone, or that do not belong to the view, are skipped. Every other object whose
// state is not EDIT_NONE counts as affected, even a state that none of the three hooks handles.
void CNOLViewBase::Refresh() {
    UIDSet changed;
    getChangedObjects(changed);
    UIDSet affected;
    for (const CNOLObjectUID& uid : changed) {
        const CNOLDsgnObj* object = m_impl->m_data->getObject(uid);
        if (!object || !isViewElement(object))
            continue;
        const CNOLDsgnObj::enumEditState state = analyzeObjectState(object);
        if (state != CNOLDsgnObj::EDIT_NONE)
            affected.insert(uid);
        switch (state) {
        case CNOLDsgnObj::EDIT_MODIFIED:
            modifyItem(object);
            break;
        case CNOLDsgnObj::EDIT_CREATED:
            createItem(object);
            break;
        case CNOLDsgnObj::EDIT_DELETED:
            deleteItem(object);
            break;
        default:
            break;
        }
    }
    AfterRefresh(affected, false);
    // Runs after AfterRefresh and receives the whole changed set, so items made in this refresh
    // can be hidden; hideIncomingItems filters for created objects itself.
    if (m_impl->m_incomingAsHidden)
        hideIncomingItems(changed);
}

bool CNOLViewBase::createView() {
    if (isCreated())
        return true;
    // A false return leaves the view unbuilt, so a later call tries the first build again.
    if (m_impl->m_data->getCountChangedObject() > 0)
        return false;
    NOLDATALAYER::CNOLDsgnObjIters range;
    m_impl->m_data->getObjectIter(NOLDATALAYER::noneObjectType, range);
    UIDSet created;
    for (; range.current != range.last; ++range.current) {
        const CNOLDsgnObj* object = *range.current;
        if (!isViewElement(object))
            continue;
        createItem(object);
        created.insert(object->getUID());
    }
    AfterRefresh(created, true);
    setIsCreate();
    return true;
}

void CNOLViewBase::setTreatIncomingItemsAsHide(bool hide) {
    m_impl->m_incomingAsHidden = hide;
}

bool CNOLViewBase::getTreatIncomingItemsAsHide() const {
    return m_impl->m_incomingAsHidden;
}

void CNOLViewBase::setActive(bool active) {
    m_impl->m_active = active;
}

bool CNOLViewBase::isActive() const {
    return m_impl->m_active;
}

bool CNOLViewBase::findItemForObject(const CNOLObjectUID& uid, int& id) const {
    const auto found = m_impl->m_objects.find(uid);
    // The ordered inner map's first entry gives the object's lowest item ID.
    if (found == m_impl->m_objects.end() || found->second->empty())
        return false;
    id = found->second->begin()->first;
    return true;
}

bool CNOLViewBase::findItemsForObject(const CNOLObjectUID& uid, ItemIters& range) const {
    // The range is emptied first, so a miss leaves the caller with no stale iterators.
    range.first = range.last = range.current = range.container.end();
    const auto found = m_impl->m_objects.find(uid);
    if (found == m_impl->m_objects.end())
        return false;
    range.assign(*static_cast<const ItemMap*>(found->second));
    return true;
}

CNOLViewItem* CNOLViewBase::getItemByID(int id) {
    const auto found = m_impl->m_byId.find(id);
    return found == m_impl->m_byId.end() ? nullptr : found->second;
}

const CNOLViewItem* CNOLViewBase::getItemByID(int id) const {
    const auto found = m_impl->m_byId.find(id);
    return found == m_impl->m_byId.end() ? nullptr : found->second;
}

const CNOLViewBase::ItemMap& CNOLViewBase::getItems() const {
    return m_impl->m_items;
}

void CNOLViewBase::getDsgnUIDsFromItems(std::vector<CNOLObjectUID>& out) const {
    for (const auto& [uid, items] : m_impl->m_objects)
        if (uid != NOLDATALAYER::nullObjectUID)
            out.push_back(uid);
}

bool CNOLViewBase::isHiddenItems() const {
    return m_impl->m_hidden > 0;
}

bool CNOLViewBase::isShowHiddenItems() const {
    return m_impl->m_showHidden;
}

// The flag can only become true while some item is hidden. For example, with 0 hidden items,
// show=true stores false. The layout stamp moves only when the stored value actually changes.
void CNOLViewBase::setShowHiddenItems(bool show) {
    const bool shown = m_impl->m_hidden > 0 && show;
    if (shown != m_impl->m_showHidden)
        touchLayout();
    m_impl->m_showHidden = shown;
}

std::uint64_t CNOLViewBase::getLayoutStamp() const {
    return m_impl->m_layoutStamp.load(std::memory_order_acquire);
}

void CNOLViewBase::touchLayout() {
    m_impl->m_layoutStamp.store(nextLayoutStamp(), std::memory_order_release);
}

std::uint64_t CNOLViewBase::getSizeStamp() const {
    return m_impl->m_sizeStamp.load(std::memory_order_acquire);
}

// Example: the log starts after stamp 40 and holds resizes at stamps 41 and 45. A query from 43
// returns the ID resized at 45 and true, while a query from 30 returns false.
bool CNOLViewBase::getResizedSince(std::uint64_t stamp, std::vector<int>& ids) const {
    if (stamp < m_impl->m_resizedFrom)
        return false;
    for (const auto& [at, id] : m_impl->m_resized)
        if (at > stamp)
            ids.push_back(id);
    return true;
}

// Once 256 entries are logged, the oldest 128 are dropped. m_resizedFrom becomes the last dropped
// stamp, so every query from that stamp on still sees each later resize.
void CNOLViewBase::noteResized(int id) {
    constexpr std::size_t kLogged = 256;
    if (m_impl->m_resized.size() >= kLogged) {
        const auto half = m_impl->m_resized.begin() + kLogged / 2;
        m_impl->m_resizedFrom = (half - 1)->first;
        m_impl->m_resized.erase(m_impl->m_resized.begin(), half);
    }
    const std::uint64_t stamp = nextLayoutStamp();
    m_impl->m_resized.emplace_back(stamp, id);
    m_impl->m_sizeStamp.store(stamp, std::memory_order_release);
}

void CNOLViewBase::beginLayoutWatch() {
    ++m_impl->m_watchDepth;
}

void CNOLViewBase::endLayoutWatch() {
    // Only the outermost end checks the watched items; an unmatched end is clamped back to depth
    // zero.
    if (--m_impl->m_watchDepth > 0)
        return;
    m_impl->m_watchDepth = 0;
    if (m_impl->m_watched.empty())
        return;
    bool changed = false;
    // Each item's current state is compared with the state saved before its first change, so an
    // item that changed and changed back does not move the stamp.
    for (const auto& [item, state] : m_impl->m_watched)
        changed = changed || item->watchedLayoutState() != state;
    m_impl->m_watched.clear();
    if (changed)
        touchLayout();
}

// Outside a watch the stamp moves at once. Inside one, emplace keeps the first saved state, so
// later notes for the same item never overwrite its starting state.
void CNOLViewBase::noteWatchedChange(const CNOLViewItem* item) {
    if (m_impl->m_watchDepth == 0)
        touchLayout();
    else
        m_impl->m_watched.emplace(item, item->watchedLayoutState());
}

bool CNOLViewBase::isFilterItems() const {
    return m_impl->m_filtered > 0;
}

bool CNOLViewBase::isLockedItems() const {
    return m_impl->m_locked > 0;
}

void CNOLViewBase::getChangedObjects(UIDSet& out) {
    m_impl->m_data->getChangedObject(out);
}

CNOLDsgnObj::enumEditState CNOLViewBase::analyzeObjectState(const CNOLDsgnObj* object) {
    return object->getStateEdit();
}

void CNOLViewBase::updateCoupledItems(const CNOLDsgnObj*) {}

void CNOLViewBase::hideIncomingItem(CNOLViewItem* item) {
    item->Hide();
}

void CNOLViewBase::incHiddenItem() {
    ++m_impl->m_hidden;
}

void CNOLViewBase::decHiddenItem() {
    decrementToZero(m_impl->m_hidden);
    // Once no item is hidden, showing hidden items is switched off too, and the layout moves
    // because shown rows may change.
    if (m_impl->m_hidden == 0 && m_impl->m_showHidden) {
        m_impl->m_showHidden = false;
        touchLayout();
    }
}

// The item's ID and object identity are read on every call, so they must be the same at removal as
// at registration. emplace never replaces, so a second item under a taken ID is not registered. An
// object's inner map is made with its first item and deleted with its last.
void CNOLViewBase::updateMaps(CNOLViewItem* item, enumUpdateType type) {
    const int id = item->getID();
    const CNOLObjectUID uid = item->getDsgnObjUID();
    if (type == UPDATE_ADD) {
        m_impl->m_items.emplace(id, item);
        m_impl->m_byId.emplace(id, item);
        ItemMap*& items = m_impl->m_objects[uid];
        if (!items)
            items = new ItemMap;
        items->emplace(id, item);
    } else if (type == UPDATE_REMOVE) {
        m_impl->m_items.erase(id);
        m_impl->m_byId.erase(id);
        const auto found = m_impl->m_objects.find(uid);
        if (found == m_impl->m_objects.end())
            return;
        found->second->erase(id);
        if (found->second->empty()) {
            delete found->second;
            m_impl->m_objects.erase(found);
        }
    }
}

void CNOLViewBase::hideIncomingItems(const UIDSet& objects) {
    for (const CNOLObjectUID& uid : objects) {
        const CNOLDsgnObj* object = m_impl->m_data->getObject(uid);
        // Only objects created in this batch are considered. The active view hides only those
        // created by other clients, while an inactive view hides all of them.
        if (!object || object->getStateEdit() != CNOLDsgnObj::EDIT_CREATED)
            continue;
        if (m_impl->m_active && !object->isFromOthersClients())
            continue;
        const auto found = m_impl->m_objects.find(uid);
        if (found == m_impl->m_objects.end())
            continue;
        // A copy: a derived view's hideIncomingItem may register or drop items of the object.
        const ItemMap items = *found->second;
        for (const auto& [id, item] : items)
            hideIncomingItem(item);
    }
}

void CNOLViewBase::incFilterItem() {
    ++m_impl->m_filtered;
}

void CNOLViewBase::decFilterItem() {
    decrementToZero(m_impl->m_filtered);
}

void CNOLViewBase::incLockedItem() {
    ++m_impl->m_locked;
}

void CNOLViewBase::decLockedItem() {
    decrementToZero(m_impl->m_locked);
}

} // namespace NOL::NOLVIEWS
