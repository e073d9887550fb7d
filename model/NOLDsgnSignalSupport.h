#pragma once

// Implementation share of the signal and slot classes (nets, buses, differential pairs, pins, ports): their own
// connection sets, the error codes they raise, and a few steps each of them repeats. Not included outside model/.

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"

#include <array>
#include <cassert>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER::SIGNALS {

// Codes of the data layer's errors raised by the signal and slot classes.
enum enumErrorCode : int {
    ERR_REFUSED = 102,           // the model does not take the connection or owner
    ERR_FLOW = 103,              // no differential-pair storage in this design flow
    ERR_NOT_FOUND = 202,         // a record (or its write container) could not be had
    ERR_NOT_LOCKED = 203,        // a record could not be locked
    ERR_RENAME = 205,            // a label or name was not written
    ERR_TYPE = 208,              // a type or flag was not written
    ERR_NET_LIST = 321,          // a bus's net list was not read or written
    ERR_OWNER = 332,             // a bus's owner bus was not written
    ERR_CONNECT = 333,           // a connection was not written
    ERR_DISCONNECT = 334,        // a disconnection was not written
    ERR_ALREADY_CONNECTED = 337, // a second differential pair
    ERR_SET_PAIR = 347,          // a differential pair was not written
    ERR_UNDO_PAIR = 349,         // a differential pair was not dissolved
};

// The refusal of a request the model does not take: no index path, severity error.
[[noreturn]] inline void throwRefused(int code, const std::string& message, const std::string& detail) {
    throw CNOLDataLayerError(code, message, detail, SrcUIDPath(), SEVERITY_ERROR, false);
}

// A failed database step: the index as the only path element, severity error.
[[noreturn]] inline void throwFailed(int code, const std::string& message, const std::string& detail,
                                     const Quarry::Index& index) {
    SrcUIDPath path;
    path.second.Add(index);
    throw CNOLDataLayerError(code, message, detail, path, SEVERITY_ERROR, false);
}

// Throws the step's error unless the call succeeded and ok holds (ok: the container the step filled is valid).
inline void checkStep(const Quarry::Result& result, bool ok, int code, const std::string& message,
                      const std::string& detail, const Quarry::Index& index) {
    checkQuarryResult(result, ok, &code, message, detail, index);
}

// The record cache of the object's provider, or null while no project is open (a write then fails like a record
// that cannot be had, instead of reaching for a cache that does not exist).
inline CNOLSrcUIDManagerCache* recordCacheOf(CNOLData* data) {
    return data && data->isOpen() && data->getSnapshot().IsValid() ? &data->getSrcUIDManagerCache() : nullptr;
}

// A container of a record through the provider's cache, as the cache's get answers; a failure while no project is
// open.
template <class Out, class Get>
Quarry::Result fetchRecord(CNOLData* data, Get get, const Quarry::Index& record, Out& out) {
    CNOLSrcUIDManagerCache* cache = recordCacheOf(data);
    return cache ? (cache->*get)(out, record) : Quarry::Result::Failure(Quarry::eErrorDesign, 0, "no project is open");
}

// The write container of a record through the provider's cache; fails the step with 202 when it cannot be had. The
// cache answers success only with a container it has just found valid, so the container is not asked again (each
// ask is a database lookup, and a removal writes the records of tens of thousands of pins).
template <class I>
Quarry::MutableContainerT<I> lockedRecord(CNOLData* data,
                                          Quarry::Result (CNOLSrcUIDManagerCache::*get)(Quarry::MutableContainerT<I>&,
                                                                                        const Quarry::Index&),
                                          const Quarry::Index& record, const std::string& message,
                                          const std::string& detail, const Quarry::Index& errorIndex) {
    Quarry::MutableContainerT<I> out;
    const Quarry::Result result = fetchRecord(data, get, record, out);
    checkStep(result, !out.IsEmpty(), ERR_NOT_FOUND, message, detail, errorIndex);
    return out;
}

// The read container of a record through the provider's cache; fails the step with 202 when it cannot be had.
template <class I>
Quarry::ContainerT<const I> readRecord(CNOLData* data,
                                       Quarry::Result (CNOLSrcUIDManagerCache::*get)(Quarry::ContainerT<const I>&,
                                                                                     const Quarry::Index&),
                                       const Quarry::Index& record, const std::string& message,
                                       const std::string& detail, const Quarry::Index& errorIndex) {
    Quarry::ContainerT<const I> out;
    const Quarry::Result result = fetchRecord(data, get, record, out);
    checkStep(result, !out.IsEmpty(), ERR_NOT_FOUND, message, detail, errorIndex);
    return out;
}

// Reads the object's record through its own record getter and locks it for this client: the write container
// that keeps the record locked while it lives. Fails with 202 when the record cannot be read, 203 when it cannot
// be locked; the texts name the object and its kind.
template <class I>
Quarry::MutableContainerT<I> takeRecordLock(const CNOLDsgnSrcObj& object,
                                            Quarry::Result (Quarry::IUIDManager::*read)(Quarry::ContainerT<const I>&,
                                                                                        const Quarry::Index&) const) {
    const std::string text = object.getName() + " " + getDsgnObjTypeName(&object);
    const Quarry::Index index = object.getUIDSrc();
    // Each result is taken before the container it filled is tested: arguments have no order of evaluation.
    Quarry::ContainerT<const I> record;
    const Quarry::Result got = (object.getSrcUIDManager()->*read)(record, index);
    checkStep(got, record.IsValid(), ERR_NOT_FOUND, MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER + text, "", index);
    Quarry::MutableContainerT<I> locked;
    const Quarry::Result lock = Quarry::LockerT<I>::Lock(record, locked);
    checkStep(lock, locked.IsValid(), ERR_NOT_LOCKED, MSG_OBJECT_CANNOT_BE_CREATED + text, "", index);
    return locked;
}

// Whether a Lock call that left the object with lockType must also take the record: only this client's lock
// does (the settled rule on lock type 2), only with write-through on, and not again while a valid lock is held.
inline bool needsRecordLock(const CNOLDsgnObj& object, CNOLDsgnObj::enumLockType type, bool held) {
    return object.isLocked() == type && type == CNOLDsgnObj::LOCK_THIS_CLIENT && CNOLDsgnSrcObj::getSrcUpdate() &&
           !held;
}

// The connected objects of kind T, copied out first: the callers change connections while they walk them.
template <class T>
std::vector<T*> connectedOf(const CNOLDsgnObj& object) {
    std::vector<T*> out;
    CNOLDsgnObjIters range;
    object.getConnect(range, T::isType);
    for (; !range.atEnd(); ++range.current)
        if (T* typed = T::isType.cast(*range.current))
            out.push_back(typed);
    return out;
}

// An object's own connection sets, one per kind it takes, registered in its object map. The sets live as long as
// the object's implementation record, so the map may point at them.
template <std::size_t N>
class CNOLKindSets {
public:
    explicit CNOLKindSets(std::initializer_list<CNOLObjectType> kinds) {
        assert(kinds.size() == N && "one set per kind named");
        m_kinds[0] = static_cast<std::uint8_t>(N);
        std::size_t i = 1;
        for (const CNOLObjectType& kind : kinds)
            m_kinds[i++] = kind.getId();
    }
    CNOLKindSets(const CNOLKindSets&) = delete;
    CNOLKindSets& operator=(const CNOLKindSets&) = delete;

    void registerWith(CNOLObjListMap& map) { map.addLists(m_kinds.data(), m_sets.data()); }
    // Makes these sets hold what other's hold, keeping the map's all-objects set in step.
    void assignFrom(const CNOLKindSets& other, CNOLObjListMap& map) {
        if (this == &other)
            return;
        for (std::size_t i = 0; i < N; ++i) {
            const CNOLObjectType kind(m_kinds[i + 1]);
            const CNOLDsgnObjSet before = m_sets[i];
            for (CNOLDsgnObj* object : before)
                map.removeObject(kind, object);
            const CNOLDsgnObjSet source = other.m_sets[i];
            for (CNOLDsgnObj* object : source)
                map.addObject(kind, object);
        }
    }

private:
    // One set per kind, in the object itself: the object map points at them.
    std::array<CNOLDsgnObjSet, N> m_sets;
    // The count, then the kinds, as the object map takes them.
    std::array<std::uint8_t, N + 1> m_kinds{};
};

// How a slot kind reaches its record: the record interface (IPin or IPort), the cache getter and the kind label.
template <class I>
struct SlotRecord {
    Quarry::Result (CNOLSrcUIDManagerCache::*get)(Quarry::MutableContainerT<I>&, const Quarry::Index&);
    const char* label;
};

// Writes a slot's direction to its record; a direction without a database pin type fails with 208.
template <class I>
void writeSlotType(CNOLData* data, CNOLDsgnSlot* slot, const SlotRecord<I>& kind, CNOLDsgnSlot::enumSlotType type) {
    const std::string detail = kind.label + slot->getName();
    const Quarry::Index index = slot->getUIDSrc();
    const Quarry::MutableContainerT<I> self =
        lockedRecord<I>(data, kind.get, index, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
    Quarry::EPinType pinType = Quarry::ePinNone;
    if (!CNOLDsgnSlot::dirNOL2Quarry.lookup(type, pinType))
        throwFailed(ERR_TYPE, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
    checkStep(self->SetType(pinType), true, ERR_TYPE, MSG_CANNOT_SET_OBJECT_TYPE, detail, index);
}

// Writes a slot's connection to (or from) a net or a bus into both records; nets go in at bit netBit. The texts of
// a failure are made only when a step fails: a removal writes this once for every pin.
template <class I>
void writeSlotSignal(CNOLData* data, CNOLDsgnSlot* slot, const SlotRecord<I>& kind, CNOLDsgnSrcObj* signal,
                     bool connect, int netBit) {
    CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(signal);
    CNOLDsgnBus* bus = net ? nullptr : CNOLDsgnBus::isType.cast(signal);
    if (!net && !bus)
        return;
    const Quarry::Index index = slot->getUIDSrc();
    const int code = connect ? ERR_CONNECT : ERR_DISCONNECT;
    const auto check = [&](const Quarry::Result& result, bool ok, int failure) {
        if (result && ok)
            return;
        const std::string message =
            (connect ? MSG_CANNOT_CONNECT : MSG_CANNOT_DISCONNECT) + getDsgnObjTypeName(signal) + signal->getName();
        checkStep(result, ok, failure, message, kind.label + slot->getName(), index);
    };
    const auto locked = [&](auto get, const Quarry::Index& record, auto& out) {
        const Quarry::Result result = fetchRecord(data, get, record, out);
        check(result, !out.IsEmpty(), ERR_NOT_FOUND);
    };
    Quarry::MutableContainerT<I> self;
    locked(kind.get, index, self);
    if (net) {
        Quarry::MutableContainerT<Quarry::INet> record;
        locked(&CNOLSrcUIDManagerCache::getMutableNet, net->getUIDSrc(), record);
        check(connect ? self->Connect(*record, netBit) : self->Disconnect(*record), true, code);
    } else {
        Quarry::MutableContainerT<Quarry::IBus> record;
        locked(&CNOLSrcUIDManagerCache::getMutableBus, bus->getUIDSrc(), record);
        check(connect ? self->Connect(*record) : self->Disconnect(*record), true, code);
    }
}

} // namespace NOL::NOLDATALAYER::SIGNALS
