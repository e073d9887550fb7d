/*
 * Helpers for the data provider's connection handling: cutting an object's connections, finding a
 * connected port through the connection cache, linking a slot with the nets and buses the database
 * lists for it, and turning a component type list into a bitmask. The slot connectors work in two
 * layers: the iterator overloads gather the non-empty record indexes through appendSignalIndexes,
 * then pass that index range to the pointer overloads, which look each index up as a loaded object
 * and connect both ways.
 */
#include "datastore/NOLDataHelpers.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSlot.h"
#include "platform/quarry/QuarryRecords.h"

namespace NOL::NOLDATALAYER {

void disconnectAll(CNOLData* data, CNOLDsgnObj* object, const CNOLObjectType& kind, bool eraseConnected) {
    // left starts at the count of connections of that kind and is refreshed after each removal;
    // the range is fetched again on every pass because each removal changes the sets it points
    // into.
    for (unsigned left = object->getCountConnect(kind); left > 0;) {
        CNOLDsgnObjIters range;
        object->getConnect(range, kind);
        if (range.atEnd())
            break;
        // The newest first: it is the last member of the sets that hold it, so taking it out moves nothing, where
        // taking the oldest first would move every other member of a block's sets once per object.
        CNOLDsgnObj* connected = *(range.last - 1);
        // For an attribute only the object's own link is removed, so the attribute still refers to
        // object.
        if (!CNOLDsgnAttr::isType(connected))
            connected->disconnectObj(object);
        object->disconnectObj(connected);
        // The recursive call uses the none type and eraseConnected false, so the connected object
        // loses its links of every kind before it is erased, and erasure goes no deeper than this
        // one level.
        if (eraseConnected && !CNOLDsgnAttrs::isType(connected)) {
            disconnectAll(data, connected, noneObjectType, false);
            data->eraseObject(connected->getUID());
        }
        // An object that refuses to let go would be met again and again: stop rather than loop.
        const unsigned now = object->getCountConnect(kind);
        if (now >= left)
            break;
        left = now;
    }
}

CNOLDsgnPort* findConnectedPort(CNOLData* data, const CNOLDsgnObj* object, const std::string& name) {
    CNOLObjectUID found;
    // The lookup is by name, port type id and owner identity; a result equal to nullObjectUID
    // means no match.
    data->getConnectedConnectionCache(name, CNOLDsgnPort::isType.getId(), object->getUID(), found);
    if (found == nullObjectUID)
        return nullptr;
    return CNOLDsgnPort::isType.cast(data->getObject(found));
}

void connectNetsOfSlot(CNOLData* data, const Quarry::Index* first, const Quarry::Index* last, CNOLDsgnSlot* slot) {
    if (!data || !slot)
        return;
    for (; first != last; ++first) {
        // An index whose object is not loaded, or is not a net, casts to null and is skipped.
        CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(data->getObjectBySource(*first));
        if (!net)
            continue;
        net->connectObj(slot);
        slot->connectObj(net);
    }
}

void connectBusesOfSlot(CNOLData* data, const Quarry::Index* first, const Quarry::Index* last, CNOLDsgnSlot* slot) {
    if (!data || !slot)
        return;
    for (; first != last; ++first) {
        CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(data->getObjectBySource(*first));
        // A bus is connected only when the length of its member net list equals its count of
        // connected nets: a bus with 4 member names and 3 nets connected so far is skipped.
        if (!bus || bus->getNets().size() != bus->getCountConnect(CNOLDsgnNet::isType))
            continue;
        bus->connectObj(slot);
        slot->connectObj(bus);
    }
}

void connectNetsOfSlot(CNOLData* data, const Quarry::IteratorT<const Quarry::INet>& nets, CNOLDsgnSlot* slot) {
    std::vector<Quarry::Index> indexes;
    // Gathering the indexes first lets the same pointer overload serve a loader that reads now and
    // connects later.
    appendSignalIndexes(nets, indexes);
    connectNetsOfSlot(data, indexes.data(), indexes.data() + indexes.size(), slot);
}

void connectBusesOfSlot(CNOLData* data, const Quarry::IteratorT<const Quarry::IBus>& buses, CNOLDsgnSlot* slot) {
    std::vector<Quarry::Index> indexes;
    appendSignalIndexes(buses, indexes);
    connectBusesOfSlot(data, indexes.data(), indexes.data() + indexes.size(), slot);
}

int compTypeMask(const Quarry::BitContainerT<Quarry::ECompType>& types) {
    // Only the low 31 bits are kept, so the int stays non-negative: a low mask with bits 0 and 3
    // set gives 9, while bit 31 is dropped.
    return static_cast<int>(types.GetLowMask() & 0x7FFFFFFFu);
}

} // namespace NOL::NOLDATALAYER
