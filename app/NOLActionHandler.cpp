/*
 * The code maps host command ids to command classes through a static registration list that the
 * constructor turns into one stub per id. executeCommand and updateCommand find the id's stub, and
 * the stub calls executeAs or updateAs on the handler through member-function pointers. Those
 * functions build a fresh command of the registered class and send it into the dispatcher tree:
 * execution goes to the application, and status goes to a given node or to the application.
 */
#include "app/NOLActionHandler.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"

#include <iterator>

namespace NOL::NOLAPP {

bool CActionHandlerBase::executeCommand(int id) {
    const auto found = m_stubs.find(id);
    // Running an id that has a stub always answers true, because CStub::execute reports success
    // whatever the command did.
    return found != m_stubs.end() && found->second->execute(id);
}

bool CActionHandlerBase::updateCommand(int id, IActionUpdate* target, CNOLApp* application) {
    // The cast picks the dispatcher overload; a null application becomes a null dispatcher, which
    // updateAs replaces with the table's application.
    return updateCommand(id, target, static_cast<CCmdDispatcher*>(application));
}

bool CActionHandlerBase::updateCommand(int id, IActionUpdate* target, CCmdDispatcher* dispatcher) {
    const auto found = m_stubs.find(id);
    // A stub answers false only when it has no update callback.
    return found != m_stubs.end() && found->second->update(id, target, dispatcher);
}

template <class C>
void CNOLActionHandler::executeAs(int id) {
    // Each request builds a new command, so a handled mark never carries over from an earlier
    // request.
    C command;
    command.setId(id);
    // Going through execute runs the root's own handle first and the dispatch to children only if
    // the command is still unhandled.
    m_application->execute(command);
}

template <class C>
void CNOLActionHandler::updateAs(int id, IActionUpdate* target, CCmdDispatcher* dispatcher) {
    C command;
    command.setId(id);
    (dispatcher ? dispatcher : static_cast<CCmdDispatcher*>(m_application))->update(command, target);
}

namespace {

// A single id is a registration whose count is 1.
struct SRegistration {
    int first;
    int count;
    CNOLActionHandler::ExecuteCallback execute;
    CNOLActionHandler::UpdateCallback update;
};

#define NOL_ID(id, Class)                                                                                              \
    { id, 1, &CNOLActionHandler::executeAs<Class>, &CNOLActionHandler::updateAs<Class> }
// A range such as NOL_RANGE(2501, 48, ...) registers 2501 through 2548, so the next range starting
// at 2551 leaves 2549 and 2550 unregistered.
#define NOL_RANGE(first, count, Class)                                                                                 \
    { first, count, &CNOLActionHandler::executeAs<Class>, &CNOLActionHandler::updateAs<Class> }

// In registration order. A range holds its count of ids from its first id.
const SRegistration registrations[] = {
    NOL_ID(57643, CNOLCmdEditUndo),
    NOL_ID(57644, CNOLCmdEditRedo),
    NOL_ID(57635, CNOLCmdEditCut),
    NOL_ID(57634, CNOLCmdEditCopy),
    NOL_ID(57637, CNOLCmdEditPaste),
    NOL_ID(32781, CNOLCmdEditDelete),
    NOL_ID(57642, CNOLCmdEditSelectAll),
    NOL_ID(34324, CNOLCmdEditCopyEntireTable),
    NOL_ID(40001, CNOLCmdEditStartEditLine),
    NOL_ID(40002, CNOLCmdEditStartComboBox),
    NOL_ID(40003, CNOLCmdEditStartFilter),
    NOL_ID(34195, CNOLCmdToggleView),
    NOL_ID(34198, CNOLCmdSliceDice),
    NOL_ID(34216, CNOLCmdHideIncomingItems),
    NOL_ID(34200, CNOLCmdFilters),
    NOL_ID(34370, CNOLCmdAddMissingPorts),
    NOL_ID(34320, CNOLCmdExpand),
    NOL_ID(34321, CNOLCmdExpandAll),
    NOL_ID(34322, CNOLCmdCollapse),
    NOL_ID(34323, CNOLCmdCollapseAll),
    NOL_ID(40004, CNOLCmdExpandPins),
    NOL_ID(40000, CNOLCmdCollapsePins),
    NOL_ID(34309, CNOLCmdImportConnectionsFile),
    NOL_ID(34310, CNOLCmdImportConnectionsClip),
    NOL_ID(34313, CNOLCmdImportConnectionsBackplaneFile),
    NOL_ID(34314, CNOLCmdImportConnectionsBackplaneClip),
    NOL_ID(34311, CNOLCmdExportConnectionsFile),
    NOL_ID(34312, CNOLCmdExportConnectionsClip),
    NOL_ID(34315, CNOLCmdExportConnectionsBackplaneFile),
    NOL_ID(34316, CNOLCmdExportConnectionsBackplaneClip),
    NOL_ID(32851, CNOLCmdPushSCH),
    NOL_ID(34228, CNOLCmdPushZEL),
    NOL_ID(32790, CNOLCmdAddNet),
    NOL_ID(32791, CNOLCmdAddBus),
    NOL_ID(32828, CNOLCmdAddFub),
    NOL_RANGE(2501, 48, CNOLCmdAddPortIN),
    NOL_RANGE(2551, 48, CNOLCmdAddPortOUT),
    NOL_RANGE(2601, 48, CNOLCmdAddPortBI),
    NOL_RANGE(2651, 48, CNOLCmdAddPortTRI),
    NOL_RANGE(2701, 48, CNOLCmdAddPortANALOG),
    NOL_RANGE(2751, 48, CNOLCmdAddPortOCL),
    NOL_RANGE(2801, 48, CNOLCmdAddPortOEM),
    NOL_RANGE(2951, 48, CNOLCmdAddPower),
    NOL_RANGE(3001, 48, CNOLCmdAddGround),
    NOL_ID(34300, CNOLCmdPushDownToFub),
    NOL_ID(34390, CNOLCmdGotoHdlDesign),
    NOL_ID(34389, CNOLCmdAddHDLModel),
    NOL_ID(32912, CNOLCmdPushToVHDL),
    NOL_ID(32916, CNOLCmdPushToVerilog),
    NOL_ID(35096, CNOLCmdDisconnectAll),
    NOL_ID(34301, CNOLCmdCreateDiffPair),
    NOL_ID(34302, CNOLCmdCreateFromDiffPair),
    NOL_ID(34303, CNOLCmdRipNet),
    NOL_ID(34304, CNOLCmdExposePins),
    NOL_ID(34308, CNOLCmdExtExposePins),
    NOL_ID(33977, CNOLCmdReplaceSymDlgOpen),
    NOL_ID(33946, CNOLCmdUpdateSym),
    NOL_ID(33941, CNOLCmdClearHighlights),
    NOL_RANGE(35425, 100, CNOLCmdRollback),
    NOL_ID(35424, CNOLCmdBackup),
    NOL_ID(35526, CNOLCmdClearBackups),
    NOL_ID(34560, CNOLCmdSmashRB),
    NOL_ID(35536, CNOLCmdSmashRB),
    NOL_ID(34203, CNOLCmdAutofitSelection),
    NOL_ID(34212, CNOLCmdEditHide),
    NOL_ID(34213, CNOLCmdEditUnhide),
    NOL_ID(34214, CNOLCmdShowHidden),
    NOL_ID(34215, CNOLCmdUnhideAll),
    NOL_ID(34210, CNOLCmdGroup),
    NOL_ID(34211, CNOLCmdUnGroup),
    NOL_ID(34204, CNOLCmdSortByNameAll),
    NOL_ID(34205, CNOLCmdSortByTypeAll),
    NOL_ID(34206, CNOLCmdSortByHierarchyAll),
    NOL_ID(34207, CNOLCmdSortByColumn),
    NOL_ID(34208, CNOLCmdSortByRow),
    NOL_ID(34307, CNOLCmdConnectPin),
    NOL_ID(34305, CNOLCmdProperties),
    NOL_ID(34209, CNOLCmdLoadIntoCatalogix),
};

#undef NOL_ID
#undef NOL_RANGE

} // namespace

// The base stores this pointer as the owner every stub calls back into, so the table's stubs must
// not be used after the handler is gone.
CNOLActionHandler::CNOLActionHandler(CNOLApp* application)
    : CActionHandler<CNOLActionHandler>(this), m_application(application) {
    // When two entries share an id, addCommand lets the later one replace the earlier one, so list
    // order decides which class wins.
    for (const SRegistration& entry : registrations)
        addCommandRange(entry.first, entry.count, entry.execute, entry.update);
}

std::size_t CNOLActionHandler::registrationCount() {
    // This counts entries in the list, not ids; size() gives the number of ids registered.
    return std::size(registrations);
}

} // namespace NOL::NOLAPP
