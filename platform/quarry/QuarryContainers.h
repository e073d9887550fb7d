#pragma once

// Handles to records. A read container (ContainerT<const I>) is a cheap, freely copied handle; it turns invalid
// once its record is gone (removed by any session, or its creation rolled back). A write container
// (MutableContainerT<I>) is made by LockerT<I>::Lock and holds this session's lock on the record: locks are
// counted per session, and the lock is released when the session's last write container on the record goes.

#include "platform/quarry/QuarryExport.h"
#include "platform/quarry/QuarryValues.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace Quarry {

class IObject;
class IBlock;
class IComp;
class INet;
class INetSkR;
class IBus;
class IPin;
class IPort;
class IGroup;
class IConfig;
class IPath;
class ISnapshot;

namespace detail {
class LockToken;
class Cursor;

// True while the token still holds its lock (the session has not detached, the design is open).
NOL_QUARRY_API bool tokenHeld(const LockToken& token);

// Takes this session's lock on the record of `in` and gives a writable handle of the same record.
NOL_QUARRY_API Result lockRecord(const std::shared_ptr<const IObject>& in, std::shared_ptr<IObject>& out,
                                 std::shared_ptr<LockToken>& token);

// Number of entries of a cursor and the read handle of one of them.
NOL_QUARRY_API std::size_t cursorCount(const Cursor& cursor);
NOL_QUARRY_API std::shared_ptr<const IObject> cursorAt(const Cursor& cursor, std::size_t i);

// Stand-ins behind empty containers: every call on them fails with ErrorCode::EmptyContainer.
NOL_QUARRY_API IBlock* emptyRecord(IBlock*);
NOL_QUARRY_API IComp* emptyRecord(IComp*);
NOL_QUARRY_API INet* emptyRecord(INet*);
NOL_QUARRY_API INetSkR* emptyRecord(INetSkR*);
NOL_QUARRY_API IBus* emptyRecord(IBus*);
NOL_QUARRY_API IPin* emptyRecord(IPin*);
NOL_QUARRY_API IPort* emptyRecord(IPort*);
NOL_QUARRY_API IGroup* emptyRecord(IGroup*);
NOL_QUARRY_API IConfig* emptyRecord(IConfig*);
NOL_QUARRY_API IPath* emptyRecord(IPath*);
NOL_QUARRY_API ISnapshot* emptyRecord(ISnapshot*);

template <class I>
I* emptyOf() {
    return detail::emptyRecord(static_cast<std::remove_const_t<I>*>(nullptr));
}
} // namespace detail

// A read handle. I is a record interface, usually const (ContainerT<const INet>).
template <class I>
class ContainerT {
public:
    ContainerT() = default;
    explicit ContainerT(std::shared_ptr<I> handle) : m_p(std::move(handle)) {}
    template <class J, std::enable_if_t<std::is_convertible_v<J*, I*>, int> = 0>
    ContainerT(const ContainerT<J>& other) : m_p(other.GetShared()) {} // NOLINT

    // True while the container has a record that still exists.
    bool IsValid() const { return m_p && m_p->IsValid(); }
    bool IsEmpty() const { return !m_p; }
    // Never null: an empty container answers every call with a failure.
    I* operator->() const { return m_p ? m_p.get() : detail::emptyOf<I>(); }
    I& operator*() const { return *operator->(); }
    I* Get() const { return operator->(); }
    void Release() { m_p.reset(); }
    const std::shared_ptr<I>& GetShared() const { return m_p; }

private:
    std::shared_ptr<I> m_p;
};

// A write handle: holds this session's lock on the record while it (or a copy of it) lives.
template <class I>
class MutableContainerT {
public:
    MutableContainerT() = default;
    MutableContainerT(std::shared_ptr<I> handle, std::shared_ptr<detail::LockToken> token)
        : m_p(std::move(handle)), m_token(std::move(token)) {}

    // True while the record exists and the lock is still held.
    bool IsValid() const { return m_p && m_token && detail::tokenHeld(*m_token) && m_p->IsValid(); }
    bool IsEmpty() const { return !m_p; }
    I* operator->() const { return m_p ? m_p.get() : detail::emptyOf<I>(); }
    I& operator*() const { return *operator->(); }
    I* Get() const { return operator->(); }
    // Gives up this handle's share of the lock.
    void Release() {
        m_p.reset();
        m_token.reset();
    }
    operator ContainerT<const I>() const { return ContainerT<const I>(m_p); } // NOLINT: writers can read
    ContainerT<const I> AsConst() const { return ContainerT<const I>(m_p); }
    const std::shared_ptr<I>& GetShared() const { return m_p; }

private:
    std::shared_ptr<I> m_p;
    std::shared_ptr<detail::LockToken> m_token;
};

// Turns a read handle into a write handle by taking this session's lock on the record. Fails with
// ErrorCode::LockedByOther while another session holds the record (or has changed it in a transaction that is
// still open); the same session may lock a record any number of times.
template <class I>
class LockerT {
public:
    static Result Lock(const ContainerT<const I>& in, MutableContainerT<I>& out) {
        std::shared_ptr<IObject> handle;
        std::shared_ptr<detail::LockToken> token;
        Result r = detail::lockRecord(in.GetShared(), handle, token);
        if (!r)
            return r;
        out = MutableContainerT<I>(std::static_pointer_cast<I>(handle), std::move(token));
        return r;
    }
};

// The records of one listing, fixed when the listing was made. Handles are made as entries are read; an entry
// whose record was removed meanwhile reads as an invalid container.
template <class I>
class IteratorT {
public:
    IteratorT() = default;
    explicit IteratorT(std::shared_ptr<const detail::Cursor> cursor) : m_cursor(std::move(cursor)) {}

    std::size_t GetCount() const { return m_cursor ? detail::cursorCount(*m_cursor) : 0; }
    std::size_t size() const { return GetCount(); }
    ContainerT<I> GetAt(std::size_t i) const {
        if (!m_cursor || i >= GetCount())
            return {};
        return ContainerT<I>(std::static_pointer_cast<I>(detail::cursorAt(*m_cursor, i)));
    }

    // Cursor style: First, then IsDone / GetCurrent / Next.
    void First() { m_pos = 0; }
    bool IsDone() const { return m_pos >= GetCount(); }
    void Next() { ++m_pos; }
    ContainerT<I> GetCurrent() const { return GetAt(m_pos); }

    class const_iterator {
    public:
        const_iterator(const IteratorT* owner, std::size_t pos) : m_owner(owner), m_pos(pos) {}
        ContainerT<I> operator*() const { return m_owner->GetAt(m_pos); }
        const_iterator& operator++() {
            ++m_pos;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return m_pos != o.m_pos; }
        bool operator==(const const_iterator& o) const { return m_pos == o.m_pos; }

    private:
        const IteratorT* m_owner;
        std::size_t m_pos;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, GetCount()); }

private:
    std::shared_ptr<const detail::Cursor> m_cursor;
    std::size_t m_pos = 0;
};

} // namespace Quarry
