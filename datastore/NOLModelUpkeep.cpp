#include "datastore/NOLModelUpkeep.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "datastore/NOLLoadException.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLTypePredicates.h"

#include <set>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

bool hasInstances(const CNOLDsgnBlock* block) {
    CNOLDsgnObjIters range;
    block->getInstanceObj(range);
    return !range.atEnd();
}

} // namespace

void removeBlockFromModel(CNOLData* data, CNOLDsgnBlock* block) {
    CNOLDsgnDesign* design = data->getDesign();
    if (design) {
        design->disconnectObj(block);
        for (CNOLDsgnObj* object : connectedOf(design, noneObjectType))
            if (CNOLIsDefinition(object).getResult() && object->isConnect(block->getUID()))
                object->disconnectObj(block);
    }

    // Each instance that uses the block as its child lets go of it; a bounded walk, so that an instance that
    // refuses cannot hold the loop.
    for (CNOLDsgnObj* instance : [&] {
             CNOLDsgnObjIters range;
             block->getInstanceObj(range);
             return std::vector<CNOLDsgnObj*>(range.first, range.last);
         }()) {
        instance->disconnectObj(block);
        block->disconnectInstanceObj(instance);
    }

    // The groups stay, without owner, as the database keeps them. A block that holds one of them (a group another
    // client added to it) lets go of it first: erased with the block's other contents below, it would be freed
    // while the design still holds it.
    if (design)
        for (CNOLDsgnObj* group : connectedOf(design, CNOLDsgnGroup::isType))
            if (group->getParent() == block) {
                group->setParent(nullptr);
                if (block->isConnect(group->getUID()))
                    block->disconnectObj(group);
            }

    // Newest first, as disconnectAll takes them: each one leaves the end of the block's sets.
    const std::vector<CNOLDsgnObj*> held = connectedOf(block, noneObjectType);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (CNOLDsgnSymbol* instance = CNOLAsInstance(*it).get())
            removeInstanceFromModel(data, instance);

    disconnectAll(data, block, CNOLDsgnAttr::isType, true);
    disconnectAll(data, block, noneObjectType, true);
    data->eraseObject(block->getUID());
}

void removeInstanceFromModel(CNOLData* data, CNOLDsgnSymbol* instance) {
    if (CNOLIsInstance(instance).getResult()) {
        CNOLDsgnSymbol* definition = nullptr;
        instance->getDefinition(definition);
        if (definition)
            for (CNOLDsgnObj* object : connectedOf(definition, CNOLDsgnBlock::isType)) {
                CNOLDsgnBlock* child = CNOLDsgnBlock::isType.cast(object);
                if (child && hasInstances(child))
                    child->disconnectInstanceObj(instance);
            }
    }
    for (CNOLDsgnObj* pin : connectedOf(instance, CNOLDsgnPin::isType)) {
        disconnectAll(data, pin, CNOLDsgnAttr::isType, true);
        disconnectAll(data, pin, noneObjectType, false);
        pin->setParent(nullptr);
    }
    disconnectAll(data, instance, CNOLDsgnAttr::isType, true);
    disconnectAll(data, instance, noneObjectType, false);
    data->eraseObject(instance->getUID());
}

namespace {

bool isDeleted(const CNOLDsgnObj* object) {
    return object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED;
}

// The holder lets go of an object about to be freed. A block refuses to drop a member whose parent is another
// object (an undo that cleared the parent first): the object, gone anyway, is made the holder's own for that.
void letGo(CNOLDsgnObj* holder, CNOLDsgnObj* object) {
    try {
        holder->disconnectObj(object);
        return;
    } catch (const CNOLDataLayerError&) {
    }
    try {
        object->setParent(holder);
        holder->disconnectObj(object);
    } catch (const CNOLDataLayerError&) {
        // A holder that still refuses keeps the link; nothing more can be done here.
    }
}

} // namespace

void releaseLinksOfDeleted(CNOLData* data, const std::vector<CNOLDsgnObj*>& deleted, const OwnersOf& ownersOf) {
    const CNOLSrcUpdateGuard modelOnly(false);
    CNOLDsgnDesign* design = data->getDesign();
    std::set<CNOLObjectUID> owners;
    for (CNOLDsgnObj* object : deleted) {
        const CNOLObjectUID uid = object->getUID();
        if (design && design != object && design->isTopBlock(object))
            design->removeTopBlock(object);
        // Every object that holds it, the one-way holders too (the design, a parent, an instance holding its pins),
        // as the provider's index of connections knows them.
        ownersOf(uid, owners);
        for (const CNOLObjectUID& owner : owners) {
            CNOLDsgnObj* holder = owner == uid ? nullptr : data->getObject(owner);
            if (holder && !isDeleted(holder) && holder->isConnect(uid))
                letGo(holder, object);
        }
        // The design's groups name a block or group as owner without that owner holding them.
        if (design && (CNOLDsgnBlock::isType(object) || CNOLDsgnGroup::isType(object)))
            for (CNOLDsgnObj* group : connectedOf(design, CNOLDsgnGroup::isType))
                if (group->getParent() == object && !isDeleted(group))
                    group->setParent(nullptr);
        for (CNOLDsgnObj* other : connectedOf(object, noneObjectType)) {
            if (isDeleted(other))
                continue;
            if (CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(other))
                block->disconnectInstanceObj(object);
            if (other->getParent() == object)
                other->setParent(nullptr);
        }
    }
}

void refreshLocks(CNOLData* data) {
    // Only the objects locked by others have anything to undo; the walk reads no more than each object's own
    // states, as a design holds hundreds of thousands of objects.
    CNOLDsgnObjIters all;
    data->getObjectIter(noneObjectType, all);
    std::vector<CNOLDsgnObj*> lockedByOthers;
    for (; !all.atEnd(); ++all.current)
        if ((*all.current)->isLocked() == CNOLDsgnObj::LOCK_OTHER_CLIENT)
            lockedByOthers.push_back(*all.current);
    for (CNOLDsgnObj* object : lockedByOthers)
        object->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);

    Quarry::SubClientInfo me;
    if (!data->getQRYPI().GetSubClientInfo(me))
        CNOLLoadException(
            0, 0,
            CNOLDataLayerError(3, MSG_CANNOT_GET_INFO_ABOUT_SUBCLIENT, LBL_DESIGN, SrcUIDPath(), SEVERITY_ERROR, false))
            .raise();
    Quarry::ListT<Quarry::LockInfo> locks;
    if (!data->getSnapshot()->GetListLocks(locks))
        CNOLLoadException(0, 0,
                          CNOLDataLayerError(346, MSG_CANNOT_GET_LOCKS_STATUS, LBL_QUARRY_SNAPSHOT, SrcUIDPath(),
                                             SEVERITY_ERROR, false))
            .raise();
    for (const Quarry::LockInfo& lock : locks) {
        CNOLDsgnObj* object = data->getObjectBySource(lock.GetIndex());
        if (!object)
            continue;
        if (lock.text1 == me.text1 && lock.text2 == me.text2)
            continue;
        object->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    }
}

void setIgnoredByCompType(CNOLDsgnObj* object, const Quarry::BitContainerT<Quarry::ECompType>& types) {
    const bool ignored =
        types.Contains(static_cast<Quarry::ECompType>(5)) || types.Contains(static_cast<Quarry::ECompType>(3)) ||
        types.Contains(static_cast<Quarry::ECompType>(14)) || types.Contains(static_cast<Quarry::ECompType>(4));
    object->setIgnoredByViews(ignored);
}

} // namespace NOL::NOLDATALAYER
