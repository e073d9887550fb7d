// Editor documents through the engine's entry points, natively over the host model: the host's window a framework
// view over a headless top-level window, the design the shared project fixture's, a second client the host's own
// session of the design.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLSelectionSync.h"
#include "controller/NOLController.h"
#include "controller/NOLCtrlConfig.h"
#include "datastore/NOLDataConfig.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnPort.h"
#include "platform/host/SymbolConversion.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/Wnd.h"
#include "services/IDMDataProv.h"
#include "services/IDMObjects.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/EditingClient.h"
#include "tests/support/SelectionRecorder.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <list>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace NOL::TEST::DocumentTest {

using NOL::NOLAPP::CNOLEditDocument;
using NOL::NOLAPP::CNOLHeadBlock;
using NOL::NOLAPP::CNOLProject;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLObjectUID;

using NOL::TEST::eventually;

namespace {

namespace native = lt::gui::native;

constexpr unsigned undoId = 57643;
constexpr unsigned redoId = 57644;

// Whether the window lies under the ancestor.
bool isDescendant(HWND window, HWND ancestor) {
    for (HWND at = window ? native::parentWindow(window) : nullptr; at; at = native::parentWindow(at))
        if (at == ancestor)
            return true;
    return false;
}

class Documents : public NOL::TEST::ProjectHostTest {
protected:
    Documents() {
        const char* wdir = std::getenv("WDIR");
        hadWorkDir = wdir != nullptr;
        savedWorkDir = wdir ? wdir : "";
        setenv("WDIR", env.folder.path().string().c_str(), 1);
        bind();
        project = open(describeWithPortSymbols());
        EXPECT_TRUE(project && project->isOpen());
        lt::gui::CApplication::getApplication()->initialize();
        hostWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(hostWindow, 0, 0, 800, 600);
        EXPECT_TRUE(view.Attach(hostWindow));
        plainWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        EXPECT_TRUE(plain.Attach(plainWindow));
        previousPoster = Mfc::setMessagePoster([this](HWND window, UINT message, WPARAM, LPARAM) {
            const std::lock_guard<std::mutex> lock(postedLock);
            posted.emplace_back(window, message);
            return true;
        });
    }
    ~Documents() override {
        NOL::NOLAPP::CNOLApp::destroy();
        host().setSymbolConversion(nullptr);
        Mfc::setMessagePoster(previousPoster);
        view.Detach();
        plain.Detach();
        native::destroyWindow(hostWindow);
        native::destroyWindow(plainWindow);
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    // The fixture design as the host's project, whose port symbols for inputs and outputs the host's library holds.
    std::string describeWithPortSymbols() {
        env.folder.write("libs/demo/SYM/PIN_IN", "|R 1\r\n|T port\r\n|P P IN\r\n");
        env.folder.write("libs/demo/SYM/PIN_OUT", "|R 1\r\n|T port\r\n|P P OUT\r\n");
        env.folder.write("libs/demo/SYM/PIN_BI", "|R 1\r\n|T port\r\n|P P BI\r\n");
        const std::string path = env.folder.write(
            "board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" design=\"" +
                             design.designName +
                             "\" snapshot=\"main\"><symbolLibrary name=\"demo\" path=\"libs/demo\"/></file>\n"
                             "  <list key=\"0\"><item>demo:PIN_IN</item></list>\n"
                             "  <list key=\"1\"><item>demo:PIN_OUT</item></list>\n"
                             // Only the fifth entry of the bidirectional list names a symbol of the library.
                             "  <list key=\"2\"><item>demo:NO_BI</item><item>demo:NO_BI</item><item>demo:NO_BI</item>"
                             "<item>demo:NO_BI</item><item>demo:PIN_BI</item></list>\n</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        EXPECT_TRUE(description) << error;
        // The registration of an earlier call goes first: made over it, the new one would put it back when it ends.
        registration.reset();
        registration = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        host().setSymbolConversion(std::make_shared<NProjectTools::CSymbolConversion>(description, design.host));
        return path;
    }

    IDocInstance* openTop(bool readOnly = false, CWnd* window = nullptr) {
        return nol_create_doc_instance(window ? window : &view, {}, design.top, "TOP", readOnly);
    }
    static CNOLEditDocument& edit(IDocInstance* document) { return *static_cast<CNOLEditDocument*>(document); }
    CNOLData* data() { return project->getData(); }
    CNOLObjectUID uidOf(const Quarry::Index& index) {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        return data()->getObjectBySourceUID(index);
    }
    // Whether the model holds the object and does not count it deleted.
    bool exists(const CNOLObjectUID& uid) {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        const NOL::NOLDATALAYER::CNOLDsgnObj* object = data()->getObject(uid);
        return object && object->getStateEdit() != NOL::NOLDATALAYER::CNOLDsgnObj::EDIT_DELETED;
    }
    // The status of the engine's command, asked afresh as the host asks it.
    bool enabled(unsigned id) {
        engine->getStatusCache()->invalidate(true);
        CRecordingCmdUI cmdUI;
        EXPECT_TRUE(nol_cmd_msg(id, -1, &cmdUI, nullptr));
        return !cmdUI.answers.empty() && cmdUI.answers.back().call == CRecordingCmdUI::Call::Enable &&
               cmdUI.answers.back().value == 1;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const std::string& line : pane())
            if (line.rfind("Error: ", 0) == 0)
                out.push_back(line);
        return out;
    }
    std::vector<std::pair<HWND, UINT>> postedMessages() {
        const std::lock_guard<std::mutex> lock(postedLock);
        return posted;
    }
    std::string layoutsFile() {
        std::ifstream in(project->getLayoutsFilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A port's direction as another session of the design reads it; -1 when it has no port of the name.
    int portSeenByAnotherSession(const std::string& name) {
        Quarry::ContainerT<const Quarry::IBlock> block;
        Quarry::ListT<Quarry::PortInfo> found;
        Quarry::ContainerT<const Quarry::IPort> port;
        if (!design.hostSnapshot()->GetBlock(block, design.top).IsOk() || !block->FindPort(name, found).IsOk() ||
            found.empty() || !block->GetPort(port, found.GetHead().index).IsOk())
            return -1;
        Quarry::EPinType type = Quarry::ePinNone;
        port->GetType(type);
        return static_cast<int>(type);
    }
    // The host's session holds N1's record for as long as the container lives.
    Quarry::MutableContainerT<Quarry::INet> holdN1() {
        Quarry::IUIDManager manager;
        Quarry::ContainerT<const Quarry::INet> net;
        Quarry::MutableContainerT<Quarry::INet> held;
        EXPECT_TRUE(design.hostSnapshot()->GetUIDManager(manager).IsOk());
        EXPECT_TRUE(manager.GetNet(net, design.n1).IsOk());
        EXPECT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(net, held).IsOk());
        return held;
    }

    bool hadWorkDir = false;
    std::string savedWorkDir;
    CNOLProject* project = nullptr;
    HWND hostWindow = nullptr;
    HWND plainWindow = nullptr;
    CView view;
    CWnd plain;
    Mfc::MessagePoster previousPoster;
    std::mutex postedLock;
    std::vector<std::pair<HWND, UINT>> posted;
};

TEST_F(Documents, TheHostsDocumentOfTopShowsItsSheetUnderTheHostWindow) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    CNOLEditDocument& doc = edit(document);
    NOL::GRIDCTRL::CNOLGridCtrl* grid = doc.getWindow().getGridCtrl();
    ASSERT_NE(doc.getHeadBlock(), nullptr);
    EXPECT_EQ(grid->getSheet(), doc.getHeadBlock());
    EXPECT_TRUE(isDescendant(native::firstChildWindow(hostWindow), hostWindow));
    EXPECT_EQ(project->getActiveDocument(), &doc);
    EXPECT_EQ(project->getDocuments().size(), 1u);
    // The block loaded by the open reached the view: TOP's nets have heads.
    const CNOLObjectUID n1 = [&] {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        return data()->getObjectBySourceUID(design.n1);
    }();
    EXPECT_NE(doc.getHeadBlock()->getView()->getHeadByUID(n1), nullptr);

    // A second document starts nothing twice: both stay open and the host's changes reach the model.
    IDocInstance* second = openTop(true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(project->getActiveDocument(), &edit(second));
    Quarry::MutableContainerT<Quarry::INet> net;
    ASSERT_TRUE(design.hostBlock(design.top)->AddNet(net, "LATE", Quarry::eNetSignal).IsOk());
    Quarry::Index late;
    net->GetIndex(late);
    EXPECT_TRUE(eventually([&] {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        return !data()->getObjectBySourceUID(late).isNull();
    }));

    // A block the design does not hold: no document, and cross-probing is on again.
    EXPECT_EQ(nol_create_doc_instance(&view, {}, Quarry::Index(), "NOPE", false), nullptr);
    EXPECT_TRUE(project->getSelectionSync()->isCrossProbing());

    nol_destroy_doc_instance(second);
    nol_destroy_doc_instance(document);
    EXPECT_TRUE(project->getDocuments().empty());
    EXPECT_EQ(native::firstChildWindow(hostWindow), nullptr) << "no window of the engine is left";
    nol_destroy_doc_instance(nullptr);
}

// What the interface answers while the document is open and after it closed.
TEST_F(Documents, TheInterfaceAnswersWhileOpenAndEmptyAfterClose) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    IDocInstance* readOnly = openTop(true, &plain);
    ASSERT_NE(readOnly, nullptr);
    const int packedTop = static_cast<int>(edit(document).getHeadBlock()->getTopBlockUID().getKey());

    struct Row {
        const char* what;
        std::function<std::string(IDocInstance*)> ask;
        std::string open;
        std::string closed;
    };
    const auto text = [](bool value) { return std::string(value ? "true" : "false"); };
    const std::vector<Row> rows = {
        {"getBlockName", [&](IDocInstance* d) { return d->getBlockName(); }, "TOP", ""},
        {"getSheetName", [&](IDocInstance* d) { return d->getSheetName(); }, "TOP", ""},
        {"getBlockIndex", [&](IDocInstance* d) { return text(d->getBlockIndex() == design.top); }, "true", "false"},
        {"getBlockIndex empty", [&](IDocInstance* d) { return text(d->getBlockIndex().IsEmpty()); }, "false", "true"},
        {"getPath", [&](IDocInstance* d) { return text(d->getPath().IsEmpty()); }, "true", "true"},
        {"isPath", [&](IDocInstance* d) { return text(d->isPath({}, false)); }, "true", "false"},
        {"isReadOnly", [&](IDocInstance* d) { return text(d->isReadOnly()); }, "false", "false"},
        {"isEditActive", [&](IDocInstance* d) { return text(d->isEditActive()); }, "false", "false"},
        {"getExtraText", [&](IDocInstance* d) { return d->getExtraText(); }, "", ""},
        {"getTableText", [&](IDocInstance* d) { return d->getTableText().substr(0, 3); }, "\"\"\t", ""},
        {"getCurrentHeadName", [&](IDocInstance* d) { return d->getCurrentHeadName(); }, "", ""},
        {"getCurrentObjectIndex", [&](IDocInstance* d) { return text(d->getCurrentObjectIndex().IsEmpty()); }, "true",
         "true"},
        {"getTopBlockUID",
         [&](IDocInstance* d) {
             int uid = 0;
             const bool answered = d->getTopBlockUID(uid);
             return text(answered) + " " + std::to_string(uid == packedTop);
         },
         "true 1", "false 0"},
        {"getHierarchicalName",
         [&](IDocInstance* d) {
             std::string name = "unset";
             const bool answered = d->getHierarchicalName(name);
             return text(answered) + " " + name;
         },
         "true TOP", "false unset"},
        {"getRollbackNames",
         [&](IDocInstance* d) {
             std::list<std::string> names;
             return text(d->getRollbackNames(names));
         },
         "false", "false"}, // the block has no savepoints
        {"getProjectParam4",
         [&](IDocInstance* d) {
             std::string param;
             return text(d->getProjectParam4(param) && param == project->getProjectParam4());
         },
         "true", "true"},
        {"getSnapshot", [&](IDocInstance* d) { return text(d->getSnapshot().IsValid()); }, "true", "true"},
        {"getDataCtrl", [&](IDocInstance* d) { return text(d->getDataCtrl() != nullptr); }, "true", "true"},
        {"addPorts",
         [&](IDocInstance* d) {
             return text(d->addPorts({{"NEWP", Quarry::ePinOutput}}));
         },
         "true", "false"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.ask(document), row.open) << row.what;
    EXPECT_TRUE(readOnly->isReadOnly()) << "read-only by the host's flag, whatever its view";
    EXPECT_EQ(edit(readOnly).getHeadBlock()->getController(), nullptr);
    EXPECT_FALSE(readOnly->addPorts({{"RO", Quarry::ePinInput}})) << "no controller to edit with";

    // The grid's orientation follows the view.
    IGridView* grid = document->getGridView();
    ASSERT_NE(grid, nullptr);
    grid->showInstances();
    EXPECT_TRUE(grid->isInstanceView());
    grid->showSignals();
    EXPECT_FALSE(grid->isInstanceView());

    EXPECT_TRUE(document->close());
    EXPECT_EQ(document->getGridView(), nullptr);
    EXPECT_EQ(project->getDocuments().size(), 1u);
    for (const Row& row : rows)
        EXPECT_EQ(row.ask(document), row.closed) << row.what << " after close";
    nol_destroy_doc_instance(document);
    nol_destroy_doc_instance(readOnly);
}

TEST_F(Documents, AddedPortsReachTheDesignAllOrNone) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->addPorts({{"P1", Quarry::ePinInput}, {"P2", Quarry::ePinOutput}}));
    EXPECT_EQ(portSeenByAnotherSession("P1"), Quarry::ePinInput);
    EXPECT_EQ(portSeenByAnotherSession("P2"), Quarry::ePinOutput);
    // A direction the database does not have refuses the whole call: the valid port is not made either.
    EXPECT_FALSE(document->addPorts({{"P3", Quarry::ePinInput}, {"P4", static_cast<Quarry::EPinType>(99)}}));
    EXPECT_EQ(portSeenByAnotherSession("P3"), -1);
    EXPECT_EQ(errors().size(), 1u);
    // The sheet's history undoes the two ports as one.
    EXPECT_TRUE(enabled(undoId));
    EXPECT_TRUE(nol_run_cmd(undoId));
    EXPECT_EQ(portSeenByAnotherSession("P1"), -1);
    EXPECT_EQ(portSeenByAnotherSession("P2"), -1);
    nol_destroy_doc_instance(document);
}

TEST_F(Documents, APortCommandMakesAPortPerSelectedNetOfTheVariantItsIdGives) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    NOL::NOLAPP::CNOLHeadBlock* sheet = edit(document).getHeadBlock();
    auto select = [&](const std::vector<Quarry::Index>& nets) {
        NOL::GRIDCTRL::CNOLSelectionHandler::CellList heads;
        for (const Quarry::Index& net : nets)
            heads.push_back(NOL::NOLVIEWS::CNOLGViewCellID(0, sheet->getView()->getHeadByUID(uidOf(net))->getID()));
        sheet->getGridCtrl()->getSelectionHandler()->changeSelection(0, {});
        sheet->getGridCtrl()->getSelectionHandler()->changeSelection(1, heads);
    };
    auto run = [&](NOL::NOLAPP::CNOLCmdAddPort&& command, int id) {
        command.setId(id);
        sheet->execute(command);
        EXPECT_EQ(sheet->getController()->getConfig().getValueIndex(), 0) << id;
        EXPECT_EQ(data()->getDataConfig().getValueIndex(), 0) << id;
    };
    ASSERT_EQ(sheet->getView()->getCurrView(), NOL::NOLVIEWS::CNOLGView::INSTANCES_IN_COLUMNS);
    select({design.n1, design.n2});
    run(NOL::NOLAPP::CNOLCmdAddPortOUT(), 2551);
    EXPECT_EQ(portSeenByAnotherSession("N1"), Quarry::ePinOutput);
    EXPECT_EQ(portSeenByAnotherSession("N2"), Quarry::ePinOutput);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(nol_run_cmd(undoId));
    EXPECT_EQ(portSeenByAnotherSession("N1"), -1);
    EXPECT_EQ(portSeenByAnotherSession("N2"), -1);

    // Id 2605 is the fifth of its family: the port takes the fifth entry of the list, the only one the library has.
    select({design.n1});
    run(NOL::NOLAPP::CNOLCmdAddPortBI(), 2605);
    EXPECT_EQ(portSeenByAnotherSession("N1"), Quarry::ePinBidirectional);
    EXPECT_TRUE(errors().empty());
    // The first id of the family takes the first entry, which names no symbol: refused with one message.
    select({design.n2});
    run(NOL::NOLAPP::CNOLCmdAddPortBI(), 2601);
    EXPECT_EQ(portSeenByAnotherSession("N2"), -1);
    EXPECT_EQ(errors().size(), 1u);
    nol_destroy_doc_instance(document);
}

TEST_F(Documents, ANetBecomesAPairThroughTheGridAndThePairSplitsBack) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    NOL::NOLAPP::CNOLHeadBlock* sheet = edit(document).getHeadBlock();
    NOL::NOLCTRL::UIDList made;
    ASSERT_TRUE(sheet->getController()->createNets(uidOf(design.top), {"USB"}, made));
    sheet->getExecutor()->refreshData();
    auto selectSignal = [&](const CNOLObjectUID& uid) {
        const NOL::NOLVIEWS::CNOLGViewCell* head = sheet->getView()->getHeadByUID(uid);
        ASSERT_NE(head, nullptr);
        auto* selection = sheet->getGridCtrl()->getSelectionHandler();
        selection->changeSelection(0, {});
        selection->changeSelection(1, {NOL::NOLVIEWS::CNOLGViewCellID(0, head->getID())});
    };
    auto named = [&](const std::string& name, const NOL::NOLDATALAYER::CNOLObjectType& kind) -> CNOLObjectUID {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        NOL::NOLDATALAYER::CNOLDsgnObjIters range;
        data()->getObjectIter(kind, range);
        for (auto it = range.first; it != range.last; ++it)
            if ((*it)->getName() == name && (*it)->getStateEdit() != NOL::NOLDATALAYER::CNOLDsgnObj::EDIT_DELETED)
                return (*it)->getUID();
        return {};
    };
    ASSERT_EQ(sheet->getView()->getCurrView(), NOL::NOLVIEWS::CNOLGView::INSTANCES_IN_COLUMNS);
    selectSignal(made.front());
    NOL::NOLAPP::CNOLCmdCreateDiffPair pair;
    sheet->execute(pair);
    const CNOLObjectUID madePair = named("USB", NOL::NOLDATALAYER::CNOLDsgnDiffPair::isType);
    ASSERT_FALSE(madePair.isNull()) << ::testing::PrintToString(errors());
    EXPECT_FALSE(named("USB_p", NOL::NOLDATALAYER::CNOLDsgnNet::isType).isNull());
    EXPECT_FALSE(named("USB_n", NOL::NOLDATALAYER::CNOLDsgnNet::isType).isNull());
    selectSignal(madePair);

    NOL::NOLAPP::CNOLCmdCreateFromDiffPair split;
    sheet->execute(split);
    EXPECT_FALSE(exists(madePair));
    EXPECT_TRUE(named("USB", NOL::NOLDATALAYER::CNOLDsgnDiffPair::isType).isNull());
    EXPECT_TRUE(errors().empty());
    nol_destroy_doc_instance(document);
}

TEST_F(Documents, ATableTextThatCannotBeWrittenIsReportedNotThrown) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    const std::string good = (env.folder.path() / "table.txt").string();
    EXPECT_TRUE(document->saveTableText(good));
    std::ifstream in(good);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), document->getTableText());
    EXPECT_TRUE(errors().empty());

    const std::string bad = (env.folder.path() / "missing" / "table.txt").string();
    EXPECT_FALSE(document->saveTableText(bad));
    const std::vector<std::string> reported = errors();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("Open error"), std::string::npos) << reported[0];
    EXPECT_NE(reported[0].find(bad), std::string::npos) << reported[0];
    nol_destroy_doc_instance(document);
}

TEST_F(Documents, UndoAndRedoThroughTheEntryPointsWalkTheSheetsHistory) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    CNOLHeadBlock* sheet = edit(document).getHeadBlock();
    EXPECT_FALSE(enabled(undoId)) << "nothing to undo yet";
    EXPECT_FALSE(enabled(redoId));
    CNOLObjectUID created;
    {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        ASSERT_TRUE(sheet->getController()->createNet(sheet->getTopBlockUID(), "NEWNET", created));
        sheet->getController()->RefreshData();
    }
    EXPECT_TRUE(enabled(undoId));
    EXPECT_TRUE(nol_run_cmd(undoId));
    EXPECT_FALSE(exists(created));
    EXPECT_TRUE(enabled(redoId));
    EXPECT_TRUE(nol_run_cmd(redoId));
    EXPECT_TRUE(exists(created));
    nol_destroy_doc_instance(document);

    // A read-only document: nothing to walk, and running them anyway changes nothing.
    IDocInstance* readOnly = openTop(true);
    ASSERT_NE(readOnly, nullptr);
    CNOLHeadBlock* roSheet = edit(readOnly).getHeadBlock();
    EXPECT_EQ(roSheet->getController(), nullptr);
    EXPECT_EQ(roSheet->getUpdateRequest(), nullptr);
    EXPECT_FALSE(enabled(undoId));
    EXPECT_FALSE(enabled(redoId));
    EXPECT_TRUE(nol_run_cmd(undoId));
    EXPECT_TRUE(exists(created));
    nol_destroy_doc_instance(readOnly);
}

// Ends the process with a message when the scope it guards has not ended within the time limit: a wait that
// never ends fails the test at once instead of at the runner's time-out.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, std::string what)
        : m_thread([this, limit, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_condition.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "%s has not ended after %lld s\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_condition.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_done = false;
    std::thread m_thread;
};

// The host closes the project right after an edit of the document's controller. The close comes as a command that
// holds the data-busy lock while it stops the notification thread, which may be waiting for that lock with the
// edit's events: the close ends every time, and the provider is closed. A few rounds, since the thread is not
// always waiting yet.
TEST_F(Documents, ClosingTheProjectRightAfterAnEditNeverWaitsForItself) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            project = open(describeWithPortSymbols());
        ASSERT_TRUE(project && project->isOpen());
        IDocInstance* document = openTop();
        ASSERT_NE(document, nullptr);
        CNOLHeadBlock* sheet = edit(document).getHeadBlock();
        {
            const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
            CNOLObjectUID created;
            ASSERT_TRUE(
                sheet->getController()->createNet(sheet->getTopBlockUID(), "CLOSING" + std::to_string(round), created));
            sheet->getController()->RefreshData();
        }
        {
            const Watchdog watchdog(std::chrono::seconds(30), "The project's close");
            EXPECT_TRUE(host().closeProject().empty());
        }
        EXPECT_FALSE(data()->isOpen());
        nol_destroy_doc_instance(document);
    }
    EXPECT_TRUE(errors().empty());
}

// The host closes a document, or deletes it unclosed, while a name typed over N1's head waits in the cell's editor:
// the sheet's parts go in an order that leaves none of them a pointer to a freed one (the edit session's controller
// above all), the edit ends unapplied, N1's lock and the data-busy hold are given back, and the design is unchanged.
TEST_F(Documents, ADocumentClosesWhileACellIsBeingEdited) {
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "closed, then deleted" : "deleted unclosed");
        IDocInstance* document = openTop();
        ASSERT_NE(document, nullptr);
        CNOLHeadBlock* sheet = edit(document).getHeadBlock();
        NOL::GRIDCTRL::CNOLGridCtrl* grid = sheet->getGridCtrl();
        int n1Head = 0;
        ASSERT_TRUE(sheet->getView()->findItemForObject(uidOf(design.n1), n1Head));
        NGrid::SCellId at;
        sheet->getGridAdapter()->headToCellId(at, n1Head, false);
        grid->setCurrentCell(at);
        NOL::NOLAPP::CNOLCmdEditStartEditLine start;
        sheet->execute(start);
        ASSERT_TRUE(sheet->getExecutor()->getEditSession()->isActive());
        grid->setLineEditText("RENAMED");
        EXPECT_FALSE(freeForOtherThreads(data()->getDataBusy()));

        if (closedFirst) {
            EXPECT_TRUE(document->close());
        }
        nol_destroy_doc_instance(document);
        // The notification thread takes the lock a moment for the echo of N1's unlock.
        EXPECT_TRUE(eventually([&] { return freeForOtherThreads(data()->getDataBusy()); }));
        // Another session can lock N1 again, and reads its name unchanged.
        const Quarry::MutableContainerT<Quarry::INet> held = holdN1();
        Quarry::String name;
        ASSERT_TRUE(held->GetName(name).IsOk());
        EXPECT_EQ(name.str(), "N1");
    }
    EXPECT_TRUE(errors().empty());
}

// An undo whose inverse another client's lock refuses is reported once, answers as failed and keeps the history;
// once the lock goes the same undo works, and no record stays held against other clients.
TEST_F(Documents, AnUndoRefusedByAnotherClientsLockKeepsTheHistory) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    CNOLHeadBlock* sheet = edit(document).getHeadBlock();
    const CNOLObjectUID n1 = [&] {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        return data()->getObjectBySourceUID(design.n1);
    }();
    {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        ASSERT_TRUE(sheet->getController()->renameObject(n1, "RENAMED"));
        sheet->getController()->RefreshData();
    }
    ASSERT_TRUE(sheet->getHistory()->canUndo());
    pane();
    {
        // The host's session holds N1 while the undo runs.
        const Quarry::MutableContainerT<Quarry::INet> held = holdN1();
        EXPECT_TRUE(nol_run_cmd(undoId));
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_TRUE(sheet->getHistory()->canUndo()) << "the refused step stays on its stack";
        EXPECT_FALSE(sheet->getHistory()->canRedo());
        EXPECT_EQ(document->getBlockName(), "TOP");
    }
    EXPECT_TRUE(nol_run_cmd(undoId));
    EXPECT_EQ(errors().size(), 1u) << "nothing more reported";
    EXPECT_FALSE(sheet->getHistory()->canUndo());
    // The records the undo took were given back: the host's session can hold N1 now.
    holdN1();
    nol_destroy_doc_instance(document);
}

TEST_F(Documents, TheTableLayoutIsSerializedAndComesBackAtTheNextOpen) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    NOL::NOLVIEWS::CNOLGView* gview = edit(document).getHeadBlock()->getView();
    const CNOLObjectUID n1 = [&] {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        return data()->getObjectBySourceUID(design.n1);
    }();
    auto* head = const_cast<NOL::NOLVIEWS::CNOLGViewCell*>(gview->getHeadByUID(n1));
    ASSERT_NE(head, nullptr);
    NOL::NOLVIEWS::SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    graph.m_width = 177;
    head->setGraphAttr(graph);
    EXPECT_TRUE(document->serializeSheet());
    EXPECT_NE(layoutsFile().find("177"), std::string::npos);
    graph.m_width = 166;
    head->setGraphAttr(graph);
    nol_destroy_doc_instance(document);
    EXPECT_NE(layoutsFile().find("166"), std::string::npos) << "written at close";

    document = openTop();
    ASSERT_NE(document, nullptr);
    edit(document).getHeadBlock()->getView()->getHeadByUID(n1)->getGraphAttr(graph);
    EXPECT_EQ(graph.m_width, 166);
    // The project asks every open document.
    graph.m_width = 155;
    const_cast<NOL::NOLVIEWS::CNOLGViewCell*>(edit(document).getHeadBlock()->getView()->getHeadByUID(n1))
        ->setGraphAttr(graph);
    project->serializeDocuments();
    EXPECT_NE(layoutsFile().find("155"), std::string::npos);
    nol_destroy_doc_instance(document);
}

TEST_F(Documents, ARenamedTopBlockRefreshesViewsAndADeletedOneSwallowsStatus) {
    IDocInstance* inView = openTop();
    IDocInstance* inPlain = openTop(false, &plain);
    ASSERT_NE(inView, nullptr);
    ASSERT_NE(inPlain, nullptr);
    ASSERT_TRUE(design.hostBlock(design.top)->SetName("TOP2").IsOk());
    EXPECT_TRUE(eventually([&] {
        for (const auto& [window, message] : postedMessages())
            if (window == hostWindow && message == CNOLEditDocument::refreshMessage)
                return true;
        return false;
    }));
    for (const auto& [window, message] : postedMessages())
        EXPECT_NE(window, plainWindow) << "a window that is no view gets nothing";

    // The host deletes TOP: both documents are marked deleted and enable nothing from then on.
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), snapshot).IsOk());
        ASSERT_TRUE(snapshot->RemoveBlock(design.top).IsOk());
    }
    EXPECT_TRUE(eventually([&] { return edit(inView).isDeleted() && edit(inPlain).isDeleted(); }));
    EXPECT_FALSE(project->isClosingBlock());
    NOL::NOLAPP::CNOLCmdEditUndo undo;
    NOL::NOLAPP::CActionUpdate status;
    edit(inView).update(undo, &status);
    EXPECT_TRUE(undo.isHandled());
    EXPECT_FALSE(status.hasEnabled);
    nol_destroy_doc_instance(inView);
    nol_destroy_doc_instance(inPlain);
}

TEST_F(Documents, ActivationAfterAReleasedViewPublishesTheSelection) {
    IDocInstance* first = openTop();
    IDocInstance* second = openTop(false, &plain);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->releaseView());
    EXPECT_EQ(CNOLEditDocument::lastReleasedDocument(), &edit(second));
    EXPECT_FALSE(edit(second).hasSheet());
    // The first document's grid has N1's head selected.
    NOL::NOLVIEWS::CNOLGView* shown = edit(first).getHeadBlock()->getView();
    int n1Head = 0;
    ASSERT_TRUE(shown->findItemForObject(uidOf(design.n1), n1Head));
    const bool inColumns = shown->getCurrView() == NOL::NOLVIEWS::CNOLGView::SIGNALS_IN_COLUMNS;
    NOL::GRIDCTRL::CNOLSelectionHandler* selection = edit(first).getWindow().getGridCtrl()->getSelectionHandler();
    selection->changeSelection(
        1, {inColumns ? NOL::NOLVIEWS::CNOLGViewCellID(n1Head, 0) : NOL::NOLVIEWS::CNOLGViewCellID(0, n1Head)});
    selection->onSelectionTimer();
    NOL::TEST::SelectionRecorder other(project->getData()->getQRYPI());
    first->activate(true);
    EXPECT_EQ(project->getActiveDocument(), &edit(first));
    selection->onSelectionTimer();
    EXPECT_EQ(other.tags(), std::vector<std::string>{"NOL"});
    first->activate(false);
    EXPECT_EQ(project->getActiveDocument(), nullptr);
    nol_destroy_doc_instance(second);
    EXPECT_EQ(CNOLEditDocument::lastReleasedDocument(), nullptr);
    nol_destroy_doc_instance(first);
}

// The host names objects by its own indexes: a host net selects its net's head; an index that cannot be resolved is
// reported and selects nothing.
TEST_F(Documents, TheHostsIndexesSelectTheHeadsOfTheirObjects) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    Quarry::IUIDManager manager;
    ASSERT_TRUE(design.hostSnapshot()->GetUIDManager(manager).IsOk());
    Quarry::Index hostNet;
    ASSERT_TRUE(manager.CreateSkRNet(design.n1, hostNet).IsOk());
    NOL::NOLVIEWS::CNOLGView* shown = edit(document).getHeadBlock()->getView();
    int n1Head = 0;
    ASSERT_TRUE(shown->findItemForObject(uidOf(design.n1), n1Head));
    NOL::GRIDCTRL::CNOLSelectionHandler* selection = edit(document).getWindow().getGridCtrl()->getSelectionHandler();

    const Quarry::Index unknownGroup = Quarry::Index::Make(design.n1.GetFirstWord(), Quarry::eObjectGroup, 0xABCDE);
    EXPECT_FALSE(
        document->selectByIndexes(Quarry::ListT<Quarry::Index>(), Quarry::ListT<Quarry::Index>{hostNet, unknownGroup}));
    EXPECT_FALSE(selection->isHeadSelected(n1Head));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Cannot get object type. Block "), std::string::npos) << errors()[0];

    EXPECT_TRUE(document->selectByIndexes(Quarry::ListT<Quarry::Index>(), Quarry::ListT<Quarry::Index>{hostNet}));
    EXPECT_TRUE(selection->isHeadSelected(n1Head));
}

// The host opens TOP's document, turns its grid both ways and closes it, a few times over, while another client edits
// TOP without pause. The notification thread rebuilds the document's view for each batch of that client's changes;
// the open lays the sheet out over the same view (its filter row, orders, widths and heights), and a turn rebuilds
// it: under the sanitizers no access of one thread meets the other's. A document opened once the other client stopped
// shows its last net.
TEST_F(Documents, ADocumentOpensTurnsAndClosesWhileAnotherClientEditsTheBlock) {
    ASSERT_TRUE(project->startNotifications());
    NOL::TEST::CEditingClient other(design.host, design.top);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        other.allow(16);
        IDocInstance* document = openTop();
        ASSERT_NE(document, nullptr) << ::testing::PrintToString(pane());
        IGridView* grid = document->getGridView();
        ASSERT_NE(grid, nullptr);
        other.allow(8);
        grid->showInstances();
        EXPECT_TRUE(grid->isInstanceView());
        other.allow(8);
        grid->showSignals();
        EXPECT_FALSE(grid->isInstanceView());
        native::pumpMessages();
        nol_destroy_doc_instance(document);
    }
    EXPECT_GT(other.stop(), 0) << "the other client wrote nothing";
    ASSERT_FALSE(other.last().IsEmpty());
    CNOLObjectUID last;
    ASSERT_TRUE(eventually([&] {
        last = uidOf(other.last());
        return !last.isNull();
    })) << "the other client's last net never reached the model";
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data());
        EXPECT_NE(edit(document).getHeadBlock()->getView()->getHeadByUID(last), nullptr);
    }
    nol_destroy_doc_instance(document);
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// The document's data-access provider reads the project's data store, and goes with the document.
TEST_F(Documents, TheDocumentsProviderReadsTheProjectsDesign) {
    IDocInstance* document = openTop();
    ASSERT_NE(document, nullptr);
    NOL::IDM_API::CIDMDataProv* provider = document->getDataProv();
    ASSERT_NE(provider, nullptr);
    unsigned int top = 0;
    EXPECT_TRUE(provider->OpenBlockByName("TOP", top));
    EXPECT_EQ(top, edit(document).getHeadBlock()->getTopBlockUID().getKey());
    unsigned int n1 = 0;
    EXPECT_TRUE(provider->GetObjectUID(design.n1, n1));
    std::unique_ptr<NOL::IDM_API::CIDMObject> object;
    ASSERT_TRUE(provider->GetIDMObject(n1, object));
    std::string name;
    EXPECT_TRUE(object->GetName(name));
    EXPECT_EQ(name, "N1");
    EXPECT_EQ(NOL::IDM_API::getHandedOverData(), nullptr) << "the provider took the data store";
    EXPECT_TRUE(NOL::IDM_API::hasDataProviders(data()));
    object.reset();
    nol_destroy_doc_instance(document);
    EXPECT_FALSE(NOL::IDM_API::hasDataProviders(data())) << "the provider went with its document";
}

} // namespace

} // namespace NOL::TEST::DocumentTest
