#pragma once

// The data-access provider: reads the design of one data store for sibling tools and tells them of its changes.
// It borrows the data store of the engine's open project (handed over through the process-wide slot below) or
// opens and owns one of its own. Every query holds the data store's data-busy lock; no call throws.

#include "app/NOLExport.h"
#include "platform/quarry/QuarryValues.h"
#include "services/IDMTypes.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::IDM_API {

// Implemented by callers that follow changes. Called on the thread that refreshes the data store, while it holds
// the data-busy lock; a callback may call back into the provider and may add or remove observers.
class NOL_ENGINE_API CIDMDataObserver {
public:
    virtual void OnObjectCreated(const unsigned int& uid) = 0;
    virtual void OnObjectErased(const unsigned int& uid) = 0;
    virtual void OnObjectModified(const unsigned int& uid) = 0;

protected:
    ~CIDMDataObserver() = default;
};

class NOL_ENGINE_API CIDMDataProv {
public:
    class CImpl;

    CIDMDataProv();
    ~CIDMDataProv();
    CIDMDataProv(const CIDMDataProv&) = delete;
    CIDMDataProv& operator=(const CIDMDataProv&) = delete;

    // Shared mode: takes the data store waiting in the hand-over slot.
    bool Init();
    // Owned mode: opens a data store of its own on the design.
    bool Init(const std::string& projectPath, const std::string& projectName, const std::string& snapshotName);

    bool AddObserver(CIDMDataObserver* observer);
    bool RemObserver(CIDMDataObserver* observer);

    bool GetIDMObject(const unsigned int& uid, std::unique_ptr<CIDMObject>& out) const;
    bool GetIDMObject(const Quarry::Index& index, std::unique_ptr<CIDMObject>& out) const;
    bool GetObjectUID(const Quarry::Index& index, unsigned int& uid) const;
    bool GetObjectDBIDX(const unsigned int& uid, Quarry::Index& index) const;
    bool GetAllObjects(std::set<unsigned int>& uids);
    bool OpenBlockByName(const std::string& name, unsigned int& uid) const;
    bool IsUnderBlock(const unsigned int& block, const unsigned int& object, bool direct);
    bool GetAttrsOnBlock(const unsigned int& uid, const std::string& name, std::map<std::string, std::string>& attrs,
                         bool unmangle) const;
    bool GetAttrsOnDef(const unsigned int& uid, const std::string& name, std::map<std::string, std::string>& attrs,
                       bool unmangle) const;
    bool GetPartitionNameForDef(const unsigned int& uid, std::string& name) const;

    // The result of this provider's last call.
    bool GetLastResult(CIDMResult& result) const;

    CImpl& GetImpl() { return *m_impl; }
    const CImpl& GetImpl() const { return *m_impl; }

private:
    CImpl* m_impl;
};

// The hand-over slot: the data store that the next shared Init takes. Whoever puts a data store there keeps it
// alive until its project detaches the providers (detachDataProviders), which also empties the slot.
NOL_ENGINE_API void handOverData(NOLDATALAYER::CNOLData* data);
// The data store waiting in the slot, null when none (for tests and diagnostics; nothing is taken).
NOL_ENGINE_API NOLDATALAYER::CNOLData* getHandedOverData();

// Before a data store is deleted: every shared provider over it lets go of it (its change view removed, the
// provider marked detached, so that it answers false with code 2), and the slot is emptied if it holds it.
NOL_ENGINE_API void detachDataProviders(NOLDATALAYER::CNOLData* data);
// Whether shared providers still work over the data store.
NOL_ENGINE_API bool hasDataProviders(const NOLDATALAYER::CNOLData* data);

} // namespace NOL::IDM_API
