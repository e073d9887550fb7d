// Copying instances to the data provider's definition clipboard, cutting them, and pasting the clipboard into a
// block: new instances of the copied definitions with the copied properties, and for a functional block whose
// definition the design lacks a new definition made from the copy.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLData.h"
#include "datastore/NOLLoadException.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"

#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

constexpr std::int32_t TARGET_BLOCK = 2;
constexpr std::int32_t TARGET_PATH = 3;

Quarry::Index indexOf(const CNOLDsgnObj* object) {
    const DL::CNOLDsgnSrcObj* source = object ? DL::CNOLIsSourceObject(object).getObject() : nullptr;
    return source ? source->getUIDSrc() : Quarry::Index();
}

DL::CNOLCopyPasteInfo::SPin pinRecord(const CNOLDsgnObj* pin) {
    DL::CNOLCopyPasteInfo::SPin record;
    record.name = pin->getName();
    if (const auto* slot = DL::CNOLDsgnPin::isType.cast(pin))
        slot->getTypeSlot(record.direction);
    return record;
}

CNOLObjectUID liveFubDefinitionNamed(const DL::CNOLData* data, const std::string& name) {
    DL::CNOLDsgnObjIters all;
    data->getObjectIter(DL::CNOLDsgnFubDef::isType, all);
    for (auto it = all.first; it != all.last; ++it)
        if (!isDeleted(*it) && (*it)->getName() == name)
            return (*it)->getUID();
    return CNOLObjectUID();
}

// The clipboard record at that position, or null. A paste only rebinds a record's definition in place, so the
// record stays where it is while the paste walks the clipboard; only a copy or a cut replaces the records.
const DL::CNOLCopyPasteInfo* clipboardRecordAt(const DL::CNOLData* data, std::size_t position) {
    DL::CNOLCopyPasteIters range;
    data->getDefClipboard(range);
    if (position >= static_cast<std::size_t>(std::distance(range.first, range.last)))
        return nullptr;
    return &*(range.first + static_cast<std::ptrdiff_t>(position));
}

// The clipboard record at that position, copied, for work that runs other operations in between.
bool clipboardRecord(const DL::CNOLData* data, std::size_t position, DL::CNOLCopyPasteInfo& out) {
    const DL::CNOLCopyPasteInfo* record = clipboardRecordAt(data, position);
    if (!record)
        return false;
    out = *record;
    return true;
}

} // namespace

// What may be copied: everything but a functional block.
class CNOLController::Impl::CCanBeCopied final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    bool result() const { return m_result; }
    void acceptObject(const DL::CNOLDsgnFub* /*fub*/) override { m_result = false; }

private:
    bool m_result = true;
};

bool Impl::canBeCopied(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    if (!object)
        return false;
    CCanBeCopied visitor;
    object->acceptVoyager(&visitor);
    return visitor.result();
}

// ---- Copy and cut ---------------------------------------------------------------------------------------------

bool Impl::copyObjects(const UIDList& objects) {
    std::vector<CNOLDsgnObj*> resolved;
    if (!resolveInputs(objects, kinds::any(), USE_READ, &resolved))
        return false;
    // The records are made first and the clipboard replaced only when all could be read: a failed copy leaves
    // the clipboard as it was.
    std::vector<DL::CNOLCopyPasteInfo> records;
    const auto readFailed = [&](CNOLDataLayerError error) {
        reportError(error);
        return false;
    };
    try {
        for (const CNOLDsgnObj* object : resolved) {
            if (!isInstance(object))
                continue;
            const CNOLDsgnObj* definition = m_data->getObject(DL::CNOLComponentDefUID(object).getUID());
            DL::CNOLCopyPasteInfo record;
            record.name = object->getName();
            record.path = m_location.first;
            record.path.Add(indexOf(object));
            // A generated name is not carried over: the pasted instance gets a generated name of its own.
            if (!record.name.empty() && record.name.front() == '$')
                record.name.clear();
            record.definition = indexOf(definition);
            const auto unreadable = [&] {
                return CNOLDataLayerError(350, DL::MSG_CANNOT_READ_ATTRIBUTES_ON_OBJECT,
                                          DL::LBL_COMPONENT + object->getName(), m_location, DL::SEVERITY_ERROR, false);
            };
            if (!m_data->getAttrsOnBlock(object->getUID(), "", record.attributes, false))
                throw unreadable();
            for (const CNOLDsgnObj* pin : connectedOf(object, DL::CNOLDsgnPin::isType)) {
                DL::CNOLCopyPasteInfo::SPin copied = pinRecord(pin);
                if (!m_data->getAttrsOnBlock(pin->getUID(), "", copied.attributes, false))
                    throw unreadable();
                record.pins.push_back(std::move(copied));
            }
            if (definition && DL::CNOLDsgnFubDef::isType(definition)) {
                record.fub.definitionKind = DL::CNOLDsgnFubDef::isType;
                record.fub.name = definition->getName();
                const std::vector<CNOLDsgnObj*> blocks = connectedOf(definition, DL::CNOLDsgnBlock::isType);
                if (!blocks.empty())
                    record.fub.block = blocks.front()->getUID();
                for (const CNOLDsgnObj* pin : connectedOf(definition, DL::CNOLDsgnPin::isType))
                    record.fub.ports.push_back(pinRecord(pin));
            }
            records.push_back(std::move(record));
        }
    } catch (const CNOLDataLayerError& error) {
        return readFailed(error);
    } catch (const DL::CNOLLoadException& error) {
        return readFailed(error.getError());
    }
    m_data->clearDefClipboard();
    for (const DL::CNOLCopyPasteInfo& record : records)
        m_data->addToDefClipboard(record);
    return true;
}

bool Impl::cutObjects(const UIDList& objects) {
    // What cannot be copied is still deleted, the whole selection goes; but nothing goes unless the copy was made.
    return copyObjects(objects) && deleteObjects(objects);
}

// ---- Paste ----------------------------------------------------------------------------------------------------

bool Impl::pasteObjects(const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out) {
    if (!resolveInput(target, kinds::block(), USE_CHANGE))
        return false;
    CDoPasteObjects operation(this, target, expose, exposeFlag, out);
    // A paste stopped after its dry run names none of the instances the dry run made.
    if (operation.run())
        return true;
    out.clear();
    return false;
}

bool Impl::pasteObjectsBody(const CNOLObjectUID& target, bool expose, bool exposeFlag, UIDList& out) {
    return runDirect([&]() -> bool {
        // The functional-block definitions made by this paste, by the copied definition's index.
        std::map<Quarry::Index, CNOLObjectUID> made;
        DL::CNOLCopyPasteIters range;
        m_data->getDefClipboard(range);
        const auto count = static_cast<std::size_t>(std::distance(range.first, range.last));
        // Only the real run binds the clipboard to what it made: a dry run's definition is gone after it, and so
        // is an undone paste's, which is why a bound definition is used only while it is alive.
        const bool real = DL::CNOLDataFunc::isSrcUpdateAllowed();
        for (std::size_t position = 0; position < count; ++position) {
            // What this loop reads of the record: the pins and properties are read by the placing alone.
            struct {
                Quarry::Index definition;
                std::string name;
                struct {
                    DL::CNOLObjectType definitionKind;
                    std::string name;
                } fub;
            } record;
            if (const DL::CNOLCopyPasteInfo* stored = clipboardRecordAt(m_data, position)) {
                record.definition = stored->definition;
                record.name = stored->name;
                record.fub.definitionKind = stored->fub.definitionKind;
                record.fub.name = stored->fub.name;
            } else {
                break;
            }
            CNOLObjectUID definition;
            if (const auto found = made.find(record.definition); found != made.end()) {
                definition = found->second;
                if (real)
                    m_data->setDefClipboardDefinition(position, indexOf(m_data->getObject(definition)));
            } else if (!record.definition.IsEmpty()) {
                const CNOLDsgnObj* known = m_data->getObject(m_data->getObjectBySourceUID(record.definition));
                if (!isDeleted(known) && DL::CNOLIsDefinition(known).getResult())
                    definition = known->getUID();
            }
            // A redone paste brings its definition back under another record: the design's functional-block
            // definition of the copied name is that one (and no second one of the name could be made).
            if (definition.isNull() && record.fub.definitionKind == DL::CNOLDsgnFubDef::isType) {
                definition = liveFubDefinitionNamed(m_data, record.fub.name);
                if (!definition.isNull() && real)
                    m_data->setDefClipboardDefinition(position, indexOf(m_data->getObject(definition)));
            }
            if (!definition.isNull()) {
                CNOLObjectUID instance;
                if (!pasteInstance(target, definition, position, instance, expose, exposeFlag))
                    continue;
                out.push_back(instance);
                if (record.name.empty())
                    continue;
                std::string name = record.name;
                if (m_config.isUniqueLabel()) {
                    name = m_data->getObject(instance)->getName();
                    if (!name.empty() && name.front() == '$')
                        name.front() = '_';
                }
                if (m_data->getObject(instance)->getName() != name)
                    renameObject(instance, name, false);
                continue;
            }
            if (record.fub.definitionKind != DL::CNOLDsgnFubDef::isType)
                continue;
            CNOLObjectUID fub;
            if (!createFub(record.fub.name, target, false, fub))
                return false;
            out.push_back(fub);
            const CNOLObjectUID fubDefinition = DL::CNOLComponentDefUID(m_data->getObject(fub)).getUID();
            // A definition whose instances lack its pins is not kept.
            if (fubDefinition.isNull() || !pasteDefinitionPins(fubDefinition, position))
                return false;
            made[record.definition] = fubDefinition;
            if (real)
                m_data->setDefClipboardDefinition(position, indexOf(m_data->getObject(fubDefinition)));
            // A generated name stays generated: the new block gets one of its own, never the definition's name.
            std::string name = record.name;
            if (name.empty() && !newName(name, DL::CNOLDsgnSymbol::isType))
                return false;
            renameObject(fub, name, true);
        }
        return true;
    });
}

bool Impl::pasteInstance(const CNOLObjectUID& target, const CNOLObjectUID& definition, std::size_t position,
                         CNOLObjectUID& out, bool expose, bool exposeFlag) {
    const DL::CNOLCopyPasteInfo* stored = clipboardRecordAt(m_data, position);
    if (!stored)
        return false;
    const DL::CNOLCopyPasteInfo& record = *stored;
    // An instance that will carry its copied name is placed under it: renaming it afterwards would only write its
    // label twice. A functional block (whose rename checks the other blocks' names) and a port symbol (whose port is
    // named at placing) are placed under a generated name and renamed, as before.
    const CNOLDsgnObj* placing = m_data->getObject(definition);
    int typeBits = 0;
    if (const auto* symbol = dynamic_cast<const DL::CNOLDsgnSymbol*>(placing))
        symbol->getTypeComp(typeBits);
    std::string name = record.name;
    // A refused name is a placing refused: the record is passed over, as for any other step the database refuses.
    if ((name.empty() || m_config.isUniqueLabel() || DL::CNOLDsgnFubDef::isType(placing) ||
         (typeBits & DL::CNOLDsgnSymbol::portComponentType)) &&
        !newName(name, DL::CNOLDsgnSymbol::isType))
        return false;
    return runDirect([&]() -> bool {
        CNOLObjectUID instance;
        if (!putComponentOnBlock(name, target, definition, instance, expose, exposeFlag, true))
            return false;
        // The path properties of the definition's block: a failure is told and the paste goes on.
        const bool pathsCopied = runDirect([&]() -> bool {
            std::string top;
            std::set<CNOLObjectUID> inside;
            try {
                return m_data->getTopNameFromPathOrBlk(m_location.first, instance, top) &&
                       copyPathAttributes(instance, top, record.path, instance, inside);
            } catch (const CNOLDataLayerError&) {
                return false;
            } catch (const DL::CNOLLoadException&) {
                return false;
            }
        });
        if (!pathsCopied) {
            CNOLDataLayerError warning(350, DL::MSG_CANNOT_READ_ATTRIBUTES_ON_OBJECT, DL::LBL_COMPONENT + name,
                                       m_location, DL::SEVERITY_WARNING, false);
            reportError(warning);
        }
        if (!applyBlockAttributes(instance, record.attributes, true))
            return false;
        if (!record.secondAttributes.empty() && !runAttrSetFunc(m_data, getDispatcher(), true, instance,
                                                                record.secondAttributes, m_location.first, TARGET_PATH))
            return false;
        const CNOLDsgnObj* placed = m_data->getObject(instance);
        for (const DL::CNOLCopyPasteInfo::SPin& copied : record.pins) {
            if (copied.attributes.empty() && copied.secondAttributes.empty())
                continue;
            const DL::CNOLDsgnPin* pin = DL::findPinByName(m_data, placed, copied.name);
            if (!pin)
                continue;
            if (!copied.attributes.empty() && !runAttrSetFunc(m_data, getDispatcher(), true, pin->getUID(),
                                                              copied.attributes, m_location.first, TARGET_BLOCK))
                return false;
            if (!copied.secondAttributes.empty() &&
                !runAttrSetFunc(m_data, getDispatcher(), true, pin->getUID(), copied.secondAttributes, m_location.first,
                                TARGET_PATH))
                return false;
        }
        out = instance;
        return true;
    });
}

bool Impl::pasteDefinitionPins(const CNOLObjectUID& fubDefinition, std::size_t position) {
    DL::CNOLCopyPasteInfo record;
    const CNOLDsgnObj* definition = m_data->getObject(fubDefinition);
    if (!definition || !clipboardRecord(m_data, position, record))
        return false;
    return runDirect([&]() -> bool {
        // The copied block becomes the new definition's block when nothing else uses it.
        const CNOLDsgnObj* block = DL::CNOLDsgnBlock::isType.cast(m_data->getObject(record.fub.block));
        if (!isDeleted(block)) {
            DL::CNOLDsgnObjIters users;
            static_cast<const DL::CNOLDsgnBlock*>(block)->getInstanceObj(users);
            if (users.first == users.last) {
                DL::CNOLInstancesForDef instances(m_data);
                definition->acceptVoyager(&instances);
                for (const DL::CNOLDsgnSymbol* instance : instances.getInstances())
                    if (!runBlockConnectInstanceFunc(m_data, getDispatcher(), true, block->getUID(),
                                                     instance->getUID()))
                        return false;
                if (!runConnectFunc(m_data, getDispatcher(), true, fubDefinition, block->getUID()))
                    return false;
            }
        }
        std::vector<std::string> made;
        for (const DL::CNOLCopyPasteInfo::SPin& copied : record.fub.ports) {
            DL::CNOLDsgnPin* pin = nullptr;
            if (!runCreatePinFunc(m_data, getDispatcher(), true, CNOLObjectUID(), pin) || !pin)
                return false;
            const CNOLObjectUID uid = pin->getUID();
            if (!runSetNameFunc(m_data, getDispatcher(), false, uid, copied.name) ||
                (copied.direction != DL::CNOLDsgnSlot::SLOT_MAX &&
                 !runSetSlotTypeFunc(m_data, getDispatcher(), false, uid, copied.direction)) ||
                !runSetParentFunc(m_data, getDispatcher(), true, uid, fubDefinition) ||
                !runConnectFunc(m_data, getDispatcher(), true, fubDefinition, uid))
                return false;
            made.push_back(copied.name);
        }
        return propagateNewDefinitionPins(fubDefinition, made);
    });
}

bool Impl::applyBlockAttributes(const CNOLObjectUID& objectUID, const std::map<std::string, std::string>& attributes,
                                bool writeThrough) {
    if (!m_data->getObject(objectUID))
        return false;
    if (attributes.empty())
        return true;
    // One property step for the whole map, as every property the controller writes: its undo and redo restore the
    // values the object had, which attribute objects made one by one would have to repeat step by step.
    return runDirect([&] {
        return runAttrSetFunc(m_data, getDispatcher(), writeThrough, objectUID, attributes,
                              Quarry::ListT<Quarry::Index>(), TARGET_BLOCK);
    });
}

} // namespace NOL::NOLCTRL
