// Design queries of the data provider: questions about the open design that need the design database. None of them
// changes the design.

#include "datastore/NOLData.h"

#include "datastore/NOLDataImpl.h"

#include "model/NOLAttrsAccess.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/PropertyMangler.h"

#include <set>

namespace NOL::NOLDATALAYER {
namespace {

// The database programming interface's object type of a bare identifier.
constexpr int UID_OBJECT_TYPE = Quarry::eObjectUID;

// Returns the snapshot's identifier manager by value. The result of GetUIDManager is not checked,
// so a refusal only shows up when later lookups on the returned manager fail.
Quarry::IUIDManager managerOf(const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot) {
    Quarry::IUIDManager manager;
    snapshot->GetUIDManager(manager);
    return manager;
}

// Raises a load exception that carries the provider's count of loaded blocks and an error-severity
// error with an empty source path. It never returns, so callers may treat the line after it as
// reached only on success.
[[noreturn]] void throwLoad(std::int32_t blocksLoaded, std::int32_t code, const char* message, const char* detail) {
    CNOLLoadException(0, blocksLoaded, CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false))
        .raise();
}

} // namespace

// Both overloads return the implementation's single bus-contents object by reference. It lives as
// long as the implementation does.
CNOLBusContents& CNOLData::getBusContents() {
    return m_impl->m_busContents;
}

const CNOLBusContents& CNOLData::getBusContents() const {
    return m_impl->m_busContents;
}

// Appends each uid's source index in order. The two ways to stop differ: an unknown uid empties
// out entirely, including anything it held before the call. A known object that is no source
// object stops the loop but keeps what was added. Example: for [A, B (not a source), C], out ends
// as [index of A].
void CNOLData::convertUIDsToIndexes(const std::vector<CNOLObjectUID>& uids, Quarry::ListT<Quarry::Index>& out) const {
    for (const CNOLObjectUID& uid : uids) {
        const CNOLDsgnObj* object = getObject(uid);
        if (!object) {
            out.RemoveAll();
            return;
        }
        const CNOLIsSourceObject source(object);
        if (!source.getResult())
            return;
        out.Add(source.getObject()->getUIDSrc());
    }
}

void CNOLData::convertIndexesToUIDs(const Quarry::ListT<Quarry::Index>& indexes,
                                    std::vector<CNOLObjectUID>& out) const {
    // Appends one uid per index that is non-empty and registered as a source object. Out may
    // therefore be shorter than indexes and no longer lines up with them position by position.
    for (const Quarry::Index& index : indexes) {
        if (index.IsEmpty())
            continue;
        if (const CNOLDsgnSrcObj* found = m_impl->m_sources.find(index))
            out.push_back(found->getUID());
    }
}

// Rebuilds the text from the uids, joined with "!". Uids with no object are skipped, but whether a
// separator follows is decided by position. Example: [A, unknown, C] gives "A!C".
void CNOLData::getNamesForPath(UIDs2StrPaths& path) const {
    path.text.clear();
    for (std::size_t i = 0; i < path.uids.size(); ++i) {
        const CNOLDsgnObj* object = getObject(path.uids[i]);
        if (!object)
            continue;
        path.text += object->getName();
        if (i + 1 < path.uids.size())
            path.text += "!";
    }
}

// ---- attributes -------------------------------------------------------------------------------------------------

namespace {

// Runs the provider's attribute reader over the object. A load failure inside the reader answers false.
bool readAttributes(CNOLData* data, CNOLGetAttrs& reader, const CNOLDsgnObj* object, const std::string& name,
                    std::map<std::string, std::string>& out, const Quarry::ListT<Quarry::Index>* path,
                    std::int32_t target, bool unmangle) {
    // The reader is the provider's one shared reader, so setup must come before the visit to load
    // this query's name, target, path and output. The visit then fills out, and a reader that
    // refused the attribute list makes the answer false.
    try {
        reader.setup(data, name, &out, path, target, unmangle);
        object->acceptVoyager(&reader);
        return !reader.listRefused();
    } catch (const CNOLLoadException&) {
        return false;
    }
}

// The attributes written to a definition as an object in its block (kind 2) are not of the definition's own kind
// (kind 1), which the definition and block targets read. Read them as well, after the definition's own, so that
// whatever was written to a definition reads back: all kinds are read, and with a name only that name is taken.
bool readDefinitionAsWritten(CNOLData* data, CNOLGetAttrs& reader, const CNOLDsgnObj* object, const std::string& name,
                             std::map<std::string, std::string>& out, bool unmangle) {
    // An object that is no definition has no written-as-object attributes, so the read counts as
    // successful with nothing added.
    if (!CNOLIsDefinition(object).getResult())
        return true;
    // With no name, every kind is read straight into out, with the caller's unmangle choice.
    if (name.empty())
        return readAttributes(data, reader, object, name, out, nullptr, CNOLAttrsAccess::TARGET_ALL, unmangle);
    // With a name, everything is read unfiltered and without unmangling into a scratch map, and
    // only the entry under that exact name is taken.
    std::map<std::string, std::string> all;
    if (!readAttributes(data, reader, object, std::string(), all, nullptr, CNOLAttrsAccess::TARGET_ALL, false))
        return false;
    const auto found = all.find(name);
    if (found != all.end())
        out.emplace(found->first, found->second);
    return true;
}

} // namespace

// An unknown uid answers false with out untouched. The const_cast is there because the reader
// takes a non-const provider. The second pass runs only when the first succeeded, because of the
// short-circuit.
bool CNOLData::getAttrsOnDef(const CNOLObjectUID& uid, const std::string& name, std::map<std::string, std::string>& out,
                             bool unmangle) const {
    const CNOLDsgnObj* object = getObject(uid);
    if (!object)
        return false;
    CNOLData* self = const_cast<CNOLData*>(this);
    return readAttributes(self, m_impl->m_getAttrs, object, name, out, nullptr, CNOLAttrsAccess::TARGET_DEFINITION,
                          unmangle) &&
           readDefinitionAsWritten(self, m_impl->m_getAttrs, object, name, out, unmangle);
}

// Same two passes as the definition read, but the first reads with the block target.
bool CNOLData::getAttrsOnBlock(const CNOLObjectUID& uid, const std::string& name,
                               std::map<std::string, std::string>& out, bool unmangle) const {
    const CNOLDsgnObj* object = getObject(uid);
    if (!object)
        return false;
    CNOLData* self = const_cast<CNOLData*>(this);
    return readAttributes(self, m_impl->m_getAttrs, object, name, out, nullptr, CNOLAttrsAccess::TARGET_BLOCK,
                          unmangle) &&
           readDefinitionAsWritten(self, m_impl->m_getAttrs, object, name, out, unmangle);
}

// Only the path target is read; there is no second pass over written-as-object attributes.
bool CNOLData::getAttrsOnPath(const CNOLObjectUID& uid, const std::string& name,
                              const Quarry::ListT<Quarry::Index>& path, std::map<std::string, std::string>& out,
                              bool unmangle) const {
    const CNOLDsgnObj* object = getObject(uid);
    if (!object)
        return false;
    return readAttributes(const_cast<CNOLData*>(this), m_impl->m_getAttrs, object, name, out, &path,
                          CNOLAttrsAccess::TARGET_PATH, unmangle);
}

// A null attrs leaves out as it was.
void CNOLData::getAttrsUnmangledName(const CNOLDsgnAttrs* attrs, std::string& out) const {
    if (attrs)
        SkR::Utils::CPropertyMangler::Unmangle(attrs->getName(), out);
}

// Looks for the configured global-signal attribute on the path first, then on the block, then on
// the definition. Each later lookup runs only while nothing has been found. A closed design leaves
// out unchanged.
void CNOLData::getGlobalSignalName(const CNOLObjectUID& uid, const Quarry::ListT<Quarry::Index>& path,
                                   std::string& out) const {
    if (!m_impl->m_open)
        return;
    const std::string name = getDataConfig().getGlobalSignalAttrName();
    std::map<std::string, std::string> found;
    getAttrsOnPath(uid, name, path, found, false);
    if (found.empty())
        getAttrsOnBlock(uid, name, found, false);
    if (found.empty())
        getAttrsOnDef(uid, name, found, false);
    // When several entries came back, the one with the smallest key is taken, since that is first
    // in the map's order.
    if (!found.empty())
        out = found.begin()->second;
}

// ---- design-wide questions --------------------------------------------------------------------------------------

void CNOLData::getGlobalNets2SymDef(std::vector<GlobalNet2SymbolDef>& out) const {
    // A closed design returns before out is cleared, so the caller's previous contents stay.
    if (!m_impl->m_open)
        return;
    out.clear();
    const Quarry::String attribute(getDataConfig().getGlobalSignalAttrName());
    const Quarry::IUIDManager manager = managerOf(m_impl->m_snapshot);
    // Values already emitted. The first component reached, in block order and then component
    // order, claims a signal value; later components with the same value are dropped.
    std::set<std::string> seen;
    Quarry::IteratorT<const Quarry::IBlock> blocks;
    // A failed block listing leaves out empty, because it was cleared above.
    if (!m_impl->m_snapshot->GetIterBlocks(blocks))
        return;
    for (std::size_t b = 0; b < blocks.GetCount(); ++b) {
        Quarry::IteratorT<const Quarry::IComp> components;
        // Only the global-signal components of each block are listed.
        if (!blocks.GetAt(b)->GetIterComps(components, Quarry::eCompGlobalSignal))
            continue;
        for (std::size_t c = 0; c < components.GetCount(); ++c) {
            const Quarry::ContainerT<const Quarry::IComp> component = components.GetAt(c);
            Quarry::String value;
            if (!component->GetAttribute(attribute, value, Quarry::eAttrAny) || value.IsEmpty())
                continue;
            Quarry::Index definitionIndex;
            Quarry::ContainerT<const Quarry::IComp> definition;
            if (!component->GetDefinitionIndex(definitionIndex) || !manager.GetComp(definition, definitionIndex))
                continue;
            Quarry::String partition;
            Quarry::String symbol;
            if (!definition->GetPartitionName(partition) || !definition->GetName(symbol))
                continue;
            // The value is recorded only after every read for this component has succeeded, so a
            // component skipped earlier does not keep a later one with the same value out.
            if (!seen.insert(value.str()).second)
                continue;
            out.push_back({value.str(), partition.str(), symbol.str(), getObjectBySourceUID(definitionIndex)});
        }
    }
}

bool CNOLData::getArrayedSymsInfo(const CNOLObjectUID& uid, const Quarry::ListT<Quarry::Index>& path,
                                  std::vector<CNOLCopyPasteInfo>& out) const {
    if (!m_impl->m_open)
        return false;
    const CNOLDsgnObj* object = getObject(uid);
    if (!object || !CNOLIsInstance(object).getResult())
        return false;
    // Every instance class is a symbol.
    const auto* symbol = static_cast<const CNOLDsgnSymbol*>(object);
    if (!symbol->isArray())
        return false;
    CNOLDsgnSymbol* definition = nullptr;
    // The definition comes back through the out pointer; a null pointer answers false.
    symbol->getDefinition(definition);
    if (!definition)
        return false;
    const Quarry::Index definitionIndex = definition->getUIDSrc();

    std::string top;
    Quarry::ContainerT<const Quarry::IConfig> config;
    // The top block name comes from the path's head, or from the object's block when the path is
    // empty. That name selects the configuration, which may come from the cache.
    if (!getTopNameFromPathOrBlk(path, uid, top) || !getConfig4Block(top, config))
        return false;
    Quarry::ContainerT<const Quarry::IPath> databasePath;
    Quarry::ContainerT<const Quarry::IComp> occurrence;
    Quarry::ListT<Quarry::Index> members;
    // The path is resolved within that configuration, then this symbol's occurrence on it, then
    // the occurrence's list of arrayed members. An empty member list also answers false.
    if (!config->GetPathByHierarchyIndexes(databasePath, path) ||
        !databasePath->GetCompInPath(occurrence, symbol->getUIDSrc()) || !occurrence->GetListArrayedComps(members) ||
        members.IsEmpty())
        return false;

    const Quarry::IUIDManager manager = managerOf(m_impl->m_snapshot);
    // Out is cleared only after every lookup has succeeded, so each earlier false leaves the
    // caller's list as it was.
    out.clear();
    for (const Quarry::Index& index : members) {
        CNOLCopyPasteInfo info;
        info.definition = definitionIndex;
        Quarry::ContainerT<const Quarry::IComp> member;
        Quarry::String label;
        Quarry::ListAttribute attributes;
        // A member whose record, label or attributes cannot be read is skipped. Out can therefore
        // hold fewer entries than members while the call still answers true.
        if (!manager.GetComp(member, index) || !member->GetLabel(label) || !member->GetAttributes(attributes))
            continue;
        info.name = label.str();
        // Occurrence attributes go to the second map and object attributes to the first; every
        // other attribute type is dropped. Since emplace keeps the first value, a repeated name
        // keeps its first value.
        for (const Quarry::Attribute& attribute : attributes) {
            if (attribute.GetType() == Quarry::eAttrOccurrence)
                info.secondAttributes.emplace(attribute.GetName().str(), attribute.GetValue().str());
            else if (attribute.GetType() == Quarry::eAttrObject)
                info.attributes.emplace(attribute.GetName().str(), attribute.GetValue().str());
        }
        Quarry::IteratorT<const Quarry::IPin> pins;
        member->GetIterPins(pins);
        for (std::size_t p = 0; p < pins.GetCount(); ++p) {
            const Quarry::ContainerT<const Quarry::IPin> pin = pins.GetAt(p);
            CNOLCopyPasteInfo::SPin copied;
            Quarry::String pinName;
            pin->GetName(pinName);
            copied.name = pinName.str();
            // The direction is not read from the database; every copied pin carries SLOT_MAX.
            copied.direction = CNOLDsgnSlot::SLOT_MAX;
            Quarry::IteratorT<const Quarry::INet> nets;
            pin->GetIterNetsConnected(nets);
            // Only nets whose label can be read contribute a name. The results of the pin-name and
            // net-iteration calls are not checked.
            for (std::size_t n = 0; n < nets.GetCount(); ++n) {
                Quarry::String netLabel;
                if (nets.GetAt(n)->GetLabel(netLabel))
                    copied.netNames.push_back(netLabel.str());
            }
            info.pins.push_back(std::move(copied));
        }
        out.push_back(std::move(info));
    }
    // True even when every member was skipped and out is empty.
    return true;
}

bool CNOLData::getTopNameFromPathOrBlk(const Quarry::ListT<Quarry::Index>& path, const CNOLObjectUID& uid,
                                       std::string& out) const {
    if (!m_impl->m_open || uid == nullObjectUID)
        return false;
    const CNOLDsgnObj* object = getObject(uid);
    if (!object)
        return false;
    // With no path, the name is that of the first block the visitor collects from the object's
    // parent, in the order of the visitor's container.
    if (path.IsEmpty()) {
        const CNOLDsgnObj* parent = object->getParent();
        if (!parent)
            return false;
        CNOLBlockForObject blocks;
        parent->acceptVoyager(&blocks);
        if (blocks.getBlocks().empty())
            return false;
        out = (*blocks.getBlocks().begin())->getName();
        return true;
    }
    // With a path, its head must name an instance component. The answer is the name of that
    // component's parent block.
    const Quarry::IUIDManager manager = managerOf(m_impl->m_snapshot);
    Quarry::ContainerT<const Quarry::IComp> instance;
    Quarry::ContainerT<const Quarry::IBlock> block;
    Quarry::String name;
    if (!manager.GetComp(instance, path.GetHead()) || !instance->GetParentBlock(block) || !block->GetName(name))
        return false;
    out = name.str();
    return true;
}

// Block names are appended without clearing out. A closed design answers false, but a refused
// listing raises a load exception that this method does not catch.
bool CNOLData::getBlksNamesInDesign(std::vector<std::string>& out) const {
    if (!m_impl->m_open)
        return false;
    Quarry::ListT<Quarry::BlockInfo> blocks;
    if (!m_impl->m_snapshot->GetListBlocks(blocks))
        throwLoad(m_impl->m_blocksLoaded, 324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_QUARRY_SNAPSHOT);
    for (const Quarry::BlockInfo& block : blocks)
        out.push_back(block.GetName().str());
    return true;
}

// The count is the length of the definition record's instance list. It is looked up by the
// object's source index, so the uid must name a source object whose index is a component in the
// manager.
bool CNOLData::getNumDefInstancesInDesign(const CNOLObjectUID& uid, int& out) const {
    if (!m_impl->m_open || uid == nullObjectUID)
        return false;
    const CNOLDsgnObj* object = getObject(uid);
    if (!object)
        return false;
    const CNOLIsSourceObject source(object);
    if (!source.getResult())
        return false;
    const Quarry::IUIDManager manager = managerOf(m_impl->m_snapshot);
    Quarry::ContainerT<const Quarry::IComp> definition;
    Quarry::ListT<Quarry::Index> instances;
    if (!manager.GetComp(definition, source.getObject()->getUIDSrc()) || !definition->GetListInstances(instances))
        return false;
    out = static_cast<int>(instances.GetCount());
    return true;
}

// Failures here are reported and answered as false rather than thrown. Out is cleared first, so a
// block without a readable parent component index still answers true with an empty index.
bool CNOLData::getDefs4BlkInDesign(const Quarry::Index& block, Quarry::Index& out) const {
    try {
        if (!m_impl->m_open)
            throwLoad(m_impl->m_blocksLoaded, 1, MSG_DESIGN_NOT_OPENED, LBL_DESIGN);
        out.Clear();
        const Quarry::IUIDManager manager = managerOf(m_impl->m_snapshot);
        Quarry::ContainerT<const Quarry::IBlock> record;
        if (!manager.GetBlock(record, block))
            throwLoad(m_impl->m_blocksLoaded, 325, MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER, LBL_BLOCK);
        record->GetParentCompIndex(out);
        return true;
    } catch (const CNOLLoadException& error) {
        reportError(error);
        return false;
    }
}

// The result of GetPartitionName is not checked, so true may come with whatever string it left,
// possibly empty.
bool CNOLData::getPartitionNameForDef(const CNOLObjectUID& uid, std::string& out) const {
    if (!m_impl->m_open)
        return false;
    const CNOLDsgnObj* object = getObject(uid);
    if (!object)
        return false;
    const CNOLIsSourceObject source(object);
    if (!source.getResult())
        return false;
    Quarry::ContainerT<const Quarry::IComp> definition;
    if (!m_impl->m_snapshot->GetCompDefinition(definition, source.getObject()->getUIDSrc()))
        return false;
    Quarry::String partition;
    definition->GetPartitionName(partition);
    out = partition.str();
    return true;
}

// The port's record comes from the cache, then its associated component and that component's
// index. That index is then mapped back to a model object.
bool CNOLData::getSymAssocWithPort(const CNOLObjectUID& port, CNOLObjectUID& out) const {
    if (!m_impl->m_open)
        return false;
    const CNOLDsgnPort* object = CNOLDsgnPort::isType.cast(getObject(port));
    if (!object)
        return false;
    Quarry::ContainerT<const Quarry::IPort> record;
    Quarry::ContainerT<const Quarry::IComp> component;
    Quarry::Index componentIndex;
    if (!m_impl->m_cache->getPort(record, object->getUIDSrc()) || !record->GetAssociatedComp(component) ||
        !component->GetIndex(componentIndex))
        return false;
    if (object->getStateEdit() == CNOLDsgnObj::EDIT_CREATED) {
        // Not stored yet: the model's own symbols of the port's block, in connection order.
        if (const CNOLDsgnObj* block = object->getParent()) {
            CNOLDsgnObjIters range;
            block->getConnect(range, CNOLDsgnSymbol::isType);
            // The first symbol whose source index equals the component's index gives the answer.
            for (; !range.atEnd(); ++range.current) {
                const CNOLIsSourceObject symbol(*range.current);
                if (symbol.getResult() && symbol.getObject()->getUIDSrc() == componentIndex) {
                    out = (*range.current)->getUID();
                    break;
                }
            }
        }
    } else {
        // A stored port's symbol is found through the provider's map from source index to object.
        out = getObjectBySourceUID(componentIndex);
    }
    return out != nullObjectUID;
}

// Configurations are cached per block name. A missing entry or an invalid cached one is fetched
// again, and insert_or_assign replaces the stale entry. A refused fetch leaves both the cache and
// out untouched.
bool CNOLData::getConfig4Block(const std::string& blockName, Quarry::ContainerT<const Quarry::IConfig>& out) const {
    if (!m_impl->m_open)
        return false;
    auto cached = m_impl->m_configs.find(blockName);
    if (cached == m_impl->m_configs.end() || !cached->second.IsValid()) {
        Quarry::ContainerT<const Quarry::IConfig> config;
        if (!m_impl->m_snapshot->GetDefaultConfig(config, Quarry::String(blockName)) || !config.IsValid())
            return false;
        cached = m_impl->m_configs.insert_or_assign(blockName, config).first;
    }
    out = cached->second;
    return true;
}

bool CNOLData::generateNewName(std::string& out, const CNOLObjectType& type) const {
    Quarry::Index index;
    // A refused serial is no serial: read as 0, every refused name would be the same "$0I0", and a second object of
    // one name would meet the first.
    if (const Quarry::Result made = managerOf(m_impl->m_snapshot).CreateUID(UID_OBJECT_TYPE, index);
        !made || index.IsEmpty())
        return false;
    const char* letter = "I";
    if (type == CNOLDsgnNet::isType || type == CNOLDsgnBus::isType)
        letter = "N";
    else if (type == CNOLDsgnPort::isType || type == CNOLDsgnPin::isType)
        letter = "P";
    else if (type == CNOLDsgnBlock::isType)
        letter = "B";
    // The low 24 bits of the second word are kept. Example: first word 12 and second word
    // 0x01000005 with a net type give "$12N5".
    out = "$" + std::to_string(index.GetFirstWord()) + letter + std::to_string(index.GetSecondWord() & 0xFFFFFFu);
    return true;
}

bool CNOLData::initRulConfig(Quarry::MutableContainerT<Quarry::ISnapshot>& snapshot, const std::string& configName) {
    // Without the host's interface there is no constraint configuration to set up: success.
    if (!m_impl->m_consReuse)
        return true;
    // Forwards the snapshot and a copy of the configuration name to the host's interface, and
    // answers its result.
    return m_impl->m_consReuse->initConstraintConfig(snapshot, std::string(configName));
}

} // namespace NOL::NOLDATALAYER
