/*
 * Collections that gather design objects under one name: the base keeps the item type the
 * collection stands for and adds or takes out members through the object map first, then the
 * connected-UID list. The attributes and nets collections each register their own kind sets with
 * the map when built, and forward connect, disconnect and rename to the base, so what a collection
 * can hold is whatever its sets cover. Every change here is in memory only; no record is written.
 * A bus that connects a nets collection connects each of its nets in turn.
 */
#include "model/NOLDsgnCollObj.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSignalSupport.h"
#include "model/NOLDsgnSymbol.h"

namespace NOL::NOLDATALAYER {

using namespace SIGNALS;

// ---- CNOLDsgnCollObj --------------------------------------------------------------------------------------------

class CNOLDsgnCollObj::Impl : public CNOLSmallObject {
public:
    // The item type is set at construction and replaced only by assignment of a whole collection.
    explicit Impl(const CNOLObjectType& itemType) : m_itemType(itemType) {}
    CNOLObjectType m_itemType;
};

CNOLDsgnCollObj::CNOLDsgnCollObj(CNOLData* data, const CNOLObjectType& ownType, const CNOLObjectType& itemType)
    : CNOLDsgnObj(data, ownType), m_impl(std::make_unique<Impl>(itemType)) {}

CNOLDsgnCollObj::CNOLDsgnCollObj(const CNOLDsgnCollObj& other)
    : CNOLDsgnObj(other), m_impl(std::make_unique<Impl>(*other.m_impl)) {}

CNOLDsgnCollObj& CNOLDsgnCollObj::operator=(const CNOLDsgnCollObj& other) {
    if (this != &other) {
        CNOLDsgnObj::operator=(other);
        *m_impl = *other.m_impl;
    }
    return *this;
}

CNOLDsgnCollObj::~CNOLDsgnCollObj() = default;

const CNOLObjectType& CNOLDsgnCollObj::getItemType() const {
    return m_impl->m_itemType;
}

// Null and already connected objects are ignored, so connecting twice is harmless. The map is
// asked first: when it does not take the object, the refusal comes before the UID list or the edit
// state changes.
void CNOLDsgnCollObj::connectMember(CNOLDsgnObj* object, const std::string& detail) {
    if (!object || isConnect(object->getUID()))
        return;
    if (!getObjectsMap().addObject(object->getUID().getType(), object))
        throwRefused(ERR_REFUSED, MSG_CANNOT_CONNECT, detail);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

// The mirror of connectMember: an object that is not connected is ignored, and a map refusal
// leaves the UID list and edit state untouched.
void CNOLDsgnCollObj::disconnectMember(CNOLDsgnObj* object, const std::string& detail) {
    if (!object || !isConnect(object->getUID()))
        return;
    if (!getObjectsMap().removeObject(object->getUID().getType(), object))
        throwRefused(ERR_REFUSED, MSG_CANNOT_DISCONNECT, detail);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

// Only the in-memory name and edit state change; no record label is written.
void CNOLDsgnCollObj::renameCollection(const std::string& name) {
    setPropName(name);
    setPropEditState(EDIT_MODIFIED);
}

// ---- CNOLDsgnAttrs ----------------------------------------------------------------------------------------------

class CNOLDsgnAttrs::Impl : public CNOLSmallObject {
public:
    // Every kind that can carry an attribute shown as a head of its own. No set for attributes themselves: the
    // item type says what the collection stands for, not what it holds.
    Impl()
        : m_sets({CNOLDsgnComp::isType, CNOLDsgnFub::isType, CNOLDsgnSymbol::isType, CNOLDsgnFPGA::isType,
                  CNOLDsgnCompDef::isType, CNOLDsgnFubDef::isType, CNOLDsgnSymbolDef::isType, CNOLDsgnFPGADef::isType,
                  CNOLDsgnNet::isType, CNOLDsgnBus::isType}) {}
    CNOLKindSets<10> m_sets;
};

CNOLDsgnAttrs::CNOLDsgnAttrs(CNOLData* data)
    : CNOLDsgnCollObj(data, isType, CNOLDsgnAttr::isType), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
}

CNOLDsgnAttrs::CNOLDsgnAttrs(const CNOLDsgnAttrs& other) : CNOLDsgnCollObj(other), m_impl(std::make_unique<Impl>()) {
    // The sets are registered with this copy's own map before the source's contents are copied
    // into them, as the bus copy does.
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
}

CNOLDsgnAttrs& CNOLDsgnAttrs::operator=(const CNOLDsgnAttrs& other) {
    // The base assignment handles self-assignment itself; the check only guards the copy of the
    // kind sets.
    CNOLDsgnCollObj::operator=(other);
    if (this != &other)
        m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
    return *this;
}

CNOLDsgnAttrs::~CNOLDsgnAttrs() = default;

void CNOLDsgnAttrs::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnAttrs::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

// Only a group, or null to detach, is taken as parent; any other kind is refused before anything
// changes.
void CNOLDsgnAttrs::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnGroup::isType(parent))
        throwRefused(ERR_REFUSED, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_ATTRIBUTES);
    setPropParent(parent);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnAttrs::connectObj(CNOLDsgnObj* object) {
    connectMember(object, LBL_ATTRIBUTES);
}

void CNOLDsgnAttrs::disconnectObj(CNOLDsgnObj* object) {
    disconnectMember(object, LBL_ATTRIBUTES);
}

void CNOLDsgnAttrs::setName(const std::string& name) {
    renameCollection(name);
}

// ---- CNOLDsgnNets -----------------------------------------------------------------------------------------------

class CNOLDsgnNets::Impl : public CNOLSmallObject {
public:
    Impl() : m_sets({CNOLDsgnNet::isType}) {}
    CNOLKindSets<1> m_sets;
};

CNOLDsgnNets::CNOLDsgnNets(CNOLData* data)
    : CNOLDsgnCollObj(data, isType, CNOLDsgnNet::isType), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
}

CNOLDsgnNets::CNOLDsgnNets(const CNOLDsgnNets& other) : CNOLDsgnCollObj(other), m_impl(std::make_unique<Impl>()) {
    m_impl->m_sets.registerWith(getObjectsMap());
    m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
}

CNOLDsgnNets& CNOLDsgnNets::operator=(const CNOLDsgnNets& other) {
    CNOLDsgnCollObj::operator=(other);
    if (this != &other)
        m_impl->m_sets.assignFrom(other.m_impl->m_sets, getObjectsMap());
    return *this;
}

CNOLDsgnNets::~CNOLDsgnNets() = default;

void CNOLDsgnNets::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnNets::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

// Any parent, null included, is ignored: a nets collection keeps no owner.
void CNOLDsgnNets::setParent(CNOLDsgnObj* /*parent*/) {}

void CNOLDsgnNets::connectObj(CNOLDsgnObj* object) {
    connectMember(object, LBL_NETS);
}

void CNOLDsgnNets::disconnectObj(CNOLDsgnObj* object) {
    disconnectMember(object, LBL_NETS);
}

void CNOLDsgnNets::setName(const std::string& name) {
    renameCollection(name);
}

// Overwrites out with the collection name, then appends " / " and the block name for each
// connected net that has a parent, in connection order, with repeats kept. For a collection "N"
// holding two nets of block "B" and one net without a parent, out becomes "N / B / B".
void CNOLDsgnNets::getFullPath(std::string& out) const {
    out = getName();
    CNOLDsgnObjIters range;
    getConnect(range, CNOLDsgnNet::isType);
    for (; !range.atEnd(); ++range.current) {
        if (const CNOLDsgnObj* block = (*range.current)->getParent()) {
            out += " / ";
            out += block->getName();
        }
    }
}

} // namespace NOL::NOLDATALAYER
