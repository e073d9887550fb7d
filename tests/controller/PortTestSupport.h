#pragma once

// What the port and functional-block pin tests share: a harness whose design holds every configured port symbol,
// and the slots of the model read by name.

#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/ModelState.h"
#include "tests/support/OperationHarness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace ports {

using namespace NOLDATALAYER;
using H = OperationHarness;
using Slot = CNOLDsgnSlot;

inline bool withTexts(H& h, const std::function<bool()>& operation, const std::vector<std::string>& expected) {
    const bool answer = operation();
    EXPECT_EQ(textsOf(h.takeOutput()), expected);
    return answer;
}

inline CNOLDsgnObj* port(H& h, const std::string& name, const std::string& block = "TOP") {
    return connectedNamed(h, name, CNOLDsgnPort::isType, block);
}

inline Slot::enumSlotType directionOf(const CNOLDsgnObj* slot) {
    Slot::enumSlotType type = Slot::SLOT_MAX;
    if (const auto* port = CNOLDsgnPort::isType.cast(slot))
        port->getTypeSlot(type);
    if (const auto* pin = CNOLDsgnPin::isType.cast(slot))
        pin->getTypeSlot(type);
    return type;
}

// The names of the objects of that kind connected to the object, in connection order.
inline std::vector<std::string> namesOf(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    std::vector<std::string> names;
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    for (auto it = range.first; it != range.last; ++it)
        names.push_back((*it)->getName());
    return names;
}

// The definition of an instance; null for any other object.
inline CNOLDsgnSymbol* definitionOf(const CNOLDsgnObj* instance) {
    CNOLDsgnSymbol* definition = nullptr;
    if (const auto* symbol = dynamic_cast<const CNOLDsgnSymbol*>(instance))
        symbol->getDefinition(definition);
    return definition;
}

// The port symbols of every configured direction are placed once (K1 .. K9 on TOP, each with its unconnected port),
// so that their definitions are in the design before any row: an import is not an edit and is not undone.
class PortFixture : public ::testing::Test, public OperationHarness {
public:
    PortFixture() {
        for (const int slot : {1, 2, 3, 4, 5, 6, 9}) {
            std::string symbol;
            CNOLObjectUID definition;
            CNOLObjectUID placed;
            if (!data.getDataConfig().hasListSetting(slot, symbol) || !data.convertSymbolToQRY(symbol, definition) ||
                !controller.putComponentOnBlock("K" + std::to_string(slot), uid("TOP"), definition, placed, false,
                                                false))
                ADD_FAILURE() << "no port symbol for " << slot;
        }
        takeOutput();
        sync();
    }

    // Undoes or redoes the last operation as the application's commands do, and lets the echo arrive.
    void walk(bool (NOLHISTORY::CNOLHistory::*step)() noexcept) {
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
            EXPECT_TRUE(controller.beginTransaction());
            (history.*step)();
            EXPECT_TRUE(controller.commitTransaction());
        }
        controller.RefreshData();
        sync();
    }
};

} // namespace ports
} // namespace NOL::TEST
