#pragma once

// The change visitors: each re-reads one changed property of a design object from its database record and sets it
// on the in-memory object. They are applied by applyEventChange with write-through off, so every setter they call
// changes memory only and nothing reaches the edit history. A visitor lives for one event.
//
// A record that cannot be read makes a visitor throw CNOLLoadException (both integers 0) around a
// CNOLDataLayerError of severity 2 with an empty path; the event handler drops it. What the visitor had set before
// the throw stays.

#include "datastore/NOLData.h"
#include "datastore/NOLDataEvent.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLQueryVisitors.h"
#include "platform/quarry/QuarryRecords.h"

namespace NOL::NOLDATALAYER {

// What every change visitor holds: the data provider and its own record getter, taken from the project snapshot.
class CNOLEventChangeBase : public CNOLDsgnObjVoyager {
public:
    using CNOLDsgnObjVoyager::acceptObject;

protected:
    explicit CNOLEventChangeBase(CNOLData* data);
    ~CNOLEventChangeBase() = default;

    // The object's record is gone: code 202 with the display name of the object's type.
    [[noreturn]] static void failMissing(const CNOLDsgnObj* object);
    [[noreturn]] static void fail(std::int32_t code, const char* message, const std::string& detail);

    CNOLData* m_data;
    Quarry::IUIDManager m_manager;
};

// A name or label (change kinds 23 and 27).
class CNOLEventChangeName : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeName(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnPort* object) override;
    void acceptObject(CNOLDsgnPin* object) override;
    void acceptObject(CNOLDsgnNet* object) override;
    void acceptObject(CNOLDsgnGroup* object) override;
    void acceptObject(CNOLDsgnFubDef* object) override;
    void acceptObject(CNOLDsgnFub* object) override;
    void acceptObject(CNOLDsgnSymbolDef* object) override;
    void acceptObject(CNOLDsgnSymbol* object) override;
    void acceptObject(CNOLDsgnFPGADef* object) override;
    void acceptObject(CNOLDsgnFPGA* object) override;
    void acceptObject(CNOLDsgnCompDef* object) override;
    void acceptObject(CNOLDsgnComp* object) override;
    void acceptObject(CNOLDsgnBus* object) override;
    void acceptObject(CNOLDsgnBlock* object) override;
    void acceptObject(CNOLDsgnAttr*) override {}

private:
    void takeInstanceLabel(CNOLDsgnSrcObj* object);
    void takeDefinitionName(CNOLDsgnSrcObj* object);
};

// A type or direction (change kind 45).
class CNOLEventChangeType : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeType(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnPort* object) override;
    void acceptObject(CNOLDsgnPin* object) override;
    void acceptObject(CNOLDsgnNet* object) override;
    void acceptObject(CNOLDsgnBlock* object) override;
};

// A net's global flag (change kind 21).
class CNOLEventChangeSetGlobal : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeSetGlobal(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnNet* object) override;
};

// A bus's member nets (change kind 3).
class CNOLEventChangeReplaceNets : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeReplaceNets(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnBus* object) override;
};

// A block's top-level flag (change kind 4).
class CNOLEventChangeSetAsTopLevel : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeSetAsTopLevel(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnBlock* object) override;
};

// A component or FUB definition's child block (change kind 10).
class CNOLEventChangeSetChildBlock : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeSetChildBlock(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnFubDef* object) override;
    void acceptObject(CNOLDsgnCompDef* object) override;

private:
    void follow(CNOLDsgnSrcObj* definition, const CNOLObjectType& instanceKind);
};

// A group's owner (change kind 33).
class CNOLEventChangeSetOwner : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeSetOwner(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnGroup* object) override;
};

// A net joined a differential pair (change kind 15, and the pair attribute of the netlist flow).
class CNOLEventChangeSetDiffpair : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeSetDiffpair(CNOLData* data) : CNOLEventChangeBase(data), m_signalDiffPair(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnNet* object) override;
    // Whether the net's pair already joins it to the partner the database names: a report of the pair this client
    // made itself, which has nothing to change.
    bool isPairedAsStored(CNOLDsgnNet* object);

private:
    bool storedPartner(CNOLDsgnNet* object, Quarry::Index& partnerIndex);

    CNOLGetSignalDiffPair m_signalDiffPair;
};

// A net left its differential pair (change kind 49, and the pair attribute of the netlist flow). Throws nothing.
class CNOLEventChangeUnDiffpair : public CNOLEventChangeBase {
public:
    explicit CNOLEventChangeUnDiffpair(CNOLData* data) : CNOLEventChangeBase(data) {}
    using CNOLEventChangeBase::acceptObject;
    void acceptObject(CNOLDsgnNet* object) override;
};

// Applies one change event with visitor V: the object loaded from the event's index accepts a new V; an index the
// model does not hold changes nothing.
template <class V>
void applyEventChange(const CNOLDataEventChange& event, CNOLData* data) {
    CNOLDsgnObj* object = data->getObjectBySource(event.getIndex());
    if (!object)
        return;
    V voyager(data);
    object->acceptVoyager(&voyager);
}

} // namespace NOL::NOLDATALAYER
