#pragma once

#include "datastore/NOLDataLayerError.h"
#include "datastore/NOLWaitable.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/QRYPI.h"
#include "platform/quarry/QuarryValues.h"

#include <cstddef>
#include <cstdint>
#include <map>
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
class CNOLBusContents;
class CNOLDataConfig;
class CNOLDataView;
class CNOLDsgnDesign;
class CNOLLoadException;
class CNOLSrcUIDManagerCache;
class CNOLDsgnAttrs;
class CNOLDsgnSrcObj;

// Design queries: one hierarchy path of an object, as the in-memory objects along it (top first), their database
// indexes and the path written out.
struct UIDs2StrPaths {
    std::vector<CNOLObjectUID> uids;
    Quarry::ListT<Quarry::Index> indexes;
    std::string text;
};

// Design queries: one global net of the design and the symbol definition of the first symbol that carries it.
struct GlobalNet2SymbolDef {
    std::string net;
    std::string partition;
    std::string symbol;
    CNOLObjectUID definition; // the null identity when the definition is not loaded
};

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
    // The object itself bound to that record, null when none: one lookup where the identity would take two.
    CNOLDsgnSrcObj* getObjectBySource(const Quarry::Index& index) const;
    // Binds the object to another record (the empty index: to none), so that the registry never keeps an index
    // for an object that has left it.
    void rebindSource(CNOLDsgnSrcObj* object, const Quarry::Index& index);
    // Marks the object deleted; it stays found until the next refresh frees it. Nothing while closed.
    void eraseObject(const CNOLObjectUID& uid);
    // Range over the objects of a kind (0: all), deleted ones included until the next refresh. While closed the
    // range keeps what it had.
    void getObjectIter(const CNOLObjectType& kind, CNOLDsgnObjIters& range) const;
    // Adds every changed identity to out.
    void getChangedObject(std::set<CNOLObjectUID>& out) const;
    int getCountChangedObject() const;
    // Whether the object lies under the top block: directly in it (direct) or anywhere below it. Answers are
    // remembered per top block until the object is erased, forget is set, or a refresh with changes clears them.
    bool isUnderTopBlock(const CNOLDsgnObj* topBlock, const CNOLDsgnObj* object, bool forget, bool direct) const;
    // Creation number since the last refresh; the largest int when the object has none.
    int getCreateOrder(const CNOLObjectUID& uid) const;
    void pushView(CNOLDataView* view) const;
    // Removes every registration of the view.
    void popView(CNOLDataView* view) const;
    // Settles the changes made since the last refresh: tells the views (unless silent) while the changed objects still
    // carry their states, frees deleted objects and resets the states. A silent refresh settles creations and
    // deletions only and keeps every other change for the next refresh that is not silent.
    void Refresh(bool silent);
    // How many silent refreshes settled changes so far: a view that sees it move knows that objects may have gone
    // or moved without passing through its own refresh.
    std::uint64_t getSilentRefreshCount() const;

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
    //
    // A rollback the database refuses leaves the failed work open in it and the provider owing the rollback (the
    // refused commit's report says so). Every later begin and commit retries it first; while it stays refused they
    // answer false and report that the open work could not be taken back, so no edit joins work that no one will
    // commit. Closing the project drops the work.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool isTransactionActive() const;
    // Retries a rollback the database refused before; true once none is owed. A refusal is reported. What the
    // refused transaction rebound is restored when the rollback goes through (restoreSourcesAfterRollback).
    bool takeBackOpenWork();
    // Whether a rollback the database refused is still owed.
    bool isRollbackOwed() const;
    // The records objects were bound to when the transaction began, for those bound to another record during it:
    // a rollback restores the records, and the model's undo of the same work, in memory only, does not know them
    // (an instance placed again and put back by a step undone inside the transaction keeps its new record).
    // Called after that undo; binds each such object to its first record again. Nothing when the last transaction
    // was committed.
    void restoreSourcesAfterRollback();
    // A record added in the open transaction that no object stands for could not be removed again when its adding
    // failed: the transaction is then not committed (the commit rolls it back, reports why and answers false), so
    // that an edit passing over the failed step never stores what neither the model nor the history knows.
    void noteRecordLeftBehind();

    // Data-busy lock: serialises the notification thread, which applies database events, against user-interface
    // work. Recursive on the thread that holds it; every request needs its own release. The request code has no
    // effect. Both answer true.
    bool dataBusyRequest(int code) const;
    bool dataBusyRelease() const;
    NOLTHREAD::CNOLBusyLock& getDataBusy();

    // Connection cache: the object of that name and type connected to the owner (the one with the smallest serial),
    // or the null identity. An empty name finds nothing.
    void getConnectedConnectionCache(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner,
                                     CNOLObjectUID& out) const;

    // The definition clipboard that copy fills and paste reads; it lives as long as the provider, across projects.
    void clearDefClipboard();
    void addToDefClipboard(const CNOLCopyPasteInfo& info);
    // Binds the record at that position to another definition (a paste made the copied one anew); false when
    // there is no such record.
    bool setDefClipboardDefinition(std::size_t record, const Quarry::Index& definition);
    // The records in the order they were added.
    void getDefClipboard(
        ContainerItersT<std::vector<CNOLCopyPasteInfo>::const_iterator, std::vector<CNOLCopyPasteInfo>>& range) const;

    // The standard report of a caught error: "(" code ") [" detail "] " message after prefix, posted to the output
    // channel as an error. Nothing is posted without an output channel.
    void reportError(const CNOLDataLayerError& error, const std::string& prefix = std::string()) const;
    void reportError(const CNOLLoadException& error, const std::string& prefix = std::string()) const;
    // How many reports reportError has made so far: a caller compares it before and after a call to tell whether
    // the call already said why it failed.
    std::size_t getReportCount() const;

    // Block loading.

    // Reads the block of that index (unless loaded already) with everything on it and its whole hierarchy below,
    // and the design's user groups, into the model with write-through off; a block read now becomes a top block.
    // Every object ends unchanged and the lock marks of other clients are refreshed. uid: the block's identity.
    // A failure is reported and answered false; what the failed load had made is taken out of the model again, so
    // that a later open retries. Write-through is as the caller had it on every way out.
    bool openTopBlock(const Quarry::Index& index, CNOLObjectUID& uid);
    // The same for the first block of that name; index: its database index. False, with nothing loaded, when no
    // block has the name; a closed provider is reported and answered false.
    bool openBlock(const std::string& name, Quarry::Index& index, CNOLObjectUID& uid);
    // The design stops listing the loaded block as a top block; nothing is unloaded. False when the block is not
    // loaded; a closed provider is reported and answered false.
    bool closeTopBlock(const Quarry::Index& index);

    // Design queries. None of them changes the design. Unless a query says otherwise, it answers false (or leaves
    // its output as it was) while no project is open.

    // The project's bus definitions, loaded by the application layer from the host's project data.
    CNOLBusContents& getBusContents();
    const CNOLBusContents& getBusContents() const;
    // The database indexes of the objects, appended in order. A UID that is not registered empties the whole output
    // and stops; an object without a record (a differential pair, a collection) stops, keeping what came before.
    void convertUIDsToIndexes(const std::vector<CNOLObjectUID>& uids, Quarry::ListT<Quarry::Index>& out) const;
    // The identities of the loaded objects of those records, appended in order; other indexes are skipped.
    void convertIndexesToUIDs(const Quarry::ListT<Quarry::Index>& indexes, std::vector<CNOLObjectUID>& out) const;
    // Appends every path of the default configuration of the block named blockName on which the instance occurs,
    // keeping only those that begin with the prefix (when not empty); the text joins the names by a backslash.
    // Anything but an instance appends nothing. Throws CNOLLoadException (324, 327, 328) when the database cannot
    // be read.
    void getPathsForObject(const CNOLDsgnSrcObj* object, const std::string& blockName, std::vector<UIDs2StrPaths>& out,
                           const Quarry::ListT<Quarry::Index>& prefix) const;
    // getPathsForObject of many objects with one walk of the configuration: each instance's paths, as that call
    // gives them, under its UID (none for an object without paths). An instance is looked for only on the paths
    // that end in its block. Throws as getPathsForObject does.
    void getPathsForObjects(const std::vector<const CNOLDsgnSrcObj*>& objects, const std::string& blockName,
                            std::map<CNOLObjectUID, std::vector<UIDs2StrPaths>>& out,
                            const Quarry::ListT<Quarry::Index>& prefix) const;
    // The path's text from the names of its registered objects joined by "!" ("TOP!U1"); empty without UIDs.
    void getNamesForPath(UIDs2StrPaths& path) const;
    // The object's attributes (all, or the one of that stored name) into out: on its definition record, on its
    // record as an object in its block, or on its occurrence on the path. A name already in out keeps its value.
    // False only when no object has the UID. On a definition the attributes written as objects in their block are
    // read as well, after the definition's own, so that whatever was written to a definition reads back.
    bool getAttrsOnDef(const CNOLObjectUID& uid, const std::string& name, std::map<std::string, std::string>& out,
                       bool unmangle) const;
    bool getAttrsOnBlock(const CNOLObjectUID& uid, const std::string& name, std::map<std::string, std::string>& out,
                         bool unmangle) const;
    bool getAttrsOnPath(const CNOLObjectUID& uid, const std::string& name, const Quarry::ListT<Quarry::Index>& path,
                        std::map<std::string, std::string>& out, bool unmangle) const;
    // The readable name of an attributes collection.
    void getAttrsUnmangledName(const CNOLDsgnAttrs* attrs, std::string& out) const;
    // The global signal name an instance carries: on the path, else on its block, else on its definition; out is
    // unchanged when none does.
    void getGlobalSignalName(const CNOLObjectUID& uid, const Quarry::ListT<Quarry::Index>& path,
                             std::string& out) const;
    // Every global net name of the design once, with the definition of the first component (block order, then
    // component order) that carries it. out is emptied first.
    void getGlobalNets2SymDef(std::vector<GlobalNet2SymbolDef>& out) const;
    // The members of an arrayed symbol on the path: label, attributes (block kind in the first map, path kind in the
    // second) and pins with their nets' labels. False when the object is no arrayed symbol or the database cannot
    // say; out is replaced on success.
    bool getArrayedSymsInfo(const CNOLObjectUID& uid, const Quarry::ListT<Quarry::Index>& path,
                            std::vector<CNOLCopyPasteInfo>& out) const;
    // The name of the top block of a path: the block of its first instance, or for an empty path the first block
    // of the object's parent.
    bool getTopNameFromPathOrBlk(const Quarry::ListT<Quarry::Index>& path, const CNOLObjectUID& uid,
                                 std::string& out) const;
    // Appends the names of every block of the snapshot. Throws CNOLLoadException 324 when the list cannot be read.
    bool getBlksNamesInDesign(std::vector<std::string>& out) const;
    // The number of placed instances of a definition.
    bool getNumDefInstancesInDesign(const CNOLObjectUID& uid, int& out) const;
    // The definition whose child block the block is (the empty index for none). A closed provider or a block that
    // cannot be read is reported and answered false.
    bool getDefs4BlkInDesign(const Quarry::Index& block, Quarry::Index& out) const;
    bool getPartitionNameForDef(const CNOLObjectUID& uid, std::string& out) const;
    // The symbol that stands for the port on its block (null identity when none).
    bool getSymAssocWithPort(const CNOLObjectUID& port, CNOLObjectUID& out) const;
    // The default configuration of the block of that name, cached while the database keeps it valid.
    bool getConfig4Block(const std::string& blockName, Quarry::ContainerT<const Quarry::IConfig>& out) const;
    // A fresh unique name: "$" session id, a kind letter (N net or bus, P port or pin, B block, I anything else)
    // and a serial, as in "$3N17". When the database gives no serial, out is left as it was and the answer is false,
    // with nothing reported: the caller fails what it was naming and says why (a two-phase edit asks twice).
    bool generateNewName(std::string& out, const CNOLObjectType& type) const;
    // Hands a new snapshot's configuration to the host's constraint-reuse interface; true without one (there is
    // no constraint configuration to set up then).
    bool initRulConfig(Quarry::MutableContainerT<Quarry::ISnapshot>& snapshot, const std::string& configName);

    // Savepoints, symbol conversion, component import and block reuse.

    // Keeps a copy of the whole committed project snapshot as a savepoint of the loaded block, named after the
    // block's index, its name and a time stamp. False when the block is not loaded or the copy is refused.
    bool makeRollbackBlockCopy(const Quarry::Index& block);
    // Puts the block back to its savepoint of that stamp: the database replaces the block by the saved one (which
    // gets a new index, out in newBlock), every savepoint of the block is renamed to the new index, the old block
    // leaves the model and the restored one is loaded. False when there is no such savepoint or the block record
    // cannot be read; a refused replacement, a refused rename and a failed reload are reported, and the last two
    // also answer false. Write-through is as the caller had it afterwards.
    bool doRollbackBlock(const Quarry::Index& block, const std::string& stamp, Quarry::Index& newBlock);
    // The stamps of the block's savepoints in the database's order; false, out untouched, when it has none.
    bool getRollbackNames4Block(const Quarry::Index& block, std::vector<std::string>& stamps) const;
    // The block name kept in the block's savepoint of that stamp; pass an empty out. False when there is none.
    bool getBlkName4Rollback(const Quarry::Index& block, const std::string& stamp, std::string& name) const;
    // Removes every savepoint of the block. False while closed, and after reporting a refused removal (the
    // savepoints not removed stay).
    bool cleanBackup4Block(const Quarry::Index& block);
    // Has the init record's symbol converter bring the symbol ("library:name") into the database, then imports its
    // definition. False without a report when closed, without a converter or when the converter refuses.
    bool convertSymbolToQRY(const std::string& symbol, CNOLObjectUID& definition);
    // Makes sure the model holds the definition of that library and name, under the data-busy lock; definition is
    // written only on success. Failures are reported ("Database Update ..."). The third text is not read.
    void importComponent(const std::string& library, const std::string& name, const std::string& unused,
                         CNOLObjectUID& definition);
    // Copies the first top-level block of the design file at location (snapshot snapshotName, opened read-only)
    // into this project with its constraints, and loads the copy; newBlock is its index. Drawn blocks go through
    // the merge library. False when the source has no top-level block; failures (the copy and the reload
    // included) are reported and answered false, and leave this project's snapshot as it was before the copy.
    bool reuseBlock(const std::string& location, const std::string& snapshotName, Quarry::Index& newBlock);
    // Adds to out every definition of the set whose symbol file carries another stamp than the definition record.
    // True when out is not empty afterwards; a database failure empties out and answers false, without a report.
    bool checkDefsUpToDate(const std::set<CNOLObjectUID>& definitions, std::set<CNOLObjectUID>& out);

    // Database events.

    // Applies one event of the database to the model, on the notification thread while it holds the data-busy lock,
    // with write-through off. Ignored while no project is open. Never throws: a failure is reported as
    // "Database Update (" code ") [" detail "] " message and write-through is as the caller had it afterwards.
    void addEvent(class CNOLDataEvent* event);

private:
    friend class CNOLDsgnObj;
    friend class CNOLDsgnSrcObj;
    friend struct CNOLDataTestAccess;
    friend bool reserveUID(CNOLData* data, const CNOLObjectUID& uid);
    friend void registerNewObject(CNOLDsgnObj* object, CNOLData* data);

    bool isFreeUID(const CNOLObjectUID& uid) const;
    void setOpen(bool open);
    // Called by every design object whose edit or lock state is stored non-zero.
    void updateChangedList(const CNOLDsgnObj* object);
    // Called by a source object given another record: a changed object is bound to it at the next refresh.
    void noteSourceChanged(const CNOLDsgnObj* object);
    // Called by a source object before it is given another record: kept while a transaction is open.
    void noteSourceReplaced(const CNOLDsgnObj* object, const Quarry::Index& old);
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

// A data-busy request with its reason for a scope, released on every way out when it was granted.
class CNOLDataBusyRequest {
public:
    CNOLDataBusyRequest(const CNOLData* data, int reason) : m_data(data) {
        m_granted = m_data && m_data->dataBusyRequest(reason);
    }
    ~CNOLDataBusyRequest() {
        if (m_granted)
            m_data->dataBusyRelease();
    }
    CNOLDataBusyRequest(const CNOLDataBusyRequest&) = delete;
    CNOLDataBusyRequest& operator=(const CNOLDataBusyRequest&) = delete;

private:
    const CNOLData* m_data;
    bool m_granted = false;
};

// Makes a free identity the pending one, so that the next object made takes it; false when it is in use (the
// registry keys by serial, so an identity is in use when any registered object has its serial). The object must be
// made and registered next, with no other object made in between.
bool reserveUID(CNOLData* data, const CNOLObjectUID& uid);
// Enters a new or revived object in the registry (by kind, by identity, in creation order). The provider owns it
// from then on.
void registerNewObject(CNOLDsgnObj* object, CNOLData* data);

} // namespace NOL::NOLDATALAYER
