/*
 * Defines the acceptVoyager override of each of the fifteen concrete data events. Each override
 * passes itself to the voyager. Because `this` has the concrete class's static type there,
 * overload resolution picks the voyager's operation for exactly that class, so handlers never test
 * an event's class.
 */
#include "datastore/NOLDataEvent.h"

namespace NOL::NOLDATALAYER {

// The call has to stay in every concrete class. Written once in a base such as CNOLDataEventAdd,
// `this` would have the base's type, and no acceptEvent overload takes that type.
void CNOLDataEventAfterAdd::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventBeforeAdd::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventAfterDelete::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventBeforeDelete::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventAfterChange::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventBeforeChange::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventAfterConnectivityChange::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventBeforeConnectivityChange::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventAfterImport::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventBeforeImport::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventLock::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
// Dispatch goes by the class, so it does not matter that the family name reads
// "CNOLDataEventUnlock".
void CNOLDataEventUnLock::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventBroadcastMsg::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventBeforeTransaction::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}
void CNOLDataEventAfterTransaction::acceptVoyager(CNOLDataEventVoyager& voyager) {
    voyager.acceptEvent(this);
}

} // namespace NOL::NOLDATALAYER
