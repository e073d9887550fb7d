// Design queries of the data provider: the hierarchy paths of the configuration on which instances occur.

#include "datastore/NOLData.h"

#include "datastore/NOLDataImpl.h"

#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"

namespace NOL::NOLDATALAYER {
namespace {

[[noreturn]] void throwPathError(std::int32_t blocksLoaded, std::int32_t code, const char* message,
                                 const char* detail) {
    CNOLLoadException(0, blocksLoaded, CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false))
        .raise();
}

bool beginsWith(const Quarry::ListT<Quarry::Index>& path, const Quarry::ListT<Quarry::Index>& prefix) {
    if (path.GetCount() < prefix.GetCount())
        return false;
    for (std::size_t i = 0; i < prefix.GetCount(); ++i)
        if (path[i] != prefix[i])
            return false;
    return true;
}

// The record of the block the object is placed on, empty when its parent is no block with a record.
Quarry::Index blockOf(const CNOLDsgnSrcObj* object) {
    const CNOLDsgnObj* parent = object->getParent();
    if (!parent || !CNOLDsgnBlock::isType(parent))
        return Quarry::Index();
    const CNOLIsSourceObject source(parent);
    return source.getResult() ? source.getObject()->getUIDSrc() : Quarry::Index();
}

} // namespace

void CNOLData::getPathsForObject(const CNOLDsgnSrcObj* object, const std::string& blockName,
                                 std::vector<UIDs2StrPaths>& out, const Quarry::ListT<Quarry::Index>& prefix) const {
    if (!object)
        return;
    std::map<CNOLObjectUID, std::vector<UIDs2StrPaths>> found;
    getPathsForObjects({object}, blockName, found, prefix);
    for (auto& [uid, paths] : found)
        for (UIDs2StrPaths& path : paths)
            out.push_back(std::move(path));
}

// The configuration's paths are walked once; on each, only the instances placed on the block it ends in (and those
// whose block is not known) are looked for, so a design of many instances on few paths costs one pass.
void CNOLData::getPathsForObjects(const std::vector<const CNOLDsgnSrcObj*>& objects, const std::string& blockName,
                                  std::map<CNOLObjectUID, std::vector<UIDs2StrPaths>>& out,
                                  const Quarry::ListT<Quarry::Index>& prefix) const {
    if (!m_impl->m_open)
        return;
    std::map<Quarry::Index, std::vector<const CNOLDsgnSrcObj*>> byBlock;
    std::vector<const CNOLDsgnSrcObj*> anywhere;
    for (const CNOLDsgnSrcObj* object : objects) {
        if (!object || !CNOLIsInstance(object).getResult())
            continue;
        const Quarry::Index block = blockOf(object);
        (block.IsEmpty() ? anywhere : byBlock[block]).push_back(object);
    }
    if (byBlock.empty() && anywhere.empty())
        return;
    const std::int32_t loaded = m_impl->m_blocksLoaded;
    Quarry::ContainerT<const Quarry::IConfig> config;
    if (!getConfig4Block(blockName, config))
        throwPathError(loaded, 324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_QUARRY_DEFAULT_CONFIGUARTION);
    Quarry::IteratorT<const Quarry::IPath> paths;
    if (!config->GetIterPaths(paths))
        throwPathError(loaded, 327, MSG_CANNOT_READ_OBJECTS_ON_CONFIG, LBL_INDEXES_PATH);
    for (std::size_t i = 0; i < paths.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IPath> path = paths.GetAt(i);
        std::vector<const CNOLDsgnSrcObj*> candidates = anywhere;
        Quarry::ContainerT<const Quarry::IBlock> end;
        Quarry::Index endIndex;
        if (path->GetBlock(end) && end->GetIndex(endIndex)) {
            const auto placed = byBlock.find(endIndex);
            if (placed != byBlock.end())
                candidates.insert(candidates.end(), placed->second.begin(), placed->second.end());
        } else {
            // The path's end cannot be read: every instance is looked for on it.
            for (const auto& [block, placed] : byBlock)
                candidates.insert(candidates.end(), placed.begin(), placed.end());
        }
        // Read once per path, when an instance is found on it.
        UIDs2StrPaths found;
        bool read = false;
        for (const CNOLDsgnSrcObj* object : candidates) {
            Quarry::ContainerT<const Quarry::IComp> occurrence;
            if (!path->GetCompInPath(occurrence, object->getUIDSrc()))
                continue;
            if (!read) {
                if (!path->GetListHierarchyIndexes(found.indexes))
                    throwPathError(loaded, 328, MSG_CANNOT_READ_OBJECTS_ON_PATH, LBL_INDEXES_PATH);
                if (!prefix.IsEmpty() && !beginsWith(found.indexes, prefix))
                    break;
                if (!found.indexes.IsEmpty())
                    convertIndexesToUIDs(found.indexes, found.uids);
                Quarry::String text;
                if (!path->GetHierarchicalName(text, Quarry::String("\\")))
                    throwPathError(loaded, 328, MSG_CANNOT_READ_OBJECTS_ON_PATH, LBL_INDEXES_PATH);
                found.text = text.str();
                read = true;
            }
            out[object->getUID()].push_back(found);
        }
    }
}

} // namespace NOL::NOLDATALAYER
