#pragma once

#include "datastore/NOLData.h"
#include "platform/quarry/QuarryContainers.h"
#include "platform/quarry/QuarryValues.h"

#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLDsgnPort;
class CNOLDsgnSlot;

// Cuts every connection of object of the kind (the none type: all kinds), both ways; attributes keep their side.
// With eraseConnected, every object cut off (but an attributes collection) is itself cut from everything and erased.
// Used when objects are removed and when a database deletion is applied.
void disconnectAll(CNOLData* data, CNOLDsgnObj* object, const CNOLObjectType& kind, bool eraseConnected);

// The port of that name connected to object, through the provider's connection cache; null when none.
CNOLDsgnPort* findConnectedPort(CNOLData* data, const CNOLDsgnObj* object, const std::string& name);

// The mask with bit v set for every component type v in the list (values past 31 do not fit and are left out).
int compTypeMask(const Quarry::BitContainerT<Quarry::ECompType>& types);

// Connects a loaded pin or port with the loaded nets the database lists for it, both ways (net to slot, then slot
// to net). Entries whose record is gone, whose index is empty or that the model does not hold are skipped.
void connectNetsOfSlot(CNOLData* data, const Quarry::IteratorT<const Quarry::INet>& nets, CNOLDsgnSlot* slot);

// The same for buses, taking only a bus whose member names are all there as connected nets: a bus still missing
// member nets would count the slot wrongly.
void connectBusesOfSlot(CNOLData* data, const Quarry::IteratorT<const Quarry::IBus>& buses, CNOLDsgnSlot* slot);

// The two steps of each, for a loader that reads first and connects later: the indexes of the entries whose record
// is there and whose index is not empty, appended to out in order; then the connections by those indexes.
template <class I>
void appendSignalIndexes(const Quarry::IteratorT<const I>& records, std::vector<Quarry::Index>& out) {
    for (std::size_t i = 0; i < records.GetCount(); ++i) {
        const Quarry::ContainerT<const I> record = records.GetAt(i);
        Quarry::Index index;
        if (record.IsValid() && record->GetIndex(index) && !index.IsEmpty())
            out.push_back(index);
    }
}
void connectNetsOfSlot(CNOLData* data, const Quarry::Index* first, const Quarry::Index* last, CNOLDsgnSlot* slot);
void connectBusesOfSlot(CNOLData* data, const Quarry::Index* first, const Quarry::Index* last, CNOLDsgnSlot* slot);

// True for an object whose parent is the candidate.
class isParentOf {
public:
    explicit isParentOf(const CNOLDsgnObj* parent) : m_parent(parent) {}
    bool operator()(const CNOLDsgnObj* object) const { return object && object->getParent() == m_parent; }

private:
    const CNOLDsgnObj* m_parent;
};

} // namespace NOL::NOLDATALAYER
