#pragma once

#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/QRYPI.h"
#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace SkR {
class IConsReuseQuery;
}
namespace NOL::NOLOUTPUT {
class CNOLOutput;
}
namespace NOL::NOLSettings {
class CNOLSettingsProvider;
}

namespace NOL::NOLDATALAYER {

struct CNOLCopyPasteInfo;
class CNOLDataConfig;
class CNOLDataView;
class CNOLDsgnDesign;
class CNOLLoadException;
class CNOLSrcUIDManagerCache;

// The data provider of one open project: every other subsystem reaches the design through it. It owns every design
// object and registers them by identity, by kind, by database index and in creation order; it collects the changed
// objects and settles them at each refresh, after telling its views; it keeps the connection cache through which
// objects connected to an owner are found by name. A thin facade over its implementation.
class CNOLData {
public:
    // Converts a schematic symbol ("library:name") into the design database; true when it did.
    class CSymbolConverter {
    public:
        virtual ~CSymbolConverter() = default;
        virtual bool convert(const std::string& symbol) = 0;
    };

    // What the builder of a data provider hands it; the provider keeps its own copy.
    struct SNOLInit {
        CSymbolConverter* converter = nullptr;
        std::string projectPath;
        std::string databaseName;
        std::string projectFile;
        std::string clientName;
        std::string snapshotName;
        std::int32_t value = 0;
    };

    // The settings provider and the output channel may be null (the data-access API passes neither); the provider
    // owns neither.
    CNOLData(const SNOLInit& init, NOLSettings::CNOLSettingsProvider* settings, NOLOUTPUT::CNOLOutput* output);
    // Frees every object it still holds.
    ~CNOLData();
    // The provider owns its objects: a copy would free them twice.
    CNOLData(const CNOLData&) = delete;
    CNOLData& operator=(const CNOLData&) = delete;

    const SNOLInit& getInit() const;
    // The project's conventions, read from the settings and the host's project data.
    CNOLDataConfig& getDataConfig() const;
    // Re-reads the data configuration and the two values cached from it: the differential-pair attribute name and
    // the design-flow kind.
    void onApplySettings();
    const std::string& getDiffPairAttrName() const;
    int getFlowType() const;
    // The host's constraint-reuse interface, null when the host offers none.
    const std::shared_ptr<SkR::IConsReuseQuery>& getConsReuseQuery() const;

    // Project. Open attaches to the design the host has open as a sub-client named by the init record, opens the
    // project snapshot and makes the design object; close detaches and frees the in-memory model. Both answer false
    // after reporting a database failure, and never throw. A failed open leaves the provider closed (and detached).
    bool openProject();
    bool closeProject();
    bool isOpen() const;
    const std::string& getProjectUID() const;
    // This provider's session id; the first word of every index of a record it created.
    const std::uint32_t& getSessionID() const;
    CNOLDsgnDesign* getDesign();
    const CNOLDsgnDesign* getDesign() const;
    const Quarry::ContainerT<const Quarry::ISnapshot>& getSnapshot() const;
    Quarry::QRYPI& getQRYPI();
    const Quarry::QRYPI& getQRYPI() const;
    // The record cache of the open project; valid from the first open on.
    CNOLSrcUIDManagerCache& getSrcUIDManagerCache() const;

    // Registry.
    CNOLDsgnObj* getObject(const CNOLObjectUID& uid);
    const CNOLDsgnObj* getObject(const CNOLObjectUID& uid) const;
    // Identity of the object bound to that database record, the null identity when none.
    CNOLObjectUID getObjectBySourceUID(const Quarry::Index& index) const;
    // Marks the object deleted; it stays found until the next refresh frees it. Nothing while closed.
    void eraseObject(const CNOLObjectUID& uid);
    // Range over the objects of a kind (0: all), deleted ones included until the next refresh. While closed the
    // range keeps what it had.
    void getObjectIter(const CNOLObjectType& kind, CNOLDsgnObjIters& range) const;
    // Adds every changed identity to out.
    void getChangedObject(std::set<CNOLObjectUID>& out) const;
    int getCountChangedObject() const;
    // Creation number since the last refresh; the largest int when the object has none.
    int getCreateOrder(const CNOLObjectUID& uid) const;
    void pushView(CNOLDataView* view) const;
    // Removes every registration of the view.
    void popView(CNOLDataView* view) const;
    // Settles the changes made since the last refresh: tells the views (unless silent) while the changed objects still
    // carry their states, frees deleted objects and resets the states. A silent refresh settles creations and
    // deletions only and keeps every other change for the next refresh that is not silent.
    void Refresh(bool silent);

    // Whether this engine may edit the block as a table (its block type is {1}, not a drawn block). Reports a failure
    // to read the block and answers false.
    bool isAlterableByNOL(const Quarry::Index& block) const;
    // Whether the block may become one this engine edits: it is one already, write-through is off, or it is a drawn
    // block none of whose sheets is read-only or held by another client.
    bool canBeConvertedToZEL(const Quarry::Index& block) const;

    // The project snapshot's database transaction, one level deep: a begin while one is active changes nothing, and
    // the commit or rollback that follows ends it. Callers that nest count the depth themselves. A commit the
    // database refuses is rolled back, reported and answered false. Ending a transaction releases the record locks
    // the record cache held for it. All answer false (rollback: true) while no project is open.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool isTransactionActive() const;

    // Data-busy lock: serialises the notification thread, which applies database events, against user-interface
    // work. Recursive on the thread that holds it; every request needs its own release. The request code has no
    // effect. Both answer true.
    bool dataBusyRequest(int code) const;
    bool dataBusyRelease() const;
    std::recursive_mutex& getDataBusy();

    // Connection cache: the object of that name and type connected to the owner (the one with the smallest serial),
    // or the null identity. An empty name finds nothing.
    void getConnectedConnectionCache(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner,
                                     CNOLObjectUID& out) const;

    // The definition clipboard that copy fills and paste reads; it lives as long as the provider, across projects.
    void clearDefClipboard();
    void addToDefClipboard(const CNOLCopyPasteInfo& info);
    // The records in the order they were added.
    void getDefClipboard(
        ContainerItersT<std::vector<CNOLCopyPasteInfo>::const_iterator, std::vector<CNOLCopyPasteInfo>>& range) const;

    // The standard report of a caught error: write-through back on, then "(" code ") [" detail "] " message after
    // prefix, posted to the output channel as an error. Nothing is posted without an output channel.
    void reportError(const CNOLDataLayerError& error, const std::string& prefix = std::string()) const;
    void reportError(const CNOLLoadException& error, const std::string& prefix = std::string()) const;

    // Block loading.

    // Design queries.

    // Savepoints, symbol conversion, component import and block reuse.

    // Database events.

private:
    friend class CNOLDsgnObj;
    friend struct CNOLDataTestAccess;
    friend bool reserveUID(CNOLData* data, const CNOLObjectUID& uid);
    friend void registerNewObject(CNOLDsgnObj* object, CNOLData* data);

    bool isFreeUID(const CNOLObjectUID& uid) const;
    void setOpen(bool open);
    // Called by every design object whose edit or lock state is stored non-zero.
    void updateChangedList(const CNOLDsgnObj* object);
    void getOwnerConnectionCache(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const;
    void updateConnectionCacheConnect(const CNOLObjectUID& object, const CNOLObjectUID& owner);
    void updateConnectionCacheDisconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner);

    class CNOLDataImpl;
    CNOLDataImpl* m_impl;
};

// Holds the data-busy lock of a provider for a scope. release() gives it back early (once); the destructor gives it
// back on every other way out, unwinding included.
class CNOLDataBusyGuard {
public:
    explicit CNOLDataBusyGuard(CNOLData* data);
    ~CNOLDataBusyGuard();
    CNOLDataBusyGuard(const CNOLDataBusyGuard&) = delete;
    CNOLDataBusyGuard& operator=(const CNOLDataBusyGuard&) = delete;

    // Gives the lock back when this guard holds it and has not given it back yet; false otherwise.
    bool release();
    bool isHeld() const { return m_held; }

private:
    CNOLData* m_data;
    bool m_held = false;
    bool m_released = false;
};

// Makes a free identity the pending one, so that the next object made takes it; false when it is in use (the
// registry keys by serial, so an identity is in use when any registered object has its serial). The object must be
// made and registered next, with no other object made in between.
bool reserveUID(CNOLData* data, const CNOLObjectUID& uid);
// Enters a new or revived object in the registry (by kind, by identity, in creation order). The provider owns it
// from then on.
void registerNewObject(CNOLDsgnObj* object, CNOLData* data);

} // namespace NOL::NOLDATALAYER
