/*
 * Reads, writes and removes attributes of design objects in a database through visitors.
 * CNOLAttrsAccess holds the data provider, the attribute map, an optional hierarchy path and a
 * target. The acceptObject overloads of the getter, setter and remover pick the record interface
 * for each model class. They then act on the object's own record or, under TARGET_PATH, resolve
 * the path and act on the occurrence of the instance or pin through acceptCompInPath,
 * acceptPinInPath or acceptNoOccurrence. The constructors leave the provider null, so setup must
 * come first, else nothing is touched. Resolved paths are kept per thread while a
 * CNOLResolvedPathsScope is open, and refused writes throw CNOLDataLayerError.
 */
#include "model/NOLAttrsAccess.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "platform/host/PropertyMangler.h"

#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

// The record cache's getters of each record kind.
template <class I>
struct RecordGetters;

// Lets the templates below fetch a record by interface type alone, each specialization forwarding
// to the cache's getter of that kind.
#define NOL_RECORD_GETTERS(I, name)                                                                                    \
    template <>                                                                                                        \
    struct RecordGetters<Quarry::I> {                                                                                  \
        static Quarry::Result get(CNOLSrcUIDManagerCache& cache, Quarry::ContainerT<const Quarry::I>& out,             \
                                  const Quarry::Index& index) {                                                        \
            return cache.get##name(out, index);                                                                        \
        }                                                                                                              \
        static Quarry::Result getMutable(CNOLSrcUIDManagerCache& cache, Quarry::MutableContainerT<Quarry::I>& out,     \
                                         const Quarry::Index& index) {                                                 \
            return cache.getMutable##name(out, index);                                                                 \
        }                                                                                                              \
    };
NOL_RECORD_GETTERS(IBlock, Block)
NOL_RECORD_GETTERS(IComp, Comp)
NOL_RECORD_GETTERS(IPort, Port)
NOL_RECORD_GETTERS(IBus, Bus)
NOL_RECORD_GETTERS(INet, Net)
NOL_RECORD_GETTERS(IPin, Pin)
NOL_RECORD_GETTERS(IGroup, Group)
#undef NOL_RECORD_GETTERS

// The failure of a write the database refused: the verb text, the object's name and kind word, the object's index.
[[noreturn]] void refuseWrite(std::int32_t code, const char* verb, const CNOLDsgnSrcObj* object) {
    // The error carries the object's source index as its path, in the second part.
    SrcUIDPath path;
    path.second.Add(object->getUIDSrc());
    throw CNOLDataLayerError(code, verb + object->getName() + " " + getDsgnObjTypeName(object), LBL_ATTRIBUTES, path,
                             SEVERITY_ERROR, false);
}

// Every refused result becomes error 330 with the caller's verb.
void check(const Quarry::Result& result, const char* verb, const CNOLDsgnSrcObj* object) {
    if (!result)
        refuseWrite(330, verb, object);
}

// The name of the block that a component record, or the component of a pin record, is placed on.
bool blockNameOf(const Quarry::ContainerT<const Quarry::IComp>& comp, std::string& out) {
    // Fails when the component has no valid parent block or its name cannot be read, and
    // resolvePath then fails too.
    Quarry::ContainerT<const Quarry::IBlock> block;
    Quarry::String name;
    if (!comp->GetParentBlock(block) || !block.IsValid() || !block->GetName(name))
        return false;
    out = name.str();
    return true;
}

// The paths kept by the open scope of this thread, for one data provider.
struct KeptPath {
    // Key of a kept path: the index of the first instance and the path indexes exactly as given
    // (empty for none).
    Quarry::Index first;
    Quarry::ListT<Quarry::Index> indexes;
    Quarry::ContainerT<const Quarry::IPath> path;
};
struct KeptPaths {
    // Provider the kept paths belong to; lookups for any other provider skip them.
    const CNOLData* data = nullptr;
    std::vector<KeptPath> paths;
};
// Null while no scope is open on this thread; threads never share kept paths.
thread_local KeptPaths* t_keptPaths = nullptr;

} // namespace

// Only the outermost scope creates the store, and nested scopes reuse it even when they name
// another provider. Paths kept in an inner scope stay until the outermost one ends.
CNOLResolvedPathsScope::CNOLResolvedPathsScope(const CNOLData* data) : m_outermost(t_keptPaths == nullptr) {
    if (m_outermost)
        t_keptPaths = new KeptPaths{data, {}};
}

// A nested scope leaves the store to the outermost one, which deletes it.
CNOLResolvedPathsScope::~CNOLResolvedPathsScope() {
    if (!m_outermost)
        return;
    delete t_keptPaths;
    t_keptPaths = nullptr;
}

// ---- common part ------------------------------------------------------------------------------------------------

CNOLAttrsAccess::CNOLAttrsAccess(CNOLData* data, CNOLAttrMap* attrs, const Quarry::ListT<Quarry::Index>* path,
                                 std::int32_t target)
    : m_data(data), m_path(path), m_attrs(attrs), m_target(target) {}

template <class I>
bool CNOLAttrsAccess::constRecord(const CNOLDsgnSrcObj* object, Quarry::ContainerT<const I>& out) const {
    // A closed or absent provider reads as a missing record, so callers do nothing rather than
    // fail.
    if (!m_data || !m_data->isOpen())
        return false;
    return RecordGetters<I>::get(m_data->getSrcUIDManagerCache(), out, object->getUIDSrc()) && out.IsValid();
}

template <class I>
bool CNOLAttrsAccess::mutableRecord(const CNOLDsgnSrcObj* object, Quarry::MutableContainerT<I>& out) const {
    // Used after constRecord has found the record. A failure here means the record exists but
    // cannot be taken for writing, and callers throw 203.
    if (!m_data || !m_data->isOpen())
        return false;
    return RecordGetters<I>::getMutable(m_data->getSrcUIDManagerCache(), out, object->getUIDSrc()) && out.IsValid();
}

// The top block of the path is the block its first instance is placed on; an empty path leads to the block of the
// visited instance or pin itself. The path is resolved in that block's default configuration. A pin is not asked
// for as an instance first: that failed read costs the database a refusal for every pin.
bool CNOLAttrsAccess::resolvePath(const CNOLDsgnSrcObj* object, bool pin,
                                  Quarry::ContainerT<const Quarry::IPath>& out) const {
    if (!m_data || !m_data->isOpen())
        return false;
    CNOLSrcUIDManagerCache& cache = m_data->getSrcUIDManagerCache();
    Quarry::ContainerT<const Quarry::IComp> first;
    // The index of the first instance where it is known without asking its record.
    Quarry::Index firstIndex;
    // The parent's index is not known without a further read, so firstIndex is cleared and asked
    // of the record later only if the kept paths are used.
    const auto parentOfPin = [&] {
        Quarry::ContainerT<const Quarry::IPin> record;
        firstIndex = Quarry::Index();
        return cache.getPin(record, object->getUIDSrc()) && record->GetParentComp(first);
    };
    const auto itself = [&] {
        firstIndex = object->getUIDSrc();
        return cache.getComp(first, object->getUIDSrc());
    };
    // An explicit path names its first instance in its head.
    if (m_path && !m_path->IsEmpty()) {
        firstIndex = m_path->GetHead();
        if (!cache.getComp(first, firstIndex))
            return false;
    } else if (pin ? !parentOfPin() && !itself() : !itself() && !parentOfPin()) {
        return false;
    }
    const Quarry::ListT<Quarry::Index> none;
    const Quarry::ListT<Quarry::Index>& indexes = m_path ? *m_path : none;
    // The kept paths serve only a scope open for this same provider.
    KeptPaths* kept = t_keptPaths && t_keptPaths->data == m_data ? t_keptPaths : nullptr;
    // When the first instance's index cannot be read, the path is still resolved, just neither
    // looked up nor kept.
    if (kept && firstIndex.IsEmpty() && !first->GetIndex(firstIndex))
        kept = nullptr;
    // Example: two reads of instance U1 with an empty path in one scope; the first resolves and
    // keeps {U1, empty, path}, and the second returns it here.
    if (kept)
        for (const KeptPath& each : kept->paths)
            if (each.first == firstIndex && each.indexes == indexes) {
                out = each.path;
                return out.IsValid();
            }
    std::string topName;
    if (!blockNameOf(first, topName))
        return false;
    Quarry::ContainerT<const Quarry::IConfig> config;
    // The path is resolved in the default configuration named after the top block.
    if (!m_data->getSnapshot()->GetDefaultConfig(config, Quarry::String(topName)) || !config.IsValid())
        return false;
    if (!config->GetPathByHierarchyIndexes(out, indexes) || !out.IsValid())
        return false;
    // Only resolved, valid paths are kept, so a failing resolve is retried on every visit.
    if (kept)
        kept->paths.push_back({firstIndex, indexes, out});
    return true;
}

// An occurrence handed out on success is not asked again whether it is valid: the database has just found its path
// leading to the block of its instance or pin, which is all that validity asks, and each ask is a call under the
// design's lock with a walk of the path.
void CNOLAttrsAccess::applyPathToComp(const CNOLDsgnSrcObj* object) {
    // Any failure, from resolving the path to finding the instance on it, ends in
    // acceptNoOccurrence. The setter throws 328 there when it has attributes to write.
    Quarry::ContainerT<const Quarry::IPath> path;
    Quarry::ContainerT<const Quarry::IComp> occurrence;
    if (resolvePath(object, false, path) && path->GetCompInPath(occurrence, object->getUIDSrc()) &&
        !occurrence.IsEmpty())
        acceptCompInPath(occurrence, object);
    else
        acceptNoOccurrence(object);
}

// With no path given, a pin's path is the one its instance leads to, and finding the instance costs two database
// calls per pin. The path kept for the instance the model places the pin on is tried first: the database gives the
// pin's occurrence on it only when the pin's instance lies on the block the path ends at, and then the instance the
// database names leads to that same path. Otherwise the instance is asked of the database as before.
bool CNOLAttrsAccess::keptPathOfParent(const CNOLDsgnSrcObj* object,
                                       Quarry::ContainerT<const Quarry::IPath>& out) const {
    // Entries are looked up with empty indexes only, so the shortcut needs a scope for this
    // provider and no explicit path.
    if (!t_keptPaths || t_keptPaths->data != m_data || (m_path && !m_path->IsEmpty()) || !m_data->isOpen())
        return false;
    // A parent that is no source object gives no index to look up, and the full resolve follows.
    const auto* parent = dynamic_cast<const CNOLDsgnSrcObj*>(object->getParent());
    if (!parent)
        return false;
    const Quarry::Index first = parent->getUIDSrc();
    if (first.IsEmpty())
        return false;
    // Such entries come from resolvePath visiting the parent instance earlier in the same scope.
    for (const KeptPath& each : t_keptPaths->paths)
        if (each.first == first && each.indexes.IsEmpty()) {
            out = each.path;
            return out.IsValid();
        }
    return false;
}

void CNOLAttrsAccess::applyPathToPin(const CNOLDsgnSrcObj* object) {
    Quarry::ContainerT<const Quarry::IPath> path;
    Quarry::ContainerT<const Quarry::IPin> occurrence;
    // The kept path may not hold the pin; then the full resolve below decides.
    if (keptPathOfParent(object, path) && path->GetPinInPath(occurrence, object->getUIDSrc()) &&
        !occurrence.IsEmpty()) {
        acceptPinInPath(occurrence, object);
        return;
    }
    if (resolvePath(object, true, path) && path->GetPinInPath(occurrence, object->getUIDSrc()) && !occurrence.IsEmpty())
        acceptPinInPath(occurrence, object);
    else
        acceptNoOccurrence(object);
}

// ---- reading ----------------------------------------------------------------------------------------------------

CNOLGetAttrs::CNOLGetAttrs() : CNOLAttrsAccess(nullptr, nullptr, nullptr, TARGET_BLOCK) {}

void CNOLGetAttrs::setup(CNOLData* data, const std::string& name, CNOLAttrMap* attrs,
                         const Quarry::ListT<Quarry::Index>* path, std::int32_t target, bool unmangle) {
    // Every field is reset, m_listRefused included, so one visitor can be set up again for another
    // read. An empty name means all attributes are read.
    m_data = data;
    m_name = name;
    m_hasName = !name.empty();
    m_attrs = attrs;
    m_path = path;
    m_target = target;
    m_unmangle = unmangle;
    m_listRefused = false;
}

void CNOLGetAttrs::insert(const std::string& stored, const std::string& value) {
    if (!m_attrs)
        return;
    // Names are stored mangled; with m_unmangle the plain name becomes the key, and the value is
    // kept as read.
    if (m_unmangle) {
        std::string plain;
        SkR::Utils::CPropertyMangler::Unmangle(stored, plain);
        m_attrs->emplace(plain, value);
    } else {
        m_attrs->emplace(stored, value);
    }
}

template <class I>
void CNOLGetAttrs::readKind(const I& record, std::int32_t kind, bool kinded) {
    // A named read asks one attribute; the kindless form serves records whose reads take no kind.
    if (m_hasName) {
        Quarry::String value;
        const Quarry::Result read = kinded ? record->GetAttribute(Quarry::String(m_name), value, kind)
                                           : record->GetAttribute(Quarry::String(m_name), value);
        // The filter is taken as given: it is already the stored name.
        if (read && m_attrs)
            m_attrs->emplace(m_name, value.str());
        return;
    }
    Quarry::ListAttribute list;
    // A refused list is only noted in m_listRefused; the map keeps what it had.
    if (!record->GetAttributes(list)) {
        m_listRefused = true;
        return;
    }
    // Only attributes of the asked kind are taken, e.g. occurrence attributes of an instance on a
    // path.
    for (const Quarry::Attribute& attribute : list)
        if (attribute.GetType() == kind)
            insert(attribute.GetName().str(), attribute.GetValue().str());
}

template <class I>
void CNOLGetAttrs::readAll(const I& record) {
    // Unlike readKind, no kind filter: every attribute of the record is taken.
    Quarry::ListAttribute list;
    if (!record->GetAttributes(list)) {
        m_listRefused = true;
        return;
    }
    for (const Quarry::Attribute& attribute : list)
        insert(attribute.GetName().str(), attribute.GetValue().str());
}

template <class I>
void CNOLGetAttrs::readRecord(const CNOLDsgnSrcObj* object, std::int32_t blockKind, bool kinded) {
    Quarry::ContainerT<const I> record;
    if (!constRecord(object, record))
        return;
    // TARGET_BLOCK reads the kind the class passes, so definitions read definition attributes.
    // TARGET_DEFINITION always reads definition attributes, and any other target reads all.
    // TARGET_PATH never gets here, as the visits divert it first.
    switch (m_target) {
    case TARGET_BLOCK:
        readKind(record, blockKind, kinded);
        break;
    case TARGET_DEFINITION:
        readKind(record, Quarry::eAttrDefinition, kinded);
        break;
    default:
        readAll(record);
        break;
    }
}

void CNOLGetAttrs::acceptCompInPath(const Quarry::ContainerT<const Quarry::IComp>& comp, const CNOLDsgnSrcObj*) {
    readKind(comp, Quarry::eAttrOccurrence, true);
}

void CNOLGetAttrs::acceptPinInPath(const Quarry::ContainerT<const Quarry::IPin>& pin, const CNOLDsgnSrcObj*) {
    readKind(pin, Quarry::eAttrOccurrence, true);
}

// Blocks, buses and groups: single reads take no kind; nothing lies on a path.
void CNOLGetAttrs::acceptObject(const CNOLDsgnBlock* object) {
    // Under TARGET_PATH these objects read nothing.
    if (m_target != TARGET_PATH)
        readRecord<Quarry::IBlock>(object, Quarry::eAttrObject, false);
}
void CNOLGetAttrs::acceptObject(const CNOLDsgnBus* object) {
    if (m_target != TARGET_PATH)
        readRecord<Quarry::IBus>(object, Quarry::eAttrObject, false);
}
void CNOLGetAttrs::acceptObject(const CNOLDsgnGroup* object) {
    if (m_target != TARGET_PATH)
        readRecord<Quarry::IGroup>(object, Quarry::eAttrObject, false);
}
void CNOLGetAttrs::acceptObject(const CNOLDsgnNet* object) {
    // Nets and ports, unlike blocks, buses and groups, pass the kind in named reads.
    if (m_target != TARGET_PATH)
        readRecord<Quarry::INet>(object, Quarry::eAttrObject, true);
}
void CNOLGetAttrs::acceptObject(const CNOLDsgnPort* object) {
    if (m_target != TARGET_PATH)
        readRecord<Quarry::IPort>(object, Quarry::eAttrObject, true);
}
void CNOLGetAttrs::acceptObject(const CNOLDsgnPin* object) {
    if (m_target == TARGET_PATH)
        applyPathToPin(object);
    else
        readRecord<Quarry::IPin>(object, Quarry::eAttrObject, true);
}

// Components lie on paths: under TARGET_PATH the occurrence is read; otherwise the component's own
// record is read with the given kind.
#define NOL_GET_COMPONENT(Class, kind)                                                                                 \
    void CNOLGetAttrs::acceptObject(const Class* object) {                                                             \
        if (m_target == TARGET_PATH)                                                                                   \
            applyPathToComp(object);                                                                                   \
        else                                                                                                           \
            readRecord<Quarry::IComp>(object, kind, true);                                                             \
    }
NOL_GET_COMPONENT(CNOLDsgnFub, Quarry::eAttrObject)
NOL_GET_COMPONENT(CNOLDsgnSymbol, Quarry::eAttrObject)
NOL_GET_COMPONENT(CNOLDsgnFPGA, Quarry::eAttrObject)
NOL_GET_COMPONENT(CNOLDsgnComp, Quarry::eAttrObject)
// A definition's own attributes are of the definition kind, also when read as an object in its block.
NOL_GET_COMPONENT(CNOLDsgnFubDef, Quarry::eAttrDefinition)
NOL_GET_COMPONENT(CNOLDsgnSymbolDef, Quarry::eAttrDefinition)
NOL_GET_COMPONENT(CNOLDsgnFPGADef, Quarry::eAttrDefinition)
NOL_GET_COMPONENT(CNOLDsgnCompDef, Quarry::eAttrDefinition)
#undef NOL_GET_COMPONENT

// ---- writing ----------------------------------------------------------------------------------------------------

CNOLSetAttrs::CNOLSetAttrs() : CNOLAttrsAccess(nullptr, nullptr, nullptr, TARGET_BLOCK) {}

void CNOLSetAttrs::setup(CNOLData* data, CNOLAttrMap* attrs, const Quarry::ListT<Quarry::Index>* path,
                         std::int32_t target) {
    m_data = data;
    m_attrs = attrs;
    m_path = path;
    m_target = target;
}

Quarry::ListAttribute CNOLSetAttrs::listOf(Quarry::EAttributeType kind) const {
    // Each map entry becomes one attribute of the given kind; no map or an empty one gives an
    // empty list.
    Quarry::ListAttribute list;
    if (m_attrs)
        for (const auto& [name, value] : *m_attrs)
            list.Add(Quarry::Attribute(name, value, kind));
    return list;
}

template <class I>
void CNOLSetAttrs::writeRecord(const CNOLDsgnSrcObj* object) {
    // Only TARGET_BLOCK writes an object's own record, so path, definition and other targets do
    // nothing for blocks, buses, groups, nets and ports. An empty map writes nothing either.
    if (m_target != TARGET_BLOCK || !m_attrs || m_attrs->empty())
        return;
    Quarry::ContainerT<const I> record;
    // A missing record is skipped silently; only a record that exists but cannot be locked throws.
    if (!constRecord(object, record))
        return;
    Quarry::MutableContainerT<I> locked;
    if (!mutableRecord(object, locked))
        refuseWrite(203, MSG_OBJECT_CANNOT_BE_CREATED, object);
    // Every attribute is written as object kind, definitions included.
    check(locked->SetAttributes(listOf(Quarry::eAttrObject)), MSG_OBJECT_CANNOT_BE_CREATED, object);
}

template <class I>
void CNOLSetAttrs::writeOccurrence(const Quarry::ContainerT<const I>& occurrence, const CNOLDsgnSrcObj* object) {
    if (!m_attrs || m_attrs->empty())
        return;
    Quarry::MutableContainerT<I> locked;
    // The occurrence from the path is locked directly; a lock failure throws 203 and a refused
    // write throws 330.
    if (!Quarry::LockerT<I>::Lock(occurrence, locked))
        refuseWrite(203, MSG_OBJECT_CANNOT_BE_CREATED, object);
    check(locked->SetAttributes(listOf(Quarry::eAttrOccurrence)), MSG_OBJECT_CANNOT_BE_CREATED, object);
}

void CNOLSetAttrs::acceptCompInPath(const Quarry::ContainerT<const Quarry::IComp>& comp, const CNOLDsgnSrcObj* object) {
    writeOccurrence(comp, object);
}
void CNOLSetAttrs::acceptPinInPath(const Quarry::ContainerT<const Quarry::IPin>& pin, const CNOLDsgnSrcObj* object) {
    writeOccurrence(pin, object);
}
void CNOLSetAttrs::acceptNoOccurrence(const CNOLDsgnSrcObj* object) {
    // No occurrence with nothing to write is no error; with attributes it throws 328.
    if (m_attrs && !m_attrs->empty())
        refuseWrite(328, MSG_CANNOT_READ_OBJECTS_ON_PATH, object);
}

void CNOLSetAttrs::acceptObject(const CNOLDsgnBlock* object) {
    writeRecord<Quarry::IBlock>(object);
}
void CNOLSetAttrs::acceptObject(const CNOLDsgnBus* object) {
    writeRecord<Quarry::IBus>(object);
}
void CNOLSetAttrs::acceptObject(const CNOLDsgnGroup* object) {
    writeRecord<Quarry::IGroup>(object);
}
void CNOLSetAttrs::acceptObject(const CNOLDsgnNet* object) {
    writeRecord<Quarry::INet>(object);
}
void CNOLSetAttrs::acceptObject(const CNOLDsgnPort* object) {
    writeRecord<Quarry::IPort>(object);
}
void CNOLSetAttrs::acceptObject(const CNOLDsgnPin* object) {
    if (m_target == TARGET_PATH)
        applyPathToPin(object);
    else
        writeRecord<Quarry::IPin>(object);
}

// Components and definitions write their occurrence under TARGET_PATH and their own record
// otherwise.
#define NOL_SET_COMPONENT(Class)                                                                                       \
    void CNOLSetAttrs::acceptObject(const Class* object) {                                                             \
        if (m_target == TARGET_PATH)                                                                                   \
            applyPathToComp(object);                                                                                   \
        else                                                                                                           \
            writeRecord<Quarry::IComp>(object);                                                                        \
    }
NOL_SET_COMPONENT(CNOLDsgnFub)
NOL_SET_COMPONENT(CNOLDsgnSymbol)
NOL_SET_COMPONENT(CNOLDsgnFPGA)
NOL_SET_COMPONENT(CNOLDsgnComp)
NOL_SET_COMPONENT(CNOLDsgnFubDef)
NOL_SET_COMPONENT(CNOLDsgnSymbolDef)
NOL_SET_COMPONENT(CNOLDsgnFPGADef)
NOL_SET_COMPONENT(CNOLDsgnCompDef)
#undef NOL_SET_COMPONENT

// ---- removing ---------------------------------------------------------------------------------------------------

CNOLRemAttrs::CNOLRemAttrs() : CNOLAttrsAccess(nullptr, nullptr, nullptr, TARGET_BLOCK) {}

void CNOLRemAttrs::setup(CNOLData* data, CNOLAttrMap* attrs, const Quarry::ListT<Quarry::Index>* path,
                         std::int32_t target) {
    m_data = data;
    m_attrs = attrs;
    m_path = path;
    m_target = target;
}

template <class I>
void CNOLRemAttrs::removeKinded(const CNOLDsgnSrcObj* object, bool onComp, bool onPin) {
    // Under TARGET_PATH only components and pins act, on their occurrence. Nets and ports pass
    // neither flag and remove nothing.
    if (m_target == TARGET_PATH) {
        if (onComp)
            applyPathToComp(object);
        else if (onPin)
            applyPathToPin(object);
        return;
    }
    if (m_target != TARGET_ALL && m_target != TARGET_BLOCK && m_target != TARGET_DEFINITION)
        return;
    // TARGET_ALL clears without names, so an empty map suffices there; the other targets need
    // names to remove.
    if (m_target != TARGET_ALL && (!m_attrs || m_attrs->empty()))
        return;
    Quarry::ContainerT<const I> record;
    if (!constRecord(object, record))
        return;
    Quarry::MutableContainerT<I> locked;
    if (!mutableRecord(object, locked))
        refuseWrite(203, MSG_OBJECT_CANNOT_BE_DELETED, object);
    // Removes every attribute of the object kind, whatever the map holds.
    if (m_target == TARGET_ALL) {
        check(locked->RemoveAttributes(Quarry::eAttrObject), MSG_OBJECT_CANNOT_BE_DELETED, object);
        return;
    }
    // Example: TARGET_DEFINITION with names X and Y makes two calls of definition kind. A refused
    // call throws, and removals made before it stay.
    const int kind = m_target == TARGET_BLOCK ? Quarry::eAttrObject : Quarry::eAttrDefinition;
    for (const auto& entry : *m_attrs)
        check(locked->RemoveAttribute(Quarry::String(entry.first), kind), MSG_OBJECT_CANNOT_BE_DELETED, object);
}

template <class I>
void CNOLRemAttrs::removeUnkinded(const CNOLDsgnSrcObj* object) {
    // Blocks, buses and groups have no kinded attributes here, so TARGET_DEFINITION and
    // TARGET_PATH remove nothing from them.
    if (m_target != TARGET_ALL && m_target != TARGET_BLOCK)
        return;
    if (m_target == TARGET_BLOCK && (!m_attrs || m_attrs->empty()))
        return;
    Quarry::ContainerT<const I> record;
    if (!constRecord(object, record))
        return;
    Quarry::MutableContainerT<I> locked;
    if (!mutableRecord(object, locked))
        refuseWrite(203, MSG_OBJECT_CANNOT_BE_DELETED, object);
    if (m_target == TARGET_ALL) {
        // The kindless call clears all attributes of the record.
        check(locked->RemoveAttributes(), MSG_OBJECT_CANNOT_BE_DELETED, object);
        return;
    }
    for (const auto& entry : *m_attrs)
        check(locked->RemoveAttribute(Quarry::String(entry.first)), MSG_OBJECT_CANNOT_BE_DELETED, object);
}

template <class I>
void CNOLRemAttrs::removeOccurrence(const Quarry::ContainerT<const I>& occurrence, const CNOLDsgnSrcObj* object) {
    // Only the map's names matter; its values are ignored, and each name is removed as occurrence
    // kind.
    if (!m_attrs || m_attrs->empty())
        return;
    Quarry::MutableContainerT<I> locked;
    if (!Quarry::LockerT<I>::Lock(occurrence, locked))
        refuseWrite(203, MSG_OBJECT_CANNOT_BE_DELETED, object);
    for (const auto& entry : *m_attrs)
        check(locked->RemoveAttribute(Quarry::String(entry.first), Quarry::eAttrOccurrence),
              MSG_OBJECT_CANNOT_BE_DELETED, object);
}

void CNOLRemAttrs::acceptCompInPath(const Quarry::ContainerT<const Quarry::IComp>& comp, const CNOLDsgnSrcObj* object) {
    removeOccurrence(comp, object);
}
void CNOLRemAttrs::acceptPinInPath(const Quarry::ContainerT<const Quarry::IPin>& pin, const CNOLDsgnSrcObj* object) {
    removeOccurrence(pin, object);
}

void CNOLRemAttrs::acceptObject(const CNOLDsgnBlock* object) {
    removeUnkinded<Quarry::IBlock>(object);
}
void CNOLRemAttrs::acceptObject(const CNOLDsgnBus* object) {
    removeUnkinded<Quarry::IBus>(object);
}
void CNOLRemAttrs::acceptObject(const CNOLDsgnGroup* object) {
    removeUnkinded<Quarry::IGroup>(object);
}
void CNOLRemAttrs::acceptObject(const CNOLDsgnNet* object) {
    removeKinded<Quarry::INet>(object, false, false);
}
void CNOLRemAttrs::acceptObject(const CNOLDsgnPort* object) {
    removeKinded<Quarry::IPort>(object, false, false);
}
void CNOLRemAttrs::acceptObject(const CNOLDsgnPin* object) {
    // The onPin flag sends TARGET_PATH to the pin's occurrence.
    removeKinded<Quarry::IPin>(object, false, true);
}

// Components and definitions alike pass onComp, so TARGET_PATH removes from their occurrence.
#define NOL_REM_COMPONENT(Class)                                                                                       \
    void CNOLRemAttrs::acceptObject(const Class* object) {                                                             \
        removeKinded<Quarry::IComp>(object, true, false);                                                              \
    }
NOL_REM_COMPONENT(CNOLDsgnFub)
NOL_REM_COMPONENT(CNOLDsgnSymbol)
NOL_REM_COMPONENT(CNOLDsgnFPGA)
NOL_REM_COMPONENT(CNOLDsgnComp)
NOL_REM_COMPONENT(CNOLDsgnFubDef)
NOL_REM_COMPONENT(CNOLDsgnSymbolDef)
NOL_REM_COMPONENT(CNOLDsgnFPGADef)
NOL_REM_COMPONENT(CNOLDsgnCompDef)
#undef NOL_REM_COMPONENT

} // namespace NOL::NOLDATALAYER
