#pragma once

// The data provider's implementation record, shared by the files that implement the provider's operations (the
// registry, project open and close, transactions, block loading, queries, savepoints, events). Not a public header.

#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "datastore/NOLConnectionCache.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLDataView.h"
#include "datastore/NOLLoadException.h"
#include "datastore/NOLObjectTable.h"
#include "datastore/NOLQuarryAdapterBlk.h"
#include "model/NOLAttrsAccess.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/ConsReuseQuery.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLData::CNOLDataImpl {
public:
    CNOLDataImpl(CNOLData* owner, const SNOLInit& init, NOLSettings::CNOLSettingsProvider* settings,
                 NOLOUTPUT::CNOLOutput* output)
        : m_owner(owner), m_output(output), m_init(init), m_settings(settings),
          m_config(std::make_unique<CNOLDataConfig>(settings)) {
        // One set per kind, owned here; kind 0 gets a set of its own, separate from the map's built-in all-objects
        // set, and receives every registered object.
        for (int t = 0; t <= CNOLTypeCounter::getTypeNumber(); ++t) {
            m_kindSets.push_back(std::make_unique<CNOLDsgnObjSet>());
            m_objectsByKind.addList(CNOLObjectType(static_cast<std::uint8_t>(t)), m_kindSets.back().get());
        }
        cacheConfigValues();
        // The host may offer no constraint-reuse interface; the provider works without it.
        m_consReuse = SkR::createInterface<SkR::IConsReuseQuery>();
    }

    void cacheConfigValues() {
        m_diffPairAttrName = m_config->getDiffPairAttrName();
        m_config->getFlowType(m_flowType);
    }

    ~CNOLDataImpl() {
        closeProject();
        freeAllObjects();
    }

    // Wraps a failed step of open or close as the loaders do.
    [[noreturn]] void fail(std::int32_t code, const char* message) const {
        CNOLLoadException(0, m_blocksLoaded, CNOLDataLayerError(code, message, "", SrcUIDPath(), SEVERITY_ERROR, false))
            .raise();
    }

    bool openProject() {
        if (m_open)
            return true;
        bool attached = false;
        try {
            const Quarry::String database(m_init.databaseName);
            if (!m_qrypi.IsOpenQRY(database))
                fail(342, MSG_CANNOT_OPEN_PROJECT);
            if (!m_qrypi.AttachSubClient(database, Quarry::String(m_init.clientName)))
                fail(340, MSG_CANNOT_OPEN_PROJECT);
            attached = true;
            if (!m_qrypi.GetInfoQRY(m_info))
                fail(339, MSG_CANNOT_OPEN_PROJECT);
            m_projectUID = m_info.GetGIndex().GetString();
            if (!m_qrypi.GetSnapshotByName(m_snapshot, Quarry::String(m_init.snapshotName)))
                fail(339, MSG_CANNOT_OPEN_PROJECT);
            m_open = true;
            registerBlockAdapters();
            Quarry::IUIDManager manager;
            m_snapshot->GetUIDManager(manager);
            m_cache = std::make_unique<CNOLSrcUIDManagerCache>(manager);
            CNOLDsgnDesign* design = nullptr;
            createOrReuseDesign(design, m_owner, nullObjectUID);
            m_design = design;
            m_design->setName(m_init.databaseName);
            Quarry::Index snapshotIndex;
            m_snapshot->GetIndex(snapshotIndex);
            m_design->setUIDSrc(snapshotIndex);
            refreshSavepoints();
            return true;
        } catch (const CNOLLoadException& error) {
            // Nothing half-open stays behind: a later open starts from scratch.
            unregisterBlockAdapters();
            if (attached)
                m_qrypi.DetachSubClient();
            resetProjectState();
            m_owner->reportError(error, "During opening database. ");
            return false;
        }
    }

    bool closeProject() {
        if (!m_open)
            return true;
        // Before the detach and whatever its outcome: no block writes through this provider any more.
        unregisterBlockAdapters();
        try {
            if (!m_qrypi.DetachSubClient())
                fail(341, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT);
        } catch (const CNOLLoadException& error) {
            m_owner->reportError(error);
            return false;
        }
        resetProjectState();
        freeAllObjects();
        return true;
    }

    // Blocks of this engine's table editor write through one adapter over this provider; the other editor types get
    // none, so their blocks change only in memory. Both answer false, changing nothing, while no project is open.
    bool registerBlockAdapters() {
        if (!m_open)
            return false;
        if (m_blockAdapters.count(CNOLDsgnObj::EDITOR_TABLE) == 0)
            m_blockAdapters[CNOLDsgnObj::EDITOR_TABLE] = new DBADAPTERS::CQuarryAdapterBlk(m_owner);
        CNOLDsgnBlock::setDBAdapters(m_owner, m_blockAdapters);
        return true;
    }

    // Takes back only this provider's entry: another provider's blocks keep writing through their own adapters.
    bool unregisterBlockAdapters() {
        if (!m_open)
            return false;
        CNOLDsgnBlock::setDBAdapters(m_owner, {});
        for (const auto& entry : m_blockAdapters)
            delete entry.second;
        m_blockAdapters.clear();
        return true;
    }

    void resetProjectState() {
        m_open = false;
        // Detaching rolled back what the session had open.
        m_rollbackOwed = false;
        m_info = Quarry::ProjectData();
        m_projectUID.clear();
        m_design = nullptr;
        m_snapshot = Quarry::ContainerT<const Quarry::ISnapshot>();
        if (m_cache)
            m_cache->clear();
        m_configs.clear();
    }

    // The design object is a source object with the snapshot's index; it is not filed in the source map.
    static CNOLDsgnSrcObj* sourceOf(const CNOLDsgnObj* object) {
        const CNOLIsSourceObject source(object);
        if (!source.getResult() || CNOLDsgnDesign::isType(object) || source.getObject()->getUIDSrc().IsEmpty())
            return nullptr;
        return source.getObject();
    }

    // Frees every registered object and empties every registry map.
    void freeAllObjects() {
        std::vector<CNOLDsgnObj*> objects;
        objects.reserve(m_objects.size());
        m_objects.forEach([&](CNOLDsgnObj* object) { objects.push_back(object); });
        m_objects.clear();
        m_sources.clear();
        for (auto& set : m_kindSets)
            set->clear();
        m_objectsByKind.clearAllObjects();
        m_unfiled.clear();
        m_changed.clear();
        m_touched.clear();
        m_creationCounter = 0;
        m_creationOrder.clear();
        m_reserved = nullObjectUID;
        m_goneNetsCollections.clear();
        for (CNOLDsgnObj* object : objects)
            delete object;
    }

    // Collection upkeep at the start of every refresh (NOLCollectionUpkeep.cpp): the global nets by name, run with
    // write-through off so that it only follows the model, and the attributes by name, run with write-through on.
    // Collections are made here. A nets collection that loses its last net is marked deleted (a fresh load makes
    // none for a name no global net has) and keeps its identity for the name: a collection made again for it (the
    // redo of the undo that emptied it) takes that identity while it is free. An attributes collection that loses
    // every member stays, empty.
    void updateCollections();
    void updateAttrsCollections(bool silent);

    CNOLData* m_owner;
    Quarry::QRYPI m_qrypi;
    Quarry::ContainerT<const Quarry::ISnapshot> m_snapshot;
    Quarry::ProjectData m_info;
    std::string m_projectUID;
    std::unique_ptr<CNOLSrcUIDManagerCache> m_cache;
    CNOLDsgnDesign* m_design = nullptr;
    // Block adapters by editor type, owned; registered with the block class while the project is open.
    DBADAPTERS::CNOLDBAdaptersBlk m_blockAdapters;
    NOLOUTPUT::CNOLOutput* m_output;
    // Reports made through reportError (getReportCount).
    mutable std::atomic<std::size_t> m_reports{0};
    std::int32_t m_blocksLoaded = 0;
    bool m_open = false;
    SNOLInit m_init;
    NOLSettings::CNOLSettingsProvider* m_settings;
    std::unique_ptr<CNOLDataConfig> m_config;
    std::string m_diffPairAttrName;
    int m_flowType = 0;
    std::shared_ptr<SkR::IConsReuseQuery> m_consReuse;

    // Registry.
    CNOLObjectTable m_objects;
    CNOLSourceTable m_sources;
    CNOLObjListMap m_objectsByKind;
    // Objects registered with an identity older than the newest (an undo reviving what it erased) wait here and
    // join the kind sets in one merge when the sets are next read: filed one by one in the middle of sets of
    // hundreds of thousands, each moved every member after it. Read the sets through objectsByKind().
    std::vector<CNOLDsgnObj*> m_unfiled;
    CNOLObjListMap& objectsByKind() {
        if (!m_unfiled.empty())
            fileRegistered();
        return m_objectsByKind;
    }
    void fileRegistered();
    std::vector<std::unique_ptr<CNOLDsgnObjSet>> m_kindSets;
    CNOLUIDSet m_changed;
    // What changed since the last refresh, silent or not. A silent refresh settles only these: the rest of the
    // changed list it would walk again with nothing to do, and the list grows with every operation until the next
    // refresh that tells the views.
    CNOLUIDSet m_touched;
    // Whether an object was marked deleted since the last refresh let go of the links to what it frees: a refresh
    // after none looks for nothing to let go.
    bool m_deletedSinceRelease = false;
    // The source table's unbind count when the last refresh began its walk: an index unbound since may have to be
    // bound again to an object of the changed list that did not change since, so the next refresh walks them all.
    std::uint64_t m_unbindsSeen = 0;
    // Marks the object changed, for the views and for the next refresh.
    void noteChanged(const CNOLObjectUID& uid) {
        m_changed.insert(uid);
        m_touched.insert(uid);
    }
    mutable std::vector<CNOLDataView*> m_views;
    std::uint32_t m_creationCounter = 0;
    std::uint64_t m_silentRefreshes = 0;
    // The records of objects rebound while this provider's transaction is open, in the order rebound, the first of
    // each object being its record at the start; handed to the restore when the transaction is rolled back.
    bool m_journaling = false;
    std::vector<std::pair<CNOLObjectUID, Quarry::Index>> m_sourceJournal;
    std::vector<std::pair<CNOLObjectUID, Quarry::Index>> m_sourcesToRestore;
    // A record added in the open transaction that the model does not hold and that could not be removed again: the
    // transaction is not committed then.
    bool m_recordLeftBehind = false;
    // The database refused to roll this provider's transaction back: the failed work stays open in it, and nothing
    // may begin, join or commit on top of it until a rollback goes through (takeBackOpenWork) or the project closes.
    bool m_rollbackOwed = false;
    // Rolls the open transaction back after a refused commit. A rollback the database refuses too leaves the
    // provider owing it; the report of the refused commit says so. Answers whether the rollback went through.
    bool abandonCommit(const std::string& reason);
    // What a rollback that went through settles: the journal, a pending block rollback, the record locks, and a
    // rollback owed since an earlier refusal.
    void afterRollback();
    void endJournal(bool committed) {
        m_journaling = false;
        m_recordLeftBehind = false;
        if (committed)
            m_sourceJournal.clear();
        else
            m_sourcesToRestore.insert(m_sourcesToRestore.end(), m_sourceJournal.begin(), m_sourceJournal.end());
        m_sourceJournal.clear();
    }
    CNOLUIDMap<int> m_creationOrder;
    // The identity reserved for the next object registered, to catch an object made in between.
    CNOLObjectUID m_reserved;
    // The identity of each nets collection marked deleted, by name.
    std::map<std::string, CNOLObjectUID> m_goneNetsCollections;

    mutable NOLTHREAD::CNOLBusyLock m_dataBusy;
    CNOLCopyPasteInfos m_clipboard;

    // Block loading.

    // The special attributes that the loader reads into the objects themselves: a name and a value are set, then
    // an object accepts it. A pin takes its pin number; nets, buses and symbol definitions take nothing here.
    class LoadSpecialAttr : public CNOLDsgnObjVoyager {
    public:
        explicit LoadSpecialAttr(CNOLDataImpl* impl) : m_impl(impl) {}
        void setNameAndValue(const std::string& name, const std::string& value) {
            m_name = name;
            m_value = value;
            m_unhandled = true;
        }
        // True when the last object visited is of a kind that has no special attributes.
        bool isUnhandled() const { return m_unhandled; }

        using CNOLDsgnObjVoyager::acceptObject;
        void acceptObject(CNOLDsgnPin* pin) override;
        void acceptObject(CNOLDsgnNet*) override { m_unhandled = false; }
        void acceptObject(CNOLDsgnBus*) override { m_unhandled = false; }
        void acceptObject(CNOLDsgnSymbolDef*) override { m_unhandled = false; }

    private:
        CNOLDataImpl* m_impl;
        std::string m_name;
        std::string m_value;
        bool m_unhandled = true;
    };

    bool openTopBlock(const Quarry::Index& index, CNOLObjectUID& uid, bool reportRefusedMode = false);
    bool openBlock(const std::string& name, Quarry::Index& index, CNOLObjectUID& uid);
    bool closeTopBlock(const Quarry::Index& index);

    // The loaders copy database state into objects with write-through off and throw CNOLLoadException (or let a
    // CNOLDataLayerError of the model pass) for the public operation that called them to report.
    void loadBlock(CNOLDsgnBlock* block, const Quarry::ContainerT<const Quarry::IBlock>& record, bool nameOnly);
    void loadNet(CNOLDsgnNet* net, const Quarry::ContainerT<const Quarry::INet>& record);
    void linkDiffPair(const Quarry::Index& partner, CNOLDsgnObj* object);
    void loadBus(CNOLDsgnBus* bus, const Quarry::ContainerT<const Quarry::IBus>& record, bool skipConnections);
    void loadGroup(CNOLDsgnGroup* group, const Quarry::ContainerT<const Quarry::IGroup>& record);
    void loadComponent(const Quarry::BitContainerT<Quarry::ECompType>& types, CNOLDsgnBlock* block,
                       const Quarry::Index& index, const Quarry::ContainerT<const Quarry::IComp>& record,
                       bool noChildBlock, bool skipPinConnections);
    void loadInstance(CNOLDsgnSymbol* instance, const Quarry::ContainerT<const Quarry::IComp>& record,
                      bool noChildBlock, bool skipPinConnections);
    void loadFubInstance(CNOLDsgnSymbol* instance, const Quarry::ContainerT<const Quarry::IComp>& record,
                         bool noChildBlock, bool skipPinConnections);
    void loadSymbolInstance(CNOLDsgnSymbol* instance, const Quarry::ContainerT<const Quarry::IComp>& record,
                            bool noChildBlock, bool skipPinConnections);
    void loadDefinitionContents(CNOLDsgnSymbol* definition, const Quarry::ContainerT<const Quarry::IComp>& record);
    // Takes a definition that could not be read whole out of the model, with its pins.
    void dropDefinition(CNOLDsgnSymbol* definition);
    void loadDefinitionChildBlock(CNOLDsgnSrcObj* definition, const Quarry::ContainerT<const Quarry::IComp>& record);
    bool loadAllComponentDefinitions();
    void loadPin(CNOLDsgnSlot* pin, const Quarry::ContainerT<const Quarry::IPin>& record, bool skipConnections);
    void loadPort(CNOLDsgnSlot* port, const Quarry::ContainerT<const Quarry::IPort>& record, bool skipConnections);
    // What the database holds of a pin or a port: read first, applied to the model after. The indexes of the
    // connected nets and buses are ranges of a list the reads share.
    struct SlotRead {
        Quarry::Index index;
        std::string name;
        CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
        int width = 0;
        std::uint32_t netsBegin = 0, netsEnd = 0, busesBegin = 0, busesEnd = 0;
    };
    // Reads, then applies.
    template <class I>
    void loadSlot(CNOLDsgnSlot* slot, const Quarry::ContainerT<const I>& record, bool skipConnections,
                  const char* label, const char* connectedMessage, bool widthFirst);
    // The pin and the port reader: they differ in their texts and in reading the width before the type.
    template <class I>
    void readSlot(const Quarry::ContainerT<const I>& record, bool skipConnections, const char* label,
                  const char* connectedMessage, bool widthFirst, SlotRead& out, std::vector<Quarry::Index>& signals);
    // Names the slot, then, when it is told, files it with its owner (before its connections, which take the
    // owner's editor type through it), then sets its type and width and connects it.
    void applySlot(CNOLDsgnSlot* slot, const SlotRead& read, const std::vector<Quarry::Index>& signals,
                   CNOLDsgnObj* owner = nullptr);
    bool filterAttribute(CNOLDsgnObj* object, const std::string& stored, const std::string& value);
    void applyPinNumberAttribute(CNOLDsgnPin* pin, const std::string& name, const std::string& value);
    // The definition object of a database definition record: the loaded one, or one made and read now (null when
    // the type set makes no definition kind).
    CNOLDsgnSrcObj* loadDefinition(const Quarry::BitContainerT<Quarry::ECompType>& types, const Quarry::Index& index);
    // Whether a component type set makes an object of that kind (FUB, symbol, component or FPGA).
    static bool isCompTypeOfKind(const CNOLObjectType& kind, const Quarry::BitContainerT<Quarry::ECompType>& types);

    // The child block of a composite record: the loaded one, or one made and loaded now; null when there is none.
    CNOLDsgnBlock* loadChildBlock(const Quarry::ContainerT<const Quarry::IComp>& record);
    // The member names of a bus name the project's bus contents define; false when it defines none.
    bool busContentsSignals(const std::string& name, std::vector<std::string>& signals) const;
    // Takes every object made since creation number mark out of the model and frees it (a failed load).
    void discardLoadedSince(std::uint32_t mark);
    [[noreturn]] void failLoad(std::int32_t code, const char* message, const char* detail) const;
    // The same for a read the database refused; a record gone meanwhile marks the failure so.
    [[noreturn]] void failLoad(std::int32_t code, const char* message, const char* detail,
                               const Quarry::Result& refusal) const;

    // Net or bus index -> the pair made for it in the current block load.
    std::map<Quarry::Index, CNOLDsgnDiffPair*> m_diffPairs;
    // The default configuration of the last block opened as a top block.
    Quarry::ContainerT<const Quarry::IConfig> m_defaultConfig;
    CNOLGetAttrs m_getAttrs;
    CNOLGetSignalDiffPair m_signalDiffPair{m_owner};
    LoadSpecialAttr m_loadSpecialAttr{this};

    // Design queries.

    // Both collection passes with write-through set for each as a refresh sets it; for the loaders, which settle
    // what they read themselves. Write-through is as the caller had it afterwards.
    void updateCollectionObjects(bool silent);
    // A new registered object of that kind (edit state created, no creation number), or null while closed and for
    // the kinds the upkeep never makes: definitions, FPGAs, differential pairs.
    CNOLDsgnObj* createObjectOfKind(const CNOLObjectType& kind);
    // The attributes-collection links of one object: all taken out, or made for the attributes its record holds.
    void leaveAttrsCollections(CNOLDsgnObj* object);
    void joinAttrsCollections(CNOLDsgnObj* object, std::map<std::string, CNOLDsgnObj*>& table);

    // The project's bus definitions.
    CNOLBusContents m_busContents;
    // Default configuration by block name, filled on demand; an entry the database invalidated is read again.
    std::map<std::string, Quarry::ContainerT<const Quarry::IConfig>> m_configs;
    // The provider's under-top-block question, with its memo; the collection upkeep clears the memo after a refresh
    // that changed objects.
    CNOLIsUnderTopBlock m_underTopBlock;

    // Savepoints.

    // The four fields of a savepoint snapshot name: "_savepoint=" tag ",DOC=" doc ",BACKUP=" block ",STAMP=" stamp.
    struct SSavepointName {
        std::string tag;
        std::string doc;
        std::string block;
        std::string stamp;
    };
    // "id" and the block index as a signed 64-bit decimal.
    static std::string savepointDocValue(const Quarry::Index& block);
    static void makeSavepointName(const Quarry::Index& block, const std::string& blockName, const std::string& stamp,
                                  std::string& out);
    // Reads the fixed format, so block names holding ",", "=", "(", ")" or "$" (even ",STAMP=") read back: the
    // stamp is what follows the last ",STAMP=". False for any other text.
    static bool parseSavepointName(const std::string& name, SSavepointName& out);
    // Rebuilds both maps from the database's snapshot list; nothing while closed.
    void refreshSavepoints();
    // Savepoint snapshot names of the block, in key order.
    std::vector<std::pair<std::string, SSavepointName>> savepointsOf(const Quarry::Index& block) const;
    bool makeRollbackBlockCopy(const Quarry::Index& block);
    bool doRollbackBlock(const Quarry::Index& block, const std::string& stamp, Quarry::Index& newBlock);
    // A block rollback written in an open transaction: the restored block is loaded beside the old one and the
    // savepoints carry the new index; the transaction's end settles it (settleRollback).
    struct SPendingRollback {
        Quarry::Index oldBlock;
        // The objects registered after this mark are the restored block's.
        std::uint32_t loadMark = 0;
        // Savepoint names before and after, in the order renamed.
        std::vector<std::pair<std::string, std::string>> renamed;
    };
    std::optional<SPendingRollback> m_pendingRollback;
    // Committed: the old block leaves the model. Not committed: the restored block's objects are discarded and the
    // savepoints take their names back. Nothing without a pending rollback.
    void settleRollback(bool committed);
    bool cleanBackup4Block(const Quarry::Index& block);
    void importComponent(const std::string& library, const std::string& name, CNOLObjectUID& definition);
    bool reuseBlock(const std::string& location, const std::string& snapshotName, Quarry::Index& newBlock);
    bool checkDefsUpToDate(const std::set<CNOLObjectUID>& definitions, std::set<CNOLObjectUID>& out);
    // Whether the stamp of the definition's symbol file (NProjectTools::symbolFileLocation) differs from its own.
    bool isDefOutOfDate(const std::string& partition, const CNOLDsgnObj* definition,
                        const Quarry::ContainerT<const Quarry::IComp>& record) const;
    // A report that leaves write-through as the caller had it.
    void reportKeepingWriteThrough(const CNOLDataLayerError& error, const std::string& prefix = std::string()) const;

    // Savepoint snapshot name -> the block name it keeps.
    std::map<std::string, std::string> m_savepoints;
    // Block index digits -> the savepoints' stamps in the order the database lists the snapshots.
    std::map<std::string, std::vector<std::string>> m_savepointStamps;

    // Database events.

    // The event handler, made on the first event (its class lives with the handlers, in NOLDataEvents.cpp).
    class DataEvents;
    std::shared_ptr<DataEvents> m_dataEvents;

    // Connection cache: the owners of each connected object, and the connected objects by name, type and owner.
    CNOLConnectionCache m_connections;
};

} // namespace NOL::NOLDATALAYER
