#include "app/NOLOutputFmt.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/ConnectTestSupport.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/OperationHarness.h"
#include "tests/support/SignalFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST::RemoveTest {

namespace {

using namespace NOLDATALAYER;
using H = OperationHarness;

bool gone(const CNOLDsgnObj* object) {
    return !object || object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED;
}

// Whether the model still holds the object loaded from the record of that name.
bool present(H& h, const std::string& name) {
    return !gone(h.loaded(name));
}

CNOLDsgnObj* net(H& h, const std::string& name, const std::string& block = "TOP") {
    return connectedNamed(h, name, CNOLDsgnNet::isType, block);
}

CNOLDsgnObj* livePin(H& h, const std::string& owner, const std::string& pin) {
    CNOLDsgnObj* found = findPinByName(&h.data, h.loaded(owner), pin);
    return gone(found) ? nullptr : found;
}

CNOLObjectUID uidOf(const CNOLDsgnObj* object) {
    return object ? object->getUID() : CNOLObjectUID();
}

// No live object holds an erased one.
void expectNothingDangles(H& h) {
    const ModelState view = databaseViewOf(h.data);
    const auto found = view.find("dangling");
    EXPECT_EQ(found == view.end() ? std::string() : found->second, "");
}

// The global signal (the collection of the global nets) of that name.
CNOLDsgnObj* globalSignal(H& h, const std::string& name) {
    CNOLDsgnObjIters range;
    h.data.getObjectIter(CNOLDsgnNets::isType, range);
    for (auto it = range.first; it != range.last; ++it)
        if ((*it)->getName() == name && !gone(*it))
            return *it;
    return nullptr;
}

// The output's texts (without the path fields), checked, and the answer passed on.
bool telling(H& h, bool answer, const std::vector<std::string>& texts) {
    EXPECT_EQ(textsOf(h.takeOutput()), texts);
    return answer;
}

class RemoveTest : public ::testing::Test, public OperationHarness {
public:
    CNOLObjectUID made(const std::string& name, const std::string& block = "TOP") {
        CNOLObjectUID out;
        EXPECT_TRUE(controller.createNet(uid(block), name, out));
        return out;
    }
    // An attribute on the object's block record, written through.
    void property(const CNOLObjectUID& owner, const std::string& name, const std::string& value) {
        const CNOLSrcUpdateGuard through(true);
        ASSERT_TRUE(impl().publicCall([&] {
            return impl().runDirect([&] {
                CNOLDsgnAttr* attribute = nullptr;
                return runCreateAttrFunc(&data, impl().getDispatcher(), true, CNOLObjectUID(), name, attribute) &&
                       runConnectFunc(&data, impl().getDispatcher(), false, owner, attribute->getUID()) &&
                       runSetParentFunc(&data, impl().getDispatcher(), true, attribute->getUID(), owner) &&
                       runAttrSetValueFunc(&data, impl().getDispatcher(), true, attribute->getUID(), value);
            });
        }));
    }
    // Nothing dangles across the refresh that frees what went, and one undo brings the model back to before.
    void undoneBackTo(const ModelState& before) {
        controller.RefreshData();
        expectNothingDangles(*this);
        EXPECT_TRUE(controller.beginTransaction());
        history.undo();
        EXPECT_TRUE(controller.commitTransaction());
        controller.RefreshData();
        EXPECT_EQ(differences(modelOf(data), before), "");
        expectNothingDangles(*this);
    }
    std::map<std::string, std::string> propertiesOf(const CNOLObjectUID& owner) {
        std::map<std::string, std::string> out;
        data.getAttrsOnBlock(owner, "", out, false);
        return out;
    }
};

// The removals as one table: each row's answer, output and changes, the database's echo, one undo back to the start
// and the redo, with the database agreeing each time; no row leaves a live object holding an erased one.
TEST_F(RemoveTest, RemovalsSurviveEchoUndoAndRedo) {
    static CNOLObjectUID wasS;
    const std::vector<OperationRow> rows = {
        {"net on a functional-block pin of two instances",
         [](H& h) {
             auto& t = static_cast<RemoveTest&>(h);
             wasS = t.made("S");
             EXPECT_TRUE(h.controller.connectSignalToSlot(wasS, h.uid("FB1"), "Y"));
             EXPECT_TRUE(h.controller.connectSignalToSlot(wasS, h.uid("FB2"), "Y"));
             t.property(wasS, "SPEED", "fast");
         },
         [](H& h) { return h.controller.removeObject(wasS); },
         true,
         {},
         [](H& h) {
             EXPECT_TRUE(gone(h.data.getObject(wasS)));
             EXPECT_EQ(livePin(h, "FB1", "Y"), nullptr);
             EXPECT_EQ(livePin(h, "FB2", "Y"), nullptr);
             EXPECT_EQ(livePin(h, "FB", "Y"), nullptr);
             expectNothingDangles(h);
         }},
        {"one of two instances of a functional block",
         {},
         [](H& h) { return h.controller.removeObject(h.uid("FB1")); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "FB1"));
             EXPECT_TRUE(present(h, "FB"));
             EXPECT_TRUE(present(h, "FBBLK"));
             EXPECT_NE(net(h, "FN", "FBBLK"), nullptr);
             expectNothingDangles(h);
         }},
        {"last instance of a functional block",
         {},
         [](H& h) { return h.impl().publicCall([&] { return h.impl().removeInstance(h.uid("FB2"), false, false); }); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "FB2"));
             EXPECT_FALSE(present(h, "FB"));
             EXPECT_FALSE(present(h, "FBBLK"));
             EXPECT_FALSE(present(h, "FN"));
             expectNothingDangles(h);
         }},
        {"net in a differential pair",
         {},
         [](H& h) {
             return telling(h, h.controller.removeObject(h.uid("CLK_P")),
                            {"Warning: (517) [Net  CLK_P] Cannot remove net in diffpair."});
         },
         false,
         {},
         [](H& h) { EXPECT_TRUE(present(h, "CLK_P")); }},
        {"port of the top block on a shared net",
         {},
         [](H& h) { return h.controller.removeObject(h.uid("IN")); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "IN"));
             EXPECT_TRUE(present(h, "N1"));
             expectNothingDangles(h);
         }},
        {"bus in a differential pair",
         {},
         [](H& h) {
             return telling(h, h.controller.removeObject(h.uid("BP")),
                            {"Warning: (518) [Bus  BP] Cannot remove bus in diffpair."});
         },
         false,
         {},
         [](H& h) { EXPECT_TRUE(present(h, "BP")); }},
        {"bus in a pair, removed from inside: the pair is dissolved first",
         {},
         [](H& h) { return h.impl().publicCall([&] { return h.impl().deleteBus(h.uid("BN")); }); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "BN"));
             EXPECT_TRUE(present(h, "BP"));
             EXPECT_EQ(h.loaded("BP")->getCountConnect(CNOLDsgnDiffPair::isType), 0u);
             EXPECT_TRUE(present(h, "DP_N"));
             expectNothingDangles(h);
         }},
        {"global nets collection",
         {},
         [](H& h) { return h.controller.removeObject(uidOf(globalSignal(h, "N1"))); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "N1"));
             EXPECT_EQ(livePin(h, "U1", "A")->getCountConnect(CNOLDsgnNet::isType), 0u);
             expectNothingDangles(h);
         }},
        {"last connection of a functional-block pin",
         [](H& h) {
             wasS = static_cast<RemoveTest&>(h).made("S2");
             EXPECT_TRUE(h.controller.connectSignalToSlot(wasS, h.uid("FU1"), "X"));
         },
         [](H& h) { return h.controller.disconnectSignalFromSlot(wasS, h.uid("FU1"), "X"); },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(livePin(h, "FU1", "X"), nullptr);
             EXPECT_EQ(livePin(h, "F", "X"), nullptr);
             EXPECT_FALSE(gone(h.data.getObject(wasS)));
         }},
        {"selection: a definition only",
         {},
         [](H& h) { return h.controller.deleteObjects({h.uid("R")}); },
         false,
         {},
         [](H& h) { EXPECT_TRUE(present(h, "R")); }},
        {"selection: a net in a pair and a component",
         {},
         [](H& h) {
             return telling(h, h.controller.deleteObjects({h.uid("A"), h.uid("U1")}),
                            {"Warning: (517) [Net  A] Cannot remove net in diffpair."});
         },
         true,
         {},
         [](H& h) {
             EXPECT_TRUE(present(h, "A"));
             EXPECT_FALSE(present(h, "U1"));
             expectNothingDangles(h);
         }},
        {"selection: a group and one of its members",
         {},
         [](H& h) {
             return h.controller.deleteObjects({h.uid("GI"), h.uid("X1")});
         },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "GI"));
             EXPECT_FALSE(present(h, "X1"));
             EXPECT_TRUE(present(h, "X2"));
             expectNothingDangles(h);
         }},
        {"net on a port of a block without port rights",
         [](H& h) {
             const CNOLSrcUpdateGuard through(true);
             const CNOLObjectUID child = h.uid("CHILD");
             const CNOLObjectUID cn = h.uid("CN");
             EXPECT_TRUE(h.impl().publicCall([&] {
                 return h.impl().runDirect([&] {
                     auto* f = h.impl().getDispatcher();
                     CNOLDsgnPort* port = nullptr;
                     return runCreatePortFunc(&h.data, f, true, CNOLObjectUID(), port) && port &&
                            runSetNameFunc(&h.data, f, false, port->getUID(), "PC") &&
                            runSetParentFunc(&h.data, f, true, port->getUID(), child) &&
                            runConnectFunc(&h.data, f, true, child, port->getUID()) &&
                            runConnectFunc(&h.data, f, true, port->getUID(), cn) &&
                            runConnectFunc(&h.data, f, false, cn, port->getUID());
                 });
             }));
         },
         [](H& h) { return h.controller.removeObject(h.uid("CN")); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "CN"));
             const CNOLDsgnObj* port = findConnectedPort(&h.data, h.loaded("CHILD"), "PC");
             ASSERT_NE(port, nullptr);
             EXPECT_EQ(port->getCountConnect(CNOLDsgnNet::isType), 0u);
             expectNothingDangles(h);
         }},
        {"port of the top block holding a net of its own: the net goes with it",
         [](H& h) {
             const CNOLSrcUpdateGuard through(true);
             const CNOLObjectUID top = h.uid("TOP");
             const CNOLObjectUID orphan = wasS = static_cast<RemoveTest&>(h).made("ORPHAN");
             EXPECT_TRUE(h.impl().publicCall([&] {
                 return h.impl().runDirect([&] {
                     auto* f = h.impl().getDispatcher();
                     CNOLDsgnPort* port = nullptr;
                     return runCreatePortFunc(&h.data, f, true, CNOLObjectUID(), port) && port &&
                            runSetNameFunc(&h.data, f, false, port->getUID(), "PO") &&
                            runSetParentFunc(&h.data, f, true, port->getUID(), top) &&
                            runConnectFunc(&h.data, f, true, top, port->getUID()) &&
                            runConnectFunc(&h.data, f, true, port->getUID(), orphan) &&
                            runConnectFunc(&h.data, f, false, orphan, port->getUID());
                 });
             }));
         },
         [](H& h) { return h.controller.removeObject(findConnectedPort(&h.data, h.loaded("TOP"), "PO")->getUID()); },
         true,
         {},
         [](H& h) {
             const CNOLDsgnObj* port = findConnectedPort(&h.data, h.loaded("TOP"), "PO");
             EXPECT_TRUE(gone(port));
             EXPECT_TRUE(gone(h.data.getObject(wasS)));
             EXPECT_EQ(net(h, "ORPHAN"), nullptr);
             expectNothingDangles(h);
         }},
        {"a sub-bus",
         {},
         [](H& h) { return h.controller.removeObject(h.uid("DATA[0:0]")); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "DATA[0:0]"));
             EXPECT_TRUE(present(h, "DATA[1:0]"));
             EXPECT_TRUE(present(h, "DATA[0]"));
             expectNothingDangles(h);
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// Two pins of one name cannot be reached by name: each lets go of its own net directly, beside a pin of a name of its
// own that goes by name. Every net is left without a pin, whichever pin of the two was wired to which net.
TEST_F(RemoveTest, AnInstanceWithTwoPinsOfOneNameLetsGoOfEveryNet) {
    {
        connect::HostWriter host(*this);
        host.place("UP1", {{"P", 1}, {"Q", 1}, {"P", 1}});
        host.place("UP2", {{"P", 1}, {"Q", 1}, {"P", 1}});
    }
    controller.RefreshData();
    sync();
    for (const char* label : {"UP1", "UP2"}) {
        SCOPED_TRACE(label);
        const CNOLObjectUID placed = uidOf(connect::instance(*this, label));
        ASSERT_FALSE(placed.isNull());
        std::vector<CNOLObjectUID> pins;
        CNOLDsgnObjIters range;
        for (data.getObject(placed)->getConnect(range, CNOLDsgnPin::isType); !range.atEnd(); ++range.current)
            pins.push_back((*range.current)->getUID());
        ASSERT_EQ(pins.size(), 3u);
        // The second instance wires its pins the other way round.
        if (std::string(label) == "UP2")
            std::reverse(pins.begin(), pins.end());
        std::vector<CNOLObjectUID> nets;
        for (const CNOLObjectUID& pin : pins) {
            const CNOLObjectUID net = made(label + std::string("_N") + std::to_string(nets.size()));
            nets.push_back(net);
            const CNOLSrcUpdateGuard through(true);
            ASSERT_TRUE(impl().publicCall([&] {
                return impl().runDirect([&] {
                    return runConnectFunc(&data, impl().getDispatcher(), true, pin, net) &&
                           runConnectFunc(&data, impl().getDispatcher(), false, net, pin);
                });
            }));
            // The echo of the connection may be applied meanwhile.
            const CNOLDataBusyGuard busy(&data);
            EXPECT_EQ(liveNamesOf(data.getObject(net), CNOLDsgnPin::isType).size(), 1u);
        }
        takeOutput();
        EXPECT_TRUE(controller.removeObject(placed));
        EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{});
        {
            // The echo of the removal may be applied meanwhile, freeing what was removed: the model is read as the
            // notification thread leaves it, under the data-busy lock.
            const CNOLDataBusyGuard busy(&data);
            EXPECT_TRUE(gone(data.getObject(placed)));
            for (const CNOLObjectUID& pin : pins)
                EXPECT_TRUE(gone(data.getObject(pin)));
            for (const CNOLObjectUID& net : nets)
                EXPECT_EQ(liveNamesOf(data.getObject(net), CNOLDsgnPin::isType), std::vector<std::string>{});
        }
        controller.RefreshData();
        sync();
        expectNothingDangles(*this);
    }
}

// A bus that owns a sub-bus, from the loaded design: the sub-bus goes first, and both come back on undo with the
// owner link (the table above removes the sub-bus on its own first).
TEST_F(RemoveTest, ABusAndItsSubBusSurviveEchoUndoAndRedo) {
    run({"a bus with its sub-bus: the sub-bus goes first, the member nets stay",
         {},
         [](H& h) { return h.controller.removeObject(h.uid("DATA[1:0]")); },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(present(h, "DATA[1:0]"));
             EXPECT_FALSE(present(h, "DATA[0:0]"));
             EXPECT_TRUE(present(h, "DATA[1]"));
             EXPECT_TRUE(present(h, "DATA[0]"));
             expectNothingDangles(h);
         }});
}

// A member of a bus that is half of a pair, when the database will not dissolve the pair: the refusal is reported
// (349, then 210 for the pair) and the net still leaves the bus.
TEST_F(RemoveTest, APairThatCannotBeDissolvedIsReported) {
    run({"member that is half of a pair, the pair cannot be dissolved",
         {},
         [](H& h) {
             const Quarry::ScopedFaults faults;
             Quarry::Faults::FailAlways("INet::UnDiffPair");
             const bool answer = h.impl().publicCall([&] {
                 return h.impl().removeNetsFromBus(h.uid("TOP"), CNOLDsgnBus::isType.cast(h.loaded("BP")), {"DP_P"});
             });
             std::vector<std::string> codes;
             for (const std::string& said : textsOf(h.takeOutput()))
                 codes.push_back(said.substr(0, said.find(')') + 1));
             EXPECT_EQ(codes, (std::vector<std::string>{"Error: (349)", "Error: (210)"}));
             return answer;
         },
         true,
         {},
         [](H& h) {
             EXPECT_FALSE(h.loaded("DP_P")->isConnect(h.uid("BP")));
             EXPECT_FALSE(h.loaded("BP")->isConnect(h.uid("DP_P")));
             EXPECT_TRUE(present(h, "DP_P"));
             expectNothingDangles(h);
         }});
}

// A port drawn as a symbol goes with its symbol, and the net only the two of them held goes as well; one undo
// brings all back. (Outside the harness: its checking provider reaches definitions through their instances, and the
// symbol's definition, which stays, has none left.)
TEST_F(RemoveTest, APortGoesWithItsSymbol) {
    {
        connect::HostWriter host(*this);
        host.port("PS", 1);
        host.place("PS", {{"T", 1}}, {Quarry::eCompSymbol, Quarry::eCompPort});
    }
    sync();
    const CNOLDataBusyGuard busy(&data);
    const CNOLObjectUID signal = made("PS");
    ASSERT_TRUE(controller.connectSignalToSlot(signal, uid("TOP"), "PS"));
    const CNOLDsgnObj* symbol = connectedNamed(*this, "PS", CNOLDsgnSymbol::isType);
    ASSERT_NE(symbol, nullptr);
    const CNOLObjectUID symbolUID = symbol->getUID();
    ASSERT_TRUE(findPinByName(&data, symbol, "T")->isConnect(signal));
    controller.RefreshData();
    takeOutput();
    const ModelState before = modelOf(data);
    EXPECT_TRUE(controller.removeObject(connect::port(*this, "PS")->getUID()));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_TRUE(gone(connect::port(*this, "PS")));
    EXPECT_TRUE(gone(data.getObject(symbolUID)));
    EXPECT_TRUE(gone(data.getObject(signal)));
    expectNothingDangles(*this);
    undoneBackTo(before);
}

// A pin two bits wide that will not let the bus go: the bus is not removed (514) and nothing changes.
TEST_F(RemoveTest, ABusAPinWillNotLetGoStays) {
    {
        connect::HostWriter host(*this);
        host.place("W1", {{"Q", 2}});
    }
    sync();
    const CNOLDataBusyGuard busy(&data);
    const CNOLObjectUID w1 = uidOf(connect::instance(*this, "W1"));
    ASSERT_TRUE(controller.connectSignalToSlot(uid("DATA[1:0]"), w1, "Q"));
    controller.RefreshData();
    takeOutput();
    const ModelState before = modelOf(data);
    {
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways("IPin::Disconnect");
        EXPECT_FALSE(controller.removeObject(uid("DATA[1:0]")));
    }
    std::vector<std::string> codes;
    for (const std::string& said : textsOf(takeOutput()))
        codes.push_back(said.substr(0, said.find(')') + 1));
    EXPECT_NE(std::find(codes.begin(), codes.end(), "Error: (514)"), codes.end()) << ::testing::PrintToString(codes);
    controller.RefreshData();
    EXPECT_EQ(differences(modelOf(data), before), "");
    EXPECT_TRUE(connect::pinOf(*this, "W1", "Q")->isConnect(uid("DATA[1:0]")));
    expectDatabaseAgrees(*this, "after the refusal");
}

// A block used by two components goes whole: its instances (with the definition that only they used, and that
// definition's own block), nets and ports. Nothing is left holding what went, and one undo brings it all back. (The
// harness's second provider loads from TOP only and no longer reaches the hierarchy below the block.)
TEST_F(RemoveTest, AWholeBlockGoesWithItsContents) {
    const CNOLDataBusyGuard busy(&data);
    const ModelState before = modelOf(data);
    EXPECT_TRUE(controller.removeObject(uid("CHILD")));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    for (const char* name : {"CHILD", "U9", "CN", "M1"})
        EXPECT_FALSE(present(*this, name)) << name;
    EXPECT_TRUE(present(*this, "X1"));
    EXPECT_TRUE(present(*this, "CPU"));
    expectNothingDangles(*this);
    undoneBackTo(before);
}

// A bus goes with its sub-bus, the member nets stay, and nothing dangles across the refresh that frees them.
TEST_F(RemoveTest, ABusGoesWithItsSubBuses) {
    const CNOLDataBusyGuard busy(&data);
    EXPECT_TRUE(controller.removeObject(uid("DATA[1:0]")));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_FALSE(present(*this, "DATA[1:0]"));
    EXPECT_FALSE(present(*this, "DATA[0:0]"));
    EXPECT_TRUE(present(*this, "DATA[1]"));
    EXPECT_TRUE(present(*this, "DATA[0]"));
    expectNothingDangles(*this);
    controller.RefreshData();
    expectNothingDangles(*this);
}

// removeObject dispatches by kind: the kinds without a removal routine are refused and nothing changes.
TEST_F(RemoveTest, KindsWithoutARoutineAreRefused) {
    const CNOLDataBusyGuard busy(&data);
    const ModelState before = modelOf(data);
    for (const char* name : {"U1", "FU1", "X1"}) {
        SCOPED_TRACE(name);
        CNOLDsgnSymbol* definition = nullptr;
        static_cast<CNOLDsgnSymbol*>(loaded(name))->getDefinition(definition);
        ASSERT_NE(definition, nullptr);
        EXPECT_FALSE(controller.removeObject(definition->getUID()));
        EXPECT_EQ(textsOf(takeOutput()).size(), 1u);
    }
    EXPECT_FALSE(controller.removeObject(data.getDesign()->getUID()));
    takeOutput();
    // A block of another editor reached from inside: refused with one warning.
    CNOLDsgnObj* child = loaded("CHILD");
    ASSERT_TRUE(
        runSetAlterableByFunc(&data, impl().getDispatcher(), false, child->getUID(), CNOLDsgnObj::EDITOR_DRAWN));
    EXPECT_FALSE(impl().publicCall([&] { return impl().deleteBlock(child->getUID()); }));
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{"Warning: (210) [Block CHILD] Object cannot be deleted. "});
    ASSERT_TRUE(
        runSetAlterableByFunc(&data, impl().getDispatcher(), false, child->getUID(), CNOLDsgnObj::EDITOR_TABLE));
    EXPECT_EQ(differences(modelOf(data), before), "");
}

TEST_F(RemoveTest, CanRemoveObjectAnswersFromTheModel) {
    const CNOLDataBusyGuard busy(&data);
    EXPECT_FALSE(controller.canRemoveObject(uid("CLK_P"), false));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    EXPECT_FALSE(controller.canRemoveObject(uid("CLK_P"), true));
    const std::vector<std::string> said = takeOutput();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(textsOf(said).front(), "Warning: (517) [Net  CLK_P] Cannot remove net in diffpair.");
    EXPECT_NE(said.front().find(NOLOUTPUT::CNOLOutputFmt::hexForm(idx.at("CLK_P"))), std::string::npos);
    EXPECT_TRUE(controller.canRemoveObject(uid("N1"), true));
    EXPECT_FALSE(controller.canRemoveObject(uid("U1.A"), false));
    EXPECT_TRUE(controller.canRemoveObject(uid("FB1.Y"), false));
    EXPECT_TRUE(controller.canRemoveObject(uid("IN"), false));
    EXPECT_TRUE(controller.canRemoveObject(uid("U1"), false));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

// A definition placed on a schematic keeps its interface: the last connection of a pin goes, the pin stays on the
// definition and on every instance, with one warning; the last instance leaves the definition in place.
TEST_F(RemoveTest, ADrawnDefinitionKeepsItsPinsAndItself) {
    const CNOLDataBusyGuard busy(&data);
    CNOLDsgnObj* definition = loaded("FB");
    ASSERT_TRUE(
        runSetAlterableByFunc(&data, impl().getDispatcher(), false, definition->getUID(), CNOLDsgnObj::EDITOR_DRAWN));
    const CNOLObjectUID s = made("S");
    ASSERT_TRUE(controller.connectSignalToSlot(s, uid("FB1"), "Y"));
    takeOutput();
    EXPECT_TRUE(controller.disconnectSignalFromSlot(s, uid("FB1"), "Y"));
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{"Warning: (521) [Block  FB1] Cannot change interface of symbol placed on "
                                       "schematic."});
    EXPECT_NE(livePin(*this, "FB1", "Y"), nullptr);
    EXPECT_NE(livePin(*this, "FB2", "Y"), nullptr);
    EXPECT_NE(livePin(*this, "FB", "Y"), nullptr);
    EXPECT_FALSE(loaded("FB1.Y")->isConnect(s));
    for (const char* instance : {"FB1", "FB2"})
        EXPECT_TRUE(impl().publicCall([&] { return impl().removeInstance(uid(instance), false, false); }));
    EXPECT_TRUE(present(*this, "FB"));
    EXPECT_FALSE(present(*this, "FB2"));
}

TEST_F(RemoveTest, CopyBlockAttributesOverwritesAndCreates) {
    const CNOLDataBusyGuard busy(&data);
    const CNOLObjectUID from = made("FROM");
    const CNOLObjectUID to = made("TO");
    property(from, "SPEED", "fast");
    property(from, "VALUE", "10");
    property(to, "SPEED", "slow");
    const std::size_t attributes = data.getObject(to)->getCountConnect(CNOLDsgnAttr::isType);
    EXPECT_TRUE(impl().publicCall([&] { return impl().copyBlockAttributes(to, from, true); }));
    EXPECT_EQ(data.getObject(to)->getCountConnect(CNOLDsgnAttr::isType), attributes + 1);
    const std::map<std::string, std::string> copied = propertiesOf(to);
    EXPECT_EQ(copied.at("SPEED"), "fast");
    EXPECT_EQ(copied.at("VALUE"), "10");
    controller.RefreshData();
    expectDatabaseAgrees(*this, "written through");

    // Memory only: the database keeps what it had.
    const CNOLObjectUID other = made("OTHER_TO");
    EXPECT_TRUE(impl().publicCall([&] { return impl().copyBlockAttributes(other, from, false); }));
    EXPECT_EQ(data.getObject(other)->getCountConnect(CNOLDsgnAttr::isType), 2u);
    EXPECT_EQ(propertiesOf(other), (std::map<std::string, std::string>{}));
}

// The properties of a deleted instance and of its pins, on their block and on the location path, come back with
// one undo and go again with the redo; what had none comes back with none. Each row deletes another instance.
TEST_F(RemoveTest, DeletedPropertiesComeBackWithUndo) {
    struct Property {
        const char* owner;
        bool onPath;
        const char* name;
        const char* value;
    };
    struct Case {
        const char* what;
        std::vector<const char*> location; // the instances of the location path
        const char* instance;
        std::vector<const char*> pins;
        std::vector<Property> set;
    };
    const std::vector<Case> cases = {
        {"a pin with one on its block and one on the path, beside a pin with none",
         {},
         "U1",
         {"U1.A", "U1.B"},
         {{"U1.A", false, "PB", "block"}, {"U1.A", true, "PP", "path"}}},
        {"the instance with both, its pin with none", {}, "PW1", {"PW1.V"}, {{"PW1", true, "PP", "path"}}},
        {"one level down, on the path through X1", {"X1"}, "U9", {"U9.A"}, {{"U9.A", true, "PP", "x1"}}},
        {"nothing anywhere", {}, "X2", {"X2.CLK"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SrcUIDPath location;
        for (const char* name : c.location)
            location.first.Add(idx.at(name));
        std::vector<CNOLObjectUID> owners{uid(c.instance)};
        for (const char* pin : c.pins)
            owners.push_back(uid(pin));
        // Both kinds of every owner, read where the deletion runs.
        const auto properties = [&] {
            const CNOLDataBusyGuard busy(&data);
            std::vector<std::map<std::string, std::string>> out;
            for (const CNOLObjectUID& owner : owners) {
                out.push_back(propertiesOf(owner));
                data.getAttrsOnPath(owner, "", location.first, out.emplace_back(), false);
            }
            return out;
        };
        {
            const CNOLDataBusyGuard busy(&data);
            controller.setLocationPath(location);
            for (const Property& p : c.set)
                ASSERT_TRUE(p.onPath ? controller.setObjectAttributeOnPath(uid(p.owner), p.name, p.value, true)
                                     : controller.setObjectAttributeOnBlock(uid(p.owner), p.name, p.value, true));
        }
        controller.RefreshData();
        sync();
        takeOutput();
        const auto before = properties();
        for (const Property& p : c.set) {
            const std::size_t at =
                2 * static_cast<std::size_t>(std::find(owners.begin(), owners.end(), uid(p.owner)) - owners.begin()) +
                (p.onPath ? 1 : 0);
            ASSERT_LT(at, before.size());
            EXPECT_EQ(before[at].at(p.name), p.value) << p.owner << " " << p.name;
        }
        {
            const CNOLDataBusyGuard busy(&data);
            controller.setLocationPath(location);
            ASSERT_TRUE(controller.deleteObjects({uid(c.instance)}));
        }
        EXPECT_EQ(takeOutput(), std::vector<std::string>());
        // The echo of the deletion is in before the walks: applied during one, it would race with it.
        controller.RefreshData();
        sync();
        {
            const CNOLDataBusyGuard busy(&data);
            for (const CNOLObjectUID& owner : owners)
                EXPECT_TRUE(gone(data.getObject(owner)));
        }
        using Walk = std::pair<bool (NOLHISTORY::CNOLHistory::*)() noexcept, const char*>;
        for (const auto& [walk, when] :
             {Walk{&NOLHISTORY::CNOLHistory::undo, "undone"}, Walk{&NOLHISTORY::CNOLHistory::redo, "redone"},
              Walk{&NOLHISTORY::CNOLHistory::undo, "undone again"}}) {
            {
                const CNOLDataBusyGuard busy(&data);
                EXPECT_TRUE(controller.beginTransaction());
                (history.*walk)();
                EXPECT_TRUE(controller.commitTransaction());
            }
            controller.RefreshData();
            sync();
            const bool back = std::string(when) != "redone";
            {
                const CNOLDataBusyGuard busy(&data);
                for (const CNOLObjectUID& owner : owners)
                    EXPECT_EQ(gone(data.getObject(owner)), !back) << when;
            }
            if (back) {
                EXPECT_EQ(properties(), before) << when;
            }
        }
        const CNOLDataBusyGuard busy(&data);
        expectDatabaseAgrees(*this, c.what);
        controller.setLocationPath(SrcUIDPath());
    }
}

TEST_F(RemoveTest, DeleteRefusedWhileASecondSessionHoldsAPin) {
    OtherClient other(designName);
    ASSERT_TRUE(other.hold(idx.at("U1.A")));
    sync();
    takeOutput();
    const ModelState before = modelOf(data);
    EXPECT_FALSE(controller.deleteObjects({uid("U1")}));
    EXPECT_EQ(takeOutput(), std::vector<std::string>{std::string("(351) ") + MSG_OBJECTS_IN_USE});
    controller.RefreshData();
    EXPECT_EQ(differences(modelOf(data), before), "");
    EXPECT_FALSE(history.canUndo());
    other.release();
    expectDatabaseAgrees(*this, "after the refusal");
}

} // namespace

} // namespace NOL::TEST::RemoveTest
