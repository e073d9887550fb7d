// Applying database events: the data provider's handlers for the data events that the notification thread hands
// it. They make the in-memory design follow the database with write-through off, so nothing of this is written back
// and nothing reaches the edit history; the refresh after each batch settles creations and deletions.

#include "datastore/NOLData.h"

#include "datastore/NOLDataEvent.h"
#include "datastore/NOLDataHelpers.h"
#include "datastore/NOLDataImpl.h"
#include "datastore/NOLEventChange.h"
#include "datastore/NOLModelUpkeep.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLTypePredicates.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

namespace {

constexpr char databaseUpdatePrefix[] = "Database Update ";

template <class I>
Quarry::Index indexOf(const Quarry::ContainerT<const I>& record) {
    Quarry::Index index;
    if (record.IsValid())
        record->GetIndex(index);
    return index;
}

template <class T>
T* make(CNOLData* data, void (*factory)(T*&, CNOLData*, const CNOLObjectUID&)) {
    T* object = nullptr;
    factory(object, data, nullObjectUID);
    return object;
}

bool isPortComponent(CNOLDsgnObj* object) {
    const CNOLDsgnSymbol* symbol = CNOLAsComponentObject(object).get();
    if (!symbol || !CNOLIsInstance(symbol).getResult())
        return false;
    int types = 0;
    symbol->getTypeComp(types);
    return (types & CNOLDsgnSymbol::portComponentType) != 0;
}

// The port a port component stands for: the port of its name connected to the block that holds it.
CNOLDsgnPort* portOfComponent(CNOLData* data, CNOLDsgnObj* component) {
    if (!isPortComponent(component) || !component->getParent())
        return nullptr;
    return findConnectedPort(data, component->getParent(), component->getName());
}

// What a group holds for a record: a signal in a differential pair is held through its pair, as the loader does.
CNOLDsgnObj* asGroupMember(CNOLDsgnObj* object) {
    if (!object || !CNOLIsSignal(object).getResult())
        return object;
    CNOLDsgnObjIters pairs;
    object->getConnect(pairs, CNOLDsgnDiffPair::isType);
    return pairs.atEnd() ? object : *pairs.first;
}

// Whether the slot's record links it with the net or bus at `signal`; nothing when its links cannot be read.
template <class I>
std::optional<bool> linksTo(const Quarry::ContainerT<const I>& slot, const Quarry::Index& signal) {
    if (signal.GetType() == Quarry::eObjectBus) {
        Quarry::IteratorT<const Quarry::IBus> buses;
        if (!slot->GetIterBusesConnected(buses))
            return std::nullopt;
        for (std::size_t i = 0; i < buses.GetCount(); ++i)
            if (indexOf(buses.GetAt(i)) == signal)
                return true;
        return false;
    }
    Quarry::ListT<Quarry::Index> nets;
    if (!slot->GetListNetsConnected(nets))
        return std::nullopt;
    return std::find(nets.begin(), nets.end(), signal) != nets.end();
}

// Whether the database links the pin or port at `slot` with the net or bus at `signal` now; nothing when that
// cannot be read (a record gone, a refused read).
std::optional<bool> storedLink(const Quarry::IUIDManager& records, const Quarry::Index& slot,
                               const Quarry::Index& signal) {
    if (slot.GetType() == Quarry::eObjectPin) {
        Quarry::ContainerT<const Quarry::IPin> pin;
        if (records.GetPin(pin, slot) && pin.IsValid())
            return linksTo(pin, signal);
    } else if (slot.GetType() == Quarry::eObjectPort) {
        Quarry::ContainerT<const Quarry::IPort> port;
        if (records.GetPort(port, slot) && port.IsValid())
            return linksTo(port, signal);
    }
    return std::nullopt;
}

// Whether the database holds the record at `member` in the group at `group` now: among its members, or, for a group,
// owned by it (a nested group is held either way, as the loader reads it); nothing when that cannot be read (a record
// gone, a refused read).
std::optional<bool> storedMember(const Quarry::IUIDManager& records, const Quarry::Index& group,
                                 const Quarry::Index& member) {
    Quarry::ContainerT<const Quarry::IGroup> record;
    Quarry::ListT<Quarry::Index> members;
    if (!records.GetGroup(record, group) || !record.IsValid() || !record->GetListObjects(members))
        return std::nullopt;
    if (std::find(members.begin(), members.end(), member) != members.end())
        return true;
    if (member.GetType() != Quarry::eObjectGroup)
        return false;
    Quarry::ContainerT<const Quarry::IGroup> nested;
    Quarry::Index owner;
    if (!records.GetGroup(nested, member) || !nested.IsValid() || !nested->GetOwner(owner))
        return std::nullopt;
    return owner == group;
}

// Cuts an object off: its attributes are erased, every other connection is dissolved on both sides.
void detachObject(CNOLData* data, CNOLDsgnObj* object) {
    disconnectAll(data, object, CNOLDsgnAttr::isType, true);
    disconnectAll(data, object, noneObjectType, false);
}

} // namespace

// The provider's event handler: one operation per event kind. It keeps no state between events.
class CNOLData::CNOLDataImpl::DataEvents : public CNOLDataEventVoyager {
public:
    explicit DataEvents(CNOLDataImpl* impl) : m_impl(impl), m_data(impl->m_owner) {}

    using CNOLDataEventVoyager::acceptEvent;
    void acceptEvent(CNOLDataEventAfterConnectivityChange* event) override;
    void acceptEvent(CNOLDataEventUnLock* event) override;
    void acceptEvent(CNOLDataEventLock* event) override;
    void acceptEvent(CNOLDataEventAfterImport* event) override;
    void acceptEvent(CNOLDataEventAfterChange* event) override;
    void acceptEvent(CNOLDataEventAfterDelete* event) override;
    void acceptEvent(CNOLDataEventAfterAdd* event) override;

private:
    CNOLDsgnObj* objectAt(const Quarry::Index& index) const {
        return index.IsEmpty() ? nullptr : m_data->getObjectBySource(index);
    }
    // The instance a component index stands for (its database object type is 8), or the object at the index.
    CNOLDsgnObj* instanceOrObjectAt(const Quarry::Index& index) const;
    Quarry::IUIDManager manager() const {
        Quarry::IUIDManager result;
        if (m_impl->m_snapshot.IsValid())
            m_impl->m_snapshot->GetUIDManager(result);
        return result;
    }
    // Whether the model already holds an object bound to the record: filed in the source map, or made since the
    // last refresh and not filed yet (this engine's own additions, echoed by the database).
    bool isHeld(const Quarry::Index& index) const;
    // Whether a lock event names this client as the holder: its own locks come back from the database too, and
    // often only after the matching unlock, so they must not mark anything as locked by another client.
    bool isOwnLock(const std::string& text1, const std::string& text2) const {
        Quarry::SubClientInfo me;
        return m_data->getQRYPI().GetSubClientInfo(me) && me.text1 == text1 && me.text2 == text2;
    }
    void applyChange(CNOLDataEventChange& event);
    void applyAttributeChange(CNOLDataEventChange& event, CNOLDsgnObj* object);
    void addPin(const Quarry::Index& index, CNOLDsgnObj* owner);
    void addPortOfComponent(const Quarry::Index& index, CNOLDsgnObj* block, const Quarry::Index& blockIndex);

    CNOLDataImpl* m_impl;
    CNOLData* m_data;
};

// ---- entry point --------------------------------------------------------------------------------------------------

void CNOLData::addEvent(CNOLDataEvent* event) {
    if (!event || !m_impl->m_open)
        return;
    if (!m_impl->m_dataEvents)
        m_impl->m_dataEvents = std::make_shared<CNOLDataImpl::DataEvents>(m_impl);
    // Whatever a handler does, write-through is as it was afterwards; nothing leaves towards the notification thread.
    const CNOLSrcUpdateGuard callers(CNOLDsgnSrcObj::getSrcUpdate());
    try {
        event->acceptVoyager(*m_impl->m_dataEvents);
    } catch (const CNOLDataLayerError& error) {
        reportError(error, databaseUpdatePrefix);
    } catch (const CNOLLoadException& error) {
        reportError(error, databaseUpdatePrefix);
    } catch (const std::exception& error) {
        reportError(CNOLDataLayerError(0, MSG_NO_ERROR, error.what(), SrcUIDPath(), SEVERITY_ERROR, false),
                    databaseUpdatePrefix);
    } catch (...) {
        reportError(CNOLDataLayerError(0, MSG_NO_ERROR, "", SrcUIDPath(), SEVERITY_ERROR, false), databaseUpdatePrefix);
    }
}

// ---- helpers ------------------------------------------------------------------------------------------------------

CNOLDsgnObj* CNOLData::CNOLDataImpl::DataEvents::instanceOrObjectAt(const Quarry::Index& index) const {
    if (index.GetType() != Quarry::eObjectComp)
        return objectAt(index);
    Quarry::ContainerT<const Quarry::IComp> record;
    Quarry::Index instance;
    if (manager().GetComp(record, index) && record->GetInstanceIndex(instance) && !instance.IsEmpty())
        return objectAt(instance);
    return objectAt(index);
}

bool CNOLData::CNOLDataImpl::DataEvents::isHeld(const Quarry::Index& index) const {
    if (index.IsEmpty())
        return false;
    if (m_impl->m_sources.count(index) != 0)
        return true;
    for (const CNOLObjectUID& uid : m_impl->m_changed) {
        const CNOLDsgnObj* object = m_data->getObject(uid);
        if (!object || object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
            continue;
        const CNOLDsgnSrcObj* source = sourceOf(object);
        if (source && source->getUIDSrc() == index)
            return true;
    }
    return false;
}

// ---- locks and imports --------------------------------------------------------------------------------------------

void CNOLData::CNOLDataImpl::DataEvents::acceptEvent(CNOLDataEventLock* event) {
    const CNOLSrcUpdateGuard modelOnly(false);
    if (isOwnLock(event->getText1(), event->getText2()))
        return;
    if (CNOLDsgnObj* object = objectAt(event->getIndex()))
        object->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
}

void CNOLData::CNOLDataImpl::DataEvents::acceptEvent(CNOLDataEventUnLock* event) {
    const CNOLSrcUpdateGuard modelOnly(false);
    if (isOwnLock(event->getText1(), event->getText2()))
        return;
    if (CNOLDsgnObj* object = objectAt(event->getIndex()))
        object->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
}

void CNOLData::CNOLDataImpl::DataEvents::acceptEvent(CNOLDataEventAfterImport* event) {
    const CNOLSrcUpdateGuard modelOnly(false);
    if (event->getKind() != 1 && event->getKind() != 3)
        return;
    Quarry::ContainerT<const Quarry::IComp> record;
    m_impl->m_snapshot->GetCompDefinition(record, event->getIndex());
    Quarry::BitContainerT<Quarry::ECompType> types;
    if (record.IsValid())
        record->GetType(types);
    m_impl->loadDefinition(types, indexOf(record).IsEmpty() ? event->getIndex() : indexOf(record));
}

// ---- changes ------------------------------------------------------------------------------------------------------

void CNOLData::CNOLDataImpl::DataEvents::acceptEvent(CNOLDataEventAfterChange* event) {
    const CNOLSrcUpdateGuard modelOnly(false);
    try {
        applyChange(*event);
    } catch (const CNOLLoadException&) {
        // A record that cannot be read (gone in the meantime): the event is dropped without a report.
    }
}

void CNOLData::CNOLDataImpl::DataEvents::applyChange(CNOLDataEventChange& event) {
    const int kind = event.getKind();
    CNOLDsgnObj* object = kind >= 5 && kind <= 7 ? instanceOrObjectAt(event.getIndex()) : objectAt(event.getIndex());
    if (!object)
        return;
    switch (kind) {
    case 3:
        applyEventChange<CNOLEventChangeReplaceNets>(event, m_data);
        break;
    case 4:
        applyEventChange<CNOLEventChangeSetAsTopLevel>(event, m_data);
        break;
    case 5:
    case 6:
    case 7:
        applyAttributeChange(event, object);
        break;
    case 10:
        applyEventChange<CNOLEventChangeSetChildBlock>(event, m_data);
        break;
    case 15:
        applyEventChange<CNOLEventChangeSetDiffpair>(event, m_data);
        break;
    case 21:
        applyEventChange<CNOLEventChangeSetGlobal>(event, m_data);
        break;
    case 23:
    case 27:
        applyEventChange<CNOLEventChangeName>(event, m_data);
        break;
    case 33:
        applyEventChange<CNOLEventChangeSetOwner>(event, m_data);
        break;
    case 46:
        // Another client's width change. A pin is read again as a rename reads it; a port takes the record's width
        // (a width that cannot be read keeps the old one).
        if (CNOLDsgnPort* port = CNOLDsgnPort::isType.cast(object)) {
            Quarry::ContainerT<const Quarry::IPort> record;
            int width = 0;
            if (manager().GetPort(record, event.getIndex()) && record->GetWidth(width) && width > 0)
                port->setWidth(width);
        } else if (CNOLDsgnPin::isType(object)) {
            applyEventChange<CNOLEventChangeName>(event, m_data);
        }
        break;
    case 45:
        applyEventChange<CNOLEventChangeType>(event, m_data);
        break;
    case 49:
        // The late echo of this client's own unpairing, after an undo has paired the nets again: the pair joins
        // the net to the partner the database names now, and dissolving it would leave the model apart from the
        // database until the pairing's own echo made a new pair that the history does not know.
        if (CNOLDsgnNet* signal = CNOLDsgnNet::isType.cast(object);
            signal && CNOLEventChangeSetDiffpair(m_data).isPairedAsStored(signal))
            break;
        applyEventChange<CNOLEventChangeUnDiffpair>(event, m_data);
        break;
    case 62: {
        // A flag that cannot be read keeps the old value.
        CNOLDsgnSymbol* symbol = CNOLAsComponentObject(object).get();
        Quarry::ContainerT<const Quarry::IComp> record;
        Quarry::EForwardPCBFlag flag = Quarry::eForwardDefault;
        if (symbol && manager().GetComp(record, event.getIndex()) && record->GetInstanceForwardPCBFlag(flag))
            symbol->setFwdByPCB(static_cast<int>(flag));
        break;
    }
    case 63: {
        CNOLDsgnSymbol* symbol = CNOLAsComponentObject(object).get();
        Quarry::ContainerT<const Quarry::IComp> record;
        Quarry::ListT<Quarry::String> names;
        if (symbol && manager().GetComp(record, event.getIndex()) && record->GetArray(names))
            symbol->setAsArray(!names.IsEmpty());
        break;
    }
    default:
        break;
    }
}

void CNOLData::CNOLDataImpl::DataEvents::applyAttributeChange(CNOLDataEventChange& event, CNOLDsgnObj* object) {
    // Attribute values are read by the views; the object only reports itself changed at the next refresh.
    if (object->getStateEdit() == CNOLDsgnObj::EDIT_NONE)
        object->forceStateEditModified();
    if (m_impl->m_flowType != 2 || !CNOLIsSignal(object).getResult())
        return;
    // In the netlist flow a pair is an attribute of its nets: dissolve it, then rebuild it while the attribute is
    // still there.
    Quarry::ContainerT<const Quarry::INet> net;
    const bool read = static_cast<bool>(manager().GetNet(net, event.getIndex()));
    // A pair that already joins the net to the partner the database names stays: rebuilt, it would come back as
    // a new object, and the history, the selection and the view's head would lose the one this client made.
    if (CNOLDsgnNet* signal = CNOLDsgnNet::isType.cast(object);
        signal && CNOLEventChangeSetDiffpair(m_data).isPairedAsStored(signal))
        return;
    applyEventChange<CNOLEventChangeUnDiffpair>(event, m_data);
    Quarry::String value;
    if (read && net->GetAttribute(Quarry::String(m_impl->m_diffPairAttrName), value, 2))
        applyEventChange<CNOLEventChangeSetDiffpair>(event, m_data);
}

// ---- connectivity -------------------------------------------------------------------------------------------------

void CNOLData::CNOLDataImpl::DataEvents::acceptEvent(CNOLDataEventAfterConnectivityChange* event) {
    const CNOLSrcUpdateGuard modelOnly(false);
    CNOLDsgnObj* a = objectAt(event->getIndex());
    CNOLDsgnObj* b = objectAt(event->getOtherIndex());
    if (!a || !b)
        return;
    // A report comes after its transaction, and may come after later ones that took its change back: this client's
    // own connection and the disconnection that followed it, an edit and its undo. Applied as reported, it would
    // put the model back to a link the database no longer holds until the next report came, and an edit worked out
    // meanwhile against the model (a typed cell compared with what the cell showed) would miss its change. A
    // pin's or port's report is applied only when the database holds the link as reported; one whose link cannot
    // be read is applied as reported.
    const int kind = event->getKind();
    std::optional<bool> stored;
    if (kind >= 5 && kind <= 8) {
        stored = storedLink(manager(), event->getIndex(), event->getOtherIndex());
        if (stored && *stored != (kind == 5 || kind == 6))
            return;
    }
    // A slot with no width left takes no more nets, unless the database holds the link: a load takes every link
    // the record holds, and a link refused here because this client's own edit (undone since) filled the slot
    // when the report came would stay missing until a reload.
    const bool held = stored.value_or(false);
    switch (kind) {
    case 2:
    case 4:
        b->connectObj(a);
        a->connectObj(b);
        break;
    case 5:
    case 6:
        if (CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(a)) {
            if (pin->getCurrentWidth() == 0 && !held)
                return;
            // The pin of a port component stands for the block's port of the component's name: the net reaches
            // that port too.
            CNOLDsgnPort* port = portOfComponent(m_data, pin->getParent());
            if (port && port->getCurrentWidth() != 0) {
                port->connectObj(b);
                b->connectObj(port);
            }
        }
        if (const CNOLDsgnPort* port = CNOLDsgnPort::isType.cast(a); port && port->getCurrentWidth() == 0 && !held)
            return;
        b->connectObj(a);
        a->connectObj(b);
        break;
    case 7:
    case 8:
        if (CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(a)) {
            CNOLDsgnPort* port = portOfComponent(m_data, pin->getParent());
            if (port && port->getCurrentWidth() != port->getWidth()) {
                port->disconnectObj(b);
                b->disconnectObj(port);
            }
        }
        b->disconnectObj(a);
        a->disconnectObj(b);
        break;
    case 9:
    case 11:
        b->disconnectObj(a);
        a->disconnectObj(b);
        break;
    default:
        break;
    }
}

// ---- deletions ----------------------------------------------------------------------------------------------------

void CNOLData::CNOLDataImpl::DataEvents::acceptEvent(CNOLDataEventAfterDelete* event) {
    const CNOLSrcUpdateGuard modelOnly(false);
    // The owner is the first index, the removed record the second.
    const Quarry::Index owner = event->getParentIndex();
    const Quarry::Index removed = event->getIndex();
    const int kind = event->getObjectType();
    CNOLDsgnObj* object = kind == 1 || kind == 2 ? instanceOrObjectAt(owner) : objectAt(removed);
    if (!object)
        return;
    switch (kind) {
    case 1:
    case 2: {
        if (object->getStateEdit() == CNOLDsgnObj::EDIT_NONE)
            object->forceStateEditModified();
        if (m_impl->m_flowType != 2 || !CNOLIsSignal(object).getResult())
            return;
        Quarry::ContainerT<const Quarry::INet> net;
        Quarry::String value;
        if (manager().GetNet(net, owner) && !net->GetAttribute(Quarry::String(m_impl->m_diffPairAttrName), value, 2)) {
            CNOLDataEventAfterChange leftPair(owner, 49, event->getFlag());
            try {
                applyEventChange<CNOLEventChangeUnDiffpair>(leftPair, m_data);
            } catch (const CNOLLoadException&) {
                // Dissolving a pair reads nothing; nothing to report.
            }
        }
        break;
    }
    case 3:
        if (CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(object)) {
            if (m_impl->m_design && m_impl->m_design->isTopBlock(block))
                m_impl->m_design->removeTopBlock(block);
            removeBlockFromModel(m_data, block);
        }
        break;
    case 4:
    case 47:
    case 48:
    case 49: {
        // The object goes whether or not its owner is loaded; only the owner's side of the link needs the owner.
        CNOLDsgnObj* parent = objectAt(owner);
        const std::string name = object->getName();
        detachObject(m_data, object);
        if (parent)
            parent->disconnectObj(object);
        m_data->eraseObject(object->getUID());
        if (kind == 48 && parent) {
            // The same-named pins of the definition's instances go with the definition's pin.
            CNOLInstancesForDef instances(m_data);
            parent->acceptVoyager(&instances);
            for (CNOLDsgnSymbol* instance : instances.getInstances())
                if (CNOLDsgnPin* pin = findConnectedByName<CNOLDsgnPin>(m_data, instance, name)) {
                    detachObject(m_data, pin);
                    instance->disconnectObj(pin);
                    m_data->eraseObject(pin->getUID());
                }
        }
        break;
    }
    case 43: {
        // An instance's pin gone with its definition's pin. The definition pin's notice (48) took the instances'
        // pins of its name; a pin renamed on its instance carries another name, and its renaming in the same
        // transaction reads back nothing once the record is gone: this notice alone names it. A pin gone with its
        // instance is left to the instance's removal (41), which comes first and leaves its pins registered
        // without parent: their own notices take them out, once their records are gone.
        if (CNOLDsgnPin::isType(object) && object->getStateEdit() != CNOLDsgnObj::EDIT_DELETED &&
            !object->getParent()) {
            Quarry::ContainerT<const Quarry::IPin> record;
            if (!manager().GetPin(record, removed) || !record.IsValid()) {
                detachObject(m_data, object);
                m_data->eraseObject(object->getUID());
            }
            break;
        }
        CNOLDsgnObj* instance = objectAt(owner);
        if (!CNOLDsgnPin::isType(object) || object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED || !instance ||
            instance->getStateEdit() == CNOLDsgnObj::EDIT_DELETED || !instance->isConnect(object->getUID()))
            break;
        detachObject(m_data, object);
        instance->disconnectObj(object);
        m_data->eraseObject(object->getUID());
        break;
    }
    case 41: {
        CNOLDsgnObj* block = objectAt(owner);
        if (block)
            if (CNOLDsgnPort* port = portOfComponent(m_data, object)) {
                detachObject(m_data, port);
                block->disconnectObj(port);
                m_data->eraseObject(port->getUID());
            }
        if (CNOLDsgnSymbol* instance = CNOLAsComponentObject(object).get())
            removeInstanceFromModel(m_data, instance);
        if (block && block->isConnect(object->getUID()))
            block->disconnectObj(object);
        break;
    }
    case 42:
        if (CNOLDsgnSymbol* definition = CNOLAsComponentObject(object).get()) {
            removeInstanceFromModel(m_data, definition);
            if (m_impl->m_design && m_impl->m_design->isConnect(definition->getUID()))
                m_impl->m_design->disconnectObj(definition);
        }
        break;
    case 45: {
        if (CNOLDsgnObj* parent = objectAt(owner))
            parent->disconnectObj(object);
        if (m_impl->m_design)
            m_impl->m_design->disconnectObj(object);
        // Groups it owned lose their parent: the group is freed at the next refresh.
        CNOLDsgnObjIters groups;
        object->getConnect(groups, CNOLDsgnGroup::isType);
        for (CNOLDsgnObj* owned : std::vector<CNOLDsgnObj*>(groups.first, groups.last))
            if (owned->getParent() == object)
                owned->setParent(nullptr);
        detachObject(m_data, object);
        m_data->eraseObject(object->getUID());
        break;
    }
    case 46: {
        // A late report of a member leaving a group that it has joined again since: see the additions (56).
        if (storedMember(manager(), owner, removed).value_or(false))
            break;
        CNOLDsgnObj* group = objectAt(owner);
        if (!group || !CNOLDsgnGroup::isType(group))
            break;
        object = asGroupMember(object);
        // Follows the settled rule on group-member events: the member leaves the group the event names only (the
        // database sends one event per group it leaves). A nested group keeps a parent it has moved to since.
        if (CNOLDsgnGroup::isType(object)) {
            if (object->getParent() == group)
                object->setParent(nullptr);
            group->disconnectObj(object);
            break;
        }
        if (object->isConnect(group->getUID())) {
            group->disconnectObj(object);
            object->disconnectObj(group);
        }
        break;
    }
    default:
        break;
    }
}

// ---- additions ----------------------------------------------------------------------------------------------------

void CNOLData::CNOLDataImpl::DataEvents::acceptEvent(CNOLDataEventAfterAdd* event) {
    const CNOLSrcUpdateGuard modelOnly(false);
    const Quarry::Index ownerIndex = event->getParentIndex();
    const Quarry::Index index = event->getIndex();
    const int kind = event->getObjectType();
    CNOLDsgnObj* owner = objectAt(ownerIndex);
    if (!owner && kind != 1 && kind != 54 && kind != 55)
        return;
    // The database reports this engine's own additions too: a record the model holds already is not made again.
    if (kind != 56 && isHeld(index))
        return;
    // A record gone by the time its addition is followed (an edit and its undo echoed together) makes nothing: the
    // object would stay in the model half loaded, without a record.
    try {
        switch (kind) {
        case 1: {
            Quarry::ContainerT<const Quarry::IBlock> record;
            if (!manager().GetBlock(record, index) || !record.IsValid())
                break;
            CNOLDsgnBlock* block = make(m_data, &createOrReuseBlock);
            block->setParent(m_impl->m_design);
            m_impl->m_design->connectObj(block);
            if (owner) {
                owner->connectObj(block);
                if (CNOLIsInstance(owner).getResult())
                    block->connectInstanceObj(owner);
            }
            block->setUIDSrc(indexOf(record).IsEmpty() ? index : indexOf(record));
            // Filed at once, so that the block's contents reported in the same batch find it.
            m_impl->m_sources.assign(block->getUIDSrc(), block);
            m_impl->loadBlock(block, record, true);
            break;
        }
        case 2: {
            Quarry::ContainerT<const Quarry::IBus> record;
            if (!manager().GetBus(record, index) || !record.IsValid())
                break;
            CNOLDsgnBus* bus = make(m_data, &createOrReuseBus);
            bus->setUIDSrc(indexOf(record).IsEmpty() ? index : indexOf(record));
            m_impl->m_sources.assign(bus->getUIDSrc(), bus);
            bus->setParent(owner);
            m_impl->loadBus(bus, record, true);
            owner->connectObj(bus);
            break;
        }
        case 53: {
            CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(owner);
            if (!block)
                break;
            Quarry::ContainerT<const Quarry::IComp> record;
            manager().GetComp(record, index);
            Quarry::BitContainerT<Quarry::ECompType> types;
            if (record.IsValid())
                record->GetType(types);
            m_impl->loadComponent(types, block, indexOf(record).IsEmpty() ? index : indexOf(record), record, false,
                                  true);
            if ((compTypeMask(types) & CNOLDsgnSymbol::portComponentType) != 0)
                addPortOfComponent(index, block, ownerIndex);
            break;
        }
        case 54: {
            Quarry::ContainerT<const Quarry::IComp> record;
            m_impl->m_snapshot->GetCompDefinition(record, index);
            Quarry::BitContainerT<Quarry::ECompType> types;
            if (record.IsValid())
                record->GetType(types);
            m_impl->loadDefinition(types, indexOf(record).IsEmpty() ? index : indexOf(record));
            break;
        }
        case 55: {
            Quarry::ContainerT<const Quarry::IGroup> record;
            manager().GetGroup(record, index);
            Quarry::EGroupType type = Quarry::eGroupGeneral;
            if (record.IsValid())
                record->GetType(type);
            if (type != Quarry::eGroupUser)
                break;
            CNOLDsgnGroup* group = make(m_data, &createOrReuseGroup);
            m_impl->m_design->connectObj(group);
            if (owner) {
                group->setParent(owner);
                owner->connectObj(group);
            }
            group->setUIDSrc(indexOf(record).IsEmpty() ? index : indexOf(record));
            m_impl->m_sources.assign(group->getUIDSrc(), group);
            m_impl->loadGroup(group, record);
            break;
        }
        case 56: {
            // A report comes after its transaction, and may come after later ones that took its change back: a
            // member that joined a group and left it again. Applied as reported, the model would hold the member
            // in the group until the next report came, and a join asked meanwhile would find it there already and
            // write nothing (a leave, a move of a nested group likewise). A report is applied only when the
            // database holds the membership as reported; one whose group cannot be read is applied as reported.
            if (!storedMember(manager(), ownerIndex, index).value_or(true))
                break;
            CNOLDsgnObj* member = asGroupMember(objectAt(index));
            if (!member)
                break;
            // As the loader joins members: the group first, then the member's side.
            if (CNOLDsgnGroup::isType(member)) {
                member->setParent(owner);
                owner->connectObj(member);
            } else {
                owner->connectObj(member);
                member->connectObj(owner);
            }
            break;
        }
        case 57: {
            Quarry::ContainerT<const Quarry::INet> record;
            if (!manager().GetNet(record, index) || !record.IsValid())
                break;
            CNOLDsgnNet* net = make(m_data, &createOrReuseNet);
            net->setUIDSrc(indexOf(record).IsEmpty() ? index : indexOf(record));
            m_impl->m_sources.assign(net->getUIDSrc(), net);
            net->setParent(owner);
            m_impl->loadNet(net, record);
            owner->connectObj(net);
            break;
        }
        case 58:
            addPin(index, owner);
            break;
        case 59: {
            Quarry::ContainerT<const Quarry::IPort> record;
            if (!manager().GetPort(record, index) || !record.IsValid())
                break;
            CNOLDsgnPort* port = make(m_data, &createOrReusePort);
            port->setUIDSrc(indexOf(record).IsEmpty() ? index : indexOf(record));
            m_impl->m_sources.assign(port->getUIDSrc(), port);
            port->setParent(owner);
            m_impl->loadPort(port, record, true);
            owner->connectObj(port);
            break;
        }
        default:
            break;
        }
    } catch (const CNOLLoadException& error) {
        // Reported here, without the frame's prefix; what was made before the failure stays. A record another
        // client removed after this report was sent is no error: the removal's report follows and takes it out.
        if (!error.isRecordGone())
            m_data->reportError(error);
    }
}

void CNOLData::CNOLDataImpl::DataEvents::addPortOfComponent(const Quarry::Index& index, CNOLDsgnObj* block,
                                                            const Quarry::Index& blockIndex) {
    CNOLDsgnObj* component = objectAt(index);
    if (!component)
        return;
    if (findConnectedByName<CNOLDsgnPort>(m_data, block, component->getName()))
        return;
    Quarry::ContainerT<const Quarry::IBlock> blockRecord;
    if (!manager().GetBlock(blockRecord, blockIndex))
        return;
    Quarry::ListT<Quarry::PortInfo> ports;
    if (!blockRecord->FindPort(Quarry::String(component->getName()), Quarry::BitContainerT<Quarry::ESearchParams>(),
                               ports) ||
        ports.IsEmpty())
        return;
    const Quarry::Index portIndex = ports.begin()->GetIndex();
    // A port this engine holds already (reported before the component) is not made again.
    if (isHeld(portIndex))
        return;
    Quarry::ContainerT<const Quarry::IPort> record;
    blockRecord->GetPort(record, portIndex);
    CNOLDsgnPort* port = make(m_data, &createOrReusePort);
    port->setUIDSrc(portIndex);
    m_impl->m_sources.assign(portIndex, port);
    port->setParent(block);
    m_impl->loadPort(port, record, true);
    block->connectObj(port);
}

void CNOLData::CNOLDataImpl::DataEvents::addPin(const Quarry::Index& index, CNOLDsgnObj* owner) {
    Quarry::IUIDManager records = manager();
    Quarry::ContainerT<const Quarry::IPin> record;
    // A notice followed after the pin was removed again (an edit and its undo echoed together) finds no record:
    // loading it would leave a nameless pin in the model that the database no longer has.
    if (!records.GetPin(record, index) || !record.IsValid())
        return;
    const Quarry::Index pinIndex = indexOf(record).IsEmpty() ? index : indexOf(record);
    if (isHeld(pinIndex))
        return;
    // A pin added to a definition enters the model only together with the matching pin of every instance.
    CNOLInstancesForDef instances(m_data);
    owner->acceptVoyager(&instances);
    const std::uint32_t mark = m_impl->m_creationCounter;
    bool found = true;
    for (CNOLDsgnSymbol* instance : instances.getInstances()) {
        if (!found)
            break;
        Quarry::ContainerT<const Quarry::IComp> compRecord;
        if (!records.GetComp(compRecord, instance->getUIDSrc()))
            continue;
        Quarry::IteratorT<const Quarry::IPin> pins;
        if (!compRecord->GetIterPins(pins)) {
            if (!compRecord.IsValid())
                continue;
            found = false;
            break;
        }
        found = false;
        for (std::size_t i = 0; i < pins.GetCount() && !found; ++i) {
            const Quarry::ContainerT<const Quarry::IPin> instancePin = pins.GetAt(i);
            const Quarry::Index instancePinIndex = indexOf(instancePin);
            Quarry::Index definitionIndex;
            if (!instancePin.IsValid() || !instancePin->GetDefinitionIndex(definitionIndex))
                continue;
            if (isHeld(instancePinIndex) || definitionIndex != pinIndex)
                continue;
            try {
                CNOLDsgnPin* pin = make(m_data, &createOrReusePin);
                m_impl->m_sources.assign(instancePinIndex, pin);
                pin->setUIDSrc(instancePinIndex);
                pin->setParent(instance);
                found = true;
                m_impl->loadPin(pin, instancePin, true);
                instance->connectObj(pin);
            } catch (const CNOLLoadException&) {
                if (compRecord.IsValid())
                    found = false;
            }
        }
    }
    if (!found) {
        // Rolled back without a message: no instance pin made for this event stays.
        m_impl->discardLoadedSince(mark);
        return;
    }
    CNOLDsgnPin* pin = make(m_data, &createOrReusePin);
    pin->setUIDSrc(pinIndex);
    m_impl->m_sources.assign(pinIndex, pin);
    pin->setParent(owner);
    m_impl->loadPin(pin, record, true);
    owner->connectObj(pin);
}

} // namespace NOL::NOLDATALAYER
