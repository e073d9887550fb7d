#pragma once

#include "history/NOLFunctionVoyager.h"
#include "platform/quarry/QuarryValues.h"

#include <memory>

namespace NOL::NOLOUTPUT {
class CNOLOutput;
} // namespace NOL::NOLOUTPUT

namespace NOL::NOLDATALAYER {

class CNOLData;

// Whether a function is an erase.
class IsEraseFunc final : public NOLHISTORY::CNOLFunctionVoyager {
public:
    bool test(NOLHISTORY::CNOLFunction* function);

    using NOLHISTORY::CNOLFunctionVoyager::acceptFunction;
    void acceptFunction(CNOLEraseFunc*) override { m_result = true; }

private:
    bool m_result = false;
};

// Listens to a dry run and collects the database record of every object the data functions change (the function's
// own object; targets are not collected), marking the records an erase touched; lock then locks them all in the
// database at once, so that the real run holds every lock it needs or does not start. Objects without a record of
// their own, and objects the dry run created, are not collected. While locked it collects nothing.
class CNOLLockInterceptor final : public NOLHISTORY::CNOLFunctionCollector {
public:
    // Neither is owned; nothing is written to the output channel.
    CNOLLockInterceptor(CNOLData* data, NOLOUTPUT::CNOLOutput* output);
    ~CNOLLockInterceptor();
    CNOLLockInterceptor(const CNOLLockInterceptor&) = delete;
    CNOLLockInterceptor& operator=(const CNOLLockInterceptor&) = delete;

    void onAfterExecute(NOLHISTORY::CNOLFunction* function) override;
    void onBeforeExecute(NOLHISTORY::CNOLFunction* function) override;

    // Locks every collected record, all or none; true when the database granted them. Already locked: true at once,
    // the database untouched. A refusal keeps the interceptor locked until releaseLocker or reset.
    bool lock();
    // What the database answered the last lock: a refusal for records another session holds or that are gone
    // (ErrorCode::LockedByOther, RecordGone), or the call that failed.
    const Quarry::Result& getLockResult() const;
    bool isLocked() const;
    // Gives the locks back; the collected records stay.
    void releaseLocker();
    // Gives the locks back and forgets the records, ready for the next run.
    void reset();
    // How many records are collected (a record collected without and with the erase mark counts twice).
    std::size_t getCollectedCount() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Listens to a dry run and remembers the database index of every object it erases; finish gives the indexes back
// once the dry run has been undone, so that the revived objects are bound to their records again for the real run.
class CNOLSrcObjEraseInterceptor final : public NOLHISTORY::CNOLFunctionCollector {
public:
    CNOLSrcObjEraseInterceptor(CNOLData* data, NOLOUTPUT::CNOLOutput* output);
    ~CNOLSrcObjEraseInterceptor();
    CNOLSrcObjEraseInterceptor(const CNOLSrcObjEraseInterceptor&) = delete;
    CNOLSrcObjEraseInterceptor& operator=(const CNOLSrcObjEraseInterceptor&) = delete;

    void onAfterExecute(NOLHISTORY::CNOLFunction* function) override;
    void onBeforeExecute(NOLHISTORY::CNOLFunction* function) override;

    // Binds every remembered object that still resolves to the index it had when it was erased.
    void finish();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLDATALAYER
