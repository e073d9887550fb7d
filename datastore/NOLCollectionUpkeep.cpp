// Collection upkeep of the data provider: the global nets by name and the attributes by name, kept as collection
// objects that the views show as heads of their own, and the provider's factory by kind that makes them.

#include "datastore/NOLDataImpl.h"

#include "model/NOLAttrsAccess.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"

#include <map>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

using Maker = CNOLDsgnObj* (*)(CNOLData*);

template <class T>
CNOLDsgnObj* makeOf(CNOLData* data) {
    return new T(data);
}

// The kinds the provider makes by kind; definitions, FPGAs and differential pairs are made only by their loaders.
const std::pair<const CNOLObjectType*, Maker> kindMakers[] = {
    {&CNOLDsgnDesign::isType, &makeOf<CNOLDsgnDesign>}, {&CNOLDsgnBlock::isType, &makeOf<CNOLDsgnBlock>},
    {&CNOLDsgnComp::isType, &makeOf<CNOLDsgnComp>},     {&CNOLDsgnFub::isType, &makeOf<CNOLDsgnFub>},
    {&CNOLDsgnSymbol::isType, &makeOf<CNOLDsgnSymbol>}, {&CNOLDsgnNet::isType, &makeOf<CNOLDsgnNet>},
    {&CNOLDsgnBus::isType, &makeOf<CNOLDsgnBus>},       {&CNOLDsgnPort::isType, &makeOf<CNOLDsgnPort>},
    {&CNOLDsgnPin::isType, &makeOf<CNOLDsgnPin>},       {&CNOLDsgnGroup::isType, &makeOf<CNOLDsgnGroup>},
    {&CNOLDsgnAttr::isType, &makeOf<CNOLDsgnAttr>},     {&CNOLDsgnAttrs::isType, &makeOf<CNOLDsgnAttrs>},
    {&CNOLDsgnNets::isType, &makeOf<CNOLDsgnNets>},
};

// Collections by name, the first registered one for each name.
using CollectionTable = std::map<std::string, CNOLDsgnObj*>;

std::vector<CNOLDsgnObj*> objectsOf(const CNOLObjListMap& byKind, const CNOLObjectType& kind) {
    const CNOLDsgnObjSet* set = byKind.getList(kind);
    return set ? std::vector<CNOLDsgnObj*>(set->begin(), set->end()) : std::vector<CNOLDsgnObj*>();
}

CollectionTable tableOf(const CNOLObjListMap& byKind, const CNOLObjectType& kind) {
    CollectionTable table;
    for (CNOLDsgnObj* collection : objectsOf(byKind, kind))
        table.emplace(collection->getName(), collection);
    return table;
}

} // namespace

CNOLDsgnObj* CNOLData::CNOLDataImpl::createObjectOfKind(const CNOLObjectType& kind) {
    if (!m_open)
        return nullptr;
    for (const auto& [type, make] : kindMakers) {
        if (*type != kind)
            continue;
        CNOLDsgnObj* object = make(m_owner);
        m_objectsByKind.addObject(kind, object);
        m_objectsByKind.addObject(noneObjectType, object);
        m_objects.insert(object->getUID(), object);
        return object;
    }
    return nullptr;
}

void CNOLData::CNOLDataImpl::updateCollectionObjects(bool silent) {
    {
        const CNOLSrcUpdateGuard modelOnly(false);
        updateCollections();
    }
    const CNOLSrcUpdateGuard writing(true);
    updateAttrsCollections(silent);
}

// Every changed net joins the nets collection of its name while it is global and leaves every other one; a net that
// is deleted or no longer global leaves them all.
void CNOLData::CNOLDataImpl::updateCollections() {
    if (!m_open)
        return;
    const CNOLObjectType& collectionKind = CNOLDsgnNets::isType;
    if (!objectsByKind().getList(collectionKind))
        return;
    CollectionTable table = tableOf(objectsByKind(), collectionKind);
    // Only what changed since the last refresh, so that a refresh costs what changed, not what the design holds.
    // Taken first: making a collection below adds to the changed list.
    std::vector<CNOLDsgnObj*> changedNets;
    for (const CNOLObjectUID& uid : m_changed)
        if (CNOLDsgnObj* net = CNOLDsgnNet::isType.isUIDOfType(uid) ? m_objects.find(uid) : nullptr)
            changedNets.push_back(net);
    const auto make = [&](const std::string& name) {
        const auto gone = m_goneNetsCollections.find(name);
        if (gone != m_goneNetsCollections.end())
            reserveUID(m_owner, gone->second);
        CNOLDsgnObj* fresh = createObjectOfKind(collectionKind);
        fresh->setName(name);
        return fresh;
    };
    // Collections a net left in this pass: one left with no member goes, as a fresh load would not make it.
    std::vector<CNOLDsgnObj*> left;
    const auto leave = [&](CNOLDsgnObj* collection, CNOLDsgnObj* net) {
        collection->disconnectObj(net);
        left.push_back(collection);
    };
    for (CNOLDsgnObj* object : changedNets) {
        CNOLDsgnObj::enumEditState state = object->getStateEdit();
        if (state == CNOLDsgnObj::EDIT_NONE)
            continue;
        const std::string name = object->getName();
        if (state != CNOLDsgnObj::EDIT_DELETED) {
            const CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(object);
            state = net && net->isGlobal() ? CNOLDsgnObj::EDIT_CREATED : CNOLDsgnObj::EDIT_DELETED;
        }
        // A renamed net leaves the collection of its old name.
        for (CNOLDsgnObj* collection : objectsOf(objectsByKind(), collectionKind))
            if (collection->isConnect(object->getUID()) && collection->getName() != name)
                leave(collection, object);

        const auto found = table.find(name);
        if (found != table.end()) {
            if (state == CNOLDsgnObj::EDIT_DELETED) {
                leave(found->second, object);
                continue;
            }
            // A collection marked deleted by other means is replaced by a fresh one of the same name.
            if (found->second->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
                found->second = make(name);
            found->second->connectObj(object);
        } else if (state == CNOLDsgnObj::EDIT_CREATED) {
            CNOLDsgnObj* fresh = make(name);
            table.emplace(name, fresh);
            fresh->connectObj(object);
        } else if (state == CNOLDsgnObj::EDIT_DELETED) {
            for (CNOLDsgnObj* collection : objectsOf(objectsByKind(), collectionKind))
                if (collection->isConnect(object->getUID()))
                    leave(collection, object);
        }
    }
    for (CNOLDsgnObj* collection : left)
        if (collection->getStateEdit() != CNOLDsgnObj::EDIT_DELETED &&
            collection->getCountConnect(CNOLDsgnNet::isType) == 0) {
            m_goneNetsCollections[collection->getName()] = collection->getUID();
            collection->deleteObj();
        }
}

// Every changed instance, definition and signal is linked anew with the collections of the attributes its record
// holds now: taken out of all of them first (when modified or deleted), then put into those of its current
// attributes (unless deleted). A silent refresh only takes deleted objects out.
void CNOLData::CNOLDataImpl::updateAttrsCollections(bool silent) {
    // The attributes live in the records: without a record cache (no project opened yet) there is nothing to read.
    if (m_open && m_cache) {
        CollectionTable table = tableOf(objectsByKind(), CNOLDsgnAttrs::isType);
        // A silent refresh takes out only deleted objects, and marking an object deleted tells the provider: what
        // changed since the last refresh holds them all.
        const CNOLUIDSet& walked = silent ? m_touched : m_changed;
        const std::vector<CNOLObjectUID> changed(walked.begin(), walked.end());
        for (const CNOLObjectUID& uid : changed) {
            if (silent && !m_changed.contains(uid))
                continue;
            // Pins, the bulk of a design, are neither: told apart by identity without reading the object.
            if (CNOLDsgnPin::isType.isUIDOfType(uid))
                continue;
            CNOLDsgnObj* object = m_objects.find(uid);
            if (!object)
                continue;
            if (!CNOLIsComponentObject(object).getResult() && !CNOLIsSignal(object).getResult())
                continue;
            const CNOLDsgnObj::enumEditState state = object->getStateEdit();
            if (silent && state != CNOLDsgnObj::EDIT_DELETED)
                continue;
            try {
                if (state == CNOLDsgnObj::EDIT_DELETED || state == CNOLDsgnObj::EDIT_MODIFIED)
                    leaveAttrsCollections(object);
                if (state != CNOLDsgnObj::EDIT_DELETED)
                    joinAttrsCollections(object, table);
            } catch (const CNOLDataLayerError& error) {
                // One object the model refuses to link must not stop the refresh of the others.
                m_owner->reportError(error);
            }
        }
        for (const auto& [name, collection] : table)
            if (collection->getStateEdit() != CNOLDsgnObj::EDIT_NONE)
                noteChanged(collection->getUID());
    }
    if (!m_changed.empty())
        m_underTopBlock.clearMemo();
}

void CNOLData::CNOLDataImpl::leaveAttrsCollections(CNOLDsgnObj* object) {
    for (unsigned left = object->getCountConnect(CNOLDsgnAttrs::isType); left > 0;) {
        CNOLDsgnObjIters range;
        object->getConnect(range, CNOLDsgnAttrs::isType);
        if (range.atEnd())
            break;
        CNOLDsgnObj* collection = *range.current;
        collection->disconnectObj(object);
        object->disconnectObj(collection);
        // An object that does not let go would be met again and again: stop rather than loop.
        const unsigned now = object->getCountConnect(CNOLDsgnAttrs::isType);
        if (now >= left)
            break;
        left = now;
    }
}

void CNOLData::CNOLDataImpl::joinAttrsCollections(CNOLDsgnObj* object, std::map<std::string, CNOLDsgnObj*>& table) {
    CNOLAttrMap attributes;
    m_getAttrs.setup(m_owner, std::string(), &attributes, nullptr, CNOLAttrsAccess::TARGET_ALL, false);
    object->acceptVoyager(&m_getAttrs);
    for (const auto& [name, value] : attributes) {
        if (!filterAttribute(object, name, value))
            continue;
        CNOLDsgnObj*& collection = table[name];
        if (!collection || collection->getStateEdit() == CNOLDsgnObj::EDIT_DELETED) {
            collection = createObjectOfKind(CNOLDsgnAttrs::isType);
            collection->setName(name);
        }
        collection->connectObj(object);
        object->connectObj(collection);
    }
}

} // namespace NOL::NOLDATALAYER
