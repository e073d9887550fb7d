/*
 * Keeps the design's membership and mirrors it into the project snapshot. A visitor sorts each
 * object once into definition, group, block or other. That kind decides which record connectObj
 * creates and which remover disconnectObj calls, both only while write-through is on. Creation
 * runs under a guard that removes the new record and clears the object's source index unless the
 * in-memory connection also succeeds. Top blocks and the definitions-loaded flag live beside the
 * six kind sets and change only in memory.
 */
#include "model/NOLDsgnDesign.h"

#include "datastore/NOLAddedRecord.h"
#include "datastore/NOLData.h"

#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"

#include <functional>

namespace NOL::NOLDATALAYER {
namespace {

// The kinds whose records the design makes and removes, found with one visit.
class DesignMember : public CNOLDsgnObjVoyagerConst {
public:
    // OTHER stays for every kind without an override below, and it makes connectObj skip record
    // creation.
    enum Kind { OTHER, DEFINITION, GROUP, BLOCK };

    // Sorting happens during construction: the object's acceptVoyager calls back the overload for
    // its own kind.
    explicit DesignMember(const CNOLDsgnObj* object) { object->acceptVoyager(this); }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    // The using declaration above keeps the base overloads visible, so a kind without an override
    // here resolves to the base and kind stays OTHER. Component, symbol and FPGA definitions are
    // both hierarchical and placeable.
    void acceptObject(const CNOLDsgnCompDef*) override {
        definition({Quarry::eCompHierarchical, Quarry::eCompPlaceable});
    }
    void acceptObject(const CNOLDsgnSymbolDef*) override {
        definition({Quarry::eCompHierarchical, Quarry::eCompPlaceable});
    }
    void acceptObject(const CNOLDsgnFPGADef*) override {
        definition({Quarry::eCompHierarchical, Quarry::eCompPlaceable});
    }
    // A FUB definition's record is hierarchical only, not placeable.
    void acceptObject(const CNOLDsgnFubDef*) override { definition({Quarry::eCompHierarchical}); }
    void acceptObject(const CNOLDsgnGroup*) override { kind = GROUP; }
    void acceptObject(const CNOLDsgnBlock*) override { kind = BLOCK; }

    Kind kind = OTHER;
    // The component types a new definition record gets.
    Quarry::BitContainerT<Quarry::ECompType> compTypes;

private:
    void definition(const Quarry::BitContainerT<Quarry::ECompType>& types) {
        kind = DEFINITION;
        compTypes = types;
    }
};

// The constraint configuration of a new block, through the data provider (over the host's constraint-reuse
// interface; without that interface there is nothing to initialise, which is success).
bool initRulConfig(CNOLData* data, Quarry::MutableContainerT<Quarry::ISnapshot>& snapshot, const std::string& name) {
    // A null data provider also counts as success, so no constraint step runs and the block still
    // connects.
    return data ? data->initRulConfig(snapshot, name) : true;
}

} // namespace

class CNOLDsgnDesign::Impl : public CNOLSmallObject {
public:
    explicit Impl(CNOLDsgnDesign* owner) : m_owner(owner) {}

    // The six kinds a design takes, in their fixed order, each with its set.
    void registerSets(CNOLObjListMap& map) {
        map.addList(CNOLDsgnBlock::isType, &m_blocks);
        map.addList(CNOLDsgnCompDef::isType, &m_compDefs);
        map.addList(CNOLDsgnFubDef::isType, &m_fubDefs);
        map.addList(CNOLDsgnSymbolDef::isType, &m_symbolDefs);
        map.addList(CNOLDsgnFPGADef::isType, &m_fpgaDefs);
        map.addList(CNOLDsgnGroup::isType, &m_groups);
    }

    void copyFrom(const Impl& other, CNOLObjListMap& map) {
        // The own sets are emptied first, so an assignment keeps no object the source lacks.
        for (CNOLDsgnObjSet* set : {&m_blocks, &m_compDefs, &m_fubDefs, &m_symbolDefs, &m_fpgaDefs, &m_groups})
            set->clear();
        // Each object is filed under the type in its own UID, so it lands in the set registered
        // for that type (a group in m_groups) rather than being copied set by set.
        for (const CNOLDsgnObjSet* set : {&other.m_blocks, &other.m_compDefs, &other.m_fubDefs, &other.m_symbolDefs,
                                          &other.m_fpgaDefs, &other.m_groups})
            for (CNOLDsgnObj* object : *set)
                map.addObject(object->getUID().getType(), object);
        // Top blocks are not registered with the map, so they are copied directly and are no
        // connections.
        m_topBlocks = other.m_topBlocks;
        m_componentsDefsLoaded = other.m_componentsDefsLoaded;
    }

    CNOLDsgnDesign* m_owner;
    CNOLDsgnObjSet m_blocks, m_compDefs, m_fubDefs, m_symbolDefs, m_fpgaDefs, m_groups;
    CNOLDsgnObjSet m_topBlocks;
    bool m_componentsDefsLoaded = false;
};

CNOLDsgnDesign::CNOLDsgnDesign(CNOLData* data) : CNOLDsgnSrcObj(isType, data), m_impl(std::make_unique<Impl>(this)) {
    m_impl->registerSets(getObjectsMap());
}

CNOLDsgnDesign::CNOLDsgnDesign(const CNOLDsgnDesign& other)
    : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>(this)) {
    m_impl->registerSets(getObjectsMap());
    m_impl->copyFrom(*other.m_impl, getObjectsMap());
}

CNOLDsgnDesign& CNOLDsgnDesign::operator=(const CNOLDsgnDesign& other) {
    if (this != &other) {
        CNOLDsgnSrcObj::operator=(other);
        // The base assignment runs first; the map is then emptied of all objects, so the design
        // ends with only the source's connections.
        getObjectsMap().clearAllObjects();
        m_impl->copyFrom(*other.m_impl, getObjectsMap());
    }
    return *this;
}

CNOLDsgnDesign::~CNOLDsgnDesign() = default;

void CNOLDsgnDesign::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnDesign::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnDesign::setParent(CNOLDsgnObj* /*parent*/) {}

void CNOLDsgnDesign::connectObj(CNOLDsgnObj* object) {
    // Returns before any record is made, so connecting the same object twice creates one record.
    if (!object || isConnect(object->getUID()))
        return;
    const DesignMember member(object);
    Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
    // Null when the object is not a source object; the guard's callback tests for that before
    // clearing anything.
    CNOLDsgnSrcObj* source = CNOLIsSourceObject(object).getObject();
    // A record the design added for an object, removed again unless kept: a later step that fails (its index, its
    // type, the block's default configuration) would otherwise leave a record that no object stands for, and a
    // look-up by name before the transaction is rolled back (an undone open of the block) would load it.
    CNOLAddedRecord<Quarry::ISnapshot> adding(getDataProvider(), snapshot, [source](const Quarry::Index& index) {
        // Clears the index only while it is still the one bound to the removed record, so a source
        // that was given another index in between keeps it.
        if (source && source->getUIDSrc() == index)
            source->setUIDSrc(Quarry::Index());
    });
    // With write-through off, or for kind OTHER, nothing is written and the in-memory connection
    // below alone decides the outcome.
    if (getSrcUpdate() && member.kind != DesignMember::OTHER) {
        const std::string typeName = getDsgnObjTypeName(object);
        const std::string& name = object->getName();
        const std::string notCreated = MSG_OBJECT_CANNOT_BE_CREATED + typeName + " " + name;
        const Quarry::Index index = getUIDSrc();
        static const int notLocked = 203, notAdded = 207, noIndex = 209, typeNotSet = 208, noConfig = 204;

        // Every record below is added through this locked snapshot.
        Quarry::Result result = Quarry::LockerT<Quarry::ISnapshot>::Lock(getSnapshot(), snapshot);
        checkQuarryResult(result, snapshot.IsValid(), &notLocked, notCreated, LBL_QUARRY_SNAPSHOT, index);

        Quarry::Index added;
        if (member.kind == DesignMember::DEFINITION) {
            Quarry::MutableContainerT<Quarry::IComp> record;
            // The object's name is passed as both names of the new definition; compTypes comes
            // from the visitor.
            result = snapshot->AddCompDefinition(record, name, name, member.compTypes);
            checkQuarryResult(result, record.IsValid(), &notAdded, notCreated, LBL_QUARRY_SNAPSHOT, index);
            // Registered with its remover before the index is asked for, so a failing GetIndex
            // still has the record removed.
            adding.added(record, &Quarry::ISnapshot::RemoveCompDefinition);
            result = record->GetIndex(added);
            checkQuarryResult(result, record.IsValid(), &noIndex, notCreated, LBL_QUARRY_SNAPSHOT, index);
            // Binding the index lets the guard's callback recognise the source index set on the
            // next line once the record is removed.
            adding.bind(added);
            source->setUIDSrc(added);
        } else if (member.kind == DesignMember::GROUP) {
            Quarry::MutableContainerT<Quarry::IGroup> record;
            result = snapshot->AddGroup(record, name, Quarry::eGroupUser);
            checkQuarryResult(result, record.IsValid(), &notAdded, notCreated, LBL_QUARRY_SNAPSHOT, index);
            adding.added(record, &Quarry::ISnapshot::RemoveGroup);
            result = record->GetIndex(added);
            checkQuarryResult(result, record.IsValid(), &noIndex, notCreated, LBL_QUARRY_SNAPSHOT, index);
            adding.bind(added);
            source->setUIDSrc(added);
        } else {
            Quarry::MutableContainerT<Quarry::IBlock> record;
            result = snapshot->AddBlock(record, name, false);
            checkQuarryResult(result, record.IsValid(), &notAdded, notCreated, LBL_QUARRY_SNAPSHOT, index);
            adding.added(record, &Quarry::ISnapshot::RemoveBlock);
            result = record->GetIndex(added);
            checkQuarryResult(result, record.IsValid(), &noIndex, notCreated, LBL_QUARRY_SNAPSHOT, index);
            adding.bind(added);
            source->setUIDSrc(added);
            // A new block is written as this engine's table block or, for any other editor, as a drawn one.
            const Quarry::BitContainerT<Quarry::EBlockType> blockType =
                object->isAlterableBy() == EDITOR_TABLE
                    ? Quarry::BitContainerT<Quarry::EBlockType>{Quarry::eBlockLogical}
                    : Quarry::BitContainerT<Quarry::EBlockType>{Quarry::eBlockLogical, Quarry::eBlockDrawn};
            result = record->SetType(blockType);
            checkQuarryResult(result, record.IsValid(), &typeNotSet,
                              MSG_CANNOT_SET_OBJECT_TYPE + CNOLDsgnBlock::isType.getName() + " " + name, LBL_BLOCK,
                              index);
            Quarry::MutableContainerT<Quarry::IConfig> config;
            // The default configuration bears the block's name; it is not registered with the
            // guard, so a later failure does not remove it.
            result = snapshot->AddDefaultConfig(config, name);
            checkQuarryResult(result, config.IsValid(), &noConfig, MSG_OBJECT_CANNOT_BE_CREATED,
                              LBL_QUARRY_DEFAULT_CONFIGUARTION, Quarry::Index());
            // initRulConfig returns only a bool, which goes in as the validity argument beside a
            // default-built Result, under the same code 204.
            checkQuarryResult(Quarry::Result(), initRulConfig(getDataProvider(), snapshot, name), &noConfig,
                              MSG_OBJECT_CANNOT_BE_CREATED, LBL_QUARRY_DEFAULT_CONFIGUARTION, Quarry::Index());
        }
    }
    // The record already exists at this point; a throw here skips keep(), so the guard removes the
    // record and clears the source index again.
    if (!connectByKind(object))
        throw CNOLDataLayerError(102, MSG_CANNOT_CONNECT, LBL_DESIGN, SrcUIDPath(), SEVERITY_ERROR, false);
    // Reached only after every step succeeded; from here on the record stays.
    adding.keep();
}

void CNOLDsgnDesign::disconnectObj(CNOLDsgnObj* object) {
    // Only what the design holds: removing the record of an object it does not hold would delete data that
    // nothing in memory stands for.
    if (!object || !isConnect(object->getUID()))
        return;
    const DesignMember member(object);
    // Components take the definition-removal branch below; a kind that is neither group, block nor
    // component is disconnected in memory only, even with write-through on.
    const bool component = CNOLIsComponentObject(object).getResult();
    if (getSrcUpdate() && (member.kind == DesignMember::GROUP || member.kind == DesignMember::BLOCK || component)) {
        // The record to remove is found by the object's own source index.
        const Quarry::Index index = CNOLIsSourceObject(object).getObject()->getUIDSrc();
        const std::string typeName = member.kind == DesignMember::GROUP   ? CNOLDsgnGroup::isType.getName()
                                     : member.kind == DesignMember::BLOCK ? CNOLDsgnBlock::isType.getName()
                                                                          : CNOLDsgnComp::isType.getName();
        const std::string notDeleted = MSG_OBJECT_CANNOT_BE_DELETED + typeName + " " + object->getName();
        static const int notLocked = 203, notRemoved = 210;

        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        Quarry::Result result = Quarry::LockerT<Quarry::ISnapshot>::Lock(getSnapshot(), snapshot);
        checkQuarryResult(result, snapshot.IsValid(), &notLocked, notDeleted, LBL_QUARRY_SNAPSHOT, index);
        // Whatever is not a group or a block got here through the component test, so it is removed
        // as a component definition.
        if (member.kind == DesignMember::GROUP)
            result = snapshot->RemoveGroup(index);
        else if (member.kind == DesignMember::BLOCK)
            result = snapshot->RemoveBlock(index);
        else
            result = snapshot->RemoveCompDefinition(index);
        // Only the result is tested: the removal yields no container whose validity could be
        // checked.
        checkQuarryResult(result, true, &notRemoved, notDeleted, LBL_QUARRY_SNAPSHOT, index);
    }
    // The record is removed before the in-memory disconnection, so a throw here comes after the
    // record is already gone from the snapshot.
    if (!disconnectByKind(object))
        throw CNOLDataLayerError(102, MSG_CANNOT_DISCONNECT, LBL_DESIGN, SrcUIDPath(), SEVERITY_ERROR, false);
}

void CNOLDsgnDesign::setName(const std::string& name) {
    renameInMemory(name);
}

// A null block changes no set but still marks the design modified; adding a block that is already
// there leaves the set as it was.
void CNOLDsgnDesign::addTopBlock(CNOLDsgnObj* block) {
    if (block)
        m_impl->m_topBlocks.insert(block);
    setPropEditState(EDIT_MODIFIED);
}

// Removing a block that is not a top block leaves the set as is, yet still marks the design
// modified.
void CNOLDsgnDesign::removeTopBlock(CNOLDsgnObj* block) {
    if (block)
        m_impl->m_topBlocks.erase(block);
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnDesign::getTopBlocks(CNOLDsgnObjIters& range) const {
    range.assign(m_impl->m_topBlocks);
}

bool CNOLDsgnDesign::isTopBlock(const CNOLDsgnObj* block) const {
    // The const_cast only serves the look-up in a set of non-const pointers; nothing is changed,
    // and null gives false.
    return block && m_impl->m_topBlocks.count(const_cast<CNOLDsgnObj*>(block)) != 0;
}

bool CNOLDsgnDesign::isComponentsDefsLoaded() const {
    return m_impl->m_componentsDefsLoaded;
}

void CNOLDsgnDesign::setComponentsDefsLoaded(bool loaded) {
    m_impl->m_componentsDefsLoaded = loaded;
}

} // namespace NOL::NOLDATALAYER
