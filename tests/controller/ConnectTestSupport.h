#pragma once

// What the connection and rename tests share: objects of the shared design looked up by name, the path fields of a
// report, and a host client that adds to the design as another user would.

#include "app/NOLOutputFmt.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLTypePredicates.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST {
namespace connect {

using namespace NOLDATALAYER;
using H = OperationHarness;

inline const std::string errorEnd = "<!#!><severity>3</severity>";
inline const std::string warningEnd = "<!#!><severity>2</severity>";

inline Quarry::Index indexOf(const CNOLDsgnObj* object) {
    const CNOLIsSourceObject source(object);
    return source.getResult() ? source.getObject()->getUIDSrc() : Quarry::Index();
}

// The path fields of a report that names the objects, in order.
inline std::string naming(std::initializer_list<const CNOLDsgnObj*> objects) {
    std::string fields = "<!#!><hierpath></hierpath>";
    for (const CNOLDsgnObj* object : objects)
        fields += "<!#!><objindex>" + NOLOUTPUT::CNOLOutputFmt::hexForm(indexOf(object)) + "</objindex>";
    return fields;
}

inline CNOLDsgnObj* net(H& h, const std::string& name, const std::string& block = "TOP") {
    return connectedNamed(h, name, CNOLDsgnNet::isType, block);
}

inline CNOLDsgnObj* bus(H& h, const std::string& name) {
    return connectedNamed(h, name, CNOLDsgnBus::isType);
}

inline CNOLDsgnObj* instance(H& h, const std::string& name) {
    for (const CNOLObjectType* kind :
         std::vector<const CNOLObjectType*>{&CNOLDsgnComp::isType, &CNOLDsgnSymbol::isType, &CNOLDsgnFub::isType})
        if (CNOLDsgnObj* found = connectedNamed(h, name, *kind))
            return found;
    return nullptr;
}

inline CNOLDsgnPin* pinOf(H& h, const std::string& owner, const std::string& pin) {
    return findPinByName(&h.data, instance(h, owner), pin);
}

inline CNOLDsgnObj* port(H& h, const std::string& name) {
    return findConnectedPort(&h.data, h.loaded("TOP"), name);
}

// The global signal (the collection of the global nets) of that name.
inline CNOLDsgnObj* globalSignal(H& h, const std::string& name) {
    CNOLDsgnObjIters range;
    h.data.getObjectIter(CNOLDsgnNets::isType, range);
    for (auto it = range.first; it != range.last; ++it)
        if ((*it)->getName() == name && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
            return *it;
    return nullptr;
}

inline CNOLObjectUID uidOf(const CNOLDsgnObj* object) {
    return object ? object->getUID() : CNOLObjectUID();
}

inline bool isGlobal(const CNOLDsgnObj* object) {
    const auto* found = CNOLDsgnNet::isType.cast(object);
    return found && found->isGlobal();
}

// What another client adds to the design, as a host writes it: reaches the model through the database's events,
// applied once the writer is gone (the model does not follow a port's width changed later).
class HostWriter {
public:
    explicit HostWriter(H& h) : m_h(h), m_busy(&h.data) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        EXPECT_TRUE(h.host.GetSnapshotByName(snapshot, "main"));
        snapshot->GetUIDManager(m_records);
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, m_snapshot));
    }
    Quarry::MutableContainerT<Quarry::IBlock> block(const std::string& name = "TOP") {
        Quarry::ContainerT<const Quarry::IBlock> record;
        EXPECT_TRUE(m_records.GetBlock(record, m_h.idx.at(name)));
        Quarry::MutableContainerT<Quarry::IBlock> out;
        EXPECT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(record, out));
        return out;
    }
    // A component of a definition of its own with pins of the given widths.
    void place(const std::string& label, std::initializer_list<std::pair<const char*, int>> pins,
               const Quarry::BitContainerT<Quarry::ECompType>& types = {Quarry::eCompSymbol}) {
        Quarry::MutableContainerT<Quarry::IComp> definition;
        ASSERT_TRUE(m_snapshot->AddCompDefinition(definition, "lib", "DEF_" + label, types));
        for (const auto& [name, width] : pins) {
            Quarry::MutableContainerT<Quarry::IPin> pin;
            ASSERT_TRUE(definition->AddPin(pin, name, Quarry::ePinInput));
            ASSERT_TRUE(pin->SetWidth(width));
        }
        Quarry::MutableContainerT<Quarry::IComp> placed;
        ASSERT_TRUE(block()->AddComp(placed, definition.AsConst(), label));
    }
    Quarry::MutableContainerT<Quarry::ISnapshot>& snapshot() { return m_snapshot; }
    void port(const std::string& name, int width, const std::string& owner = "TOP") {
        Quarry::MutableContainerT<Quarry::IPort> added;
        ASSERT_TRUE(block(owner)->AddPort(added, name, Quarry::ePinInput));
        ASSERT_TRUE(added->SetWidth(width));
    }

private:
    H& m_h;
    CNOLDataBusyGuard m_busy;
    Quarry::IUIDManager m_records;
    Quarry::MutableContainerT<Quarry::ISnapshot> m_snapshot;
};

// The operation's answer, after checking the exact output-pane lines it wrote.
inline bool saying(H& h, bool answer, const std::vector<std::string>& expected) {
    EXPECT_EQ(h.takeOutput(), expected);
    return answer;
}

} // namespace connect
} // namespace NOL::TEST
