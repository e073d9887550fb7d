/*
 * Builds the items of the expose dialog's view and carries out its operations. createView makes a
 * primary group holding one CNOLExExposedPrimaryItem per pin of the primary component, each
 * wrapping a CNOLExExposePin item, and the auxiliary groups come from createItem during the base
 * build. createItem turns each auxiliary object into either a frozen group of its own pins or a
 * dynamic group with one planned item per primary pin. Impl keeps only the IDs of groups and pins
 * and turns them back into items through the view's lookup, skipping IDs that no longer resolve.
 * The show, match, numbering and bus operations change only the items' visibility, matches and
 * names.
 */
#include "views/NOLExExposeView.h"

#include "datastore/NOLDataConfig.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"
#include "views/NOLCompareType.h"

#include <algorithm>
#include <climits>
#include <locale>
#include <map>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

// Auxiliary objects that get a group of their pins as they are: symbols, FPGAs and components.
class CNOLIsExExposePinsAuxFrozen : public CNOLDsgnObjVoyagerConst {
public:
    // The visit runs in the constructor, so getResult is ready at once; objects of any other kind
    // leave m_result false.
    explicit CNOLIsExExposePinsAuxFrozen(const CNOLDsgnObj* object) { object->acceptVoyager(this); }
    bool getResult() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnSymbol*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFPGA*) override { m_result = true; }
    void acceptObject(const CNOLDsgnComp*) override { m_result = true; }

private:
    bool m_result = false;
};

// Auxiliary objects that get a group of planned pins: FUBs.
class CNOLIsExExposePinsAuxDynamic : public CNOLDsgnObjVoyagerConst {
public:
    explicit CNOLIsExExposePinsAuxDynamic(const CNOLDsgnObj* object) { object->acceptVoyager(this); }
    bool getResult() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    void acceptObject(const CNOLDsgnFub*) override { m_result = true; }

private:
    bool m_result = false;
};

namespace {

// The objects of one kind connected to an object, in the provider's order.
template <class T, class Visit>
void forEachConnected(const CNOLDsgnObj* object, Visit visit) {
    // Only the objects passing T::isType are requested, and the cast below drops any entry that
    // still is not a T.
    CNOLDsgnObjIters range;
    object->getConnect(range, T::isType);
    for (; range.current != range.last; ++range.current)
        if (const T* connected = T::isType.cast(static_cast<const CNOLDsgnObj*>(*range.current)))
            visit(connected);
}

CNOLDsgnSlot::enumSlotType directionOf(const CNOLDsgnPin* pin) {
    // SLOT_ANY is the result whenever getTypeSlot leaves the value untouched.
    CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
    pin->getTypeSlot(type);
    return type;
}

std::string netNameOf(const CNOLExExposedPrimaryItem* item) {
    std::string name;
    item->getNetName(name);
    return name;
}

// The bus command's name of an index or a range: PREFIX[n], PREFIX[low:high].
std::string indexed(const std::string& prefix, const std::string& index) {
    return prefix + "[" + index + "]";
}

// The value of a run of decimal digits; false when it passes the int range.
bool decimalValue(const std::string& digits, long long& value) {
    // The check after each digit keeps value at or below INT_MAX before the next multiply, so the
    // long long never overflows: "2147483647" passes, while "2147483648" fails at its last digit.
    value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            return false;
    }
    return true;
}

// The prefix and trailing number of a net name; false without one, or when the number passes the int range (it
// would be read as the largest int and name a wrong bit).
bool splitBusIndex(const std::string& name, int& index, std::string& prefix) {
    long long value = 0;
    // The digits after the prefix are read again because an out-of-range trailing number would
    // otherwise come back as a wrong index; "DATA99999999999" gives false and its item is left out
    // of every bus.
    return splitTrailingNumber(name, index, prefix) && decimalValue(name.substr(prefix.size()), value);
}

} // namespace

class CNOLExExposeView::Impl {
public:
    // The auxiliary UIDs are copied, so createItem and isViewElement do not depend on the caller's
    // vector staying alive.
    Impl(CNOLExExposeView* view, const CNOLObjectUID& primary, const std::vector<CNOLObjectUID>& auxiliary)
        : m_view(view), m_auxiliary(auxiliary), m_primaryUID(primary) {}

    template <class T>
    T* itemOf(int id) const {
        return dynamic_cast<T*>(m_view->getItemByID(id));
    }
    // The primary items in group order.
    std::vector<CNOLExExposedPrimaryItem*> primaryItems() const;
    // The items of each frozen group in order.
    std::vector<std::vector<CNOLExExposedAuxFrozenItem*>> frozenItems() const;
    // Every primary item equal in name to the item, each with the given visit.
    template <class Visit>
    void forEachNamesake(const CNOLViewItem* item, const std::vector<CNOLExExposedPrimaryItem*>& primary,
                         Visit visit) const;

    void buildPrimary(const CNOLDsgnObj* component);
    void gatherPowerSupplyNets(const CNOLDsgnBlock* block);
    CNOLViewItem* buildFrozen(const CNOLDsgnObj* object);
    CNOLViewItem* buildDynamic(const CNOLDsgnObj* object);

    // m_primaryGroup stays 0 until buildPrimary has run, and createView uses that to skip a second
    // build; m_pins holds the CNOLExExposePin IDs in the component's pin order, which buildDynamic
    // and getPins rely on.
    CNOLExExposeView* m_view;
    int m_primaryGroup = 0;
    std::vector<int> m_pins;
    std::vector<int> m_frozenGroups;
    std::vector<int> m_dynamicGroups;
    std::vector<CNOLObjectUID> m_auxiliary;
    CNOLObjectUID m_primaryUID;
    std::string m_busNames;
    // Set together with m_busNames by the setters: setting the all flag clears the names, and
    // setting names clears the flag.
    bool m_reconstructAll = false;
    bool m_showDirections = false;
    std::vector<std::string> m_powerSupplyNets;
    std::vector<GlobalNet2SymbolDef> m_globalPinSymbols;
};

std::vector<CNOLExExposedPrimaryItem*> CNOLExExposeView::Impl::primaryItems() const {
    std::vector<CNOLExExposedPrimaryItem*> out;
    const CNOLExExposedPrimary* group = itemOf<CNOLExExposedPrimary>(m_primaryGroup);
    if (!group)
        return out;
    ExposeIDIters range;
    group->getItems(range);
    // An ID that no longer resolves to a primary item is skipped rather than returned as null.
    for (; !range.atEnd(); ++range.current)
        if (CNOLExExposedPrimaryItem* item = itemOf<CNOLExExposedPrimaryItem>(*range.current))
            out.push_back(item);
    return out;
}

std::vector<std::vector<CNOLExExposedAuxFrozenItem*>> CNOLExExposeView::Impl::frozenItems() const {
    std::vector<std::vector<CNOLExExposedAuxFrozenItem*>> out;
    for (const int groupID : m_frozenGroups) {
        const CNOLExExposedAuxFrozen* group = itemOf<CNOLExExposedAuxFrozen>(groupID);
        if (!group)
            continue;
        // The inner vector is added only for a group that resolves, so indexes of the result need
        // not line up with m_frozenGroups.
        std::vector<CNOLExExposedAuxFrozenItem*>& items = out.emplace_back();
        ExposeIDIters range;
        group->getItems(range);
        for (; !range.atEnd(); ++range.current)
            if (CNOLExExposedAuxFrozenItem* item = itemOf<CNOLExExposedAuxFrozenItem>(*range.current))
                items.push_back(item);
    }
    return out;
}

template <class Visit>
void CNOLExExposeView::Impl::forEachNamesake(const CNOLViewItem* item,
                                             const std::vector<CNOLExExposedPrimaryItem*>& primary, Visit visit) const {
    // Every candidate is compared against the one item, so several primary items of the same name
    // are all visited.
    const CNOLViewItemCmpByName sameName;
    for (CNOLExExposedPrimaryItem* candidate : primary)
        if (sameName.compare(candidate, item))
            visit(candidate);
}

void CNOLExExposeView::Impl::buildPrimary(const CNOLDsgnObj* component) {
    auto* group = new CNOLExExposedPrimary(m_view, component->getUID());
    group->setName(component->getName());
    forEachConnected<CNOLDsgnPin>(component, [&](const CNOLDsgnPin* pin) {
        CNOLExExposePin::SInit init;
        init.m_name = pin->getName();
        init.m_type = directionOf(pin);
        init.m_uid = pin->getUID();
        // A pin without a net gets its own name as net name; with several nets the first one's
        // name is kept while m_hasNet records that any net exists.
        init.m_netName = init.m_name;
        forEachConnected<CNOLDsgnNet>(pin, [&](const CNOLDsgnNet* net) {
            if (!init.m_hasNet)
                init.m_netName = net->getName();
            init.m_hasNet = true;
        });
        auto* pinItem = new CNOLExExposePin(m_view, init);
        // The pin item is registered before the primary item that wraps it, and its ID is appended
        // to m_pins, which the dynamic groups built later copy pin by pin.
        m_view->updateMaps(pinItem, UPDATE_ADD);
        m_pins.push_back(pinItem->getID());
        auto* item = new CNOLExExposedPrimaryItem(m_view, *pinItem);
        group->addItem(*item);
        m_view->updateMaps(item, UPDATE_ADD);
    });
    // The ID is set only after all pins are added, so a non-zero m_primaryGroup always means a
    // complete group.
    m_primaryGroup = group->getID();
    m_view->updateMaps(group, UPDATE_ADD);
}

void CNOLExExposeView::Impl::gatherPowerSupplyNets(const CNOLDsgnBlock* block) {
    const CNOLData* data = m_view->getDataProvider();
    forEachConnected<CNOLDsgnNet>(block, [&](const CNOLDsgnNet* net) {
        std::map<std::string, std::string> attributes;
        data->getAttrsOnBlock(net->getUID(), CNOLDataConfig::getPowerSupplyNetKey(), attributes, false);
        // A net counts as power supply when the provider reports any attribute under the
        // power-supply key for it; its value is not read.
        if (!attributes.empty())
            m_powerSupplyNets.push_back(net->getName());
    });
}

CNOLViewItem* CNOLExExposeView::Impl::buildFrozen(const CNOLDsgnObj* object) {
    auto* group = new CNOLExExposedAuxFrozen(m_view, object->getUID());
    group->setName(object->getName());
    forEachConnected<CNOLDsgnPin>(object, [&](const CNOLDsgnPin* pin) {
        auto* item = new CNOLExExposedAuxFrozenItem(m_view, pin->getUID(), directionOf(pin));
        item->setName(pin->getName());
        group->addItem(*item);
        m_view->updateMaps(item, UPDATE_ADD);
    });
    m_frozenGroups.push_back(group->getID());
    m_view->updateMaps(group, UPDATE_ADD);
    return group;
}

CNOLViewItem* CNOLExExposeView::Impl::buildDynamic(const CNOLDsgnObj* object) {
    auto* group = new CNOLExExposedAuxDynamic(m_view, object->getUID());
    group->setName(object->getName());
    // One planned item per primary pin, each matched to that pin item, so a dynamic group built
    // before buildPrimary would be empty.
    for (const int pinID : m_pins) {
        auto* item = new CNOLExExposedAuxDynamicItem(m_view);
        item->setMatchedItem(m_view->getItemByID(pinID));
        group->addItem(*item);
        m_view->updateMaps(item, UPDATE_ADD);
    }
    m_dynamicGroups.push_back(group->getID());
    m_view->updateMaps(group, UPDATE_ADD);
    return group;
}

// ---- the view -----------------------------------------------------------------------------------------------------

CNOLExExposeView::CNOLExExposeView(const CNOLData* data, CNOLObjectUID primary,
                                   const std::vector<CNOLObjectUID>& auxiliary)
    : CNOLViewBase(data), m_impl(new Impl(this, primary, auxiliary)) {}

CNOLExExposeView::~CNOLExExposeView() {
    // The loop walks a copy of the item map, so removing each item from the view's maps does not
    // change the map being iterated.
    const ItemMap items = getItems();
    for (const auto& [id, item] : items) {
        updateMaps(item, UPDATE_REMOVE);
        delete item;
    }
    delete m_impl;
}

bool CNOLExExposeView::createView() {
    // A second call (or one after the provider was busy) builds only what the first did not.
    if (!m_impl->m_primaryGroup) {
        const CNOLData* data = getDataProvider();
        const CNOLDsgnObj* component = data->getObject(m_impl->m_primaryUID);
        if (!component || !CNOLIsComponentObject(component).getResult())
            return false;
        const CNOLDsgnBlock* block =
            CNOLDsgnBlock::isType.cast(static_cast<const CNOLDsgnObj*>(component->getParent()));
        if (!block)
            return false;
        // The primary group is built before the base createView runs, because the dynamic groups
        // it creates read m_pins.
        m_impl->buildPrimary(component);
        m_impl->gatherPowerSupplyNets(block);
        data->getGlobalNets2SymDef(m_impl->m_globalPinSymbols);
    }
    // Runs on every call, including after an early build of the primary group, so a failed base
    // build can be retried later.
    return CNOLViewBase::createView();
}

void CNOLExExposeView::getPrimary(int& out) const {
    out = m_impl->m_primaryGroup;
}

void CNOLExExposeView::getAuxFrozen(ExposeIDIters& out) const {
    out.assign(m_impl->m_frozenGroups);
}

void CNOLExExposeView::getAuxDynamic(ExposeIDIters& out) const {
    out.assign(m_impl->m_dynamicGroups);
}

void CNOLExExposeView::getPins(ExposeIDIters& out) const {
    out.assign(m_impl->m_pins);
}

CNOLViewItem* CNOLExExposeView::getItem(const int& id) {
    return getItemByID(id);
}

const CNOLViewItem* CNOLExExposeView::getItem(const int& id) const {
    return getItemByID(id);
}

void CNOLExExposeView::createAuxDynamicItem(int& out) {
    auto* item = new CNOLExExposedAuxDynamicItem(this);
    updateMaps(item, UPDATE_ADD);
    out = item->getID();
}

void CNOLExExposeView::showSharedPins() {
    if (m_impl->m_frozenGroups.empty())
        return;
    const std::vector<CNOLExExposedPrimaryItem*> primary = m_impl->primaryItems();
    for (CNOLExExposedPrimaryItem* item : primary)
        item->Hide();
    for (const auto& group : m_impl->frozenItems())
        for (CNOLExExposedAuxFrozenItem* frozen : group) {
            frozen->Hide();
            // The frozen direction also stands in for a pin item that cannot be found, so a
            // missing pin never marks a direction mismatch.
            CNOLDsgnSlot::enumSlotType frozenDirection = CNOLDsgnSlot::SLOT_ANY;
            frozen->getDirection(frozenDirection);
            m_impl->forEachNamesake(frozen, primary, [&](CNOLExExposedPrimaryItem* item) {
                item->Show();
                frozen->Show();
                int pinID = 0;
                item->getPinID(pinID);
                const CNOLExExposePin* pin = m_impl->itemOf<CNOLExExposePin>(pinID);
                CNOLDsgnSlot::enumSlotType pinDirection = frozenDirection;
                if (pin)
                    pin->getDirection(pinDirection);
                // Only ever clears the same-direction mark; a primary item with several frozen
                // namesakes is cleared when any one of them differs.
                if (pinDirection != frozenDirection)
                    item->setSameDirection(false);
            });
        }
}

void CNOLExExposeView::showNoSharedPins() {
    if (m_impl->m_frozenGroups.empty())
        return;
    const std::vector<CNOLExExposedPrimaryItem*> primary = m_impl->primaryItems();
    // Everything is shown first, then both sides of every name pair are hidden, leaving only the
    // unshared pins visible.
    for (CNOLExExposedPrimaryItem* item : primary)
        item->Show();
    for (const auto& group : m_impl->frozenItems())
        for (CNOLExExposedAuxFrozenItem* frozen : group) {
            frozen->Show();
            m_impl->forEachNamesake(frozen, primary, [&](CNOLExExposedPrimaryItem* item) {
                item->Hide();
                frozen->Hide();
            });
        }
}

void CNOLExExposeView::showAllPins() {
    for (CNOLExExposedPrimaryItem* item : m_impl->primaryItems())
        item->Show();
    for (const auto& group : m_impl->frozenItems())
        for (CNOLExExposedAuxFrozenItem* frozen : group)
            frozen->Show();
}

void CNOLExExposeView::matchPinsByNamesWithFrozen(const int& groupID) {
    const CNOLExExposedAuxFrozen* group = m_impl->itemOf<CNOLExExposedAuxFrozen>(groupID);
    if (!group)
        return;
    std::vector<CNOLExExposedPrimaryItem*> selected = m_impl->primaryItems();
    // Only selected primary items can be matched, and each selected frozen item below is matched
    // against them.
    std::erase_if(selected, [](const CNOLExExposedPrimaryItem* item) { return !item->isSelected(); });
    ExposeIDIters range;
    group->getItems(range);
    for (; !range.atEnd(); ++range.current) {
        CNOLExExposedAuxFrozenItem* frozen = m_impl->itemOf<CNOLExExposedAuxFrozenItem>(*range.current);
        if (!frozen || !frozen->isSelected())
            continue;
        m_impl->forEachNamesake(frozen, selected, [&](CNOLExExposedPrimaryItem* item) {
            int pinID = 0;
            item->getPinID(pinID);
            // With several selected namesakes the match is set once per namesake, so the last one
            // in group order is the match that remains.
            frozen->setMatchedItem(getItemByID(pinID));
        });
    }
}

void CNOLExExposeView::autoFillNetName(const std::vector<CNOLExExposedPrimaryItem*>& items) {
    if (items.empty())
        return;
    // Only the first item's net name is read; the names the other items had are overwritten.
    const std::string first = netNameOf(items.front());
    const std::locale locale;
    std::size_t digitsAt = first.size();
    // Scans back over trailing digits; for "D007" digitsAt ends at 1, giving prefix "D" and value
    // 7.
    while (digitsAt > 0 && std::isdigit(first[digitsAt - 1], locale))
        --digitsAt;
    if (digitsAt == first.size()) {
        for (CNOLExExposedPrimaryItem* item : items)
            item->setNetName(first);
        return;
    }
    const std::string prefix = first.substr(0, digitsAt);
    long long value = 0;
    // Numbers past the int range are not numbered on: the names stay as they are.
    if (!decimalValue(first.substr(digitsAt), value) ||
        value + static_cast<long long>(items.size()) - 1 > static_cast<long long>(INT_MAX))
        return;
    for (CNOLExExposedPrimaryItem* item : items)
        item->setNetName(prefix + std::to_string(value++));
}

void CNOLExExposeView::setReconstructAllBuses(bool all) {
    m_impl->m_reconstructAll = all;
    m_impl->m_busNames.clear();
}

bool CNOLExExposeView::isReconstructAllBuses() const {
    return m_impl->m_reconstructAll;
}

bool CNOLExExposeView::setReconstructBusesNames(const std::string& names) {
    m_impl->m_reconstructAll = false;
    m_impl->m_busNames = names;
    return true;
}

void CNOLExExposeView::getReconstructBusesCmd(std::string& text) {
    // With neither the all flag nor any names set, nothing is rewritten and text is left
    // unchanged.
    if (!m_impl->m_reconstructAll && m_impl->m_busNames.empty())
        return;
    struct SBus {
        int m_lowest;
        int m_highest;
        std::vector<CNOLExExposedPrimaryItem*> m_ports;
    };
    std::map<std::string, SBus> buses;
    for (CNOLExExposedPrimaryItem* item : m_impl->primaryItems()) {
        int index = 0;
        std::string prefix;
        if (!splitBusIndex(netNameOf(item), index, prefix))
            continue;
        // This is a substring test: with names "DATA", the prefix "DAT" is chosen as well.
        if (!m_impl->m_reconstructAll && m_impl->m_busNames.find(prefix) == std::string::npos)
            continue;
        const std::string name = indexed(prefix, std::to_string(index));
        item->setNetName(name);
        // A new entry starts with index as both its low and its high bound, so the min and max
        // below leave it unchanged; later items of the same prefix widen the range.
        const auto [entry, added] = buses.try_emplace(prefix, SBus{index, index, {}});
        SBus& bus = entry->second;
        bus.m_lowest = std::min(bus.m_lowest, index);
        bus.m_highest = std::max(bus.m_highest, index);
        // Only items that already have a port name get one; they take the per-bit name first and
        // may be widened to the range below.
        if (item->hasPortName()) {
            item->setPortName(name);
            bus.m_ports.push_back(item);
        }
    }
    // std::map walks the prefixes in sorted order, so the command lists the buses alphabetically.
    for (const auto& [prefix, bus] : buses) {
        // A single-index bus keeps its DATA[3] net names but adds no range to the command.
        if (bus.m_lowest == bus.m_highest)
            continue;
        const std::string range = indexed(prefix, std::to_string(bus.m_lowest) + ":" + std::to_string(bus.m_highest));
        text += range + " ";
        // DATA0, DATA1 and DATA3, all with ports, give DATA[0:3], a span of 4 against 3 ports, so
        // the ports keep their per-bit names; only a full span gives each port the range name.
        if (static_cast<long long>(bus.m_highest) - bus.m_lowest + 1 == static_cast<long long>(bus.m_ports.size()))
            for (CNOLExExposedPrimaryItem* item : bus.m_ports)
                item->setPortName(range);
    }
}

void CNOLExExposeView::setShowDirections(bool show) {
    m_impl->m_showDirections = show;
}

bool CNOLExExposeView::isShowDirections() const {
    return m_impl->m_showDirections;
}

void CNOLExExposeView::getPowerSupplyNets(std::vector<std::string>& out) const {
    out = m_impl->m_powerSupplyNets;
}

void CNOLExExposeView::getGlobalPinSymbols(std::vector<GlobalNet2SymbolDef>& out) const {
    out = m_impl->m_globalPinSymbols;
}

void CNOLExExposeView::AfterRefresh(const UIDSet&, bool) {}

CNOLViewItem* CNOLExExposeView::createItem(const CNOLDsgnObj* object) {
    const std::vector<CNOLObjectUID>& auxiliary = m_impl->m_auxiliary;
    // Anything not listed as auxiliary, including the primary component, yields no group.
    if (!object || std::find(auxiliary.begin(), auxiliary.end(), object->getUID()) == auxiliary.end())
        return nullptr;
    const CNOLDsgnObj* found = getDataProvider()->getObject(object->getUID());
    if (!found)
        return nullptr;
    // The dynamic test comes first, so an object both visitors accept becomes a dynamic group.
    if (CNOLIsExExposePinsAuxDynamic(found).getResult())
        return m_impl->buildDynamic(found);
    if (CNOLIsExExposePinsAuxFrozen(found).getResult())
        return m_impl->buildFrozen(found);
    return nullptr;
}

void CNOLExExposeView::modifyItem(const CNOLDsgnObj*) {}

void CNOLExExposeView::deleteItem(const CNOLDsgnObj*) {}

bool CNOLExExposeView::isViewElement(const CNOLDsgnObj* object) {
    const CNOLObjectUID& uid = object->getUID();
    const std::vector<CNOLObjectUID>& auxiliary = m_impl->m_auxiliary;
    // Only the primary and auxiliary objects belong to the view; all other design objects are
    // ignored.
    return uid == m_impl->m_primaryUID || std::find(auxiliary.begin(), auxiliary.end(), uid) != auxiliary.end();
}

} // namespace NOL::NOLVIEWS
