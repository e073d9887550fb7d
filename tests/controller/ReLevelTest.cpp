#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLTypePredicates.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/ConnectTestSupport.h"
#include "tests/controller/PortTestSupport.h"
#include "tests/support/OperationHarness.h"
#include "tests/support/SignalFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace NOL::TEST::ReLevelTest {

namespace {

using namespace NOLDATALAYER;
using namespace connect;
using NOLCTRL::UIDList;
using ports::directionOf;
using ports::Slot;

std::vector<std::string> namesOn(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    std::vector<std::string> names;
    if (!object)
        return names;
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    for (auto it = range.first; it != range.last; ++it)
        names.push_back((*it)->getName());
    return names;
}

// Objects are pushed one level down into a new functional block and its child block of the same name. A new port
// in the child block is joined to its signal through its symbol's pin, a link a fresh load does not rebuild, and the
// child block is not loaded afresh with the top: these rows check the model, undo and redo.
class ReLevelTest : public ports::PortFixture {
public:
    // Components of definitions of their own on TOP, each with one pin P of the direction, all on one new net.
    void placeOnNet(std::initializer_list<const char*> labels, Quarry::EPinType direction, const std::string& net) {
        {
            HostWriter host(*this);
            for (const char* label : labels) {
                Quarry::MutableContainerT<Quarry::IComp> definition;
                ASSERT_TRUE(host.snapshot()->AddCompDefinition(definition, "lib", std::string("DEF_") + label,
                                                               {Quarry::eCompSymbol}));
                Quarry::MutableContainerT<Quarry::IPin> pin;
                ASSERT_TRUE(definition->AddPin(pin, "P", direction));
                Quarry::MutableContainerT<Quarry::IComp> placed;
                ASSERT_TRUE(host.block()->AddComp(placed, definition.AsConst(), label));
            }
        }
        sync();
        const CNOLDataBusyGuard busy(&data);
        CNOLObjectUID made;
        ASSERT_TRUE(controller.createNet(uid("TOP"), net, made));
        for (const char* label : labels)
            ASSERT_TRUE(controller.connectSignalToSlot(made, uidOf(instance(*this, label)), "P"));
    }
    UIDList list(std::initializer_list<const char*> labels) {
        UIDList uids;
        for (const char* label : labels)
            uids.push_back(uidOf(instance(*this, label)));
        return uids;
    }
    CNOLDsgnObj* fub(const std::string& name) { return connectedNamed(*this, name, CNOLDsgnFub::isType); }
    // The child block of the functional block of that name.
    CNOLDsgnObj* childOf(const std::string& name) {
        const auto* made = dynamic_cast<const CNOLDsgnSymbol*>(fub(name));
        CNOLDsgnSymbol* definition = nullptr;
        if (made)
            made->getDefinition(definition);
        CNOLDsgnObjIters range;
        if (definition)
            definition->getConnect(range, CNOLDsgnBlock::isType);
        return range.first == range.last ? nullptr : *range.first;
    }
    // Undoes or redoes the last operation as the application's commands do, the model held.
    void walkHeld(bool (NOLHISTORY::CNOLHistory::*step)() noexcept) {
        EXPECT_TRUE(controller.beginTransaction());
        (history.*step)();
        EXPECT_TRUE(controller.commitTransaction());
        controller.RefreshData();
    }
};

TEST_F(ReLevelTest, ObjectsGoDownAndCutNetsBecomePins) {
    struct Row {
        const char* what;
        std::function<void(ReLevelTest&)> prepare;
        std::vector<const char*> moved;
        const char* name;
        bool answer;
        std::function<void(ReLevelTest&)> changes;
    };
    const std::vector<Row> rows = {
        {"two instances connected only to each other: no pins, the child block has their net",
         [](ReLevelTest& t) {
             t.placeOnNet({"RA", "RB"}, Quarry::ePinInput, "RN");
         },
         {"RA", "RB"},
         "SUB1",
         true,
         [](ReLevelTest& t) {
             EXPECT_TRUE(namesOn(t.fub("SUB1"), CNOLDsgnPin::isType).empty());
             const CNOLDsgnObj* child = t.childOf("SUB1");
             ASSERT_NE(child, nullptr);
             EXPECT_EQ(child->getName(), "SUB1");
             const CNOLDsgnObj* inner = findConnectedByName<CNOLDsgnNet>(&t.data, child, "RN");
             ASSERT_NE(inner, nullptr);
             EXPECT_EQ(namesOn(inner, CNOLDsgnPin::isType).size(), 2u);
             EXPECT_EQ(instance(t, "RA"), nullptr);
             // The old block keeps the net, now without connections.
             ASSERT_NE(net(t, "RN"), nullptr);
             EXPECT_TRUE(namesOn(net(t, "RN"), CNOLDsgnPin::isType).empty());
         }},
        {"a net that also reaches a port: a pin of direction Any",
         {},
         {"U1"},
         "SUB2",
         true,
         [](ReLevelTest& t) {
             EXPECT_EQ(namesOn(t.fub("SUB2"), CNOLDsgnPin::isType), std::vector<std::string>{"N1"});
             EXPECT_EQ(directionOf(pinOf(t, "SUB2", "N1")), Slot::SLOT_ANY);
             EXPECT_EQ(namesOn(net(t, "N1"), CNOLDsgnPin::isType), std::vector<std::string>{"N1"});
             // No port symbol is configured for Any: the child block gets no port.
             ASSERT_NE(t.childOf("SUB2"), nullptr);
             EXPECT_EQ(findConnectedPort(&t.data, t.childOf("SUB2"), "N1"), nullptr);
         }},
        {"a net that also reaches a staying pin: a pin of that pin's direction",
         [](ReLevelTest& t) {
             t.placeOnNet({"RC", "RD"}, Quarry::ePinOutput, "RM");
         },
         {"RC"},
         "SUB3",
         true,
         [](ReLevelTest& t) {
             EXPECT_EQ(namesOn(t.fub("SUB3"), CNOLDsgnPin::isType), std::vector<std::string>{"RM"});
             EXPECT_EQ(directionOf(pinOf(t, "SUB3", "RM")), Slot::SLOT_OUTPUT);
             const CNOLDsgnObj* port = findConnectedPort(&t.data, t.childOf("SUB3"), "RM");
             ASSERT_NE(port, nullptr);
             EXPECT_EQ(directionOf(port), Slot::SLOT_OUTPUT);
             EXPECT_EQ(namesOn(findConnectedByName<CNOLDsgnNet>(&t.data, t.childOf("SUB3"), "RM"), CNOLDsgnPin::isType)
                           .size(),
                       2u);
             EXPECT_NE(instance(t, "RD"), nullptr);
         }},
        {"a global ground net cut in two: no pin, it connects by name",
         [](ReLevelTest& t) {
             t.placeOnNet({"GA", "GB"}, Quarry::ePinGround, "GG");
             const CNOLDataBusyGuard busy(&t.data);
             ASSERT_TRUE(t.impl().publicCall([&] { return t.impl().makeNetsGlobalByName(uidOf(net(t, "GG"))); }));
         },
         {"GA"},
         "SUB4",
         true,
         [](ReLevelTest& t) {
             EXPECT_TRUE(namesOn(t.fub("SUB4"), CNOLDsgnPin::isType).empty());
             const CNOLDsgnObj* inner = findConnectedByName<CNOLDsgnNet>(&t.data, t.childOf("SUB4"), "GG");
             ASSERT_NE(inner, nullptr);
             EXPECT_TRUE(isGlobal(inner));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.prepare)
            row.prepare(*this);
        sync();
        const CNOLDataBusyGuard busy(&data);
        controller.RefreshData();
        takeOutput();
        const ModelState start = modelOf(data);
        CNOLObjectUID out;
        std::vector<std::string> labels(row.moved.begin(), row.moved.end());
        UIDList moved;
        for (const std::string& label : labels)
            moved.push_back(uidOf(instance(*this, label)));
        EXPECT_EQ(controller.doReLeveling(moved, uid("TOP"), row.name, out), row.answer);
        takeOutput();
        EXPECT_EQ(out, uidOf(fub(row.name)));
        row.changes(*this);
        controller.RefreshData();
        const ModelState result = modelOf(data);
        walkHeld(&NOLHISTORY::CNOLHistory::undo);
        EXPECT_EQ(differences(modelOf(data), start), "") << "undone";
        walkHeld(&NOLHISTORY::CNOLHistory::redo);
        EXPECT_EQ(differences(modelOf(data), result), "") << "redone";
    }
}

// A cut net that gets no pin and is not global would lose its connection, and a name of an existing block would make
// the new functional block take that block: both are refused with nothing changed.
TEST_F(ReLevelTest, RefusalsChangeNothing) {
    placeOnNet({"GA", "GB"}, Quarry::ePinGround, "GG");
    sync();
    const CNOLDataBusyGuard busy(&data);
    controller.RefreshData();
    takeOutput();
    const ModelState before = modelOf(data);
    const bool couldUndo = history.canUndo();
    const struct {
        const char* what;
        UIDList moved;
        const char* name;
        std::vector<std::string> last;
    } cases[] = {
        {"a ground net that is not global", list({"GA"}), "SUBG", {"Error: (501) [Component ] Cannot re-level."}},
        {"the name of an existing block",
         list({"GA", "GB"}),
         "CHILD",
         {"Error: (335) [Block CHILD] Object already exists. ", "Error: (501) [Component ] Cannot re-level."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CNOLObjectUID out;
        EXPECT_FALSE(controller.doReLeveling(c.moved, uid("TOP"), c.name, out));
        const std::vector<std::string> texts = textsOf(takeOutput());
        ASSERT_GE(texts.size(), c.last.size());
        EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<std::ptrdiff_t>(c.last.size()), texts.end()),
                  c.last);
        controller.RefreshData();
        EXPECT_EQ(differences(modelOf(data), before), "");
        EXPECT_EQ(history.canUndo(), couldUndo);
    }
    expectDatabaseAgrees(*this, "after the refusals");
}

TEST_F(ReLevelTest, RefusedWhileASecondSessionHoldsAMovedRecord) {
    OtherClient other(designName);
    ASSERT_TRUE(other.hold(idx.at("U1")));
    sync();
    takeOutput();
    const CNOLDataBusyGuard busy(&data);
    const ModelState before = modelOf(data);
    CNOLObjectUID out;
    EXPECT_FALSE(controller.doReLeveling({uid("U1")}, uid("TOP"), "SUBL", out));
    EXPECT_EQ(takeOutput(), std::vector<std::string>{std::string("(351) ") + MSG_OBJECTS_IN_USE});
    controller.RefreshData();
    EXPECT_EQ(differences(modelOf(data), before), "");
    other.release();
    expectDatabaseAgrees(*this, "after the refusal");
}

// A global net reaches the new block by its name, but a pin the database refuses it is no rule: the re-level goes
// whole or not at all, rather than answer true with the new block short of the pin an unrefused run gives it.
TEST_F(ReLevelTest, ARefusedPinOfACutGlobalNetUndoesTheReLevel) {
    placeOnNet({"SA", "SB"}, Quarry::ePinInput, "GS");
    {
        const CNOLDataBusyGuard busy(&data);
        ASSERT_TRUE(impl().publicCall([&] { return impl().makeNetsGlobalByName(uidOf(net(*this, "GS"))); }));
    }
    sync();
    const CNOLDataBusyGuard busy(&data);
    controller.RefreshData();
    takeOutput();
    const ModelState before = modelOf(data);
    const bool couldUndo = history.canUndo();
    CNOLObjectUID out;
    {
        const Quarry::ScopedFaults faults;
        // The moved instance's pin joins the inner net; the functional block's new pin is refused its net.
        Quarry::Faults::FailAfter("IPin::Connect", 1);
        EXPECT_FALSE(controller.doReLeveling(list({"SA"}), uid("TOP"), "SUBS", out));
        EXPECT_EQ(Quarry::Faults::GetHits("IPin::Connect"), 1);
    }
    const std::vector<std::string> texts = textsOf(takeOutput());
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front().rfind("Error: (333) [Pin GS] Cannot connect NetGS", 0), 0u) << texts.front();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error: (501) [Component ] Cannot re-level."), texts.end());
    controller.RefreshData();
    EXPECT_EQ(differences(modelOf(data), before), "");
    EXPECT_EQ(history.canUndo(), couldUndo);
    expectDatabaseAgrees(*this, "after the refusal");
}

} // namespace

} // namespace NOL::TEST::ReLevelTest
