#include "datastore/NOLDataHelpers.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnPort.h"

namespace NOL::NOLDATALAYER {

void disconnectAll(CNOLData* data, CNOLDsgnObj* object, const CNOLObjectType& kind, bool eraseConnected) {
    for (unsigned left = object->getCountConnect(kind); left > 0;) {
        CNOLDsgnObjIters range;
        object->getConnect(range, kind);
        if (range.atEnd())
            break;
        CNOLDsgnObj* connected = *range.current;
        if (!CNOLDsgnAttr::isType(connected))
            connected->disconnectObj(object);
        object->disconnectObj(connected);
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
    data->getConnectedConnectionCache(name, CNOLDsgnPort::isType.getId(), object->getUID(), found);
    if (found == nullObjectUID)
        return nullptr;
    return CNOLDsgnPort::isType.cast(data->getObject(found));
}

int compTypeMask(const Quarry::BitContainerT<Quarry::ECompType>& types) {
    return static_cast<int>(types.GetLowMask() & 0x7FFFFFFFu);
}

} // namespace NOL::NOLDATALAYER
