#include "history/NOLDataFuncInterceptors.h"

#include "datastore/NOLData.h"
#include "history/NOLDataFuncProps.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"
#include "platform/quarry/QuarryRecords.h"

#include <map>
#include <set>
#include <utility>

namespace NOL::NOLDATALAYER {

namespace {

// The function's object as a source object with a record of its own; null otherwise. Every function a dispatcher
// forwards during a dry run is a data function; anything else names no object.
CNOLDsgnSrcObj* sourceObjectOf(CNOLData* data, NOLHISTORY::CNOLFunction* function) {
    const auto* dataFunction = dynamic_cast<const CNOLDataFunc*>(function);
    if (!data || !dataFunction || dataFunction->getUID().isNull())
        return nullptr;
    const CNOLDsgnObj* object = data->getObject(dataFunction->getUID());
    if (!object)
        return nullptr;
    return CNOLIsSourceObject(object).getObject();
}

} // namespace

bool IsEraseFunc::test(NOLHISTORY::CNOLFunction* function) {
    m_result = false;
    if (function)
        function->acceptVoyager(this);
    return m_result;
}

// ---- lock interceptor

class CNOLLockInterceptor::Impl {
public:
    Impl(CNOLData* data, NOLOUTPUT::CNOLOutput* output) : m_data(data), m_output(output) {}

    void collect(NOLHISTORY::CNOLFunction* function) {
        if (m_locker)
            return;
        // Collected after the function ran: an erased object stays in the provider, marked deleted, until the next
        // refresh, so it is still found here.
        CNOLDsgnSrcObj* object = sourceObjectOf(m_data, function);
        if (!object)
            return;
        const Quarry::Index index = object->getUIDSrc();
        if (index.IsEmpty())
            return;
        // Inserted, not emplaced: most functions name a record already collected, and emplace would make a node
        // for it only to drop it.
        m_records.insert({index, IsEraseFunc().test(function)});
    }

    bool lock() {
        if (m_locker)
            return true;
        m_locker = std::make_unique<Quarry::IMultiLocker>();
        if (!m_data)
            return false;
        // Failures to bind or to add surface through DoLock's result.
        m_data->getSnapshot()->GetMultiLocker(*m_locker);
        for (const auto& [index, erase] : m_records)
            m_locker->AddLock(index, erase);
        return static_cast<bool>(m_locker->DoLock());
    }

    CNOLData* m_data;
    NOLOUTPUT::CNOLOutput* m_output;
    // By index, then without the erase mark before with it: one record may be held once with each mark.
    std::set<std::pair<Quarry::Index, bool>> m_records;
    std::unique_ptr<Quarry::IMultiLocker> m_locker;
};

CNOLLockInterceptor::CNOLLockInterceptor(CNOLData* data, NOLOUTPUT::CNOLOutput* output)
    : m_impl(std::make_unique<Impl>(data, output)) {}

CNOLLockInterceptor::~CNOLLockInterceptor() = default;

void CNOLLockInterceptor::onAfterExecute(NOLHISTORY::CNOLFunction* function) {
    m_impl->collect(function);
}

void CNOLLockInterceptor::onBeforeExecute(NOLHISTORY::CNOLFunction*) {}

bool CNOLLockInterceptor::lock() {
    return m_impl->lock();
}

bool CNOLLockInterceptor::isLocked() const {
    return m_impl->m_locker != nullptr;
}

void CNOLLockInterceptor::releaseLocker() {
    m_impl->m_locker.reset();
}

void CNOLLockInterceptor::reset() {
    m_impl->m_locker.reset();
    m_impl->m_records.clear();
}

std::size_t CNOLLockInterceptor::getCollectedCount() const {
    return m_impl->m_records.size();
}

// ---- erase interceptor

class CNOLSrcObjEraseInterceptor::Impl {
public:
    Impl(CNOLData* data, NOLOUTPUT::CNOLOutput* output) : m_data(data), m_output(output) {}

    void onAfterExecute(NOLHISTORY::CNOLFunction* function) {
        // The kind first: it is one call, and most functions erase nothing, so their object is not looked up.
        if (!IsEraseFunc().test(function))
            return;
        CNOLDsgnSrcObj* object = sourceObjectOf(m_data, function);
        if (!object)
            return;
        // The first index stays: a second erase of a revived object finds it unbound.
        m_erased.emplace(object->getUID(), object->getUIDSrc());
    }
    void onBeforeExecute(NOLHISTORY::CNOLFunction*) {}

    void finish() {
        for (const auto& [uid, index] : m_erased) {
            const CNOLDsgnObj* object = m_data->getObject(uid);
            if (CNOLDsgnSrcObj* source = object ? CNOLIsSourceObject(object).getObject() : nullptr)
                source->setUIDSrc(index);
        }
    }

    CNOLData* m_data;
    NOLOUTPUT::CNOLOutput* m_output;
    std::map<CNOLObjectUID, Quarry::Index> m_erased;
};

CNOLSrcObjEraseInterceptor::CNOLSrcObjEraseInterceptor(CNOLData* data, NOLOUTPUT::CNOLOutput* output)
    : m_impl(std::make_unique<Impl>(data, output)) {}

CNOLSrcObjEraseInterceptor::~CNOLSrcObjEraseInterceptor() = default;

void CNOLSrcObjEraseInterceptor::onAfterExecute(NOLHISTORY::CNOLFunction* function) {
    m_impl->onAfterExecute(function);
}

void CNOLSrcObjEraseInterceptor::onBeforeExecute(NOLHISTORY::CNOLFunction* function) {
    m_impl->onBeforeExecute(function);
}

void CNOLSrcObjEraseInterceptor::finish() {
    if (m_impl->m_data)
        m_impl->finish();
}

} // namespace NOL::NOLDATALAYER
