// Savepoints of blocks and block rollback; symbol conversion, component import, block reuse and the check of
// definitions against their symbol files.

#include "datastore/NOLData.h"

#include "datastore/NOLDataImpl.h"
#include "datastore/NOLModelUpkeep.h"
#include "model/NOLDsgnFub.h"
#include "platform/host/PropertyMangler.h"
#include "platform/host/QuarryCopy.h"
#include "platform/host/ReconcileCopy.h"
#include "platform/host/SymbolFile.h"
#include "platform/host/TimeStamp.h"
#include "platform/host/Utf8Path.h"
#include "platform/quarry/QuarryErrors.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

// Pieces of a savepoint snapshot's name, joined by makeSavepointName and split again by
// parseSavepointName.
constexpr char savepointTag[] = "ZEL";
constexpr char keyTag[] = "_savepoint=";
constexpr char keyDoc[] = ",DOC=";
constexpr char keyBackup[] = ",BACKUP=";
constexpr char keyStamp[] = ",STAMP=";
// Attribute of a definition record whose value is compared with the stamp line of the definition's
// symbol file.
constexpr char blockDateAttr[] = "$$Internal___BlkDate";
constexpr int rollbackConstraintAction = 1;

// Error-severity data-layer error with an empty source path.
CNOLDataLayerError errorOf(std::int32_t code, const std::string& message, const std::string& detail) {
    return CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false);
}

// "id", an optional minus sign and at least one digit.
bool isDocValue(const std::string& doc) {
    if (doc.size() < 3 || doc.compare(0, 2, "id") != 0)
        return false;
    std::size_t digits = 2;
    if (doc[digits] == '-')
        ++digits;
    // A bare "id-" has a sign but no digit. Examples: "id42" and "id-42" pass; "id", "id-" and
    // "idx" fail.
    if (digits == doc.size())
        return false;
    for (std::size_t i = digits; i < doc.size(); ++i)
        if (doc[i] < '0' || doc[i] > '9')
            return false;
    return true;
}

// Holds the data-busy lock with a request code of its own for a scope.
class CBusyScope {
public:
    // The lock is requested in the constructor and released in the destructor. Copying is deleted
    // so each request is released exactly once.
    CBusyScope(const CNOLData& data, int code) : m_data(data) { m_data.dataBusyRequest(code); }
    ~CBusyScope() { m_data.dataBusyRelease(); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    const CNOLData& m_data;
};

// Closes a design opened for reading on every way out.
class CSourceDesign {
public:
    // CloseQRY runs only when open succeeded, so an unopened design is never closed.
    ~CSourceDesign() {
        if (m_open)
            m_qrypi.CloseQRY();
    }
    Quarry::Result open(const std::string& location) {
        Quarry::ProjectData project;
        project.application = "SkR";
        project.location = location;
        // Only read, and kept to this call: the design's other clients never see it.
        project.readOnly = true;
        project.standalone = true;
        const Quarry::Result opened = m_qrypi.OpenQRY(project);
        // The open flag follows the open's result, which the destructor relies on.
        m_open = opened.IsOk();
        return opened;
    }
    Quarry::QRYPI& qrypi() { return m_qrypi; }

private:
    Quarry::QRYPI m_qrypi;
    bool m_open = false;
};

} // namespace

// ---- savepoint names --------------------------------------------------------------------------------------------

std::string CNOLData::CNOLDataImpl::savepointDocValue(const Quarry::Index& block) {
    // Decimal form of the block's value after "id". Example: value 42 gives "id42", and a negative
    // value gives "id-42", which isDocValue accepts.
    return "id" + std::to_string(static_cast<std::int64_t>(block.GetValue()));
}

void CNOLData::CNOLDataImpl::makeSavepointName(const Quarry::Index& block, const std::string& blockName,
                                               const std::string& stamp, std::string& out) {
    // Example: block 42 named "top" with stamp S gives
    // "_savepoint=ZEL,DOC=id42,BACKUP=top,STAMP=S".
    out = std::string(keyTag) + savepointTag + keyDoc + savepointDocValue(block) + keyBackup + blockName + keyStamp +
          stamp;
}

// The tag runs up to the first comma after "_savepoint=", and the doc runs up to the next comma,
// which must begin ",BACKUP=". The block name runs up to the last ",STAMP=", and the stamp is the
// rest. Out is changed only when the whole name parses.
bool CNOLData::CNOLDataImpl::parseSavepointName(const std::string& name, SSavepointName& out) {
    const std::string tagKey(keyTag), docKey(keyDoc), backupKey(keyBackup), stampKey(keyStamp);
    if (name.compare(0, tagKey.size(), tagKey) != 0)
        return false;
    const std::size_t tagEnd = name.find(',', tagKey.size());
    if (tagEnd == std::string::npos || name.compare(tagEnd, docKey.size(), docKey) != 0)
        return false;
    const std::size_t docStart = tagEnd + docKey.size();
    const std::size_t docEnd = name.find(',', docStart);
    if (docEnd == std::string::npos || name.compare(docEnd, backupKey.size(), backupKey) != 0)
        return false;
    const std::size_t blockStart = docEnd + backupKey.size();
    // Searching from the end lets a block name contain commas, or even ",STAMP=", and still parse.
    // The stamp is taken after the last occurrence.
    const std::size_t stampKeyAt = name.rfind(stampKey);
    if (stampKeyAt == std::string::npos || stampKeyAt < blockStart)
        return false;
    SSavepointName parsed;
    parsed.tag = name.substr(tagKey.size(), tagEnd - tagKey.size());
    parsed.doc = name.substr(docStart, docEnd - docStart);
    parsed.block = name.substr(blockStart, stampKeyAt - blockStart);
    parsed.stamp = name.substr(stampKeyAt + stampKey.size());
    // An empty tag or stamp, or a doc that is not "id" with digits, rejects the name.
    if (parsed.tag.empty() || !isDocValue(parsed.doc) || parsed.stamp.empty())
        return false;
    out = std::move(parsed);
    return true;
}

void CNOLData::CNOLDataImpl::refreshSavepoints() {
    if (!m_open)
        return;
    // Both maps are rebuilt from scratch from the current snapshot list. Only names that parse and
    // carry this code's tag count.
    m_savepoints.clear();
    m_savepointStamps.clear();
    Quarry::ListT<Quarry::SnapshotInfo> snapshots;
    m_qrypi.GetListSnapshots(snapshots);
    for (const Quarry::SnapshotInfo& info : snapshots) {
        SSavepointName parsed;
        if (!parseSavepointName(info.GetName().str(), parsed) || parsed.tag != savepointTag)
            continue;
        // Maps the full snapshot name to the saved block name.
        m_savepoints.emplace(info.GetName().str(), parsed.block);
        // Keyed by the doc without its "id", which is the plain decimal key that
        // getRollbackNames4Block looks up. Stamps keep the order of the snapshot list.
        m_savepointStamps[parsed.doc.substr(2)].push_back(parsed.stamp);
    }
}

auto CNOLData::CNOLDataImpl::savepointsOf(const Quarry::Index& block) const
    -> std::vector<std::pair<std::string, SSavepointName>> {
    // Each recorded name is parsed again and kept when its doc matches this block's doc value.
    const std::string doc = savepointDocValue(block);
    std::vector<std::pair<std::string, SSavepointName>> found;
    for (const auto& entry : m_savepoints) {
        SSavepointName parsed;
        if (parseSavepointName(entry.first, parsed) && parsed.doc == doc)
            found.emplace_back(entry.first, std::move(parsed));
    }
    return found;
}

void CNOLData::CNOLDataImpl::reportKeepingWriteThrough(const CNOLDataLayerError& error,
                                                       const std::string& prefix) const {
    // Pins the source-update setting at its current value for the length of the report.
    const CNOLSrcUpdateGuard keep(CNOLDsgnSrcObj::getSrcUpdate());
    m_owner->reportError(error, prefix);
}

// ---- savepoints and rollback ------------------------------------------------------------------------------------

bool CNOLData::CNOLDataImpl::makeRollbackBlockCopy(const Quarry::Index& block) {
    if (!m_open)
        return false;
    // The block must be loaded in the model, because its object supplies the name recorded in the
    // savepoint.
    const CNOLDsgnObj* object = m_owner->getObjectBySource(block);
    if (!object)
        return false;
    const std::string stamp = SkR::Utils::time_stamp::current(SkR::Utils::time_stamp::utcZone);
    std::string name;
    makeSavepointName(block, object->getName(), stamp, name);
    // The whole working snapshot is copied under the savepoint name. The list is refreshed whether
    // or not the copy succeeded.
    const bool copied = static_cast<bool>(m_qrypi.CopySnapshot(m_init.snapshotName, name, true));
    refreshSavepoints();
    return copied;
}

bool CNOLData::CNOLDataImpl::doRollbackBlock(const Quarry::Index& block, const std::string& stamp,
                                             Quarry::Index& newBlock) {
    if (!m_open)
        return false;
    std::string savepoint, savedName;
    // The first savepoint of this block with the asked stamp is the one restored.
    for (const auto& [key, parsed] : savepointsOf(block))
        if (parsed.stamp == stamp) {
            savepoint = key;
            savedName = parsed.block;
            break;
        }
    if (savepoint.empty())
        return false;

    Quarry::ContainerT<const Quarry::IBlock> record;
    if (const Quarry::Result read = m_snapshot->GetBlock(record, block); !read) {
        // A block that is gone is nothing to roll back; a refused read is a failure and says so.
        if (!read.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoSuchRecord))
            reportKeepingWriteThrough(errorOf(353, MSG_CANNOT_ROLLBACK_BLOCK, LBL_BLOCK + read.GetMessage()));
        return false;
    }
    Quarry::String currentName;
    record->GetName(currentName);

    // The swap, the savepoints' move and the restored block's load are one change: the caller's transaction when
    // it holds one (its end settles the rest), otherwise one of this call. Work whose rollback the database refused
    // is no caller's: it is taken back first, or nothing is done.
    if (!m_owner->takeBackOpenWork())
        return false;
    // True when no transaction of the caller is open, so this call opens, commits or rolls back
    // its own.
    const bool own = !m_owner->isTransactionActive();
    if (own && !m_owner->beginTransaction()) {
        reportKeepingWriteThrough(errorOf(353, MSG_CANNOT_ROLLBACK_BLOCK, LBL_QUARRY_SNAPSHOT));
        return false;
    }
    // Every failure after this point takes back the pending renames and loads through
    // settleRollback, and rolls back only a transaction this call opened.
    const auto fail = [&](const CNOLDataLayerError* error) {
        if (error)
            reportKeepingWriteThrough(*error);
        settleRollback(false);
        if (own)
            m_owner->rollbackTransaction();
        return false;
    };

    Quarry::Index restored;
    {
        // Replaces the current block by the saved one, copying from the savepoint snapshot into
        // the working snapshot. The restored block's index comes back in restored.
        SKQUARRYCOPY::CQuarryReuse copy(m_qrypi, m_qrypi, m_init.snapshotName, savepoint);
        if (!copy.replaceBlock(currentName.str(), savedName, rollbackConstraintAction, restored)) {
            const CNOLDataLayerError error = errorOf(353, MSG_CANNOT_ROLLBACK_BLOCK, LBL_BLOCK);
            return fail(&error);
        }
    }

    // Model changes below stay in the model and are not written through to the database.
    const CNOLSrcUpdateGuard modelOnly(false);
    // The pending record is made before any rename. It keeps the old block and the creation
    // counter as a mark, so settleRollback can drop everything loaded after this point.
    m_pendingRollback = SPendingRollback{block, m_creationCounter, {}};
    // Every savepoint of the block follows it to its new index, not only the one restored.
    for (const auto& [key, parsed] : savepointsOf(block)) {
        std::string renamed;
        makeSavepointName(restored, parsed.block, parsed.stamp, renamed);
        if (!m_qrypi.RenameSnapshot(key, renamed)) {
            const CNOLDataLayerError error =
                errorOf(353, MSG_CANNOT_ROLLBACK_BLOCK, std::string(LBL_QUARRY_SNAPSHOT) + parsed.doc);
            return fail(&error);
        }
        // Each rename is recorded as it succeeds, so a later failure undoes exactly the renames
        // that happened.
        m_pendingRollback->renamed.emplace_back(key, renamed);
    }
    refreshSavepoints();

    // The restored block is loaded beside the old one, which leaves the model only once the change is committed.
    // A failed load reports itself and leaves nothing loaded.
    CNOLObjectUID uid;
    if (!openTopBlock(restored, uid, true))
        return fail(nullptr);
    // A refused commit reports itself; its end settles the rollback either way.
    if (own && !m_owner->commitTransaction())
        return false;
    // newBlock is set only on success.
    newBlock = restored;
    return true;
}

void CNOLData::CNOLDataImpl::settleRollback(bool committed) {
    if (!m_pendingRollback)
        return;
    // The pending record is moved out and cleared before any work, so a nested call finds nothing
    // pending.
    const SPendingRollback pending = std::move(*m_pendingRollback);
    m_pendingRollback.reset();
    const CNOLSrcUpdateGuard modelOnly(false);
    // On commit, the old block leaves the design's top blocks, when it is one, and then leaves the
    // model.
    if (committed) {
        // A block that was never loaded has nothing to unload.
        if (CNOLDsgnBlock* old = CNOLDsgnBlock::isType.cast(m_owner->getObjectBySource(pending.oldBlock))) {
            if (m_design && m_design->isTopBlock(old))
                m_design->removeTopBlock(old);
            removeBlockFromModel(m_owner, old);
        }
        return;
    }
    // Without commit, the objects loaded since the mark are discarded. That includes the restored
    // block.
    discardLoadedSince(pending.loadMark);
    // Newest first, each savepoint back to the name it had.
    for (auto it = pending.renamed.rbegin(); it != pending.renamed.rend(); ++it)
        if (!m_qrypi.RenameSnapshot(it->second, it->first))
            reportKeepingWriteThrough(
                errorOf(353, MSG_CANNOT_ROLLBACK_BLOCK, std::string(LBL_QUARRY_SNAPSHOT) + it->second));
    refreshSavepoints();
}

bool CNOLData::CNOLDataImpl::cleanBackup4Block(const Quarry::Index& block) {
    if (!m_open)
        return false;
    try {
        // Every savepoint of the block is removed. The first refused removal raises and ends the
        // loop, and the removals before it stay done. The list is refreshed on both ways out.
        for (const auto& entry : savepointsOf(block))
            if (!m_qrypi.RemoveSnapshot(entry.first))
                CNOLLoadException(0, m_blocksLoaded,
                                  errorOf(210, MSG_OBJECT_CANNOT_BE_DELETED,
                                          std::string(LBL_QUARRY_SNAPSHOT) + savepointDocValue(block)))
                    .raise();
    } catch (const CNOLLoadException& error) {
        reportKeepingWriteThrough(error.getError());
        refreshSavepoints();
        return false;
    }
    refreshSavepoints();
    return true;
}

// ---- component import ------------------------------------------------------------------------------------------

namespace {

// Stops the journal of rebound records for a scope and lets it go on as it was afterwards.
class CJournalPause {
public:
    // Saves the flag, clears it, and puts the saved value back on scope exit, including exit by an
    // exception.
    explicit CJournalPause(bool& journaling) : m_journaling(journaling), m_was(journaling) { m_journaling = false; }
    ~CJournalPause() { m_journaling = m_was; }
    CJournalPause(const CJournalPause&) = delete;
    CJournalPause& operator=(const CJournalPause&) = delete;

private:
    bool& m_journaling;
    bool m_was;
};

} // namespace

void CNOLData::CNOLDataImpl::importComponent(const std::string& library, const std::string& name,
                                             CNOLObjectUID& definition) {
    if (!m_open)
        return;
    // The busy lock and the model-only setting hold for the whole import.
    const CBusyScope busy(*m_owner, 60);
    const CNOLSrcUpdateGuard modelOnly(false);
    try {
        Quarry::ListT<Quarry::CompInfo> found;
        // The search uses the name both as the component name and as the second name argument. A
        // refused search raises; an empty result returns quietly with definition untouched.
        if (!m_snapshot->FindCompDefinition(found, library, name, name, {}))
            CNOLLoadException(0, m_blocksLoaded, errorOf(336, MSG_CANNOT_IMPORT_TO_SNAPSHOT, LBL_COMPONENT)).raise();
        if (found.IsEmpty() || found.GetHead().GetViews().IsEmpty())
            return;
        // Only the first match and its first view are used.
        const Quarry::Index index = found.GetHead().GetViews().GetHead().GetIndex();
        Quarry::ContainerT<const Quarry::IComp> record;
        Quarry::BitContainerT<Quarry::ECompType> types;
        m_snapshot->GetCompDefinition(record, index);
        record->GetType(types);
        const CNOLObjectUID known = m_owner->getObjectBySourceUID(index);
        // A definition already loaded for this index is answered as it is, without loading again.
        if (known != nullObjectUID) {
            definition = known;
            return;
        }
        Quarry::Index recordIndex;
        // The record must be valid and have a non-empty index before it is loaded.
        if (!record.IsValid() || !record->GetIndex(recordIndex) || recordIndex.IsEmpty())
            CNOLLoadException(0, m_blocksLoaded, errorOf(326, MSG_CANNOT_IMPORT_TO_SNAPSHOT, LBL_COMPONENT)).raise();
        // The record was written by the host's session, outside any transaction of this client: a rollback of
        // this client's work leaves it where it is, so the definition stays bound to it rather than being unbound
        // with the records the rollback takes back.
        CNOLDsgnSrcObj* made = nullptr;
        {
            const CJournalPause outsideTheTransaction(m_journaling);
            made = loadDefinition(types, recordIndex);
        }
        if (!made)
            CNOLLoadException(0, m_blocksLoaded, errorOf(326, MSG_CANNOT_IMPORT_TO_SNAPSHOT, LBL_COMPONENT)).raise();
        definition = made->getUID();
    } catch (const CNOLLoadException& error) {
        // Both kinds of error are reported with the same prefix, and definition keeps what it
        // held.
        reportKeepingWriteThrough(error.getError(), "Database Update ");
    } catch (const CNOLDataLayerError& error) {
        reportKeepingWriteThrough(error, "Database Update ");
    }
}

// ---- block reuse ------------------------------------------------------------------------------------------------

bool CNOLData::CNOLDataImpl::reuseBlock(const std::string& location, const std::string& snapshotName,
                                        Quarry::Index& newBlock) {
    // Raises a load exception with this provider's count of loaded blocks; the catch below reports
    // it.
    auto raise = [this](std::int32_t code, const std::string& message, const std::string& detail) {
        CNOLLoadException(0, m_blocksLoaded, errorOf(code, message, detail)).raise();
    };
    try {
        if (!m_open)
            raise(1, MSG_DESIGN_NOT_OPENED, LBL_DESIGN);
        CSourceDesign design;
        // The source design is opened read-only. The guard closes it on every way out of this try,
        // including a raise.
        if (!design.open(location))
            raise(342, MSG_CANNOT_OPEN_PROJECT, location);
        Quarry::ContainerT<const Quarry::ISnapshot> source;
        if (!design.qrypi().GetSnapshotByName(source, snapshotName))
            raise(339, MSG_CANNOT_REUSE_BLOCK, LBL_QUARRY_SNAPSHOT);
        Quarry::ListT<Quarry::BlockInfo> tops;
        if (!source->GetListTopLevelBlocks(tops))
            raise(324, MSG_CANNOT_REUSE_BLOCK, LBL_QUARRY_SNAPSHOT);
        // A snapshot with no top-level block answers false without a report.
        if (tops.IsEmpty())
            return false;
        Quarry::ContainerT<const Quarry::IBlock> block;
        // Only the first top-level block is reused.
        if (!source->GetBlock(block, tops.GetHead().GetIndex()))
            raise(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_BLOCK);
        Quarry::String name;
        if (!block->GetName(name))
            raise(310, MSG_CANNOT_GET_OBJECT_NAME, LBL_BLOCK);
        Quarry::BitContainerT<Quarry::EBlockType> types;
        if (!block->GetType(types))
            raise(316, MSG_CANNOT_GET_OBJECT_TYPE, LBL_BLOCK);
        const std::string failedCopy = LBL_BLOCK + name.str();

        std::string designName;
        // The mangled design-name attribute is left out of every copy. These setters act on the
        // copy classes as a whole, not on one copy object, so the setting stays in force after
        // this call.
        SkR::Utils::CPropertyMangler::Mangle("Design_Name", 4, designName);
        const std::set<std::string> ignored{designName};
        SKQUARRYCOPY::CCpyObjT<Quarry::IBlock>::setIgnoredAttrs(ignored);
        SKQUARRYCOPY::CCpyObjT<Quarry::ISnapshot>::setIgnoredAttrs(ignored);
        SKQUARRYCOPY::CCpyObjT<SKQUARRYCOPY::CCpyBlock>::setIgnoredAttrs(ignored);
        const bool overwrite = m_config->getCopyConstraintsOverwritesValues();

        Quarry::Index copied;
        // Blocks not of the drawn type are copied by the reuse copier. Drawn blocks go through the
        // three-step copy below.
        if (!types.Contains(Quarry::eBlockDrawn)) {
            SKQUARRYCOPY::CQuarryReuse copy(m_qrypi, design.qrypi(), m_init.snapshotName, snapshotName);
            SKQUARRYCOPY::CCpyObjT<SKQUARRYCOPY::CCpyBlock>::setIgnoredAttrs(ignored);
            // The configuration decides whether copied constraints overwrite values already
            // present or keep them.
            const int action = overwrite ? SKQUARRYCOPY::constraintsOverwrite : SKQUARRYCOPY::constraintsKeep;
            // The copy runs in one transaction of its own: a refused copy leaves this snapshot as it was.
            if (!copy.copyBlock(name.str(), name.str(), action, copied))
                raise(324, MSG_CANNOT_REUSE_BLOCK, failedCopy);
        } else {
            QuarrieCopy copy(nullptr, nullptr);
            copy.setIgnoredAttrs(ignored);
            // The three steps are one change: any refused step rolls back what the earlier ones wrote.
            SKQUARRYCOPY::detail::CTransactionScope transaction(m_snapshot);
            if (!transaction.started())
                raise(324, MSG_CANNOT_REUSE_BLOCK, failedCopy);
            {
                // The writable lock is held only for the block copy; its scope ends before the
                // design and constraint copies.
                Quarry::MutableContainerT<Quarry::ISnapshot> writable;
                if (!Quarry::LockerT<Quarry::ISnapshot>::Lock(m_snapshot, writable))
                    raise(203, MSG_CANNOT_REUSE_BLOCK, LBL_QUARRY_SNAPSHOT);
                Quarry::MutableContainerT<Quarry::IBlock> made;
                if (!copy.copy(source, block, writable, made))
                    raise(324, MSG_CANNOT_REUSE_BLOCK, failedCopy);
                made->GetIndex(copied);
            }
            copy.setCopyConstraintsOverwrite(overwrite);
            if (!copy.copyDesign(name.str(), {}, source, m_snapshot, name.str(), name.str()) ||
                !copy.copyConstraints(source, m_snapshot, name.str(), name.str()) || !transaction.commit())
                raise(324, MSG_CANNOT_REUSE_BLOCK, failedCopy);
        }
        // newBlock holds the copied index even when the load below fails.
        newBlock = copied;
        Quarry::Index opened;
        CNOLObjectUID uid;
        // A load that fails has said why: one report of the failure, not a second one on top.
        const std::size_t reported = m_owner->getReportCount();
        // The copied block is loaded by name. Only a failure that reported nothing itself raises
        // the reuse error.
        if (!openBlock(name.str(), opened, uid)) {
            if (m_owner->getReportCount() == reported)
                raise(324, MSG_CANNOT_REUSE_BLOCK, failedCopy);
            return false;
        }
        return true;
    } catch (const CNOLLoadException& error) {
        reportKeepingWriteThrough(error.getError());
        return false;
    }
}

// ---- definitions against their symbol files ---------------------------------------------------------------------

bool CNOLData::CNOLDataImpl::isDefOutOfDate(const std::string& partition, const CNOLDsgnObj* definition,
                                            const Quarry::ContainerT<const Quarry::IComp>& record) const {
    // A definition without a partition is never counted as out of date.
    if (partition.empty())
        return false;
    // The host writes backslashes; both builds open the file with forward slashes.
    std::string library;
    // Only the netlist flow asks the configuration for the library path; otherwise the library
    // stays empty.
    const bool netlist = m_flowType == CNOLDataConfig::FLOW_NETLIST;
    if (netlist)
        m_config->getSymbolLibPath(partition, library);
    std::string location =
        NProjectTools::symbolFileLocation(netlist, library, m_init.projectFile, partition, definition->getName());
    if (location.empty())
        return false;
    std::replace(location.begin(), location.end(), '\\', '/');
    // The file is read in binary, which is why a trailing carriage return is stripped from each
    // line by hand. A missing file counts as up to date.
    std::ifstream file(NProjectTools::utf8ToPath(location), std::ios::binary);
    if (!file)
        return false;
    std::string fileStamp;
    bool found = false;
    for (std::string line; !found && std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line too long for a symbol file ends the search for the stamp.
        if (line.size() > NProjectTools::maxSymbolFileLine)
            break;
        // The first line holding "|R " gives the stamp, which is everything after the marker.
        // Example: "abc|R S1" gives "S1".
        if (const std::size_t at = line.find("|R "); at != std::string::npos) {
            fileStamp = line.substr(at + 3);
            found = true;
        }
    }
    // A file without a stamp line, or a record without the date attribute, counts as up to date.
    if (!found)
        return false;
    Quarry::String recordStamp;
    if (!record->GetAttribute(blockDateAttr, recordStamp, Quarry::eAttrDefinition))
        return false;
    // Out of date means the record's stamp differs from the file's stamp.
    return recordStamp.str() != fileStamp;
}

bool CNOLData::CNOLDataImpl::checkDefsUpToDate(const std::set<CNOLObjectUID>& definitions,
                                               std::set<CNOLObjectUID>& out) {
    try {
        for (const CNOLObjectUID& uid : definitions) {
            const CNOLDsgnObj* object = m_owner->getObject(uid);
            // Objects that are not definitions, functional-block definitions, objects that are not
            // source objects, and definitions without a partition are skipped.
            if (!object || !CNOLIsDefinition(object) || CNOLDsgnFubDef::isType(object))
                continue;
            const CNOLIsSourceObject source(object);
            if (!source)
                continue;
            std::string partition;
            if (!m_owner->getPartitionNameForDef(uid, partition))
                continue;
            Quarry::ContainerT<const Quarry::IComp> record;
            // A definition record that cannot be read raises. The catch then clears out, including
            // what was found so far, and answers false.
            if (!m_snapshot->GetCompDefinition(record, source.getObject()->getUIDSrc()))
                CNOLLoadException(0, m_blocksLoaded,
                                  errorOf(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT, LBL_COMPONENT_DEFINITION))
                    .raise();
            if (isDefOutOfDate(partition, object, record))
                out.insert(uid);
        }
    } catch (const CNOLLoadException&) {
        out.clear();
        return false;
    }
    // True when out holds anything, which includes entries out held before the call.
    return !out.empty();
}

// ---- the provider's operations ----------------------------------------------------------------------------------

bool CNOLData::makeRollbackBlockCopy(const Quarry::Index& block) {
    return m_impl->makeRollbackBlockCopy(block);
}

bool CNOLData::doRollbackBlock(const Quarry::Index& block, const std::string& stamp, Quarry::Index& newBlock) {
    return m_impl->doRollbackBlock(block, stamp, newBlock);
}

bool CNOLData::getRollbackNames4Block(const Quarry::Index& block, std::vector<std::string>& stamps) const {
    // The key is the block's plain decimal value, as refreshSavepoints stored it. Stamps come back
    // in snapshot-list order.
    const auto it = m_impl->m_savepointStamps.find(std::to_string(static_cast<std::int64_t>(block.GetValue())));
    if (it == m_impl->m_savepointStamps.end())
        return false;
    stamps = it->second;
    return true;
}

bool CNOLData::getBlkName4Rollback(const Quarry::Index& block, const std::string& stamp, std::string& name) const {
    // Only an empty name is filled, and then from the first savepoint with this stamp. A name that
    // comes in non-empty is returned unchanged and answers true.
    for (const auto& [key, parsed] : m_impl->savepointsOf(block))
        if (name.empty() && parsed.stamp == stamp)
            name = parsed.block;
    return !name.empty();
}

bool CNOLData::cleanBackup4Block(const Quarry::Index& block) {
    return m_impl->cleanBackup4Block(block);
}

bool CNOLData::convertSymbolToQRY(const std::string& symbol, CNOLObjectUID& definition) {
    if (!m_impl->m_open)
        return false;
    CSymbolConverter* converter = m_impl->m_init.converter;
    if (!converter || !converter->convert(symbol))
        return false;
    // The symbol is split at its first colon. Example: "lib:res" gives library "lib" and name
    // "res". With no colon the library is empty and the whole text is the name.
    const std::size_t colon = symbol.find(':');
    const std::string library = colon == std::string::npos ? std::string() : symbol.substr(0, colon);
    const std::string name = colon == std::string::npos ? symbol : symbol.substr(colon + 1);
    // Answer by this import alone, not by what the caller's out held before.
    CNOLObjectUID imported = nullObjectUID;
    // The third argument is ignored by importComponent.
    importComponent(library, name, "deprecated", imported);
    if (imported == nullObjectUID)
        return false;
    definition = imported;
    return true;
}

void CNOLData::importComponent(const std::string& library, const std::string& name, const std::string& /*unused*/,
                               CNOLObjectUID& definition) {
    // The third parameter is not used; the import runs on library and name alone.
    m_impl->importComponent(library, name, definition);
}

bool CNOLData::reuseBlock(const std::string& location, const std::string& snapshotName, Quarry::Index& newBlock) {
    return m_impl->reuseBlock(location, snapshotName, newBlock);
}

bool CNOLData::checkDefsUpToDate(const std::set<CNOLObjectUID>& definitions, std::set<CNOLObjectUID>& out) {
    return m_impl->checkDefsUpToDate(definitions, out);
}

} // namespace NOL::NOLDATALAYER
