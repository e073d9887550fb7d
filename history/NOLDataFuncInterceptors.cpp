#include "history/NOLDataFuncInterceptors.h"

#include "datastore/NOLData.h"
#include "history/NOLDataFuncProps.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"
#include "platform/quarry/QuarryRecords.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {

namespace {

// The function as a data function, or null. The answer depends on the function's class alone, and the run-time
// cast compares the names of the classes on its way, which a dry run of a large operation paid for tens of
// thousands of functions of a handful of classes: the answers for the last classes seen are kept.
class DataFuncOf {
public:
    const CNOLDataFunc* operator()(NOLHISTORY::CNOLFunction* function) {
        if (!function)
            return nullptr;
        const std::type_info* const type = &typeid(*function);
        for (const Known& known : m_known)
            if (known.type == type)
                return known.isData ? static_cast<const CNOLDataFunc*>(function) : nullptr;
        const auto* dataFunction = dynamic_cast<const CNOLDataFunc*>(function);
        m_known[m_next] = Known{type, dataFunction != nullptr};
        m_next = (m_next + 1) % m_known.size();
        return dataFunction;
    }

private:
    struct Known {
        const std::type_info* type = nullptr;
        bool isData = false;
    };
    std::array<Known, 16> m_known{};
    std::size_t m_next = 0;
};

// The function's object as a source object with a record of its own; null otherwise. Every function a dispatcher
// forwards during a dry run is a data function; anything else names no object.
CNOLDsgnSrcObj* sourceObjectOf(CNOLData* data, const CNOLDataFunc* dataFunction) {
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
        CNOLDsgnSrcObj* object = sourceObjectOf(m_data, m_dataFuncOf(function));
        if (!object)
            return;
        const Quarry::Index index = object->getUIDSrc();
        if (index.IsEmpty())
            return;
        const Record record{index, IsEraseFunc().test(function)};
        // Most functions name the record of the one before (the steps on one pin follow each other).
        if (!m_records.empty() && m_records.back() == record)
            return;
        // Settled when the list would grow past twice what it held settled, so that it stays near the number of
        // records however many functions name them.
        if (m_records.size() == m_records.capacity() && m_records.size() >= 2 * m_settled)
            settle();
        m_records.push_back(record);
    }

    // Sorts the records by index, then without the erase mark before with it, each once: one record may be held
    // once with each mark.
    void settle() {
        if (m_records.size() == m_settled)
            return;
        std::sort(m_records.begin(), m_records.end());
        m_records.erase(std::unique(m_records.begin(), m_records.end()), m_records.end());
        m_settled = m_records.size();
    }

    bool lock() {
        if (m_locker)
            return true;
        m_locker = std::make_unique<Quarry::IMultiLocker>();
        if (!m_data)
            return false;
        settle();
        // The first call refused ends the lock: nothing is locked.
        m_result = m_data->getSnapshot()->GetMultiLocker(*m_locker);
        if (!m_result)
            return false;
        for (const auto& [index, erase] : m_records)
            if (m_result = m_locker->AddLock(index, erase); !m_result)
                return false;
        m_result = m_locker->DoLock();
        return static_cast<bool>(m_result);
    }

    void clear() {
        m_records.clear();
        m_settled = 0;
    }

    CNOLData* m_data;
    NOLOUTPUT::CNOLOutput* m_output;
    // As collected; settled, the first m_settled are in order and each once. A list, not a set: a dry run names a
    // record from tens of thousands of functions, and a node per record cost more than sorting once.
    using Record = std::pair<Quarry::Index, bool>;
    std::vector<Record> m_records;
    std::size_t m_settled = 0;
    std::unique_ptr<Quarry::IMultiLocker> m_locker;
    // What the database answered the last lock: the first call of it that failed.
    Quarry::Result m_result;
    DataFuncOf m_dataFuncOf;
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

const Quarry::Result& CNOLLockInterceptor::getLockResult() const {
    return m_impl->m_result;
}

bool CNOLLockInterceptor::isLocked() const {
    return m_impl->m_locker != nullptr;
}

void CNOLLockInterceptor::releaseLocker() {
    m_impl->m_locker.reset();
}

void CNOLLockInterceptor::reset() {
    m_impl->m_locker.reset();
    m_impl->clear();
}

std::size_t CNOLLockInterceptor::getCollectedCount() const {
    m_impl->settle();
    return m_impl->m_records.size();
}

// ---- erase interceptor

class CNOLSrcObjEraseInterceptor::Impl {
public:
    Impl(CNOLData* data, NOLOUTPUT::CNOLOutput* output) : m_data(data), m_output(output) {}

    void onAfterExecute(NOLHISTORY::CNOLFunction* function) {
        // The kind first: it is one call, and most functions are no erase.
        if (!IsEraseFunc().test(function))
            return;
        CNOLDsgnSrcObj* object = sourceObjectOf(m_data, m_dataFuncOf(function));
        if (!object)
            return;
        m_erased.emplace_back(object->getUID(), object->getUIDSrc());
    }
    void onBeforeExecute(NOLHISTORY::CNOLFunction*) {}

    void finish() {
        // The first index of an object stays: a second erase of a revived object finds it unbound.
        std::stable_sort(m_erased.begin(), m_erased.end(),
                         [](const Erased& a, const Erased& b) { return a.first < b.first; });
        m_erased.erase(std::unique(m_erased.begin(), m_erased.end(),
                                   [](const Erased& a, const Erased& b) { return a.first == b.first; }),
                       m_erased.end());
        // The provider's table too: the erase took the index out of it, and a revived object left out of it is
        // found by no lookup by record (a refused deletion's objects could not be deleted again).
        for (const auto& [uid, index] : m_erased) {
            const CNOLDsgnObj* object = m_data->getObject(uid);
            CNOLDsgnSrcObj* source = object ? CNOLIsSourceObject(object).getObject() : nullptr;
            if (!source)
                continue;
            if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
                source->setUIDSrc(index);
            else
                m_data->rebindSource(source, index);
        }
    }

    CNOLData* m_data;
    NOLOUTPUT::CNOLOutput* m_output;
    // In the order erased. A list sorted once at the end, not a map: a dry run erases tens of thousands of records,
    // and a node each cost more than the sort.
    using Erased = std::pair<CNOLObjectUID, Quarry::Index>;
    std::vector<Erased> m_erased;
    DataFuncOf m_dataFuncOf;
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
