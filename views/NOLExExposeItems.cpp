/*
 * Keeps the expose view's items behind private Impl objects that each item creates and deletes.
 * Pin items hold a copy of their design data, primary items the user's choices for one pin,
 * auxiliary items a matched item ID and a direction, and groups ordered lists of item IDs. Items
 * refer to each other only by item ID, with 0 meaning none, so every lookup goes through the view.
 * A primary item is built from a pin item and takes that pin's name, net name and ID at that
 * moment. Groups are filled with addItem and reordered with a sorter of the matching kind.
 */
#include "views/NOLExExposeItems.h"

#include "views/NOLExExposeSortType.h"

#include <algorithm>

namespace NOL::NOLVIEWS {

using NOLDATALAYER::CNOLDsgnSlot;
using NOLDATALAYER::CNOLObjectUID;
using NOLDATALAYER::nullObjectUID;

namespace {

// Reorders a group's IDs with the sorter as the less-than predicate; items it finds equal keep their order.
void sortIDs(std::vector<int>& ids, const CCompareType<int>* sorter) {
    // A null sorter leaves the order as added. stable_sort keeps items that compare equal in their
    // relative order, and it needs the sorter's compare to be a strict weak order.
    if (sorter)
        std::stable_sort(ids.begin(), ids.end(), CCompareTypeRef<int>(sorter));
}

// The state shared by both kinds of auxiliary pin item.
struct SAuxPinState {
    const CNOLViewItem* m_owner;
    // The ID of the matched item; 0 for none, as set by clearMatchedItem and by setMatchedItem
    // with null.
    int m_matched = 0;
    // Fixed at construction for a frozen item; a dynamic item starts at SLOT_INPUT and changes
    // through setDirection.
    CNOLDsgnSlot::enumSlotType m_direction;
};

} // namespace

// ---- pin item -----------------------------------------------------------------------------------------------------

class CNOLExExposePin::Impl {
public:
    Impl(CNOLExExposePin* owner, const SInit& init) : m_owner(owner), m_init(init) {}

    CNOLExExposePin* m_owner;
    // The whole init record is copied, so the pin's name, type and net stay available after the
    // caller's SInit is gone.
    SInit m_init;
};

CNOLExExposePin::CNOLExExposePin(CNOLViewBase* view, const SInit& init)
    : CNOLViewItem(view, init.m_uid, true), m_impl(new Impl(this, init)) {
    setName(init.m_name);
}

CNOLExExposePin::~CNOLExExposePin() {
    delete m_impl;
}

void CNOLExExposePin::getDirection(CNOLDsgnSlot::enumSlotType& out) const {
    out = m_impl->m_init.m_type;
}

bool CNOLExExposePin::hasNet() const {
    return m_impl->m_init.m_hasNet;
}

void CNOLExExposePin::getNetName(std::string& out) const {
    out = m_impl->m_init.m_netName;
}

// ---- primary item -------------------------------------------------------------------------------------------------

class CNOLExExposedPrimaryItem::Impl {
public:
    explicit Impl(CNOLExExposedPrimaryItem* owner) : m_owner(owner) {}

    CNOLExExposedPrimaryItem* m_owner;
    std::string m_portName;
    bool m_newNet = true;
    std::string m_netName;
    int m_pinID = 0;
    bool m_sameDirection = true;
    SGlobalPinSymbol m_globalPinSymbol;
};

CNOLExExposedPrimaryItem::CNOLExExposedPrimaryItem(CNOLViewBase* view, const CNOLExExposePin& pin)
    : CNOLViewItem(view, pin.getDsgnObjUID(), true), m_impl(new Impl(this)) {
    std::string name;
    pin.getName(name);
    setName(name);
    // The net name starts as the pin's own name, a proposal the user may change while the pin has
    // no net.
    m_impl->m_netName = name;
    // A pin with a net replaces the proposal with that net's name and clears m_newNet, after which
    // setNetName does nothing.
    if (pin.hasNet()) {
        pin.getNetName(m_impl->m_netName);
        m_impl->m_newNet = false;
    }
    // The pin is kept by item ID only; the view finds the pin item again through this ID.
    m_impl->m_pinID = pin.getID();
}

CNOLExExposedPrimaryItem::~CNOLExExposedPrimaryItem() {
    delete m_impl;
}

void CNOLExExposedPrimaryItem::setNetName(const std::string& name) {
    if (m_impl->m_newNet)
        m_impl->m_netName = name;
}

void CNOLExExposedPrimaryItem::getNetName(std::string& out) const {
    out = m_impl->m_netName;
}

void CNOLExExposedPrimaryItem::setPortName(const std::string& name) {
    m_impl->m_portName = name;
}

void CNOLExExposedPrimaryItem::getPortName(std::string& out) const {
    out = m_impl->m_portName;
}

bool CNOLExExposedPrimaryItem::hasPortName() const {
    return !m_impl->m_portName.empty();
}

void CNOLExExposedPrimaryItem::getPinID(int& out) const {
    out = m_impl->m_pinID;
}

bool CNOLExExposedPrimaryItem::isNewNet() const {
    return m_impl->m_newNet;
}

void CNOLExExposedPrimaryItem::setSameDirection(bool same) {
    m_impl->m_sameDirection = same;
}

bool CNOLExExposedPrimaryItem::isSameDirection() const {
    return m_impl->m_sameDirection;
}

void CNOLExExposedPrimaryItem::setGlobalPinSymbol(const SGlobalPinSymbol& symbol) {
    m_impl->m_globalPinSymbol = symbol;
}

void CNOLExExposedPrimaryItem::getGlobalPinSymbol(SGlobalPinSymbol& out) const {
    out = m_impl->m_globalPinSymbol;
}

// ---- auxiliary items ----------------------------------------------------------------------------------------------

class CNOLExExposedAuxFrozenItem::Impl : public SAuxPinState {};

CNOLExExposedAuxFrozenItem::CNOLExExposedAuxFrozenItem(CNOLViewBase* view, const CNOLObjectUID& pin,
                                                       CNOLDsgnSlot::enumSlotType type)
    : CNOLViewItem(view, pin, true), m_impl(new Impl{{this, 0, type}}) {}

CNOLExExposedAuxFrozenItem::~CNOLExExposedAuxFrozenItem() {
    delete m_impl;
}

void CNOLExExposedAuxFrozenItem::setMatchedItem(const CNOLViewItem* item) {
    // Only the ID is kept, not the item; null stores 0, the same as clearMatchedItem.
    m_impl->m_matched = item ? item->getID() : 0;
}

void CNOLExExposedAuxFrozenItem::clearMatchedItem() {
    m_impl->m_matched = 0;
}

void CNOLExExposedAuxFrozenItem::getMatchedItemID(int& out) const {
    out = m_impl->m_matched;
}

void CNOLExExposedAuxFrozenItem::getDirection(CNOLDsgnSlot::enumSlotType& out) const {
    out = m_impl->m_direction;
}

class CNOLExExposedAuxDynamicItem::Impl : public SAuxPinState {};

CNOLExExposedAuxDynamicItem::CNOLExExposedAuxDynamicItem(CNOLViewBase* view)
    : CNOLViewItem(view, nullObjectUID, true), m_impl(new Impl{{this, 0, CNOLDsgnSlot::SLOT_INPUT}}) {}

CNOLExExposedAuxDynamicItem::~CNOLExExposedAuxDynamicItem() {
    delete m_impl;
}

void CNOLExExposedAuxDynamicItem::setMatchedItem(const CNOLViewItem* item) {
    // Same rule as the frozen item: the ID, or 0 for null.
    m_impl->m_matched = item ? item->getID() : 0;
}

void CNOLExExposedAuxDynamicItem::clearMatchedItem() {
    m_impl->m_matched = 0;
}

void CNOLExExposedAuxDynamicItem::getMatchedItemID(int& out) const {
    out = m_impl->m_matched;
}

void CNOLExExposedAuxDynamicItem::setDirection(CNOLDsgnSlot::enumSlotType type) {
    m_impl->m_direction = type;
}

void CNOLExExposedAuxDynamicItem::getDirection(CNOLDsgnSlot::enumSlotType& out) const {
    out = m_impl->m_direction;
}

// ---- groups -------------------------------------------------------------------------------------------------------

class CNOLExExposedPrimary::Impl {
public:
    const CNOLViewItem* m_owner;
    std::vector<int> m_ids;
};

CNOLExExposedPrimary::CNOLExExposedPrimary(CNOLViewBase* view, const CNOLObjectUID& uid)
    : CNOLViewItem(view, uid, true), m_impl(new Impl{this, {}}) {}

CNOLExExposedPrimary::~CNOLExExposedPrimary() {
    delete m_impl;
}

void CNOLExExposedPrimary::getItems(ExposeIDIters& out) const {
    // The range refers into m_ids, so it reflects the list only until addItem, remItem or
    // sortItems next changes the vector.
    out.assign(m_impl->m_ids);
}

void CNOLExExposedPrimary::addItem(const CNOLExExposedPrimaryItem& item) {
    // IDs are appended in call order, which is the table order until sortItems; an ID added twice
    // appears twice.
    m_impl->m_ids.push_back(item.getID());
}

int CNOLExExposedPrimary::getItemsCount() const {
    return static_cast<int>(m_impl->m_ids.size());
}

const int& CNOLExExposedPrimary::getItem(int index) const {
    // A function-local static gives the out-of-range case a reference that stays valid after the
    // call returns.
    static const int none = 0;
    // An index of -1 or of getItemsCount() both give 0.
    if (index < 0 || index >= getItemsCount())
        return none;
    return m_impl->m_ids[static_cast<std::size_t>(index)];
}

void CNOLExExposedPrimary::sortItems(const PrimaryItemsSortType* sorter) {
    sortIDs(m_impl->m_ids, sorter);
}

class CNOLExExposedAuxFrozen::Impl {
public:
    const CNOLViewItem* m_owner;
    std::vector<int> m_ids;
};

CNOLExExposedAuxFrozen::CNOLExExposedAuxFrozen(CNOLViewBase* view, const CNOLObjectUID& uid)
    : CNOLViewItem(view, uid, true), m_impl(new Impl{this, {}}) {}

CNOLExExposedAuxFrozen::~CNOLExExposedAuxFrozen() {
    delete m_impl;
}

void CNOLExExposedAuxFrozen::getItems(ExposeIDIters& out) const {
    out.assign(m_impl->m_ids);
}

void CNOLExExposedAuxFrozen::addItem(const CNOLExExposedAuxFrozenItem& item) {
    m_impl->m_ids.push_back(item.getID());
}

void CNOLExExposedAuxFrozen::sortItems(const FrozenItemsSortType* sorter) {
    sortIDs(m_impl->m_ids, sorter);
}

class CNOLExExposedAuxDynamic::Impl {
public:
    const CNOLViewItem* m_owner;
    std::vector<int> m_ids;
};

CNOLExExposedAuxDynamic::CNOLExExposedAuxDynamic(CNOLViewBase* view, const CNOLObjectUID& uid)
    : CNOLViewItem(view, uid, true), m_impl(new Impl{this, {}}) {}

CNOLExExposedAuxDynamic::~CNOLExExposedAuxDynamic() {
    delete m_impl;
}

void CNOLExExposedAuxDynamic::getItems(ExposeIDIters& out) const {
    out.assign(m_impl->m_ids);
}

void CNOLExExposedAuxDynamic::addItem(const CNOLExExposedAuxDynamicItem& item) {
    m_impl->m_ids.push_back(item.getID());
}

void CNOLExExposedAuxDynamic::remItem(const int& id) {
    std::vector<int>& ids = m_impl->m_ids;
    // Only the first match is erased; other copies of the ID stay where they are.
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

void CNOLExExposedAuxDynamic::sortItems(const DynamicItemsSortType* sorter) {
    // The same stable sort as the other groups; a null sorter changes nothing.
    sortIDs(m_impl->m_ids, sorter);
}

} // namespace NOL::NOLVIEWS
