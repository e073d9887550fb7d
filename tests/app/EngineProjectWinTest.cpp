// The engine DLL under Wine with a project: the host model shown over COM opens and closes the engine's project
// through its events, its navigator's events reach the engine's sink with their words by reference, and the
// project's update request writes a change that another session of the design reads.

// The data layer's headers come before the Windows headers, whose macros (SEVERITY_ERROR and the like) would
// replace its names.
#include "datastore/NOLData.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/quarry/Quarry.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLDocInstance.h"
#include "app/NOLDocument.h"
#include "app/NOLEntry.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLOutput.h"
#include "app/NOLProject.h"
#include "app/NOLViewDocument.h"
#include "app/NOLViewInstance.h"
#include "app/NOLWindow.h"
#include "app/win/NOLDialogExExpose.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLGridMarkersHandler.h"
#include "grid/NOLSelectionHandler.h"
#include "grid/NOLTableExpose.h"
#include "gridcmd/NOLPartDropRequest.h"
#include "gui/WidgetImpl.h"
#include "platform/automation/win/Variant.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/HelpBridge.h"
#include "platform/host/SymbolConversion.h"
#include "platform/host/UpdateRequest.h"
#include "platform/hostapp/NavigatorItem.h"
#include "platform/hostapp/win/PartLibraryClass.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Geometry.h"
#include "tests/app/EngineHost.h"
#include "tests/platform/ngrid/ui/PaintedViewport.h"
#include "tests/support/EngineDialogs.h"
#include "tests/support/EngineMenus.h"

#include <gtest/gtest.h>

#include <array>
#include <commctrl.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace NOL::TEST::EngineProjectWinTest {

namespace {

using Kestrel::NavigatorStatus;

// Runs this thread's messages until the condition holds or the time (two seconds) has passed.
template <class Condition>
bool pumpUntil(Condition condition, DWORD milliseconds = 2000) {
    const DWORD start = GetTickCount();
    while (!condition() && GetTickCount() - start < milliseconds) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
    return condition();
}

// A design the host holds open: snapshot "main", the table block TOP with the net N1, and the drawn block DRAWN.
struct SHostDesign {
    explicit SHostDesign(std::string designName) : name(std::move(designName)) {
        Quarry::ProjectData project;
        project.databaseName = name;
        project.application = "test host";
        project.create = true;
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::MutableContainerT<Quarry::ISnapshot> locked;
        Quarry::MutableContainerT<Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::INet> net;
        Quarry::MutableContainerT<Quarry::IGroup> sheet;
        created = client.CreateQRY(project).IsOk() && client.CreateSnapshot("main").IsOk() &&
                  client.GetSnapshotByName(snapshot, "main").IsOk() &&
                  Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, locked).IsOk() &&
                  locked->AddBlock(block, "TOP", true).IsOk() && block->GetIndex(top).IsOk() &&
                  block->AddNet(net, "N1", Quarry::eNetSignal).IsOk() && net->GetIndex(n1).IsOk() &&
                  locked->AddBlock(block, "DRAWN", false).IsOk() && block->GetIndex(drawn).IsOk() &&
                  block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk() &&
                  locked->AddGroup(sheet, "DRAWN_SHEET", Quarry::eGroupSheet).IsOk() && sheet->SetOwner(drawn).IsOk();
    }
    ~SHostDesign() { client.CloseQRY(); }

    // Adds the symbol definition R with the pin A (then the further output pins named) and places its instance U1
    // on TOP, A free or on N1; the further pins' records go to furtherPins.
    bool addInstance(bool connected = false, const std::vector<std::string>& further = {}) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::MutableContainerT<Quarry::ISnapshot> locked;
        Quarry::ContainerT<const Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::IBlock> lockedBlock;
        Quarry::MutableContainerT<Quarry::IComp> definition;
        Quarry::MutableContainerT<Quarry::IPin> pin;
        Quarry::MutableContainerT<Quarry::IComp> instance;
        Quarry::IteratorT<const Quarry::IPin> pins;
        bool added = client.GetSnapshotByName(snapshot, "main").IsOk() &&
                     Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, locked).IsOk() &&
                     locked->AddCompDefinition(definition, "lib", "R", Quarry::eCompSymbol).IsOk() &&
                     definition->AddPin(pin, "A", Quarry::ePinInput).IsOk();
        for (const std::string& name : further)
            added = added && definition->AddPin(pin, name.c_str(), Quarry::ePinOutput).IsOk();
        added = added && snapshot->GetBlock(block, top).IsOk() &&
                Quarry::LockerT<Quarry::IBlock>::Lock(block, lockedBlock).IsOk() &&
                lockedBlock->AddComp(instance, definition.AsConst(), "U1").IsOk() &&
                instance->GetIterPins(pins).IsOk() && pins.GetCount() == 1 + further.size();
        for (std::size_t i = 0; added && i < pins.GetCount(); ++i) {
            Quarry::String name;
            Quarry::Index index;
            added = pins.GetAt(i)->GetName(name).IsOk() && pins.GetAt(i)->GetIndex(index).IsOk();
            if (name.str() == "A")
                u1a = index;
            else
                furtherPins.push_back(index);
        }
        return added && (!connected || connectU1A());
    }
    // Connects U1.A to N1 as the host does, through the records.
    bool connectU1A() {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::IUIDManager manager;
        Quarry::ContainerT<const Quarry::IPin> pin;
        Quarry::ContainerT<const Quarry::INet> net;
        Quarry::MutableContainerT<Quarry::IPin> lockedPin;
        Quarry::MutableContainerT<Quarry::INet> lockedNet;
        return client.GetSnapshotByName(snapshot, "main").IsOk() && snapshot->GetUIDManager(manager).IsOk() &&
               manager.GetPin(pin, u1a).IsOk() && manager.GetNet(net, n1).IsOk() &&
               Quarry::LockerT<Quarry::IPin>::Lock(pin, lockedPin).IsOk() &&
               Quarry::LockerT<Quarry::INet>::Lock(net, lockedNet).IsOk() && lockedNet->Connect(*lockedPin, -2).IsOk();
    }

    // What another session of the design reads as N1's property.
    std::string n1Property(const std::string& property) const {
        Quarry::QRYPI reader;
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::IUIDManager manager;
        Quarry::ContainerT<const Quarry::INet> net;
        Quarry::String value;
        const bool read = reader.AttachSubClient(Quarry::String(name), "second session").IsOk() &&
                          reader.GetSnapshotByName(snapshot, "main").IsOk() &&
                          snapshot->GetUIDManager(manager).IsOk() && manager.GetNet(net, n1).IsOk() &&
                          net->GetAttribute(Quarry::String(property), value).IsOk();
        reader.DetachSubClient();
        return read ? value.str() : "(unread)";
    }

    // Keeps the design as it is now as the engine's savepoint of TOP, then adds the net LATER to TOP.
    bool keepSavepointThenAddLater() {
        const std::string doc = "id" + std::to_string(static_cast<std::int64_t>(top.GetValue()));
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::MutableContainerT<Quarry::ISnapshot> locked;
        Quarry::ContainerT<const Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::IBlock> lockedBlock;
        Quarry::MutableContainerT<Quarry::INet> net;
        return client.CopySnapshot("main", "_savepoint=ZEL,DOC=" + doc + ",BACKUP=TOP,STAMP=20260101T000000Z", true)
                   .IsOk() &&
               client.GetSnapshotByName(snapshot, "main").IsOk() && snapshot->GetBlock(block, top).IsOk() &&
               Quarry::LockerT<Quarry::IBlock>::Lock(block, lockedBlock).IsOk() &&
               lockedBlock->AddNet(net, "LATER", Quarry::eNetSignal).IsOk();
    }
    // Whether another session of the design reads DRAWN as a drawn block.
    bool drawnIsDrawn() const {
        Quarry::QRYPI reader;
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::ContainerT<const Quarry::IBlock> block;
        Quarry::BitContainerT<Quarry::EBlockType> types;
        const bool read = reader.AttachSubClient(Quarry::String(name), "second session").IsOk() &&
                          reader.GetSnapshotByName(snapshot, "main").IsOk() &&
                          snapshot->GetBlock(block, drawn).IsOk() && block->GetType(types).IsOk();
        reader.DetachSubClient();
        EXPECT_TRUE(read) << "DRAWN read by a second session";
        return types.Contains(Quarry::eBlockDrawn);
    }
    // TOP's index as another session of the design reads it, and whether it holds the net LATER there.
    std::pair<Quarry::Index, bool> topWithLater() const {
        Quarry::QRYPI reader;
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::ListT<Quarry::BlockInfo> blocks;
        Quarry::ContainerT<const Quarry::IBlock> block;
        Quarry::ListT<Quarry::NetInfo> later;
        const bool read = reader.AttachSubClient(Quarry::String(name), "second session").IsOk() &&
                          reader.GetSnapshotByName(snapshot, "main").IsOk() &&
                          snapshot->FindBlock("TOP", {}, blocks).IsOk() && !blocks.IsEmpty() &&
                          snapshot->GetBlock(block, blocks.GetHead().GetIndex()).IsOk() &&
                          block->FindNet("LATER", later).IsOk();
        reader.DetachSubClient();
        EXPECT_TRUE(read) << "TOP read by a second session";
        return {read ? blocks.GetHead().GetIndex() : Quarry::Index(), !later.IsEmpty()};
    }

    // The nets another session of the design reads the pin U1.A on.
    std::vector<Quarry::Index> u1aNets() const {
        Quarry::QRYPI reader;
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::IUIDManager manager;
        Quarry::ContainerT<const Quarry::IPin> pin;
        Quarry::ListT<Quarry::Index> nets;
        const bool read = reader.AttachSubClient(Quarry::String(name), "second session").IsOk() &&
                          reader.GetSnapshotByName(snapshot, "main").IsOk() &&
                          snapshot->GetUIDManager(manager).IsOk() && manager.GetPin(pin, u1a).IsOk() &&
                          pin->GetListNetsConnected(nets).IsOk();
        reader.DetachSubClient();
        EXPECT_TRUE(read) << "U1.A read by a second session";
        return {nets.begin(), nets.end()};
    }

    const std::string name;
    Quarry::QRYPI client;
    Quarry::Index top, n1, drawn, u1a;
    std::vector<Quarry::Index> furtherPins;
    bool created = false;
};

// A child of the application that keeps the conversion commands it is given.
class CConvertRecorder : public NOL::NOLAPP::CCmdDispatcher {
public:
    void handle(NOL::NOLAPP::CNOLCommand& command) override {
        std::string name;
        command.getClassName(name);
        if (name == "CNOLCmdConvertToZELBlock")
            seen.push_back(static_cast<NOL::NOLAPP::CNOLCmdConvertToZELBlock&>(command).objects);
    }
    std::vector<NOL::NOLAPP::CNOLIndexList> seen;
};

std::array<std::uint32_t, 3> wordsOf(const Quarry::Index& index) {
    return {index.GetFirstWord(), index.GetSecondWord(), index.GetThirdWord()};
}

class EngineProjectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override {
        NOL::NOLAPP::CNOLApp::destroy();
        CoUninitialize();
    }

    // Writes the host's description of the design, with the lines given inside the project, registers it as the
    // host's project data and binds the engine to the host shown over COM. Answers the description's path.
    std::string bindOverCom(const SHostDesign& design, const std::string& inside = {}) {
        const std::string path = env.folder.write("board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n"
                                                               "  <file database=\"db\" design=\"" +
                                                                   design.name + "\" snapshot=\"main\">" + fileLines +
                                                                   "</file>\n" + inside + "</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        EXPECT_TRUE(description) << error;
        projectData = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        host = Automation::dispatchFromObject(env.host);
        EXPECT_TRUE(host);
        nol_create_instance(host.get());
        return path;
    }

    NOL::TEST::SEngineHost env;
    // What the description's <file> holds (libraries), and what the project holds besides when a document opens.
    std::string fileLines;
    std::string projectLines;
    std::unique_ptr<SkR::CInterfaceRegistration> projectData;
    Automation::ComPtr<IDispatch> host;
};

TEST_F(EngineProjectTest, HostOverComOpensAndClosesItsProjectThroughItsEvents) {
    SHostDesign design("engine-project-win");
    ASSERT_TRUE(design.created);
    const std::string path = bindOverCom(design, "  <bus name=\"DATA\">D[7:0]</bus>\n");
    NOL::NOLAPP::CNOLApp* engine = NOL::NOLAPP::CNOLApp::instance();
    ASSERT_TRUE(engine->isAttached());
    Kestrel::CHostApplication& application = env.host->application();
    const auto events = application.eventSources().front();
    EXPECT_EQ(events->connections().size(), 1u) << "the engine's sink is connected";

    // The project registers itself in the layouts file of the work directory, WDIR's first entry.
    const std::string workDir = env.folder.path().string();
    ASSERT_EQ(_putenv_s("WDIR", (workDir + ";C:\\elsewhere").c_str()), 0);
    const auto opened = application.openProject(path);
    _putenv_s("WDIR", "");
    ASSERT_TRUE(opened) << opened.error().text;
    EXPECT_TRUE(opened.value().empty());
    NOL::NOLAPP::CNOLProject* project = engine->getProject();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->isOpen());
    EXPECT_EQ(project->getData()->getInit().databaseName, design.name);
    EXPECT_TRUE(project->getData()->getBusContents().isDefined("DATA"));
    EXPECT_NE(project->getSelectionSync(), nullptr);
    EXPECT_EQ(project->getLayoutsFilePath(), workDir + "\\ZELsLayouts.xml");
    std::ifstream layouts(project->getLayoutsFilePath(), std::ios::binary);
    const std::string registered((std::istreambuf_iterator<char>(layouts)), std::istreambuf_iterator<char>());
    EXPECT_NE(registered.find("<PROJECTS LAYOUTS_MAX_NUMBER=\"20\">"), std::string::npos) << registered;
    EXPECT_NE(registered.find("NAME=\"" + project->getProjectParam1() + "\" ID=\"" + project->getProjectUID() + "\""),
              std::string::npos)
        << registered;

    engine->getOutput()->post("project open", "");
    Kestrel::COutputPane& pane = application.output();
    pumpUntil([&] { return !pane.messages("Output").empty(); });
    EXPECT_EQ(pane.messages("Output"), std::vector<std::string>{"project open"});

    EXPECT_TRUE(application.closeProject().empty());
    EXPECT_EQ(engine->getProject(), project);
    EXPECT_FALSE(project->getData()->isOpen());
    EXPECT_TRUE(application.fireShutdown().empty());
    EXPECT_EQ(engine->getProject(), nullptr);

    NOL::NOLAPP::CNOLApp::destroy();
    EXPECT_TRUE(events->connections().empty()) << "the sink is unadvised with the engine";
}

TEST_F(EngineProjectTest, NavigatorEventsCarryTheirWordsAndTheRequestWritesTheDesign) {
    SHostDesign design("engine-navigator-win");
    ASSERT_TRUE(design.created);
    // The host defines the property its request sets.
    const std::string path =
        bindOverCom(design, "  <propertyDefinitions source=\"primary\"><property name=\"X\"/></propertyDefinitions>\n");
    NOL::NOLAPP::CNOLApp* engine = NOL::NOLAPP::CNOLApp::instance();
    Kestrel::CHostApplication& application = env.host->application();
    const auto opened = application.openProject(path);
    ASSERT_TRUE(opened) << opened.error().text;
    ASSERT_TRUE(opened.value().empty());
    ASSERT_NE(engine->getProject(), nullptr);
    ASSERT_TRUE(engine->getProject()->isOpen());
    const auto source = application.navigator().eventSources().front();
    EXPECT_EQ(source->connections().size(), 1u);

    for (const auto& [block, enabled] : {std::pair{design.drawn, 1}, std::pair{design.top, 0}}) {
        Kestrel::CNavigatorItem item(wordsOf(block), "1A/100000002");
        NavigatorStatus status{7, 7, 7};
        EXPECT_TRUE(application.navigator().fireUpdateConvertToZELBlock(item, status).empty());
        EXPECT_EQ(status, (NavigatorStatus{enabled, 7, 1}));
    }

    CConvertRecorder recorder;
    recorder.activate();
    engine->addChild(&recorder);
    Kestrel::CNavigatorItem item(wordsOf(design.drawn), "1A");
    // The project asks before it converts the drawn block: the user declines.
    Mfc::CScriptedUiServices script;
    std::vector<std::string> failures;
    script.setFailureListener([&](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
    Mfc::IUiServices* previousUi = Mfc::setUiServices(&script);
    script.queue(Mfc::ScriptedAnswer::box(IDNO));
    EXPECT_TRUE(application.navigator().fireConvertToZELBlock(item).empty());
    EXPECT_TRUE(design.drawnIsDrawn());
    // Asked again, the user agrees: the design holds DRAWN as a table block.
    script.queue(Mfc::ScriptedAnswer::box(IDYES));
    EXPECT_TRUE(application.navigator().fireConvertToZELBlock(item).empty());
    EXPECT_FALSE(design.drawnIsDrawn());
    Mfc::setUiServices(previousUi);
    EXPECT_TRUE(script.pending().empty());
    EXPECT_TRUE(failures.empty());
    engine->removeChild(&recorder);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(std::vector<Quarry::Index>(recorder.seen[0].begin(), recorder.seen[0].end()),
              std::vector<Quarry::Index>{design.drawn});

    SkR::IUpdateRequest* request = getUpdateRequest4Block("TOP");
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->setAttribute({design.n1}, "X", "1"));
    EXPECT_EQ(design.n1Property("X"), "1");

    NOL::NOLAPP::CNOLApp::destroy();
    EXPECT_TRUE(source->connections().empty());
}

// The host's view window wrapped as the viewer: the system tab strip, a click on a tab, the host's view events and a
// host selection on the design's bus.
TEST_F(EngineProjectTest, TheViewerFillsTheHostsViewWindowAndFollowsTheHost) {
    SHostDesign design("engine-viewer-win");
    ASSERT_TRUE(design.created);
    // A top-level drawn block with a net: the Hierarchy tab shows such blocks.
    Quarry::Index sch;
    Quarry::Index s1;
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::MutableContainerT<Quarry::ISnapshot> locked;
        Quarry::MutableContainerT<Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(design.client.GetSnapshotByName(snapshot, "main").IsOk() &&
                    Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, locked).IsOk() &&
                    locked->AddBlock(block, "SCH", true).IsOk() && block->GetIndex(sch).IsOk() &&
                    block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk() &&
                    block->AddNet(net, "S1", Quarry::eNetSignal).IsOk() && net->GetIndex(s1).IsOk());
    }
    const std::string path = bindOverCom(design);
    Kestrel::CHostApplication& application = env.host->application();

    CWnd hostView;
    const HWND window = CreateWindowExA(0, "STATIC", "host viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(hostView.Attach(window));
    auto wrapper = std::make_unique<CViewInstance>(host.get(), &hostView, "viewer");
    NOL::NOLAPP::CNOLApp* engine = NOL::NOLAPP::CNOLApp::instance();
    ASSERT_TRUE(engine->isAttached());
    NOL::NOLAPP::CNOLViewDocument* viewer = engine->getViewDocument();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->getTabs(), nullptr);
    const HWND tabs = viewer->getTabs()->getTabWindow().getWindow();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(GetParent(tabs), window);
    const HWND strip = FindWindowExA(tabs, nullptr, WC_TABCONTROLA, nullptr);
    ASSERT_NE(strip, nullptr);
    std::vector<std::string> names;
    const int count = static_cast<int>(SendMessageA(strip, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(strip, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        names.emplace_back(text);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Hierarchy", "Net Properties", "Symbol Properties"}));

    // A click on "Net Properties" selects its tab and activates its window.
    viewer->showTabWindow(true);
    wrapper->onSize(800, 600);
    RECT tab{};
    ASSERT_TRUE(SendMessageA(strip, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab)));
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    PostMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(strip, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(pumpUntil([&] { return viewer->getCurrentTab() == 2; }));
    EXPECT_TRUE(viewer->getWindow(2)->isActive());
    EXPECT_FALSE(viewer->getWindow(0)->isActive());
    EXPECT_TRUE(IsWindowVisible(viewer->getTabs()->getPage(2)));

    const auto opened = application.openProject(path);
    ASSERT_TRUE(opened) << opened.error().text;
    ASSERT_NE(engine->getProject(), nullptr);
    ASSERT_EQ(viewer->getProject(), engine->getProject());
    wrapper->onShowWindow(true);
    viewer->showTabWindow(false);
    EXPECT_FALSE(IsWindowVisible(tabs));
    EXPECT_TRUE(application.fireActivateView().empty());
    EXPECT_TRUE(IsWindowVisible(tabs)) << "the host's ActivateView shows the tab window";

    // The host selects S1: its block opens in the Hierarchy window with its head selected.
    {
        QuarrieToolkit::SelectionBroadcaster broadcaster(design.client);
        broadcaster.AddSelectionElement(s1);
        EXPECT_TRUE(broadcaster.Select("SkR"));
    }
    NOL::NOLAPP::CNOLHeadBlock* sheet = viewer->getWindow(0)->getActiveHeadBlock();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getBlockIndex(), sch);
    std::vector<int> heads;
    viewer->getWindow(0)->getGridCtrl()->getSelectionHandler()->getSelectedHeads(3, heads);
    EXPECT_EQ(heads.size(), 1u);

    // Deleting the wrapper ends the engine; a second wrapper builds a fresh one.
    wrapper.reset();
    EXPECT_FALSE(NOL::NOLAPP::CNOLApp::exists());
    wrapper = std::make_unique<CViewInstance>(host.get(), &hostView, "viewer");
    EXPECT_TRUE(NOL::NOLAPP::CNOLApp::exists());
    EXPECT_TRUE(NOL::NOLAPP::CNOLApp::instance()->isAttached());
    EXPECT_NE(NOL::NOLAPP::CNOLApp::instance()->getViewDocument()->getTabs(), nullptr);
    wrapper.reset();
    EXPECT_FALSE(NOL::NOLAPP::CNOLApp::exists());
    hostView.Detach();
    DestroyWindow(window);
}

// The host's document view: a framework view of the test's own that counts the engine's refresh messages.
class CHostView : public CView {
public:
    CHostView() {
        OnMessage(WM_USER + 200, [this](WPARAM, LPARAM) -> LRESULT {
            ++refreshes;
            return 0;
        });
    }
    int refreshes = 0;
};

int childWindowCount(HWND window) {
    int count = 0;
    EnumChildWindows(
        window,
        [](HWND, LPARAM counter) -> BOOL {
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(EngineProjectTest, ADocumentOfTopLivesUnderTheHostsViewAndRefreshesIt) {
    SHostDesign design("engine-document-win");
    ASSERT_TRUE(design.created);
    const std::string path = bindOverCom(design);
    Kestrel::CHostApplication& application = env.host->application();
    const auto opened = application.openProject(path);
    ASSERT_TRUE(opened) << opened.error().text;
    ASSERT_NE(NOL::NOLAPP::CNOLApp::instance()->getProject(), nullptr);

    // The host's window, made by the host and taken into the framework as its view.
    CHostView view;
    const HWND window = CreateWindowExA(0, "STATIC", "host view", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(view.SubclassWindow(window));
    IDocInstance* document = nol_create_doc_instance(&view, {}, design.top, "TOP", false);
    ASSERT_NE(document, nullptr);
    EXPECT_GT(childWindowCount(view.GetSafeHwnd()), 0) << "the grid's windows lie under the view";
    EXPECT_EQ(document->getBlockName(), "TOP");
    EXPECT_EQ(document->getTableText().substr(0, 3), "\"\"\t");

    // Another session renames TOP: the engine posts its refresh to the view.
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::ContainerT<const Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::IBlock> locked;
        ASSERT_TRUE(design.client.GetSnapshotByName(snapshot, "main").IsOk());
        ASSERT_TRUE(snapshot->GetBlock(block, design.top).IsOk());
        ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(block, locked).IsOk());
        ASSERT_TRUE(locked->SetName("TOP2").IsOk());
    }
    EXPECT_TRUE(pumpUntil([&] { return view.refreshes > 0; }));

    nol_destroy_doc_instance(document);
    EXPECT_EQ(childWindowCount(view.GetSafeHwnd()), 0) << "no window of the engine is left under the view";
    NOL::NOLAPP::CNOLApp::destroy();
}

// The host asks for its menu items' status as it does, through nol_cmd_msg with a recording CCmdUI; the status
// cache runs on real time, so each question invalidates it first and the first one waits for the click's effect.
bool enabledAsTheHostAsks(unsigned id) {
    NOL::NOLAPP::CNOLApp::instance()->getStatusCache()->invalidate(true);
    CRecordingCmdUI cmdUI;
    if (!nol_cmd_msg(id, -1, &cmdUI, nullptr) || cmdUI.answers.empty())
        return false;
    const CRecordingCmdUI::Answer& last = cmdUI.answers.back();
    return last.call == CRecordingCmdUI::Call::Enable && last.value == 1;
}

// The document of TOP in the host's framework view, shown; the grid's body viewport and the layout of its cells.
class EngineDocumentTest : public EngineProjectTest {
protected:
    // Opens the design, with U1 of R on TOP when asked for, and TOP's document in the shown view.
    void open(SHostDesign& design, bool withInstance = true, bool connected = false) {
        ASSERT_TRUE(design.created);
        ASSERT_TRUE(!withInstance || design.addInstance(connected));
        const auto opened = env.host->application().openProject(bindOverCom(design, projectLines));
        ASSERT_TRUE(opened) << opened.error().text;
        window = CreateWindowExA(0, "STATIC", "host view", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(view.SubclassWindow(window));
        ShowWindow(window, SW_SHOW);
        document = nol_create_doc_instance(&view, {}, design.top, "TOP", false);
        ASSERT_NE(document, nullptr);
        grid = static_cast<NOL::NOLAPP::CNOLEditDocument*>(document)->getHeadBlock()->getGridCtrl();
        ASSERT_NE(grid, nullptr);
        body = grid->getViewPort(NGrid::NViewport::body)->impl()->hwnd();
        settle();
    }
    // Runs the message loop a while, for what the posted messages set off.
    static void settle() {
        pumpUntil([] { return false; }, 300);
    }
    void TearDown() override {
        if (document)
            nol_destroy_doc_instance(document);
        NOL::NOLAPP::CNOLApp::destroy();
        if (window)
            DestroyWindow(window);
        EngineProjectTest::TearDown();
    }

    // The table text's rows, each split at its tabs into texts without their quotes.
    std::vector<std::vector<std::string>> table() {
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(document->getTableText());
        for (std::string line; std::getline(lines, line);) {
            rows.emplace_back();
            std::istringstream texts(line);
            for (std::string text; std::getline(texts, text, '\t');)
                rows.back().push_back(text.size() >= 2 ? text.substr(1, text.size() - 2) : text);
        }
        return rows;
    }
    // The position in the table text (and in the grid, the header first) of the first row and column whose head
    // texts satisfy the predicates.
    template <class Row, class Column>
    std::pair<int, int> positionOf(Row row, Column column) {
        const auto rows = table();
        std::pair<int, int> at{-1, -1};
        for (std::size_t i = 1; i < rows.size() && at.first < 0; ++i)
            if (!rows[i].empty() && row(rows[i][0]))
                at.first = static_cast<int>(i);
        for (std::size_t i = 1; !rows.empty() && i < rows[0].size() && at.second < 0; ++i)
            if (column(rows[0][i]))
                at.second = static_cast<int>(i);
        EXPECT_TRUE(at.first > 0 && at.second > 0) << document->getTableText();
        return at;
    }
    // The centre of a body cell at grid positions, in the body viewport's coordinates.
    POINT bodyCentre(std::pair<int, int> at) {
        NGrid::KGridGeometry& geometry = grid->getEngine().geometry();
        return {geometry.colLeft(at.second) + geometry.colWidth(at.second) / 2 - geometry.headerColWidth(),
                geometry.rowTop(at.first) + geometry.rowHeight(at.first) / 2 - geometry.headerRowHeight()};
    }
    void click(HWND target, POINT at) {
        PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageA(target, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // A key pressed on the focused window as the keyboard driver posts it: down, its character, up.
    void postKey(UINT key, char character) {
        const HWND focused = GetFocus();
        ASSERT_NE(focused, nullptr) << "a window has the focus";
        PostMessageA(focused, WM_KEYDOWN, key, 1);
        PostMessageA(focused, WM_CHAR, static_cast<unsigned char>(character), 1);
        PostMessageA(focused, WM_KEYUP, key, 0xC0000001);
        settle();
    }

    CHostView view;
    HWND window = nullptr;
    IDocInstance* document = nullptr;
    NOL::GRIDCTRL::CNOLGridCtrl* grid = nullptr;
    HWND body = nullptr;
};

TEST_F(EngineDocumentTest, AClickOnAMatrixCellEnablesConnectPinAndCopyAndNotAddNet) {
    SHostDesign design("engine-status-win");
    ASSERT_NO_FATAL_FAILURE(open(design, false));
    EXPECT_FALSE(enabledAsTheHostAsks(34307)) << "nothing is selected yet";

    // The first body cell: the net N1 against the top block's own head.
    click(body, {5, 5});
    EXPECT_TRUE(pumpUntil([] { return enabledAsTheHostAsks(34307); })) << "Connect pin";
    EXPECT_TRUE(enabledAsTheHostAsks(57634)) << "Copy";
    EXPECT_FALSE(enabledAsTheHostAsks(32790)) << "Add net";
}

TEST_F(EngineDocumentTest, APinNameTypedIntoAConnectionCellIsConnectedAndUndoDisconnectsIt) {
    SHostDesign design("engine-typed-win");
    ASSERT_NO_FATAL_FAILURE(open(design));
    EXPECT_TRUE(design.u1aNets().empty());

    // N1's row against U1's column: the instance axis holds TOP's own head and U1 (whose label, under this host's
    // empty label format, is blank).
    const auto cell = positionOf([](const std::string& row) { return row.rfind("N1", 0) == 0; },
                                 [](const std::string& column) { return column != "TOP"; });
    click(body, bodyCentre(cell));
    settle();
    postKey('A', 'A');
    postKey(VK_RETURN, '\r');
    EXPECT_TRUE(pumpUntil([&] { return design.u1aNets() == std::vector<Quarry::Index>{design.n1}; }))
        << document->getTableText();
    EXPECT_EQ(table().at(cell.first).at(cell.second), "A : IN") << "the cell shows the connected pin";

    nol_run_cmd(57643);
    EXPECT_TRUE(pumpUntil([&] { return design.u1aNets().empty(); })) << document->getTableText();
    EXPECT_EQ(table().at(cell.first).at(cell.second), "");
}

// The host closes TOP's document while a pin name typed into a connection cell waits in the cell's editor: the sheet
// goes without reaching any of its freed parts, the typed name is not applied, and the project closes cleanly after.
TEST_F(EngineDocumentTest, ADocumentClosesWhileACellIsBeingEdited) {
    SHostDesign design("engine-close-editing-win");
    ASSERT_NO_FATAL_FAILURE(open(design));
    const auto cell = positionOf([](const std::string& row) { return row.rfind("N1", 0) == 0; },
                                 [](const std::string& column) { return column != "TOP"; });
    click(body, bodyCentre(cell));
    settle();
    postKey('A', 'A');
    ASSERT_TRUE(grid->isEditing());

    EXPECT_TRUE(document->close());
    nol_destroy_doc_instance(document);
    document = nullptr;
    settle();
    EXPECT_TRUE(design.u1aNets().empty());
    EXPECT_TRUE(env.host->application().closeProject().empty());
}

// The host's rollback command on TOP's document brings TOP back from its one savepoint, the net added since gone;
// a command past the savepoints does nothing.
TEST_F(EngineDocumentTest, TheRollbackCommandBringsTopBackFromItsSavepoint) {
    SHostDesign design("engine-rollback-win");
    ASSERT_TRUE(design.created);
    ASSERT_TRUE(design.keepSavepointThenAddLater());
    ASSERT_NO_FATAL_FAILURE(open(design, false));
    EXPECT_EQ(design.topWithLater(), std::make_pair(design.top, true));

    nol_run_cmd(35426);
    settle();
    EXPECT_EQ(design.topWithLater(), std::make_pair(design.top, true));

    nol_run_cmd(35425);
    settle();
    const auto [restored, later] = design.topWithLater();
    EXPECT_FALSE(restored.IsEmpty());
    EXPECT_NE(restored, design.top);
    EXPECT_FALSE(later);
}

// The grid's cells painted into memory pixmaps: a head cell in its graph attributes' colour, a cell's text inside
// its cell; a posted click selects the cell it lands on.
TEST_F(EngineDocumentTest, CellsPaintInsideTheirRectanglesAndAClickSelectsOne) {
    SHostDesign design("engine-pixels-win");
    ASSERT_NO_FATAL_FAILURE(open(design, true, true));
    // The text cell of N1 and U1 (showing U1.A); TOP's own column before it.
    const auto at = positionOf([](const std::string& row) { return row.rfind("N1", 0) == 0; },
                               [](const std::string& column) { return column != "TOP"; });
    ASSERT_EQ(table().at(at.first).at(at.second), "A : IN");
    const auto top =
        positionOf([](const std::string&) { return true; }, [](const std::string& column) { return column == "TOP"; });
    NGrid::KGridGeometry& geometry = grid->getEngine().geometry();
    const int left = geometry.colLeft(at.second) - geometry.headerColWidth();
    const int right = left + geometry.colWidth(at.second);
    const int bottom = geometry.rowTop(at.first) - geometry.headerRowHeight() + geometry.rowHeight(at.first);
    ASSERT_EQ(geometry.rowTop(at.first), geometry.headerRowHeight()) << "the first body row";
    const NGrid::SCellId cell(geometry.rowHandle(at.first), geometry.colHandle(at.second));
    auto background = [&](const NGrid::SCellId& of) {
        NGrid::TBrush brush;
        EXPECT_TRUE(NGrid::askAs(grid->getEngine(), 79, NGrid::TVariant(of), brush));
        return static_cast<COLORREF>(brush.color.toBgr());
    };

    // TOP's column head, 3 pixels into its top left corner: clear of its text and picture.
    NGridUiTest::CPaintedViewport heads(*grid, NGrid::NViewport::columnHeader);
    const int topLeft = geometry.colLeft(top.second) - geometry.headerColWidth();
    EXPECT_EQ(heads(topLeft + 3, 3), background(NGrid::SCellId(NGrid::kHeaderHandle, geometry.colHandle(top.second))));

    // The cells of the first row carry the filter row's funnel at their bottom right: the cell's own is not its
    // text, and the one of TOP's cell, its neighbour on the left, is no stray piece of it.
    const NOL::GRIDCTRL::CStatusItem& funnelItem = *grid->getMarkersHandler()->cellItems.items()[0];
    const auto funnelOf = [&](int cellLeft, int cellRight) {
        return funnelItem.rectIn(lt::gui::CRect(cellLeft, 0, cellRight, bottom));
    };
    const auto inside = [](const lt::gui::CRect& area, int x, int y) {
        return x >= area.left() && x < area.right() && y >= area.top() && y < area.bottom();
    };
    const lt::gui::CRect ownFunnel = funnelOf(left, right);
    const lt::gui::CRect neighbourFunnel = funnelOf(topLeft, topLeft + geometry.colWidth(top.second));

    // Ink inside the cell: a pixel of neither its background nor its grid lines.
    NGridUiTest::CPaintedViewport cells(*grid, NGrid::NViewport::body);
    const COLORREF cellBackground = background(cell);
    bool ink = false;
    for (int y = 1; y < bottom - 1; ++y)
        for (int x = left + 1; x < right - 1; ++x)
            ink = ink || (cells(x, y) != cellBackground && !inside(ownFunnel, x, y));
    EXPECT_TRUE(ink) << "the cell's text";
    // None in a 2-pixel band outside (left: TOP's cell and the line between; right of and below the table: its
    // ground): each line of the band is of one colour along the cell's side, which a glyph's piece would break.
    // The cell's own grid lines are its last column and row.
    std::string stray;
    for (const int x : {left - 2, left - 1, right, right + 1})
        for (int y = 1; y < bottom - 1; ++y)
            if (cells(x, y) != cells(x, 0) && !inside(neighbourFunnel, x, y))
                stray += " " + std::to_string(x) + "," + std::to_string(y);
    for (const int y : {bottom, bottom + 1})
        for (int x = left + 1; x < right - 1; ++x)
            if (cells(x, y) != cells(left, y))
                stray += " " + std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(stray, "") << "pixels unlike their band";

    EXPECT_FALSE(grid->isCellSelected(cell));
    click(body, bodyCentre(at));
    EXPECT_TRUE(pumpUntil([&] { return grid->isCellSelected(cell); })) << "the clicked cell";
    EXPECT_FALSE(grid->isCellSelected(NGrid::SCellId(cell.row, geometry.colHandle(top.second))));
}

// The engine DLL's compiled menus (the corner's status icons, the grid's cells, the auto-fill options), in both
// languages, equal their tables.
TEST(EngineMenus, TheCompiledMenusEqualTheirTables) {
    HMODULE engine = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&nol_cmd_msg), &engine));
    Mfc::CModuleStateScope scope(engine);
    for (const UINT id : NOL::TEST::engineMenuIds())
        for (const LANGID language : {NOL::TEST::kMenuEnglish, NOL::TEST::kMenuJapanese}) {
            CMenu menu;
            ASSERT_TRUE(menu.LoadMenu(id, language)) << id << " in " << language;
            EXPECT_EQ(menu.toTable(), NOL::TEST::engineMenuTable(id, language)) << id << " in " << language;
        }
}

// The filter row's glyph is painted over its cell, and a click posted on the corner's orientation icon runs the
// orientation switch down the engine's dispatcher tree.
TEST_F(EngineDocumentTest, TheFilterRowShowsItsGlyphAndTheOrientationIconRunsItsCommand) {
    SHostDesign design("engine-markers-win");
    ASSERT_NO_FATAL_FAILURE(open(design));
    NGrid::KGridGeometry& geometry = grid->getEngine().geometry();
    // The first body cell is in the row at position 1, the filter row.
    const NGrid::SCellId cell(geometry.rowHandle(1), geometry.colHandle(1));
    const lt::gui::CRect rect(lt::gui::CPoint(geometry.colLeft(1) - geometry.headerColWidth(),
                                              geometry.rowTop(1) - geometry.headerRowHeight()),
                              lt::gui::CSize(geometry.colWidth(1), geometry.rowHeight(1)));
    NOL::GRIDCTRL::CNOLGridMarkersHandler* markers = grid->getMarkersHandler();
    ASSERT_NE(markers, nullptr);
    const lt::gui::CPoint glyph = markers->cellItems.items()[0]->rectIn(rect).center();
    NGrid::TBrush background;
    ASSERT_TRUE(NGrid::askAs(grid->getEngine(), 79, NGrid::TVariant(cell), background));
    NGridUiTest::CPaintedViewport cells(*grid, NGrid::NViewport::body);
    EXPECT_NE(cells(glyph.x(), glyph.y()), static_cast<COLORREF>(background.color.toBgr())) << "the funnel's mark";

    class CToggleRecorder : public NOL::NOLAPP::CCmdDispatcher {
    public:
        void handle(NOL::NOLAPP::CNOLCommand& command) override {
            std::string name;
            command.getClassName(name);
            if (name == "CNOLCmdToggleView")
                ++toggles;
        }
        int toggles = 0;
    } recorder;
    recorder.activate();
    NOL::NOLAPP::CNOLApp::instance()->addChild(&recorder);
    const HWND corner = grid->getViewPort(NGrid::NViewport::corner)->impl()->hwnd();
    const lt::gui::CPoint icon =
        markers->cornerItems.items()[2]
            ->rectIn(lt::gui::CRect(0, 0, geometry.headerColWidth(), geometry.headerRowHeight()))
            .center();
    click(corner, {icon.x(), icon.y()});
    EXPECT_TRUE(pumpUntil([&] { return recorder.toggles > 0; })) << "the orientation switch ran";
    NOL::NOLAPP::CNOLApp::instance()->removeChild(&recorder);
}

// A column the user resized in the engine DLL's document goes back to its width at the host's undo and to the new
// one at its redo: the resize is a step of the sheet's history.
TEST_F(EngineDocumentTest, AResizedColumnUndoesAndRedoesThroughTheHost) {
    SHostDesign design("engine-resize-win");
    ASSERT_NO_FATAL_FAILURE(open(design));
    NGrid::KController& engine = grid->getEngine();
    const int column = grid->getEngine().geometry().colHandle(1);
    auto width = [&] {
        unsigned size = 0;
        NGrid::askAs(engine, 26, NGrid::TVariant(column), size);
        return size;
    };
    const unsigned before = width();
    const unsigned after = before + 37;
    // The header's drag: its start, the sizes on the way, its end.
    engine.setProperty(120, NGrid::TVariant(column), NGrid::TVariant(before));
    engine.setProperty(26, NGrid::TVariant(column), NGrid::TVariant(after));
    engine.setProperty(122, NGrid::TVariant(column), NGrid::TVariant(after));
    ASSERT_EQ(width(), after);

    nol_run_cmd(57643);
    EXPECT_TRUE(pumpUntil([&] { return width() == before; })) << width();
    nol_run_cmd(57644);
    EXPECT_TRUE(pumpUntil([&] { return width() == after; })) << width();
}

// Records the popups tracked and answers them from the script.
class CPopupRecorder : public Mfc::IUiServices {
public:
    int messageBox(const std::string& text, const std::string& caption, UINT style) noexcept override {
        return script.messageBox(text, caption, style);
    }
    std::optional<std::string> fileDialog(const Mfc::FileDialogRequest& request) noexcept override {
        return script.fileDialog(request);
    }
    UINT trackPopup(const CMenu& menu, UINT flags, int x, int y, HWND owner) noexcept override {
        tracked.push_back({menu.toTable(), flags, owner});
        return script.trackPopup(menu, flags, x, y, owner);
    }
    void showWaitCursor() noexcept override {}
    void showArrowCursor() noexcept override {}

    struct STracked {
        MenuTable table;
        UINT flags;
        HWND owner;
    };
    Mfc::CScriptedUiServices script;
    std::vector<STracked> tracked;
};

// The host's frame: it keeps the commands it receives.
std::vector<WPARAM> frameCommands;
LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        frameCommands.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A right-button release on a column head tracks the head's menu for the main window; the chosen item comes back
// to the frame as a command.
TEST_F(EngineDocumentTest, ARightClickOnAHeadTracksItsMenuForTheMainWindow) {
    SHostDesign design("engine-context-menu-win");
    ASSERT_NO_FATAL_FAILURE(open(design));
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = frameProc;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.lpszClassName = "NOLTestFrame";
    RegisterClassA(&frameClass);
    const HWND frame = CreateWindowExA(0, "NOLTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    frameCommands.clear();
    const HWND previousMain = Mfc::setMainWindow(frame);
    CPopupRecorder ui;
    Mfc::IUiServices* previous = Mfc::setUiServices(&ui);
    ui.script.queue(Mfc::ScriptedAnswer::popup(34212));

    NGrid::KGridGeometry& geometry = grid->getEngine().geometry();
    const HWND heads = grid->getViewPort(NGrid::NViewport::columnHeader)->impl()->hwnd();
    const POINT at{geometry.colLeft(1) + geometry.colWidth(1) / 2 - geometry.headerColWidth(),
                   geometry.headerRowHeight() / 2};
    PostMessageA(heads, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(heads, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    const bool commanded = pumpUntil([] { return !frameCommands.empty(); });
    Mfc::setUiServices(previous);
    Mfc::setMainWindow(previousMain);
    DestroyWindow(frame);

    ASSERT_EQ(ui.tracked.size(), 1u);
    EXPECT_EQ(ui.tracked[0].flags, 0u);
    EXPECT_EQ(ui.tracked[0].owner, frame);
    EXPECT_TRUE(CMenu::fromTable(ui.tracked[0].table).holdsCommand(34212)) << "a head's menu offers Hide";
    ASSERT_TRUE(commanded);
    EXPECT_EQ(frameCommands, std::vector<WPARAM>{34212});
}

} // namespace

namespace {

// The host drops a part on TOP's head: its record, sent with the drop message to the column header, places the part
// in TOP, its pins numbered by the part library the engine creates by class id over COM.
TEST_F(EngineDocumentTest, AHostDropMessageOnAHeadPlacesThePartNumberedByThePartLibraryOverCom) {
    SHostDesign design("engine-drop-win");
    env.folder.write("libs/demo/SYM/RN", "|R rev 1\r\n|P A IN\r\n|P B OUT\r\n");
    env.folder.write("parts.xml",
                     "<parts><part number=\"RN-2\" symbol=\"demo:RN\" slots=\"2\">"
                     "<slot index=\"1\"><pin name=\"A\" number=\"2\"/><pin name=\"B\" number=\"7\"/></slot>"
                     "</part></parts>\n");
    fileLines = "<symbolLibrary name=\"demo\" path=\"libs/demo\"/><partLibrary path=\"parts.xml\"/>";
    projectLines = "  <propertyDefinitions source=\"primary\"><property name=\"Part Number\"/>"
                   "<property name=\"Pin Number\"/></propertyDefinitions>\n";
    const auto registration = Kestrel::registerPartLibraryClass();
    ASSERT_TRUE(registration) << registration.error().text;
    ASSERT_NO_FATAL_FAILURE(open(design));
    std::string error;
    const auto description =
        NProjectTools::CProjectDescription::read((env.folder.path() / "board.xml").string(), error);
    ASSERT_TRUE(description) << error;
    env.host->application().setSymbolConversion(
        std::make_shared<NProjectTools::CSymbolConversion>(description, design.client));

    // The cursor over TOP's column head, where the host drops.
    const auto at = positionOf([](const std::string& row) { return row.rfind("N1", 0) == 0; },
                               [](const std::string& column) { return column == "TOP"; });
    NGrid::KGridGeometry& geometry = grid->getEngine().geometry();
    const HWND heads = grid->getViewPort(NGrid::NViewport::columnHeader)->impl()->hwnd();
    POINT point{geometry.colLeft(at.second) + geometry.colWidth(at.second) / 2 - geometry.headerColWidth(),
                geometry.headerRowHeight() / 2};
    ASSERT_TRUE(ClientToScreen(heads, &point));
    ASSERT_TRUE(SetCursorPos(point.x, point.y));

    NOL::GRIDCTRL::SNOLPartDropRequest request;
    request.partName = "demo:RN";
    request.partNumber = "RN-2";
    request.slot = 1;
    EXPECT_EQ(SendMessageA(heads, WM_USER + 108, 0, reinterpret_cast<LPARAM>(&request)), 1);
    settle();

    // A second session of the design reads the new instance of RN on TOP with the numbers of slot 1.
    Quarry::QRYPI reader;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    Quarry::ContainerT<const Quarry::IBlock> top;
    Quarry::IteratorT<const Quarry::IComp> comps;
    ASSERT_TRUE(reader.AttachSubClient(Quarry::String(design.name), "second session").IsOk());
    ASSERT_TRUE(reader.GetSnapshotByName(snapshot, "main").IsOk() && snapshot->GetBlock(top, design.top).IsOk() &&
                top->GetIterComps(comps, {}).IsOk());
    // U1 has the pin A alone: the instance of RN is the one with B.
    std::map<std::string, std::string> numbers;
    for (std::size_t i = 0; i < comps.GetCount(); ++i) {
        Quarry::IteratorT<const Quarry::IPin> pins;
        std::map<std::string, std::string> found;
        if (!comps.GetAt(i)->GetIterPins(pins).IsOk())
            continue;
        for (std::size_t p = 0; p < pins.GetCount(); ++p) {
            Quarry::String name;
            Quarry::String number;
            pins.GetAt(p)->GetName(name);
            pins.GetAt(p)->GetAttribute(Quarry::String("Pin Number"), number);
            found[name.str()] = number.str();
        }
        if (found.count("B"))
            numbers = found;
    }
    reader.DetachSubClient();
    EXPECT_EQ(numbers, (std::map<std::string, std::string>{{"A", "2"}, {"B", "7"}}));
    env.host->application().setSymbolConversion(nullptr);
}

} // namespace

namespace {

// ---- The "Add nets with ports" dialog ----

// A dialog template as the resource holds it (DLGTEMPLATEEX), read back into its table.
NOL::TEST::SDialogTable readDialogTemplate(const BYTE* data, std::size_t size) {
    NOL::TEST::SDialogTable out{};
    std::size_t at = 0;
    const auto word = [&] {
        WORD value = 0;
        if (at + 2 <= size)
            std::memcpy(&value, data + at, 2);
        at += 2;
        return value;
    };
    const auto dword = [&] {
        const DWORD low = word();
        return low | (static_cast<DWORD>(word()) << 16);
    };
    const auto text = [&] {
        std::string s;
        for (WORD c = word(); c != 0 && at <= size; c = word())
            s.push_back(static_cast<char>(c));
        return s;
    };
    // A name or an ordinal: the ordinals of the control classes by their names.
    const auto nameOrOrdinal = [&] {
        const WORD first = word();
        if (first == 0)
            return std::string();
        if (first == 0xFFFF) {
            switch (word()) {
            case 0x80:
                return std::string("Button");
            case 0x81:
                return std::string("Edit");
            case 0x82:
                return std::string("Static");
            case 0x85:
                return std::string("ComboBox");
            default:
                return std::string("?");
            }
        }
        at -= 2;
        return text();
    };
    if (word() != 1 || word() != 0xFFFF)
        return out;
    dword(); // help id
    dword(); // extended style
    dword(); // style
    const WORD count = word();
    word();
    word();
    out.width = static_cast<short>(word());
    out.height = static_cast<short>(word());
    nameOrOrdinal(); // menu
    nameOrOrdinal(); // class
    out.caption = text();
    out.pointSize = word();
    word();
    word(); // italic, character set
    out.font = text();
    for (WORD i = 0; i < count && at < size; ++i) {
        at = (at + 3) & ~std::size_t(3);
        dword(); // help id
        dword(); // extended style
        dword(); // style
        NOL::TEST::SDialogControl control{};
        control.x = static_cast<short>(word());
        control.y = static_cast<short>(word());
        control.width = static_cast<short>(word());
        control.height = static_cast<short>(word());
        control.id = static_cast<int>(dword());
        control.windowClass = nameOrOrdinal();
        control.text = nameOrOrdinal();
        at += word(); // creation data
        out.controls.push_back(control);
    }
    return out;
}

HMODULE engineModule() {
    HMODULE engine = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&nol_cmd_msg), &engine);
    return engine;
}

TEST(EngineDialogs, TheCompiledExposeDialogEqualsItsTableInBothLanguages) {
    const HMODULE engine = engineModule();
    ASSERT_NE(engine, nullptr);
    for (const LANGID language : {NOL::TEST::kMenuEnglish, NOL::TEST::kMenuJapanese}) {
        const HRSRC found =
            FindResourceExA(engine, MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(NOL::TEST::kExposeDialog), language);
        ASSERT_NE(found, nullptr) << language;
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(engine, found)));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(NOL::TEST::describe(readDialogTemplate(data, SizeofResource(engine, found))),
                  NOL::TEST::describe(NOL::TEST::exposeDialogTable()))
            << language;
    }
}

// The number of nets another session of the design reads each of U1's further pins on.
std::vector<std::size_t> exposedPinNets(const SHostDesign& design) {
    Quarry::QRYPI reader;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    Quarry::IUIDManager manager;
    std::vector<std::size_t> counts;
    if (reader.AttachSubClient(Quarry::String(design.name), "second session").IsOk() &&
        reader.GetSnapshotByName(snapshot, "main").IsOk() && snapshot->GetUIDManager(manager).IsOk())
        for (const Quarry::Index& index : design.furtherPins) {
            Quarry::ContainerT<const Quarry::IPin> pin;
            Quarry::ListT<Quarry::Index> nets;
            counts.push_back(manager.GetPin(pin, index).IsOk() && pin->GetListNetsConnected(nets).IsOk()
                                 ? static_cast<std::size_t>(nets.GetCount())
                                 : 99u);
        }
    reader.DetachSubClient();
    return counts;
}

// The extended expose-pins command runs the dialog from the engine's resources, driven as a user would: the rows of
// the two free pins selected in the table, Return (the dialog stays), a typed letter whose edit Escape cancels (the
// dialog stays), Help, Generate nets and OK; the design then holds a net on each of the two pins.
// TOP's document with U1 (A on N1, D1 and D2 free), U1's head selected so that Advanced Connect is enabled.
class ExposeDocumentTest : public EngineDocumentTest {
protected:
    void openWithU1Selected(SHostDesign& design) {
        ASSERT_TRUE(design.created);
        ASSERT_TRUE(design.addInstance(true, {"D1", "D2"}));
        ASSERT_NO_FATAL_FAILURE(open(design, false));
        ASSERT_EQ(exposedPinNets(design), (std::vector<std::size_t>{0, 0}));
        const auto cell = positionOf([](const std::string&) { return true; },
                                     [](const std::string& column) { return column != "TOP"; });
        NGrid::KGridGeometry& geometry = grid->getEngine().geometry();
        const HWND heads = grid->getViewPort(NGrid::NViewport::columnHeader)->impl()->hwnd();
        click(heads, {geometry.colLeft(cell.second) + geometry.colWidth(cell.second) / 2 - geometry.headerColWidth(),
                      geometry.headerRowHeight() / 2});
        settle();
        ASSERT_TRUE(pumpUntil([] { return enabledAsTheHostAsks(34308); })) << "Advanced Connect";
    }
    // Runs the command with the dialog driven by the script; answers what the UI services logged.
    std::vector<Mfc::ModalRecord> runDriven(const std::vector<std::string>& words,
                                            const std::function<void(const Mfc::ModalRecord&)>& listener = {}) {
        Mfc::CScriptedUiServices ui;
        std::vector<std::string> failures;
        std::vector<Mfc::ModalRecord> log;
        ui.setFailureListener([&](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
        ui.setLogListener([&](const Mfc::ModalRecord& record) {
            log.push_back(record);
            if (listener)
                listener(record);
        });
        Mfc::DialogScript script;
        std::string error;
        EXPECT_TRUE(Mfc::parseDialogScript(words, script, error)) << error;
        ui.queue(Mfc::ScriptedAnswer::dialog(664, std::move(script)));
        Mfc::IUiServices* previous = Mfc::setUiServices(&ui);
        nol_run_cmd(34308);
        Mfc::setUiServices(previous);
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_TRUE(ui.pending().empty());
        return log;
    }
};

// With no cell edited, Escape cancels the dialog and the design stays as it was.
TEST_F(ExposeDocumentTest, EscapeWithoutAnEditCancelsAndChangesNothing) {
    SHostDesign design("engine-expose-cancel-win");
    ASSERT_NO_FATAL_FAILURE(openWithU1Selected(design));
    const std::vector<Mfc::ModalRecord> log = runDriven({"click", "1710", "key", "Escape"});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().result, IDCANCEL);
    settle();
    EXPECT_EQ(exposedPinNets(design), (std::vector<std::size_t>{0, 0}));
}

TEST_F(ExposeDocumentTest, TheExposeDialogDrivenToGenerateNetsAndOkConnectsTheSelectedPins) {
    SHostDesign design("engine-expose-win");
    ASSERT_NO_FATAL_FAILURE(openWithU1Selected(design));

    struct SSeen {
        std::string caption;
        bool placeholderShown = true;
        RECT tablePlace{};
        RECT templatePlace{};
        std::vector<std::string> directions;
        bool editingBeforeEscape = false;
        bool editingAfterEscape = true;
    } seen;
    const auto inspect = [&](const Mfc::ModalRecord& record) {
        const HWND dialog = FindWindowA(nullptr, "Add nets with ports ...");
        if (!dialog)
            return;
        auto* control = static_cast<NOL::NOLAPP::CNOLTableCtrl*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, 9999)));
        NOL::NOLAPP::CNOLTableExpose* table = control ? control->getTable() : nullptr;
        if (!table)
            return;
        NGrid::KGridGeometry& at = table->getEngine().geometry();
        const HWND body = table->getViewPort(NGrid::NViewport::body)->impl()->hwnd();
        // The Nets column's position (42 of its handle 0).
        int nets = 1;
        table->getEngine().property(42, 0).toInt(nets);
        const auto centre = [&](int row) {
            return MAKELPARAM(at.colLeft(nets) + at.colWidth(nets) / 2 - at.headerColWidth(),
                              at.rowTop(row) + at.rowHeight(row) / 2 - at.headerRowHeight());
        };
        if (record.action.find("action 1:") == 0) {
            char caption[64] = {};
            GetWindowTextA(dialog, caption, sizeof caption);
            seen.caption = caption;
            seen.placeholderShown = IsWindowVisible(GetDlgItem(dialog, 1706)) != FALSE;
            GetWindowRect(control->GetSafeHwnd(), &seen.tablePlace);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&seen.tablePlace), 2);
            seen.templatePlace = RECT{7, 32, 7 + 250, 32 + 199};
            MapDialogRect(dialog, &seen.templatePlace);
            const HWND combo = GetDlgItem(dialog, 1709);
            for (LRESULT i = 0, n = SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
                char entry[32] = {};
                SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
                seen.directions.emplace_back(entry);
            }
            // The first row's Nets cell current, the table focused.
            PostMessageA(body, WM_LBUTTONDOWN, MK_LBUTTON, centre(1));
            PostMessageA(body, WM_LBUTTONUP, 0, centre(1));
        } else if (record.action.find("action 3:") == 0) {
            const HWND focused = GetFocus();
            PostMessageA(focused, WM_KEYDOWN, 'X', 1);
            PostMessageA(focused, WM_CHAR, 'x', 1);
            PostMessageA(focused, WM_KEYUP, 'X', 0xC0000001);
        } else if (record.action.find("action 4:") == 0) {
            seen.editingBeforeEscape = table->isEditActive();
        } else if (record.action.find("action 5:") == 0) {
            seen.editingAfterEscape = table->isEditActive();
            // The two free pins' rows: a click, then a click with Ctrl.
            PostMessageA(body, WM_LBUTTONDOWN, MK_LBUTTON, centre(1));
            PostMessageA(body, WM_LBUTTONUP, 0, centre(1));
            PostMessageA(body, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, centre(2));
            PostMessageA(body, WM_LBUTTONUP, MK_CONTROL, centre(2));
        }
    };
    OlhTakeHelpCalls();
    const std::vector<Mfc::ModalRecord> log =
        runDriven({"expect-check", "1707", "on", "key", "Return", "expect-check", "1707", "on", "key", "Escape",
                   "click", "57670", "click", "1710", "end", "1"},
                  inspect);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().result, IDOK);
    EXPECT_EQ(log.back().caption, "Add nets with ports ...");
    EXPECT_EQ(seen.caption, "Add nets with ports ...");
    EXPECT_FALSE(seen.placeholderShown);
    EXPECT_TRUE(EqualRect(&seen.tablePlace, &seen.templatePlace));
    EXPECT_EQ(seen.directions,
              (std::vector<std::string>{"", "IN", "OUT", "BI", "TRI", "OCL", "OEM", "POWER", "GROUND", "ANALOG"}));
    EXPECT_TRUE(seen.editingBeforeEscape) << "the typed letter opened an edit";
    EXPECT_FALSE(seen.editingAfterEscape) << "Escape cancelled it and left the dialog open";
    EXPECT_EQ(OlhTakeHelpCalls(), (std::vector<SOlhHelpCall>{{"sketchor_ref", "SK_EDIT_ADVANCED_CONNECT", 0}}));
    EXPECT_TRUE(pumpUntil([&] {
        return exposedPinNets(design) == std::vector<std::size_t>{1, 1};
    })) << document->getTableText();
}

// Adds the functional-block definition F without a block and its instance FU1 to TOP, as the host does.
bool addFunctionalBlock(SHostDesign& design) {
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    Quarry::MutableContainerT<Quarry::ISnapshot> locked;
    Quarry::ContainerT<const Quarry::IBlock> block;
    Quarry::MutableContainerT<Quarry::IBlock> lockedBlock;
    Quarry::MutableContainerT<Quarry::IComp> definition;
    Quarry::MutableContainerT<Quarry::IComp> instance;
    return design.client.GetSnapshotByName(snapshot, "main").IsOk() &&
           Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, locked).IsOk() &&
           locked->AddCompDefinition(definition, "lib", "F", Quarry::eCompHierarchical).IsOk() &&
           snapshot->GetBlock(block, design.top).IsOk() &&
           Quarry::LockerT<Quarry::IBlock>::Lock(block, lockedBlock).IsOk() &&
           lockedBlock->AddComp(instance, definition.AsConst(), "FU1").IsOk();
}

// The hierarchy commands reach the host's objects over COM: the catalogue's member 2 gets 0, a schematic push into
// the block made for FU1 completes through the host's current object, a component whose HDL options name a VHDL
// file is opened through the documents' member 4, and the dissolve question is the scripted UI's.
TEST_F(EngineDocumentTest, HierarchyCommandsReachTheHostsObjectsOverCom) {
    SHostDesign design("engine-hierarchy-win");
    ASSERT_TRUE(design.created);
    ASSERT_TRUE(addFunctionalBlock(design));
    ASSERT_NO_FATAL_FAILURE(open(design));
    auto current = std::make_shared<Kestrel::CCurrentObject>();
    env.host->application().setCurrentObject(current);
    Mfc::CScriptedUiServices ui;
    std::vector<Mfc::ModalRecord> modals;
    ui.setLogListener([&modals](const Mfc::ModalRecord& record) { modals.push_back(record); });
    Mfc::IUiServices* previous = Mfc::setUiServices(&ui);

    NOL::NOLAPP::CNOLHeadBlock* sheet = static_cast<NOL::NOLAPP::CNOLEditDocument*>(document)->getHeadBlock();
    NOL::NOLDATALAYER::CNOLData& data = *NOL::NOLAPP::CNOLApp::instance()->getProject()->getData();
    const auto instanceNamed = [&](const std::string& name) {
        NOL::NOLDATALAYER::CNOLDsgnObjIters instances;
        data.getObject(sheet->getView()->getTopBlockUID())->getConnect(instances, NOL::NOLDATALAYER::noneObjectType);
        for (auto it = instances.first; it != instances.last; ++it)
            if ((*it)->getName() == name)
                return (*it)->getUID();
        return NOL::NOLDATALAYER::CNOLObjectUID();
    };
    // Selects the instance's head and makes it the current cell.
    const auto select = [&](const std::string& name) {
        const NOL::NOLVIEWS::CNOLGViewCell* head = sheet->getView()->getHeadByUID(instanceNamed(name));
        ASSERT_NE(head, nullptr) << name;
        NGrid::SCellId cell;
        sheet->getGridAdapter()->headToCellId(cell, head->getID(), true);
        NOL::GRIDCTRL::CNOLSelectionHandler* selection = grid->getSelectionHandler();
        selection->changeSelection(0, {});
        selection->changeSelection(1, {NOL::GRIDCTRL::CNOLGridCtrl::toViewCellId(cell)});
        grid->updateSelectionMode();
        grid->setCurrentCell(cell);
    };

    ASSERT_NO_FATAL_FAILURE(select("U1"));
    nol_run_cmd(34209);
    EXPECT_EQ(env.host->application().catalog().calls(), std::vector<std::int32_t>{0});

    ASSERT_NO_FATAL_FAILURE(select("FU1"));
    nol_run_cmd(32851);
    settle();
    EXPECT_EQ(current->completedPushes(), 1);

    ASSERT_NO_FATAL_FAILURE(select("U1"));
    ui.queue(Mfc::ScriptedAnswer::edit("VHDL=top.vhd"));
    nol_run_cmd(34389);
    nol_run_cmd(32912);
    EXPECT_EQ(env.host->application().documents().opened(), std::vector<std::string>{"top.vhd"});

    ui.queue(Mfc::ScriptedAnswer::box(IDNO));
    nol_run_cmd(34560);
    ASSERT_FALSE(modals.empty());
    EXPECT_EQ(modals.back().caption, "Dissolve RB");
    EXPECT_EQ(modals.back().button, IDNO);
    EXPECT_TRUE(ui.pending().empty());
    Mfc::setUiServices(previous);
    env.host->application().setCurrentObject(nullptr);
}

} // namespace

} // namespace NOL::TEST::EngineProjectWinTest
