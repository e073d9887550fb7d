// The printing manager over the engine's open project on a generated design, printing on the framework's fake
// device through the recording paint engine: the job's scale and page, the objects cached per top block within a
// job, single-page mode, the zoom of a printed page, and the questions about blocks.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLEntry.h"
#include "app/NOLProject.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Wnd.h"
#include "services/NOLDocumentOutput.h"
#include "services/NOLPrinting.h"
#include "tests/app/ProjectHost.h"
#include "tests/platform/host/TempDir.h"
#include "tests/services/PrintFixture.h"
#include "tests/support/EditingClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::PrintingManagerTest {

using NOL::IPrinting;
using NOL::IPrintingManager;
using NOL::NOLAPP::CNOLApp;
using NOL::NOLAPP::CNOLPrintingManager;
using NOL::NOLAPP::CNOLPrintingObject;
using NOL::NOLAPP::CNOLProject;
using NOL::NOLAPP::CSuperCtrl;

namespace {

// A4 at 600 dots per inch.
Mfc::FakeDeviceCaps a4(int horzSize = 210) {
    Mfc::FakeDeviceCaps caps;
    caps.horzRes = 4960;
    caps.vertRes = 7016;
    caps.horzSize = horzSize;
    caps.vertSize = 297;
    caps.logPixelsX = caps.logPixelsY = 600;
    return caps;
}

CSuperCtrl& outputOf(IPrinting* printing) {
    return *static_cast<CSuperCtrl*>(static_cast<CNOLPrintingObject*>(printing)->getOutput());
}

// The rows and columns a printed table holds, both axes, whichever is shown in the columns.
unsigned headCount(IPrinting* printing) {
    NGrid::KController& engine = outputOf(printing).controller();
    return engine.property(48).get<unsigned>() + engine.property(49).get<unsigned>();
}

// A fake printer's context.
class FakePrinter {
public:
    explicit FakePrinter(const Mfc::FakeDeviceCaps& caps) {
        handle = Mfc::createFakeDevice(caps);
        dc.Attach(handle);
    }
    ~FakePrinter() {
        dc.Detach();
        Mfc::destroyFakeDevice(handle);
    }

    HDC handle = nullptr;
    CDC dc;
};

// The engine with its project opened by the engine's command on a generated design of 80 nets and 60 instances, the
// work directory in a folder of its own; every job is ended before the project goes.
class PrintingManager : public testing::Test {
protected:
    PrintingManager() : design(80, 60) {
        const char* wdir = std::getenv("WDIR");
        hadWorkDir = wdir != nullptr;
        savedWorkDir = wdir ? wdir : "";
        setenv("WDIR", workDir.path().string().c_str(), 1);
        top = design.topRecord();
    }
    ~PrintingManager() override {
        manager().endPrinting(0, 0);
        CNOLApp::destroy();
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    void openProject() {
        NOL::NOLAPP::CNOLCmdOpenProject open;
        open.param1 = "Board";
        open.param3 = design.name;
        open.param5 = "main";
        CNOLApp::instance()->execute(open);
        project = CNOLApp::instance()->getProject();
        ASSERT_TRUE(project && project->isOpen());
    }
    static CNOLPrintingManager& manager() {
        return *static_cast<CNOLPrintingManager*>(IPrintingManager::getPrintingManager());
    }
    lt::gui::CRecordingPaintEngine& engine() {
        auto* recording = dynamic_cast<lt::gui::CRecordingPaintEngine*>(manager().getPaintEngine());
        EXPECT_NE(recording, nullptr);
        return *recording;
    }
    // The areas a printed page set its clip to, in order.
    std::vector<lt::gui::CRect> clips(IPrinting* printing, int page) {
        engine().clearOps();
        printing->printPage(0, 0, page);
        std::vector<lt::gui::CRect> out;
        bool afterOrigin = false;
        for (const lt::gui::SPaintOp& op : engine().ops()) {
            if (op.kind == lt::gui::EPaintOp::SetOrigin)
                afterOrigin = true;
            else if (op.kind == lt::gui::EPaintOp::SetClipRect && afterOrigin) {
                out.push_back(op.rect);
                afterOrigin = false;
            }
        }
        return out;
    }

    NOL::TEST::TempDir workDir;
    bool hadWorkDir = false;
    std::string savedWorkDir;
    NOL::TEST::PrintDesign design;
    Quarry::Index top;
    CNOLProject* project = nullptr;
};

TEST_F(PrintingManager, TheJobsScaleAndPageFollowTheDevice) {
    openProject();
    FakePrinter printer(a4());
    manager().beginPrinting(&printer.dc, 0, false);
    EXPECT_NEAR(4960.0 / 210 / 3.927, manager().getScale(), 1e-12);
    EXPECT_NEAR(6.0145, manager().getScale(), 1e-4);
    EXPECT_EQ(lt::gui::CSize(824, 1166), manager().getPageSize());
    ASSERT_NE(manager().getPaintEngine(), nullptr);
    ASSERT_NE(manager().getPrinting(top), nullptr);

    // A device that cannot say its width gives no scale: no engine and nothing to print.
    FakePrinter blind(a4(0));
    manager().beginPrinting(&blind.dc, 0, false);
    EXPECT_EQ(manager().getPaintEngine(), nullptr);
    EXPECT_EQ(manager().getPrinting(top), nullptr);
}

TEST_F(PrintingManager, OneObjectPerTopBlockWithinAJob) {
    openProject();
    FakePrinter printer(a4());
    manager().beginPrinting(&printer.dc, 0, false);
    IPrinting* first = manager().getPrinting(top);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, manager().getPrinting(top));
    const int pages = first->getPageCount();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(outputOf(first).getPageCount(), pages);

    // After the job nothing prints; the next job, on a page twice as wide, builds its object anew.
    manager().endPrinting(0, 0);
    EXPECT_EQ(manager().getPaintEngine(), nullptr);
    EXPECT_EQ(manager().getPrinting(top), nullptr);
    FakePrinter wide(a4(420));
    manager().beginPrinting(&wide.dc, 0, false);
    IPrinting* second = manager().getPrinting(top);
    ASSERT_NE(second, nullptr);
    EXPECT_LT(second->getPageCount(), pages);

    // An index of a loaded object that is no block, and the empty index, print nothing.
    EXPECT_EQ(manager().getPrinting(design.firstNetRecord()), nullptr);
    EXPECT_EQ(manager().getPrinting(Quarry::Index()), nullptr);
}

// The host closes the project while its print job is still open and holds the job's printable object. The object's
// view read the project's data store: it lets go of it at the close, so the object, asked again and at the job's end,
// reads nothing freed; it prints nothing, and a project opened again prints anew in the same job.
TEST_F(PrintingManager, AJobLeftOpenOutlivesTheProjectsClose) {
    openProject();
    FakePrinter printer(a4());
    manager().beginPrinting(&printer.dc, 0, false);
    IPrinting* held = manager().getPrinting(top);
    ASSERT_NE(held, nullptr);
    ASSERT_GT(held->getPageCount(), 1);

    NOL::NOLAPP::CNOLCmdCloseProject close;
    CNOLApp::instance()->execute(close);
    ASSERT_EQ(CNOLApp::instance()->getProject(), nullptr);
    EXPECT_EQ(held->getPageCount(), 0);
    engine().clearOps();
    held->printPage(0, 0, 1);
    EXPECT_TRUE(engine().ops().empty());
    EXPECT_EQ(manager().getPrinting(top), nullptr);

    openProject();
    IPrinting* again = manager().getPrinting(top);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->getPageCount(), 1);
    EXPECT_EQ(held->getPageCount(), 0);
    manager().endPrinting(0, 0);
}

TEST_F(PrintingManager, WithoutAProjectNothingPrints) {
    FakePrinter printer(a4());
    manager().beginPrinting(&printer.dc, 0, false);
    EXPECT_NE(manager().getPaintEngine(), nullptr);
    EXPECT_EQ(manager().getPrinting(top), nullptr);
    Quarry::Index block;
    std::string name = "unchanged";
    EXPECT_FALSE(manager().getActiveBlock(block, name));
    EXPECT_EQ("unchanged", name);
    EXPECT_FALSE(manager().isUnderTopBlock(top, design.firstNetRecord()));
}

// A printed page is painted at the job's scale, and the engine's zoom is 1 again afterwards.
TEST_F(PrintingManager, APageIsPrintedAtTheScale) {
    openProject();
    FakePrinter printer(a4());
    manager().beginPrinting(&printer.dc, 0, false);
    IPrinting* printing = manager().getPrinting(top);
    ASSERT_NE(printing, nullptr);
    engine().clearOps();
    printing->printPage(0, 0, 2);
    std::vector<double> zooms;
    for (const lt::gui::SPaintOp& op : engine().ops())
        if (op.kind == lt::gui::EPaintOp::SetZoom)
            zooms.push_back(op.value);
    ASSERT_EQ(2u, zooms.size());
    EXPECT_DOUBLE_EQ(manager().getScale(), zooms[0]);
    EXPECT_DOUBLE_EQ(1.0, zooms[1]);
    EXPECT_GT(engine().ops().size(), 4u);
}

TEST_F(PrintingManager, SinglePageModePrintsTheFirstPageAlone) {
    openProject();
    FakePrinter printer(a4());
    manager().beginPrinting(&printer.dc, 0, false);
    IPrinting* paged = manager().getPrinting(top);
    ASSERT_NE(paged, nullptr);
    ASSERT_GT(paged->getPageCount(), 1);
    const std::vector<lt::gui::CRect> firstPage = clips(paged, 1);
    EXPECT_EQ(3u, firstPage.size());

    manager().beginPrinting(&printer.dc, 0, true);
    IPrinting* single = manager().getPrinting(top);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(1, single->getPageCount());
    EXPECT_EQ(firstPage, clips(single, 1));
}

TEST_F(PrintingManager, WhatLiesUnderATopBlock) {
    openProject();
    const Quarry::Index net = design.firstNetRecord();
    // Nothing is loaded yet.
    EXPECT_FALSE(manager().isUnderTopBlock(top, net));
    FakePrinter printer(a4());
    manager().beginPrinting(&printer.dc, 0, false);
    ASSERT_NE(manager().getPrinting(top), nullptr);
    EXPECT_TRUE(manager().isUnderTopBlock(top, net));
    EXPECT_FALSE(manager().isUnderTopBlock(net, top));
    EXPECT_FALSE(manager().isUnderTopBlock(Quarry::Index(), net));
    EXPECT_FALSE(manager().isUnderTopBlock(top, Quarry::Index()));
}

// The host prints every page of TOP and ends the job, twice, while another client edits TOP without pause. The
// notification thread rebuilds the model's views for each batch of that client's changes, the job's view among them,
// and walks the data store's list of views to do so: a page reads the view's heads, and the job's view and output
// leave that list as the job ends, while the refresh may be under way. Under the sanitizers no access of one thread
// meets the other's; every page paints, and a job begun once the other client stopped prints its last net.
TEST_F(PrintingManager, EveryPageIsPrintedAndTheJobEndsWhileAnotherClientEditsTheBlock) {
    openProject();
    ASSERT_TRUE(project->startNotifications());
    NOL::NOLDATALAYER::CNOLData& data = *project->getData();
    NOL::TEST::CEditingClient other(design.host, top);
    FakePrinter printer(a4());
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE(job);
        other.allow(4);
        manager().beginPrinting(&printer.dc, 0, false);
        IPrinting* printing = manager().getPrinting(top);
        ASSERT_NE(printing, nullptr);
        const int pages = printing->getPageCount();
        ASSERT_GT(pages, 1);
        for (int page = 1; page <= pages; ++page) {
            other.allow(2);
            engine().clearOps();
            printing->printPage(0, 0, page);
            EXPECT_GT(engine().ops().size(), 4u) << "page " << page;
        }
        other.allow(4);
        manager().endPrinting(0, 0);
    }
    EXPECT_GT(other.stop(), 0) << "the other client wrote nothing";
    ASSERT_FALSE(other.last().IsEmpty());
    NOL::NOLDATALAYER::CNOLObjectUID last;
    ASSERT_TRUE(NOL::TEST::eventually([&] {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        last = data.getObjectBySourceUID(other.last());
        return !last.isNull();
    })) << "the other client's last net never reached the model";
    manager().beginPrinting(&printer.dc, 0, false);
    IPrinting* printing = manager().getPrinting(top);
    ASSERT_NE(printing, nullptr);
    const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&data);
    EXPECT_NE(static_cast<CNOLPrintingObject*>(printing)->getView()->getHeadByUID(last), nullptr);
}

// The engine bound to the host model with the shared fixture design as the host's project, and an editor document of
// TOP open in a host window.
class PrintingWithDocuments : public NOL::TEST::ProjectHostTest {
protected:
    PrintingWithDocuments() {
        const char* wdir = std::getenv("WDIR");
        hadWorkDir = wdir != nullptr;
        savedWorkDir = wdir ? wdir : "";
        setenv("WDIR", env.folder.path().string().c_str(), 1);
        bind();
        project = open(describe());
        EXPECT_TRUE(project && project->isOpen());
        lt::gui::CApplication::getApplication()->initialize();
        hostWindow = lt::gui::native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        lt::gui::native::moveWindow(hostWindow, 0, 0, 800, 600);
        EXPECT_TRUE(view.Attach(hostWindow));
    }
    ~PrintingWithDocuments() override {
        manager().endPrinting(0, 0);
        if (document)
            nol_destroy_doc_instance(document);
        NOL::NOLAPP::CNOLApp::destroy();
        view.Detach();
        lt::gui::native::destroyWindow(hostWindow);
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    static CNOLPrintingManager& manager() {
        return *static_cast<CNOLPrintingManager*>(IPrintingManager::getPrintingManager());
    }
    // The rows and columns TOP's printed table holds, in a job of its own.
    unsigned printedHeads() {
        FakePrinter printer(a4());
        manager().beginPrinting(&printer.dc, 0, false);
        IPrinting* printing = manager().getPrinting(design.top);
        EXPECT_NE(printing, nullptr);
        const unsigned count = printing ? headCount(printing) : 0;
        manager().endPrinting(0, 0);
        return count;
    }

    bool hadWorkDir = false;
    std::string savedWorkDir;
    CNOLProject* project = nullptr;
    HWND hostWindow = nullptr;
    CWnd view;
    IDocInstance* document = nullptr;
};

TEST_F(PrintingWithDocuments, TheActiveDocumentsBlock) {
    Quarry::Index block;
    std::string name = "unchanged";
    EXPECT_FALSE(manager().getActiveBlock(block, name));
    EXPECT_EQ("unchanged", name);
    document = nol_create_doc_instance(&view, {}, design.top, "TOP", false);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(manager().getActiveBlock(block, name));
    EXPECT_EQ(design.top, block);
    EXPECT_EQ("TOP", name);
}

// The open document stores its layout as the job begins: a net hidden on screen is not printed.
TEST_F(PrintingWithDocuments, ANetHiddenOnScreenIsNotPrinted) {
    document = nol_create_doc_instance(&view, {}, design.top, "TOP", false);
    ASSERT_NE(document, nullptr);
    const unsigned shown = printedHeads();
    ASSERT_GT(shown, 2u);
    NOL::NOLVIEWS::CNOLGView* screen = static_cast<NOL::NOLAPP::CNOLEditDocument*>(document)->getHeadBlock()->getView();
    const NOL::NOLDATALAYER::CNOLObjectUID n1 = [&] {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(project->getData());
        return project->getData()->getObjectBySourceUID(design.n1);
    }();
    auto* head = const_cast<NOL::NOLVIEWS::CNOLGViewCell*>(screen->getHeadByUID(n1));
    ASSERT_NE(head, nullptr);
    head->Hide();
    EXPECT_EQ(shown - 1, printedHeads());
}

} // namespace

} // namespace NOL::TEST::PrintingManagerTest
