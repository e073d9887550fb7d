// Properties on blocks and hierarchy paths: setting and removing them with the value check and the special names,
// the global-signal property that names a net, and the copy of a definition block's path properties to every
// occurrence of an instance.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLLoadException.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLTypePredicates.h"

#include <set>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// Sets and removes properties either on a block or on the current hierarchy path held in
// m_location.first. A set fills an empty special value, checks the value against the configuration
// unless forced or the name starts with '@', and writes it through the history set function. When
// the property is a global-signal instance's signal name, the net on that instance is renamed to
// match. A removal deletes every current value of the name and then renames the net to whatever
// name is still in force. copyPathAttributes walks instance definitions depth-first and keeps a
// set of the blocks on the current chain so a self-containing hierarchy is refused.
constexpr std::int32_t TARGET_BLOCK = 2;
// The set and remove functions receive 2 for a value on the block itself and 3 for a value on the
// path in m_location.first.
constexpr std::int32_t TARGET_PATH = 3;
// The component type bit of an instance that may carry a global signal name.
constexpr int COMP_TYPE_GLOBAL_SIGNAL = 8;

// A null object, or one that is not a source object, gives a default Index. The result extends
// paths one level at a time.
Quarry::Index indexOf(const CNOLDsgnObj* object) {
    const DL::CNOLDsgnSrcObj* source = object ? DL::CNOLIsSourceObject(object).getObject() : nullptr;
    return source ? source->getUIDSrc() : Quarry::Index();
}

// The net on the first pin of a global-signal instance, when the property is its global-signal name; else null.
const CNOLDsgnObj* namedGlobalNet(DL::CNOLData* data, const CNOLDsgnObj* object, const std::string& name) {
    const auto* symbol = dynamic_cast<const DL::CNOLDsgnSymbol*>(object);
    // All three must hold: the object is a symbol, it is an instance, and the name equals the
    // configured global-signal name. Only then is the component type bit 8 checked.
    if (!symbol || !DL::CNOLIsInstance(object).getResult() || name != data->getDataConfig().getGlobalSignalAttrName())
        return nullptr;
    int type = 0;
    symbol->getTypeComp(type);
    if (!(type & COMP_TYPE_GLOBAL_SIGNAL))
        return nullptr;
    // An instance without pins has no net to name.
    const std::vector<CNOLDsgnObj*> pins = connectedOf(object, DL::CNOLDsgnPin::isType);
    const std::vector<CNOLDsgnObj*> nets =
        pins.empty() ? std::vector<CNOLDsgnObj*>() : connectedOf(pins.front(), DL::CNOLDsgnNet::isType);
    return nets.empty() ? nullptr : nets.front();
}

// Builds error 512, which reads as "name = value" at the given path.
CNOLDataLayerError badValue(const std::string& name, const std::string& value, const SrcUIDPath& path) {
    return CNOLDataLayerError(512, DL::MSG_BAD_VALUE, DL::LBL_ATTRIBUTE + (" " + name) + " = " + value, path,
                              DL::SEVERITY_ERROR, false);
}

} // namespace

// True means the name is accepted. An empty name reports error 505 and gives false.
bool Impl::refuseEmptyPropertyName(const std::string& name) {
    if (!name.empty())
        return true;
    CNOLDataLayerError error(505, std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_OBJECT_CANNOT_BE_CREATED,
                             DL::LBL_ATTRIBUTE, m_location, DL::SEVERITY_ERROR, false);
    reportError(error);
    return false;
}

// This differs from the path form only in passing onPath false. setObjectAttribute opens its own
// runDirect inside this one.
bool Impl::setObjectAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name, const std::string& value,
                                     bool force) {
    if (!resolveInput(uid, kinds::any(), USE_INSTANCE_PROPERTY) || !refuseEmptyPropertyName(name))
        return false;
    return runDirect([&] { return setObjectAttribute(uid, name, value, false, force); });
}

bool Impl::setObjectAttributeOnPath(const CNOLObjectUID& uid, const std::string& name, const std::string& value,
                                    bool force) {
    if (!resolveInput(uid, kinds::any(), USE_INSTANCE_PROPERTY) || !refuseEmptyPropertyName(name))
        return false;
    return runDirect([&] { return setObjectAttribute(uid, name, value, true, force); });
}

bool Impl::setObjectAttribute(const CNOLObjectUID& uid, const std::string& name, const std::string& value, bool onPath,
                              bool force) {
    return runDirect([&]() -> bool {
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (!object || name.empty())
            return false;
        // The resolved value is what is checked and stored, while the error shows the value as
        // given.
        std::string resolved = value;
        resolveSpecialAttributeValue(uid, name, resolved, onPath);
        // Example: with force false, "@NAME" skips the check, while "width" with a value the
        // configuration rejects throws.
        if (!force && name.front() != '@' && !m_config.isPropertyValueValid(name, resolved)) {
            CNOLDataLayerError error = badValue(name, value, m_location);
            // The error is rebuilt only to set its last flag to true, where badValue sets false.
            throw CNOLDataLayerError(error.getCode(), error.getMessage(), error.getDetail(), error.getPath(),
                                     error.getSeverity(), true);
        }
        // The path written is m_location.first, and onPath picks the target code 3 or 2.
        if (!runAttrSetFunc(m_data, getDispatcher(), true, uid, {{name, resolved}}, m_location.first,
                            onPath ? TARGET_PATH : TARGET_BLOCK))
            return false;
        const CNOLDsgnObj* net = namedGlobalNet(m_data, object, name);
        if (!net)
            return true;
        // A value on the path is the one in force: a block value leaves the net's name to it.
        std::map<std::string, std::string> onThePath;
        if (!onPath && m_data->getAttrsOnPath(uid, name, m_location.first, onThePath, false) && !onThePath.empty())
            return true;
        // A net that cannot take the new name turns into a bad-value error for the property.
        if (!renameSignal(net->getUID(), resolved, CNOLObjectUID(), true))
            throw badValue(name, value, m_location);
        return true;
    });
}

// Only empty values are filled, and the result is always true. "@PATH" on a path joins the names
// of its steps with backslashes. For example, steps A, B and C give "A\B\C", and a step that no
// longer resolves adds an empty name, so A, missing, C gives "A\\C". "@PATH" on a block becomes
// "_", "@NAME" on a block becomes the name of the first block the visitor lists, and "@NAME" on a
// path stays empty.
bool Impl::resolveSpecialAttributeValue(const CNOLObjectUID& object, const std::string& name, std::string& value,
                                        bool onPath) {
    if (!value.empty())
        return true;
    if (name == "@PATH" && onPath) {
        std::vector<CNOLObjectUID> uids;
        m_data->convertIndexesToUIDs(m_location.first, uids);
        for (const CNOLObjectUID& uid : uids) {
            const CNOLDsgnObj* step = m_data->getObject(uid);
            if (!value.empty())
                value += "\\";
            value += step ? step->getName() : "";
        }
    } else if (name == "@PATH") {
        value = "_";
    } else if (name == "@NAME" && !onPath) {
        DL::CNOLBlockForObject blocks;
        if (const CNOLDsgnObj* found = m_data->getObject(object))
            found->acceptVoyager(&blocks);
        if (!blocks.getBlocks().empty())
            value = (*blocks.getBlocks().begin())->getName();
    }
    return true;
}

bool Impl::removeAttributeOnBlock(const CNOLObjectUID& uid, const std::string& name) {
    if (!resolveInput(uid, kinds::any(), USE_INSTANCE_PROPERTY) || !refuseEmptyPropertyName(name))
        return false;
    return runDirect(
        [&]() -> bool {
            // Every current value of the name on the block is removed in one call, so a name with
            // no value removes an empty set.
            std::map<std::string, std::string> values;
            m_data->getAttrsOnBlock(uid, name, values, false);
            return runAttrRemoveFunc(m_data, getDispatcher(), true, uid, values, m_location.first, TARGET_BLOCK) &&
                   syncGlobalNetName(uid, name);
        },
        true);
}

bool Impl::removeAttributeOnPath(const CNOLObjectUID& uid, const std::string& name) {
    if (!resolveInput(uid, kinds::any(), USE_INSTANCE_PROPERTY) || !refuseEmptyPropertyName(name))
        return false;
    return runDirect(
        [&]() -> bool {
            std::map<std::string, std::string> values;
            m_data->getAttrsOnPath(uid, name, m_location.first, values, false);
            return runAttrRemoveFunc(m_data, getDispatcher(), true, uid, values, m_location.first, TARGET_PATH) &&
                   syncGlobalNetName(uid, name);
        },
        true);
}

// When the global-signal name still in force after a removal is empty or already the net's name,
// nothing changes. Otherwise the net is renamed, and a refused rename throws a bad-value error.
bool Impl::syncGlobalNetName(const CNOLObjectUID& uid, const std::string& name) {
    const CNOLDsgnObj* net = namedGlobalNet(m_data, m_data->getObject(uid), name);
    if (!net)
        return true;
    std::string inForce;
    m_data->getGlobalSignalName(uid, m_location.first, inForce);
    if (inForce.empty() || inForce == net->getName())
        return true;
    if (!renameSignal(net->getUID(), inForce, CNOLObjectUID(), true))
        throw badValue(name, inForce, m_location);
    return true;
}

bool Impl::copyAttrsDefBlk2InstPaths(const CNOLObjectUID& uid, const std::string& name) {
    if (!resolveInput(uid, kinds::instance(), USE_INSTANCE_PROPERTY))
        return false;
    // The walk starts at the instance itself with an empty relative path, and that instance is
    // also the origin that selects occurrences further down.
    std::set<CNOLObjectUID> inside;
    return runDirect([&] { return copyPathAttributes(uid, name, Quarry::ListT<Quarry::Index>(), uid, inside); });
}

bool Impl::copyPathAttributes(const CNOLObjectUID& instance, const std::string& topName,
                              const Quarry::ListT<Quarry::Index>& path, const CNOLObjectUID& origin,
                              std::set<CNOLObjectUID>& inside) {
    const CNOLDsgnObj* object = m_data->getObject(instance);
    // An object without a definition, or a definition without a block, is a leaf and succeeds at
    // once.
    const CNOLDsgnObj* definition = object ? m_data->getObject(DL::CNOLComponentDefUID(object).getUID()) : nullptr;
    const std::vector<CNOLDsgnObj*> blocks =
        definition ? connectedOf(definition, DL::CNOLDsgnBlock::isType) : std::vector<CNOLDsgnObj*>();
    if (blocks.empty())
        return true;
    const CNOLDsgnObj* block = blocks.front();
    const auto unreadable = [&] {
        return CNOLDataLayerError(328, DL::MSG_CANNOT_READ_OBJECTS_ON_PATH, DL::LBL_COMPONENT + object->getName(),
                                  m_location, DL::SEVERITY_ERROR, true);
    };
    // A hierarchy that contains itself (a database written by others can hold one) is refused instead of walked
    // without end.
    if (!inside.insert(block->getUID()).second)
        throw unreadable();
    // These are every hierarchy path under topName on which this instance occurs. A load failure
    // while finding them becomes error 328.
    std::vector<DL::UIDs2StrPaths> occurrences;
    try {
        const auto* source = DL::CNOLIsSourceObject(object).getObject();
        m_data->getPathsForObject(source, topName, occurrences, Quarry::ListT<Quarry::Index>());
    } catch (const DL::CNOLLoadException&) {
        throw unreadable();
    }
    for (const CNOLDsgnObj* inner : connectedOf(block, DL::noneObjectType)) {
        if (!isInstance(inner))
            continue;
        Quarry::ListT<Quarry::Index> deeper = path;
        deeper.Add(indexOf(inner));
        // Inner instances are copied first, so the deepest levels are written before their
        // parents.
        if (!copyPathAttributes(inner->getUID(), topName, deeper, origin, inside))
            return false;
        std::map<std::string, std::string> values;
        // The values are read on the path relative to the definition, and an inner object whose
        // read fails is skipped.
        if (!m_data->getAttrsOnPath(inner->getUID(), "", path, values, false))
            continue;
        for (const DL::UIDs2StrPaths& occurrence : occurrences) {
            // At the starting instance every occurrence is written. Deeper down, only occurrences
            // that begin at the origin are written, so paths through other instances of the same
            // definition stay as they are.
            if (origin != instance && (occurrence.uids.empty() || occurrence.uids.front() != origin))
                continue;
            Quarry::ListT<Quarry::Index> where = occurrence.indexes;
            where.Add(indexOf(object));
            if (!runAttrSetFunc(m_data, getDispatcher(), true, inner->getUID(), values, where, TARGET_PATH))
                return false;
            for (const CNOLDsgnObj* pin : connectedOf(inner, DL::CNOLDsgnPin::isType)) {
                std::map<std::string, std::string> pinValues;
                if (m_data->getAttrsOnPath(pin->getUID(), "", path, pinValues, false) &&
                    !runAttrSetFunc(m_data, getDispatcher(), true, pin->getUID(), pinValues, where, TARGET_PATH))
                    return false;
            }
        }
    }
    // The block leaves the chain set once its subtree is done, so the same block reached again on
    // a sibling branch is not taken for a cycle.
    inside.erase(block->getUID());
    return true;
}

} // namespace NOL::NOLCTRL
