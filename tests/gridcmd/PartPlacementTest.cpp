// Parts placed on TOP's headless grid: host drops, placements by name and the supply commands, over the host model
// with a symbol library (demo: MCU, RN, VCC, VCC2, GND), a part list (RN-2, two slots) and the project's
// configuration lists, in the open project whose project file describes them.

#include "tests/gridcmd/PlacementFixture.h"

#include "app/NOLHostLink.h"
#include "datastore/NOLDataConfig.h"
#include "gridcmd/NOLPartDropRequest.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "platform/automation/DispatchTable.h"
#include "platform/host/ProjectFileUtilities.h"
#include "platform/host/PropertyMangler.h"
#include "platform/host/ReuseMerge.h"
#include "platform/host/SymbolConversion.h"
#include "platform/hostapp/PartLibrary.h"
#include "platform/hostapp/StringList.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/app/EngineHost.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace NOL::TEST::PartPlacementTest {

namespace {

using GRIDCTRL::CNOLGridExecutor;
using GRIDCTRL::CNOLSelectionHandler;
using GRIDCTRL::SNOLPartDropRequest;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;

// A reuse block's source among the reusable blocks: a design whose one top-level block SUB, drawn, holds the net S,
// and its project file, which gives SUB's design a layout template. Answers the project file's path.
std::string writeReusableBlock(const TempDir& dir) {
    // The counter and the temp dir's name together give each call its own database name: the first
    // call in a dir named t1 gives "reusable-1-t1".
    static int counter = 0;
    // Writing the empty file and then removing it leaves the path under the temp dir free, so
    // CreateQRY makes the new database at exactly this location.
    const std::string location = dir.write("ReusableBlocksLP/SUB/db/src.qdb", "");
    std::filesystem::remove(location);
    Quarry::QRYPI client;
    Quarry::ProjectData data;
    data.location = location;
    data.databaseName = "reusable-" + std::to_string(++counter) + "-" + dir.path().filename().string();
    EXPECT_TRUE(client.CreateQRY(data));
    // The project file written below names this snapshot, so the name has to match.
    EXPECT_TRUE(client.CreateSnapshot("main"));
    {
        // The snapshot, its lock and the new block and net live in this scope, so they are all
        // released before CloseQRY runs.
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        client.GetSnapshotByName(snapshot, "main");
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IBlock> block;
        EXPECT_TRUE(writable->AddBlock(block, "SUB", true));
        // The drawn type matters later: the reuse drop test expects a drawn reuse block to merge
        // its borders.
        EXPECT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}));
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(block->AddNet(net, "S", Quarry::eNetSignal));
    }
    EXPECT_TRUE(client.CloseQRY());
    // The project file points at the database and snapshot made above, names block SUB and gives
    // its design a layout template; the reuse drop test expects that template to be copied into
    // the target project.
    return dir.write("ReusableBlocksLP/SUB/source.xml",
                     "<project flow=\"NETLIST\" name=\"Source\">\n  <file database=\"db\" design=\"" +
                         data.databaseName +
                         "\" snapshot=\"main\"/>\n  <design name=\"sub_design\" block=\"SUB\" "
                         "layoutTemplate=\"templates/sub.tpl\"/>\n</project>\n");
}

// A part library whose part is always found and whose pins cannot be had.
class CFailingPartLibrary : public Automation::CDispatchObject {
public:
    // FindPart answers true, so the placement gets as far as asking for pins, and then
    // GetSymbolPins fails.
    CFailingPartLibrary() {
        using Kind = Automation::Value::Kind;
        table()
            .method("FindPart", 1, {Kind::String, Kind::String},
                    [](Automation::CDispatchTable::Args) -> Automation::Result<Automation::Value> {
                        return Automation::Value(true);
                    })
            .method("GetSymbolPins", 2, {Kind::String, Kind::Int},
                    [](Automation::CDispatchTable::Args) -> Automation::Result<Automation::Value> {
                        // The error-line test looks for this message in the one line the failure
                        // writes.
                        return Automation::Error{Automation::Codes::kFail, "the part list is locked", -1};
                    });
    }
};

// The fixture adds nothing here; the alias only gives these tests their own suite name.
class PartPlacement : public PlacementFixture {};

TEST(PartNames, SplitAtTheFirstColon) {
    // Each case gives a full part name and the partition and symbol expected from it; the split
    // happens at the first colon only, so "A:B:C" keeps "B:C" as the symbol.
    const struct {
        const char* name;
        const char* partition;
        const char* symbol;
    } cases[] = {{"LIB:SYM", "LIB", "SYM"}, {"SYM", "", "SYM"}, {"A:B:C", "A", "B:C"}, {":S", "", "S"}};
    for (const auto& c : cases) {
        // A stale value goes in first, so a name with no partition must actively clear it to empty
        // and not just leave it alone.
        std::string partition = "stale";
        std::string symbol;
        CNOLGridExecutor::splitPartName(c.name, partition, symbol);
        EXPECT_EQ(partition, c.partition) << c.name;
        EXPECT_EQ(symbol, c.symbol) << c.name;
    }
}

TEST(PartNames, PropertyTextLinesGiveNamesAndValues) {
    using Map = std::map<std::string, std::string>;
    // Lines end with \r, and on each line the name follows two leading fields; spaces around = are
    // trimmed, tabs also separate fields, a repeated name keeps its first value, and a last line
    // without \r is still read.
    const struct {
        const char* text;
        Map expected;
    } cases[] = {
        {"a b NAME=VALUE\r", {{"NAME", "VALUE"}}},
        {"a b NAME = VALUE \r", {{"NAME", "VALUE"}}},
        {"a b NAME=\r", {{"NAME", ""}}},
        {"a b NAME=first\rc d NAME=second\r", {{"NAME", "first"}}},
        {"a\r", {}},
        // A short line never reaches into the next one.
        {"a\rb c D=1\r", {{"D", "1"}}},
        {"a b\rx y K=V", {{"K", "V"}}},
        {"a\tb\tKEY\tsome value\r", {{"KEY", "some value"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Map out;
        CNOLGridExecutor::parsePropertyText(out, c.text);
        // PrintToString shows the \r characters escaped, so a failing case can be read in the
        // output.
        EXPECT_EQ(out, c.expected) << testing::PrintToString(std::string(c.text));
    }
}

TEST_F(PartPlacement, AHostDropPlacesOneInstanceNextToTheTargetSelectedAndOneUndoRemovesIt) {
    // The undo size is read before the drop, so the undo at the end can be checked to take it back
    // to this count.
    const std::size_t steps = history().getUndoSize();
    // The order is read before the drop because the placed head is expected to take the target's
    // order.
    const int order = view().getHeadId(head("X2"))->getOrder();
    ASSERT_TRUE(drop("X2", part("demo:MCU")));
    const std::vector<CNOLObjectUID> placed = instancesOf("demo", "MCU");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(noGroupOpen());
    const NOLVIEWS::CNOLGViewCell* head = view().getHeadByUID(placed[0]);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getOrder(), order) << "the target's order";
    std::vector<int> selected;
    ASSERT_TRUE(selection().getSelectedHeads(CNOLSelectionHandler::SEL_INSTANCES, selected));
    EXPECT_EQ(selected, std::vector<int>{head->getID()});
    // Neither the busy state nor the wait cursor may outlive a successful drop.
    EXPECT_FALSE(busyHeld());
    EXPECT_FALSE(ui.waitCursorShown());
    // The model must match what a second client reads from the database.
    expectSecondClientAgrees("after the drop");

    ASSERT_TRUE(controller().undo());
    // Refreshing after the undo makes the instance query read the model as it stands after the
    // undo.
    controller().RefreshData();
    EXPECT_TRUE(instancesOf("demo", "MCU").empty());
    // The count matches only if the whole placement was grouped into a single undo step.
    EXPECT_EQ(history().getUndoSize(), steps) << "one undo takes the whole placement back";
    expectSecondClientAgrees("after the undo");
}

TEST_F(PartPlacement, APartNamedWithoutAPartitionIsImportedWithAnEmptyOne) {
    // "MCU" has no colon, so the split gives an empty partition and the part is imported under it.
    ASSERT_TRUE(executor().placePartByName(head("X2"), "MCU", false));
    controller().RefreshData();
    const std::vector<CNOLObjectUID> placed = instancesOf("", "MCU");
    ASSERT_EQ(placed.size(), 1u);
    // The stale value shows that the lookup really writes the empty partition.
    std::string partition = "stale";
    ASSERT_TRUE(data().getPartitionNameForDef(definitionOf("", "MCU"), partition));
    EXPECT_EQ(partition, "");
}

TEST_F(PartPlacement, RefusedPlacementsChangeNothingAndLeaveNothingHeld) {
    ReuseBlock::MergeData missing;
    missing.sourceProjectFile = (workDir.path() / "nowhere.xml").string();
    SNOLPartDropRequest reuse = part("demo:MCU");
    reuse.mergeData = &missing;
    SNOLPartDropRequest foreign = part("demo:MCU");
    // A size field that differs from the record's own size marks a record of another kind, and the
    // drop is refused.
    foreign.size = sizeof(SNOLPartDropRequest) - 8;
    const struct {
        const char* what;
        std::function<bool()> place;
    } cases[] = {
        {"the host cannot convert", [&] { return drop("X2", part("demo:NOPE")); }},
        {"the import fails",
         [&] {
             // The faults scope ends with the lambda, so the failure applies only to this one
             // drop.
             Quarry::ScopedFaults faults;
             Quarry::Faults::FailAlways("ISnapshot::FindCompDefinition");
             return drop("X2", part("demo:MCU"));
         }},
        {"the reuse source cannot be opened", [&] { return drop("X2", reuse); }},
        {"the record is of another size", [&] { return drop("X2", foreign); }},
        {"no record", [&] { return executor().dropPartAt(headerCell("X2", true), nullptr); }},
        {"a read-only view",
         [&] {
             view().setReadOnly(true);
             // With ||, placePartByName runs only if the drop was correctly refused, so the case
             // passes only if both are refused. The view is made writable again before returning
             // so that later cases run normally.
             const bool placed = drop("X2", part("demo:MCU")) || executor().placePartByName(head("X2"), "RN", false);
             view().setReadOnly(false);
             return placed;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t steps = history().getUndoSize();
        EXPECT_FALSE(c.place());
        controller().RefreshData();
        EXPECT_TRUE(instancesOf("demo", "MCU").empty());
        // RN placed by name comes in with an empty partition, so that is where a wrong placement
        // would show up.
        EXPECT_TRUE(instancesOf("", "RN").empty());
        // A refused placement must leave the undo history as it was, with no group open and
        // nothing held.
        EXPECT_EQ(history().getUndoSize(), steps);
        EXPECT_TRUE(noGroupOpen());
        EXPECT_FALSE(ui.waitCursorShown());
        EXPECT_FALSE(busyHeld());
        expectSecondClientAgrees(c.what);
    }
}

TEST_F(PartPlacement, ADropOnAnExpandedGroupPlacesTheInstanceInTheGroup) {
    // This is asserted first so the test really covers the expanded case.
    ASSERT_TRUE(view().getHeadByUID(uid("GI"))->isExpanded());
    ASSERT_TRUE(drop("GI", part("demo:MCU")));
    const std::vector<CNOLObjectUID> placed = instancesOf("demo", "MCU");
    ASSERT_EQ(placed.size(), 1u);
    CNOLObjectUID parent;
    adapter().getParentHeadUID(parent, placed[0]);
    EXPECT_EQ(parent, uid("GI"));
    expectSecondClientAgrees("after the drop into the group");
}

TEST_F(PartPlacement, PinNumbersComeFromThePartListSlot) {
    // The real part library class supplies the pins; the test expects slot 1 of RN-2 to number pin
    // A as 2 and pin B as 7.
    NOLAPP::registerHostClass(Kestrel::Ids::kPartLibraryClass,
                              [] { return std::make_shared<Kestrel::CPartLibrary>(); });
    SNOLPartDropRequest request = part("demo:RN");
    request.partNumber = "RN-2";
    request.slot = 1;
    ASSERT_TRUE(drop("X2", request));
    std::vector<CNOLObjectUID> placed = instancesOf("demo", "RN");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(pinNumbers(placed[0]), (std::map<std::string, std::string>{{"A", "2"}, {"B", "7"}}));
    EXPECT_EQ(properties(placed[0])["Part Number"], "RN-2");
    expectSecondClientAgrees("after the numbered drop");

    // A slot without a part number sets no number.
    request.partNumber = nullptr;
    request.slot = 0;
    ASSERT_TRUE(drop("X2", request));
    placed = instancesOf("demo", "RN");
    ASSERT_EQ(placed.size(), 2u);
    for (const CNOLObjectUID& each : placed) {
        if (properties(each).count("Part Number") == 0) {
            EXPECT_TRUE(pinNumbers(each).empty());
        }
    }
}

TEST_F(PartPlacement, AFailingPartLibraryEndsThePinNumberingWithOneErrorLine) {
    // The failing library is found, but its pins are refused: the drop still succeeds, no pins are
    // numbered, and exactly one error line names the cause.
    NOLAPP::registerHostClass(Kestrel::Ids::kPartLibraryClass, [] { return std::make_shared<CFailingPartLibrary>(); });
    SNOLPartDropRequest request = part("demo:RN");
    request.partNumber = "RN-2";
    request.slot = 1;
    ASSERT_TRUE(drop("X2", request));
    const std::vector<CNOLObjectUID> placed = instancesOf("demo", "RN");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(pinNumbers(placed[0]).empty());
    const std::vector<std::string> errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the part list is locked"), std::string::npos) << errors[0];

    // Without the class nothing is numbered and nothing is said.
    NOLAPP::registerHostClass(Kestrel::Ids::kPartLibraryClass, {});
    ASSERT_TRUE(drop("X2", request));
    EXPECT_EQ(errorLines().size(), 1u);
}

TEST_F(PartPlacement, PropertiesComeFromTheComponentTheRequestAndItsText) {
    // The component brought in first, with a reference designator and a property of type 2.
    ASSERT_TRUE(env->host->application().convertSymbol("demo:MCU"));
    const CNOLObjectUID component = definitionOf("demo", "MCU");
    ASSERT_FALSE(component.isNull());
    const std::string refDes = data().getDataConfig().getRefDesAttrName();
    std::string typed;
    // Mangle builds the stored attribute name for TOL with type 2; the same name is used to read
    // the value back.
    SkR::Utils::CPropertyMangler::Mangle("TOL", 2, typed);
    // Both values are set on the component before the drop, so the instance inherits them.
    ASSERT_TRUE(controller().setObjectAttributeOnBlock(component, refDes, "IC?", true));
    ASSERT_TRUE(controller().setObjectAttributeOnBlock(component, typed, "5%", true));

    SNOLPartDropRequest request = part("demo:MCU");
    request.partNumber = "MCU-1";
    // The pair for the reference designator must not replace the inherited "IC?", and MOOD is
    // expected to be refused by the project while the placement goes on.
    request.propertyPairs = {{"VALUE", "10k"}, {refDes, "from the pair"}, {"MOOD", "calm"}};
    request.propertyText = "x y SPEED=warp\rx y COLOR=red\r";
    ASSERT_TRUE(drop("X2", request));
    const std::vector<CNOLObjectUID> placed = instancesOf("demo", "MCU");
    ASSERT_EQ(placed.size(), 1u);
    std::map<std::string, std::string> got = properties(placed[0]);
    std::string refused;
    // SPEED from the text is expected under its type-1 mangled name and not under the plain name;
    // COLOR is expected under its plain name.
    SkR::Utils::CPropertyMangler::Mangle("SPEED", 1, refused);
    EXPECT_EQ(got["Part Number"], "MCU-1");
    EXPECT_EQ(got[refDes], "IC?") << "the pair does not replace what the instance has";
    EXPECT_EQ(got[typed], "5%");
    EXPECT_EQ(got["VALUE"], "10k");
    EXPECT_EQ(got["COLOR"], "red");
    EXPECT_EQ(got[refused], "warp");
    EXPECT_EQ(got.count("SPEED"), 0u);
    EXPECT_EQ(got.count("MOOD"), 0u) << "a value the project refuses is passed over, the placement goes on";
    expectSecondClientAgrees("after the drop with properties");
}

TEST_F(PartPlacement, AReuseBlockDropCopiesTheBlockAndMergesItInOrder) {
    ReuseBlock::MergeData merge;
    merge.sourceProjectFile = writeReusableBlock(workDir);
    // The assignment text is expected to come out as the SPEED property on the placed instance.
    merge.propertyAssignment = "SPEED=fast";
    // The copied-constraint and merged-border records are read before the drop, so the checks
    // compare how much they grew rather than their absolute counts.
    const std::size_t constraintsBefore = ReuseBlock::GetCopiedConstraints().size();
    const std::size_t bordersBefore = ReuseBlock::GetMergedBorders().size();
    SNOLPartDropRequest request = part("demo:HB");
    request.mergeData = &merge;
    ASSERT_TRUE(drop("X2", request));
    const std::vector<CNOLObjectUID> placed = instancesOf("demo", "HB");
    ASSERT_EQ(placed.size(), 1u);
    std::map<std::string, std::string> got = properties(placed[0]);
    EXPECT_EQ(got["RefDes Renumber"], "True");
    EXPECT_EQ(got["Reuse Cell Name"], "SUB");
    EXPECT_EQ(got["SPEED"], "fast");

    const std::vector<ReuseBlock::SCopiedConstraints> copied = ReuseBlock::GetCopiedConstraints();
    ASSERT_EQ(copied.size(), constraintsBefore + 1) << "TOP's window is TOP: one copy";
    EXPECT_EQ(copied.back().reuseBlockName, "SUB");
    EXPECT_EQ(copied.back().targetName, "TOP");
    const std::vector<ReuseBlock::SMergedBorders> borders = ReuseBlock::GetMergedBorders();
    ASSERT_EQ(borders.size(), bordersBefore + 1) << "a drawn reuse block merges its borders";
    EXPECT_EQ(borders.back().mergeDataPath, merge.sourceProjectFile);
    // The target project file is reopened from disk so the check sees the border record's path and
    // the copied layout template as they were written.
    NProjectTools::CProjectFileUtilitiesLight own;
    ASSERT_TRUE(own.openProjectFile((workDir.path() / "project" / "board.xml").string()));
    EXPECT_EQ(borders.back().projectFilePath, own.getProjectFilePath());
    EXPECT_EQ(own.getLayoutTemplate("top_design"), "templates/sub.tpl") << "the empty template takes the source's";
    expectSecondClientAgrees("after the reuse drop");
}

TEST_F(PartPlacement, SupplyCommandsPlaceTheProjectsSymbolAtTheFirstSelectedInstance) {
    // With this setting on, the supply symbol's pin is expected to be connected to a net, which
    // the checks after the power command look for.
    ASSERT_TRUE(env->host->application().settings().set("AUTO_CONNECT_NEW_TAP", {"1"}));
    // The command id picks the entry; the model is refreshed after each run so the instance
    // queries see the result.
    const auto power = [&](int id) {
        NOLAPP::CNOLCmdAddPower command;
        command.setId(id);
        sheet->execute(command);
        controller().RefreshData();
    };
    const std::size_t steps = history().getUndoSize();
    // Only signal A is selected, so there is no instance to place at and the command adds nothing.
    selectNamedHeads({"A"}, false);
    power(2951);
    EXPECT_TRUE(instancesOf("demo", "VCC").empty()) << "signals selected";
    selectNamedHeads({"X2"}, true);
    // The test's own message says 2998 lies beyond the list, so nothing is placed.
    power(2998);
    EXPECT_TRUE(instancesOf("demo", "VCC").empty() && instancesOf("demo", "VCC2").empty()) << "beyond the list";
    // Neither refused run added an undo step.
    EXPECT_EQ(history().getUndoSize(), steps);

    selectNamedHeads({"X2"}, true);
    power(2951);
    const std::vector<CNOLObjectUID> placed = instancesOf("demo", "VCC");
    ASSERT_EQ(placed.size(), 1u);
    NOLDATALAYER::CNOLDsgnObjIters pins;
    // The placed symbol's first pin must connect to a net, which shows the pin is exposed.
    data().getObject(placed[0])->getConnect(pins, NOLDATALAYER::CNOLDsgnPin::isType);
    ASSERT_NE(pins.first, pins.last);
    NOLDATALAYER::CNOLDsgnObjIters nets;
    (*pins.first)->getConnect(nets, NOLDATALAYER::CNOLDsgnNet::isType);
    EXPECT_NE(nets.first, nets.last) << "the pin is exposed";
    expectSecondClientAgrees("after the power symbol");

    NOLAPP::CNOLCmdAddGround ground;
    // With X2 selected, this id places the ground symbol.
    ground.setId(3001);
    selectNamedHeads({"X2"}, true);
    sheet->execute(ground);
    controller().RefreshData();
    EXPECT_EQ(instancesOf("demo", "GND").size(), 1u);
}

} // namespace

namespace {

// Every call the placement makes to the database refused in turn: the placement is whole (instance, properties, pin
// numbers) or not there at all, the model equals what a second client reads, and nothing stays held or open.
TEST_F(PartPlacement, EveryRefusedDatabaseCallLeavesThePlacementWholeOrUndone) {
    // The part number, slot, pair and text make the run go through every placement step: import,
    // properties and pin numbering.
    SNOLPartDropRequest request = part("demo:RN");
    request.partNumber = "RN-2";
    request.slot = 1;
    request.propertyPairs = {{"VALUE", "10k"}};
    request.propertyText = "x y COLOR=red\r";
    // placeParts is called directly so each run makes the same database calls.
    const auto place = [&] { return executor().placeParts(head("X2"), request, false); };
    // This predicate defines a whole placement: every property from the request plus the slot's
    // pin numbers.
    const auto whole = [&](const CNOLObjectUID& instance) {
        std::map<std::string, std::string> got = properties(instance);
        return got["Part Number"] == "RN-2" && got["VALUE"] == "10k" && got["COLOR"] == "red" &&
               pinNumbers(instance) == std::map<std::string, std::string>{{"A", "2"}, {"B", "7"}};
    };
    // The host converts the symbol the first time only: the runs that follow make the same calls.
    ASSERT_TRUE(place());
    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    // Counting runs after a first placement and its undo, so it covers only the calls a repeat run
    // makes.
    Quarry::Faults::StartCounting();
    ASSERT_TRUE(place());
    const int calls = Quarry::Faults::StopCounting();
    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    ASSERT_GT(calls, 0);

    int refusedRuns = 0;
    // Each run refuses exactly the n-th call, so every call from 1 to the count is refused once.
    for (int n = 1; n <= calls; ++n) {
        bool placed = false;
        std::string refused;
        {
            Quarry::ScopedFaults faults;
            Quarry::Faults::FailNth(n);
            placed = place();
            // The refused call's name is read before the faults scope ends and clears it.
            refused = Quarry::Faults::GetRefusedCall();
        }
        SCOPED_TRACE("call " + std::to_string(n) + " refused: " + refused);
        controller().RefreshData();
        const std::vector<CNOLObjectUID> instances = instancesOf("demo", "RN");
        // Each run must leave exactly one instance or none at all: a refusal may not leave a
        // partial placement.
        ASSERT_EQ(instances.size(), placed ? 1u : 0u);
        if (placed)
            EXPECT_TRUE(whole(instances[0]));
        else
            ++refusedRuns;
        EXPECT_TRUE(noGroupOpen());
        EXPECT_FALSE(busyHeld());
        // No group, busy state or transaction may stay open after any run, whether it placed or
        // not.
        EXPECT_FALSE(controller().isTransactionActive());
        expectSecondClientAgrees("after the run");
        // Only a run that placed is undone, so every run starts from a design with no RN instance.
        if (placed) {
            ASSERT_TRUE(controller().undo());
            controller().RefreshData();
        }
    }
    // At least one refused call has to undo the placement; otherwise every refusal would have been
    // passed over.
    EXPECT_GT(refusedRuns, 0);
    // The call count is recorded in the test report.
    RecordProperty("calls", calls);
}

} // namespace

} // namespace NOL::TEST::PartPlacementTest
