/*
 * Checks each command class's visitor slot, flags, broadcast and cacheable state, class name and
 * type number. It also checks the action handler's table of command ids, built over a fresh
 * CNOLApp. classCases holds one row per class and is walked by a single test. CommandTableTest
 * adds a recorder as a child of the app, so every command that the table executes reaches it and
 * leaves its class name and id behind.
 */
#include "app/NOLActionHandler.h"
#include "app/NOLApp.h"
#include "app/NOLCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace NOL::TEST::CommandTest {

using namespace NOL::NOLAPP;

namespace {

// Records which slot a command reached.
class CSlotRecorder : public CNOLCommandVoyager {
public:
// Generates a visit override for one class's slot that stores the slot number and accepts.
#define NOL_TEST_RECORD_CLASS(slot, Class)                                                                             \
    bool visit(Class&) override {                                                                                      \
        reached = slot;                                                                                                \
        return true;                                                                                                   \
    }
// Generates the visitFree override for a slot that has no class of its own, recording that slot
// number.
#define NOL_TEST_RECORD_FREE(slot)                                                                                     \
    bool visitFree##slot(CNOLCommand&) override {                                                                      \
        reached = slot;                                                                                                \
        return true;                                                                                                   \
    }
    // The slot list expands both macros for every slot, so the recorder accepts whatever slot a
    // command reaches.
    NOL_VOYAGER_SLOTS(NOL_TEST_RECORD_CLASS, NOL_TEST_RECORD_FREE)
#undef NOL_TEST_RECORD_CLASS
#undef NOL_TEST_RECORD_FREE

    int reached = -1;
};

// Overrides no slot, so any accept on it answers false.
class CEmptyVoyager : public CNOLCommandVoyager {};

struct ClassCase {
    const char* name;
    std::function<std::unique_ptr<CNOLCommand>()> make;
    int slot;
    const char* flags; // busy bracket, edit, saves place
    bool broadcast;
    bool cacheable;
};

// A plain row: not broadcast and cacheable, with the flags given per class.
#define ROW(Class, slot, flags)                                                                                        \
    {                                                                                                                  \
#Class, [] { return std::make_unique<Class>(); }, slot, flags, false, true                                     \
    }
// Broadcast rows share the flags TFT and are cacheable.
#define ROW_BROADCAST(Class, slot)                                                                                     \
    {                                                                                                                  \
#Class, [] { return std::make_unique<Class>(); }, slot, "TFT", true, true                                      \
    }

// Several classes share one slot, such as 27 for Expand and ExpandAll, 75 for the Push commands
// and 88 for every AddPort. CNOLCmdConvertToZELBlock is the one row that is not cacheable.
const ClassCase classCases[] = {
    ROW(CNOLCmdEditUndo, 50, "TTT"),
    ROW(CNOLCmdEditRedo, 49, "TTT"),
    ROW(CNOLCmdEditCut, 54, "TTT"),
    ROW(CNOLCmdEditCopy, 53, "TTT"),
    ROW(CNOLCmdEditPaste, 52, "TTT"),
    ROW(CNOLCmdEditDelete, 51, "TTT"),
    ROW(CNOLCmdEditSelectAll, 48, "TTT"),
    ROW(CNOLCmdEditCopyEntireTable, 42, "TFT"),
    ROW(CNOLCmdEditStartEditLine, 45, "TFT"),
    ROW(CNOLCmdEditStartComboBox, 44, "TFT"),
    ROW(CNOLCmdEditStartFilter, 43, "TFT"),
    ROW(CNOLCmdToggleView, 41, "TFF"),
    ROW(CNOLCmdFilters, 57, "TFF"),
    ROW(CNOLCmdSliceDice, 40, "TFT"),
    ROW(CNOLCmdHideIncomingItems, 39, "TFT"),
    ROW(CNOLCmdAddMissingPorts, 71, "TFT"),
    ROW(CNOLCmdExpandPins, 24, "TFT"),
    ROW(CNOLCmdCollapsePins, 25, "TFT"),
    ROW(CNOLCmdExpand, 27, "TFT"),
    ROW(CNOLCmdExpandAll, 27, "TFT"),
    ROW(CNOLCmdCollapse, 28, "TFT"),
    ROW(CNOLCmdCollapseAll, 28, "TFT"),
    ROW(CNOLCmdImportConnections, 23, "TFT"),
    ROW(CNOLCmdImportConnectionsFile, 22, "TFT"),
    ROW(CNOLCmdImportConnectionsClip, 21, "TFT"),
    ROW(CNOLCmdImportConnectionsBackplaneFile, 20, "TFT"),
    ROW(CNOLCmdImportConnectionsBackplaneClip, 19, "TFT"),
    ROW(CNOLCmdExportConnections, 18, "TFT"),
    ROW(CNOLCmdExportConnectionsFile, 17, "TFT"),
    ROW(CNOLCmdExportConnectionsClip, 16, "TFT"),
    ROW(CNOLCmdExportConnectionsBackplaneFile, 15, "TFT"),
    ROW(CNOLCmdExportConnectionsBackplaneClip, 14, "TFT"),
    ROW(CNOLCmdPushBlock, 75, "TFT"),
    ROW(CNOLCmdPushSCH, 75, "TFT"),
    ROW(CNOLCmdPushZEL, 75, "TFT"),
    ROW(CNOLCmdAddNet, 90, "TFT"),
    ROW(CNOLCmdAddBus, 89, "TFT"),
    ROW(CNOLCmdAddFub, 91, "TFT"),
    ROW(CNOLCmdAddPort, 88, "TFT"),
    ROW(CNOLCmdAddPortIN, 88, "TFT"),
    ROW(CNOLCmdAddPortOUT, 88, "TFT"),
    ROW(CNOLCmdAddPortBI, 88, "TFT"),
    ROW(CNOLCmdAddPortTRI, 88, "TFT"),
    ROW(CNOLCmdAddPortANALOG, 88, "TFT"),
    ROW(CNOLCmdAddPortOCL, 88, "TFT"),
    ROW(CNOLCmdAddPortOEM, 88, "TFT"),
    ROW(CNOLCmdAddPower, 86, "TFT"),
    ROW(CNOLCmdAddGround, 87, "TFT"),
    ROW(CNOLCmdPushDownToFub, 81, "TFT"),
    ROW(CNOLCmdGotoHdlDesign, 80, "TFT"),
    ROW(CNOLCmdAddHDLModel, 79, "TFT"),
    ROW(CNOLCmdPushToVHDL, 78, "TFT"),
    ROW(CNOLCmdPushToVerilog, 77, "TFT"),
    ROW(CNOLCmdDisconnectAll, 82, "TFT"),
    ROW(CNOLCmdCreateDiffPair, 74, "TFT"),
    ROW(CNOLCmdCreateFromDiffPair, 73, "TFT"),
    ROW(CNOLCmdRipNet, 70, "TFT"),
    ROW(CNOLCmdExposePins, 84, "TFT"),
    ROW(CNOLCmdExtExposePins, 83, "FFT"),
    ROW(CNOLCmdReplaceSymDlgOpen, 66, "TFT"),
    ROW(CNOLCmdUpdateSym, 64, "TFT"),
    ROW(CNOLCmdClearHighlights, 62, "TFT"),
    ROW(CNOLCmdRollback, 61, "TFT"),
    ROW(CNOLCmdBackup, 60, "TFT"),
    ROW(CNOLCmdClearBackups, 59, "TFT"),
    ROW(CNOLCmdSmashRB, 58, "TFT"),
    ROW(CNOLCmdAutofitSelection, 26, "TFT"),
    ROW(CNOLCmdEditHide, 47, "TFT"),
    ROW(CNOLCmdEditUnhide, 46, "TFT"),
    ROW(CNOLCmdShowHidden, 56, "TFT"),
    ROW(CNOLCmdUnhideAll, 55, "TFT"),
    ROW(CNOLCmdGroup, 69, "TFT"),
    ROW(CNOLCmdUnGroup, 68, "TFT"),
    ROW(CNOLCmdSort, 37, "TFT"),
    ROW(CNOLCmdSortByNameAll, 34, "TFT"),
    ROW(CNOLCmdSortByTypeAll, 32, "TFT"),
    ROW(CNOLCmdSortByHierarchyAll, 36, "TFT"),
    ROW(CNOLCmdSortByColumn, 30, "TFT"),
    ROW(CNOLCmdSortByRow, 29, "TFT"),
    ROW(CNOLCmdConnectPin, 67, "TFT"),
    ROW(CNOLCmdProperties, 76, "FFT"),
    ROW(CNOLCmdLoadIntoCatalogix, 0, "TFT"),
    ROW(CNOLCmdCloseProject, 3, "TFF"),
    ROW_BROADCAST(CNOLCmdApplySettings, 13),
    ROW(CNOLCmdAfterUpdateSymbol, 63, "TFT"),
    ROW(CNOLCmdOpenProject, 5, "TFF"),
    ROW(CNOLCmdBeforeCloseProject, 4, "TFF"),
    {"CNOLCmdConvertToZELBlock", [] { return std::make_unique<CNOLCmdConvertToZELBlock>(); }, 6, "TFT", false, false},
    ROW_BROADCAST(CNOLCmdSheetSerialize, 1),
    ROW_BROADCAST(CNOLCmdUnselectAll, 9),
    ROW(CNOLCmdSelectObject, 11, "TFT"),
    ROW(CNOLCmdSelectObjectInternal, 10, "TFT"),
    ROW(CNOLCmdSilkTestMsg, 7, "TFT"),
    ROW(CNOLCmdReplaceSym, 65, "TFT"),
};

#undef ROW
#undef ROW_BROADCAST

TEST(CommandTest, EveryClassReachesItsSlotWithItsFlagsAndName) {
    for (const ClassCase& c : classCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CNOLCommand> command = c.make();
        CSlotRecorder recorder;
        EXPECT_TRUE(command->accept(recorder));
        EXPECT_EQ(recorder.reached, c.slot);
        // Builds the three letters in the column order busy bracket, edit, saves place, so "TFT"
        // reads busy, not edit, saves place.
        const std::string flags = {command->needsBusyBracket() ? 'T' : 'F', command->isEditCommand() ? 'T' : 'F',
                                   command->savesActivityPlace() ? 'T' : 'F'};
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(command->isBroadcast(), c.broadcast);
        EXPECT_EQ(command->isCacheable(), c.cacheable);
        EXPECT_FALSE(command->isHandled());
        // A default-built command carries id 0; only the table gives one its menu id.
        EXPECT_EQ(command->getId(), 0);
        std::string name;
        command->getClassName(name);
        EXPECT_EQ(name, c.name);
        CEmptyVoyager empty;
        EXPECT_FALSE(command->accept(empty)) << "a visitor that fills no slot answers false";
    }
}

// Classes that share a slot are told apart by their fields: all, schematic, direction, kind,
// clipboard and backplane.
TEST(CommandTest, FieldsTellClassesOfOneSlotApart) {
    EXPECT_FALSE(CNOLCmdExpand().all);
    EXPECT_TRUE(CNOLCmdExpandAll().all);
    EXPECT_FALSE(CNOLCmdCollapse().all);
    EXPECT_TRUE(CNOLCmdCollapseAll().all);
    EXPECT_EQ(CNOLCmdPushSCH().schematic, 1);
    EXPECT_EQ(CNOLCmdPushZEL().schematic, 0);
    EXPECT_EQ(CNOLCmdAddPortOEM().direction, "OEM");
    EXPECT_EQ(CNOLCmdAddPortANALOG().direction, "ANALOG");
    EXPECT_EQ(CNOLCmdSortByRow().kind, 5);
    EXPECT_TRUE(CNOLCmdSortByRow().sorterFlag && CNOLCmdSortByRow().wholeAxis);
    EXPECT_EQ(CNOLCmdSortByNameAll().kind, 1);
    EXPECT_EQ(CNOLCmdSort().kind, 0);

    // Packs the two import and export flags so the four variants per direction read as one
    // comparison.
    const auto pair = [](const auto& command) { return std::pair(command.clipboard, command.backplane); };
    EXPECT_EQ(pair(CNOLCmdImportConnectionsFile()), std::pair(false, false));
    EXPECT_EQ(pair(CNOLCmdImportConnectionsClip()), std::pair(true, false));
    EXPECT_EQ(pair(CNOLCmdImportConnectionsBackplaneFile()), std::pair(false, true));
    EXPECT_EQ(pair(CNOLCmdImportConnectionsBackplaneClip()), std::pair(true, true));
    EXPECT_EQ(pair(CNOLCmdExportConnectionsFile()), std::pair(false, false));
    EXPECT_EQ(pair(CNOLCmdExportConnectionsClip()), std::pair(true, false));
    EXPECT_EQ(pair(CNOLCmdExportConnectionsBackplaneFile()), std::pair(false, true));
    EXPECT_EQ(pair(CNOLCmdExportConnectionsBackplaneClip()), std::pair(true, true));

    EXPECT_TRUE(CNOLCmdSelectObject().openDocuments);
    EXPECT_EQ(CNOLCmdSelectObject(1, "NOL").source, "NOL");
    EXPECT_EQ(CNOLCmdOpenProject().extra, 0);
}

// Type numbers are positive, differ between classes, and stay the same for new objects of one
// class.
TEST(CommandTest, TypeNumbersDifferBetweenClassesAndStayPerClass) {
    const int expand = CNOLCmdExpand().getTypeNumber();
    const int expandAll = CNOLCmdExpandAll().getTypeNumber();
    EXPECT_NE(expand, expandAll);
    EXPECT_GT(expand, 0);
    EXPECT_EQ(CNOLCmdExpand().getTypeNumber(), expand);
    EXPECT_EQ(CNOLCmdExpandAll().getTypeNumber(), expandAll);
}

// Builds the command table over a fresh engine and records the class of every command that reaches the engine.
class CommandTableTest : public ::testing::Test {
protected:
    // Keeps the class name and id of the last command handled, overwriting the previous ones.
    class CClassRecorder : public CCmdDispatcher {
    public:
        void handle(CNOLCommand& command) override {
            command.getClassName(lastClass);
            lastId = command.getId();
        }
        std::string lastClass;
        int lastId = 0;
    };

    // The recorder joins the app before the table is built over it. TearDown removes the recorder
    // before destroying the app, because the recorder is a fixture member.
    void SetUp() override {
        app = CNOLApp::instance();
        app->addChild(&recorder);
        table = std::make_unique<CNOLActionHandler>(app);
    }
    void TearDown() override {
        app->removeChild(&recorder);
        CNOLApp::destroy();
    }

    CNOLApp* app = nullptr;
    CClassRecorder recorder;
    std::unique_ptr<CNOLActionHandler> table;
};

// 78 registrations cover 600 ids because a range registration holds each id in it.
TEST_F(CommandTableTest, HoldsSeventyEightRegistrationsOfSixHundredIds) {
    EXPECT_EQ(CNOLActionHandler::registrationCount(), 78u);
    EXPECT_EQ(table->size(), 600u);
}

TEST_F(CommandTableTest, IdsBuildTheirClass) {
    // Pairs such as 2501 and 2548, or 34560 and 35536, test both ends of one range building the
    // same class.
    const std::pair<int, const char*> cases[] = {
        {57643, "CNOLCmdEditUndo"},
        {34324, "CNOLCmdEditCopyEntireTable"},
        {2501, "CNOLCmdAddPortIN"},
        {2548, "CNOLCmdAddPortIN"},
        {2998, "CNOLCmdAddPower"},
        {3001, "CNOLCmdAddGround"},
        {34560, "CNOLCmdSmashRB"},
        {35536, "CNOLCmdSmashRB"},
        {35425, "CNOLCmdRollback"},
        {35524, "CNOLCmdRollback"},
        {35424, "CNOLCmdBackup"},
        {35526, "CNOLCmdClearBackups"},
        {34321, "CNOLCmdExpandAll"},
        {32851, "CNOLCmdPushSCH"},
        {34209, "CNOLCmdLoadIntoCatalogix"},
    };
    for (const auto& [id, name] : cases) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(table->hasCommand(id));
        EXPECT_TRUE(table->executeCommand(id));
        EXPECT_EQ(recorder.lastClass, name);
        EXPECT_EQ(recorder.lastId, id); // a range's id reaches the handler unchanged

        CActionUpdate record;
        recorder.lastClass.clear();
        // The update path answers true for every held id, with the app as its context.
        EXPECT_TRUE(table->updateCommand(id, &record, app));
    }
}

TEST_F(CommandTableTest, IdsBetweenRangesAreNotHeld) {
    // 2549 lies just past the CNOLCmdAddPortIN range, and 35525 lies between the Rollback end at
    // 35524 and ClearBackups at 35526. Neither the lookup nor the execute accepts these ids.
    for (int id : {2549, 2550, 2950, 35525, 0, 34066, 34197, 1}) {
        EXPECT_FALSE(table->hasCommand(id)) << id;
        EXPECT_FALSE(table->executeCommand(id)) << id;
    }
}

} // namespace

} // namespace NOL::TEST::CommandTest
