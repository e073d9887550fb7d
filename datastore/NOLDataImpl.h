#pragma once

// The data provider's implementation record, shared by the files that implement the provider's operations (the
// registry, project open and close, transactions, block loading, queries, savepoints, events). Not a public header.

#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLDataView.h"
#include "datastore/NOLLoadException.h"
#include "datastore/NOLQuarryAdapterBlk.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/ConsReuseQuery.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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
        CNOLDsgnBlock::setDBAdapters(m_blockAdapters);
        return true;
    }

    bool unregisterBlockAdapters() {
        if (!m_open)
            return false;
        // The map is process-wide: take it back only while it is this provider's, so that closing one provider
        // neither leaves blocks pointing at freed adapters nor takes away another provider's.
        const DBADAPTERS::CNOLDBAdaptersBlk registered = CNOLDsgnBlock::getDBAdapters();
        const bool ours = std::any_of(m_blockAdapters.begin(), m_blockAdapters.end(), [&](const auto& own) {
            const auto it = registered.find(own.first);
            return it != registered.end() && it->second == own.second;
        });
        for (const auto& entry : m_blockAdapters)
            delete entry.second;
        m_blockAdapters.clear();
        if (ours)
            CNOLDsgnBlock::setDBAdapters(m_blockAdapters);
        return true;
    }

    void resetProjectState() {
        m_open = false;
        m_info = Quarry::ProjectData();
        m_projectUID.clear();
        m_design = nullptr;
        m_snapshot = Quarry::ContainerT<const Quarry::ISnapshot>();
        if (m_cache)
            m_cache->clear();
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
        for (const auto& [uid, object] : m_objects)
            objects.push_back(object);
        m_objects.clear();
        m_sources.clear();
        for (auto& set : m_kindSets)
            set->clear();
        m_objectsByKind.clearAllObjects();
        m_changed.clear();
        m_creationCounter = 0;
        m_creationOrder.clear();
        m_reserved = nullObjectUID;
        for (CNOLDsgnObj* object : objects)
            delete object;
    }

    // Collection upkeep at the start of every refresh: the global nets by name (following the model only) and the
    // attributes by name. Both are filled in with the collection objects.
    void updateCollections() {}
    void updateAttrsCollections(bool /*silent*/) {}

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
    std::int32_t m_blocksLoaded = 0;
    bool m_open = false;
    SNOLInit m_init;
    NOLSettings::CNOLSettingsProvider* m_settings;
    std::unique_ptr<CNOLDataConfig> m_config;
    std::string m_diffPairAttrName;
    int m_flowType = 0;
    std::shared_ptr<SkR::IConsReuseQuery> m_consReuse;

    // Registry.
    std::map<CNOLObjectUID, CNOLDsgnObj*> m_objects;
    std::map<Quarry::Index, CNOLDsgnSrcObj*> m_sources;
    CNOLObjListMap m_objectsByKind;
    std::vector<std::unique_ptr<CNOLDsgnObjSet>> m_kindSets;
    std::set<CNOLObjectUID> m_changed;
    mutable std::vector<CNOLDataView*> m_views;
    std::uint32_t m_creationCounter = 0;
    std::map<CNOLObjectUID, int> m_creationOrder;
    // The identity reserved for the next object registered, to catch an object made in between.
    CNOLObjectUID m_reserved;

    mutable std::recursive_mutex m_dataBusy;
    CNOLCopyPasteInfos m_clipboard;

    // Block loading.

    // Design queries.

    // Savepoints.

    // Database events.

    // Connection cache: connected object -> its owners; name -> type -> owner -> connected objects of that name.
    // Entries are made on first use and never erased while the provider lives.
    std::map<CNOLObjectUID, std::set<CNOLObjectUID>> m_owners;
    std::map<std::string, std::map<std::uint8_t, std::map<CNOLObjectUID, std::set<CNOLObjectUID>>>> m_byName;
};

} // namespace NOL::NOLDATALAYER
