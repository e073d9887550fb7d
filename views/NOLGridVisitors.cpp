/*
 * Three visitors that inspect a design object's kind to fill a result for the grid's head rows.
 * CNOLGridHeadType classifies an object's head, deferring to the parent for pins and groups.
 * CNOLGridParentForObject adds to a set the objects a row sits under, preferring a connected group
 * where the kind allows one. CNOLGridObject2ItemProps sets a head cell's status, expand and
 * visibility flags. The last two hold their output pointer only during collect or apply, setting
 * it before the visit and clearing it after, so their slots rely on being reached from inside
 * those calls.
 */
#include "views/NOLGridVisitors.h"

#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewSettings.h"

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

namespace {

// The symbol's component type that marks a symbol standing for no part: it gets no head.
constexpr int noHeadComponentType = 0x4000;

// Whether any slot of the kind connected to the object is wider than 0.
bool hasWideSlot(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    // Every connected object of the given kind is treated as a slot. The loop returns true at the
    // first one wider than 0 and false when none is.
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    for (; range.current != range.last; ++range.current)
        if (static_cast<const CNOLDsgnSlot*>(*range.current)->getCurrentWidth() > 0)
            return true;
    return false;
}

} // namespace

CNOLGridHeadType::CNOLGridHeadType(const CNOLDsgnObj* object) {
    if (object)
        object->acceptVoyager(this);
}

// Starts at HEAD_SIGNAL and drops to HEAD_NONE as soon as any of the pair's nets has a bus
// connected.
void CNOLGridHeadType::acceptObject(const CNOLDsgnDiffPair* pair) {
    m_result = HEAD_SIGNAL;
    CNOLDsgnObjIters nets;
    pair->getConnect(nets, CNOLDsgnNet::isType);
    for (; nets.current != nets.last; ++nets.current)
        if ((*nets.current)->getCountConnect(CNOLDsgnBus::isType) > 0) {
            // The pair shows inside the bus instead.
            m_result = HEAD_NONE;
            return;
        }
}

void CNOLGridHeadType::acceptObject(const CNOLDsgnPin* pin) {
    takeParentsType(pin, HEAD_NONE);
}

void CNOLGridHeadType::acceptObject(const CNOLDsgnGroup* group) {
    takeParentsType(group, HEAD_SIGNAL);
}

void CNOLGridHeadType::acceptObject(const CNOLDsgnSymbol* symbol) {
    int type = 0;
    symbol->getTypeComp(type);
    // Any component type other than the marker gives HEAD_INSTANCE.
    m_result = type == noHeadComponentType ? HEAD_NONE : HEAD_INSTANCE;
}

// Recurses through a temporary CNOLGridHeadType on the parent, so a pin on a symbol takes the
// symbol's head type. The fallback applies only when there is no parent: HEAD_NONE for a pin,
// HEAD_SIGNAL for a group.
void CNOLGridHeadType::takeParentsType(const CNOLDsgnObj* object, int fallback) {
    const CNOLDsgnObj* parent = object->getParent();
    m_result = parent ? CNOLGridHeadType(parent).getHeadType() : fallback;
}

// A null object adds nothing, and m_out points at the caller's set only while the visit runs.
void CNOLGridParentForObject::collect(ObjectSet& out, const CNOLDsgnObj* object) {
    if (!object)
        return;
    m_out = &out;
    object->acceptVoyager(this);
    m_out = nullptr;
}

// Only the first connected group is added. True tells the caller that the group decides and no
// other parent is looked up.
bool CNOLGridParentForObject::groupRule(const CNOLDsgnObj* object) {
    CNOLDsgnObjIters groups;
    object->getConnect(groups, CNOLDsgnGroup::isType);
    if (groups.current == groups.last)
        return false;
    m_out->insert(*groups.current);
    return true;
}

void CNOLGridParentForObject::groupOrParent(const CNOLDsgnObj* object) {
    if (groupRule(object))
        return;
    if (const CNOLDsgnObj* parent = object->getParent())
        m_out->insert(parent);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnDiffPair* pair) {
    groupRule(pair);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnPort* port) {
    groupOrParent(port);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnPin* pin) {
    groupOrParent(pin);
}

// Without a group, a net goes under every connected bus, or under every connected diff pair when
// it has no bus.
void CNOLGridParentForObject::acceptObject(const CNOLDsgnNet* net) {
    if (groupRule(net))
        return;
    CNOLDsgnObjIters owners;
    net->getConnect(owners, CNOLDsgnBus::isType);
    if (owners.current == owners.last)
        net->getConnect(owners, CNOLDsgnDiffPair::isType);
    m_out->insert(owners.current, owners.last);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnGroup* group) {
    if (const CNOLDsgnObj* parent = group->getParent())
        m_out->insert(parent);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnFub* fub) {
    groupOrParent(fub);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnSymbol* symbol) {
    groupOrParent(symbol);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnFPGA* fpga) {
    groupOrParent(fpga);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnComp* comp) {
    groupOrParent(comp);
}

// Order of preference: group, then owning bus, then the first connected diff pair.
void CNOLGridParentForObject::acceptObject(const CNOLDsgnBus* bus) {
    if (groupRule(bus))
        return;
    if (const CNOLDsgnBus* owner = bus->getBusOwner()) {
        m_out->insert(owner);
        return;
    }
    CNOLDsgnObjIters pairs;
    bus->getConnect(pairs, CNOLDsgnDiffPair::isType);
    if (pairs.current != pairs.last)
        m_out->insert(*pairs.current);
}

// The top block adds nothing; any other block goes under every one of its instances.
void CNOLGridParentForObject::acceptObject(const CNOLDsgnBlock* block) {
    if (block->getUID() == m_topBlock)
        return;
    CNOLDsgnObjIters instances;
    block->getInstanceObj(instances);
    m_out->insert(instances.current, instances.last);
}

void CNOLGridParentForObject::acceptObject(const CNOLDsgnAttrs* attrs) {
    groupRule(attrs);
}

// A null object leaves the head untouched, and m_head is set only for the length of the visit.
void CNOLGridObject2ItemProps::apply(CNOLGViewCell& head, const CNOLDsgnObj* object) {
    if (!object)
        return;
    m_head = &head;
    object->acceptVoyager(this);
    m_head = nullptr;
}

// The wide flag is OR'd in so other status bits survive, and every port or pin head expands into
// slots.
void CNOLGridObject2ItemProps::slotRule(const CNOLDsgnObj* slot) {
    if (static_cast<const CNOLDsgnSlot*>(slot)->getCurrentWidth() > 0)
        m_head->setSpecialStatus(m_head->getSpecialStatus() | CNOLGViewCell::STATUS_WIDE_SLOT);
    m_head->setExpandType(CNOLGViewCell::EXPAND_SLOTS);
}

void CNOLGridObject2ItemProps::instanceRule(const CNOLDsgnSymbol* instance) {
    // Starts from the head's current status so that flags set earlier are kept; the result is
    // written back once.
    int status = m_head->getSpecialStatus();
    if (instance->isOutOfDate())
        status |= CNOLGViewCell::STATUS_OUT_OF_DATE;
    if (hasWideSlot(instance, CNOLDsgnPin::isType))
        status |= CNOLGViewCell::STATUS_WIDE_SLOT;
    m_head->setSpecialStatus(status);
}

void CNOLGridObject2ItemProps::pinRule(const CNOLDsgnObj* object) {
    if (object->getCountConnect(CNOLDsgnPin::isType) > 0)
        m_head->setAllowedExpandType(5);
}

void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnPort* port) {
    slotRule(port);
}

void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnPin* pin) {
    slotRule(pin);
}

// Adds one value per member net: the name of that net's parent block, skipping nets with no
// parent.
void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnNets* nets) {
    CNOLDsgnObjIters members;
    nets->getConnect(members, CNOLDsgnNet::isType);
    for (; members.current != members.last; ++members.current)
        if (const CNOLDsgnObj* block = (*members.current)->getParent())
            m_head->addValue(block->getName());
}

void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnFub* fub) {
    pinRule(fub);
}

void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnSymbol* symbol) {
    // instanceRule and pinRule run before the toggle below, which acts on whatever pinRule left.
    instanceRule(symbol);
    pinRule(symbol);
    // A symbol with pins offers 4 (its pins only), one without pins nothing.
    m_head->setAllowedExpandType(m_head->getAllowedExpandType() ^ 1);
}

void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnFPGA* fpga) {
    instanceRule(fpga);
    pinRule(fpga);
}

void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnComp* comp) {
    instanceRule(comp);
    pinRule(comp);
}

// Blocks always show expanded into children. A block with ports then has its allowed expand type
// replaced by 5, overriding the EXPAND_CHILDREN set above.
void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnBlock* block) {
    m_head->setIsAlwaysExpanded(true);
    m_head->setAllowedExpandType(CNOLGViewCell::EXPAND_CHILDREN);
    m_head->setExpandChildType(m_head->getExpandChildType() | CNOLGViewCell::EXPAND_CHILDREN);
    if (hasWideSlot(block, CNOLDsgnPort::isType))
        m_head->setSpecialStatus(m_head->getSpecialStatus() | CNOLGViewCell::STATUS_WIDE_SLOT);
    if (block->getCountConnect(CNOLDsgnPort::isType) > 0)
        m_head->setAllowedExpandType(5);
}

void CNOLGridObject2ItemProps::acceptObject(const CNOLDsgnAttrs*) {
    std::string name;
    m_head->getName(name);
    // Shown when no settings are attached or the settings show a property with the head's name;
    // the head is made read-only either way.
    if (!m_settings || m_settings->isPropertyShown(name))
        m_head->Show();
    else
        m_head->Hide();
    m_head->setReadOnly(true);
}

} // namespace NOL::NOLVIEWS
