// The clipboard and connectivity exchange commands on TOP's headless grid: copies, cuts and pastes through the
// object clipboard and the headless system clipboard, the entire-table copy, and connectivity imports and exports
// through files chosen in a scripted file dialog or through the clipboard. What writes the design is whole or
// nothing, for the model and for a second client of the database.

#include "tests/gridcmd/PlacementFixture.h"

#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLConnectivityStream.h"
#include "gridcmd/NOLFindConnectedNet.h"
#include "gridcmd/NOLStringSortType.h"
#include "gui/Clipboard.h"
#include "model/NOLDsgnNet.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/gridcmd/ConnectivitySupport.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace NOL::TEST::ExchangeCommandsTest {

namespace {

using GRIDCTRL::CNOLSelectionHandler;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;
using Pairs = std::multiset<std::pair<std::string, std::string>>; // (pin, net), a pair as often as it stands

// File dialogs answered from a queue, each request kept; every other modal is cancelled.
class CFileAnswers : public Mfc::IUiServices {
public:
    // Any message box is answered with cancel, so no modal waits in the headless run.
    int messageBox(const std::string&, const std::string&, UINT) noexcept override { return IDCANCEL; }
    // The request is kept before it is answered, so tests can count asked dialogs even when no
    // answer is queued. An empty queue answers nullopt, the same as a queued nullopt.
    std::optional<std::string> fileDialog(const Mfc::FileDialogRequest& request) noexcept override {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        // Answers are used in queue order, one per dialog.
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    UINT trackPopup(const CMenu&, UINT, int, int, HWND) noexcept override { return 0; }
    void showWaitCursor() noexcept override {}
    void showArrowCursor() noexcept override {}

    // A nullopt entry stands for a dialog closed without a file.
    std::deque<std::optional<std::string>> answers;
    std::vector<Mfc::FileDialogRequest> requests;
};

// Opening for reading in the "nol/uid" format succeeds when an object copy holds the clipboard.
bool objectClaimHeld() {
    NOLClipboard::CClipboardStream stream("nol/uid");
    NOLClipboard::CSerialArchive archive(stream);
    return archive.openForReading();
}

// The same test in the empty format tells whether a text copy holds the claim.
bool textClaimHeld() {
    NOLClipboard::CClipboardStream stream("");
    NOLClipboard::CSerialArchive archive(stream);
    return archive.openForReading();
}

std::string clipboardText() {
    std::string text;
    NOLClipboard::getClipboardText(text);
    return text;
}

// The fixture scripts the file dialogs through files and reads error lines through said(). Its
// helpers run commands with a refresh after each, read pin-net pairs and live nets, and snapshot
// the database as a second client sees it.
class ExchangeCommands : public PlacementFixture {
protected:
    ExchangeCommands() {
        // With files as the UI services, every file dialog of a command takes its answer from
        // files.answers.
        Mfc::setUiServices(&files);
        controller().RefreshData();
        // The clipboard is emptied first so text from an earlier test is not pasted.
        clearClipboard();
        // The object clipboard's claim is the process's: an earlier test's copy would still hold it.
        NOLClipboard::CClipboardStream stream("");
        // Flushing an archive in the empty format takes the process-wide claim from any object
        // copy an earlier test left.
        NOLClipboard::CSerialArchive(stream).flush();
        // The lines already in the pane are counted as seen, so the first said() of a test returns
        // only that test's lines.
        said();
    }
    ~ExchangeCommands() override {
        // The UI services are handed back to ui before files, a member, is destroyed after this
        // body.
        Mfc::setUiServices(&ui);
        // A block left on the headless clipboard would outlive the program.
        clearClipboard();
    }

    static void clearClipboard() {
        lt::gui::CClipboard& clipboard = *lt::gui::CClipboard::instance();
        ASSERT_TRUE(clipboard.open());
        clipboard.empty();
        clipboard.close();
    }
    // The error and warning lines written to the host's output pane since the last call, without their markup.
    std::vector<std::string> said() {
        // Queued output is flushed first, so lines the last command queued reach the pane before
        // it is read.
        NOLAPP::CNOLApp::instance()->getOutput()->flush();
        std::vector<std::string> all;
        for (const std::string& tab : env->host->application().output().tabs())
            for (const std::string& line : env->host->application().output().messages(tab))
                if (line.rfind("Error: ", 0) == 0 || line.rfind("Warning: ", 0) == 0)
                    all.push_back(line.substr(0, line.find("<!#!>")));
        // Only lines past m_seen are returned. With 5 lines seen and 7 now, the last 2 come back.
        // min keeps the start in range if fewer lines are there than were seen.
        std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_seen, all.size())),
                                     all.end());
        // Each call moves the mark, so each error line is returned once.
        m_seen = all.size();
        return out;
    }

    template <class Command>
    void exec(Command command) {
        // Each command is followed by a controller refresh, so the model reads that follow see
        // what the command wrote.
        sheet->execute(command);
        controller().RefreshData();
    }
    std::string path(const std::string& name) { return (workDir.path() / name).string(); }
    std::string write(const std::string& name, const std::string& text) { return workDir.write(name, text); }
    // The (pin, net) pairs of the instance.
    Pairs pairsOf(const CNOLObjectUID& instance) {
        // A multiset keeps a pair that stands twice twice, so a doubled connection would show in a
        // comparison.
        Pairs out;
        NOLDATALAYER::CNOLDsgnObjIters pins;
        data().getObject(instance)->getConnect(pins, NOLDATALAYER::CNOLDsgnPin::isType);
        for (; pins.current != pins.last; ++pins.current) {
            NOLDATALAYER::CNOLDsgnObjIters nets;
            (*pins.current)->getConnect(nets, NOLDATALAYER::CNOLDsgnNet::isType);
            for (; nets.current != nets.last; ++nets.current)
                out.emplace((*pins.current)->getName(), (*nets.current)->getName());
        }
        return out;
    }
    // The live net of that name on TOP, or null.
    const CNOLDsgnObj* netNamed(const std::string& name) {
        const CNOLDsgnObj* net = GRIDCTRL::findConnectedNetByName(&data(), object("TOP"), name);
        // A net marked deleted still lies in the data; it is given as null here, so a deleted net
        // reads as absent.
        return net && net->getStateEdit() != CNOLDsgnObj::EDIT_DELETED ? net : nullptr;
    }
    // The database as a second client reads TOP, the bus contents (from the project description) left out.
    std::string database() {
        // The fresh load is written one key per line. Bus lines are dropped, and whole snapshots
        // compare as plain strings.
        std::ostringstream out;
        for (const auto& [key, text] : freshLoadOf(f))
            if (text.find(" Bus name=") == std::string::npos)
                out << key << " " << text << "\n";
        return out.str();
    }
    // Two instances of demo:RN (pins A and B) placed next to X2, selected.
    std::vector<CNOLObjectUID> placeTwoResistors() {
        // Both parts are placed next to X2 by name from demo:RN. A count other than two is
        // reported, yet the test goes on with what was found.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(executor().placePartByName(head("X2"), "demo:RN", false));
        controller().RefreshData();
        std::vector<CNOLObjectUID> placed = instancesOf("demo", "RN");
        EXPECT_EQ(placed.size(), 2u);
        selectUIDs(placed);
        // said() here swallows the placement's output, so the test's own checks see only their
        // command's lines.
        said();
        return placed;
    }
    void selectUIDs(const std::vector<CNOLObjectUID>& uids, bool instances = true) {
        CNOLSelectionHandler::CellList ids;
        for (const CNOLObjectUID& uid : uids) {
            NGrid::SCellId at;
            // Each identity must have a head in the view; the head's header cell is taken on the
            // chosen axis.
            adapter().headToCellId(at, view().getHeadByUID(uid)->getID(), instances);
            ids.push_back(GRIDCTRL::CNOLGridCtrl::toViewCellId(at));
        }
        selection().changeSelection(0, {});
        selection().changeSelection(1, ids);
        // The selection mode is updated after the change, as selectNamedHeads does, so commands
        // see the selection kind.
        grid->updateSelectionMode();
    }
    bool connect(const std::string& net, const std::string& instance, const std::string& pin) {
        // The refresh runs even when the connection is refused, so the model is read fresh either
        // way.
        const bool done = controller().connectSignalToSlot(uid(net), uid(instance), pin);
        controller().RefreshData();
        return done;
    }

    CFileAnswers files;

private:
    // The number of error and warning lines said() has already returned.
    std::size_t m_seen = 0;
};

// ---- Copy, cut and paste ----

TEST_F(ExchangeCommands, CopiedInstancesArePastedNextToTheSelectedHeadOfAnotherBlockAsOneStep) {
    // X1 is expanded so CHILD's instance U9 gets a head that can be selected as the paste target.
    const_cast<NOLVIEWS::CNOLGViewCell*>(view().getHeadByUID(uid("X1")))->Expand(false);
    grid->refresh();
    ASSERT_NE(view().getHeadByUID(uid("U9")), nullptr) << "CHILD's instance shows under X1";
    selectNamedHeads({"U1", "FU1"}, true);
    // The copy of instance heads puts an object copy on the clipboard and takes the object claim.
    exec(NOLAPP::CNOLCmdEditCopy());
    EXPECT_TRUE(objectClaimHeld());

    // On a signal head nothing is pasted.
    const std::string before = database();
    selectNamedHeads({"A"}, false);
    // The paste with a signal head selected must leave the database as it was.
    exec(NOLAPP::CNOLCmdEditPaste());
    EXPECT_EQ(database(), before);

    const std::size_t steps = history().getUndoSize();
    // U9's order is read before the paste, since the copies must take its place.
    const int order = view().getHeadByUID(uid("U9"))->getOrder();
    selectNamedHeads({"U9"}, true);
    exec(NOLAPP::CNOLCmdEditPaste());
    const CNOLDsgnObj* child = object("CHILD");
    std::vector<CNOLObjectUID> pasted;
    NOLDATALAYER::CNOLDsgnObjIters members;
    // CHILD's live symbols other than U9 and M1 are collected as the pasted copies.
    child->getConnect(members, NOLDATALAYER::CNOLDsgnSymbol::isType);
    for (auto it = members.first; it != members.last; ++it)
        if ((*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED && (*it)->getUID() != uid("U9") &&
            (*it)->getUID() != uid("M1"))
            pasted.push_back((*it)->getUID());
    std::vector<int> selected;
    // After the paste the two copies are the selected instance heads, each in CHILD.
    ASSERT_TRUE(selection().getSelectedHeads(CNOLSelectionHandler::SEL_INSTANCES, selected));
    ASSERT_EQ(selected.size(), 2u) << "the copies of U1 and FU1, selected";
    std::vector<int> orders;
    for (const int id : selected) {
        CNOLObjectUID block;
        adapter().getBlockUID(block, id);
        EXPECT_EQ(block, uid("CHILD"));
        orders.push_back(view().getHeadId(id)->getOrder());
    }
    std::sort(orders.begin(), orders.end());
    // The copies take the pasted-on head's order and the next one. With U9 at order 3, the sorted
    // orders must be {3, 4}.
    EXPECT_EQ(orders, (std::vector<int>{order, order + 1})) << "at the pasted-on head's place";
    expectSecondClientAgrees("after the paste");

    // A single controller undo must bring back the database and the undo size from before the
    // paste.
    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    EXPECT_EQ(database(), before);
    EXPECT_EQ(history().getUndoSize(), steps) << "one undo takes the paste back";
    expectSecondClientAgrees("after the undo");
}

TEST_F(ExchangeCommands, NamesAndCellTextGoToTheClipboardAndAreThenPastedAsText) {
    selectNamedHeads({"U1"}, true);
    exec(NOLAPP::CNOLCmdEditCopy());
    // The object copy of U1 holds the claim, so the text copy below must take it over.
    ASSERT_TRUE(objectClaimHeld());

    selectNamedHeads({"CLK_N", "B"}, false);
    exec(NOLAPP::CNOLCmdEditCopy());
    // Net heads copy as text: their names, one per line, in selection order.
    EXPECT_EQ(clipboardText(), "CLK_N\nB");
    EXPECT_FALSE(objectClaimHeld()) << "a text copy takes the claim";
    EXPECT_TRUE(textClaimHeld());

    // Pasted on FU1's cells, the names become FU1's pins there.
    NOLClipboard::putClipboardText("IN");
    const NGrid::SCellId at = cell("CLK_N", "FU1");
    selectCells({at});
    exec(NOLAPP::CNOLCmdEditPaste());
    grid->refresh();
    EXPECT_EQ(cellText(at), "IN");
    expectSecondClientAgrees("after the text paste");

    // A rectangle of cells: its text.
    selectCells({cell("CLK_N", "FU1"), cell("CLK_N", "U1")});
    std::string block;
    // getSelectionBlockText gives the text of the two selected cells. The copy below must put that
    // same text on the clipboard.
    ASSERT_TRUE(grid->getSelectionBlockText(block));
    // "other" is put on the clipboard first, so the check shows that the copy overwrote it.
    NOLClipboard::putClipboardText("other");
    exec(NOLAPP::CNOLCmdEditCopy());
    EXPECT_EQ(clipboardText(), block);
    EXPECT_TRUE(textClaimHeld());
}

TEST_F(ExchangeCommands, ATextPasteTheDesignRefusesInOneCellChangesNoCell) {
    const std::string before = database();
    const std::size_t steps = history().getUndoSize();
    // Two rows: FU1 takes a pin on CLK_N, U1 (pins A and B only) cannot take PQ on the row below.
    NOLClipboard::putClipboardText("IN\tPQ");
    selectCells({cell("CLK_N", "FU1")});
    exec(NOLAPP::CNOLCmdEditPaste());
    // Neither the database nor the history changes, so the paste is refused as a whole.
    EXPECT_EQ(database(), before);
    EXPECT_EQ(history().getUndoSize(), steps);
    EXPECT_FALSE(said().empty()) << "the controller says why";
    expectSecondClientAgrees("after the refused paste");
}

TEST_F(ExchangeCommands, ACutPutsTheNamesOnTheClipboardThenDeletesTheNets) {
    const std::size_t steps = history().getUndoSize();
    selectNamedHeads({"CLK_N", "B"}, false);
    exec(NOLAPP::CNOLCmdEditCut());
    // The cut writes the names as a text copy before it deletes, so the clipboard holds them after
    // the nets are gone.
    EXPECT_EQ(clipboardText(), "CLK_N\nB");
    EXPECT_TRUE(textClaimHeld());
    EXPECT_FALSE(exists(uid("CLK_N")));
    EXPECT_FALSE(exists(uid("B")));
    expectSecondClientAgrees("after the cut");
    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    // After the undo the nets are found by name, because they may come back under other
    // identities.
    EXPECT_NE(netNamed("CLK_N"), nullptr);
    EXPECT_NE(netNamed("B"), nullptr);
    EXPECT_EQ(history().getUndoSize(), steps) << "one undo takes the deletion back";
}

// A grid whose table text cannot be built.
class CExhaustedGrid : public GRIDCTRL::CNOLGridCtrl {
public:
    using CNOLGridCtrl::CNOLGridCtrl;
    // The throw makes any build of the table text fail, as a copy of a very large table would.
    std::string getTableText(bool) override { throw std::bad_alloc(); }
};

TEST_F(ExchangeCommands, TheEntireTableHoldsHiddenHeadsAndTooMuchDataIsSaid) {
    selectNamedHeads({"DP_N"}, false);
    // DP_N is hidden first, so the copy below shows whether hidden heads are included.
    exec(NOLAPP::CNOLCmdEditHide());
    NOLClipboard::putClipboardText("before");
    selectNamedHeads({"U1"}, true);
    exec(NOLAPP::CNOLCmdEditCopyEntireTable());
    // The clipboard text equals getTableText(true), the table text that holds DP_N although it is
    // hidden.
    EXPECT_EQ(clipboardText(), grid->getTableText(true));
    EXPECT_NE(clipboardText().find("DP_N"), std::string::npos) << "hidden heads included";
    EXPECT_TRUE(said().empty());

    const NOLAPP::SNOLPathRecord record = sheet->getPathRecord();
    // The sheet is detached and destroyed before the grid it was made over is replaced.
    grid->setSheet(nullptr);
    sheet.reset();
    grid = std::make_unique<CExhaustedGrid>(parent, false);
    makeSheet(record);
    NOLClipboard::putClipboardText("kept");
    // The failed copy leaves "kept" on the clipboard and writes one error line.
    exec(NOLAPP::CNOLCmdEditCopyEntireTable());
    EXPECT_EQ(clipboardText(), "kept");
    EXPECT_EQ(said(),
              std::vector<std::string>{"Error: Cannot copy entire table to clipboard becuase of huge amount of data."});
}

// In the host's read-only viewer a copy is the entire table's, hidden heads left out, and the claim stays.
TEST_F(ExchangeCommands, TheViewerCopiesItsEntireTable) {
    selectNamedHeads({"U1"}, true);
    exec(NOLAPP::CNOLCmdEditCopy());
    // An object copy from the editing sheet holds the claim before the viewer is made.
    ASSERT_TRUE(objectClaimHeld());
    const NOLAPP::SNOLPathRecord record = sheet->getPathRecord();
    grid->setSheet(nullptr);
    sheet.reset();
    // The true flags make a viewer grid and a viewer sheet over the same block.
    grid = std::make_unique<GRIDCTRL::CNOLGridCtrl>(parent, true);
    sheet =
        std::make_unique<NOLAPP::CNOLHeadBlock>(true, NOLAPP::CNOLHeadBlock::kindMatrix, grid.get(), record, project);
    sheet->CCmdDispatcher::activate();
    grid->setSheet(sheet.get());
    grid->refresh();
    selectNamedHeads({"CLK_N"}, false);
    // A viewer's sheet has no controller.
    NOLAPP::CNOLCmdEditCopy copy;
    // The command runs through the sheet directly: exec would call controller().RefreshData(), and
    // the viewer's sheet has no controller.
    sheet->execute(copy);
    // In the viewer, a copy gives the entire table's text with hidden heads left out,
    // getTableText(false).
    EXPECT_EQ(clipboardText(), grid->getTableText(false));
    EXPECT_NE(clipboardText().find("CLK_N"), std::string::npos);
    // The text copy leaves the object claim from the editor's copy in place.
    EXPECT_TRUE(objectClaimHeld());
}

// ---- Import ----

TEST_F(ExchangeCommands, APlainImportConnectsEachPinOfEverySelectedInstanceAsOneStep) {
    const std::vector<CNOLObjectUID> resistors = placeTwoResistors();
    const std::size_t steps = history().getUndoSize();
    const std::string before = database();
    // write returns the path of the file it wrote; that path answers the import's file dialog.
    files.answers.push_back(write("import/plain.nfs", "A\tnetA\nB\tnetB\n"));
    exec(NOLAPP::CNOLCmdImportConnectionsFile());
    // Each key line gives one pin's net on every selected instance: A to netA and B to netB on
    // both resistors.
    for (const CNOLObjectUID& resistor : resistors)
        EXPECT_EQ(pairsOf(resistor), (Pairs{{"A", "netA"}, {"B", "netB"}}));
    EXPECT_NE(netNamed("netA"), nullptr);
    EXPECT_TRUE(said().empty());
    expectSecondClientAgrees("after the import");

    // One undo takes back the whole import, nets included, so netA is gone again.
    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    EXPECT_EQ(database(), before);
    EXPECT_EQ(history().getUndoSize(), steps) << "one undo takes the import back";
    EXPECT_EQ(netNamed("netA"), nullptr);
    // The redo restores the connections the undo took back.
    ASSERT_TRUE(controller().redo());
    controller().RefreshData();
    EXPECT_EQ(pairsOf(resistors[1]), (Pairs{{"A", "netA"}, {"B", "netB"}}));

    // The same through the clipboard, onto nets that now exist.
    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    NOLClipboard::putClipboardText("A\tnetB\n");
    selectUIDs(resistors);
    exec(NOLAPP::CNOLCmdImportConnectionsClip());
    // Only A is named in the text, so resistor 0 gets A on netB and B stays unconnected.
    EXPECT_EQ(pairsOf(resistors[0]), (Pairs{{"A", "netB"}}));
}

TEST_F(ExchangeCommands, AnImportThatFailsPartWayChangesNothingAndSaysWhere) {
    const std::vector<CNOLObjectUID> resistors = placeTwoResistors();
    const std::size_t steps = history().getUndoSize();
    const std::string before = database();
    // The second key, pinX, is no pin of RN; the first line alone would connect A and make netA.
    NOLClipboard::putClipboardText("A\tnetA\npinX\tnetB\n");
    exec(NOLAPP::CNOLCmdImportConnectionsClip());
    const std::vector<std::string> lines = said();
    ASSERT_GE(lines.size(), 2u) << testing::PrintToString(lines);
    // The last error line names the column, net and pin where the import stopped and says nothing
    // was changed.
    EXPECT_EQ(lines.back(),
              "Error: Connectivity import stopped at column 1, net \"netB\", pin \"pinX\"; nothing was changed.");
    EXPECT_EQ(database(), before);
    EXPECT_EQ(history().getUndoSize(), steps);
    // netA was not kept: the import is whole or nothing.
    EXPECT_EQ(netNamed("netA"), nullptr);
    // No database transaction is left open after the failed import.
    EXPECT_FALSE(controller().isTransactionActive());
    expectSecondClientAgrees("after the refused import");
}

TEST_F(ExchangeCommands, ABackplaneImportPlacesAPartPerColumnWithItsPropertiesAndConnections) {
    selectNamedHeads({"X2"}, true);
    const std::size_t steps = history().getUndoSize();
    const std::string before = database();
    // Each column after the first is one part: the %...% rows are its header values, the other
    // rows map a net to its pin. Column 1 is RN with A on N1 and B on bpNet; column 2 is MCU with
    // RX on N1.
    files.answers.push_back(write("import/backplane.nfs", "%Partition%\tdemo\tdemo\n"
                                                          "%Symbol Name%\tRN\tMCU\n"
                                                          "%Part Number%\tRN-2\t\n"
                                                          "%SPEED%\tfast\tslow\n"
                                                          "N1\tA\tRX\n"
                                                          "bpNet\tB\t\n"));
    exec(NOLAPP::CNOLCmdImportConnectionsBackplaneFile());
    EXPECT_TRUE(said().empty());
    const std::vector<CNOLObjectUID> rn = instancesOf("demo", "RN");
    const std::vector<CNOLObjectUID> mcu = instancesOf("demo", "MCU");
    ASSERT_EQ(rn.size(), 1u);
    ASSERT_EQ(mcu.size(), 1u);
    EXPECT_EQ(pairsOf(rn[0]), (Pairs{{"A", "N1"}, {"B", "bpNet"}}));
    EXPECT_EQ(pairsOf(mcu[0]), (Pairs{{"RX", "N1"}}));
    // The %Part Number% and %SPEED% headers become properties named without the percent signs.
    EXPECT_EQ(properties(rn[0])["Part Number"], "RN-2");
    EXPECT_EQ(properties(rn[0])["SPEED"], "fast");
    // MCU's empty Part Number cell leaves that property unset, while SPEED is set.
    EXPECT_EQ(properties(mcu[0])["SPEED"], "slow");
    std::vector<int> selected;
    ASSERT_TRUE(selection().getSelectedHeads(CNOLSelectionHandler::SEL_INSTANCES, selected));
    // The new parts' heads are selected in column order, RN first.
    EXPECT_EQ(selected, (std::vector<int>{view().getHeadByUID(rn[0])->getID(), view().getHeadByUID(mcu[0])->getID()}));
    // The import leaves no group open.
    EXPECT_TRUE(noGroupOpen());
    expectSecondClientAgrees("after the backplane import");

    // One undo takes back both placements and their connections.
    ASSERT_TRUE(controller().undo());
    controller().RefreshData();
    EXPECT_EQ(history().getUndoSize(), steps) << "one undo takes the import back";
    EXPECT_TRUE(instancesOf("demo", "RN").empty());
    EXPECT_EQ(database(), before);
}

// Bad texts and refused symbols change nothing; each says why in one error line.
TEST_F(ExchangeCommands, BadImportTextsChangeNothingAndSayWhy) {
    const struct {
        const char* what;
        bool backplane;
        const char* text;
        const char* said;
    } cases[] = {
        {"a symbol the host cannot convert", true, "%Partition%\tdemo\n%Symbol Name%\tNOPE\nN1\tA\n",
         "Error: Connectivity import: the symbol \"demo:NOPE\" cannot be converted."},
        {"no header lines", true, "A\tnetA\n",
         "Error: Connectivity import: the text has no header lines; a backplane import needs them."},
        {"a column without a symbol name", true, "%Symbol Name%\tRN\t\n%SPEED%\tfast\tslow\nN1\tA\tA\n",
         "Error: Connectivity import: column 2 has no symbol name."},
        {"no columns", false, "# nothing\n", "Error: Connectivity import: the text holds no columns."},
        {"an error on line 4", false, "A\tnetA\n\n# note\n\tB\n",
         "Error: Connectivity text, line 4: a value in a line whose first field is empty."},
    };
    // Each bad text is pasted with U1 and X2 selected and must give exactly its one error line,
    // with nothing placed or changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selectNamedHeads({"U1", "X2"}, true);
        const std::string before = database();
        NOLClipboard::putClipboardText(c.text);
        if (c.backplane)
            exec(NOLAPP::CNOLCmdImportConnectionsBackplaneClip());
        else
            exec(NOLAPP::CNOLCmdImportConnectionsClip());
        EXPECT_EQ(said(), std::vector<std::string>{c.said});
        EXPECT_EQ(database(), before);
        EXPECT_TRUE(instancesOf("demo", "RN").empty());
    }
}

// A plain import of a text that gives the first column no entry changes nothing and says so in one line, whether the
// text holds no column at all or only header lines and values in later columns.
TEST_F(ExchangeCommands, AnImportWithNothingToConnectSaysSo) {
    // noColumns is said when no column has an entry at all; nothing is said when header lines or
    // later columns exist but the first column has no values.
    const std::string noColumns = "Error: Connectivity import: the text holds no columns.";
    const std::string nothing = "Error: Connectivity import: the text holds nothing to import.";
    const struct {
        const char* what;
        const char* text;
        const std::string& said;
    } cases[] = {
        {"an empty file", "", noColumns},
        {"comments and blank lines", "# one\n\n# two\n", noColumns},
        {"row keys without values", "A\nB\r\n", noColumns},
        {"header lines only", "%Partition%\tdemo\n%Symbol Name%\tRN\n", nothing},
        {"header lines and a key without values", "%Symbol Name%\tRN\nN1\n", nothing},
        {"values in the second column only", "A\t\tnetA\nB\t\tnetB\n", nothing},
    };
    const std::vector<CNOLObjectUID> resistors = placeTwoResistors();
    const std::size_t steps = history().getUndoSize();
    const std::string before = database();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The resistors are selected again before each case, and each case queues one file answer.
        selectUIDs(resistors);
        // The same file name is written again for each case; write replaces its text.
        files.answers.push_back(write("import/nothing.nfs", c.text));
        exec(NOLAPP::CNOLCmdImportConnectionsFile());
        EXPECT_EQ(said(), std::vector<std::string>{c.said});
        EXPECT_EQ(database(), before);
        // The undo size stays at steps, so no case made a history step.
        EXPECT_EQ(history().getUndoSize(), steps);
    }
}

// A text that repeats its entry gives a note "already connected" per repeat and per selected instance: 50,000 lines
// onto two instances would queue 100,000 notes, which the output channel, ten a tick, hands on in 10,000 ticks. The
// command writes a few hundred of them and one line with the number of the rest, so that the error of the next
// command reaches the pane within 100 ticks (five seconds).
TEST_F(ExchangeCommands, AFloodOfNotesLeavesTheNextCommandsErrorSecondsAway) {
    const std::vector<CNOLObjectUID> resistors = placeTwoResistors();
    NOLOUTPUT::CNOLOutput& channel = *NOLAPP::CNOLApp::instance()->getOutput();
    // The output already queued is drained, so the ticks counted below belong to the two commands
    // only.
    while (channel.getQueuedCount() > 0)
        channel.flush();
    // The Output pane's size is taken, so only lines added after it are counted.
    const std::size_t before = env->host->application().output().messages("Output").size();
    std::string text;
    for (int line = 0; line < 50000; ++line)
        text += "A\tnetA\n";
    files.answers.push_back(write("import/repeated.nfs", text));
    exec(NOLAPP::CNOLCmdImportConnectionsFile());
    // The 50,000 repeats leave one pair per instance: the first line connects, and each repeat
    // only gives a note.
    for (const CNOLObjectUID& resistor : resistors)
        EXPECT_EQ(pairsOf(resistor), (Pairs{{"A", "netA"}}));
    // A line with an empty first field makes the next command fail with an error line; the test
    // needs that line to reach the pane soon.
    NOLClipboard::putClipboardText("\tB\n");
    exec(NOLAPP::CNOLCmdImportConnectionsClip());

    // Each flush is one tick of the channel's timer.
    int ticks = 0;
    // Each flush is one tick; the queue must drain in at most 100 of them.
    for (; channel.getQueuedCount() > 0; ++ticks)
        channel.flush();
    EXPECT_LE(ticks, 100);
    const std::vector<std::string> pane = env->host->application().output().messages("Output");
    std::size_t notes = 0;
    std::vector<std::string> others;
    for (std::size_t at = before; at < pane.size(); ++at) {
        const std::string message = pane[at].substr(0, pane[at].find("<!#!>"));
        if (message.rfind("(337) [Pin A] Object is already connected ", 0) == 0)
            ++notes;
        else
            others.push_back(message);
    }
    EXPECT_GE(notes, 100u);
    EXPECT_LE(notes, 500u);
    // The summary counts the notes not shown. 49,999 repeats on two instances give 99,998 notes;
    // with 300 shown it reads 99,698. The error line follows it.
    EXPECT_EQ(others, (std::vector<std::string>{
                          "(337) More messages of this code were not shown: " + std::to_string(2 * 49999 - notes),
                          "Error: Connectivity text, line 1: a value in a line whose first field is empty."}));
}

TEST_F(ExchangeCommands, AnImportWithoutInstancesOrAFileDoesNothing) {
    const std::string before = database();
    const std::string file = write("import/plain.nfs", "A\tnetA\n");
    // With nothing selected, and then with a signal head, the import must not open a file dialog,
    // although an answer is queued.
    selection().changeSelection(0, {});
    files.answers.push_back(file);
    exec(NOLAPP::CNOLCmdImportConnectionsFile());
    selectNamedHeads({"A"}, false);
    exec(NOLAPP::CNOLCmdImportConnectionsFile());
    EXPECT_TRUE(files.requests.empty()) << "no file is asked for";
    selectNamedHeads({"U1"}, true);
    // With U1 selected the dialog is asked once; its nullopt answer ends the command without a
    // change or an error line.
    files.answers = {std::nullopt};
    exec(NOLAPP::CNOLCmdImportConnectionsFile());
    EXPECT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(database(), before);
    EXPECT_TRUE(said().empty());
}

// ---- Export ----

class ExchangeExport : public ExchangeCommands {
protected:
    ExchangeExport() {
        // U1: A on the global N1, B on the bus member DATA[1], a part number; X1: CLK on N1 as well.
        EXPECT_TRUE(connect("DATA[1]", "U1", "B"));
        EXPECT_TRUE(controller().setObjectAttributeOnBlock(uid("U1"), "Part Number", "R-10k", false));
        EXPECT_TRUE(connect("N1", "X1", "CLK"));
        // said() takes in the setup's lines, so tests see only their own output.
        said();
    }
};

TEST_F(ExchangeExport, TwoInstancesGiveTheGoldenTextInTheFileAndOnTheClipboard) {
    // The golden text is read from the test data; an empty read stops the test before comparing.
    const std::string golden = fileBytes(connectivityData("export-two.nfs"));
    ASSERT_FALSE(golden.empty());
    selectNamedHeads({"U1", "X1", "X2"}, true);
    files.answers.push_back(path("two.nfs"));
    exec(NOLAPP::CNOLCmdExportConnectionsFile());
    EXPECT_EQ(fileBytes(path("two.nfs")), golden);
    exec(NOLAPP::CNOLCmdExportConnectionsBackplaneClip());
    std::string lf = golden;
    // The file holds CRLF line ends, the clipboard LF only: the carriage returns are removed
    // before the clipboard is compared.
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    EXPECT_EQ(clipboardText(), lf);
    EXPECT_TRUE(said().empty());

    // Nothing exported: the clipboard keeps its text, the file is empty.
    selectNamedHeads({"X2"}, true);
    NOLClipboard::putClipboardText("kept");
    exec(NOLAPP::CNOLCmdExportConnectionsClip());
    EXPECT_EQ(clipboardText(), "kept");
    files.answers.push_back(path("none.nfs"));
    exec(NOLAPP::CNOLCmdExportConnectionsFile());
    EXPECT_TRUE(std::filesystem::exists(path("none.nfs")));
    EXPECT_EQ(fileBytes(path("none.nfs")), "");
}

TEST_F(ExchangeExport, ADefinitionWithoutItsPartitionExportsAnEmptyOne) {
    selectNamedHeads({"U1"}, true);
    {
        // While faults lives, every GetCompDefinition call is refused; the hit count shows the
        // export did call it.
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways("ISnapshot::GetCompDefinition");
        exec(NOLAPP::CNOLCmdExportConnectionsClip());
        EXPECT_GT(Quarry::Faults::GetHits("ISnapshot::GetCompDefinition"), 0);
    }
    CNOLConnectivityTable table;
    CNOLConnectivityClipReader reader;
    // The reader reads the table back from the clipboard: one record, with an empty Partition
    // header and the symbol name still written.
    ASSERT_TRUE(reader.read(table));
    ASSERT_EQ(table.getRecordCount(), 1);
    EXPECT_EQ(table.getRecord(0).getHeader("Partition"), "");
    EXPECT_EQ(table.getRecord(0).getHeader("Symbol Name"), "R");
}

TEST_F(ExchangeExport, ANetTheTextCannotHoldIsRefusedByTheWriter) {
    CNOLObjectUID reset;
    // A net whose name starts with '#' would read back as a comment or header line, so the writer
    // refuses it.
    ASSERT_TRUE(controller().createNet(uid("TOP"), "#RST", reset));
    ASSERT_TRUE(controller().connectSignalToSlot(reset, uid("X2"), "CLK"));
    controller().RefreshData();
    said();
    selectNamedHeads({"X2"}, true);
    NOLClipboard::putClipboardText("kept");
    // Both exports are refused: the clipboard keeps its text and no file is made.
    exec(NOLAPP::CNOLCmdExportConnectionsClip());
    EXPECT_EQ(clipboardText(), "kept");
    files.answers.push_back(path("reset.nfs"));
    exec(NOLAPP::CNOLCmdExportConnectionsFile());
    EXPECT_FALSE(std::filesystem::exists(path("reset.nfs")));
    const std::string refusal =
        "Error: Cannot write connectivity text: \"#RST\" would be read back as a comment or header line.";
    // Each refused export writes the same error line once, so two lines come back.
    EXPECT_EQ(said(), (std::vector<std::string>{refusal, refusal}));
}

TEST_F(ExchangeCommands, TheFileDialogAsksInTheStandardFolder) {
    // PLN_HOME is saved first and restored after the loop, so later tests see it as it was.
    const char* home = std::getenv("PLN_HOME");
    const std::string saved = home ? home : "";
    const std::string separator = NOLAPP::workDirSeparator;
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set);
        if (set)
            setenv("PLN_HOME", "/pln", 1);
        else
            unsetenv("PLN_HOME");
        files.requests.clear();
        // Two nullopt answers close both dialogs without a file, so only the requests are checked.
        files.answers = {std::nullopt, std::nullopt};
        selectNamedHeads({"U1"}, true);
        exec(NOLAPP::CNOLCmdImportConnectionsFile());
        exec(NOLAPP::CNOLCmdExportConnectionsFile());
        ASSERT_EQ(files.requests.size(), 2u);
        for (const Mfc::FileDialogRequest& request : files.requests) {
            EXPECT_EQ(request.title, request.open ? "Import Connectivity" : "Export Connectivity");
            EXPECT_EQ(request.defaultExtension, "nfs");
            EXPECT_EQ(request.filter, "Connectivity files (*.nfs)|*.nfs|All Files (*.*)|*.*||");
            // The folder is PLN_HOME, then the separator, "standard" and the separator again. With
            // PLN_HOME unset, the folder starts with the separator.
            EXPECT_EQ(request.folder, (set ? "/pln" : "") + separator + "standard" + separator);
            EXPECT_EQ(request.initialName, "");
        }
        EXPECT_TRUE(files.requests[0].open);
        EXPECT_FALSE(files.requests[1].open);
    }
    if (home)
        setenv("PLN_HOME", saved.c_str(), 1);
    else
        unsetenv("PLN_HOME");
}

// Each connected instance of TOP exported alone, disconnected and imported back has its (pin, net) pairs again,
// through a file and through the clipboard: a global net on both pins of U1 (and on X1's pin), a bus member (X2).
// (UD's two pins of one name cannot be connected by name, nor PW1's supply pin; a functional block's pins go with
// its disconnection, and an import connects existing pins only.)
TEST_F(ExchangeExport, EachInstanceExportedAloneImportsBackToTheSameConnections) {
    // U1's B is moved from the bus member to N1 and X2's CLK is put on DATA[0], so each instance
    // has pairs to round-trip.
    ASSERT_TRUE(controller().disconnectSignalFromSlot(uid("DATA[1]"), uid("U1"), "B"));
    ASSERT_TRUE(connect("N1", "U1", "B"));
    ASSERT_TRUE(connect("DATA[0]", "X2", "CLK"));
    EXPECT_EQ(said(), std::vector<std::string>());
    for (const char* name : {"U1", "X1", "X2"}) {
        const Pairs before = pairsOf(uid(name));
        ASSERT_FALSE(before.empty()) << name;
        // Each instance makes the trip twice, once through a file and once through the clipboard.
        for (const bool clipboard : {false, true}) {
            SCOPED_TRACE(std::string(name) + (clipboard ? " through the clipboard" : " through a file"));
            selectNamedHeads({name}, true);
            const std::string file = path(std::string(name) + ".nfs");
            if (clipboard) {
                exec(NOLAPP::CNOLCmdExportConnectionsClip());
            } else {
                files.answers.push_back(file);
                exec(NOLAPP::CNOLCmdExportConnectionsFile());
            }
            // All nets are taken off the instance, so the import alone must bring back every pair.
            ASSERT_TRUE(controller().disconnectNetsFromInstance(uid(name)));
            controller().RefreshData();
            ASSERT_TRUE(pairsOf(uid(name)).empty());
            selectNamedHeads({name}, true);
            if (clipboard) {
                exec(NOLAPP::CNOLCmdImportConnectionsClip());
            } else {
                files.answers.push_back(file);
                exec(NOLAPP::CNOLCmdImportConnectionsFile());
            }
            // The imported pairs must equal those read before the export, duplicates included.
            EXPECT_EQ(pairsOf(uid(name)), before);
            EXPECT_EQ(said(), std::vector<std::string>());
        }
    }
    expectSecondClientAgrees("after the round trips");
}

// The export of two placed parts imported as a backplane into a block that holds no instance (FB1's inner block,
// its head selected under FB1's) places a part of each symbol there with the same connections and part number.
TEST_F(ExchangeExport, ABackplaneImportOfAnExportIntoAnEmptyBlockPlacesTheSameParts) {
    // Both parts are placed next to X2 in TOP and then connected, and RN gets a part number, so
    // the export has headers and rows to carry.
    ASSERT_TRUE(executor().placePartByName(head("X2"), "demo:RN", false));
    ASSERT_TRUE(executor().placePartByName(head("X2"), "demo:MCU", false));
    controller().RefreshData();
    ASSERT_EQ(instancesOf("demo", "RN").size(), 1u);
    ASSERT_EQ(instancesOf("demo", "MCU").size(), 1u);
    const CNOLObjectUID rn = instancesOf("demo", "RN")[0];
    const CNOLObjectUID mcu = instancesOf("demo", "MCU")[0];
    ASSERT_TRUE(controller().connectSignalToSlot(uid("N1"), rn, "A"));
    ASSERT_TRUE(controller().connectSignalToSlot(uid("DATA[1]"), rn, "B"));
    ASSERT_TRUE(controller().connectSignalToSlot(uid("N1"), mcu, "RX"));
    ASSERT_TRUE(controller().setObjectAttributeOnBlock(rn, "Part Number", "RN-2", false));
    controller().RefreshData();
    said();
    selectUIDs({rn, mcu});
    exec(NOLAPP::CNOLCmdExportConnectionsClip());
    // FB1 is expanded so its inner block FBBLK has a head that can be selected as the import
    // target.
    const_cast<NOLVIEWS::CNOLGViewCell*>(view().getHeadByUID(uid("FB1")))->Expand(false);
    grid->refresh();
    ASSERT_NE(view().getHeadByUID(uid("FBBLK")), nullptr) << "FB1's inner block shows under FB1";
    selectUIDs({uid("FBBLK")});
    exec(NOLAPP::CNOLCmdImportConnectionsBackplaneClip());
    EXPECT_EQ(said(), std::vector<std::string>());
    // The instances of the definition placed on FBBLK.
    const auto placed = [this](const std::string& definition) {
        std::vector<CNOLObjectUID> out;
        for (const CNOLObjectUID& instance : instancesOf("demo", definition))
            if (data().getObject(instance)->getParent()->getUID() == uid("FBBLK"))
                out.push_back(instance);
        return out;
    };
    const std::vector<CNOLObjectUID> r = placed("RN");
    const std::vector<CNOLObjectUID> m = placed("MCU");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(m.size(), 1u);
    // The new parts on FBBLK have the same pin-net pairs as the exported ones.
    EXPECT_EQ(pairsOf(r[0]), pairsOf(rn));
    EXPECT_EQ(pairsOf(m[0]), pairsOf(mcu));
    EXPECT_EQ(properties(r[0])["Part Number"], "RN-2");
    // MCU had no part number, so the import sets none.
    EXPECT_EQ(properties(m[0]).count("Part Number"), 0u);
    expectSecondClientAgrees("after the backplane import into FBBLK");
}

// ---- All or nothing under refused database calls ----

// Every call of the database a command makes is refused in turn: the command is whole (and then undone), or the
// database and the model are as before, the history is as before and an error line says why.
void sweep(const std::function<void()>& select, const std::function<void()>& command,
           const std::function<bool()>& whole, const std::string& what, const std::function<std::string()>& database,
           const std::function<std::vector<std::string>()>& said, NOLHISTORY::CNOLHistory& history,
           NOLCTRL::CNOLController& ctrl) {
    SCOPED_TRACE(what);
    // The undo size is taken before any run; every run must end with it again.
    const std::size_t steps = history.getUndoSize();
    select();
    // The first run refuses nothing and counts the database calls the command makes. That count
    // bounds the runs below.
    Quarry::Faults::StartCounting();
    command();
    const int calls = Quarry::Faults::StopCounting();
    // The run without refusals must be whole; its undo gives the start state for the refused runs.
    ASSERT_TRUE(whole());
    said();
    ASSERT_TRUE(ctrl.undo());
    ctrl.RefreshData();
    int refusedRuns = 0;
    for (int n = 1; n <= calls; ++n) {
        select();
        // What was undone may come back under new indexes: each run is held against the state it started from.
        const std::string before = database();
        std::string refused;
        {
            const Quarry::ScopedFaults faults;
            // Only the nth database call is refused; ScopedFaults ends the refusal when the block
            // closes.
            Quarry::Faults::FailNth(n);
            command();
            refused = Quarry::Faults::GetRefusedCall();
        }
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " refused: " + refused);
        ctrl.RefreshData();
        const std::vector<std::string> lines = said();
        // A run that came out whole is undone. Otherwise the database must equal this run's own
        // before-snapshot and an error line must be said, unless the refused call was part of the
        // commit.
        if (whole()) {
            ASSERT_TRUE(ctrl.undo());
            ctrl.RefreshData();
        } else {
            ++refusedRuns;
            // A refused commit is reported by the data provider to the output the project opened with, which in
            // this fixture is not the host's pane (the host is attached after the project opened).
            const bool commit = refused == "ISnapshot::IsTransactionActive" ||
                                refused == "ISnapshot::CommitTransaction" || refused == "Storage::Write";
            EXPECT_TRUE(commit || !lines.empty());
            EXPECT_EQ(database(), before);
        }
        // Whole or refused, the history ends at its start size and no transaction is left open.
        EXPECT_EQ(history.getUndoSize(), steps);
        EXPECT_FALSE(ctrl.isTransactionActive());
    }
    // At least one run must have been refused, so the sweep tested a failure path.
    EXPECT_GT(refusedRuns, 0);
    // The counts are printed to show how many runs the sweep made.
    std::cout << what << " sweep: " << calls << " calls, " << refusedRuns << " refused runs" << std::endl;
}

TEST_F(ExchangeCommands, EveryRefusedCallLeavesAnImportWholeOrUndone) {
    const std::vector<CNOLObjectUID> resistors = placeTwoResistors();
    const auto database = [this] { return this->database(); };
    const auto output = [this] { return said(); };
    // The plain import is whole when resistor 1 has A on netA and B on N1.
    sweep([&] { selectUIDs(resistors); },
          [&] {
              NOLClipboard::putClipboardText("A\tnetA\nB\tN1\n");
              exec(NOLAPP::CNOLCmdImportConnectionsClip());
          },
          [&] {
              return pairsOf(resistors[1]) == Pairs{{"A", "netA"}, {"B", "N1"}};
          },
          "plain import", database, output, history(), controller());
    expectSecondClientAgrees("after the plain import sweep");

    // The backplane import is whole when it adds a third RN, after the two placed ones, with A on
    // N1 and SPEED fast; placed.back() is taken as the new one.
    sweep([&] { selectNamedHeads({"X2"}, true); },
          [&] {
              NOLClipboard::putClipboardText("%Partition%\tdemo\n%Symbol Name%\tRN\n%SPEED%\tfast\nN1\tA\n");
              exec(NOLAPP::CNOLCmdImportConnectionsBackplaneClip());
          },
          [&] {
              const std::vector<CNOLObjectUID> placed = instancesOf("demo", "RN");
              return placed.size() == 3 && pairsOf(placed.back()) == Pairs{{"A", "N1"}} &&
                     properties(placed.back())["SPEED"] == "fast";
          },
          "backplane import", database, output, history(), controller());
    expectSecondClientAgrees("after the backplane import sweep");
}

TEST_F(ExchangeCommands, EveryRefusedCallLeavesAPasteOrACutWholeOrUndone) {
    const auto database = [this] { return this->database(); };
    const auto output = [this] { return said(); };
    selectNamedHeads({"U1"}, true);
    exec(NOLAPP::CNOLCmdEditCopy());
    ASSERT_TRUE(objectClaimHeld());
    // The live instances of U1's definition.
    const auto copies = [this] {
        NOLDATALAYER::CNOLDsgnSymbol* definition = nullptr;
        static_cast<const NOLDATALAYER::CNOLDsgnSymbol*>(object("U1"))->getDefinition(definition);
        NOLDATALAYER::CNOLInstancesForDef visitor(&data());
        definition->acceptVoyager(&visitor);
        int count = 0;
        for (const NOLDATALAYER::CNOLDsgnSymbol* each : visitor.getInstances())
            count += each->getStateEdit() != CNOLDsgnObj::EDIT_DELETED;
        return count;
    };
    const int before = copies();
    sweep([&] { selectNamedHeads({"U1"}, true); }, [&] { exec(NOLAPP::CNOLCmdEditPaste()); },
          [&] { return copies() == before + 1; }, "object paste", database, output, history(), controller());

    // A cut of two nets deletes both or neither (the handler answers false either way).
    // An undone cut brings the nets back under new records: they are selected by name.
    const auto selectNets = [&] {
        const CNOLDsgnObj* clock = netNamed("CLK_N");
        const CNOLDsgnObj* b = netNamed("B");
        ASSERT_TRUE(clock && b);
        selectUIDs({clock->getUID(), b->getUID()}, false);
    };
    // The cut is whole only when both nets are gone, so a cut that deletes one of the two fails
    // the check.
    sweep(
        selectNets, [&] { exec(NOLAPP::CNOLCmdEditCut()); }, [&] { return !netNamed("CLK_N") && !netNamed("B"); },
        "cut", database, output, history(), controller());
    expectSecondClientAgrees("after the sweep");
}

TEST_F(ExchangeCommands, EveryRefusedCallLeavesATextPasteWholeOrUndone) {
    const auto database = [this] { return this->database(); };
    const auto output = [this] { return said(); };
    // The grid is refreshed before reading, so the cell text shows the data after the run.
    const auto pasted = [this] {
        grid->refresh();
        return cellText(cell("CLK_N", "FU1")) == "IN";
    };
    sweep([&] { selectCells({cell("CLK_N", "FU1")}); },
          [&] {
              NOLClipboard::putClipboardText("IN");
              exec(NOLAPP::CNOLCmdEditPaste());
          },
          pasted, "text paste", database, output, history(), controller());
    expectSecondClientAgrees("after the sweeps");
}

// ---- Natural order and net lookup ----

TEST(StringSortType, SortsNamesNaturally) {
    // compare(a, b) is true when a sorts before b. Each pair is checked both ways, and a tie must
    // answer false in both directions.
    const GRIDCTRL::CStringSortType sorter;
    const struct {
        const char* a;
        const char* b;
        bool aFirst;
        bool bFirst;
    } cases[] = {
        {"D2", "D10", true, false}, {"D10", "E1", true, false},   {"BUS[3]", "BUS[12]", true, false},
        {"A10", "a2", true, false}, {"D007", "D7", false, false}, {"N", "N1", true, false},
        {"N1", "N1", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sorter.compare(c.a, c.b), c.aFirst) << c.a << " " << c.b;
        EXPECT_EQ(sorter.compare(c.b, c.a), c.bFirst) << c.b << " " << c.a;
    }
}

// A sort of mixed names under the sanitizers: the comparer is a strict weak order, so the sort stays inside the
// range and gives a sorted sequence.
TEST(StringSortType, SortsAThousandMixedNames) {
    // The fixed seed gives the same thousand names each run. About a third get a leading zero, so
    // ties such as D07 and D7 occur.
    std::mt19937 random(7);
    const char* bases[] = {"D", "d", "BUS[", "N", "NET_", "a", "Z9x"};
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        std::string name = bases[random() % 7];
        const std::string number = std::to_string(random() % 40);
        name += (random() % 3 == 0 ? "0" : "") + number;
        // Names begun with "BUS[" are closed with ']' so they look like bus members.
        if (name.rfind("BUS[", 0) == 0)
            name += "]";
        names.push_back(name);
    }
    const GRIDCTRL::CStringSortType sorter;
    // std::sort needs a strict weak order; a comparer that broke it could run the sort out of the
    // range.
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return sorter.compare(a, b); });
    EXPECT_EQ(names.size(), 1000u);
    // No later name may compare before the one before it, so the sequence is sorted under the
    // comparer.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_FALSE(sorter.compare(names[i], names[i - 1])) << names[i - 1] << " " << names[i];
}

TEST_F(ExchangeCommands, TheConnectedNetOfANameIsFoundAndNothingElse) {
    // Only a net TOP itself holds is found: CN, which lies in CHILD, and the bus DATA[1:0] give
    // null, and a null block gives null.
    EXPECT_EQ(GRIDCTRL::findConnectedNetByName(&data(), object("TOP"), "CLK_P"), object("CLK_P"));
    EXPECT_EQ(GRIDCTRL::findConnectedNetByName(&data(), object("TOP"), "CN"), nullptr) << "CHILD's net";
    EXPECT_EQ(GRIDCTRL::findConnectedNetByName(&data(), object("TOP"), "DATA[1:0]"), nullptr) << "a bus";
    EXPECT_EQ(GRIDCTRL::findConnectedNetByName(&data(), nullptr, "CLK_P"), nullptr);
}

} // namespace

} // namespace NOL::TEST::ExchangeCommandsTest
