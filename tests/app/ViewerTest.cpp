// The viewer in the host's view window, natively over the host model: the wrapper over a headless host window, the
// shared fixture design (TOP a table block) with a drawn block SCH beside it, and the host's own session of the
// design as the other tool on the selection bus.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLSelectionSync.h"
#include "app/NOLViewDocument.h"
#include "app/NOLViewInstance.h"
#include "app/NOLWindow.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/NOLGridSilkTestHandler.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "platform/host/SelectionToolkit.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/mfc/Wnd.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/SelectionRecorder.h"
#include "views/NOLGView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::ViewerTest {

using NOL::NOLAPP::CNOLCmdSelectObject;
using NOL::NOLAPP::CNOLViewDocument;
using NOL::NOLAPP::CNOLWindow;
using NOL::NOLAPP::CZELViewerTabs;
using IndexList = Quarry::ListT<Quarry::Index>;

namespace {

namespace native = lt::gui::native;

// The message the tab window takes to select the tab whose index is in wParam. An index with no
// tab is ignored.
constexpr UINT tabSelected = 0x0400 + 1000;

class Viewer : public NOL::TEST::ProjectHostTest {
protected:
    // A headless popup window stands in for the host's view window. It is attached to a CWnd so
    // the wrapper can be given the MFC-style window.
    Viewer() {
        lt::gui::CApplication::getApplication()->initialize();
        hostWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(hostWindow, 0, 0, 800, 600);
        native::showWindow(hostWindow, true);
        EXPECT_TRUE(hostWnd.Attach(hostWindow));
        // SCH is added before the wrapper and any project exist.
        addDrawnBlock();
        NOL::NOLOUTPUT::setOutputTimerService(&timers);
        wrapper = std::make_unique<CViewInstance>(env.face.get(), &hostWnd, "viewer");
        // These are taken after the wrapper is made. The last test shows that resetting the
        // wrapper ends the app instance, so they are valid only while the wrapper lives.
        engine = NOL::NOLAPP::CNOLApp::instance();
        viewer = engine->getViewDocument();
    }
    ~Viewer() override {
        // The wrapper goes first, since it uses hostWnd. The CWnd is then detached before the
        // handle is destroyed, so the two do not both act on the window.
        wrapper.reset();
        hostWnd.Detach();
        native::destroyWindow(hostWindow);
    }

    // SCH, a block drawn in a schematic, with a net S1.
    void addDrawnBlock() {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), snapshot).IsOk());
        Quarry::MutableContainerT<Quarry::IBlock> block;
        ASSERT_TRUE(snapshot->AddBlock(block, "SCH", true).IsOk());
        ASSERT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk());
        // The block's and net's indices are kept, so tests can select S1 and check that SCH is
        // shown.
        ASSERT_TRUE(block->GetIndex(sch).IsOk());
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(block->AddNet(net, "S1", Quarry::eNetSignal).IsOk());
        ASSERT_TRUE(net->GetIndex(s1).IsOk());
    }

    NOL::NOLAPP::CNOLProject* openProject() {
        project = open(describe());
        EXPECT_TRUE(project && project->isOpen());
        return project;
    }

    // The host (another tool) selects the objects under the path on the design's bus.
    void hostSelects(const std::vector<std::pair<IndexList, IndexList>>& elements, const char* flag = nullptr) {
        // The broadcast goes over the design's host, so every tool listening on its bus hears it,
        // the viewer included.
        QuarrieToolkit::SelectionBroadcaster broadcaster(design.host);
        // Each element adds its path indices, then its objects, then the flag when one is given.
        // The flag is thus repeated for every element.
        for (const auto& [path, objects] : elements) {
            for (const Quarry::Index& index : path)
                broadcaster.AddHierarchicalPathElement(index);
            for (const Quarry::Index& index : objects)
                broadcaster.AddSelectionElement(index);
            if (flag)
                broadcaster.AddElementFlag(flag);
        }
        // "SkR" is the source tag the viewer records as the selection's source.
        EXPECT_TRUE(broadcaster.Select("SkR"));
    }

    // The window for the tab is dereferenced without a check, so only tabs the viewer made may be
    // passed.
    CNOLWindow& window(int tab) { return *viewer->getWindow(tab); }
    // The block the tab's window shows; the empty index when it shows none.
    Quarry::Index shownBlock(int tab) {
        NOL::NOLAPP::CNOLHeadBlock* sheet = window(tab).getActiveHeadBlock();
        return sheet ? sheet->getBlockIndex() : Quarry::Index();
    }
    NOL::NOLAPP::CNOLTabWindow& tabWindow() { return viewer->getTabs()->getTabWindow(); }
    // The tab strip's names in order.
    std::vector<std::string> strip() {
        // Each position in the kit is matched to the tab info whose page it holds. A hidden tab
        // has no position and so no name in the list.
        std::vector<std::string> names;
        NOL::NOLAPP::CNOLTabKit& kit = tabWindow().getKit();
        for (int index = 0; index < kit.tabCount(); ++index)
            for (const auto& [id, info] : tabWindow().getTabInfos())
                if (info.page == kit.tabPage(index))
                    names.push_back(info.name);
        return names;
    }
    // The object's head is selected in the tab's window.
    bool objectSelected(int tab, const Quarry::Index& object) {
        NOL::NOLAPP::CNOLHeadBlock* sheet = window(tab).getActiveHeadBlock();
        if (!sheet)
            return false;
        // The source index is turned into the data layer's UID under the busy guard. The guard is
        // released before the sheet is searched.
        NOL::NOLDATALAYER::CNOLData* data = project->getData();
        NOL::NOLDATALAYER::CNOLObjectUID uid;
        {
            const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data);
            uid = data->getObjectBySourceUID(object);
        }
        int head = 0;
        // The object must have a head in the active sheet's view, and the grid's selection handler
        // must mark that head selected.
        return sheet->getView()->findItemForObject(uid, head) &&
               window(tab).getGridCtrl()->getSelectionHandler()->isHeadSelected(head);
    }
    bool tabWindowVisible() { return viewer->getTabs()->isVisible(); }
    // The tab's page is the one shown on the tab window.
    bool pageShown(int tab) { return (native::windowStyle(viewer->getTabs()->getPage(tab)) & WS_VISIBLE) != 0; }
    // The grid widget's window on the tab's page.
    HWND gridWindowOf(int tab) { return native::firstChildWindow(viewer->getTabs()->getPage(tab)); }

    HWND hostWindow = nullptr;
    CWnd hostWnd;
    Quarry::Index sch, s1;
    std::unique_ptr<CViewInstance> wrapper;
    CNOLViewDocument* viewer = nullptr;
    NOL::NOLAPP::CNOLProject* project = nullptr;
};

TEST_F(Viewer, TheWrapperFillsTheHostWindowWithTheThreeTabs) {
    EXPECT_TRUE(engine->isAttached());
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->getTabs(), nullptr);
    EXPECT_EQ(strip(), (std::vector<std::string>{"Hierarchy", "Net Properties", "Symbol Properties"}));
    const HWND tabs = tabWindow().getWindow();
    // The tab window is a child of the host window and fills its 800 by 600 area from the
    // constructor.
    EXPECT_EQ(native::parentWindow(tabs), hostWindow);
    EXPECT_EQ(native::controlId(tabs), CZELViewerTabs::tabWindowId);
    const lt::gui::CRect placed = native::windowRect(tabs);
    EXPECT_EQ(placed.left(), 0);
    EXPECT_EQ(placed.top(), 0);
    EXPECT_EQ(placed.width(), 800);
    EXPECT_EQ(placed.height(), 600);
    // Each tab's window is the viewer window of that kind on the tab's page; the windows were made 0, 2, 1.
    ASSERT_EQ(viewer->getWindows().size(), 3u);
    for (const auto& [tab, made] : viewer->getWindows()) {
        // The windows are keyed by tab, and each one's kind equals its key.
        EXPECT_EQ(made->getKind(), tab);
        EXPECT_TRUE(made->isViewer());
        EXPECT_NE(gridWindowOf(tab), nullptr);
    }
    // Headless handles grow with each window made.
    EXPECT_LT(gridWindowOf(0), gridWindowOf(2));
    EXPECT_LT(gridWindowOf(2), gridWindowOf(1));
    EXPECT_EQ(wrapper->getWindow(), &hostWnd);
    EXPECT_TRUE(wrapper->isVisible());
}

TEST_F(Viewer, SizingAndShowingReachTheViewer) {
    int width = -1;
    int height = -1;
    wrapper->getSize(width, height);
    // The host window is already 800 wide, but the wrapper reports only sizes the host has passed
    // to onSize.
    EXPECT_EQ(width, 0) << "nothing sized before the host's first size";
    wrapper->onSize(1024, 768);
    wrapper->getSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(native::windowRect(tabWindow().getWindow()).width(), 1024);
    EXPECT_EQ(native::windowRect(tabWindow().getWindow()).height(), 768);
    // Showing and hiding the host's view is what enables and disables the viewer.
    wrapper->onShowWindow(true);
    EXPECT_TRUE(viewer->isEnabled());
    wrapper->onShowWindow(false);
    EXPECT_FALSE(viewer->isEnabled());
}

TEST_F(Viewer, TheHierarchyTabHidesAndShowsOnce) {
    // The page of the hidden tab is hidden as well.
    viewer->setHierarchyTabVisible(false);
    EXPECT_EQ(strip(), (std::vector<std::string>{"Net Properties", "Symbol Properties"}));
    EXPECT_FALSE(pageShown(CZELViewerTabs::tabHierarchy));
    // Positions count the hidden Hierarchy tab: position 1 is the first remaining tab.
    EXPECT_TRUE(viewer->activateTab(1));
    EXPECT_EQ(tabWindow().getKit().activeTab(), 0);
    EXPECT_TRUE(pageShown(CZELViewerTabs::tabNets));
    // Position 0 is the hidden Hierarchy tab and 3 is past the last tab, so both are refused.
    EXPECT_FALSE(viewer->activateTab(0));
    EXPECT_FALSE(viewer->activateTab(3));
    viewer->setHierarchyTabVisible(true);
    // Showing the tab twice still puts exactly one Hierarchy tab back, at the front.
    viewer->setHierarchyTabVisible(true);
    EXPECT_EQ(strip(), (std::vector<std::string>{"Hierarchy", "Net Properties", "Symbol Properties"}));
    EXPECT_TRUE(viewer->activateTab(2));
    EXPECT_TRUE(pageShown(CZELViewerTabs::tabSymbols));
}

TEST_F(Viewer, ASelectedTabActivatesItsWindowOnly) {
    // The message selects the tab at index 1, which is the nets tab, as if the user had clicked
    // it.
    native::sendMessage(tabWindow().getWindow(), tabSelected, 1, 0);
    EXPECT_EQ(viewer->getCurrentTab(), CZELViewerTabs::tabNets);
    EXPECT_TRUE(window(CZELViewerTabs::tabNets).isActive());
    EXPECT_FALSE(window(CZELViewerTabs::tabHierarchy).isActive());
    EXPECT_FALSE(window(CZELViewerTabs::tabSymbols).isActive());
    EXPECT_TRUE(pageShown(CZELViewerTabs::tabNets));
    EXPECT_FALSE(pageShown(CZELViewerTabs::tabHierarchy));
    // The message names an index with no tab, so the current tab stays the nets tab.
    native::sendMessage(tabWindow().getWindow(), tabSelected, 7, 0);
    EXPECT_EQ(viewer->getCurrentTab(), CZELViewerTabs::tabNets) << "no tab at that index";
}

TEST_F(Viewer, TheTestToolsTabMessageActivatesTheViewersTab) {
    // The handler needs none of its three pointers for this message.
    NOL::GRIDCTRL::CNOLGridSilkTestHandler handler(nullptr, nullptr, nullptr);
    EXPECT_TRUE(handler.handleTestMessage(NOL::NOLAPP::CNOLCmdSilkTestMsg(1037, 1, 0, 0)));
    EXPECT_EQ(tabWindow().getKit().activeTab(), 1);
    EXPECT_TRUE(pageShown(CZELViewerTabs::tabNets));
    // The message is still handled when no tab is at 7, but the active tab is left at 1.
    EXPECT_TRUE(handler.handleTestMessage(NOL::NOLAPP::CNOLCmdSilkTestMsg(1037, 7, 0, 0))) << "no tab there";
    EXPECT_EQ(tabWindow().getKit().activeTab(), 1);
}

TEST_F(Viewer, AnActivatedEditorDocumentShowsItsBlock) {
    openProject();
    wrapper->onShowWindow(true);
    // The tab window starts hidden, so the document's activation can be seen to show it.
    viewer->showTabWindow(false);
    EXPECT_FALSE(tabWindowVisible());
    CView editorView;
    const HWND editorWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
    ASSERT_TRUE(editorView.Attach(editorWindow));
    // An editor document for TOP is made over a headless view, as the host would make it.
    IDocInstance* document = nol_create_doc_instance(&editorView, {}, design.top, "TOP", false);
    ASSERT_NE(document, nullptr);
    document->activate(true);
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabSymbols), design.top);
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top);
    // TOP is a table block: the matrix shows no sheet of it and its tab goes.
    EXPECT_EQ(window(CZELViewerTabs::tabHierarchy).getSheetCount(), 0u);
    EXPECT_EQ(strip(), (std::vector<std::string>{"Net Properties", "Symbol Properties"}));
    EXPECT_TRUE(tabWindowVisible());
    // The editor and the viewer are not active together.
    EXPECT_FALSE(viewer->isActive()) << "the editor's activation deactivates the viewer";
    document->activate(false);
    // Deactivating the editor document hides the tab window again.
    EXPECT_FALSE(tabWindowVisible());
    // The document's sheet going takes the viewer's sheets of the same record.
    nol_destroy_doc_instance(document);
    EXPECT_EQ(window(CZELViewerTabs::tabNets).getSheetCount(), 0u);
    editorView.Detach();
    // Detaching comes before destroying, as in the fixture.
    native::destroyWindow(editorWindow);
}

TEST_F(Viewer, TheHostsSelectionOpensItsBlocksAndTheHierarchyTabFollows) {
    openProject();
    wrapper->onShowWindow(true);
    // Hiding the tab window first shows that the host's selection brings it back.
    viewer->showTabWindow(false);
    hostSelects({{IndexList(), IndexList{design.n1}}});
    EXPECT_EQ(viewer->getLastSelection().source, "SkR");
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top);
    EXPECT_TRUE(objectSelected(CZELViewerTabs::tabNets, design.n1));
    // TOP is a table block, so the matrix window opens no sheet for it.
    EXPECT_EQ(window(CZELViewerTabs::tabHierarchy).getSheetCount(), 0u);
    EXPECT_EQ(strip(), (std::vector<std::string>{"Net Properties", "Symbol Properties"}));
    EXPECT_TRUE(tabWindowVisible());

    hostSelects({{IndexList(), IndexList{s1}}});
    // SCH is drawn, so the matrix window opens it and the Hierarchy tab returns.
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabHierarchy), sch);
    EXPECT_TRUE(objectSelected(CZELViewerTabs::tabHierarchy, s1));
    EXPECT_EQ(strip(), (std::vector<std::string>{"Hierarchy", "Net Properties", "Symbol Properties"}));
    // Both blocks are kept; the windows end on the last one shown.
    EXPECT_EQ(window(CZELViewerTabs::tabNets).getSheetCount(), 2u);
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), sch);

    // The host's empty selection unselects and shows nothing else.
    hostSelects({});
    EXPECT_FALSE(objectSelected(CZELViewerTabs::tabHierarchy, s1));
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabHierarchy), sch);
}

// Another client's changes reach the viewer through the notification thread: a new net shows in the sheet of its
// block, a deleted block leaves the viewer's windows.
TEST_F(Viewer, TheViewerFollowsAnotherClientsChanges) {
    openProject();
    wrapper->onShowWindow(true);
    hostSelects({{IndexList(), IndexList{s1}}});
    // Selecting S1 opened SCH in the matrix window, which is the sheet the host's change must
    // reach.
    ASSERT_EQ(window(CZELViewerTabs::tabHierarchy).getSheetCount(), 1u);
    // The host adds a net to SCH: the viewer's sheet of it follows.
    Quarry::Index s2;
    {
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(design.hostBlock(sch)->AddNet(net, "S2", Quarry::eNetSignal).IsOk());
        ASSERT_TRUE(net->GetIndex(s2).IsOk());
    }
    // The notification thread applies the change on its own time, so the check polls. It takes the
    // busy guard because that thread may be writing the data.
    EXPECT_TRUE(NOL::TEST::eventually([&] {
        NOL::NOLDATALAYER::CNOLData* data = project->getData();
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(data);
        int head = 0;
        return window(CZELViewerTabs::tabHierarchy)
            .getActiveHeadBlock()
            ->getView()
            ->findItemForObject(data->getObjectBySourceUID(s2), head);
    }));
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(design.hostSnapshot(), snapshot).IsOk());
        // Removing SCH from the host's snapshot has to empty every window's sheets, not only the
        // matrix window's.
        ASSERT_TRUE(snapshot->RemoveBlock(sch).IsOk());
    }
    EXPECT_TRUE(NOL::TEST::eventually([&] {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(project->getData());
        std::size_t sheets = 0;
        for (const auto& [tab, made] : viewer->getWindows())
            sheets += made->getSheetCount();
        return sheets == 0;
    }));
}

TEST_F(Viewer, ASelectionFlaggedNotOpenDocumentShowsOnlyWhatIsOpen) {
    openProject();
    wrapper->onShowWindow(true);
    // Selecting N1 without the flag opens TOP, so TOP counts as open for the flagged selections
    // below.
    hostSelects({{IndexList(), IndexList{design.n1}}});
    viewer->showTabWindow(false);
    hostSelects({{IndexList(), IndexList{s1}}}, QuarrieToolkit::notOpenDocumentFlag);
    EXPECT_FALSE(viewer->getLastSelection().openDocuments);
    // The flag keeps SCH from being opened. The nets window still holds only TOP's sheet and shows
    // no block.
    EXPECT_EQ(window(CZELViewerTabs::tabNets).getSheetCount(), 1u) << "SCH was not open";
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), Quarry::Index());
    EXPECT_FALSE(tabWindowVisible());
    hostSelects({{IndexList(), IndexList{design.n2}}}, QuarrieToolkit::notOpenDocumentFlag);
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top) << "TOP is open";
    // A flagged selection does not bring back the hidden tab window, even when its block is shown.
    EXPECT_FALSE(tabWindowVisible());
}

TEST_F(Viewer, ADisabledViewerRemembersTheSelectionAndShowsItWhenEnabled) {
    openProject();
    hostSelects({{IndexList(), IndexList{design.n1}}});
    // A disabled viewer opens nothing but keeps the selection it was sent.
    EXPECT_EQ(window(CZELViewerTabs::tabNets).getSheetCount(), 0u);
    EXPECT_EQ(viewer->getLastSelection().elements.size(), 1u);
    wrapper->onShowWindow(true);
    // Enabling the viewer replays the kept selection.
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top);
}

TEST_F(Viewer, ASelectionOfTwoBlocksShowsBothInTurn) {
    openProject();
    wrapper->onShowWindow(true);
    CNOLCmdSelectObject command(1, "SkR");
    command.elements.emplace_back(IndexList(), IndexList{s1});
    command.elements.emplace_back(IndexList(), IndexList{design.n1});
    EXPECT_TRUE(viewer->selectObjects(command));
    // Both blocks get sheets in the nets window, which ends on TOP, the last element.
    EXPECT_EQ(window(CZELViewerTabs::tabNets).getSheetCount(), 2u);
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top);
    // The matrix showed SCH, then nothing for the table block.
    EXPECT_EQ(window(CZELViewerTabs::tabHierarchy).getSheetCount(), 1u);
    // The matrix window opened SCH, then showed nothing for the table block TOP while keeping
    // SCH's sheet.
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabHierarchy), Quarry::Index());

    CNOLCmdSelectObject none(1, "SkR");
    // An empty command is refused, and it clears the last selection without changing what is
    // shown.
    EXPECT_FALSE(viewer->selectObjects(none));
    EXPECT_TRUE(viewer->getLastSelection().elements.empty());
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top);
}

TEST_F(Viewer, TheEditorsBroadcastIsMirroredAndTheViewersOwnEchoIsNot) {
    // Made before the project's channel, the other tool is told first: the viewer holds what it mirrored then.
    NOL::TEST::SelectionRecorder other(design.host);
    std::size_t mirrored = 0;
    other.onSelect = [&](const QuarrieToolkit::SelectionT&, const std::string&) {
        mirrored = viewer->getLastSelection().elements.size();
    };
    openProject();
    wrapper->onShowWindow(true);
    NOL::NOLAPP::CNOLSelectionSync* channel = project->getSelectionSync();
    channel->changeSelection(1, IndexList{design.top}, IndexList());
    channel->changeSelection(1, IndexList(), IndexList{design.n1});
    // The other tool hears one element, N1. The viewer, told second, holds two elements, because
    // the path-only element for TOP reaches it.
    EXPECT_TRUE(channel->broadcast("NOL"));
    ASSERT_EQ(other.heard.size(), 1u);
    EXPECT_EQ(other.heard[0].tag, "NOL");
    ASSERT_EQ(other.heard[0].selection.size(), 1u);
    EXPECT_EQ(other.heard[0].selection[0].GetSelection(), IndexList{design.n1});
    EXPECT_EQ(mirrored, 2u) << "the path without objects reaches the viewer";
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top);

    // While the viewer's own broadcast is delivered it neither shows blocks nor hides its tab window.
    viewer->showTabWindow(true);
    std::vector<bool> echo;
    other.onSelect = [&](const QuarrieToolkit::SelectionT&, const std::string&) {
        // During the viewer's own broadcast the channel's last source is the viewer tag. The
        // viewer treats it as its echo, ignores the hide, and refuses to show SCH.
        echo.push_back(channel->isLastSource("NOLVIEWER"));
        echo.push_back(viewer->isNotViewerEcho());
        viewer->showTabWindow(false);
        echo.push_back(viewer->showBlock(IndexList(), sch, true));
    };
    channel->changeSelection(0, IndexList(), IndexList());
    channel->changeSelection(1, IndexList(), IndexList{s1});
    EXPECT_TRUE(channel->broadcast("NOLVIEWER"));
    EXPECT_EQ(echo, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(tabWindowVisible());
    // Once delivery ends, the last source no longer reads as the viewer tag.
    EXPECT_FALSE(channel->isLastSource("NOLVIEWER"));
    EXPECT_EQ(window(CZELViewerTabs::tabHierarchy).getSheetCount(), 0u);

    // A cleared selection reaches the viewer as one element with an empty path and a single empty
    // index.
    EXPECT_TRUE(channel->broadcastClear());
    ASSERT_EQ(viewer->getLastSelection().elements.size(), 1u);
    EXPECT_TRUE(viewer->getLastSelection().elements[0].first.empty());
    EXPECT_EQ(viewer->getLastSelection().elements[0].second, IndexList{Quarry::Index()});
}

TEST_F(Viewer, TheProjectPlacesASelectionInTheViewer) {
    openProject();
    wrapper->onShowWindow(true);
    CNOLCmdSelectObject command(1, "SkR");
    command.elements.emplace_back(IndexList(), IndexList{design.n1});
    // The project routes the command to the viewer. The viewer marks the command handled and
    // writes back the block it showed.
    project->execute(command);
    EXPECT_TRUE(command.isHandled());
    EXPECT_EQ(command.blockIndex, design.top);
    EXPECT_EQ(shownBlock(CZELViewerTabs::tabNets), design.top);

    CNOLCmdSelectObject unknown(1, "SkR");
    // The index shares N1's first word but names a net the design does not hold, so nothing can be
    // shown.
    unknown.elements.emplace_back(
        IndexList(), IndexList{Quarry::Index::Make(design.n1.GetFirstWord(), Quarry::eObjectNet, 0xABCDE)});
    project->execute(unknown);
    EXPECT_FALSE(unknown.isHandled());
}

TEST_F(Viewer, AnotherProjectEmptiesTheWindowsAndTheWrapperEndsTheEngine) {
    openProject();
    wrapper->onShowWindow(true);
    hostSelects({{IndexList(), IndexList{design.n1}}});
    EXPECT_EQ(window(CZELViewerTabs::tabNets).getSheetCount(), 1u);
    // The viewer's state follows the host view's activation, and deactivating also hides the tab
    // window.
    EXPECT_TRUE(engine->onHostViewActivate(true));
    EXPECT_EQ(viewer->getViewState(), 2);
    EXPECT_TRUE(engine->onHostViewActivate(false));
    EXPECT_EQ(viewer->getViewState(), 3);
    EXPECT_FALSE(tabWindowVisible());

    NOL::NOLAPP::CNOLCmdCloseProject close;
    engine->execute(close);
    // Closing the project clears the viewer's project and every window's sheets.
    EXPECT_EQ(viewer->getProject(), nullptr);
    for (const auto& [tab, made] : viewer->getWindows())
        EXPECT_EQ(made->getSheetCount(), 0u);
    // Without a project, the host view's activation is refused.
    EXPECT_FALSE(engine->onHostViewActivate(true));

    // The fixture's destructor then finds the wrapper already reset.
    wrapper.reset();
    EXPECT_FALSE(NOL::NOLAPP::CNOLApp::exists());
}

} // namespace

} // namespace NOL::TEST::ViewerTest
