#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLFindConnected.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/FaultSweep.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::AllOrNothingTest {

namespace {

using namespace NOLDATALAYER;

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// The port of that name on the functional block's inner block FBBLK.
CNOLObjectUID innerPort(SweepFixture& h, const std::string& name) {
    CNOLDsgnObjIters ports;
    h.data.getObject(h.uid("FBBLK"))->getConnect(ports, CNOLDsgnPort::isType);
    for (auto it = ports.first; it != ports.last; ++it)
        if ((*it)->getName() == name)
            return (*it)->getUID();
    ADD_FAILURE() << "no port " << name;
    return {};
}

// Once the echo of a refused operation is in: the database as before it, and the model equal to a fresh load.
void expectAsBefore(SweepFixture& h, const ModelState& before) {
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(differences(h.database(), before), "");
    expectDatabaseAgrees(h, "after the refusal");
}

// Brings the fixture to a case's start: what the preparation did, with its echo applied and its lines taken.
void prepared(SweepFixture& h, const std::function<void(SweepFixture&)>& prepare) {
    if (prepare) {
        {
            const CNOLDataBusyGuard busy(&h.data);
            prepare(h);
        }
        h.controller.RefreshData();
        h.sync();
    }
    h.takeOutput();
}

// An edit of the design and what shows it done in the model.
struct Edit {
    const char* what;
    std::function<bool(SweepFixture&)> run;
    std::function<bool(SweepFixture&)> done;
};

// Walks the edit back (or, done and undone, forward again) with every call of that name refused; the walk answers
// false with one line starting with `said`, leaves model, database and history as they were, and works afterwards.
void refusedWalk(const Edit& edit, const char* call, const char* said, bool forward) {
    SweepFixture h;
    {
        const CNOLDataBusyGuard busy(&h.data);
        ASSERT_TRUE(edit.run(h));
        if (forward) {
            ASSERT_TRUE(h.controller.undo());
        }
    }
    h.controller.RefreshData();
    h.sync();
    h.takeOutput();
    const ModelState before = h.database();
    const std::size_t undoSize = h.history.getUndoSize();
    const std::size_t redoSize = h.history.getRedoSize();
    {
        const CNOLDataBusyGuard busy(&h.data);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways(call);
        EXPECT_FALSE(forward ? h.controller.redo() : h.controller.undo());
        EXPECT_GE(Quarry::Faults::GetHits(call), 1);
    }
    const std::vector<std::string> lines = h.takeOutput();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_TRUE(startsWith(lines[0], said)) << lines[0];
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(differences(h.database(), before), "");
    expectDatabaseAgrees(h, "after the refusal");
    EXPECT_EQ(h.history.getUndoSize(), undoSize);
    EXPECT_EQ(h.history.getRedoSize(), redoSize);
    {
        const CNOLDataBusyGuard busy(&h.data);
        EXPECT_TRUE(forward ? h.controller.redo() : h.controller.undo()) << testing::PrintToString(h.takeOutput());
    }
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(edit.done(h), forward);
    expectDatabaseAgrees(h, "walked");
}

// Undo and redo with their transaction are one unit: whichever call of it the database refuses, the answer is false
// with one error line, the model and the database stay where they were, the steps stay on their stack, and the walk
// works once the database takes it. A rename is one step; an unpairing is several (the pair's members let go of it
// before it goes), and a refused commit of its redo walks them all back.
TEST(AllOrNothingTest, ARefusedUndoOrRedoLeavesModelDatabaseAndHistoryAsTheyWere) {
    const Edit edits[] = {
        {"a rename", [](SweepFixture& h) { return h.controller.renameObject(h.uid("A"), "A2"); },
         [](SweepFixture& h) { return h.loaded("A")->getName() == "A2"; }},
        {"an unpairing",
         [](SweepFixture& h) {
             NOLDATALAYER::CNOLDsgnObjIters pairs;
             h.loaded("A")->getConnect(pairs, CNOLDsgnDiffPair::isType);
             return !pairs.atEnd() && h.controller.removeObject((*pairs.current)->getUID());
         },
         [](SweepFixture& h) { return h.loaded("A")->getCountConnect(CNOLDsgnDiffPair::isType) == 0; }},
    };
    const struct {
        const char* what;
        const char* call;
        const char* said;
    } cases[] = {
        {"the recorded inverse refused", "INet::SetLabel", "Error: "},
        {"the commit refused", "ISnapshot::CommitTransaction", "Error: (352)"},
        {"the transaction refused", "ISnapshot::IsTransactionActive", "Warning: (352)"},
    };
    for (const Edit& edit : edits) {
        for (const auto& c : cases) {
            for (const bool forward : {false, true}) {
                if (edit.what != std::string("a rename") && c.call == std::string("INet::SetLabel"))
                    continue; // an unpairing renames nothing
                SCOPED_TRACE(std::string(edit.what) + ", " + c.what + (forward ? ", redo" : ", undo"));
                refusedWalk(edit, c.call, c.said, forward);
            }
        }
    }
}

// An undo refused part-way takes back the steps it walked in memory only: the rollback restores the database's
// records, and writing the steps again would give the revived net a record the rollback drops. Whichever of the
// undo's record removals is refused, the model stays on the records the database keeps, and the undo works later.
TEST(AllOrNothingTest, AnUndoRefusedPartWayLeavesTheModelOnTheRecordsTheDatabaseKeeps) {
    for (const int passes : {0, 1}) {
        SCOPED_TRACE(passes);
        SweepFixture h;
        {
            const CNOLDataBusyGuard busy(&h.data);
            NOLCTRL::UIDList out;
            ASSERT_TRUE(h.controller.createNets(h.uid("TOP"), {"S1", "S2"}, out));
        }
        h.controller.RefreshData();
        h.sync();
        h.takeOutput();
        const ModelState before = h.database();
        const std::size_t undoSize = h.history.getUndoSize();
        {
            const CNOLDataBusyGuard busy(&h.data);
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailAfter("IBlock::RemoveNet", passes);
            EXPECT_FALSE(h.controller.undo());
            EXPECT_EQ(Quarry::Faults::GetHits("IBlock::RemoveNet"), 1);
        }
        EXPECT_EQ(h.takeOutput().size(), 1u);
        expectAsBefore(h, before);
        EXPECT_EQ(h.history.getUndoSize(), undoSize);
        {
            const CNOLDataBusyGuard busy(&h.data);
            EXPECT_TRUE(h.controller.undo()) << testing::PrintToString(h.takeOutput());
        }
        h.controller.RefreshData();
        h.sync();
        EXPECT_EQ(h.loaded("S1"), nullptr);
        EXPECT_EQ(h.loaded("S2"), nullptr);
        expectDatabaseAgrees(h, "undone");
    }
}

// A step refused inside an operation leaves nothing of the operation behind: a net text command whose second net
// is refused takes back its first, a bus rename whose sub-bus cannot let go of a renamed member fails whole, and an
// exposed pin whose connection is refused keeps no new net (the pin is passed over with the reason, as a pin that
// is connected already is).
TEST(AllOrNothingTest, ARefusedStepLeavesNothingOfItsOperation) {
    const struct {
        const char* what;
        const char* call;
        int passes;
        bool answer;
        std::function<bool(SweepFixture&)> operation;
        std::function<void(SweepFixture&)> prepare; // may be empty
    } cases[] = {
        {"net text command",
         "IBlock::AddNet",
         1,
         false,
         [](SweepFixture& h) { return h.controller.executeAddNetCommand("T1 T2", h.uid("TOP")); },
         {}},
        {"rename bus",
         "IBus::ReplaceNets",
         0,
         false,
         [](SweepFixture& h) { return h.controller.renameObject(h.uid("DATA[1:0]"), "D[1:0]"); },
         {}},
        {"expose",
         "IPin::Connect",
         0,
         true,
         [](SweepFixture& h) { return h.controller.exposeComponentPins(h.uid("X1"), true); },
         {}},
        // The functional block's pins turn first; the inner port that cannot turn takes them back.
        {"turned port", "IPort::SetType", 0, false,
         [](SweepFixture& h) {
             return h.controller.changePortDirection(innerPort(h, "P2"), CNOLDsgnSlot::SLOT_OUTPUT);
         },
         [](SweepFixture& h) {
             CNOLObjectUID out;
             ASSERT_TRUE(h.controller.createPort(h.uid("TOP"), CNOLDsgnSlot::SLOT_OUTPUT, "Z2", out));
             ASSERT_TRUE(h.controller.createPort(h.uid("FBBLK"), CNOLDsgnSlot::SLOT_INPUT, "P2", out));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SweepFixture h;
        prepared(h, c.prepare);
        const ModelState before = h.database();
        {
            const CNOLDataBusyGuard busy(&h.data);
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailAfter(c.call, c.passes);
            EXPECT_EQ(c.operation(h), c.answer);
            EXPECT_EQ(Quarry::Faults::GetHits(c.call), 1);
        }
        const std::vector<std::string> said = h.takeOutput();
        EXPECT_FALSE(said.empty());
        expectAsBefore(h, before);
    }
}

// A member that cannot leave its group because the group's record cannot be had says so: it is a removal, not an
// addition.
TEST(AllOrNothingTest, AMemberThatCannotLeaveItsGroupSaysItCannotBeRemoved) {
    SweepFixture h;
    const ModelState before = h.database();
    {
        const CNOLDataBusyGuard busy(&h.data);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways("IUIDManager::GetGroup");
        EXPECT_FALSE(h.controller.removeFromGroup({h.uid("X1")}));
    }
    const std::vector<std::string> said = h.takeOutput();
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_NE(said[0].find("(202) [ComponentX1] Cannot remove from Group GI"), std::string::npos) << said[0];
    expectAsBefore(h, before);
}

// The nets of that name the block lists.
std::vector<CNOLObjectUID> netsNamed(const CNOLDsgnObj* block, const std::string& name) {
    std::vector<CNOLObjectUID> out;
    CNOLDsgnObjIters nets;
    block->getConnect(nets, CNOLDsgnNet::isType);
    for (auto it = nets.first; it != nets.last; ++it)
        if ((*it)->getName() == name)
            out.push_back((*it)->getUID());
    return out;
}

// The echo of this client's own deletion, arriving after an undo has revived the net, leaves the revived net alone:
// the block lists it once, as a fresh load does.
TEST(AllOrNothingTest, AnUndoBeforeTheDeletionsEchoListsTheRevivedNetOnce) {
    SweepFixture h;
    const CNOLDsgnObj* top = h.loaded("TOP");
    const auto named = [&] { return netsNamed(top, "N1"); };
    // Each round gives the notification thread its chance between the calls, as a user's clicks do.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::vector<CNOLObjectUID> nets;
        {
            const CNOLDataBusyGuard busy(&h.data);
            nets = named();
        }
        ASSERT_EQ(nets.size(), 1u);
        ASSERT_TRUE(h.controller.deleteObjects(nets)) << testing::PrintToString(h.takeOutput());
        h.controller.RefreshData();
        ASSERT_TRUE(h.controller.undo()) << testing::PrintToString(h.takeOutput());
        h.controller.RefreshData();
    }
    // Settled by a broadcast sent after the last round: every echo is in.
    h.sync();
    h.controller.RefreshData();
    const CNOLDataBusyGuard busy(&h.data);
    EXPECT_EQ(named().size(), 1u);
    expectDatabaseAgrees(h, "after the echo");
}

// A net made and then, before any refresh, another top block loaded in the same turn (as a reuse placement loads the
// block it copied): the load settles what it finds just made, and the echo of the net's own creation, arriving after
// it, finds the net by its record instead of making a second one.
TEST(AllOrNothingTest, AnOwnAdditionSettledByALoadIsFoundByItsEcho) {
    SweepFixture h;
    const CNOLDsgnObj* top = h.loaded("TOP");
    const auto named = [&] { return netsNamed(top, "NEW"); };
    NOLCTRL::UIDList made;
    {
        const CNOLDataBusyGuard busy(&h.data);
        ASSERT_TRUE(h.controller.createNets(h.uid("TOP"), {"NEW"}, made)) << testing::PrintToString(h.takeOutput());
        CNOLObjectUID other;
        ASSERT_TRUE(h.data.openTopBlock(h.idx["OTHER"], other));
    }
    h.sync();
    h.controller.RefreshData();
    const CNOLDataBusyGuard busy(&h.data);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(named(), std::vector<CNOLObjectUID>{made.front()});
    const CNOLDsgnObj* net = h.data.getObject(made.front());
    ASSERT_NE(net, nullptr);
    const auto* source = dynamic_cast<const CNOLDsgnSrcObj*>(net);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(h.data.getObjectBySource(source->getUIDSrc()), source);
}

// A net renamed on a functional block's pin renames that instance's pin and the definition's pin; the other
// instance's pin is a record of its own and keeps its name: a second client following the edits live sees what a
// fresh load gives, after the rename and after its undo.
TEST(AllOrNothingTest, ASecondClientSeesEveryCopyOfARenamedFunctionalBlockPin) {
    SweepFixture h;
    SecondClient second(h);
    CNOLObjectUID net;
    {
        const CNOLDataBusyGuard busy(&h.data);
        NOLCTRL::UIDList made;
        ASSERT_TRUE(h.controller.createNets(h.uid("TOP"), {"NY"}, made)) << testing::PrintToString(h.takeOutput());
        net = made.front();
        ASSERT_TRUE(h.controller.connectSignalToSlot(net, h.uid("FB2"), "Y")) << testing::PrintToString(h.takeOutput());
    }
    const auto pinNames = [](const CNOLDsgnObj* instance) {
        std::vector<std::string> names;
        CNOLDsgnObjIters pins;
        instance->getConnect(pins, CNOLDsgnPin::isType);
        for (auto it = pins.first; it != pins.last; ++it)
            names.push_back((*it)->getName());
        return names;
    };
    const auto agree = [&](const std::string& when) {
        SCOPED_TRACE(when);
        h.controller.RefreshData();
        h.sync();
        expectDatabaseAgrees(h, when);
        EXPECT_EQ(differences(second.follow(), h.database()), "") << "the second client";
    };
    {
        const CNOLDataBusyGuard busy(&h.data);
        ASSERT_TRUE(h.controller.renameObject(net, "NZ")) << testing::PrintToString(h.takeOutput());
        EXPECT_EQ(pinNames(h.loaded("FB1")), std::vector<std::string>{"Y"});
        EXPECT_EQ(pinNames(h.loaded("FB2")), std::vector<std::string>{"NZ"});
    }
    agree("after the rename");
    {
        const CNOLDataBusyGuard busy(&h.data);
        ASSERT_TRUE(h.controller.undo()) << testing::PrintToString(h.takeOutput());
    }
    agree("after the undo");
}

// A net on one functional block's pin, renamed and deleted: the rename takes that instance's pin and the
// definition's pin along (the inner block has no port of the pin's name: a warning), the other instance's pin keeps
// its name, and the deletion takes the definition's pin with every instance's pin that stands for it, the renamed
// one and the one that kept the old name. After every step, its undo and its redo, the model is what a fresh load
// gives, and a second client following the edits live sees the same.
TEST(AllOrNothingTest, ANetRenamedAndDeletedOnAFunctionalBlockPinLeavesEveryInstanceAsTheDesign) {
    SweepFixture h;
    SecondClient second(h);
    const auto pinsOf = [&h](const char* instance) {
        std::vector<std::string> names;
        CNOLDsgnObjIters pins;
        h.loaded(instance)->getConnect(pins, CNOLDsgnPin::isType);
        for (auto it = pins.first; it != pins.last; ++it)
            if ((*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                names.push_back((*it)->getName());
        return names;
    };
    const auto net = [&h](const char* name) {
        const CNOLDsgnObj* found = connectedNamed(h, name, CNOLDsgnNet::isType);
        return found ? found->getUID() : CNOLObjectUID();
    };
    using Names = std::vector<std::string>;
    const struct {
        const char* what;
        std::function<bool()> step;
        std::vector<std::string> said; // the output's lines, up to their path
        Names fb1;
        Names fb2;
    } steps[] = {
        {"create",
         [&] {
             NOLCTRL::UIDList made;
             return h.controller.createNets(h.uid("TOP"), {"NY"}, made);
         },
         {},
         {"Y"},
         {"Y"}},
        {"connect", [&] { return h.controller.connectSignalToSlot(net("NY"), h.uid("FB1"), "Y"); }, {}, {"Y"}, {"Y"}},
        {"rename",
         [&] { return h.controller.renameObject(net("NY"), "NZ"); },
         {"Warning: (336) [Pin Y] Cannot rename object. "},
         {"NZ"},
         {"Y"}},
        {"delete", [&] { return h.controller.deleteObjects({net("NZ")}); }, {}, {}, {}},
        {"undo the deletion", [&] { return h.controller.undo(); }, {}, {"NZ"}, {"Y"}},
        {"undo the rename", [&] { return h.controller.undo(); }, {}, {"Y"}, {"Y"}},
        {"redo the rename", [&] { return h.controller.redo(); }, {}, {"NZ"}, {"Y"}},
        {"redo the deletion", [&] { return h.controller.redo(); }, {}, {}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        {
            const CNOLDataBusyGuard busy(&h.data);
            ASSERT_TRUE(step.step()) << testing::PrintToString(h.takeOutput());
            EXPECT_EQ(textsOf(h.takeOutput()), step.said);
            EXPECT_EQ(pinsOf("FB1"), step.fb1);
            EXPECT_EQ(pinsOf("FB2"), step.fb2);
        }
        h.controller.RefreshData();
        h.sync();
        expectDatabaseAgrees(h, step.what);
        EXPECT_EQ(differencesFromFreshLoad(second.follow(), h.database()), "") << "the second client";
    }
}

// Texts the name reader reads as no name at all are refused by rename as create refuses them.
TEST(AllOrNothingTest, RenameRefusesTextsThatNameNothing) {
    SweepFixture h;
    for (const char* text : {" ", "\t", ",,,", ";"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        {
            const CNOLDataBusyGuard busy(&h.data);
            EXPECT_FALSE(h.controller.renameObject(h.uid("A"), text));
        }
        const std::vector<std::string> said = h.takeOutput();
        ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
        EXPECT_TRUE(startsWith(said[0], "Error: (505)")) << said[0];
        EXPECT_EQ(h.loaded("A")->getName(), "A");
    }
    expectDatabaseAgrees(h, "after the refusals");
}

// An undone bus rename takes its members from the project's bus contents, as a load does.
TEST(AllOrNothingTest, AnUndoneBusRenameKeepsTheMembersOfTheBusContents) {
    SweepFixture h;
    const auto* bus = CNOLDsgnBus::isType.cast(h.loaded("DATA[1:0]"));
    ASSERT_NE(bus, nullptr);
    const std::vector<std::string> members = bus->getNets();
    {
        const CNOLDataBusyGuard busy(&h.data);
        ASSERT_TRUE(h.controller.renameObject(h.uid("DATA[1:0]"), "D[1:0]"));
        ASSERT_TRUE(h.controller.undo());
    }
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(bus->getName(), "DATA[1:0]");
    EXPECT_EQ(bus->getNets(), members);
    EXPECT_EQ(members, (std::vector<std::string>{"DATA[1]", "DATA[0]"}));
}

// A net whose record was added but whose index cannot be read leaves no record behind.
TEST(AllOrNothingTest, ANetWhoseIndexCannotBeReadLeavesNoRecord) {
    SweepFixture h;
    const ModelState before = h.database();
    {
        const CNOLDataBusyGuard busy(&h.data);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("INet::GetIndex");
        NOLCTRL::UIDList out;
        EXPECT_FALSE(h.controller.createNets(h.uid("TOP"), {"S1"}, out));
        EXPECT_EQ(Quarry::Faults::GetHits("INet::GetIndex"), 1);
    }
    EXPECT_FALSE(h.takeOutput().empty());
    expectAsBefore(h, before);
}

// A name the database gives no serial for is refused, never made up: what it was to name is not made, the reason is
// said once, and the database is as before. A paste and an exposure pass over the item as over any refused step; a
// pair fails whole.
TEST(AllOrNothingTest, ARefusedNameMakesNothingItWouldHaveNamed) {
    const struct {
        const char* what;
        std::function<void(SweepFixture&)> prepare; // may be empty
        std::function<bool(SweepFixture&)> operation;
        bool answer;
    } cases[] = {
        {"paste of a functional block", [](SweepFixture& h) { ASSERT_TRUE(h.controller.copyObjects({h.uid("FB1")})); },
         [](SweepFixture& h) {
             NOLCTRL::UIDList out;
             return h.controller.pasteObjects(h.uid("TOP"), false, false, out);
         },
         true},
        {"exposure under generated names",
         {},
         [](SweepFixture& h) { return h.controller.exposeComponentPins(h.uid("X1"), false); },
         true},
        {"pair of a net of a generated name",
         [](SweepFixture& h) {
             std::string name;
             ASSERT_TRUE(h.data.generateNewName(name, CNOLDsgnNet::isType));
             CNOLObjectUID made;
             ASSERT_TRUE(h.controller.createNet(h.uid("TOP"), name, made));
         },
         [](SweepFixture& h) {
             CNOLObjectUID net;
             for (const CNOLDsgnObj* object : connectedOf(h.data.getObject(h.uid("TOP")), CNOLDsgnNet::isType))
                 if (startsWith(object->getName(), "$"))
                     net = object->getUID();
             CNOLObjectUID out;
             return h.controller.createDiffPairFromNet(net, out);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SweepFixture h;
        prepared(h, c.prepare);
        const ModelState before = h.database();
        {
            const CNOLDataBusyGuard busy(&h.data);
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailAlways("IUIDManager::CreateUID");
            EXPECT_EQ(c.operation(h), c.answer);
            EXPECT_GE(Quarry::Faults::GetHits("IUIDManager::CreateUID"), 1);
        }
        const std::vector<std::string> said = h.takeOutput();
        ASSERT_FALSE(said.empty());
        EXPECT_TRUE(startsWith(said[0], "Error: (325) [")) << said[0];
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [](const std::string& line) { return startsWith(line, "Error: "); }),
                  1)
            << testing::PrintToString(said);
        expectAsBefore(h, before);
    }
}

// A deletion whose locks are refused leaves the instance bound to its record, so that it can be found and deleted
// again.
TEST(AllOrNothingTest, ADeletionWhoseLocksAreRefusedKeepsItsObjectsFoundByRecord) {
    SweepFixture h;
    {
        const CNOLDataBusyGuard busy(&h.data);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("ISnapshot::GetMultiLocker");
        EXPECT_FALSE(h.controller.deleteObjects({h.uid("U1")}));
        EXPECT_EQ(Quarry::Faults::GetHits("ISnapshot::GetMultiLocker"), 1);
    }
    h.takeOutput();
    h.controller.RefreshData();
    h.sync();
    ASSERT_NE(h.loaded("U1"), nullptr);
    ASSERT_NE(h.loaded("U1.A"), nullptr);
    expectDatabaseAgrees(h, "after the refusal");
    {
        const CNOLDataBusyGuard busy(&h.data);
        EXPECT_TRUE(h.controller.deleteObjects({h.uid("U1")})) << testing::PrintToString(h.takeOutput());
    }
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(h.loaded("U1"), nullptr);
    expectDatabaseAgrees(h, "deleted");
}

// A re-level refused at a step of its new block's record leaves no block behind; one refused while it rebuilds the
// moved instance's global net in the new block fails whole (the pin would lose its net) and leaves the instance on
// its first record, in the model as in the database.
TEST(AllOrNothingTest, AReLevelRefusedAtItsBlockOrItsRebuiltNetLeavesNothing) {
    for (const char* call :
         {"IBlock::GetIndex", "IBlock::SetType", "ISnapshot::AddDefaultConfig", "IBlock::AddNet", "INet::SetGlobal"}) {
        SCOPED_TRACE(call);
        SweepFixture h;
        const ModelState before = h.database();
        {
            const CNOLDataBusyGuard busy(&h.data);
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailNext(call);
            CNOLObjectUID out;
            EXPECT_FALSE(h.controller.doReLeveling({h.uid("U1")}, h.uid("TOP"), "SUBL", out));
            EXPECT_EQ(Quarry::Faults::GetHits(call), 1);
        }
        EXPECT_FALSE(h.takeOutput().empty());
        expectAsBefore(h, before);
    }
}

} // namespace

} // namespace NOL::TEST::AllOrNothingTest
