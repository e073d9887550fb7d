#pragma once

#include "datastore/NOLData.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryRecords.h"

#include <functional>
#include <memory>
#include <utility>

namespace NOL::NOLDATALAYER {

// A record just added to the database, removed again unless kept: when a later step of the adding fails (its index,
// its type, its global flag, its configuration), the error goes on to the caller and no record is left that the model
// does not hold. The removal never asks again the call that may just have failed: the record is removed by the index
// the adding read (bind) or, when that read failed, by the index of the lock its write container holds. A record that
// cannot be removed (the lock cannot be read either, the removal is refused) is told to the data provider, which then
// refuses to commit the transaction: its rollback takes the record away with the rest of the edit, so an edit that
// passes over a failed step cannot store what no model and no undo knows.
template <class Owner>
class CNOLAddedRecord {
public:
    using Remove = Quarry::Result (Owner::*)(const Quarry::Index&);
    using Forget = std::function<void(const Quarry::Index&)>;
    // `owner` is the locked record that took the new one (a block, the snapshot); `forget` lets go of what was bound
    // to the new record's index (a cache entry, the object's source index) before the record is removed.
    CNOLAddedRecord(CNOLData* data, const Quarry::MutableContainerT<Owner>& owner, Forget forget = {})
        : m_data(data), m_owner(owner), m_forget(std::move(forget)) {}
    // The same for a record the owner took already.
    template <class Record>
    CNOLAddedRecord(CNOLData* data, const Quarry::MutableContainerT<Owner>& owner,
                    const Quarry::MutableContainerT<Record>& record, Remove remove, Forget forget = {})
        : CNOLAddedRecord(data, owner, std::move(forget)) {
        added(record, remove);
    }
    CNOLAddedRecord(const CNOLAddedRecord&) = delete;
    CNOLAddedRecord& operator=(const CNOLAddedRecord&) = delete;
    ~CNOLAddedRecord() {
        if (m_kept || !m_remove || !m_added || !m_added->IsValid())
            return;
        Quarry::Index index = m_index;
        if (index.IsEmpty()) {
            bool locked = false;
            Quarry::LockInfo lock;
            if (m_added->IsLocked(locked, lock) && locked)
                index = lock.GetIndex();
        }
        if (!index.IsEmpty()) {
            if (m_forget)
                m_forget(index);
            if (((*m_owner).*m_remove)(index))
                return;
        }
        if (m_data)
            m_data->noteRecordLeftBehind();
    }

    // The record once the owner took it, and how the owner removes one of its kind.
    template <class Record>
    void added(const Quarry::MutableContainerT<Record>& record, Remove remove) {
        m_added = record.GetShared();
        m_remove = remove;
    }
    // The index the adding read: the removal uses it.
    void bind(const Quarry::Index& index) { m_index = index; }
    void keep() { m_kept = true; }

private:
    CNOLData* m_data;
    const Quarry::MutableContainerT<Owner>& m_owner;
    Forget m_forget;
    std::shared_ptr<const Quarry::IObject> m_added;
    Remove m_remove = nullptr;
    Quarry::Index m_index;
    bool m_kept = false;
};

} // namespace NOL::NOLDATALAYER
