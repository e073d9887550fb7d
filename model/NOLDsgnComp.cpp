/*
 * Implements the component level of a symbol and its two definition kinds. A component registers
 * one extra set, for blocks, with the objects map it inherits. Its connect and disconnect run the
 * symbol's own step first and then add or remove one more count on the object's identity. The
 * component definition files blocks straight into that set, skipping the symbol's step, and passes
 * every other kind down through the component. FPGA objects add an in-memory type, and both
 * definitions accept only the design, or null, as parent and ignore any definition given to them.
 */
#include "model/NOLDsgnComp.h"

#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDesign.h"

namespace NOL::NOLDATALAYER {

// The component level's record: the child blocks, and the two steps the component adds to the symbol's
// connection and disconnection.
class CNOLDsgnComp::Impl : public CNOLSmallObject {
public:
    // Ties m_blocks to the block kind in the map, so blocks filed through the map for that kind
    // land in this set; every constructor calls it before anything is copied.
    void registerSets(CNOLObjListMap& map) { map.addList(CNOLDsgnBlock::isType, &m_blocks); }

    // Empties this set, then refills it through the map instead of assigning the set, so each
    // copied block is filed as a connection would file it; the source is only read.
    void copyFrom(const Impl& other, CNOLObjListMap& map) {
        m_blocks.clear();
        for (CNOLDsgnObj* block : other.m_blocks)
            map.addObject(CNOLDsgnBlock::isType, block);
    }

    // Connection test first: an object that is not connected leaves both counts and the edit state
    // alone.
    void disconnect(CNOLDsgnComp& self, CNOLDsgnObj* object) const {
        if (!object || !self.isConnect(object->getUID()))
            return;
        // Qualified call, so the symbol's own step runs without virtual dispatch; a plain call
        // would reach the most derived override (for a definition that is
        // CNOLDsgnCompDef::disconnectObj, which calls back here) and never end.
        self.CNOLDsgnSymbol::disconnectObj(object);
        // The component's own count: the symbol step took its count off, and this takes off the
        // one that connect added.
        self.removeConnectObjUID(object->getUID());
        self.setPropEditState(EDIT_MODIFIED);
    }

    // Already connected: returns before the symbol step, so connecting twice adds no counts.
    void connect(CNOLDsgnComp& self, CNOLDsgnObj* object) const {
        if (!object || self.isConnect(object->getUID()))
            return;
        // Qualified for the same reason as in disconnect: CNOLDsgnCompDef::connectObj reaches this
        // through CNOLDsgnComp::connectObj, and virtual dispatch would loop back into it.
        self.CNOLDsgnSymbol::connectObj(object);
        self.addConnectObjUID(object->getUID());
        self.setPropEditState(EDIT_MODIFIED);
    }

    CNOLDsgnObjSet m_blocks;
};

// ---- CNOLDsgnComp ------------------------------------------------------------------------------------------------

CNOLDsgnComp::CNOLDsgnComp(CNOLData* data, const CNOLObjectType& type)
    : CNOLDsgnSymbol(data, type), m_impl(std::make_unique<Impl>()) {
    m_impl->registerSets(getObjectsMap());
}

CNOLDsgnComp::CNOLDsgnComp(const CNOLDsgnComp& other) : CNOLDsgnSymbol(other), m_impl(std::make_unique<Impl>()) {
    // Registration has to come before copyFrom, which files the blocks through the map.
    m_impl->registerSets(getObjectsMap());
    m_impl->copyFrom(*other.m_impl, getObjectsMap());
}

CNOLDsgnComp& CNOLDsgnComp::operator=(const CNOLDsgnComp& other) {
    if (this != &other) {
        // The symbol level empties the all-objects set and files its own kinds again; the blocks follow.
        CNOLDsgnSymbol::operator=(other);
        m_impl->copyFrom(*other.m_impl, getObjectsMap());
    }
    return *this;
}

CNOLDsgnComp::~CNOLDsgnComp() = default;

void CNOLDsgnComp::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnComp::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnComp::connectObj(CNOLDsgnObj* object) {
    m_impl->connect(*this, object);
}

void CNOLDsgnComp::disconnectObj(CNOLDsgnObj* object) {
    m_impl->disconnect(*this, object);
}

void CNOLDsgnComp::setName(const std::string& name) {
    CNOLDsgnSymbol::setName(name);
}

// ---- CNOLDsgnCompDef ---------------------------------------------------------------------------------------------

CNOLDsgnCompDef::CNOLDsgnCompDef(CNOLData* data) : CNOLDsgnComp(data, isType) {}

CNOLDsgnCompDef::CNOLDsgnCompDef(const CNOLDsgnCompDef& other) = default;

CNOLDsgnCompDef& CNOLDsgnCompDef::operator=(const CNOLDsgnCompDef& other) = default;

CNOLDsgnCompDef::~CNOLDsgnCompDef() = default;

void CNOLDsgnCompDef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnCompDef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

// Null releases the object; a parent that is not a design goes to refuse with 102.
void CNOLDsgnCompDef::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnDesign::isType(parent))
        refuse(102, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_COMPONENT_DEFINITION);
    reparentInMemory(parent);
}

void CNOLDsgnCompDef::connectObj(CNOLDsgnObj* object) {
    // CNOLDsgnComp::connectObj tests the connection again below, and that test still passes
    // because nothing has been counted yet.
    if (!object || isConnect(object->getUID()))
        return;
    if (CNOLDsgnBlock::isType(object)) {
        // The block implementing the definition keeps its own editor type, and counts once.
        if (!getObjectsMap().addObject(CNOLDsgnBlock::isType, object))
            refuse(102, MSG_CANNOT_CONNECT, LBL_COMPONENT_DEFINITION);
    } else {
        // The symbol step plus the component's count; the count below adds the definition's own on
        // top.
        CNOLDsgnComp::connectObj(object);
    }
    // For a block this is its only count; for any other object it is the extra one.
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnCompDef::disconnectObj(CNOLDsgnObj* object) {
    // CNOLDsgnComp::disconnectObj's own test below still passes, since the definition's count is
    // only taken off after it.
    if (!object || !isConnect(object->getUID()))
        return;
    if (CNOLDsgnBlock::isType(object)) {
        if (!getObjectsMap().removeObject(CNOLDsgnBlock::isType, object))
            refuse(102, MSG_CANNOT_DISCONNECT, LBL_COMPONENT_DEFINITION);
    } else {
        CNOLDsgnComp::disconnectObj(object);
    }
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

// A definition refers to no further definition: whatever is passed is ignored, and the override is
// private here.
void CNOLDsgnCompDef::setDefinition(CNOLDsgnSymbol* /*definition*/) {}

// ---- CNOLDsgnFPGA ------------------------------------------------------------------------------------------------

class CNOLDsgnFPGA::Impl : public CNOLSmallObject {
public:
    // Starts neutral; copying the Impl whole is how a copy or an assignment takes the source's
    // value.
    enumFPGAType m_type = FPGA_TYPE_NONE;
};

CNOLDsgnFPGA::CNOLDsgnFPGA(CNOLData* data, const CNOLObjectType& type)
    : CNOLDsgnComp(data, type), m_impl(std::make_unique<Impl>()) {}

CNOLDsgnFPGA::CNOLDsgnFPGA(const CNOLDsgnFPGA& other)
    : CNOLDsgnComp(other), m_impl(std::make_unique<Impl>(*other.m_impl)) {}

CNOLDsgnFPGA& CNOLDsgnFPGA::operator=(const CNOLDsgnFPGA& other) {
    if (this != &other) {
        CNOLDsgnComp::operator=(other);
        *m_impl = *other.m_impl;
    }
    return *this;
}

CNOLDsgnFPGA::~CNOLDsgnFPGA() = default;

void CNOLDsgnFPGA::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFPGA::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnFPGA::setTypeFPGA(const enumFPGAType& type) {
    m_impl->m_type = type;
    setPropEditState(EDIT_MODIFIED);
}

// Reads only; unlike the setter it marks nothing modified.
void CNOLDsgnFPGA::getTypeFPGA(enumFPGAType& out) const {
    out = m_impl->m_type;
}

// ---- CNOLDsgnFPGADef ---------------------------------------------------------------------------------------------

CNOLDsgnFPGADef::CNOLDsgnFPGADef(CNOLData* data) : CNOLDsgnFPGA(data, isType) {}

void CNOLDsgnFPGADef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFPGADef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

// Same rule as the component definition: null releases, a non-design parent goes to refuse with
// 102.
void CNOLDsgnFPGADef::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnDesign::isType(parent))
        refuse(102, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_COMPONENT_DEFINITION);
    reparentInMemory(parent);
}

void CNOLDsgnFPGADef::setDefinition(CNOLDsgnSymbol* /*definition*/) {}

} // namespace NOL::NOLDATALAYER
