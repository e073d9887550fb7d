// Handing a block to another editor (array symbols become single instances on the way), bringing a component
// definition into the design, and the forward-to-board state of instances.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLData.h"
#include "datastore/NOLLoadException.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"

#include <map>
#include <utility>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// Target selectors for runAttrSetFunc: TARGET_BLOCK sets a newly made element's own attributes,
// with an empty path, and TARGET_PATH sets the properties a later path gives to an element already
// made.
constexpr std::int32_t TARGET_BLOCK = 2;
constexpr std::int32_t TARGET_PATH = 3;

// Copies the connected objects' UIDs out of the iterator range, so the caller's loop walks a fixed
// list rather than the range while it changes objects.
std::vector<CNOLObjectUID> connectedUIDs(const CNOLDsgnObj* object, const DL::CNOLObjectType& kind) {
    DL::CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    std::vector<CNOLObjectUID> out;
    for (auto it = range.first; it != range.last; ++it)
        out.push_back((*it)->getUID());
    return out;
}

// Gives a default Quarry::Index when the object is null or is not a source object.
Quarry::Index indexOf(const CNOLDsgnObj* object) {
    const DL::CNOLDsgnSrcObj* source = object ? DL::CNOLIsSourceObject(object).getObject() : nullptr;
    return source ? source->getUIDSrc() : Quarry::Index();
}

// Null for anything that is not an instance or not an array; the cast rests on the invariant
// stated below.
const DL::CNOLDsgnSymbol* asArraySymbol(const CNOLDsgnObj* object) {
    // Every instance class is a symbol.
    if (!Impl::isInstance(object))
        return nullptr;
    const auto* symbol = static_cast<const DL::CNOLDsgnSymbol*>(object);
    return symbol->isArray() ? symbol : nullptr;
}

// Records the block as the error location first, so getLocationPath includes it in the
// message-severity error 519.
void refuseConversion(Impl& impl, const CNOLDsgnObj* block) {
    impl.addLocationObject(block);
    CNOLDataLayerError refused(519, DL::MSG_CANNOT_CONVERT_TO_ZEL, DL::LBL_BLOCK + block->getName(),
                               impl.getLocationPath(), DL::SEVERITY_MESSAGE, false);
    impl.reportError(refused);
}

} // namespace

// ---- The editor switch ----------------------------------------------------------------------------------------

bool Impl::setEditor(const CNOLObjectUID& block, DL::CNOLDsgnObj::enumEditorType type) {
    const CNOLDsgnObj* object = resolveInput(block, kinds::block(), USE_CHANGE_ANY_EDITOR);
    if (!object)
        return false;
    // Asked before the dry run, which the data provider always answers yes (it writes nothing), so that a refused
    // block locks nothing.
    bool convertible = false;
    {
        // The braces end the guard's life right after the query, so it covers only the check and
        // not the CSetEditor run below.
        const DL::CNOLSrcUpdateGuard asked(true);
        convertible = m_data->canBeConvertedToZEL(indexOf(object));
    }
    if (!convertible) {
        refuseConversion(*this, object);
        return false;
    }
    CSetEditor operation(this, block, type);
    return operation.run();
}

bool Impl::setEditorBody(const CNOLObjectUID& blockUID, DL::CNOLDsgnObj::enumEditorType type) {
    // A UID that is not a block gives null here and false, with no error reported.
    const CNOLDsgnObj* block = DL::CNOLDsgnBlock::isType.cast(m_data->getObject(blockUID));
    if (!block)
        return false;
    if (!m_data->canBeConvertedToZEL(indexOf(block))) {
        refuseConversion(*this, block);
        return false;
    }
    // Order inside the run: the block itself, then each connected object, then the pins of
    // non-array instances, and only after all of that the array expansions. Any false stops the
    // run at that point.
    return runDirect(
        [&]() -> bool {
            if (!runSetAlterableByFunc(m_data, getDispatcher(), true, blockUID, type))
                return false;
            std::vector<CNOLObjectUID> arrays;
            // Every connected object is switched, whether or not it is an instance; the pin pass
            // below is for instances only.
            for (const CNOLObjectUID& uid : connectedUIDs(block, DL::noneObjectType)) {
                const CNOLDsgnObj* object = m_data->getObject(uid);
                if (!runSetAlterableByFunc(m_data, getDispatcher(), true, uid, type))
                    return false;
                if (!isInstance(object))
                    continue;
                // An array symbol's pins are left alone, since the symbol is removed once its
                // elements have been made.
                if (asArraySymbol(object)) {
                    arrays.push_back(uid);
                    continue;
                }
                for (const CNOLObjectUID& pin : connectedUIDs(object, DL::CNOLDsgnPin::isType))
                    if (!runSetAlterableByFunc(m_data, getDispatcher(), true, pin, type))
                        return false;
            }
            // removeObject runs only after expandArraySymbol succeeds. expandArraySymbol returns
            // true or throws, so a false here comes from removeObject.
            for (const CNOLObjectUID& array : arrays)
                if (!expandArraySymbol(array) || !removeObject(array))
                    return false;
            return true;
        },
        true);
}

// Returns true and changes nothing when the UID is not an array symbol or its parent is not a
// block. Every other failure throws the error built by unreadable instead of returning false.
bool Impl::expandArraySymbol(const CNOLObjectUID& symbolUID) {
    const CNOLDsgnObj* object = m_data->getObject(symbolUID);
    const DL::CNOLDsgnSymbol* symbol = asArraySymbol(object);
    const CNOLDsgnObj* block = symbol ? symbol->getParent() : nullptr;
    if (!block || !DL::CNOLDsgnBlock::isType(block))
        return true;
    const CNOLObjectUID blockUID = block->getUID();
    const std::string symbolName = symbol->getName();
    const auto unreadable = [&] {
        return CNOLDataLayerError(328, DL::MSG_CANNOT_READ_OBJECTS_ON_PATH, DL::LBL_COMPONENT + symbolName, m_location,
                                  DL::SEVERITY_ERROR, true);
    };
    const CNOLObjectUID definition = DL::CNOLComponentDefUID(object).getUID();
    const DL::CNOLDsgnSrcObj* source = DL::CNOLIsSourceObject(object).getObject();
    // Every path's records are read before anything is made: the elements made for the first path are records of
    // the block too, and must not be read back as the array's for the next.
    std::vector<std::pair<Quarry::ListT<Quarry::Index>, std::vector<DL::CNOLCopyPasteInfo>>> records;
    // Walks every block name in the design and every path of the symbol's source in that block.
    // Each path's entry is pushed before it is filled through records.back(), and a load exception
    // becomes the same unreadable error.
    try {
        std::vector<std::string> blocks;
        m_data->getBlksNamesInDesign(blocks);
        for (const std::string& name : blocks) {
            std::vector<DL::UIDs2StrPaths> paths;
            m_data->getPathsForObject(source, name, paths, Quarry::ListT<Quarry::Index>());
            for (const DL::UIDs2StrPaths& path : paths) {
                records.emplace_back(path.indexes, std::vector<DL::CNOLCopyPasteInfo>());
                if (!m_data->getArrayedSymsInfo(symbolUID, path.indexes, records.back().second))
                    throw unreadable();
            }
        }
    } catch (const DL::CNOLLoadException&) {
        throw unreadable();
    }
    std::map<std::string, CNOLObjectUID> made;
    // Example: paths P1 and P2 with elements A and B. P1 makes A and B on the block, sets their
    // attributes and connects their pins; P2 finds A and B by name and applies its
    // secondAttributes with path P2.
    for (const auto& [path, elements] : records) {
        // The first path met makes the elements; every later one only gives them its path properties.
        const bool making = made.empty();
        for (const DL::CNOLCopyPasteInfo& element : elements) {
            if (!making) {
                // Names that the making path did not produce are skipped on later paths without an
                // error.
                const auto found = made.find(element.name);
                if (found != made.end() && !runAttrSetFunc(m_data, getDispatcher(), true, found->second,
                                                           element.secondAttributes, path, TARGET_PATH))
                    throw unreadable();
                continue;
            }
            CNOLObjectUID instance;
            if (!putComponentOnBlock(element.name, blockUID, definition, instance, false, false, true))
                throw unreadable();
            if (!runAttrSetFunc(m_data, getDispatcher(), true, instance, element.attributes,
                                Quarry::ListT<Quarry::Index>(), TARGET_BLOCK))
                throw unreadable();
            for (const DL::CNOLCopyPasteInfo::SPin& pin : element.pins)
                for (const std::string& netName : pin.netNames) {
                    // The net is looked up by name among the block's connections, and a pin is
                    // connected to each net it lists.
                    const CNOLDsgnObj* net =
                        findConnectedByName(m_data, m_data->getObject(blockUID), netName, DL::CNOLDsgnNet::isType);
                    // A connection refused would be lost: the conversion fails instead.
                    if (!net || !connectNetToPinByName(net->getUID(), instance, pin.name))
                        throw unreadable();
                }
            // Later paths match elements by this name, so the name is the link between the making
            // path and the rest.
            made.emplace(element.name, instance);
        }
    }
    // Nothing read: the symbol stays, since removing it would lose its elements.
    if (made.empty())
        throw unreadable();
    return true;
}

// ---- Component import -----------------------------------------------------------------------------------------

bool Impl::importComponent(const std::string& library, const std::string& name, const std::string& unused,
                           CNOLObjectUID& definition) {
    // Cleared first because success is judged only by whether the import filled in a non-null
    // definition.
    definition = CNOLObjectUID();
    // Nothing here is recorded in the history: the import cannot be undone.
    m_data->importComponent(library, name, unused, definition);
    if (!definition.isNull())
        return true;
    CNOLDataLayerError error(101, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_BLOCK + name, m_location,
                             DL::SEVERITY_ERROR, true);
    reportError(error);
    return false;
}

// ---- Forward state --------------------------------------------------------------------------------------------

bool Impl::setInstanceForwardPCBState(const UIDList& instances, int state) {
    // All instances are checked before anything runs, so one unacceptable UID stops the whole call
    // with no state changed. Inside the run, the first failing instance stops the loop.
    if (!resolveInputs(instances, kinds::instance(), USE_INSTANCE_PROPERTY, nullptr))
        return false;
    return runDirect([&]() -> bool {
        for (const CNOLObjectUID& uid : instances)
            if (!runSetFwdByPCBFunc(m_data, getDispatcher(), true, uid, state))
                return false;
        return true;
    });
}

} // namespace NOL::NOLCTRL
