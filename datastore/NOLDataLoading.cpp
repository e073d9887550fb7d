// Block loading: reading blocks with their nets, buses, differential pairs, ports, groups, instances, definitions
// and child blocks from the design database into the object model. The loaders run with write-through off: they
// copy database state into objects and never write back.

#include "datastore/NOLData.h"

#include "datastore/NOLDataHelpers.h"
#include "datastore/NOLDataImpl.h"
#include "datastore/NOLModelUpkeep.h"
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/PropertyMangler.h"
#include "platform/quarry/QuarryErrors.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

// The block attribute that marks a sheet read-only for every editor.
constexpr char readOnlySheetAttr[] = "$$Internal___ReadOnlySheet";
// Posted when a functional block's definition cannot be found; the instance is loaded without one.
constexpr char msgComponentNotCreatedOnBlock[] = "Component cannot be created on the block";

using CompTypes = Quarry::BitContainerT<Quarry::ECompType>;

// Definitions that take their child block as a connection: those of the component family. A symbol definition
// takes no block, so a symbol record that names a child block only records the instance on it.
class CNOLTakesChildBlock : public CNOLDsgnObjVoyagerConst {
public:
    // Dispatches on the object's dynamic kind through acceptVoyager. Only the three definition
    // overloads below set the result, and the base overloads made visible by the using declaration
    // cannot touch the private m_result, so every other object leaves it false.
    explicit CNOLTakesChildBlock(const CNOLDsgnObj* object) { object->acceptVoyager(this); }
    bool getResult() const { return m_result; }

    using CNOLDsgnObjVoyagerConst::acceptObject;
    // Component, FPGA and functional-block definitions answer true; a symbol definition answers
    // false.
    void acceptObject(const CNOLDsgnFubDef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnFPGADef*) override { m_result = true; }
    void acceptObject(const CNOLDsgnCompDef*) override { m_result = true; }

private:
    // Starts false, so an object whose visit reaches none of the three overloads answers no.
    bool m_result = false;
};

// The database's API mode is 1 while a top block opens and 0 on every way out.
class CNOLApiModeGuard {
public:
    // Does nothing on construction. openTopBlock builds it only after SetAPIMode(1) has succeeded,
    // so the reset to 0 runs on every exit, thrown exceptions included, and never after a refused
    // switch.
    explicit CNOLApiModeGuard(Quarry::QRYPI& qrypi) : m_qrypi(qrypi) {}
    ~CNOLApiModeGuard() { m_qrypi.SetAPIMode(0); }
    // Not copyable: a copy would reset the mode a second time, possibly while the load still runs.
    CNOLApiModeGuard(const CNOLApiModeGuard&) = delete;
    CNOLApiModeGuard& operator=(const CNOLApiModeGuard&) = delete;

private:
    Quarry::QRYPI& m_qrypi;
};

// Reads a record's database index. GetIndex's result is not checked, so an unreadable record
// yields the default Index; loadDefinitionContents tests the value with IsEmpty before binding it.
template <class I>
Quarry::Index indexOf(const Quarry::ContainerT<const I>& record) {
    Quarry::Index index;
    record->GetIndex(index);
    return index;
}

// Runs a createOrReuse function for T with nullObjectUID as the uid and returns the object it
// wrote. The pointer starts null, so a factory that writes nothing gives null back.
template <class T>
T* make(CNOLData* data, void (*factory)(T*&, CNOLData*, const CNOLObjectUID&)) {
    T* object = nullptr;
    factory(object, data, nullObjectUID);
    return object;
}

// The error for a closed design: code 1, MSG_DESIGN_NOT_OPENED, LBL_DESIGN as detail, no path and
// keepChanges false. openTopBlock, openBlock and closeTopBlock report it and return false instead
// of throwing it.
CNOLDataLayerError closedError() {
    return CNOLDataLayerError(1, MSG_DESIGN_NOT_OPENED, LBL_DESIGN, SrcUIDPath(), SEVERITY_ERROR, false);
}

} // namespace

// ---- facade -----------------------------------------------------------------------------------------------------

bool CNOLData::openTopBlock(const Quarry::Index& index, CNOLObjectUID& uid) {
    // The public entry points forward to the implementation, which holds the snapshot, the source
    // map and the model bookkeeping.
    return m_impl->openTopBlock(index, uid);
}

bool CNOLData::openBlock(const std::string& name, Quarry::Index& index, CNOLObjectUID& uid) {
    return m_impl->openBlock(name, index, uid);
}

bool CNOLData::closeTopBlock(const Quarry::Index& index) {
    return m_impl->closeTopBlock(index);
}

// ---- helpers ----------------------------------------------------------------------------------------------------

void CNOLData::CNOLDataImpl::failLoad(std::int32_t code, const char* message, const char* detail) const {
    // Builds the load failure with no path, SEVERITY_ERROR and keepChanges false, and raises it
    // with m_blocksLoaded, the count of blocks loaded so far. This form serves failures that have
    // no database result to inspect, such as an empty index.
    CNOLLoadException(0, m_blocksLoaded, CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false))
        .raise();
}

void CNOLData::CNOLDataImpl::failLoad(std::int32_t code, const char* message, const char* detail,
                                      const Quarry::Result& refusal) const {
    CNOLLoadException failure(0, m_blocksLoaded,
                              CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false));
    // Only a refusal in the design category with the RecordGone code marks the failure as
    // record-gone. openTopBlock retries a load on that mark alone; any other refusal is reported
    // at once.
    failure.setRecordGone(refusal.Is(Quarry::eErrorDesign, Quarry::ErrorCode::RecordGone));
    failure.raise();
}

namespace {

// The object bound to a database index, null when none.
CNOLDsgnSrcObj* loadedAt(const CNOLSourceTable& sources, const Quarry::Index& index) {
    // A plain lookup: it reads the source map and never loads anything.
    return sources.find(index);
}

// Files the object under its own source index, so setUIDSrc must run first, as every caller here
// does. An object entered before it is bound would be filed under an empty index.
void enterSource(CNOLSourceTable& sources, CNOLDsgnSrcObj* object) {
    sources.assign(object->getUIDSrc(), object);
}

// The nets and buses an instance's pins go on were made with the block's signals, long before, and their memory has
// gone cold: each pin's connection would wait for it, one miss after another. Asked for ahead, stage by stage over
// all of them, it comes in together. Reads only; objects is scratch room.
void fetchAhead(const CNOLSourceTable& sources, const CNOLConnectionCache& connections,
                const std::vector<Quarry::Index>& signals, std::vector<const CNOLDsgnObj*>& objects) {
    // The vector is reused from one instance to the next; clearing it keeps objects from an
    // earlier instance out of this prefetch.
    objects.clear();
    for (const Quarry::Index& index : signals)
        if (const CNOLDsgnObj* object = loadedAt(sources, index)) {
            // Only signals already in the source map are fetched; indexes that bind to no object
            // are passed over.
            __builtin_prefetch(object);
            objects.push_back(object);
        }
    // Each stage runs over all objects before the next begins, so the requests of one stage are in
    // flight together. Stages 0 and 1 also prefetch the object's connection-cache entries, and
    // stage 2 only its connect state.
    for (int stage = 0; stage < 3; ++stage)
        for (const CNOLDsgnObj* object : objects) {
            object->prefetchConnectState(stage);
            if (stage < 2)
                connections.prefetch(object->getUID(), stage);
        }
}

} // namespace

bool CNOLData::CNOLDataImpl::busContentsSignals(const std::string& name, std::vector<std::string>& signals) const {
    // Looks the name up in the bus contents and parses its text with a fresh interpreter whose
    // context collects the member signal names. When the name has no contents text or the text
    // does not parse, it returns false and leaves signals as it was; loadBus and applySlot then
    // keep what they had.
    std::string text;
    if (!m_busContents.getContentsText(name, text))
        return false;
    NOLINTERPRETER::CNOLInterpreter interpreter;
    NOLINTERPRETER::CNOLInterpreterContextSignalsInBus context;
    interpreter.setContext(&context);
    if (!interpreter.parse(text))
        return false;
    signals = context.getSignals();
    return true;
}

// ---- top blocks -------------------------------------------------------------------------------------------------

bool CNOLData::CNOLDataImpl::openTopBlock(const Quarry::Index& index, CNOLObjectUID& uid, bool reportRefusedMode) {
    // Whatever the load and the report do to write-through, the caller gets its own setting back.
    const CNOLSrcUpdateGuard callers(CNOLDsgnSrcObj::getSrcUpdate());
    // A closed design is reported here rather than thrown, and the callers go by the bool.
    if (!m_open) {
        m_owner->reportError(closedError());
        return false;
    }
    if (!m_qrypi.SetAPIMode(1)) {
        // Refused: nothing is read. The public open answers false quietly, as its callers (a conversion, a window's
        // open) end quietly; an operation that has changed the design by then reports it.
        if (reportRefusedMode)
            m_owner->reportError(CNOLDataLayerError(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_BLOCK, SrcUIDPath(),
                                                    SEVERITY_ERROR, false));
        return false;
    }
    // Built only now that the switch to mode 1 has succeeded. From here on, every return and every
    // exception resets the mode to 0.
    const CNOLApiModeGuard apiMode(m_qrypi);
    // Another client may remove a record between the listing that names it and its reading: that load is discarded
    // and read again (the removal's report follows and finds nothing to remove). Only a record gone is read again.
    constexpr int kLoadAttempts = 5;
    // Attempts count from 1. With kLoadAttempts at 5, a load that meets a removed record is read
    // again up to four times, and a fifth failure is reported.
    for (int attempt = 1;; ++attempt) {
        // Objects made in this attempt get a creation order above this mark, which is how
        // discardLoadedSince tells them from objects loaded earlier.
        const std::uint32_t mark = m_creationCounter;
        try {
            // A block already bound to this index is not read again: uid comes back non-null, and
            // only the lock refresh and collection update below run.
            uid = m_owner->getObjectBySourceUID(index);
            if (uid == nullObjectUID) {
                Quarry::IUIDManager manager;
                m_snapshot->GetUIDManager(manager);
                Quarry::String snapshotName;
                if (const Quarry::Result refused = m_snapshot->GetName(snapshotName); !refused)
                    failLoad(310, MSG_CANNOT_GET_OBJECT_NAME, LBL_QUARRY_SNAPSHOT, refused);
                Quarry::ContainerT<const Quarry::IBlock> record;
                if (const Quarry::Result refused = manager.GetBlock(record, index); !refused)
                    failLoad(325, MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER, LBL_BLOCK, refused);
                // The block is bound to its index before loadBlock, so that loadBlock's
                // enterSource files it under that index. From the next guard on, write-through is
                // off, so connecting it to the design changes only the model.
                CNOLDsgnBlock* block = make(m_owner, &createOrReuseBlock);
                block->setUIDSrc(index);
                const CNOLSrcUpdateGuard modelOnly(false);
                m_design->connectObj(block);
                block->setParent(m_design);
                // Registered as a top block before its contents load. A failure after this point
                // finds it on the top-block list, and discardLoadedSince takes it off.
                m_design->addTopBlock(block);
                uid = block->getUID();
                loadBlock(block, record, false);
                // Counted only after loadBlock returns, so a failure raised inside it leaves the
                // count unchanged.
                ++m_blocksLoaded;
                // Its result is not checked, so a missing default configuration does not stop the
                // open.
                m_snapshot->GetDefaultConfig(m_defaultConfig, Quarry::String(block->getName()));

                Quarry::IteratorT<const Quarry::IGroup> groups;
                if (const Quarry::Result refused = m_snapshot->GetIterGroups(groups); !refused)
                    failLoad(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_GROUP, refused);
                // Only user groups not loaded yet are taken. Of those, a group owned by this
                // block, by another group or by nothing loads; one owned by a different block is
                // skipped. Example: groups owned by this block, by group G and by block B2 give
                // two loads and one skip.
                for (std::size_t i = 0; i < groups.GetCount(); ++i) {
                    const Quarry::ContainerT<const Quarry::IGroup> groupRecord = groups.GetAt(i);
                    Quarry::EGroupType type = Quarry::eGroupGeneral;
                    groupRecord->GetType(type);
                    if (type != Quarry::eGroupUser)
                        continue;
                    const Quarry::Index groupIndex = indexOf(groupRecord);
                    if (loadedAt(m_sources, groupIndex))
                        continue;
                    Quarry::Index owner;
                    if (const Quarry::Result refused = groupRecord->GetOwner(owner); !refused)
                        failLoad(322, MSG_CANNOT_GET_OWNER_FOR_OBJECT, LBL_GROUP, refused);
                    if (owner.GetType() == Quarry::eObjectBlock && owner != index)
                        continue;
                    CNOLDsgnGroup* group = make(m_owner, &createOrReuseGroup);
                    // loadGroup enters the group into the source map itself, so only the index is
                    // set here.
                    group->setUIDSrc(groupIndex);
                    m_design->connectObj(group);
                    loadGroup(group, groupRecord);
                }
            }
            // Runs for an already loaded block too, still with write-through off.
            const CNOLSrcUpdateGuard modelOnly(false);
            refreshLocks(m_owner);
            updateCollectionObjects(false);
        } catch (const CNOLLoadException& error) {
            // The partial load is undone first, so a retry or a later open reads the records again
            // instead of finding half-made objects in the source map.
            discardLoadedSince(mark);
            uid = nullObjectUID;
            // Example: attempt 3 failing with a record gone goes round again, while attempt 5
            // failing the same way is reported and returns false.
            if (error.isRecordGone() && attempt < kLoadAttempts)
                continue;
            m_owner->reportError(error);
            return false;
        } catch (const CNOLDataLayerError& error) {
            // The model refused what the database holds (an object of a kind its owner does not take ...).
            discardLoadedSince(mark);
            uid = nullObjectUID;
            m_owner->reportError(error);
            return false;
        }
        // Reached only when the attempt finishes without an exception.
        break;
    }

    // The load settles every object made so far, an edit's new net made before it in the same turn too: bound to its
    // record here, as the refresh would bind it, so that the echo of its own creation finds it instead of making it a
    // second time.
    for (CNOLDsgnObj* object : objectsByKind().getAllObjects())
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_CREATED) {
            // An object with no source part or no bound index is only marked settled and stays out
            // of the source map.
            if (CNOLDsgnSrcObj* source = sourceOf(object); source && !source->getUIDSrc().IsEmpty())
                m_sources.emplace(source->getUIDSrc(), source);
            // Marked settled whether or not it was bound, so a later pass here does not take it up
            // again.
            object->setStateEditNone();
        }
    // Changes still pending for the views (modified or deleted objects) stay recorded, so that the next refresh
    // still tells the views and frees what was deleted.
    m_changed.eraseIf([&](const CNOLObjectUID& changed) {
        const CNOLDsgnObj* object = m_owner->getObject(changed);
        // Entries whose object is gone or now settled are dropped; modified and deleted objects
        // keep theirs.
        return !object || object->getStateEdit() == CNOLDsgnObj::EDIT_NONE;
    });
    return true;
}

// Finds the block by name in the snapshot and opens the first match through openTopBlock. A failed
// search or an empty result returns false with no report.
bool CNOLData::CNOLDataImpl::openBlock(const std::string& name, Quarry::Index& index, CNOLObjectUID& uid) {
    const CNOLSrcUpdateGuard callers(CNOLDsgnSrcObj::getSrcUpdate());
    if (!m_open) {
        m_owner->reportError(closedError());
        return false;
    }
    Quarry::ListT<Quarry::BlockInfo> found;
    if (!m_snapshot->FindBlock(Quarry::String(name), Quarry::BitContainerT<Quarry::ESearchParams>(), found) ||
        found.IsEmpty())
        return false;
    // index is written before the open, so the caller has it even when the open then fails.
    index = found.GetHead().GetIndex();
    return openTopBlock(index, uid);
}

// The source map is checked before the open state. An index with no loaded object returns false
// quietly even on a closed design; only a known block on a closed design is reported.
bool CNOLData::CNOLDataImpl::closeTopBlock(const Quarry::Index& index) {
    const CNOLSrcUpdateGuard callers(CNOLDsgnSrcObj::getSrcUpdate());
    CNOLDsgnSrcObj* block = loadedAt(m_sources, index);
    if (!block)
        return false;
    if (!m_open) {
        m_owner->reportError(closedError());
        return false;
    }
    m_design->removeTopBlock(block);
    return true;
}

// A failed load leaves nothing behind: every object it made is cut from the model and freed, so that the source
// map no longer knows the records and a later open reads them again.
void CNOLData::CNOLDataImpl::discardLoadedSince(std::uint32_t mark) {
    // Collects objects whose creation order is above the mark; uids that no longer resolve to an
    // object are passed over.
    std::vector<CNOLDsgnObj*> fresh;
    for (const auto& [uid, order] : m_creationOrder)
        if (order > static_cast<int>(mark))
            if (CNOLDsgnObj* object = m_owner->getObject(uid))
                fresh.push_back(object);
    // Partners recorded during the failed load are forgotten even when no object was made.
    m_diffPairs.clear();
    if (fresh.empty())
        return;
    // Write-through is off, so every disconnection below changes the model only.
    const CNOLSrcUpdateGuard modelOnly(false);
    const std::unordered_set<const CNOLDsgnObj*> isFresh(fresh.begin(), fresh.end());
    // Newest first: the fresh objects are the last members of the sets that hold them, so each one taken out is
    // taken off the end instead of moving every member after it.
    std::reverse(fresh.begin(), fresh.end());

    // Blocks loaded before may have recorded fresh instances as using them.
    CNOLDsgnObjIters blocks;
    // Blocks kept from earlier loads can list fresh instances as their users, and fresh blocks
    // list users too. A link is cut when either end is fresh, before any object is removed.
    m_owner->getObjectIter(CNOLDsgnBlock::isType, blocks);
    // Iterates a copy, because disconnecting changes the range the iterators came from; the loops
    // below do the same.
    for (CNOLDsgnObj* object : std::vector<CNOLDsgnObj*>(blocks.first, blocks.last)) {
        CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(object);
        CNOLDsgnObjIters users;
        block->getInstanceObj(users);
        for (CNOLDsgnObj* user : std::vector<CNOLDsgnObj*>(users.first, users.last))
            if (isFresh.count(user) || isFresh.count(block))
                block->disconnectInstanceObj(user);
    }
    // Fresh blocks go first: off the top-block list where openTopBlock put them, then out of the
    // model.
    for (CNOLDsgnObj* object : fresh)
        if (CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(object)) {
            if (m_design->isTopBlock(block))
                m_design->removeTopBlock(block);
            removeBlockFromModel(m_owner, block);
        }
    // Then the fresh instances; one already marked deleted is not removed again here.
    for (CNOLDsgnObj* object : fresh)
        if (CNOLDsgnSymbol* instance = CNOLAsInstance(object).get())
            if (instance->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                removeInstanceFromModel(m_owner, instance);
    // Every remaining link is cut: the object's own connections, the design's one-way hold and the
    // hold of a parent that survives. A fresh parent is skipped because it is discarded as well.
    for (CNOLDsgnObj* object : fresh) {
        disconnectAll(m_owner, object, noneObjectType, false);
        // The design and the owners hold blocks, definitions and groups one way: the object does not list them.
        if (m_design->isConnect(object->getUID()))
            m_design->disconnectObj(object);
        CNOLDsgnObj* parent = object->getParent();
        if (parent && !isFresh.count(parent) && parent->isConnect(object->getUID()))
            parent->disconnectObj(object);
    }

    // The objects leave the kind index and the uid maps only after all links are cut, so no step
    // above meets a missing entry.
    objectsByKind().removeObjectsIf([&](const CNOLDsgnObj* object) { return isFresh.count(object) != 0; });
    for (CNOLDsgnObj* object : fresh) {
        const CNOLObjectUID uid = object->getUID();
        if (CNOLDsgnSrcObj* source = sourceOf(object)) {
            m_sources.erase(source->getUIDSrc(), source);
        }
        m_objects.erase(uid);
        m_changed.erase(uid);
        m_creationOrder.erase(uid);
        m_connections.forget(uid);
    }
    // Freed last, because the steps above still read each object's uid, parent and source index.
    for (CNOLDsgnObj* object : fresh)
        delete object;
}

// ---- blocks, nets, buses, differential pairs, groups --------------------------------------------------------------

void CNOLData::CNOLDataImpl::loadBlock(CNOLDsgnBlock* block, const Quarry::ContainerT<const Quarry::IBlock>& record,
                                       bool nameOnly) {
    Quarry::String name;
    if (const Quarry::Result refused = record->GetName(name); !refused)
        failLoad(310, MSG_CANNOT_GET_OBJECT_NAME, LBL_BLOCK, refused);
    block->setName(name);
    Quarry::BitContainerT<Quarry::EBlockType> types;
    if (const Quarry::Result refused = record->GetType(types); !refused)
        failLoad(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_BLOCK, refused);

    // Reads this block's read-only sheet attribute through the attribute visitor into readOnly;
    // any entry at all marks the block read-only.
    CNOLAttrMap readOnly;
    m_getAttrs.setup(m_owner, readOnlySheetAttr, &readOnly, nullptr, CNOLAttrsAccess::TARGET_BLOCK, true);
    block->acceptVoyager(static_cast<CNOLDsgnObjVoyagerConst*>(&m_getAttrs));
    // A drawn block stays drawn even when it carries the read-only attribute, which is only looked
    // at for the others.
    if (types.Contains(Quarry::eBlockDrawn))
        block->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    else if (!readOnly.empty())
        block->setAsAlterableBy(CNOLDsgnObj::EDITOR_READ_ONLY);
    else
        block->setAsAlterableBy(CNOLDsgnObj::EDITOR_TABLE);

    // Entered once its name and editor are known and before its contents, so an instance further
    // down whose child block is this block finds it bound instead of making a second one.
    enterSource(m_sources, block);
    bool topLevel = false;
    if (const Quarry::Result refused = record->IsTopLevel(topLevel); !refused)
        failLoad(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_BLOCK, refused);
    block->setAsTopBlock(topLevel);
    // A name-only load stops here, with the block bound, named and flagged but holding no
    // contents.
    if (nameOnly)
        return;

    Quarry::IteratorT<const Quarry::INet> nets;
    if (const Quarry::Result refused = record->GetIterNets(nets); !refused)
        failLoad(311, MSG_CANNOT_READ_OBJECTS_ON_BLOCK, LBL_NETS, refused);
    // Pairs are matched within one block. A child block loaded later from this block's component
    // loop clears the map again, which no longer matters here, because this block's pairing of
    // nets and buses is finished by then.
    m_diffPairs.clear();
    for (std::size_t i = 0; i < nets.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::INet> netRecord = nets.GetAt(i);
        CNOLDsgnNet* net = make(m_owner, &createOrReuseNet);
        net->setUIDSrc(indexOf(netRecord));
        enterSource(m_sources, net);
        // The parent is set before loadNet because a new differential pair takes the net's parent
        // as its own.
        net->setParent(block);
        loadNet(net, netRecord);
        block->connectObj(net);
    }

    Quarry::IteratorT<const Quarry::IBus> buses;
    if (const Quarry::Result refused = record->GetIterBuses(buses); !refused)
        failLoad(311, MSG_CANNOT_READ_OBJECTS_ON_BLOCK, LBL_BUSES, refused);
    // Sub-bus lists are held until every bus of the block is loaded. A sub-bus may come later in
    // the listing than the bus that names it, and only then is it in the source map.
    std::vector<std::pair<CNOLDsgnBus*, Quarry::ListT<Quarry::BusInfo>>> withSubBuses;
    for (std::size_t i = 0; i < buses.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IBus> busRecord = buses.GetAt(i);
        CNOLDsgnBus* bus = make(m_owner, &createOrReuseBus);
        bus->setUIDSrc(indexOf(busRecord));
        enterSource(m_sources, bus);
        Quarry::ListT<Quarry::BusInfo> subBuses;
        if (const Quarry::Result refused = busRecord->GetListSubBuses(subBuses); !refused)
            failLoad(317, MSG_CANNOT_READ_OBJECTS_ON_BUS, LBL_BUSES, refused);
        if (!subBuses.IsEmpty())
            withSubBuses.emplace_back(bus, std::move(subBuses));
        bus->setParent(block);
        loadBus(bus, busRecord, false);
        block->connectObj(bus);
    }
    // Follows the settled rule on sub-buses: a sub-bus gets its bus as owner and is no member connection of it.
    for (const auto& [bus, subBuses] : withSubBuses)
        for (const Quarry::BusInfo& info : subBuses)
            if (CNOLDsgnBus* sub = CNOLDsgnBus::isType.cast(loadedAt(m_sources, info.GetIndex())); sub && sub != bus)
                sub->setBusOwner(bus);

    // Buses whose first nets are partners are partners too.
    CNOLDsgnObjIters blockBuses;
    // Example: buses A and B whose first nets are partners. For A the loop reaches B through the
    // pair and calls linkDiffPair with B's index; nothing is recorded under B yet, so a new pair
    // is made and recorded under A's index. For B, linkDiffPair with A's index finds that pair,
    // and B joins it.
    block->getConnect(blockBuses, CNOLDsgnBus::isType);
    for (CNOLDsgnObj* bus : std::vector<CNOLDsgnObj*>(blockBuses.first, blockBuses.last)) {
        CNOLDsgnObjIters busNets;
        bus->getConnect(busNets, CNOLDsgnNet::isType);
        // A bus with no nets, or whose first net is in no pair, gets no partner.
        if (busNets.atEnd())
            continue;
        CNOLDsgnObj* net = *busNets.first;
        CNOLDsgnObjIters pairs;
        net->getConnect(pairs, CNOLDsgnDiffPair::isType);
        if (pairs.atEnd())
            continue;
        CNOLDsgnObjIters members;
        (*pairs.first)->getConnect(members, CNOLDsgnNet::isType);
        for (CNOLDsgnObj* member : std::vector<CNOLDsgnObj*>(members.first, members.last)) {
            if (member == net)
                continue;
            CNOLDsgnObjIters partnerBuses;
            member->getConnect(partnerBuses, CNOLDsgnBus::isType);
            for (CNOLDsgnObj* other : std::vector<CNOLDsgnObj*>(partnerBuses.first, partnerBuses.last)) {
                const Quarry::Index otherIndex = CNOLDsgnBus::isType.cast(other)->getUIDSrc();
                const auto known = m_diffPairs.find(otherIndex);
                // A pair recorded under the other bus that already holds two or more buses is left
                // alone.
                if (known != m_diffPairs.end() && known->second->getCountConnect(CNOLDsgnBus::isType) > 1)
                    continue;
                linkDiffPair(otherIndex, bus);
            }
        }
    }

    Quarry::IteratorT<const Quarry::IComp> comps;
    // Every component kind is listed; loadComponent skips records of kinds it does not load.
    if (const Quarry::Result refused = record->GetIterComps(comps, CompTypes(Quarry::eCompAll)); !refused)
        failLoad(311, MSG_CANNOT_READ_OBJECTS_ON_BLOCK, LBL_COMPONENTS, refused);
    for (std::size_t i = 0; i < comps.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IComp> compRecord = comps.GetAt(i);
        CompTypes types;
        compRecord->GetType(types);
        // The types choose the object kind. A failed type read leaves them empty, which matches no
        // kind, so the record is skipped.
        loadComponent(types, block, indexOf(compRecord), compRecord, false, false);
    }

    Quarry::IteratorT<const Quarry::IPort> ports;
    if (const Quarry::Result refused = record->GetIterPorts(ports); !refused)
        failLoad(311, MSG_CANNOT_READ_OBJECTS_ON_BLOCK, LBL_PORTS, refused);
    // Ports are read after the nets and buses they connect to have been made.
    for (std::size_t i = 0; i < ports.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IPort> portRecord = ports.GetAt(i);
        CNOLDsgnPort* port = make(m_owner, &createOrReusePort);
        port->setUIDSrc(indexOf(portRecord));
        enterSource(m_sources, port);
        port->setParent(block);
        loadPort(port, portRecord, false);
        block->connectObj(port);
    }
}

void CNOLData::CNOLDataImpl::loadNet(CNOLDsgnNet* net, const Quarry::ContainerT<const Quarry::INet>& record) {
    Quarry::String label;
    const Quarry::Result labelled = record->GetLabel(label);
    // The name is set even when the label read fails; the load then fails right after.
    net->setName(label);
    if (!labelled)
        failLoad(309, MSG_CANNOT_GET_OBJECT_LABEL, LBL_NET, labelled);
    bool global = false;
    if (const Quarry::Result refused = record->IsGlobal(global); !refused)
        failLoad(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_NET, refused);
    if (global)
        net->setGlobal();
    else
        net->setLocal();

    Quarry::Index partner;
    // The partner's source depends on the flow: SK and board flows ask the database, the netlist
    // flow asks m_signalDiffPair by net, and any other flow forms no pairs.
    if (m_flowType == CNOLDataConfig::FLOW_SK || m_flowType == CNOLDataConfig::FLOW_BOARD) {
        Quarry::ContainerT<const Quarry::INet> partnerRecord;
        const Quarry::Result read = record->GetDiffPairNet(partnerRecord);
        // A net without a partner is normal; only other refusals fail the load.
        if (!read && !read.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoDiffPairPartner))
            failLoad(348, MSG_CANNOT_GET_NETS_IN_DIFFPAIR, LBL_NET, read);
        if (read && partnerRecord.IsValid())
            partnerRecord->GetIndex(partner);
    } else if (m_flowType == CNOLDataConfig::FLOW_NETLIST) {
        m_signalDiffPair.getDiffPair(*net, partner);
    }
    // An empty partner index leaves the net unpaired.
    if (!partner.IsEmpty())
        linkDiffPair(partner, net);
}

void CNOLData::CNOLDataImpl::linkDiffPair(const Quarry::Index& partner, CNOLDsgnObj* object) {
    const CNOLDsgnSrcObj* source = sourceOf(object);
    // No pairing for an object without a source part, or for a partner index that names the object
    // itself.
    if (!source || partner == source->getUIDSrc())
        return;
    // An object joins one pair at most; a second partner is ignored.
    if (object->getCountConnect(CNOLDsgnDiffPair::isType) != 0)
        return;
    const auto known = m_diffPairs.find(partner);
    // The partner came first and recorded a pair under its own index, so this object joins it.
    if (known != m_diffPairs.end()) {
        // A partner the source map does not hold (a dangling index) forms no pair.
        const CNOLDsgnSrcObj* other = loadedAt(m_sources, partner);
        if (!other)
            return;
        CNOLDsgnDiffPair* pair = known->second;
        // A pair made for a name without '_' has no name yet and is named from both members,
        // smaller name first. Example: nets TX and RX give "RX;TX", whichever came first.
        if (pair->getName().empty()) {
            const std::string& a = object->getName();
            const std::string& b = other->getName();
            pair->setName(a > b ? b + ";" + a : a + ";" + b);
        }
        pair->connectObj(object);
        object->connectObj(pair);
        return;
    }
    CNOLDsgnDiffPair* pair = make(m_owner, &createOrReuseDiffPair);
    const std::string& name = object->getName();
    // Otherwise the pair takes the stem before the last '_': DATA_P gives DATA, and A_B_N gives
    // A_B.
    const std::string::size_type stem = name.rfind('_');
    pair->setName(stem == std::string::npos ? std::string() : name.substr(0, stem));
    // The pair belongs to the object's parent, which connects it; an object without a parent
    // leaves the pair unowned.
    if (CNOLDsgnObj* parent = object->getParent()) {
        pair->setParent(parent);
        parent->connectObj(pair);
    }
    pair->connectObj(object);
    object->connectObj(pair);
    // Recorded under this object's own index, which is the partner index the other member will
    // look up.
    m_diffPairs[source->getUIDSrc()] = pair;
}

void CNOLData::CNOLDataImpl::loadBus(CNOLDsgnBus* bus, const Quarry::ContainerT<const Quarry::IBus>& record,
                                     bool skipConnections) {
    Quarry::String label;
    const Quarry::Result labelled = record->GetLabel(label);
    bus->setName(label);
    if (!labelled)
        failLoad(309, MSG_CANNOT_GET_OBJECT_LABEL, LBL_BUS, labelled);
    std::vector<std::string> members;
    // The members named in the bus contents are recorded by name, whether or not those nets are
    // loaded.
    if (busContentsSignals(bus->getName(), members))
        bus->setNets(members);
    // Callers that need only the name and the members stop here.
    if (skipConnections)
        return;
    Quarry::IteratorT<const Quarry::INet> nets;
    if (const Quarry::Result refused = record->GetIterNetsConnected(nets); !refused)
        failLoad(317, MSG_CANNOT_READ_OBJECTS_ON_BUS, LBL_NET, refused);
    for (std::size_t i = 0; i < nets.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::INet> netRecord = nets.GetAt(i);
        if (!netRecord.IsValid())
            continue;
        // A net the block load did not make is not connected.
        CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(loadedAt(m_sources, indexOf(netRecord)));
        if (!net)
            continue;
        bus->connectObj(net);
        net->connectObj(bus);
    }
}

void CNOLData::CNOLDataImpl::loadGroup(CNOLDsgnGroup* group, const Quarry::ContainerT<const Quarry::IGroup>& record) {
    enterSource(m_sources, group);
    Quarry::String name;
    const Quarry::Result named = record->GetName(name);
    group->setName(name);
    if (!named)
        failLoad(310, MSG_CANNOT_GET_OBJECT_NAME, LBL_GROUP, named);
    Quarry::Index owner;
    if (const Quarry::Result refused = record->GetOwner(owner); !refused)
        failLoad(322, MSG_CANNOT_GET_OWNER_FOR_OBJECT, LBL_GROUP, refused);

    // An owner or member group not loaded yet is loaded first; each group enters the source map before its owner
    // and members are read, so a loop of groups ends at the first group met again.
    const auto loadGroupAt = [&](const Quarry::Index& index) {
        // Only group indexes that are not loaded yet are followed; blocks, nets and other records
        // are not loaded from here.
        if (loadedAt(m_sources, index) || index.GetType() != Quarry::eObjectGroup)
            return;
        Quarry::ContainerT<const Quarry::IGroup> other;
        if (const Quarry::Result refused = m_snapshot->GetGroup(other, index); !refused)
            failLoad(322, MSG_CANNOT_GET_OWNER_FOR_OBJECT, LBL_GROUP, refused);
        CNOLDsgnGroup* loaded = make(m_owner, &createOrReuseGroup);
        loaded->setUIDSrc(index);
        // Groups loaded this way hang off the design, and loadGroup gives them their owner as
        // parent.
        m_design->connectObj(loaded);
        loadGroup(loaded, other);
    };

    if (!owner.IsEmpty()) {
        loadGroupAt(owner);
        // A loaded owner becomes the parent, but only a group parent also lists the group; a block
        // owner does not.
        if (CNOLDsgnSrcObj* parent = loadedAt(m_sources, owner)) {
            group->setParent(parent);
            if (CNOLDsgnGroup::isType(parent))
                parent->connectObj(group);
        }
    }

    Quarry::ListT<Quarry::Index> members;
    if (const Quarry::Result refused = record->GetListObjects(members); !refused)
        failLoad(323, MSG_CANNOT_READ_OBJECTS_ON_GROUP, LBL_GROUP_ITEMS, refused);
    for (const Quarry::Index& index : members) {
        loadGroupAt(index);
        CNOLDsgnObj* member = loadedAt(m_sources, index);
        // Members not loaded, and records of kinds no group holds, are left out.
        if (!member || !CNOLCanBeInGroup(member))
            continue;
        // A net or bus in a differential pair is grouped through its pair, so the group holds the
        // pair and not the single signal.
        if (CNOLIsSignal(member)) {
            CNOLDsgnObjIters pairs;
            member->getConnect(pairs, CNOLDsgnDiffPair::isType);
            if (!pairs.atEnd())
                member = *pairs.first;
        }
        group->connectObj(member);
        // A member that is a group does not list its owner group; every other member lists the
        // group back.
        if (!CNOLDsgnGroup::isType(member))
            member->connectObj(group);
    }
}

// ---- instances and definitions ----------------------------------------------------------------------------------

bool CNOLData::CNOLDataImpl::isCompTypeOfKind(const CNOLObjectType& kind, const CompTypes& t) {
    const auto has = [&](Quarry::ECompType value) { return t.Contains(value); };
    // The flags overlap: {Hierarchical, Programmable} passes both the functional-block test and
    // the FPGA test. Callers test in the order functional block, symbol, component, FPGA and take
    // the first hit, so it loads as a functional block, while {Hierarchical, Physical,
    // Programmable} fails the first three and loads as an FPGA.
    if (kind == CNOLDsgnFub::isType)
        return has(Quarry::eCompHierarchical) && !has(Quarry::eCompPhysical);
    if (kind == CNOLDsgnSymbol::isType)
        return (has(Quarry::eCompSymbol) && !has(Quarry::eCompProgrammable)) || has(Quarry::eCompPort) ||
               has(Quarry::eCompGlobalSignal) || has(Quarry::eCompSpecial) ||
               (has(Quarry::eCompPhysical) && has(Quarry::eCompAnnotation));
    // {Hierarchical, Physical} without Programmable is a component.
    if (kind == CNOLDsgnComp::isType)
        return has(Quarry::eCompHierarchical) && has(Quarry::eCompPhysical) && !has(Quarry::eCompProgrammable);
    if (kind == CNOLDsgnFPGA::isType)
        return (has(Quarry::eCompHierarchical) && has(Quarry::eCompProgrammable)) ||
               (has(Quarry::eCompSymbol) && has(Quarry::eCompProgrammable) && has(Quarry::eCompPhysical));
    return false;
}

CNOLDsgnSrcObj* CNOLData::CNOLDataImpl::loadDefinition(const CompTypes& types, const Quarry::Index& index) {
    // A definition already bound to the index is returned as it stands, whatever its kind.
    if (CNOLDsgnSrcObj* loaded = loadedAt(m_sources, index))
        return loaded;
    // Kinds are tested in the same order as in loadComponent, so the same flags always give the
    // same kind.
    const bool fub = isCompTypeOfKind(CNOLDsgnFub::isType, types);
    const bool symbol = !fub && isCompTypeOfKind(CNOLDsgnSymbol::isType, types);
    const bool comp = !fub && !symbol && isCompTypeOfKind(CNOLDsgnComp::isType, types);
    const bool fpga = !fub && !symbol && !comp && isCompTypeOfKind(CNOLDsgnFPGA::isType, types);
    // Flags of no loaded kind give null without reading the record.
    if (!fub && !symbol && !comp && !fpga)
        return nullptr;
    // The record is read before the object is made, so that a record that cannot be read leaves no object behind.
    Quarry::ContainerT<const Quarry::IComp> record;
    if (const Quarry::Result refused = m_snapshot->GetCompDefinition(record, index); !refused)
        failLoad(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_COMPONENT_DEFINITION, refused);
    CNOLDsgnSymbol* definition = nullptr;
    if (fub)
        definition = make(m_owner, &createOrReuseFubDef);
    else if (symbol)
        definition = make(m_owner, &createOrReuseSymbolDef);
    else if (comp)
        definition = make(m_owner, &createOrReuseCompDef);
    else
        definition = make(m_owner, &createOrReuseFPGADef);
    definition->setUIDSrc(index);
    // Definitions hang off the design rather than a block.
    definition->setParent(m_design);
    m_design->connectObj(definition);
    try {
        loadDefinitionContents(definition, record);
        setIgnoredByCompType(definition, types);
        loadDefinitionChildBlock(definition, record);
    } catch (...) {
        // A definition read halfway would stay in the model without the pins its record holds, and the next
        // import or load would take it for loaded: it goes, with the pins read so far.
        dropDefinition(definition);
        // The same exception travels on, so openTopBlock's retry and report see it unchanged.
        throw;
    }
    return definition;
}

void CNOLData::CNOLDataImpl::dropDefinition(CNOLDsgnSymbol* definition) {
    // The pins are listed first, while the definition still holds them; each one is then erased by
    // uid after the definition is removed.
    CNOLDsgnObjIters range;
    definition->getConnect(range, CNOLDsgnPin::isType);
    const std::vector<CNOLDsgnObj*> pins(range.first, range.last);
    removeInstanceFromModel(m_owner, definition);
    if (m_design->isConnect(definition->getUID()))
        m_design->disconnectObj(definition);
    for (CNOLDsgnObj* pin : pins)
        m_owner->eraseObject(pin->getUID());
}

void CNOLData::CNOLDataImpl::loadComponent(const CompTypes& types, CNOLDsgnBlock* block, const Quarry::Index& index,
                                           const Quarry::ContainerT<const Quarry::IComp>& record, bool noChildBlock,
                                           bool skipPinConnections) {
    CNOLDsgnSymbol* instance = nullptr;
    bool fub = false;
    bool symbol = false;
    if (isCompTypeOfKind(CNOLDsgnFub::isType, types)) {
        instance = make(m_owner, &createOrReuseFub);
        fub = true;
    } else if (isCompTypeOfKind(CNOLDsgnSymbol::isType, types)) {
        instance = make(m_owner, &createOrReuseSymbol);
        symbol = true;
    } else if (isCompTypeOfKind(CNOLDsgnComp::isType, types)) {
        instance = make(m_owner, &createOrReuseComp);
    } else if (isCompTypeOfKind(CNOLDsgnFPGA::isType, types)) {
        instance = make(m_owner, &createOrReuseFPGA);
    } else {
        // Records of no known kind are skipped without an error, before anything is made.
        return;
    }
    // Bound and placed in the block before the definition is looked up; loadInstance enters it
    // into the source map.
    instance->setUIDSrc(index);
    instance->setParent(block);
    block->connectObj(instance);

    Quarry::Index definitionIndex;
    // Its result is not checked. An index that does not resolve finds nothing in the source map,
    // and the lookup falls through to loadDefinition.
    record->GetDefinitionIndex(definitionIndex);
    // A definition that cannot be read ends the block's load with 324, a functional block's too.
    CNOLDsgnSrcObj* found = loadedAt(m_sources, definitionIndex);
    if (!found)
        found = loadDefinition(types, definitionIndex);
    CNOLDsgnSymbol* definition = nullptr;
    // Each cast checks that the definition is of the instance's kind; a definition bound under
    // another kind gives null.
    if (fub)
        definition = CNOLDsgnFubDef::isType.cast(found);
    else if (symbol)
        definition = CNOLDsgnSymbolDef::isType.cast(found);
    else if (CNOLDsgnFPGA::isType(instance))
        definition = CNOLDsgnFPGADef::isType.cast(found);
    else
        definition = CNOLDsgnCompDef::isType.cast(found);

    // Only a functional block without a definition is posted, and only when an output is set.
    // Every other kind takes the definition as found, null included.
    if (fub && !definition) {
        if (m_output) {
            NOLOUTPUT::CNOLOutputFmtError format;
            m_output->post(format.formatWithObject(msgComponentNotCreatedOnBlock, index), std::string());
        }
    } else {
        instance->setDefinition(definition);
    }
    // All three routes end in loadInstance.
    if (fub)
        loadFubInstance(instance, record, noChildBlock, skipPinConnections);
    else if (symbol)
        loadSymbolInstance(instance, record, noChildBlock, skipPinConnections);
    else
        loadInstance(instance, record, noChildBlock, skipPinConnections);
    // Applied to the finished instance, after its pins and child block.
    setIgnoredByCompType(instance, types);
}

// Functional blocks and symbols take the same instance path as components and FPGAs.
void CNOLData::CNOLDataImpl::loadFubInstance(CNOLDsgnSymbol* instance,
                                             const Quarry::ContainerT<const Quarry::IComp>& record, bool noChildBlock,
                                             bool skipPinConnections) {
    loadInstance(instance, record, noChildBlock, skipPinConnections);
}

void CNOLData::CNOLDataImpl::loadSymbolInstance(CNOLDsgnSymbol* instance,
                                                const Quarry::ContainerT<const Quarry::IComp>& record,
                                                bool noChildBlock, bool skipPinConnections) {
    loadInstance(instance, record, noChildBlock, skipPinConnections);
}

void CNOLData::CNOLDataImpl::loadInstance(CNOLDsgnSymbol* instance,
                                          const Quarry::ContainerT<const Quarry::IComp>& record, bool noChildBlock,
                                          bool skipPinConnections) {
    enterSource(m_sources, instance);
    Quarry::String label;
    if (const Quarry::Result refused = record->GetLabel(label); !refused)
        failLoad(309, MSG_CANNOT_GET_OBJECT_LABEL, LBL_COMPONENTS, refused);
    instance->setName(label);
    CompTypes types;
    if (const Quarry::Result refused = record->GetType(types); !refused)
        failLoad(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_COMPONENT, refused);
    instance->setTypeComp(compTypeMask(types));
    Quarry::EForwardPCBFlag flag = Quarry::eForwardDefault;
    const Quarry::Result flagRead = record->GetInstanceForwardPCBFlag(flag);
    // The flag is stored even when its read fails; the load then fails.
    instance->setFwdByPCB(flag);
    if (!flagRead)
        failLoad(354, MSG_CANNOT_GET_PCB_FORWARD_FLAG, LBL_COMPONENT, flagRead);
    Quarry::ListT<Quarry::String> array;
    if (const Quarry::Result refused = record->GetArray(array); !refused)
        failLoad(356, MSG_CANNOT_GET_ARRAYED_SYMBOLS_NAMES_LIST, LBL_COMPONENT, refused);
    // An instance counts as arrayed when its record lists any arrayed symbol names.
    instance->setAsArray(!array.IsEmpty());

    Quarry::IteratorT<const Quarry::IPin> pins;
    if (const Quarry::Result refused = record->GetIterPins(pins); !refused)
        failLoad(313, MSG_CANNOT_READ_OBJECTS_ON_COMPONENT, LBL_PINS, refused);
    // Every pin is read first and made after: the database is read in one run, as it would be by itself, instead
    // of between the making of pins, which pushes its records out of the caches. The reads and their order are
    // the same.
    std::vector<SlotRead> reads;
    std::vector<Quarry::Index> signals;
    reads.reserve(pins.GetCount());
    for (std::size_t i = 0; i < pins.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IPin> pinRecord = pins.GetAt(i);
        const Quarry::Index pinIndex = indexOf(pinRecord);
        // Pins already bound are skipped here and checked again below.
        if (loadedAt(m_sources, pinIndex))
            continue;
        SlotRead& read = reads.emplace_back();
        read.index = pinIndex;
        // All pins share one signals vector. Each read keeps begin and end positions into it
        // rather than pointers, because the vector grows while later pins are read.
        readSlot(pinRecord, skipPinConnections, LBL_PIN, MSG_CANNOT_READ_OBJECTS_ON_PIN, false, read, signals);
    }
    // The instance takes every pin: its sets and its name entries grow once, not once every few pins.
    instance->reserveConnect(CNOLDsgnPin::isType, static_cast<unsigned>(reads.size()));
    m_connections.reserveNames(instance->getUID(), reads.size());
    std::vector<const CNOLDsgnObj*> ahead;
    // Prefetched only after every read, when signals is complete.
    fetchAhead(m_sources, m_connections, signals, ahead);
    for (const SlotRead& read : reads) {
        // A record listed twice is loaded once.
        if (loadedAt(m_sources, read.index))
            continue;
        CNOLDsgnPin* pin = make(m_owner, &createOrReusePin);
        pin->setUIDSrc(read.index);
        enterSource(m_sources, pin);
        pin->setParent(instance);
        // Named before the instance takes it, so that the instance files it under its name once instead of under
        // no name first and again on the rename.
        applySlot(pin, read, signals, instance);
    }

    // Callers that load an instance without its hierarchy stop here.
    if (noChildBlock)
        return;
    CompTypes again;
    // The types are read from the record again. A failed read leaves them empty, and no child
    // block is looked for.
    record->GetType(again);
    if (!again.Contains(Quarry::eCompHierarchical))
        return;
    Quarry::ContainerT<const Quarry::IBlock> childRecord;
    // A record with no readable child block ends the load quietly.
    if (!record->GetChildBlock(childRecord) || !childRecord.IsValid())
        return;
    const Quarry::Index childIndex = indexOf(childRecord);
    CNOLDsgnBlock* child = nullptr;
    // A child block already loaded, for example by another instance of the same block, is only
    // linked to this instance as a user.
    if (CNOLDsgnSrcObj* loaded = loadedAt(m_sources, childIndex)) {
        // An index bound to an object of another kind is a damaged state: the instance gets no child block.
        child = CNOLDsgnBlock::isType.cast(loaded);
        if (!child)
            return;
        child->connectInstanceObj(instance);
    } else {
        // Otherwise the block is made, placed on the design, linked and loaded in full; its own
        // components can come back into this method.
        child = make(m_owner, &createOrReuseBlock);
        child->setParent(m_design);
        child->setUIDSrc(childIndex);
        m_design->connectObj(child);
        child->connectInstanceObj(instance);
        loadBlock(child, childRecord, false);
        ++m_blocksLoaded;
    }
    // A functional block without a definition has no definition to hold the block.
    CNOLDsgnSymbol* definition = nullptr;
    instance->getDefinition(definition);
    // Only component, functional-block and FPGA definitions hold the block.
    if (definition && CNOLTakesChildBlock(definition).getResult())
        definition->connectObj(child);
}

void CNOLData::CNOLDataImpl::loadDefinitionContents(CNOLDsgnSymbol* definition,
                                                    const Quarry::ContainerT<const Quarry::IComp>& record) {
    Quarry::String name;
    if (const Quarry::Result refused = record->GetName(name); !refused)
        failLoad(310, MSG_CANNOT_GET_OBJECT_NAME, LBL_COMPONENT, refused);
    definition->setName(name);
    // A definition bound to no record would be no copy of the database's.
    const Quarry::Index index = indexOf(record);
    // Raised without a database result, so this failure never counts as a record gone and is not
    // retried.
    if (index.IsEmpty())
        failLoad(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_COMPONENT_DEFINITION);
    definition->setUIDSrc(index);
    enterSource(m_sources, definition);
    CompTypes types;
    if (const Quarry::Result refused = record->GetType(types); !refused)
        failLoad(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_COMPONENT, refused);
    definition->setTypeComp(compTypeMask(types));
    Quarry::ICompViewSkR view;
    // The definition counts as drawn when the view initialises over its record, and as a table
    // otherwise.
    definition->setAsAlterableBy(view.Init(record) ? CNOLDsgnObj::EDITOR_DRAWN : CNOLDsgnObj::EDITOR_TABLE);

    Quarry::IteratorT<const Quarry::IPin> pins;
    if (const Quarry::Result refused = record->GetIterPins(pins); !refused)
        failLoad(313, MSG_CANNOT_READ_OBJECTS_ON_COMPONENT, LBL_PIN, refused);
    for (std::size_t i = 0; i < pins.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IPin> pinRecord = pins.GetAt(i);
        const Quarry::Index pinIndex = indexOf(pinRecord);
        // A pin without an index fails the definition; the instance path applies no such check.
        if (pinIndex.IsEmpty())
            failLoad(313, MSG_CANNOT_READ_OBJECTS_ON_COMPONENT, LBL_PIN);
        if (loadedAt(m_sources, pinIndex))
            continue;
        CNOLDsgnPin* pin = make(m_owner, &createOrReusePin);
        pin->setUIDSrc(pinIndex);
        enterSource(m_sources, pin);
        pin->setParent(definition);
        // Here the pin is connected before loadPin names it, whereas the instance path names its
        // pins first.
        definition->connectObj(pin);
        loadPin(pin, pinRecord, false);
    }
}

void CNOLData::CNOLDataImpl::loadDefinitionChildBlock(CNOLDsgnSrcObj* definition,
                                                      const Quarry::ContainerT<const Quarry::IComp>& record) {
    CompTypes types;
    record->GetType(types);
    // Null comes from loadAllComponentDefinitions for records of no loaded kind. Those, and
    // non-hierarchical records, get no child block.
    if (!definition || !types.Contains(Quarry::eCompHierarchical))
        return;
    Quarry::ContainerT<const Quarry::IBlock> childRecord;
    if (!record->GetChildBlock(childRecord) || !childRecord.IsValid())
        return;
    const Quarry::Index childIndex = indexOf(childRecord);
    CNOLDsgnBlock* child = nullptr;
    // Unlike loadInstance, no user is recorded here, since a definition is not an instance of its
    // block.
    if (CNOLDsgnSrcObj* loaded = loadedAt(m_sources, childIndex)) {
        child = CNOLDsgnBlock::isType.cast(loaded);
        if (!child)
            return;
    } else {
        child = make(m_owner, &createOrReuseBlock);
        child->setParent(m_design);
        child->setUIDSrc(childIndex);
        m_design->connectObj(child);
        loadBlock(child, childRecord, false);
        ++m_blocksLoaded;
    }
    if (CNOLTakesChildBlock(definition).getResult())
        definition->connectObj(child);
}

bool CNOLData::CNOLDataImpl::loadAllComponentDefinitions() {
    // Answers false on a closed design, without a report.
    if (!m_open)
        return false;
    // Later calls return at once. The flag is set only after both passes below.
    if (m_design->isComponentsDefsLoaded())
        return true;
    const CNOLSrcUpdateGuard modelOnly(false);
    Quarry::IteratorT<const Quarry::IComp> definitions;
    if (const Quarry::Result refused = m_snapshot->GetIterComps(definitions, CompTypes(Quarry::eCompAll)); !refused)
        failLoad(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_COMPONENT_DEFINITION, refused);
    // First pass: every definition, with its pins.
    for (std::size_t i = 0; i < definitions.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IComp> record = definitions.GetAt(i);
        CompTypes types;
        record->GetType(types);
        loadDefinition(types, indexOf(record));
    }
    // Second pass, over a fresh listing: child blocks, loaded only after every definition is
    // bound, so the components inside them find their definitions already in the source map.
    if (const Quarry::Result refused = m_snapshot->GetIterComps(definitions, CompTypes(Quarry::eCompAll)); !refused)
        failLoad(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_COMPONENT_DEFINITION, refused);
    for (std::size_t i = 0; i < definitions.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::IComp> record = definitions.GetAt(i);
        loadDefinitionChildBlock(loadedAt(m_sources, indexOf(record)), record);
    }
    m_design->setComponentsDefsLoaded(true);
    return true;
}

// ---- pins and ports ---------------------------------------------------------------------------------------------

template <class I>
void CNOLData::CNOLDataImpl::readSlot(const Quarry::ContainerT<const I>& record, bool skipConnections,
                                      const char* label, const char* connectedMessage, bool widthFirst, SlotRead& out,
                                      std::vector<Quarry::Index>& signals) {
    Quarry::String name;
    if (const Quarry::Result refused = record->GetName(name); !refused)
        failLoad(310, MSG_CANNOT_GET_OBJECT_NAME, label, refused);
    out.name = name;

    const auto readType = [&] {
        Quarry::EPinType type = Quarry::ePinNone;
        if (const Quarry::Result refused = record->GetType(type); !refused)
            failLoad(316, MSG_CANNOT_GET_OBJECT_TYPE, label, refused);
        // A database type with no entry in dirQuarry2NOL fails with 318 and no database result
        // attached.
        if (!CNOLDsgnSlot::dirQuarry2NOL.lookup(type, out.type))
            failLoad(318, MSG_CANNOT_CONVERT_TYPE, label);
    };
    const auto readWidth = [&] {
        if (const Quarry::Result refused = record->GetWidth(out.width); !refused)
            failLoad(319, MSG_CANNOT_GET_OBJECT_WIDTH, label, refused);
    };
    // Ports read their width before their type, pins the other way round. The order decides which
    // read comes first, and so which failure is reported when both would fail.
    if (widthFirst) {
        readWidth();
        readType();
    } else {
        readType();
        readWidth();
    }
    // All four bounds start at the current end of signals, so a slot read without connections gets
    // empty ranges. Example: with 7 indexes already in signals, a pin on 2 nets and 1 bus gets
    // nets 7 to 9 and buses 9 to 10.
    out.netsBegin = out.netsEnd = out.busesBegin = out.busesEnd = static_cast<std::uint32_t>(signals.size());
    if (skipConnections)
        return;

    bool connected = false;
    if (const Quarry::Result refused = record->IsConnected(connected); !refused)
        failLoad(321, MSG_CANNOT_READ_OBJECT_STATUS, label, refused);
    if (connected) {
        Quarry::IteratorT<const Quarry::INet> nets;
        if (const Quarry::Result refused = record->GetIterNetsConnected(nets); !refused)
            failLoad(320, connectedMessage, LBL_NET, refused);
        appendSignalIndexes(nets, signals);
    }
    out.netsEnd = out.busesBegin = static_cast<std::uint32_t>(signals.size());
    // The connection status is asked again before the buses are read.
    if (const Quarry::Result refused = record->IsConnected(connected); !refused)
        failLoad(321, MSG_CANNOT_READ_OBJECT_STATUS, label, refused);
    if (connected) {
        Quarry::IteratorT<const Quarry::IBus> buses;
        if (const Quarry::Result refused = record->GetIterBusesConnected(buses); !refused)
            failLoad(320, connectedMessage, LBL_BUS, refused);
        appendSignalIndexes(buses, signals);
    }
    out.busesEnd = static_cast<std::uint32_t>(signals.size());
}

void CNOLData::CNOLDataImpl::applySlot(CNOLDsgnSlot* slot, const SlotRead& read,
                                       const std::vector<Quarry::Index>& signals, CNOLDsgnObj* owner) {
    slot->setName(read.name);
    if (owner)
        owner->connectObj(slot);
    slot->setTypeSlot(read.type);
    int width = read.width;
    std::vector<std::string> members;
    // A slot whose name has bus contents takes the number of members as its width, over the width
    // read from the database. Example: contents naming 8 signals give width 8, whatever the record
    // said.
    if (busContentsSignals(slot->getName(), members))
        width = static_cast<int>(members.size());
    slot->setWidth(width);
    // Pointers into signals are formed only here, once nothing more is appended, so they stay
    // valid for both calls.
    const Quarry::Index* const list = signals.data();
    connectNetsOfSlot(m_owner, list + read.netsBegin, list + read.netsEnd, slot);
    connectBusesOfSlot(m_owner, list + read.busesBegin, list + read.busesEnd, slot);
}

template <class I>
void CNOLData::CNOLDataImpl::loadSlot(CNOLDsgnSlot* slot, const Quarry::ContainerT<const I>& record,
                                      bool skipConnections, const char* label, const char* connectedMessage,
                                      bool widthFirst) {
    // The callers bind the slot to its record before they load it.
    SlotRead read;
    // A private signals vector, so the ranges in read start from 0.
    std::vector<Quarry::Index> signals;
    readSlot(record, skipConnections, label, connectedMessage, widthFirst, read, signals);
    applySlot(slot, read, signals);
}

void CNOLData::CNOLDataImpl::loadPin(CNOLDsgnSlot* pin, const Quarry::ContainerT<const Quarry::IPin>& record,
                                     bool skipConnections) {
    loadSlot(pin, record, skipConnections, LBL_PIN, MSG_CANNOT_READ_OBJECTS_ON_PIN, false);
}

void CNOLData::CNOLDataImpl::loadPort(CNOLDsgnSlot* port, const Quarry::ContainerT<const Quarry::IPort>& record,
                                      bool skipConnections) {
    loadSlot(port, record, skipConnections, LBL_PORT, MSG_CANNOT_READ_OBJECTS_ON_PORT, true);
}

// ---- special attributes -----------------------------------------------------------------------------------------

void CNOLData::CNOLDataImpl::applyPinNumberAttribute(CNOLDsgnPin* pin, const std::string& name,
                                                     const std::string& value) {
    // Only the configured pin-number key is applied; any other special attribute on a pin is
    // ignored here.
    if (name == CNOLDataConfig::getPinNumberKey())
        pin->setPinNumber(value);
}

void CNOLData::CNOLDataImpl::LoadSpecialAttr::acceptObject(CNOLDsgnPin* pin) {
    // Any pin visit clears m_unhandled, whether or not the name turns out to be the pin-number
    // key.
    m_unhandled = false;
    m_impl->applyPinNumberAttribute(pin, m_name, m_value);
}

bool CNOLData::CNOLDataImpl::filterAttribute(CNOLDsgnObj* object, const std::string& stored, const std::string& value) {
    std::string plain;
    // Unmangle returns the kind of the stored name and writes the plain name; any kind other than
    // 0 or 1 rejects the attribute.
    const int kind = SkR::Utils::CPropertyMangler::Unmangle(stored, plain);
    if (kind < 0 || kind > 1)
        return false;
    const CNOLObjectType objectKind = object->getUID().getType();
    const auto& listed = m_config->getAttributeNames();
    const bool storedListed = listed.count(stored) != 0;
    const bool plainListed = listed.count(plain) != 0;
    // An attribute listed under neither name passes with no further check.
    if (storedListed || plainListed) {
        // Listed only under its stored name, it must be an attribute both of this object's kind
        // and of noneObjectType, or it is rejected.
        if (!plainListed &&
            !(m_config->isAttributeOf(stored, objectKind) && m_config->isAttributeOf(stored, noneObjectType)))
            return false;
        // A special attribute for this kind, or for noneObjectType, is applied through the visitor
        // under its plain name.
        if (m_config->isSpecialAttributeOf(plain, objectKind) ||
            m_config->isSpecialAttributeOf(plain, noneObjectType)) {
            m_loadSpecialAttr.setNameAndValue(plain, value);
            object->acceptVoyager(static_cast<CNOLDsgnObjVoyager*>(&m_loadSpecialAttr));
        }
    }
    // True keeps the attribute, special or not.
    return true;
}

} // namespace NOL::NOLDATALAYER
