// The head block of a block window over the shared design's TOP in the open project, with a grid widget under a
// headless window: what an editing and a read-only sheet are made of, undo and redo through its dispatcher node,
// and its table layout kept in the project's layouts file.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "app/NOLQRYUpdateRequest.h"
#include "app/NOLWindow.h"
#include "controller/NOLController.h"
#include "grid/NOLGridCtrl.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "history/NOLHistory.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/LoadFixture.h"
#include "views/NOLFlatView.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace NOL::TEST::HeadBlockTest {

using NOL::NOLAPP::CNOLApp;
using NOL::NOLAPP::CNOLHeadBlock;
using NOL::NOLAPP::CNOLProject;
using NOL::NOLAPP::SNOLPathRecord;

namespace {

namespace native = lt::gui::native;

class HeadBlockSheet : public testing::Test {
protected:
    HeadBlockSheet() {
        const char* wdir = std::getenv("WDIR");
        hadWorkDir = wdir != nullptr;
        savedWorkDir = wdir ? wdir : "";
        setenv("WDIR", workDir.path().string().c_str(), 1);
        NOL::NOLAPP::CNOLCmdOpenProject open;
        open.param1 = "Board";
        open.param3 = f.designName;
        open.param5 = "main";
        CNOLApp::instance()->execute(open);
        project = CNOLApp::instance()->getProject();
        EXPECT_TRUE(project && project->isOpen());
        lt::gui::CApplication::getApplication()->initialize();
        parent = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(parent, 0, 0, 800, 600);
        grid = std::make_unique<NOL::GRIDCTRL::CNOLGridCtrl>(parent, false);
        record.blockIndex = f.idx["TOP"];
        EXPECT_TRUE(project->getData()->openTopBlock(record.blockIndex, record.topBlockUID));
        // The loaded block reaches the model's views at the provider's refresh.
        project->getData()->Refresh(false);
    }
    ~HeadBlockSheet() override {
        sheet.reset();
        grid.reset();
        native::destroyWindow(parent);
        CNOLApp::destroy();
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    void build(bool readOnly) {
        sheet = std::make_unique<CNOLHeadBlock>(readOnly, CNOLHeadBlock::kindMatrix, grid.get(), record, project);
        sheet->CCmdDispatcher::activate();
    }
    // Whether the command is enabled through the sheet's status answer.
    template <class Command>
    bool enabled() {
        Command command;
        NOL::NOLAPP::CActionUpdate status;
        sheet->update(command, &status);
        return status.hasEnabled && status.enabled;
    }
    template <class Command>
    void run() {
        Command command;
        sheet->execute(command);
    }
    // The project's object of the fixture's record of that name.
    NOL::NOLDATALAYER::CNOLObjectUID uid(const std::string& name) {
        return project->getData()->getObjectBySourceUID(f.idx[name]);
    }
    // Whether the model holds the object and does not count it deleted.
    bool exists(const NOL::NOLDATALAYER::CNOLObjectUID& uid) {
        const NOL::NOLDATALAYER::CNOLDsgnObj* object = project->getData()->getObject(uid);
        return object && object->getStateEdit() != NOL::NOLDATALAYER::CNOLDsgnObj::EDIT_DELETED;
    }
    std::string layoutsFile() {
        std::ifstream in(project->getLayoutsFilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    NOL::TEST::TempDir workDir;
    bool hadWorkDir = false;
    std::string savedWorkDir;
    NOL::TEST::LoadFixture f;
    CNOLProject* project = nullptr;
    HWND parent = nullptr;
    std::unique_ptr<NOL::GRIDCTRL::CNOLGridCtrl> grid;
    SNOLPathRecord record;
    std::unique_ptr<CNOLHeadBlock> sheet;
};

TEST_F(HeadBlockSheet, AnEditingSheetHasItsControllerUpdateRequestViewAndExecutor) {
    build(false);
    ASSERT_NE(sheet->getController(), nullptr);
    EXPECT_NE(sheet->getUpdateRequest(), nullptr);
    ASSERT_NE(sheet->getView(), nullptr);
    EXPECT_EQ(sheet->getView()->getTopBlockUID(), record.topBlockUID);
    EXPECT_NE(sheet->getView()->getHeadByUID(uid("A")), nullptr);
    EXPECT_NE(sheet->getGridAdapter(), nullptr);
    ASSERT_NE(sheet->getExecutor(), nullptr);
    EXPECT_EQ(sheet->getDelegate(), sheet->getExecutor());
    EXPECT_EQ(sheet->getGridCtrl(), grid.get());
    EXPECT_EQ(sheet->getBlockName(), "TOP");
    EXPECT_EQ(sheet->getHierarchicalName(), "TOP");
    EXPECT_TRUE(sheet->isPath({}, true));
    EXPECT_EQ(sheet->getCurrentHeadName(), "");
    EXPECT_TRUE(sheet->getCurrentObjectIndex().IsEmpty());

    // Activation makes its update request the engine's; the request goes with the sheet.
    sheet->activate(true);
    EXPECT_EQ(CNOLApp::instance()->getActiveUpdateRequest(), sheet->getUpdateRequest());
    sheet.reset();
    EXPECT_EQ(CNOLApp::instance()->getActiveUpdateRequest(), nullptr);
}

TEST_F(HeadBlockSheet, AReadOnlySheetHasNoControllerAndNeverWalksItsHistory) {
    build(true);
    EXPECT_EQ(sheet->getController(), nullptr);
    EXPECT_EQ(sheet->getUpdateRequest(), nullptr);
    EXPECT_NE(sheet->getView(), nullptr);
    sheet->activate(true);
    EXPECT_EQ(CNOLApp::instance()->getActiveUpdateRequest(), nullptr);
    EXPECT_FALSE(enabled<NOL::NOLAPP::CNOLCmdEditUndo>());
    EXPECT_FALSE(enabled<NOL::NOLAPP::CNOLCmdEditRedo>());
    // Run despite their status, they change nothing and leave the command unhandled.
    NOL::NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    EXPECT_FALSE(undo.isHandled());
    EXPECT_TRUE(exists(uid("A")));
}

TEST_F(HeadBlockSheet, UndoAndRedoWalkTheSheetsOwnHistory) {
    build(false);
    EXPECT_FALSE(enabled<NOL::NOLAPP::CNOLCmdEditUndo>());
    EXPECT_FALSE(enabled<NOL::NOLAPP::CNOLCmdEditRedo>());
    NOL::NOLDATALAYER::CNOLObjectUID created;
    ASSERT_TRUE(sheet->getController()->createNet(record.topBlockUID, "NEWNET", created));
    sheet->getController()->RefreshData();
    EXPECT_TRUE(exists(created));
    EXPECT_TRUE(enabled<NOL::NOLAPP::CNOLCmdEditUndo>());

    NOL::NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    EXPECT_FALSE(undo.isHandled()); // it travels on to the executor
    EXPECT_FALSE(exists(created));
    EXPECT_FALSE(enabled<NOL::NOLAPP::CNOLCmdEditUndo>());
    EXPECT_TRUE(enabled<NOL::NOLAPP::CNOLCmdEditRedo>());

    run<NOL::NOLAPP::CNOLCmdEditRedo>();
    EXPECT_TRUE(exists(created));
    EXPECT_TRUE(enabled<NOL::NOLAPP::CNOLCmdEditUndo>());
    // The project's own history saw none of it.
    EXPECT_FALSE(project->getHistory()->canUndo());
}

TEST_F(HeadBlockSheet, TheTableLayoutIsStoredWhenTheSheetGoesAndRestoredAtTheNextOpen) {
    build(false);
    const NOL::NOLDATALAYER::CNOLObjectUID n1 = uid("A");
    auto width = [&] {
        NOL::NOLVIEWS::SNOLGGraphCell graph;
        sheet->getView()->getHeadByUID(n1)->getGraphAttr(graph);
        return graph.m_width;
    };
    NOL::NOLVIEWS::SNOLGGraphCell graph;
    auto* head = const_cast<NOL::NOLVIEWS::CNOLGViewCell*>(sheet->getView()->getHeadByUID(n1));
    head->getGraphAttr(graph);
    ASSERT_NE(graph.m_width, 177);
    graph.m_width = 177;
    head->setGraphAttr(graph);

    // Serializing is the sheet's own business: handled, and the file holds the width.
    NOL::NOLAPP::CNOLCmdSheetSerialize serialize;
    sheet->execute(serialize);
    EXPECT_TRUE(serialize.isHandled());
    EXPECT_NE(layoutsFile().find("177"), std::string::npos);

    graph.m_width = 188;
    head->setGraphAttr(graph);
    sheet.reset();
    EXPECT_NE(layoutsFile().find("188"), std::string::npos);
    build(false);
    EXPECT_EQ(width(), 188);
}

// The flat tables: the symbol table's heads are TOP's instances and the net table's its nets, each kind's layout
// kept under its own name in the layouts file.
TEST_F(HeadBlockSheet, FlatSheetsShowTheirKindsObjectsAndKeepTheirOwnLayouts) {
    struct Case {
        int kind;
        NOL::NOLVIEWS::CNOLFlatView::enumAttrs attrs;
        const char* shown;
        const char* notShown;
        const char* layout;
    };
    using Flat = NOL::NOLVIEWS::CNOLFlatView;
    for (const Case& c : {Case{CNOLHeadBlock::kindFlatSymbols, Flat::ATTRS_INSTANCES, "U1", "N1", "DOCFLATSYMS"},
                          Case{CNOLHeadBlock::kindFlatNets, Flat::ATTRS_SIGNALS, "N1", "U1", "DOCFLATNETS"}}) {
        SCOPED_TRACE(c.layout);
        sheet = std::make_unique<CNOLHeadBlock>(false, c.kind, grid.get(), record, project);
        auto* flat = dynamic_cast<Flat*>(sheet->getView());
        ASSERT_NE(flat, nullptr);
        EXPECT_EQ(flat->getAttrsType(), c.attrs);
        NOL::NOLVIEWS::CNOLGView::enumHeadType type = NOL::NOLVIEWS::CNOLGView::HEAD_NONE;
        int item = 0;
        EXPECT_TRUE(flat->findItemForObject(uid(c.shown), item));
        EXPECT_FALSE(flat->findItemForObject(uid(c.notShown), item));
        flat->getTypeHead(uid(c.shown), type);
        EXPECT_NE(type, NOL::NOLVIEWS::CNOLGView::HEAD_NONE);
        sheet.reset();
        EXPECT_NE(layoutsFile().find(c.layout), std::string::npos);
    }
}

// ---- Block window ----

TEST_F(HeadBlockSheet, AWindowShowsItsActiveSheetAndHidesWithoutOne) {
    grid.reset(); // the window brings its own
    NOL::NOLAPP::CNOLWindow window(parent, false, CNOLHeadBlock::kindMatrix, project);
    native::showWindow(parent, true);
    auto* sheet = new CNOLHeadBlock(false, CNOLHeadBlock::kindMatrix, window.getGridCtrl(), record, project);
    ASSERT_TRUE(window.addHeadBlock(sheet));
    window.setActiveHeadBlock(sheet);
    EXPECT_EQ(window.getGridCtrl()->getSheet(), sheet);
    EXPECT_TRUE(window.getGridCtrl()->isVisible());
    EXPECT_EQ(CNOLApp::instance()->getActiveUpdateRequest(), sheet->getUpdateRequest());
    window.setActiveHeadBlock(nullptr);
    EXPECT_EQ(window.getGridCtrl()->getSheet(), nullptr);
    EXPECT_FALSE(window.getGridCtrl()->isVisible());
    EXPECT_TRUE(window.removeHeadBlock(record));
    EXPECT_FALSE(window.removeHeadBlock(record));
    EXPECT_EQ(window.getSheetCount(), 0u);
}

TEST_F(HeadBlockSheet, AViewerWindowReusesTheSheetOfARecordAndSkipsTableBlocks) {
    grid.reset();
    NOL::NOLAPP::CNOLWindow window(parent, true, CNOLHeadBlock::kindMatrix, project);
    SNOLPathRecord drawn;
    drawn.blockIndex = f.idx["DRAWN"];
    ASSERT_FALSE(project->getData()->isAlterableByNOL(drawn.blockIndex));
    EXPECT_FALSE(window.showBlock(drawn, false)); // not opened: no sheet
    EXPECT_EQ(window.getSheetCount(), 0u);
    window.showBlock(drawn, true);
    CNOLHeadBlock* first = window.getActiveHeadBlock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getController(), nullptr);
    window.showBlock(drawn, true);
    EXPECT_EQ(window.getActiveHeadBlock(), first);
    EXPECT_EQ(window.getSheetCount(), 1u);
    // A table block gets no sheet in the matrix of a viewer window.
    if (project->getData()->isAlterableByNOL(record.blockIndex)) {
        window.showBlock(record, true);
        EXPECT_EQ(window.getActiveHeadBlock(), nullptr);
        EXPECT_EQ(window.getSheetCount(), 1u);
    }
    window.removeHeadBlocks(drawn.blockIndex);
    EXPECT_EQ(window.getSheetCount(), 0u);
}

} // namespace

} // namespace NOL::TEST::HeadBlockTest
