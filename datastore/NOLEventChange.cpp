/*
 * Applies one kind of change event from the Quarry database to the in-memory design model. Each
 * class is a voyager whose acceptObject overloads read the object's record through the UID
 * manager, which is filled at construction from the provider's snapshot. They then copy a name,
 * width, direction, editor, global flag, top-level mark, child block, owner or differential
 * pairing onto the model. A missing record or a failed read goes through fail, which raises a
 * CNOLLoadException carrying a numbered error and the object's type name. Relation changes cut and
 * make links on both ends, since each object holds its own connections. The loops that cut links
 * re-check afterwards and stop if a link remains, so a link that will not break cannot hold them
 * forever.
 */
#include "datastore/NOLEventChange.h"

#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLDataHelpers.h"
#include "datastore/NOLLoadException.h"
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "platform/quarry/QuarryErrors.h"

#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

namespace {

// Returns the first object connected to object that matches kind, or nullptr when getConnect gives
// an empty range.
CNOLDsgnObj* firstConnected(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    return range.atEnd() ? nullptr : *range.first;
}

// The instance classes that take a child block, as the symbol they build on.
class CNOLAsBlockInstance : public CNOLDsgnObjVoyager {
public:
    // Dispatch happens in the constructor, so get() is ready at once. A Fub or Comp sets m_symbol.
    // Any other class reaches the base overloads, which cannot touch the private m_symbol, so it
    // stays nullptr.
    explicit CNOLAsBlockInstance(CNOLDsgnObj* object) { object->acceptVoyager(this); }
    CNOLDsgnSymbol* get() const { return m_symbol; }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnFub* o) override { m_symbol = o; }
    void acceptObject(CNOLDsgnComp* o) override { m_symbol = o; }

private:
    CNOLDsgnSymbol* m_symbol = nullptr;
};

// An empty index names no object, so the lookup is skipped. Callers treat a nullptr from here or
// from the provider the same way, as an object the model does not hold.
CNOLDsgnObj* objectAt(CNOLData* data, const Quarry::Index& index) {
    return index.IsEmpty() ? nullptr : data->getObjectBySource(index);
}

} // namespace

CNOLEventChangeBase::CNOLEventChangeBase(CNOLData* data) : m_data(data) {
    // Without a snapshot the manager stays empty and every read fails as a missing record.
    if (data->getSnapshot().IsValid())
        data->getSnapshot()->GetUIDManager(m_manager);
}

// Error 202, with the object's type name, for a record the UID manager cannot find.
void CNOLEventChangeBase::failMissing(const CNOLDsgnObj* object) {
    fail(202, MSG_OBJECT_CANNOT_BE_FIND_IN_QUARRY_BY_UID, getDsgnObjTypeName(object));
}

// The error is raised with zero line and column, an empty path and error severity.
void CNOLEventChangeBase::fail(std::int32_t code, const char* message, const std::string& detail) {
    CNOLLoadException(0, 0, CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false)).raise();
}

// ---- names ------------------------------------------------------------------------------------------------------

void CNOLEventChangeName::takeInstanceLabel(CNOLDsgnSrcObj* object) {
    // Instances take the record's label, while definitions take its name through
    // takeDefinitionName. Both read the same IComp kind of record.
    Quarry::ContainerT<const Quarry::IComp> record;
    if (!m_manager.GetComp(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::String label;
    if (!record->GetLabel(label))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(label.str());
}

// Same lookup as takeInstanceLabel, but copies GetName instead of the label.
void CNOLEventChangeName::takeDefinitionName(CNOLDsgnSrcObj* object) {
    Quarry::ContainerT<const Quarry::IComp> record;
    if (!m_manager.GetComp(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::String name;
    if (!record->GetName(name))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(name.str());
}

// Component, FPGA and Fub instances take their label; the four definition classes below take their
// name.
void CNOLEventChangeName::acceptObject(CNOLDsgnComp* object) {
    takeInstanceLabel(object);
}
void CNOLEventChangeName::acceptObject(CNOLDsgnFPGA* object) {
    takeInstanceLabel(object);
}
void CNOLEventChangeName::acceptObject(CNOLDsgnFub* object) {
    takeInstanceLabel(object);
}
void CNOLEventChangeName::acceptObject(CNOLDsgnCompDef* object) {
    takeDefinitionName(object);
}
void CNOLEventChangeName::acceptObject(CNOLDsgnFPGADef* object) {
    takeDefinitionName(object);
}
void CNOLEventChangeName::acceptObject(CNOLDsgnFubDef* object) {
    takeDefinitionName(object);
}
void CNOLEventChangeName::acceptObject(CNOLDsgnSymbolDef* object) {
    takeDefinitionName(object);
}

void CNOLEventChangeName::acceptObject(CNOLDsgnSymbol* object) {
    // A port component stands for the port of its block that bears its name: the port follows the rename.
    int types = 0;
    // getTypeComp fills a bit set, and only the portComponentType bit matters here.
    object->getTypeComp(types);
    CNOLDsgnPort* port = nullptr;
    // The port is found before the label is read because the match uses the symbol's current name.
    // Once takeInstanceLabel has run, the old name is gone and the port could no longer be found.
    if ((types & CNOLDsgnSymbol::portComponentType) != 0 && object->getParent())
        port = findConnectedPort(m_data, object->getParent(), object->getName());
    takeInstanceLabel(object);
    // With no parent, no port bit or no matching port, only the symbol is renamed.
    if (port)
        port->setName(object->getName());
}

// Blocks, groups and ports take their record's name; nets and buses take their label.
void CNOLEventChangeName::acceptObject(CNOLDsgnBlock* object) {
    Quarry::ContainerT<const Quarry::IBlock> record;
    if (!m_manager.GetBlock(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::String name;
    if (!record->GetName(name))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(name.str());
}

void CNOLEventChangeName::acceptObject(CNOLDsgnGroup* object) {
    Quarry::ContainerT<const Quarry::IGroup> record;
    if (!m_manager.GetGroup(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::String name;
    if (!record->GetName(name))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(name.str());
}

void CNOLEventChangeName::acceptObject(CNOLDsgnPort* object) {
    Quarry::ContainerT<const Quarry::IPort> record;
    if (!m_manager.GetPort(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::String name;
    if (!record->GetName(name))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(name.str());
}

void CNOLEventChangeName::acceptObject(CNOLDsgnNet* object) {
    Quarry::ContainerT<const Quarry::INet> record;
    if (!m_manager.GetNet(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::String label;
    if (!record->GetLabel(label))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(label.str());
}

void CNOLEventChangeName::acceptObject(CNOLDsgnBus* object) {
    Quarry::ContainerT<const Quarry::IBus> record;
    if (!m_manager.GetBus(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::String label;
    if (!record->GetLabel(label))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(label.str());
}

void CNOLEventChangeName::acceptObject(CNOLDsgnPin* object) {
    Quarry::ContainerT<const Quarry::IPin> record;
    if (!m_manager.GetPin(record, object->getUIDSrc()))
        failMissing(object);
    const std::string oldName = object->getName();
    Quarry::String name;
    if (!record->GetName(name))
        fail(310, MSG_CANNOT_GET_OBJECT_NAME, getDsgnObjTypeName(object));
    object->setName(name.str());
    // The record's width is the default. It is kept when the name is not in the bus contents or
    // the member text does not parse.
    int width = 0;
    if (!record->GetWidth(width))
        fail(319, MSG_CANNOT_GET_OBJECT_WIDTH, getDsgnObjTypeName(object));
    // A pin named after a bus of the project's bus contents is as wide as the bus has members.
    std::string members;
    // A fresh interpreter with the signals-in-bus context counts the members the contents text
    // names. For example, a pin named after a bus whose text yields 8 signals gets width 8,
    // whatever its record says.
    if (m_data->getBusContents().getContentsText(name.str(), members)) {
        NOLINTERPRETER::CNOLInterpreter interpreter;
        NOLINTERPRETER::CNOLInterpreterContextSignalsInBus context;
        interpreter.setContext(&context);
        if (interpreter.parse(members))
            width = static_cast<int>(context.getSignals().size());
    }
    object->setWidth(width);
    // The pins of the definition's instances are records of their own: each follows its own record's events. Renaming
    // them here with the definition's pin would leave this model apart from the database, which keeps their names.
}

// ---- types and the global flag ----------------------------------------------------------------------------------

namespace {

// Shared by pins and ports. It reads the database pin type, raising 316 when that read fails and
// 318 when dirQuarry2NOL has no entry for the type.
template <class I>
void takeDirection(CNOLDsgnSlot* slot, const Quarry::ContainerT<const I>& record) {
    Quarry::EPinType type{};
    const std::string detail = getDsgnObjTypeName(slot);
    if (!record->GetType(type))
        CNOLLoadException(
            0, 0, CNOLDataLayerError(316, MSG_CANNOT_GET_OBJECT_TYPE, detail, SrcUIDPath(), SEVERITY_ERROR, false))
            .raise();
    CNOLDsgnSlot::enumSlotType direction{};
    if (!CNOLDsgnSlot::dirQuarry2NOL.lookup(type, direction))
        CNOLLoadException(0, 0,
                          CNOLDataLayerError(318, MSG_CANNOT_CONVERT_TYPE, detail, SrcUIDPath(), SEVERITY_ERROR, false))
            .raise();
    slot->setTypeSlot(direction);
}

} // namespace

void CNOLEventChangeType::acceptObject(CNOLDsgnNet* object) {
    // A net has no type of its own here (its global flag has its own change kind); only the record must be there.
    Quarry::ContainerT<const Quarry::INet> record;
    if (!m_manager.GetNet(record, object->getUIDSrc()))
        failMissing(object);
}

void CNOLEventChangeType::acceptObject(CNOLDsgnPin* object) {
    Quarry::ContainerT<const Quarry::IPin> record;
    if (!m_manager.GetPin(record, object->getUIDSrc()))
        failMissing(object);
    takeDirection(object, record);
}

void CNOLEventChangeType::acceptObject(CNOLDsgnPort* object) {
    Quarry::ContainerT<const Quarry::IPort> record;
    if (!m_manager.GetPort(record, object->getUIDSrc()))
        failMissing(object);
    takeDirection(object, record);
}

void CNOLEventChangeType::acceptObject(CNOLDsgnBlock* object) {
    Quarry::ContainerT<const Quarry::IBlock> record;
    if (!m_manager.GetBlock(record, object->getUIDSrc()))
        failMissing(object);
    // The block's type is a bit set read as a whole; a failed read raises 316.
    Quarry::BitContainerT<Quarry::EBlockType> types;
    if (!record->GetType(types))
        fail(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_BLOCK);
    // The logical bit is required, and raises 343 when absent. Then the drawn bit picks the
    // editor: {logical, drawn} gives EDITOR_DRAWN and {logical} alone gives EDITOR_TABLE.
    if (!types.Contains(Quarry::eBlockLogical))
        fail(343, MSG_BAD_OBJECT_TYPE, LBL_BLOCK);
    const CNOLDsgnObj::enumEditorType editor =
        types.Contains(Quarry::eBlockDrawn) ? CNOLDsgnObj::EDITOR_DRAWN : CNOLDsgnObj::EDITOR_TABLE;
    object->setAsAlterableBy(editor);
    // Every object connected to the block, of any type, is marked with the same editor as the
    // block.
    for (CNOLDsgnObj* connected : connectedOf(object, noneObjectType))
        connected->setAsAlterableBy(editor);
}

void CNOLEventChangeSetGlobal::acceptObject(CNOLDsgnNet* object) {
    Quarry::ContainerT<const Quarry::INet> record;
    if (!m_manager.GetNet(record, object->getUIDSrc()))
        failMissing(object);
    bool global = false;
    // The record's global flag picks setGlobal or setLocal; a failed read raises 316 with the net
    // label.
    if (!record->IsGlobal(global))
        fail(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_NET);
    if (global)
        object->setGlobal();
    else
        object->setLocal();
}

// ---- relations --------------------------------------------------------------------------------------------------

void CNOLEventChangeReplaceNets::acceptObject(CNOLDsgnBus* object) {
    // Cuts every bus-to-net link from both sides first, taking whichever net is still connected on
    // each pass.
    while (CNOLDsgnObj* net = firstConnected(object, CNOLDsgnNet::isType)) {
        net->disconnectObj(object);
        object->disconnectObj(net);
        // A member that will not let go would hold this loop forever.
        if (object->isConnect(net->getUID()))
            break;
    }
    Quarry::ContainerT<const Quarry::IBus> record;
    // With no bus record, the bus is left with no nets and nothing fails.
    if (!m_manager.GetBus(record, object->getUIDSrc()))
        return;
    Quarry::ListT<Quarry::NetInfo> nets;
    record->GetListNets(nets);
    for (const Quarry::NetInfo& info : nets) {
        // Nets the model does not hold are skipped; the rest are linked both ways in the order the
        // database lists them.
        if (CNOLDsgnObj* net = objectAt(m_data, info.GetIndex())) {
            net->connectObj(object);
            object->connectObj(net);
        }
    }
}

void CNOLEventChangeSetAsTopLevel::acceptObject(CNOLDsgnBlock* object) {
    Quarry::ContainerT<const Quarry::IBlock> record;
    if (!m_manager.GetBlock(record, object->getUIDSrc()))
        failMissing(object);
    bool topLevel = false;
    // topLevel stays false unless the read sets it.
    record->IsTopLevel(topLevel);
    CNOLDsgnDesign* design = m_data->getDesign();
    // Without a design nothing changes, not even the block's own mark.
    if (!design)
        return;
    // Only a mismatch between the record and the design's top set acts, so a repeated event
    // neither adds nor removes twice.
    if (topLevel && !design->isTopBlock(object)) {
        design->addTopBlock(object);
        object->setAsTopBlock(true);
    } else if (!topLevel && design->isTopBlock(object)) {
        design->removeTopBlock(object);
        object->setAsTopBlock(false);
    }
}

void CNOLEventChangeSetChildBlock::acceptObject(CNOLDsgnFubDef* object) {
    // Fub and component definitions both re-link to their child block; the kind passed picks which
    // instances get reconnected.
    follow(object, CNOLDsgnFub::isType);
}

void CNOLEventChangeSetChildBlock::acceptObject(CNOLDsgnCompDef* object) {
    follow(object, CNOLDsgnComp::isType);
}

void CNOLEventChangeSetChildBlock::follow(CNOLDsgnSrcObj* definition, const CNOLObjectType& instanceKind) {
    Quarry::ContainerT<const Quarry::IComp> record;
    if (!m_manager.GetComp(record, definition->getUIDSrc()))
        failMissing(definition);
    Quarry::ContainerT<const Quarry::IBlock> childRecord;
    CNOLDsgnBlock* child = nullptr;
    // A successful read gives the child's index, though the model may hold no block there, leaving
    // child nullptr. A NoChildBlock answer also leaves child nullptr; any other failed read raises
    // 314.
    if (const Quarry::Result read = record->GetChildBlock(childRecord); read) {
        Quarry::Index childIndex;
        childRecord->GetIndex(childIndex);
        child = CNOLDsgnBlock::isType.cast(objectAt(m_data, childIndex));
    } else if (!read.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoChildBlock)) {
        // Follows the settled rule on a read answered "no child block": no failure (314); the definition lets go
        // of its blocks below.
        fail(314, MSG_CANNOT_READ_BLOCK_FOR_COMPOSITE_COMPONENT, LBL_BLOCK);
    }
    // Blocks the definition no longer has as its child lose their instances and the definition lets go of them.
    for (;;) {
        // Each pass rescans the definition's blocks for one that is not the new child, because the
        // previous pass changed that list.
        CNOLDsgnObj* old = nullptr;
        for (CNOLDsgnObj* block : connectedOf(definition, CNOLDsgnBlock::isType))
            if (block != child) {
                old = block;
                break;
            }
        if (!old)
            break;
        CNOLDsgnBlock* oldBlock = CNOLDsgnBlock::isType.cast(old);
        // Strips the old block's instances one at a time and stops if the first one survives its
        // disconnect.
        for (;;) {
            CNOLDsgnObjIters instances;
            oldBlock->getInstanceObj(instances);
            if (instances.atEnd())
                break;
            CNOLDsgnObj* first = *instances.first;
            oldBlock->disconnectInstanceObj(first);
            CNOLDsgnObjIters again;
            oldBlock->getInstanceObj(again);
            if (!again.atEnd() && *again.first == first)
                break;
        }
        definition->disconnectObj(oldBlock);
        // If the old block is still linked after disconnectObj, the next scan would pick it again,
        // so the loop stops here.
        if (definition->isConnect(oldBlock->getUID()))
            break;
    }
    // With no child, the definition is left with no block other than any that refused to let go.
    if (!child)
        return;
    definition->connectObj(child);
    CNOLDsgnObjIters instances;
    // Every instance of the given kind whose definition has this definition's UID becomes an
    // instance of the child. CNOLAsBlockInstance skips objects that are neither Fub nor component,
    // and those with no definition are skipped too.
    m_data->getObjectIter(instanceKind, instances);
    for (CNOLDsgnObj* object : std::vector<CNOLDsgnObj*>(instances.first, instances.last)) {
        CNOLDsgnSymbol* instance = CNOLAsBlockInstance(object).get();
        if (!instance)
            continue;
        CNOLDsgnSymbol* ofDefinition = nullptr;
        instance->getDefinition(ofDefinition);
        if (ofDefinition && ofDefinition->getUID() == definition->getUID())
            child->connectInstanceObj(instance);
    }
}

void CNOLEventChangeSetOwner::acceptObject(CNOLDsgnGroup* object) {
    Quarry::ContainerT<const Quarry::IGroup> record;
    if (!m_manager.GetGroup(record, object->getUIDSrc()))
        failMissing(object);
    Quarry::Index owner;
    // An unreadable owner raises 322 before anything is moved.
    if (!record->GetOwner(owner))
        fail(322, MSG_CANNOT_GET_OWNER_FOR_OBJECT, LBL_GROUP);
    // The group is first detached from its old parent and connected to the design. A group whose
    // owner index is empty or unknown to the model thus ends up under the design with no parent.
    if (CNOLDsgnObj* parent = object->getParent())
        parent->disconnectObj(object);
    object->setParent(nullptr);
    if (CNOLDsgnDesign* design = m_data->getDesign())
        design->connectObj(object);
    // A known owner becomes the parent. Only a group owner also connects to the group; any other
    // owner is set as parent with no link.
    if (CNOLDsgnObj* newOwner = objectAt(m_data, owner)) {
        object->setParent(newOwner);
        if (CNOLDsgnGroup::isType(newOwner))
            newOwner->connectObj(object);
    }
}

// ---- differential pairs -----------------------------------------------------------------------------------------

// The partner the database names for the net; false when it names none the event should act on. Throws what the
// reads throw.
bool CNOLEventChangeSetDiffpair::storedPartner(CNOLDsgnNet* object, Quarry::Index& partnerIndex) {
    Quarry::ContainerT<const Quarry::INet> record;
    if (!m_manager.GetNet(record, object->getUIDSrc()))
        failMissing(object);
    // The flow type picks where the partner comes from. Flows 1 and 3 read the database's
    // diff-pair net; flow 2 reads the diff-pair attribute and m_signalDiffPair. Any other flow
    // returns true with partnerIndex as passed in.
    const int flow = m_data->getFlowType();
    if (flow == 1 || flow == 3) {
        Quarry::ContainerT<const Quarry::INet> partner;
        const Quarry::Result read = record->GetDiffPairNet(partner);
        if (read) {
            if (!partner->GetIndex(partnerIndex))
                fail(209, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT, LBL_NET);
        } else if (!read.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoDiffPairPartner)) {
            fail(348, MSG_CANNOT_GET_NETS_IN_DIFFPAIR, LBL_NET);
        }
    } else if (flow == 2) {
        Quarry::String value;
        // Flow 2 gives up when the net lacks the attribute. Only the attribute's presence matters
        // here, not the value read.
        if (!record->GetAttribute(Quarry::String(m_data->getDiffPairAttrName()), value, 2))
            return false;
        if (!m_signalDiffPair.getDiffPair(*object, partnerIndex))
            return false;
    }
    return true;
}

bool CNOLEventChangeSetDiffpair::isPairedAsStored(CNOLDsgnNet* object) {
    // True only when the net is in a pair, not in a bus, and the stored partner is another model
    // net linked to that same pair. Any exception from the reads counts as not paired.
    CNOLDsgnObj* pair = firstConnected(object, CNOLDsgnDiffPair::isType);
    if (!pair || firstConnected(object, CNOLDsgnBus::isType))
        return false;
    try {
        Quarry::Index partnerIndex;
        if (!storedPartner(object, partnerIndex) || partnerIndex.IsEmpty())
            return false;
        CNOLDsgnObj* partner = objectAt(m_data, partnerIndex);
        return partner && partner != object && firstConnected(partner, CNOLDsgnDiffPair::isType) == pair;
    } catch (const std::exception&) {
        return false;
    }
}

void CNOLEventChangeSetDiffpair::acceptObject(CNOLDsgnNet* object) {
    // A net already in a pair is left alone, as is a net whose stored partner is empty, unknown to
    // the model or the net itself.
    if (firstConnected(object, CNOLDsgnDiffPair::isType))
        return;
    Quarry::Index partnerIndex;
    if (!storedPartner(object, partnerIndex) || partnerIndex.IsEmpty())
        return;
    CNOLDsgnObj* b = objectAt(m_data, partnerIndex);
    if (!b || b == object)
        return;
    CNOLDsgnObj* a = object;
    CNOLDsgnObj* pair = firstConnected(b, CNOLDsgnDiffPair::isType);
    // Nets inside buses pair their buses instead. The two nets must sit in different buses, and
    // neither bus may already be in a pair. For example, nets in buses BP and BN give one new pair
    // joining BP and BN.
    if (CNOLDsgnObj* busA = firstConnected(a, CNOLDsgnBus::isType)) {
        CNOLDsgnObj* busB = firstConnected(b, CNOLDsgnBus::isType);
        if (!busB || busA == busB)
            return;
        if (firstConnected(busA, CNOLDsgnDiffPair::isType) || firstConnected(busB, CNOLDsgnDiffPair::isType))
            return;
        a = busA;
        b = busB;
        // The pair of the partner net does not join two buses.
        pair = nullptr;
    }
    // The name is a's name with the configured negative postfix removed, else b's. If neither
    // strips to a new, non-empty name, as with members CLK and REF, the name is b then a, giving
    // "REF,CLK".
    NOLINTERPRETER::CNOLInterpreter interpreter;
    NOLINTERPRETER::CNOLInterpreterContextRemPostfixFromName context;
    context.setPostfix(CNOLDataConfig::getNegativePostfix());
    interpreter.setContext(&context);
    std::string name;
    if (interpreter.parse(a->getName()))
        name = context.getResult();
    if (name.empty() || name == a->getName()) {
        name.clear();
        if (interpreter.parse(b->getName()))
            name = context.getResult();
    }
    if (name.empty() || name == b->getName())
        name = b->getName() + "," + a->getName();
    // If the partner had no pair, a new one is created and put under a's parent. Otherwise the
    // partner's pair is renamed and gains a.
    if (!pair) {
        CNOLDsgnDiffPair* created = nullptr;
        createOrReuseDiffPair(created, m_data, nullObjectUID);
        pair = created;
        pair->setParent(a->getParent());
        if (a->getParent())
            a->getParent()->connectObj(pair);
    }
    pair->setName(name);
    pair->connectObj(a);
    a->connectObj(pair);
    pair->connectObj(b);
    b->connectObj(pair);
}

void CNOLEventChangeUnDiffpair::acceptObject(CNOLDsgnNet* object) {
    CNOLDsgnObj* pair = firstConnected(object, CNOLDsgnDiffPair::isType);
    if (!pair)
        return;
    // For a net in a bus, the pair to undo is the bus's, and a bus with no pair leaves everything
    // as it was.
    if (CNOLDsgnObj* bus = firstConnected(object, CNOLDsgnBus::isType)) {
        pair = firstConnected(bus, CNOLDsgnDiffPair::isType);
        if (!pair)
            return;
    }
    // The pair's members are its signals; any other connection (a group) is cut as well, so that nothing keeps the
    // erased pair.
    std::vector<CNOLDsgnObj*> members = connectedOf(pair, CNOLDsgnNet::isType);
    for (CNOLDsgnObj* bus : connectedOf(pair, CNOLDsgnBus::isType))
        members.push_back(bus);
    // A pair with fewer than two nets and buses linked is kept as it is.
    if (members.size() < 2)
        return;
    for (CNOLDsgnObj* member : members)
        pair->disconnectObj(member);
    for (CNOLDsgnObj* member : members)
        member->disconnectObj(pair);
    for (CNOLDsgnObj* other : connectedOf(pair, noneObjectType)) {
        pair->disconnectObj(other);
        other->disconnectObj(pair);
    }
    if (CNOLDsgnObj* parent = pair->getParent())
        parent->disconnectObj(pair);
    pair->setParent(nullptr);
    // The pair is erased only after all its links and its parent are cut, so no model object keeps
    // a link to it.
    m_data->eraseObject(pair->getUID());
}

} // namespace NOL::NOLDATALAYER
