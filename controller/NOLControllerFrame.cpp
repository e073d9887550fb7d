// The controller's frame: construction, the public boundary, input checks, reporting, the direct pattern, the
// two-phase runner, transactions, explicit locks, block backups and the definitions check.

#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "datastore/NOLLoadException.h"
#include "history/NOLDataFunc.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"
#include "platform/host/ConsReuseQuery.h"
#include "platform/quarry/QuarryErrors.h"

#include <exception>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;

namespace {

// The two-phase operations running on this thread. A second controller's operation on the same thread (over the
// same provider, inside the first's) joins the first's phases; a controller on another thread (a second sheet's,
// the data-access API's, over a provider of its own) counts its own, so that neither runs an operation without its
// dry run or its transaction because the other is inside one.
thread_local int operationsOnThisThread = 0;

// Adds one to a counter for a scope.
class CCount {
public:
    explicit CCount(int& counter) : m_counter(counter) { ++m_counter; }
    ~CCount() { --m_counter; }
    CCount(const CCount&) = delete;
    CCount& operator=(const CCount&) = delete;

private:
    int& m_counter;
};

// Gives the records a two-phase operation locked back on every way out.
class CLockRelease {
public:
    explicit CLockRelease(DL::CNOLLockInterceptor& interceptor) : m_interceptor(interceptor) {}
    ~CLockRelease() { release(); }
    CLockRelease(const CLockRelease&) = delete;
    CLockRelease& operator=(const CLockRelease&) = delete;
    void release() {
        m_interceptor.releaseLocker();
        m_interceptor.reset();
    }

private:
    DL::CNOLLockInterceptor& m_interceptor;
};

bool instanceKind(const CNOLObjectUID& uid) {
    return DL::CNOLDsgnComp::isType.isUIDOfType(uid) || DL::CNOLDsgnSymbol::isType.isUIDOfType(uid) ||
           DL::CNOLDsgnFub::isType.isUIDOfType(uid) || DL::CNOLDsgnFPGA::isType.isUIDOfType(uid);
}

Quarry::Index indexOf(const CNOLDsgnObj* object) {
    const DL::CNOLDsgnSrcObj* source = object ? DL::CNOLIsSourceObject(object).getObject() : nullptr;
    return source ? source->getUIDSrc() : Quarry::Index();
}

std::string describe(const CNOLDsgnObj* object) {
    return DL::getDsgnObjTypeName(object) + " " + object->getName();
}

} // namespace

void CNOLLogFunctions::onAfterExecute(NOLHISTORY::CNOLFunction* /*function*/) {
    const std::string text = "AfterCall";
    static_cast<void>(text);
}

void CNOLLogFunctions::onBeforeExecute(NOLHISTORY::CNOLFunction* /*function*/) {
    const std::string text = "BeforeCall";
    static_cast<void>(text);
}

// ---- Construction ---------------------------------------------------------------------------------------------

int CNOLController::Impl::getOperationNesting() {
    return operationsOnThisThread;
}

CNOLController::Impl::Impl(CNOLController* facade, DL::CNOLData* data, NOLSettings::CNOLSettingsProvider* settings,
                           NOLOUTPUT::CNOLOutput* output, NOLHISTORY::CNOLHistory* history)
    : m_facade(facade), m_output(output), m_logFunctions(output), m_history(history), m_undoCreator(data),
      m_redoCreator(data), m_recorder(history, &m_undoCreator, &m_redoCreator), m_lockInterceptor(data, output),
      m_config(settings), m_data(data), m_interpreter(std::make_unique<NOLINTERPRETER::CNOLInterpreter>()),
      m_recording(history) {
    m_dispatcher.addCollector(&m_recorder);
}

CNOLController::Impl::~Impl() = default;

// ---- The public boundary --------------------------------------------------------------------------------------

bool CNOLController::Impl::publicCall(const std::function<bool()>& body) noexcept {
    const Quarry::ListT<Quarry::Index> objects = m_location.second;
    bool result = false;
    try {
        const DL::CNOLDataBusyGuard busy(m_data);
        const bool command = m_publicDepth == 0;
        if (command)
            m_reportCounts.clear();
        const CCount depth(m_publicDepth);
        try {
            result = body();
        } catch (const CNOLDataLayerError& error) {
            CNOLDataLayerError copy = error;
            reportError(copy);
        } catch (const DL::CNOLLoadException& error) {
            CNOLDataLayerError copy = error.getError();
            reportError(copy);
        } catch (const std::exception& error) {
            CNOLDataLayerError copy(0, MSG_UNEXPECTED_FAILURE, error.what(), m_location, DL::SEVERITY_ERROR, false);
            reportError(copy);
        } catch (...) {
            reportCode(0, MSG_UNEXPECTED_FAILURE, DL::SEVERITY_ERROR);
        }
        if (command)
            reportWithheld();
    } catch (...) {
        // Reporting itself failed (memory): the answer stays false.
        result = false;
    }
    // What this operation appended names none of the next operation's objects.
    m_location.second = objects;
    m_suppressedIds.clear();
    return result;
}

void CNOLController::Impl::publicCallVoid(const std::function<void()>& body) noexcept {
    publicCall([&] {
        body();
        return true;
    });
}

// ---- Input checks ---------------------------------------------------------------------------------------------

const CNOLDsgnObj* CNOLController::Impl::blockOf(const CNOLDsgnObj* object) {
    for (int depth = 0; object && depth < 64; ++depth, object = object->getParent())
        if (DL::CNOLDsgnBlock::isType(object))
            return object;
    return nullptr;
}

bool CNOLController::Impl::isInstance(const CNOLDsgnObj* object) {
    return object && instanceKind(object->getUID());
}

CNOLDsgnObj* CNOLController::Impl::resolveInput(const CNOLObjectUID& uid, const Kinds& kinds, enumUse use, bool quiet) {
    const auto refuse = [&](std::int32_t code, const char* message, const std::string& detail,
                            const CNOLDsgnObj* named) -> CNOLDsgnObj* {
        if (quiet)
            return nullptr;
        CNOLDataLayerError error(code, message, detail, m_location, DL::SEVERITY_WARNING, false);
        if (const Quarry::Index index = indexOf(named); !index.IsEmpty())
            error.addObjectIndex(index);
        reportError(error);
        return nullptr;
    };
    CNOLDsgnObj* object = uid.isNull() ? nullptr : m_data->getObject(uid);
    if (!object || object->getUID().getType() != uid.getType())
        return refuse(202, DL::MSG_OBJECT_CANNOT_BE_FIND_IN_QUARRY_BY_UID, uid.toString(), nullptr);
    if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
        return refuse(202, DL::MSG_OBJECT_CANNOT_BE_FIND_IN_QUARRY_BY_UID, describe(object), nullptr);
    bool kindTaken = kinds.empty();
    for (const DL::CNOLObjectType& kind : kinds)
        kindTaken = kindTaken || uid.getType() == kind;
    if (!kindTaken)
        return refuse(343, DL::MSG_BAD_OBJECT_TYPE, describe(object), object);
    if (use == USE_CHANGE || (use == USE_INSTANCE_PROPERTY && !isInstance(object))) {
        // A block drawn in another editor, or a read-only sheet, keeps its block-level changes in memory only: its
        // objects are not changed here, so model and database cannot drift apart.
        const CNOLDsgnObj* block = blockOf(object);
        if (block && block->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE)
            return refuse(343, DL::MSG_BAD_OBJECT_TYPE, DL::LBL_BLOCK + block->getName(), object);
    }
    return object;
}

bool CNOLController::Impl::resolveInputs(const UIDList& uids, const Kinds& kinds, enumUse use,
                                         std::vector<CNOLDsgnObj*>* out, bool quiet) {
    for (const CNOLObjectUID& uid : uids) {
        CNOLDsgnObj* object = resolveInput(uid, kinds, use, quiet);
        if (!object)
            return false;
        if (out)
            out->push_back(object);
    }
    return true;
}

// ---- Frame ----------------------------------------------------------------------------------------------------

void CNOLController::Impl::setLocationPath(const SrcUIDPath& path) {
    m_location = path;
}

void CNOLController::Impl::addLocationObject(const CNOLDsgnObj* object) {
    if (const Quarry::Index index = indexOf(object); !index.IsEmpty())
        m_location.second.Add(index);
}

void CNOLController::Impl::RefreshData() {
    // The source cache holds records of the transaction's snapshot while one is open: it is cleared only outside.
    const std::shared_ptr<SkR::IConsReuseQuery>& reuse = m_data->getConsReuseQuery();
    if (reuse && !m_data->isTransactionActive()) {
        m_data->getSrcUIDManagerCache().clear();
        reuse->refresh();
    }
    m_data->Refresh(false);
    m_handledPins.clear();
}

// ---- Reporting ------------------------------------------------------------------------------------------------

void CNOLController::Impl::reportError(CNOLDataLayerError& error) {
    if (error.getSeverity() == DL::SEVERITY_ERROR)
        ++m_errorsReported;
    if (m_suppressedIds.count(error.getCode()))
        return;
    SrcUIDPath path(m_location.first, error.getPath().second);
    error = CNOLDataLayerError(error.getCode(), error.getMessage(), error.getDetail(), path, error.getSeverity(),
                               error.getKeepChanges());
    const std::string text = formatReport(error);
    if (m_heldReports) {
        m_heldReports->push_back({text, error.getSeverity(), path, error.getCode()});
        return;
    }
    post(text, error.getSeverity(), path, error.getCode());
}

void CNOLController::Impl::post(const std::string& text, std::int32_t severity, const SrcUIDPath& path,
                                std::int32_t code) {
    if (!m_output)
        return;
    if (m_publicDepth > 0) {
        SReportCount& count = m_reportCounts[{code, severity}];
        if (count.written >= kReportsPerCode) {
            ++count.withheld;
            return;
        }
        ++count.written;
    }
    write(text, severity, path);
}

void CNOLController::Impl::write(const std::string& text, std::int32_t severity, const SrcUIDPath& path) {
    if (!m_output)
        return;
    std::unique_ptr<NOLOUTPUT::CNOLOutputFmt> format;
    switch (severity) {
    case DL::SEVERITY_MESSAGE:
        format = std::make_unique<NOLOUTPUT::CNOLOutputFmtMessage>();
        break;
    case DL::SEVERITY_WARNING:
        format = std::make_unique<NOLOUTPUT::CNOLOutputFmtWarning>();
        break;
    case DL::SEVERITY_ERROR:
        format = std::make_unique<NOLOUTPUT::CNOLOutputFmtError>();
        break;
    default:
        return;
    }
    m_output->post(path.second.IsEmpty() ? format->format(text) : format->formatWithPath(text, path), "");
}

void CNOLController::Impl::reportWithheld() {
    std::map<std::pair<std::int32_t, std::int32_t>, SReportCount> counts;
    counts.swap(m_reportCounts);
    if (!m_output)
        return;
    for (const auto& [kind, count] : counts) {
        if (count.withheld == 0)
            continue;
        const auto [code, severity] = kind;
        const CNOLDataLayerError summary(code, MSG_MORE_REPORTS_NOT_SHOWN + std::to_string(count.withheld), "",
                                         SrcUIDPath(), severity, false);
        try {
            write(formatReport(summary), severity, SrcUIDPath());
        } catch (...) {
            // Out of memory for the summary line: the command's answer stands.
        }
    }
}

void CNOLController::Impl::reportCode(std::int32_t code, const char* message, std::int32_t severity) {
    CNOLDataLayerError error(code, message, "", m_location, severity, false);
    reportError(error);
}

bool CNOLController::Impl::newName(std::string& out, const DL::CNOLObjectType& type) {
    if (m_data->generateNewName(out, type))
        return true;
    CNOLDataLayerError error(325, DL::MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER, DL::MSG_NO_FRESH_NAME,
                             m_location, DL::SEVERITY_ERROR, false);
    reportError(error);
    return false;
}

void CNOLController::Impl::reportLockRefusal(const Quarry::Result& refusal) {
    // Records another session holds, or that are gone, are the users' business: they wait and try again. Any
    // other refusal is the database failing the call, an error.
    if (refusal.Is(Quarry::eErrorDesign, Quarry::ErrorCode::LockedByOther) ||
        refusal.Is(Quarry::eErrorDesign, Quarry::ErrorCode::RecordGone)) {
        reportCode(351, DL::MSG_OBJECTS_IN_USE, DL::SEVERITY_MESSAGE);
        return;
    }
    CNOLDataLayerError error(346, DL::MSG_CANNOT_GET_LOCKS_STATUS, refusal.GetMessage(), m_location, DL::SEVERITY_ERROR,
                             false);
    reportError(error);
}

void CNOLController::Impl::notAvailable(const char* primitive) const {
    throw CNOLDataLayerError(0, MSG_NOT_AVAILABLE, primitive, m_location, DL::SEVERITY_ERROR, false);
}

// ---- Direct pattern -------------------------------------------------------------------------------------------

void CNOLController::Impl::undoOwnGroup() {
    // Inside a transaction that stays open, the undo writes through; work whose rollback the database refused is
    // taken back by that rollback once it goes through, so the undo walks the model alone.
    const DL::CNOLSrcUpdateAllowedGuard writeThrough(DL::CNOLDataFunc::isSrcUpdateAllowed() &&
                                                     m_data->isTransactionActive() && !m_data->isRollbackOwed());
    m_recording->undo();
}

void CNOLController::Impl::revertRun(bool ownTransaction) {
    if (ownTransaction)
        rollbackNested();
    undoOwnGroup();
    m_data->restoreSourcesAfterRollback();
}

bool CNOLController::Impl::runDirect(const std::function<bool()>& body, bool undoAlways) {
    const CHistoryGroup group(m_recording);
    // Only the outermost direct operation of a real edit brackets itself in a transaction: a dry run writes
    // nothing, and inside a two-phase operation the runner holds one.
    const bool outermost = m_directDepth == 0 && operationsOnThisThread == 0 && DL::CNOLDataFunc::isSrcUpdateAllowed();
    const CCount depth(m_directDepth);
    if (outermost && !beginNested()) {
        reportCode(352, DL::MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION, DL::SEVERITY_WARNING);
        return false;
    }
    bool result = false;
    bool keep = false;
    try {
        result = body();
    } catch (CNOLDataLayerError& error) {
        reportError(error);
        keep = error.getKeepChanges() && !undoAlways;
    } catch (...) {
        revertRun(outermost);
        throw;
    }
    if (!result && !keep) {
        revertRun(outermost);
        return false;
    }
    if (outermost && !commitNested()) {
        // The data provider rolled the refused commit back and reported it.
        undoOwnGroup();
        m_data->restoreSourcesAfterRollback();
        return false;
    }
    return result;
}

// ---- The operation runner -------------------------------------------------------------------------------------

// The dry run's private history is only ever undone, never redone: it records no replays, which would be built for
// every data function, kept and freed again for nothing.
CNOLController::Impl::CFunc::CFunc(Impl* impl)
    : m_impl(impl), m_history(impl->m_output), m_recorder(&m_history, &impl->m_undoCreator, nullptr),
      m_eraseInterceptor(impl->m_data, impl->m_output) {}

CNOLController::Impl::CFunc::~CFunc() = default;

// The dry run's set-up and its clean-up on every way out: the collectors swapped, write-through off, the private
// history's group, and the reports held back. The dry run is undone before the silent refresh, so that an object it
// erased is revived as it was (pin numbers, type bits, forward flag, lock marks) instead of being freed and made
// again from its inverses.
class CNOLController::Impl::CFunc::DryRun {
public:
    DryRun(CFunc& run) : m_run(run), m_impl(*run.m_impl), m_writeThrough(false), m_recording(m_impl.m_recording) {
        m_impl.m_dispatcher.removeCollector(&m_impl.m_recorder);
        m_impl.m_dispatcher.removeCollector(&m_impl.m_logFunctions);
        m_impl.m_dispatcher.addCollector(&m_impl.m_lockInterceptor);
        m_impl.m_dispatcher.addCollector(&m_run.m_eraseInterceptor);
        m_impl.m_dispatcher.addCollector(&m_run.m_recorder);
        m_impl.m_recording = &m_run.m_history;
        m_heldBefore = m_impl.m_heldReports;
        m_impl.m_heldReports = &m_held;
        m_run.m_history.beginGroup();
    }
    ~DryRun() { finish(); }
    DryRun(const DryRun&) = delete;
    DryRun& operator=(const DryRun&) = delete;

    void finish() {
        if (m_finished)
            return;
        m_finished = true;
        // Undone inside its group, which drops each step as it is undone: the dry run is never redone, and outside
        // the group every step would move to the redo stack only to be freed with the runner.
        m_run.m_history.undo();
        m_run.m_history.endGroup();
        m_impl.m_dispatcher.removeCollector(&m_run.m_recorder);
        m_impl.m_dispatcher.removeCollector(&m_impl.m_lockInterceptor);
        m_impl.m_dispatcher.removeCollector(&m_run.m_eraseInterceptor);
        m_impl.m_dispatcher.addCollector(&m_impl.m_logFunctions);
        m_impl.m_dispatcher.addCollector(&m_impl.m_recorder);
        m_impl.m_recording = m_recording;
        m_impl.m_heldReports = m_heldBefore;
        try {
            m_run.m_eraseInterceptor.finish();
            m_impl.m_data->Refresh(true);
        } catch (...) {
            // Nothing of the dry run is left to settle wrongly: its steps were undone above.
        }
    }
    // Writes what the dry run reported (it failed, so the real run will not report it again).
    void flush() {
        for (const SHeldReport& report : m_held)
            m_impl.post(report.text, report.severity, report.path, report.code);
        m_held.clear();
    }

private:
    CFunc& m_run;
    Impl& m_impl;
    DL::CNOLSrcUpdateAllowedGuard m_writeThrough;
    NOLHISTORY::CNOLHistory* m_recording;
    std::vector<SHeldReport> m_held;
    std::vector<SHeldReport>* m_heldBefore = nullptr;
    bool m_finished = false;
};

bool CNOLController::Impl::CFunc::run() {
    // Inside another two-phase operation, or inside a direct operation, the body joins the outer phases.
    if (operationsOnThisThread > 0 || m_impl->m_directDepth > 0)
        return runNested();
    const CCount nesting(operationsOnThisThread);
    const CLockRelease locks(m_impl->m_lockInterceptor);
    bool lockRefused = false;
    {
        DryRun dry(*this);
        m_result = execute();
        if (m_result && !m_impl->m_lockInterceptor.lock()) {
            m_result = false;
            lockRefused = true;
        }
        dry.finish();
        // A refused lock shows 351 alone: the dry run's notes describe changes that were not made.
        if (!m_result && !lockRefused)
            dry.flush();
    }
    if (lockRefused) {
        m_impl->reportLockRefusal(m_impl->m_lockInterceptor.getLockResult());
        return false;
    }
    if (!m_result)
        return false;
    return runForReal();
}

bool CNOLController::Impl::CFunc::runNested() {
    const CHistoryGroup group(m_impl->m_recording);
    try {
        m_result = execute();
    } catch (...) {
        m_impl->undoOwnGroup();
        throw;
    }
    if (!m_result)
        m_impl->undoOwnGroup();
    return m_result;
}

bool CNOLController::Impl::CFunc::runForReal() {
    Impl& impl = *m_impl;
    // Its own group, so that a failure undoes exactly what the real run recorded, also inside a caller's group.
    const CHistoryGroup group(impl.m_recording);
    if (!impl.beginNested()) {
        impl.reportCode(352, DL::MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION, DL::SEVERITY_WARNING);
        return m_result = false;
    }
    try {
        m_result = execute();
    } catch (...) {
        impl.m_lockInterceptor.releaseLocker();
        impl.revertRun(true);
        throw;
    }
    if (!m_result) {
        impl.m_lockInterceptor.releaseLocker();
        impl.revertRun(true);
        impl.reportCode(352, DL::MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION, DL::SEVERITY_WARNING);
        return false;
    }
    if (!impl.commitNested()) {
        // The data provider rolled the refused commit back and reported it: one line for one failure.
        impl.m_lockInterceptor.releaseLocker();
        impl.undoOwnGroup();
        impl.m_data->restoreSourcesAfterRollback();
        return m_result = false;
    }
    return true;
}

// ---- Transactions ---------------------------------------------------------------------------------------------

bool CNOLController::Impl::isTransactionActive() const {
    return m_data->isTransactionActive();
}

bool CNOLController::Impl::settlePendingRollback() {
    if (!m_rollbackPending)
        return true;
    // The provider retries the rollback it owes and reports a refusal. It rolls back nothing else: a transaction
    // open now is another controller's.
    if (!m_data->takeBackOpenWork())
        return false;
    m_rollbackPending = false;
    m_transactions = 0;
    m_ownsTransaction = false;
    return true;
}

bool CNOLController::Impl::beginNested() {
    // After a refused rollback the database may still hold the failed work: nothing new starts on top of it.
    if (!settlePendingRollback())
        return false;
    if (m_transactions == 0) {
        // Work whose rollback the database refused, this controller's or another's, is taken back first: joined, it
        // would be committed by no one.
        if (!m_data->takeBackOpenWork())
            return false;
        // Another controller over the same provider may have one open: this one joins it and leaves its end to it.
        m_ownsTransaction = !m_data->isTransactionActive();
        if (m_ownsTransaction && !m_data->beginTransaction())
            return false;
    }
    ++m_transactions;
    return true;
}

bool CNOLController::Impl::commitNested() {
    if (m_transactions == 0)
        return true;
    if (m_transactions > 1) {
        --m_transactions;
        return true;
    }
    if (m_rollbackPending) {
        // What was asked to be rolled back is never committed.
        settlePendingRollback();
        return false;
    }
    m_transactions = 0;
    return !m_ownsTransaction || m_data->commitTransaction();
}

bool CNOLController::Impl::rollbackNested() {
    if (m_transactions == 0)
        return true;
    if (m_transactions > 1) {
        --m_transactions;
        return true;
    }
    if (!m_ownsTransaction) {
        m_transactions = 0;
        return true;
    }
    if (!m_data->rollbackTransaction()) {
        reportCode(353, DL::MSG_ROLLBACK_TRANSACTION_FAILED, DL::SEVERITY_ERROR);
        // The counter follows the database: still open, a later rollback retries; gone, nothing is left open.
        if (m_data->isTransactionActive())
            m_rollbackPending = true;
        else
            m_transactions = 0;
        return false;
    }
    m_transactions = 0;
    return true;
}

bool CNOLController::Impl::walkHistory(bool forward) {
    NOLHISTORY::CNOLHistory& history = *m_history;
    if (forward ? !history.canRedo() : !history.canUndo())
        return false;
    if (!beginNested()) {
        reportCode(352, DL::MSG_OPERATION_ABORTED_CANNOT_COMMIT_TRANSACTION, DL::SEVERITY_WARNING);
        return false;
    }
    // A refused step's walk is taken back in memory only: the rollback below restores the database.
    const auto inMemory = [] { return std::make_shared<DL::CNOLSrcUpdateAllowedGuard>(false); };
    if (!(forward ? history.redo(inMemory) : history.undo(inMemory))) {
        // The history took its walk back; what the walk wrote goes with the transaction.
        rollbackNested();
        m_data->restoreSourcesAfterRollback();
        if (const std::exception_ptr failure = history.takeFailure())
            std::rethrow_exception(failure);
        return false;
    }
    if (!commitNested()) {
        // The data provider rolled the refused commit back and reported it: the model walks back in memory and
        // the steps return to the stack they came from.
        const DL::CNOLSrcUpdateAllowedGuard modelOnly(false);
        if (forward)
            history.undo();
        else
            history.redo();
        m_data->restoreSourcesAfterRollback();
        return false;
    }
    return true;
}

// ---- Explicit locks -------------------------------------------------------------------------------------------

bool CNOLController::Impl::lockObject(const CNOLObjectUID& uid) {
    CNOLDsgnObj* object = resolveInput(uid, {}, USE_READ);
    if (!object)
        return false;
    if (object->isLocked() == CNOLDsgnObj::LOCK_THIS_CLIENT)
        return true;
    if (object->isLocked() == CNOLDsgnObj::LOCK_OTHER_CLIENT)
        return false;
    // A lock taken with write-through off would be a mark in memory only: the database would not hold it.
    const DL::CNOLSrcUpdateGuard writeThrough(true);
    try {
        object->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    } catch (CNOLDataLayerError& error) {
        addLocationObject(object);
        reportError(error);
        return false;
    }
    return object->isLocked() == CNOLDsgnObj::LOCK_THIS_CLIENT;
}

bool CNOLController::Impl::unlockObject(const CNOLObjectUID& uid) {
    CNOLDsgnObj* object = resolveInput(uid, {}, USE_READ);
    if (!object)
        return false;
    if (object->isLocked() == CNOLDsgnObj::LOCK_NONE)
        return true;
    const DL::CNOLSrcUpdateGuard writeThrough(true);
    try {
        object->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    } catch (CNOLDataLayerError& error) {
        addLocationObject(object);
        reportError(error);
        return false;
    }
    return object->isLocked() == CNOLDsgnObj::LOCK_NONE;
}

// ---- Block backups and the definitions check ------------------------------------------------------------------

bool CNOLController::Impl::forEachTableBlock(const UIDSet& blocks, bool (DL::CNOLData::*call)(const Quarry::Index&),
                                             bool reportRefusal) {
    bool accepted = true;
    for (const CNOLObjectUID& uid : blocks) {
        const CNOLDsgnObj* block = resolveInput(uid, {DL::CNOLDsgnBlock::isType}, USE_READ);
        accepted = accepted && block;
        // Drawn blocks and read-only sheets are kept by their own editors. A refusal does not stop the walk: the
        // other blocks still get theirs, and the caller learns from the answer.
        if (!block || block->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE || (m_data->*call)(indexOf(block)))
            continue;
        accepted = false;
        if (reportRefusal) {
            const SrcUIDPath kept = m_location;
            addLocationObject(block);
            CNOLDataLayerError error(204, DL::MSG_OBJECT_CANNOT_BE_CREATED,
                                     std::string(DL::LBL_QUARRY_SNAPSHOT) + DL::LBL_BLOCK + block->getName(),
                                     m_location, DL::SEVERITY_WARNING, false);
            reportError(error);
            m_location = kept;
        }
    }
    return accepted;
}

bool CNOLController::Impl::blocksBackup(const UIDSet& blocks) {
    // The data provider refuses a copy without a word: the refusal is told here.
    return forEachTableBlock(blocks, &DL::CNOLData::makeRollbackBlockCopy, true);
}

bool CNOLController::Impl::cleanBackups(const UIDSet& blocks) {
    // The data provider tells a refused removal itself.
    return forEachTableBlock(blocks, &DL::CNOLData::cleanBackup4Block, false);
}

bool CNOLController::Impl::checkDefsUpToDate(const UIDSet& definitions, const CNOLObjectUID& topBlock) {
    const CNOLDsgnObj* top = resolveInput(topBlock, {DL::CNOLDsgnBlock::isType}, USE_READ);
    if (!top)
        return false;
    std::set<CNOLObjectUID> changed;
    m_data->checkDefsUpToDate(definitions, changed);
    DL::CNOLIsUnderTopBlock under;
    under.setTopBlock(top);
    for (const CNOLObjectUID& uid : definitions) {
        const CNOLDsgnObj* definition = m_data->getObject(uid);
        if (!definition)
            continue;
        DL::CNOLInstancesForDef instances(m_data);
        definition->acceptVoyager(&instances);
        const bool outOfDate = changed.count(uid) != 0;
        for (DL::CNOLDsgnSymbol* instance : instances.getInstances())
            if (under.isUnder(instance, -1) && instance->isOutOfDate() != outOfDate)
                instance->setOutOfDate(outOfDate);
    }
    return true;
}

} // namespace NOL::NOLCTRL
