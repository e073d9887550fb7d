#include "datastore/NOLData.h"

#include "datastore/NOLDataImpl.h"

#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLDataConfig.h"
#include "datastore/NOLDataView.h"
#include "datastore/NOLLoadException.h"
#include "datastore/NOLModelUpkeep.h"
#include "datastore/NOLQuarryAdapterBlk.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLIsType.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/ConsReuseQuery.h"
#include "platform/host/PropertyMangler.h"
#include "platform/quarry/QuarryErrors.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace NOL::NOLDATALAYER {

CNOLData::CNOLData(const SNOLInit& init, NOLSettings::CNOLSettingsProvider* settings, NOLOUTPUT::CNOLOutput* output)
    : m_impl(new CNOLDataImpl(this, init, settings, output)) {}

CNOLData::~CNOLData() {
    delete m_impl;
}

const CNOLData::SNOLInit& CNOLData::getInit() const {
    return m_impl->m_init;
}

CNOLDataConfig& CNOLData::getDataConfig() const {
    return *m_impl->m_config;
}

void CNOLData::onApplySettings() {
    m_impl->m_config->load();
    m_impl->cacheConfigValues();
}

const std::string& CNOLData::getDiffPairAttrName() const {
    return m_impl->m_diffPairAttrName;
}

int CNOLData::getFlowType() const {
    return m_impl->m_flowType;
}

const std::shared_ptr<SkR::IConsReuseQuery>& CNOLData::getConsReuseQuery() const {
    return m_impl->m_consReuse;
}

bool CNOLData::openProject() {
    return m_impl->openProject();
}

bool CNOLData::closeProject() {
    return m_impl->closeProject();
}

bool CNOLData::isOpen() const {
    return m_impl->m_open;
}

const std::string& CNOLData::getProjectUID() const {
    return m_impl->m_projectUID;
}

const std::uint32_t& CNOLData::getSessionID() const {
    return m_impl->m_info.GetSessionID();
}

CNOLDsgnDesign* CNOLData::getDesign() {
    return m_impl->m_design;
}

const CNOLDsgnDesign* CNOLData::getDesign() const {
    return m_impl->m_design;
}

const Quarry::ContainerT<const Quarry::ISnapshot>& CNOLData::getSnapshot() const {
    return m_impl->m_snapshot;
}

Quarry::QRYPI& CNOLData::getQRYPI() {
    return m_impl->m_qrypi;
}

const Quarry::QRYPI& CNOLData::getQRYPI() const {
    return m_impl->m_qrypi;
}

CNOLSrcUIDManagerCache& CNOLData::getSrcUIDManagerCache() const {
    assert(m_impl->m_cache && "the record cache exists from the first open on");
    return *m_impl->m_cache;
}

void CNOLData::setOpen(bool open) {
    m_impl->m_open = open;
}

// ---- registry ---------------------------------------------------------------------------------------------------

CNOLDsgnObj* CNOLData::getObject(const CNOLObjectUID& uid) {
    return m_impl->m_objects.find(uid);
}

const CNOLDsgnObj* CNOLData::getObject(const CNOLObjectUID& uid) const {
    return m_impl->m_objects.find(uid);
}

CNOLObjectUID CNOLData::getObjectBySourceUID(const Quarry::Index& index) const {
    const CNOLDsgnSrcObj* source = getObjectBySource(index);
    return source ? source->getUID() : nullObjectUID;
}

CNOLDsgnSrcObj* CNOLData::getObjectBySource(const Quarry::Index& index) const {
    return m_impl->m_sources.find(index);
}

void CNOLData::eraseObject(const CNOLObjectUID& uid) {
    if (!m_impl->m_open)
        return;
    if (CNOLDsgnObj* object = getObject(uid)) {
        m_impl->m_underTopBlock.forgetObject(object);
        object->deleteObj();
    }
}

void CNOLData::rebindSource(CNOLDsgnSrcObj* object, const Quarry::Index& index) {
    if (const Quarry::Index old = object->getUIDSrc(); !old.IsEmpty())
        m_impl->m_sources.erase(old, object);
    object->setUIDSrc(index);
    if (!index.IsEmpty())
        m_impl->m_sources.emplace(index, object);
}

void CNOLData::getObjectIter(const CNOLObjectType& kind, CNOLDsgnObjIters& range) const {
    if (!m_impl->m_open)
        return;
    if (const CNOLDsgnObjSet* set = m_impl->objectsByKind().getList(kind)) {
        range.assign(*set);
        return;
    }
    range.first = range.last;
    range.current = range.last;
}

void CNOLData::getChangedObject(std::set<CNOLObjectUID>& out) const {
    out.insert(m_impl->m_changed.begin(), m_impl->m_changed.end());
}

int CNOLData::getCountChangedObject() const {
    return static_cast<int>(m_impl->m_changed.size());
}

bool CNOLData::isUnderTopBlock(const CNOLDsgnObj* topBlock, const CNOLDsgnObj* object, bool forget, bool direct) const {
    CNOLIsUnderTopBlock& query = m_impl->m_underTopBlock;
    query.setTopBlock(topBlock);
    if (forget)
        query.forgetObject(object);
    return query.isUnder(object, direct ? 1 : -1);
}

int CNOLData::getCreateOrder(const CNOLObjectUID& uid) const {
    const int* order = m_impl->m_creationOrder.find(uid);
    return order ? *order : INT_MAX;
}

void CNOLData::pushView(CNOLDataView* view) const {
    m_impl->m_views.push_back(view);
}

void CNOLData::popView(CNOLDataView* view) const {
    std::erase(m_impl->m_views, view);
}

bool CNOLData::isFreeUID(const CNOLObjectUID& uid) const {
    return !m_impl->m_objects.contains(uid);
}

void CNOLData::updateChangedList(const CNOLDsgnObj* object) {
    const bool first = m_impl->m_changed.insert(object->getUID());
    m_impl->m_touched.insert(object->getUID());
    const CNOLDsgnObj::enumEditState state = object->getStateEdit();
    if (state == CNOLDsgnObj::EDIT_DELETED)
        m_impl->m_deletedSinceRelease = true;
    // A created object is bound to its record here as soon as it has one. With write-through off (loading,
    // following the database) the callers bind what they make themselves and the refresh binds the rest, so an
    // object already on the changed list is not looked up again each time it changes.
    if (state == CNOLDsgnObj::EDIT_CREATED && !first && !CNOLDsgnSrcObj::getSrcUpdate())
        return;
    CNOLDsgnSrcObj* source = CNOLDataImpl::sourceOf(object);
    if (!source)
        return;
    if (state == CNOLDsgnObj::EDIT_CREATED)
        m_impl->m_sources.emplace(source->getUIDSrc(), source);
    else if (state == CNOLDsgnObj::EDIT_DELETED)
        m_impl->m_sources.erase(source->getUIDSrc());
}

void CNOLData::noteSourceChanged(const CNOLDsgnObj* object) {
    // Only an object of the changed list: the refresh binds no other.
    if (m_impl->m_changed.contains(object->getUID()))
        m_impl->m_touched.insert(object->getUID());
}

void CNOLData::noteSourceReplaced(const CNOLDsgnObj* object, const Quarry::Index& old) {
    if (m_impl->m_journaling)
        m_impl->m_sourceJournal.emplace_back(object->getUID(), old);
}

void CNOLData::restoreSourcesAfterRollback() {
    std::vector<std::pair<CNOLObjectUID, Quarry::Index>> journal;
    journal.swap(m_impl->m_sourcesToRestore);
    // The first record of each object is the one it had before the transaction.
    std::stable_sort(journal.begin(), journal.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    journal.erase(
        std::unique(journal.begin(), journal.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        journal.end());
    for (const auto& [uid, index] : journal) {
        CNOLDsgnObj* object = getObject(uid);
        CNOLDsgnSrcObj* source = object ? CNOLIsSourceObject(object).getObject() : nullptr;
        if (!source || source->getUIDSrc() == index)
            continue;
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
            source->setUIDSrc(index);
        else
            rebindSource(source, index);
    }
}

std::uint64_t CNOLData::getSilentRefreshCount() const {
    return m_impl->m_silentRefreshes;
}

void CNOLData::Refresh(bool silent) {
    CNOLDataImpl& impl = *m_impl;
    // Whatever this refresh frees was marked deleted since the last one, so it is among the touched objects. No
    // live object may keep a link to it: each still held is let go first, before the views see what changed.
    for (std::unordered_set<const CNOLDsgnObj*> released; impl.m_deletedSinceRelease;) {
        impl.m_deletedSinceRelease = false;
        std::vector<CNOLDsgnObj*> leaving;
        for (const CNOLObjectUID& uid : impl.m_touched) {
            CNOLDsgnObj* object = impl.m_changed.contains(uid) ? getObject(uid) : nullptr;
            if (object && object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED && released.insert(object).second)
                leaving.push_back(object);
        }
        if (leaving.empty())
            break;
        releaseLinksOfDeleted(this, leaving, [this](const CNOLObjectUID& uid, std::set<CNOLObjectUID>& out) {
            getOwnerConnectionCache(uid, out);
        });
    }
    {
        const CNOLSrcUpdateGuard modelOnly(false);
        impl.updateCollections();
    }
    {
        const CNOLSrcUpdateGuard writing(true);
        impl.updateAttrsCollections(silent);
    }
    if (!impl.m_changed.empty() && silent)
        ++impl.m_silentRefreshes;
    if (!impl.m_changed.empty() && !silent) {
        // A view may unregister itself or another while it refreshes: walk a copy.
        const std::vector<CNOLDataView*> views = impl.m_views;
        for (CNOLDataView* view : views)
            if (std::find(impl.m_views.begin(), impl.m_views.end(), view) != impl.m_views.end())
                view->Refresh();
    }
    impl.m_creationCounter = 0;
    impl.m_creationOrder.clear();

    // A silent refresh leaves every other object as it found it, and an object of the changed list that did not
    // change since the last refresh was settled by it already: the created one bound to its record, the deleted
    // one freed. Unless a binding was taken out since (or would be in this walk), which another object of the
    // changed list holding the same index must take again, only what changed since is walked.
    const bool whole = !silent || impl.m_sources.unbinds() != impl.m_unbindsSeen ||
                       std::any_of(impl.m_touched.begin(), impl.m_touched.end(), [&](const CNOLObjectUID& uid) {
                           const CNOLDsgnObj* object = impl.m_changed.contains(uid) ? getObject(uid) : nullptr;
                           const CNOLDsgnSrcObj* source = object && object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED
                                                              ? CNOLDataImpl::sourceOf(object)
                                                              : nullptr;
                           return source && impl.m_sources.find(source->getUIDSrc()) == source;
                       });
    impl.m_unbindsSeen = impl.m_sources.unbinds();
    const CNOLUIDSet& walked = whole ? impl.m_changed : impl.m_touched;

    // Deleted objects leave the registry's large sets in one pass at the end, and are freed after that.
    std::vector<CNOLObjectUID> settled;
    std::vector<CNOLDsgnObj*> deleted;
    for (const CNOLObjectUID& uid : walked) {
        if (!whole && !impl.m_changed.contains(uid))
            continue;
        CNOLDsgnObj* object = getObject(uid);
        if (!object) {
            // Nothing to settle: an object that was never registered or is already gone.
            settled.push_back(uid);
            continue;
        }
        CNOLDsgnSrcObj* source = CNOLDataImpl::sourceOf(object);
        // A created object is bound to its record, and so is a live one an undo revived: its erase took the
        // binding out, and an index left unbound hides the live object from every lookup by record.
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_CREATED && source)
            impl.m_sources.emplace(source->getUIDSrc(), source);
        else if (object->getStateEdit() != CNOLDsgnObj::EDIT_DELETED && source && !source->getUIDSrc().IsEmpty())
            impl.m_sources.emplace(source->getUIDSrc(), source);
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED) {
            if (source) {
                impl.m_sources.erase(source->getUIDSrc(), source);
            }
            impl.m_objects.erase(uid);
            settled.push_back(uid);
            deleted.push_back(object);
        } else if (!silent) {
            object->setStateEditNone();
        }
    }
    if (!deleted.empty()) {
        const std::unordered_set<const CNOLDsgnObj*> gone(deleted.begin(), deleted.end());
        // The sets are ordered by serial: a dry run's objects, the newest, are taken from their ends only.
        std::uint32_t oldest = deleted.front()->getUID().getSerial();
        for (const CNOLDsgnObj* object : deleted)
            oldest = std::min(oldest, object->getUID().getSerial());
        impl.objectsByKind().removeObjectsIf([&](const CNOLDsgnObj* object) { return gone.count(object) != 0; },
                                             oldest);
        for (CNOLDsgnObj* object : deleted)
            delete object;
    }
    // Settled identities were taken in the set's own order.
    impl.m_changed.eraseSorted(settled);
    if (!silent)
        impl.m_changed.clear();
    impl.m_touched.clear();
}

// ---- definition clipboard ---------------------------------------------------------------------------------------

void CNOLData::clearDefClipboard() {
    m_impl->m_clipboard.clear();
}

void CNOLData::addToDefClipboard(const CNOLCopyPasteInfo& info) {
    m_impl->m_clipboard.push_back(info);
}

bool CNOLData::setDefClipboardDefinition(std::size_t record, const Quarry::Index& definition) {
    if (record >= m_impl->m_clipboard.size())
        return false;
    m_impl->m_clipboard[record].definition = definition;
    return true;
}

void CNOLData::getDefClipboard(CNOLCopyPasteIters& range) const {
    range.assign(m_impl->m_clipboard);
}

// ---- reports ----------------------------------------------------------------------------------------------------

void CNOLData::reportError(const CNOLDataLayerError& error, const std::string& prefix) const {
    ++m_impl->m_reports;
    // The write-through switch is left alone: whoever turned it off restores it with its guard.
    if (!m_impl->m_output)
        return;
    NOLOUTPUT::CNOLOutputFmtError format;
    m_impl->m_output->post(format.format(prefix + formatProviderReport(error)), std::string());
}

void CNOLData::reportError(const CNOLLoadException& error, const std::string& prefix) const {
    reportError(error.getError(), prefix);
}

std::size_t CNOLData::getReportCount() const {
    return m_impl->m_reports;
}

// ---- editing rights -----------------------------------------------------------------------------------------------

bool CNOLData::isAlterableByNOL(const Quarry::Index& block) const {
    try {
        if (!m_impl->m_open)
            throw CNOLDataLayerError(1, MSG_DESIGN_NOT_OPENED, LBL_DESIGN, SrcUIDPath(), SEVERITY_ERROR, false);
        Quarry::IUIDManager manager;
        m_impl->m_snapshot->GetUIDManager(manager);
        Quarry::ContainerT<const Quarry::IBlock> record;
        if (!manager.GetBlock(record, block))
            throw CNOLDataLayerError(325, MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER, LBL_BLOCK, SrcUIDPath(),
                                     SEVERITY_ERROR, false);
        Quarry::BitContainerT<Quarry::EBlockType> types;
        if (!record->GetType(types))
            throw CNOLDataLayerError(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_BLOCK, SrcUIDPath(), SEVERITY_ERROR, false);
        return types.Contains(Quarry::eBlockLogical) && !types.Contains(Quarry::eBlockDrawn);
    } catch (const CNOLDataLayerError& error) {
        reportError(error);
        return false;
    }
}

bool CNOLData::canBeConvertedToZEL(const Quarry::Index& block) const {
    if (isAlterableByNOL(block) || !CNOLDsgnSrcObj::getSrcUpdate())
        return true;
    Quarry::IUIDManager manager;
    m_impl->m_snapshot->GetUIDManager(manager);
    Quarry::ContainerT<const Quarry::IBlock> record;
    Quarry::BitContainerT<Quarry::EBlockType> types;
    if (!manager.GetBlock(record, block) || !record->GetType(types))
        return false;
    if (!types.Contains(Quarry::eBlockLogical))
        return false;
    if (!types.Contains(Quarry::eBlockDrawn))
        return true;
    Quarry::ListT<Quarry::Index> sheets;
    if (!record->GetListOwnedGroups(Quarry::eGroupSheet, sheets))
        return false;
    std::string readOnlyName;
    SkR::Utils::CPropertyMangler::Mangle("__ReadOnlySheet", 4, readOnlyName);
    for (const Quarry::Index& index : sheets) {
        Quarry::ContainerT<const Quarry::IGroup> sheet;
        if (!manager.GetGroup(sheet, index))
            return false;
        Quarry::String value;
        if (sheet->GetAttribute(Quarry::String(readOnlyName), value))
            return false;
        Quarry::IBlockViewSkR view;
        view.Init(record, sheet);
        bool locked = false;
        Quarry::LockInfo lock;
        const Quarry::Result asked = view.IsLocked(locked, lock);
        if (!asked && !asked.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NotLocked))
            return false;
        if (asked && locked && lock.GetSessionId() != getSessionID())
            return false;
    }
    return true;
}

// ---- transactions -----------------------------------------------------------------------------------------------

void CNOLData::noteRecordLeftBehind() {
    m_impl->m_recordLeftBehind = true;
}

bool CNOLData::beginTransaction() {
    if (!m_impl->m_open)
        return false;
    // Work the database would not take back is never joined: a begin that answered true on it would let the next
    // edit write into a transaction no one commits.
    if (!takeBackOpenWork())
        return false;
    bool active = false;
    if (!m_impl->m_snapshot->IsTransactionActive(active))
        return false;
    if (active)
        return true;
    if (!m_impl->m_snapshot->BeginTransaction())
        return false;
    m_impl->m_sourceJournal.clear();
    m_impl->m_sourcesToRestore.clear();
    m_impl->m_journaling = true;
    m_impl->m_recordLeftBehind = false;
    return true;
}

bool CNOLData::CNOLDataImpl::abandonCommit(const std::string& reason) {
    // The caller walks the model back in memory whatever the database does next: the journal goes to the restore,
    // and a pending block rollback is taken out of the model and its savepoints named back, now.
    endJournal(false);
    settleRollback(false);
    const Quarry::Result rolledBack = m_snapshot->RollbackTransaction();
    std::string detail = reason;
    if (!rolledBack && !rolledBack.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoTransaction)) {
        m_rollbackOwed = true;
        detail += std::string("; ") + MSG_ROLLBACK_TRANSACTION_FAILED + " " + rolledBack.GetMessage() + "; " +
                  MSG_OPEN_WORK_NOT_TAKEN_BACK;
    }
    m_owner->reportError(CNOLDataLayerError(352, MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION, detail, SrcUIDPath(),
                                            SEVERITY_ERROR, false));
    m_cache->releaseLocks();
    return !m_rollbackOwed;
}

void CNOLData::CNOLDataImpl::afterRollback() {
    const bool owed = m_rollbackOwed;
    m_rollbackOwed = false;
    endJournal(false);
    settleRollback(false);
    // Whoever was refused the rollback walked the model back already and restored what it knew then; the records
    // the transaction rebound are known only now.
    if (owed)
        m_owner->restoreSourcesAfterRollback();
    m_cache->releaseLocks();
}

bool CNOLData::commitTransaction() {
    if (!m_impl->m_open)
        return false;
    if (m_impl->m_rollbackOwed) {
        // What the database would not take back is never committed, even once it can be.
        takeBackOpenWork();
        return false;
    }
    bool active = false;
    if (const Quarry::Result asked = m_impl->m_snapshot->IsTransactionActive(active); !asked) {
        // Not knowing whether the work is open, it is not committed blind: it is rolled back and the refusal
        // reported, so that the caller's answer (false) and the database agree.
        m_impl->abandonCommit(asked.GetMessage());
        return false;
    }
    if (!active) {
        m_impl->endJournal(true);
        return true;
    }
    if (m_impl->m_recordLeftBehind) {
        m_impl->abandonCommit(MSG_ADDED_RECORD_LEFT_BEHIND);
        return false;
    }
    const Quarry::Result committed = m_impl->m_snapshot->CommitTransaction();
    if (!committed) {
        m_impl->abandonCommit(committed.GetMessage());
        return false;
    }
    m_impl->endJournal(true);
    m_impl->settleRollback(true);
    m_impl->m_cache->releaseLocks();
    return true;
}

bool CNOLData::rollbackTransaction() {
    if (!m_impl->m_open)
        return true;
    bool active = false;
    // A refused question is no answer: the rollback is tried all the same.
    if (m_impl->m_snapshot->IsTransactionActive(active) && !active) {
        if (m_impl->m_rollbackOwed)
            m_impl->afterRollback();
        return true;
    }
    const Quarry::Result rolledBack = m_impl->m_snapshot->RollbackTransaction();
    if (!rolledBack && !rolledBack.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoTransaction)) {
        // The work stays open, its records not restored yet: owed until a rollback goes through.
        m_impl->m_rollbackOwed = true;
        m_impl->m_cache->releaseLocks();
        return false;
    }
    m_impl->afterRollback();
    return true;
}

bool CNOLData::takeBackOpenWork() {
    if (!m_impl->m_open || !m_impl->m_rollbackOwed)
        return true;
    const Quarry::Result rolledBack = m_impl->m_snapshot->RollbackTransaction();
    if (!rolledBack && !rolledBack.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoTransaction)) {
        reportError(CNOLDataLayerError(353, MSG_OPEN_WORK_NOT_TAKEN_BACK, rolledBack.GetMessage(), SrcUIDPath(),
                                       SEVERITY_ERROR, false));
        return false;
    }
    m_impl->afterRollback();
    return true;
}

bool CNOLData::isRollbackOwed() const {
    return m_impl->m_rollbackOwed;
}

bool CNOLData::isTransactionActive() const {
    bool active = false;
    return m_impl->m_open && m_impl->m_snapshot->IsTransactionActive(active) && active;
}

// ---- data-busy lock ---------------------------------------------------------------------------------------------

bool CNOLData::dataBusyRequest(int /*code*/) const {
    m_impl->m_dataBusy.lock();
    return true;
}

bool CNOLData::dataBusyRelease() const {
    m_impl->m_dataBusy.unlock();
    return true;
}

NOLTHREAD::CNOLBusyLock& CNOLData::getDataBusy() {
    return m_impl->m_dataBusy;
}

CNOLDataBusyGuard::CNOLDataBusyGuard(CNOLData* data) : m_data(data) {
    m_held = m_data->dataBusyRequest(100);
}

CNOLDataBusyGuard::~CNOLDataBusyGuard() {
    release();
}

bool CNOLDataBusyGuard::release() {
    if (!m_held || m_released)
        return false;
    m_released = true;
    return m_data->dataBusyRelease();
}

// ---- connection cache -------------------------------------------------------------------------------------------

// The cache keys names by hash: it checks each candidate's current name in the registry.
void CNOLData::getConnectedConnectionCache(const std::string& name, std::uint8_t type, const CNOLObjectUID& owner,
                                           CNOLObjectUID& out) const {
    const auto nameOf = [this](const CNOLObjectUID& uid) -> const std::string* {
        const CNOLDsgnObj* object = getObject(uid);
        return object ? &object->getName() : nullptr;
    };
    out = m_impl->m_connections.find(name, type, owner, nameOf);
}

void CNOLData::getOwnerConnectionCache(const CNOLObjectUID& object, std::set<CNOLObjectUID>& out) const {
    m_impl->m_connections.getOwners(object, out);
}

// The name is read at the time of each call: an object whose name changes is re-keyed by its rename.
void CNOLData::updateConnectionCacheConnect(const CNOLObjectUID& object, const CNOLObjectUID& owner) {
    const CNOLDsgnObj* connected = getObject(object);
    const std::string_view name = connected ? std::string_view(connected->getName()) : std::string_view();
    m_impl->m_connections.connect(object, owner, name);
}

void CNOLData::updateConnectionCacheDisconnect(const CNOLObjectUID& object, const CNOLObjectUID& owner) {
    const CNOLDsgnObj* connected = getObject(object);
    const std::string_view name = connected ? std::string_view(connected->getName()) : std::string_view();
    m_impl->m_connections.disconnect(object, owner, name);
}

// ---- making objects with a given identity -----------------------------------------------------------------------

bool reserveUID(CNOLData* data, const CNOLObjectUID& uid) {
    if (!data->isFreeUID(uid))
        return false;
    CNOLObjectUID::setPending(uid);
    data->m_impl->m_reserved = uid;
    return true;
}

void CNOLData::CNOLDataImpl::fileRegistered() {
    std::vector<CNOLDsgnObj*> unfiled;
    unfiled.swap(m_unfiled);
    // By kind, then serial: each kind's run is merged into its set, and all of them into the set of every kind.
    std::stable_sort(unfiled.begin(), unfiled.end(), [](const CNOLDsgnObj* a, const CNOLDsgnObj* b) {
        const std::uint8_t kindA = a->getUID().getType().getId(), kindB = b->getUID().getType().getId();
        return kindA != kindB ? kindA < kindB : a->getUID().getSerial() < b->getUID().getSerial();
    });
    for (auto run = unfiled.begin(); run != unfiled.end();) {
        const CNOLObjectType kind = (*run)->getUID().getType();
        const auto next =
            std::find_if(run, unfiled.end(), [&](const CNOLDsgnObj* o) { return o->getUID().getType() != kind; });
        m_objectsByKind.addObjects(kind, &*run, &*run + (next - run));
        run = next;
    }
    std::stable_sort(unfiled.begin(), unfiled.end(), [](const CNOLDsgnObj* a, const CNOLDsgnObj* b) {
        return a->getUID().getSerial() < b->getUID().getSerial();
    });
    m_objectsByKind.addObjects(noneObjectType, unfiled.data(), unfiled.data() + unfiled.size());
}

void registerNewObject(CNOLDsgnObj* object, CNOLData* data) {
    CNOLData::CNOLDataImpl& impl = *data->m_impl;
    // A reserved identity must go to the very next object registered: anything made in between took it instead.
    assert((impl.m_reserved == nullObjectUID || impl.m_reserved.getSerial() == object->getUID().getSerial()) &&
           "an object was made between reserveUID and the object that reserved it");
    impl.m_reserved = nullObjectUID;
    if (CNOLObjectUID::isNewestSerial(object->getUID().getSerial())) {
        impl.m_objectsByKind.addObject(object->getUID().getType(), object);
        impl.m_objectsByKind.addObject(noneObjectType, object);
    } else {
        impl.m_unfiled.push_back(object);
    }
    impl.m_objects.insert(object->getUID(), object);
    ++impl.m_creationCounter;
    impl.m_creationOrder.emplace(object->getUID(), static_cast<int>(impl.m_creationCounter));
}

} // namespace NOL::NOLDATALAYER
