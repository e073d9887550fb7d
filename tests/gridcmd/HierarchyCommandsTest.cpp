// The hierarchy, symbol and reuse commands on TOP's headless grid, over the host model with a symbol library (demo:
// MCU2 with the pins A and C), its dialogs answered by scripted UI services, its HDL project and simulator, and a
// second listener on the design's selection bus.

#include "tests/gridcmd/EditFixture.h"

#include "app/NOLHdlManager.h"
#include "app/NOLSelectionSync.h"
#include "datastore/NOLDataConfig.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/DialogsQuery.h"
#include "platform/host/HdlProject.h"
#include "platform/host/HwLangTools.h"
#include "platform/host/PropertyMangler.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/app/EngineHost.h"
#include "tests/support/OperationHarness.h"
#include "tests/support/SelectionRecorder.h"

#include <map>
#include <string>
#include <vector>

namespace NOL::TEST::HierarchyCommandsTest {

namespace {

using GRIDCTRL::CNOLGridExecutor;
using GRIDCTRL::CNOLSelectionHandler;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;
using NOLVIEWS::CNOLGViewCell;

constexpr const char* kMcu2 = "|P A IN\r\n|P C OUT\r\n";

// The project file of the design with the symbol library demo, which holds MCU2.
std::string describeMcu2Project(const TempDir& dir, const LoadFixture& design) {
    // The symbol file is written at revision 1 before the project file names its library, so the
    // design finds MCU2 as soon as it loads; the out-of-date tests later rewrite only this
    // revision line.
    dir.write("project/libs/demo/SYM/MCU2", std::string("|R rev 1\r\n") + kMcu2);
    // The project file puts the library demo, at libs/demo relative to the project folder, under
    // the design's own file entry, which is how the name demo:MCU2 resolves.
    return dir.write("project/board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n"
                                          "  <file design=\"" +
                                              design.designName +
                                              "\" snapshot=\"main\">\n"
                                              "    <symbolLibrary name=\"demo\" path=\"libs/demo\"/>\n"
                                              "  </file>\n"
                                              "</project>\n");
}

// The project data's interfaces of the HDL manager, each counted when it is made, in the order they are.
class CRecordingFactory : public SkR::IInterfaceFactory {
public:
    // Holds `made` by reference, so the vector must outlive every factory made from it; the
    // fixture declares `made` before `registrations`, so the registrations are destroyed first.
    CRecordingFactory(std::string name, std::shared_ptr<SkR::IInterfaceFactory> inner, std::vector<std::string>& made)
        : m_name(std::move(name)), m_inner(std::move(inner)), m_made(made) {}
    // The name is recorded before the inner factory is asked, so an interface counts as made even
    // if the inner factory fails to create it.
    std::shared_ptr<SkR::IInterface> createInterface() override {
        m_made.push_back(m_name);
        return m_inner->createInterface();
    }

private:
    std::string m_name;
    std::shared_ptr<SkR::IInterfaceFactory> m_inner;
    std::vector<std::string>& m_made;
};

// The constructor installs the scripted UI, registers counting factories for the dialogs query,
// the HDL project, the simulator and the project data, and only then attaches the host or, with
// attach false, builds an engine host and a sheet on the unattached model.
class HierarchyCommands : public EditFixture {
protected:
    explicit HierarchyCommands(bool attach = true)
        : EditFixture([this](LoadFixture& design) { return describeMcu2Project(workDir, design); }) {
        // The UI services that were installed before are kept so the destructor can put them back;
        // every dialog the commands open in between goes to `ui`.
        previousUi = Mfc::setUiServices(&ui);
        // Every modal the scripted UI shows is appended, so the tests read the most recent dialog
        // as `modals.back()`.
        ui.setLogListener([this](const Mfc::ModalRecord& record) { modals.push_back(record); });
        record(SkR::INolDialogsQuery::interfaceName,
               std::make_shared<SkR::CNolDialogsQueryFactory>(description, f.host));
        record(SkR::IHdlProject::interfaceName, std::make_shared<SkR::CSharedInterfaceFactory>(hdlProject));
        record(SkR::ISimx::interfaceName, std::make_shared<SkR::CSharedInterfaceFactory>(simulator));
        // Project data keeps the factory already registered under that name and is only wrapped,
        // so it is created as before but each creation is now counted.
        record(SkR::IProjectData::interfaceName, SkR::InterfaceManager::instance().getFactory("IProjectData"));
        // `made` is emptied after the registrations, so it starts empty before the host is
        // attached; the HDL test empties it again to count only what the manager creates.
        made.clear();
        // Without the host attached its model is still there, for the tests to see that nothing reached it.
        if (attach) {
            attachHostConversion();
        } else {
            // With no host attached, the engine host and the sheet are still made, and messages
            // are pumped so the sheet is laid out before the test starts.
            env = std::make_unique<SEngineHost>();
            makeSheet(sheet->getPathRecord());
            lt::gui::native::pumpMessages();
        }
    }
    // Restores the UI services that were installed before the constructor, so a later fixture does
    // not keep this fixture's scripted `ui`.
    ~HierarchyCommands() override { Mfc::setUiServices(previousUi); }

    // Every factory is wrapped in a CRecordingFactory tied to `made`, and the registration is kept
    // in `registrations` for the fixture's lifetime.
    void record(const std::string& name, std::shared_ptr<SkR::IInterfaceFactory> factory) {
        registrations.push_back(std::make_unique<SkR::CInterfaceRegistration>(
            name, std::make_shared<CRecordingFactory>(name, std::move(factory), made)));
    }
    // The command is taken by value, and the handled flag is read from that same copy after the
    // sheet executed it.
    template <class Command>
    bool run(Command command) {
        sheet->execute(command);
        return command.isHandled();
    }
    NOLHISTORY::CNOLHistory& history() { return *sheet->getHistory(); }
    CNOLSelectionHandler& selection() { return *grid->getSelectionHandler(); }
    // Each call creates a new interface through the registered counting factory, so each call also
    // adds an entry to `made`; the cast answers null if another type is registered.
    std::shared_ptr<SkR::CNolDialogsQuery> dialogs() {
        return std::dynamic_pointer_cast<SkR::CNolDialogsQuery>(SkR::createInterface<SkR::INolDialogsQuery>());
    }
    // The live instance of that name on TOP (an undone replacement brings it back under a new identity).
    CNOLObjectUID onTop(const std::string& name) {
        NOLDATALAYER::CNOLDsgnObjIters instances;
        object("TOP")->getConnect(instances, NOLDATALAYER::CNOLDsgnSymbol::isType);
        // Symbols marked EDIT_DELETED are still connected to TOP, so they are skipped; with no
        // live match the function answers a null UID, which the tests check with isNull.
        for (auto it = instances.first; it != instances.last; ++it)
            if ((*it)->getName() == name && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                return (*it)->getUID();
        return {};
    }
    // Each UID is turned into a grid cell id through its view head; a missing head fails the
    // expectation but still pushes a default cell id.
    void selectInstances(const std::vector<CNOLObjectUID>& instances) {
        CNOLSelectionHandler::CellList ids;
        for (const CNOLObjectUID& each : instances) {
            const CNOLGViewCell* found = view().getHeadByUID(each);
            EXPECT_NE(found, nullptr);
            NGrid::SCellId at;
            if (found)
                adapter().headToCellId(at, found->getID(), true);
            ids.push_back(GRIDCTRL::CNOLGridCtrl::toViewCellId(at));
        }
        // The selection is cleared first and then set, so the new selection replaces the old one
        // instead of adding to it.
        selection().changeSelection(0, {});
        selection().changeSelection(1, ids);
        // The grid's selection mode is updated after the change, so commands run next see a
        // selection of instance heads.
        grid->updateSelectionMode();
    }
    // The nets on the instance's pins, by pin name.
    std::map<std::string, std::string> pinNets(const CNOLObjectUID& instance) {
        std::map<std::string, std::string> out;
        NOLDATALAYER::CNOLDsgnObjIters pins;
        data().getObject(instance)->getConnect(pins, NOLDATALAYER::CNOLDsgnPin::isType);
        for (auto it = pins.first; it != pins.last; ++it) {
            NOLDATALAYER::CNOLDsgnObjIters nets;
            (*it)->getConnect(nets, NOLDATALAYER::CNOLDsgnNet::isType);
            out[(*it)->getName()] = nets.first != nets.last ? (*nets.first)->getName() : "";
        }
        return out;
    }
    // An instance with no head in the view counts as up to date.
    bool outOfDate(const CNOLObjectUID& instance) {
        const CNOLGViewCell* head = view().getHeadByUID(instance);
        return head && (head->getSpecialStatus() & CNOLGViewCell::STATUS_OUT_OF_DATE) != 0;
    }
    // Replaces U1 and PW1 by MCU2 the way the host's dialog does; answers the new instances.
    std::vector<CNOLObjectUID> replaceByMcu2() {
        selectInstances({onTop("U1"), onTop("PW1")});
        NOLAPP::CNOLCmdReplaceSym command;
        command.symbolName = "demo:MCU2";
        EXPECT_TRUE(run(command));
        // The data is refreshed before the MCU2 instances are listed.
        controller().RefreshData();
        return instancesOf("demo", "MCU2");
    }
    // A probe group is opened and closed; any answer from endGroup other than 0 is taken to mean
    // the command left a group open.
    bool noGroupOpen() {
        history().beginGroup();
        return history().endGroup() == 0;
    }
    // What a second client following the design live reads of TOP, and what the model holds, is what a fresh load
    // gives.
    void expectSecondClientAgrees(SecondClient& second, const std::string& when) {
        SCOPED_TRACE(when);
        // The reference is a fresh load of the fixture's design, and both the follower's view and
        // the local model are compared with it; an empty string from differencesFromFreshLoad
        // means they agree.
        const ModelState fresh = freshLoadOf(f);
        // A follower keeps the pins of an instance another client removed, parentless (the data store's upkeep
        // keeps them on purpose): they are left out.
        ModelState followed = second.follow();
        // `erase` returns the next iterator, so the loop advances only on entries it keeps. The
        // entries dropped are pin entries, those starting with "Pin name=", that also carry "
        // parent=none ".
        for (auto it = followed.begin(); it != followed.end();)
            it = it->second.rfind("Pin name=", 0) == 0 && it->second.find(" parent=none ") != std::string::npos
                     ? followed.erase(it)
                     : std::next(it);
        EXPECT_EQ(differencesFromFreshLoad(followed, fresh), "") << "the second client";
        EXPECT_EQ(differencesFromFreshLoad(databaseViewOf(data()), fresh), "") << "the model";
    }
    // Every command, including a refused or cancelled one, must release the data's busy state,
    // hide the wait cursor and leave no history group open.
    void expectBracketsClosed() {
        EXPECT_FALSE(busyHeld());
        EXPECT_FALSE(ui.waitCursorShown());
        EXPECT_TRUE(noGroupOpen());
    }

    Mfc::CScriptedUiServices ui;
    Mfc::IUiServices* previousUi = nullptr;
    std::vector<Mfc::ModalRecord> modals;
    std::vector<std::string> made;
    // The HDL project is named top_design, which is the name the simulator records for each
    // go-to-design call in the HDL tests.
    std::shared_ptr<SkR::CHdlProject> hdlProject = std::make_shared<SkR::CHdlProject>("top_design");
    std::shared_ptr<SkR::CSimx> simulator = std::make_shared<SkR::CSimx>();
    std::vector<std::unique_ptr<SkR::CInterfaceRegistration>> registrations;
};

// ---- Pushing into a block ----

TEST_F(HierarchyCommands, PushingBroadcastsTheBlockUnderTheInstancesPathAndCompletesASchematicPush) {
    // The recorder listens on the host's selection bus and keeps each broadcast with its tag and
    // selection.
    SelectionRecorder listener(f.host);
    auto current = std::make_shared<Kestrel::CCurrentObject>();
    env->host->application().setCurrentObject(current);
    // The undo size before the pushes; a ZEL push into an existing block must leave it unchanged.
    const std::size_t steps = history().getUndoSize();

    // Two heads: nothing, but handled.
    selectNamedHeads({"X1", "X2"}, true);
    EXPECT_TRUE(run(NOLAPP::CNOLCmdPushSCH()));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(current->completedPushes(), 0);

    // X1's block exists: no block made, its index pushed under X1's path, no host call for a ZEL push.
    selectNamedHeads({"X1"}, true);
    EXPECT_TRUE(run(NOLAPP::CNOLCmdPushZEL()));
    ASSERT_EQ(listener.tags(), std::vector<std::string>{"NOLPUSH"});
    ASSERT_EQ(listener.heard[0].selection.size(), 1u);
    Quarry::ListT<Quarry::Index> path = sheet->getPath();
    path.Add(f.idx["X1"]);
    EXPECT_EQ(listener.heard[0].selection[0].GetHierarchicalPath(), path);
    EXPECT_EQ(listener.heard[0].selection[0].GetSelection(), Quarry::ListT<Quarry::Index>{f.idx["CHILD"]});
    EXPECT_EQ(history().getUndoSize(), steps) << "no block made";
    EXPECT_EQ(current->completedPushes(), 0);
    expectBracketsClosed();

    // The functional block FU1 has no block: the controller makes a drawn one, the push names it, the host completes
    // it once.
    ASSERT_TRUE(controller().canCreateBlock(uid("FU1")));
    // The second client is created before the block is made, so it has to follow the creation
    // live.
    SecondClient second(f);
    selectNamedHeads({"FU1"}, true);
    EXPECT_TRUE(run(NOLAPP::CNOLCmdPushSCH()));
    // This local `made` shadows the fixture's list of made interfaces; it is the UID of the block
    // the push created.
    CNOLObjectUID made;
    adapter().getDefinitionBlockUID(made, uid("FU1"));
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(data().getObject(made)->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    Quarry::Index madeIndex;
    adapter().getSourceIndex(madeIndex, made);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].selection[0].GetSelection(), Quarry::ListT<Quarry::Index>{madeIndex});
    Quarry::ListT<Quarry::Index> fu1Path = sheet->getPath();
    fu1Path.Add(f.idx["FU1"]);
    EXPECT_EQ(listener.heard[1].selection[0].GetHierarchicalPath(), fu1Path);
    EXPECT_EQ(current->completedPushes(), 1);
    expectBracketsClosed();
    expectSecondClientAgrees(second, "after the block was made");

    // Without a current object the push alone.
    env->host->application().setCurrentObject(nullptr);
    EXPECT_TRUE(run(NOLAPP::CNOLCmdPushSCH()));
    EXPECT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(current->completedPushes(), 1);
}

// ---- Replacing symbols ----

TEST_F(HierarchyCommands, ReplacingReconnectsPinsByNameCopiesPropertiesAndUndoesAsOne) {
    // The symbol is converted first, so its definition exists and can carry the reference
    // designator "IC?" that the placed instances must copy.
    ASSERT_TRUE(env->host->application().convertSymbol("demo:MCU2"));
    const CNOLObjectUID mcu2 = definitionOf("demo", "MCU2");
    const std::string refDes = data().getDataConfig().getRefDesAttrName();
    ASSERT_TRUE(controller().setObjectAttributeOnBlock(mcu2, refDes, "IC?", true));
    // Created before the replacement, so the follower sees both the replacement and its undo as
    // live changes.
    SecondClient second(f);
    const std::size_t steps = history().getUndoSize();

    const std::vector<CNOLObjectUID> placed = replaceByMcu2();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FALSE(exists(uid("U1")));
    EXPECT_FALSE(exists(uid("PW1")));
    std::map<std::string, std::map<std::string, std::string>> byName;
    for (const CNOLObjectUID& each : placed) {
        // The new instances take over the names U1 and PW1, so they are keyed by name. Their pins
        // are matched by name: U1's pin A was on N1 and stays there, while PW1's A and U1's C were
        // on no net and stay that way.
        byName[data().getObject(each)->getName()] = pinNets(each);
        std::map<std::string, std::string> properties;
        data().getAttrsOnBlock(each, refDes, properties, false);
        EXPECT_EQ(properties[refDes], "IC?");
        std::map<std::string, std::string> number;
        // The placed instances must not get a pin-number attribute on the block.
        data().getAttrsOnBlock(each, NOLDATALAYER::CNOLDataConfig::getPinNumberKey(), number, false);
        EXPECT_TRUE(number.empty());
    }
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName["U1"]["A"], "N1") << "U1.A was on N1";
    EXPECT_EQ(byName["PW1"]["A"], "");
    EXPECT_EQ(byName["U1"]["C"], "");
    expectBracketsClosed();
    expectSecondClientAgrees(second, "after the replacement");

    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    EXPECT_TRUE(instancesOf("demo", "MCU2").empty());
    EXPECT_FALSE(onTop("U1").isNull());
    // The replacement is a single history step, so one undo brings the undo size back to its value
    // before the replacement.
    EXPECT_EQ(history().getUndoSize(), steps) << "one undo takes the whole replacement back";
    expectSecondClientAgrees(second, "after the undo");
}

TEST_F(HierarchyCommands, AReplacementTheHostCannotMakeOrOnAReadOnlyViewChangesNothing) {
    const struct {
        const char* what;
        const char* symbol;
        bool readOnly;
    } cases[] = {{"the host cannot convert", "demo:NOPE", false}, {"a read-only view", "demo:MCU2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t steps = history().getUndoSize();
        selectNamedHeads({"U1", "PW1"}, true);
        view().setReadOnly(c.readOnly);
        NOLAPP::CNOLCmdReplaceSym command;
        command.symbolName = c.symbol;
        EXPECT_TRUE(run(command));
        // Read-only is turned off again before the refresh, so the next case starts on a writable
        // view.
        view().setReadOnly(false);
        controller().RefreshData();
        EXPECT_TRUE(!onTop("U1").isNull() && !onTop("PW1").isNull());
        EXPECT_TRUE(instancesOf("demo", "MCU2").empty());
        EXPECT_EQ(history().getUndoSize(), steps);
        expectBracketsClosed();
    }
}

TEST_F(HierarchyCommands, TheHostHoldsTheCallbackWhileTheGridIsActiveAndItsChoiceRunsThroughIt) {
    // While the grid is active, the host holds its replace callback, so the dialogs query can hand
    // a choice to it.
    grid->setActive(true, true);
    selectNamedHeads({"U1"}, true);
    view().setReadOnly(true);
    // The arguments after the symbol name are passed empty, false and 0; the test relies only on
    // the answer being true with nothing changed.
    EXPECT_TRUE(dialogs()->replaceWithRegistered("demo:MCU2", "", false, false, false, 0))
        << "a read-only view takes the replacement and changes nothing";
    view().setReadOnly(false);
    EXPECT_FALSE(onTop("U1").isNull());

    // The dialog's choice runs the replacement.
    ui.queue(Mfc::ScriptedAnswer::choice({0}));
    EXPECT_TRUE(run(NOLAPP::CNOLCmdReplaceSymDlgOpen()));
    controller().RefreshData();
    EXPECT_EQ(instancesOf("demo", "MCU2").size(), 1u);
    EXPECT_FALSE(exists(uid("U1")));
    expectBracketsClosed();

    grid->setActive(false, true);
    // Once the grid is deactivated, no callback is held, so the same call answers false.
    EXPECT_FALSE(dialogs()->replaceWithRegistered("demo:MCU2", "", false, false, false, 0)) << "none registered";
}

// ---- Out-of-date symbols ----

TEST_F(HierarchyCommands, AChangedSymbolFileMarksItsInstancesAndTheUpdateTakesOneEntryPerDefinition) {
    // X2 is added to the selection, so three instances share the one MCU2 definition.
    selectNamedHeads({"U1", "PW1", "X2"}, true);
    NOLAPP::CNOLCmdReplaceSym replace;
    replace.symbolName = "demo:MCU2";
    ASSERT_TRUE(run(replace));
    controller().RefreshData();
    const std::vector<CNOLObjectUID> placed = instancesOf("demo", "MCU2");
    ASSERT_EQ(placed.size(), 3u);
    for (const CNOLObjectUID& each : placed)
        EXPECT_FALSE(outOfDate(each));

    // The symbol changed in its library: activating the grid checks the definitions.
    workDir.write("project/libs/demo/SYM/MCU2", std::string("|R rev 2\r\n") + kMcu2);
    // Activating the grid is what compares the definitions with their library files and marks the
    // stale instances.
    grid->setActive(true, true);
    for (const CNOLObjectUID& each : placed)
        EXPECT_TRUE(outOfDate(each));
    expectBracketsClosed();

    // The host cancels: unhandled, nothing changes.
    selectInstances(placed);
    ui.queue(Mfc::ScriptedAnswer::choiceCancel());
    // A cancelled update is reported as unhandled. The dialog still lists one entry per
    // definition, so the three instances give one item.
    EXPECT_FALSE(run(NOLAPP::CNOLCmdUpdateSym()));
    ASSERT_FALSE(modals.empty());
    EXPECT_EQ(modals.back().caption, SkR::CNolDialogsQuery::updateTitle);
    EXPECT_EQ(modals.back().items, std::vector<std::string>{"demo:MCU2"}) << "one entry for the three instances";
    for (const CNOLObjectUID& each : placed)
        EXPECT_TRUE(outOfDate(each));

    // The host's choice: converted again, the marks gone.
    ui.queue(Mfc::ScriptedAnswer::choice({0}));
    EXPECT_TRUE(run(NOLAPP::CNOLCmdUpdateSym()));
    for (const CNOLObjectUID& each : placed)
        EXPECT_FALSE(outOfDate(each));
    expectBracketsClosed();
}

TEST_F(HierarchyCommands, ClearingHighlightsClearsTheMarksOfTheSelectedInstancesOnly) {
    std::vector<CNOLObjectUID> placed = replaceByMcu2();
    ASSERT_EQ(placed.size(), 2u);
    workDir.write("project/libs/demo/SYM/MCU2", std::string("|R rev 2\r\n") + kMcu2);
    grid->setActive(true, true);
    ASSERT_TRUE(outOfDate(placed[0]) && outOfDate(placed[1]));

    // A's head is selected, which is not an instance, so clearing highlights must leave both marks
    // in place.
    selectNamedHeads({"A"}, false);
    run(NOLAPP::CNOLCmdClearHighlights());
    EXPECT_TRUE(outOfDate(placed[0]) && outOfDate(placed[1])) << "no instance heads";
    // Only the first instance is selected, so only its mark is cleared.
    selectInstances({placed[0]});
    run(NOLAPP::CNOLCmdClearHighlights());
    EXPECT_FALSE(outOfDate(placed[0]));
    EXPECT_TRUE(outOfDate(placed[1]));
}

// ---- Reuse blocks, backups, the host's panes ----

TEST_F(HierarchyCommands, DissolvingAReuseBlockAsksFirstAndTakesOnlyAnExactTrue) {
    std::string stored;
    // The reuse flag is stored under the mangled form of "ReuseBlock", and both reading and
    // writing use that mangled key.
    SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", 4, stored);
    // The flag is set on X2's component definition, not on the instance.
    const CNOLObjectUID cpu = NOLDATALAYER::CNOLComponentDefUID(object("X2")).getUID();
    const auto reuse = [&] {
        std::map<std::string, std::string> values;
        data().getAttrsOnDef(cpu, stored, values, false);
        // A missing flag reads as "(none)", so a flag that was removed can be told apart from a
        // flag set to an empty value.
        return values.count(stored) ? values[stored] : std::string("(none)");
    };
    SecondClient second(f);
    const struct {
        const char* what;
        const char* value;
        int answer;
        const char* after;
    } cases[] = {
        {"answered No", "TRUE", IDNO, "TRUE"},
        {"a mixed-case True", "True", IDYES, "True"},
        {"an exact TRUE", "TRUE", IDYES, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(controller().setObjectAttributeOnBlock(cpu, stored, c.value, true));
        ASSERT_EQ(reuse(), c.value);
        const std::size_t steps = history().getUndoSize();
        selectNamedHeads({"X2"}, true);
        ui.queue(Mfc::ScriptedAnswer::box(c.answer));
        EXPECT_TRUE(run(NOLAPP::CNOLCmdSmashRB()));
        ASSERT_FALSE(modals.empty());
        EXPECT_EQ(modals.back().caption, "Dissolve RB");
        EXPECT_EQ(modals.back().text, "All instances of selected RB will be dissolved.\nThis operation cannot be "
                                      "undone.\nDo you want to continue?");
        EXPECT_EQ(modals.back().style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL));
        EXPECT_EQ(reuse(), c.after);
        // Dissolving cannot be undone, so it adds no history entry whichever way it ends.
        EXPECT_EQ(history().getUndoSize(), steps) << "no history entry";
        expectBracketsClosed();
        expectSecondClientAgrees(second, c.what);
    }
}

TEST_F(HierarchyCommands, BackupsSaveTheShownBlocksAndClearingRemovesThem) {
    // A block counts as saved only if the rollback query succeeds and lists at least one stamp.
    const auto saved = [&](const char* block) {
        std::vector<std::string> stamps;
        return data().getRollbackNames4Block(f.idx[block], stamps) && !stamps.empty();
    };
    EXPECT_FALSE(saved("TOP"));
    // The backup is reported as unhandled, yet it saves TOP and also CHILD, the block behind the
    // instances X1 and X2 shown on the sheet.
    EXPECT_FALSE(run(NOLAPP::CNOLCmdBackup()));
    EXPECT_TRUE(saved("TOP"));
    EXPECT_TRUE(saved("CHILD")) << "the block of X1 and X2";
    expectBracketsClosed();
    EXPECT_FALSE(run(NOLAPP::CNOLCmdClearBackups()));
    EXPECT_FALSE(saved("TOP"));
    EXPECT_FALSE(saved("CHILD"));
}

TEST_F(HierarchyCommands, TheCatalogueGetsZeroAndThePropertiesPaneShows) {
    selectNamedHeads({"U1"}, true);
    EXPECT_TRUE(run(NOLAPP::CNOLCmdLoadIntoCatalogix()));
    // The catalogue is called once, with 0.
    EXPECT_EQ(env->host->application().catalog().calls(), std::vector<std::int32_t>{0});
    expectBracketsClosed();

    env->host->application().propertiesAddin().setVisible(false);
    // The pane is made visible although the command is reported as unhandled.
    EXPECT_FALSE(run(NOLAPP::CNOLCmdProperties()));
    EXPECT_TRUE(env->host->application().propertiesAddin().isVisible());
}

class WithoutHost : public HierarchyCommands {
protected:
    WithoutHost() : HierarchyCommands(false) {}
};

TEST_F(WithoutHost, TheCatalogueWithoutItsAddinIsLeftToOthers) {
    selectNamedHeads({"U1"}, true);
    // With no host attached, the command is reported as unhandled, leaving it to other handlers,
    // and the catalogue is never called.
    EXPECT_FALSE(run(NOLAPP::CNOLCmdLoadIntoCatalogix()));
    EXPECT_TRUE(env->host->application().catalog().calls().empty());
    expectBracketsClosed();
}

// ---- The HDL manager ----

TEST_F(HierarchyCommands, TheHdlManagerIsBuiltInOrderAndPushesOnlyWhatItsOptionsName) {
    // Emptied here so that `made` lists only what the manager's constructor creates, in the order
    // it creates them.
    made.clear();
    CHdlManager manager(&view());
    EXPECT_EQ(made, (std::vector<std::string>{"IProjectData", "IHdlProject", "ISimx"}));
    const CNOLObjectUID x2 = uid("X2");
    EXPECT_FALSE(manager.canPushToVHDL(x2));
    // Before X2 has an HDL model, the push answers 0 and opens no document.
    EXPECT_EQ(manager.pushToVHDL(x2), 0);
    EXPECT_TRUE(env->host->application().documents().opened().empty());

    ui.queue(Mfc::ScriptedAnswer::editCancel());
    EXPECT_EQ(manager.addHdlModel(x2), 0);
    EXPECT_FALSE(manager.canPushToVHDL(x2)) << "a cancelled dialog changes nothing";
    // The scripted edit gives X2 a VHDL model, top.vhd, and no Verilog model, so only the VHDL
    // push opens a document.
    ui.queue(Mfc::ScriptedAnswer::edit("VHDL=top.vhd"));
    EXPECT_EQ(manager.addHdlModel(x2), 0);
    EXPECT_TRUE(manager.canPushToVHDL(x2));
    EXPECT_FALSE(manager.canPushToVerilog(x2));
    EXPECT_EQ(manager.pushToVHDL(x2), 0);
    EXPECT_EQ(manager.pushToVerilog(x2), 0);
    EXPECT_EQ(env->host->application().documents().opened(), std::vector<std::string>{"top.vhd"});

    EXPECT_TRUE(manager.gotoHdlDesign(x2));
    EXPECT_TRUE(manager.gotoHdlDesign(uid("U1")));
    // A go-to-design call succeeds for X2, for U1 and even for a null UID, and each one hands the
    // simulator the project's design, top_design.
    EXPECT_TRUE(manager.gotoHdlDesign(CNOLObjectUID()));
    EXPECT_EQ(simulator->getTakenDesigns(), std::vector<std::string>(3, "top_design"));

    EXPECT_TRUE(manager.canGotoHdlDesign(uid("U1")));
    const CNOLObjectUID u1 = uid("U1");
    // After the delete, the manager no longer holds a record for U1's UID.
    ASSERT_TRUE(controller().deleteObjects({u1}));
    EXPECT_FALSE(manager.canGotoHdlDesign(u1)) << "its record is gone";
}

TEST_F(HierarchyCommands, TheHdlCommandsGoToTheManagerAndTheStatusAsksIt) {
    // The lambda only asks the sheet for the command's status; the command is never executed.
    const auto enabled = [&](NOLAPP::CNOLCommand&& command) {
        NOLAPP::CActionUpdate status;
        sheet->update(command, &status);
        return status.enabled;
    };
    selectNamedHeads({"X2"}, true);
    // The current cell is set on X2's header, since the enabled states are answered for that head.
    grid->setCurrentCell(headerCell("X2", true));
    EXPECT_FALSE(enabled(NOLAPP::CNOLCmdPushToVHDL()));
    EXPECT_TRUE(enabled(NOLAPP::CNOLCmdGotoHdlDesign()));
    // X2 gets a Verilog model, so the Verilog push is enabled, the VHDL push stays disabled, and
    // running the VHDL push opens nothing.
    ui.queue(Mfc::ScriptedAnswer::edit("VERILOG=x2.v"));
    run(NOLAPP::CNOLCmdAddHDLModel());
    EXPECT_FALSE(enabled(NOLAPP::CNOLCmdPushToVHDL()));
    EXPECT_TRUE(enabled(NOLAPP::CNOLCmdPushToVerilog()));
    run(NOLAPP::CNOLCmdPushToVerilog());
    run(NOLAPP::CNOLCmdPushToVHDL());
    EXPECT_EQ(env->host->application().documents().opened(), std::vector<std::string>{"x2.v"});
    run(NOLAPP::CNOLCmdGotoHdlDesign());
    EXPECT_EQ(simulator->getTakenDesigns(), std::vector<std::string>{"top_design"});
    expectBracketsClosed();
}

// ---- Every write whole or not at all ----

// Every call the replacement makes to the database refused in turn: the replacement is whole (new instances with
// their pins reconnected and their properties) or not there at all, a second client following the design sees what
// a fresh load gives, and nothing stays held or open.
TEST_F(HierarchyCommands, EveryRefusedDatabaseCallLeavesTheReplacementWholeOrUndone) {
    // The same setup as the plain replacement test, so a whole run places instances carrying
    // "IC?".
    ASSERT_TRUE(env->host->application().convertSymbol("demo:MCU2"));
    const CNOLObjectUID mcu2 = definitionOf("demo", "MCU2");
    const std::string refDes = data().getDataConfig().getRefDesAttrName();
    ASSERT_TRUE(controller().setObjectAttributeOnBlock(mcu2, refDes, "IC?", true));
    const auto undoReplacement = [&] {
        ASSERT_TRUE(controller().undo());
        controller().RefreshData();
        ASSERT_TRUE(!onTop("U1").isNull() && !onTop("PW1").isNull());
    };
    // A run counts as whole only if it placed exactly two instances, each carrying "IC?", and the
    // one named U1 still has pin A on N1.
    const auto whole = [&](const std::vector<CNOLObjectUID>& placed) {
        bool ok = placed.size() == 2;
        for (const CNOLObjectUID& each : placed) {
            std::map<std::string, std::string> properties;
            data().getAttrsOnBlock(each, refDes, properties, false);
            ok = ok && properties[refDes] == "IC?" &&
                 (data().getObject(each)->getName() != "U1" || pinNets(each)["A"] == "N1");
        }
        return ok;
    };
    // One unfaulted run counts the database calls the replacement makes, and that count bounds the
    // loop below. It is then undone, so every run starts from U1 and PW1.
    Quarry::Faults::StartCounting();
    ASSERT_EQ(replaceByMcu2().size(), 2u);
    const int calls = Quarry::Faults::StopCounting();
    undoReplacement();
    ASSERT_GT(calls, 0);

    SecondClient second(f);
    int refusedRuns = 0;
    for (int n = 1; n <= calls; ++n) {
        std::vector<CNOLObjectUID> placed;
        std::string refused;
        {
            // The faults are scoped to the run itself, so the refresh and checks that follow are
            // never refused.
            Quarry::ScopedFaults faults;
            // Only the n-th database call is refused; for example, with n of 3 the first two calls
            // succeed.
            Quarry::Faults::FailNth(n);
            placed = replaceByMcu2();
            refused = Quarry::Faults::GetRefusedCall();
        }
        SCOPED_TRACE("call " + std::to_string(n) + " refused: " + refused);
        // An empty result means the replacement did not happen, so the original U1 and PW1 must
        // still be live.
        if (placed.empty()) {
            ++refusedRuns;
            EXPECT_TRUE(!onTop("U1").isNull() && !onTop("PW1").isNull());
        } else {
            EXPECT_TRUE(whole(placed));
        }
        expectBracketsClosed();
        EXPECT_FALSE(controller().isTransactionActive());
        expectSecondClientAgrees(second, "after the run");
        if (!placed.empty())
            undoReplacement();
        // The second client takes in the undo before the next run starts: a follower that applies the undo's
        // records while the next run's transaction is open has been seen to miss the restored instance for good.
        second.follow();
    }
    // At least one refused call must have stopped a replacement, otherwise the faults never took
    // effect.
    EXPECT_GT(refusedRuns, 0);
    // The call count is kept in the test's report.
    RecordProperty("calls", calls);
}

// The same for the block a schematic push makes and for a dissolved reuse block.
TEST_F(HierarchyCommands, EveryRefusedDatabaseCallLeavesAPushedBlockAndADissolvedLinkWholeOrUndone) {
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", 4, stored);
    const CNOLObjectUID cpu = NOLDATALAYER::CNOLComponentDefUID(object("X2")).getUID();
    // The push is judged by whether FU1 has a definition block afterwards.
    const auto pushBlock = [&] {
        selectNamedHeads({"FU1"}, true);
        run(NOLAPP::CNOLCmdPushSCH());
        CNOLObjectUID block;
        adapter().getDefinitionBlockUID(block, uid("FU1"));
        return !block.isNull();
    };
    const auto dissolve = [&] {
        selectNamedHeads({"X2"}, true);
        ui.queue(Mfc::ScriptedAnswer::box(IDYES));
        run(NOLAPP::CNOLCmdSmashRB());
        std::map<std::string, std::string> values;
        data().getAttrsOnDef(cpu, stored, values, false);
        // The dissolve is judged by whether the flag is gone from X2's definition.
        return values.empty();
    };
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> operation;
        std::function<void()> takeBack;
    } operations[] = {
        {"push", [] {}, pushBlock,
         [&] {
             ASSERT_TRUE(controller().undo());
             controller().RefreshData();
         }},
        {"dissolve", [&] { ASSERT_TRUE(controller().setObjectAttributeOnBlock(cpu, stored, "TRUE", true)); }, dissolve,
         [] {}},
    };
    SecondClient second(f);
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.what);
        operation.prepare();
        Quarry::Faults::StartCounting();
        // The unfaulted run must succeed; it counts the calls and is then taken back.
        ASSERT_TRUE(operation.operation());
        const int calls = Quarry::Faults::StopCounting();
        operation.takeBack();
        ASSERT_GT(calls, 0);
        int refusedRuns = 0;
        for (int n = 1; n <= calls; ++n) {
            operation.prepare();
            bool done = false;
            std::string refused;
            {
                Quarry::ScopedFaults faults;
                Quarry::Faults::FailNth(n);
                done = operation.operation();
                refused = Quarry::Faults::GetRefusedCall();
            }
            SCOPED_TRACE("call " + std::to_string(n) + " refused: " + refused);
            refusedRuns += done ? 0 : 1;
            expectBracketsClosed();
            EXPECT_FALSE(controller().isTransactionActive());
            expectSecondClientAgrees(second, "after the run");
            if (done)
                operation.takeBack();
            // The follower takes in the take-back before the next run, as in the replacement test.
            second.follow();
            // Drops any scripted answer a refused run did not use, so the next run gets its own
            // answer.
            ui.clear();
        }
        EXPECT_GT(refusedRuns, 0);
    }
}

} // namespace

} // namespace NOL::TEST::HierarchyCommandsTest
