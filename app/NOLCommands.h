#pragma once

// The command classes. They are data: each carries what its handlers read, answers its visitor slot, its class
// name and its type number. Commands live on the stack of their sender for one execute or update walk; a
// dispatcher changes only the handled flag.

#include "app/NOLCommandVoyager.h"
#include "platform/quarry/QuarryValues.h"

#include <string>
#include <utility>
#include <vector>

namespace NOL::NOLAPP {

using CNOLIndexList = Quarry::ListT<Quarry::Index>;

// The concrete classes that reach the slot of their base.
#define NOL_COMMAND_SUBCLASSES(X)                                                                                      \
    X(CNOLCmdExpandAll)                                                                                                \
    X(CNOLCmdCollapseAll)                                                                                              \
    X(CNOLCmdPushSCH)                                                                                                  \
    X(CNOLCmdPushZEL)                                                                                                  \
    X(CNOLCmdAddPortIN)                                                                                                \
    X(CNOLCmdAddPortOUT)                                                                                               \
    X(CNOLCmdAddPortBI)                                                                                                \
    X(CNOLCmdAddPortTRI)                                                                                               \
    X(CNOLCmdAddPortANALOG)                                                                                            \
    X(CNOLCmdAddPortOCL)                                                                                               \
    X(CNOLCmdAddPortOEM)

// Edit commands: an open in-cell editor takes them first.
class CNOLCmdEditUndo : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditUndo)
};

class CNOLCmdEditRedo : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditRedo)
};

class CNOLCmdEditCut : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditCut)
};

class CNOLCmdEditCopy : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditCopy)
};

class CNOLCmdEditPaste : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditPaste)
};

class CNOLCmdEditDelete : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditDelete)
};

class CNOLCmdEditSelectAll : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditSelectAll)
};

// Grid view and editing commands.
class CNOLCmdEditCopyEntireTable : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditCopyEntireTable)
};

class CNOLCmdEditStartEditLine : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditStartEditLine)
};

class CNOLCmdEditStartComboBox : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditStartComboBox)
};

class CNOLCmdEditStartFilter : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditStartFilter)
};

class CNOLCmdToggleView : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdToggleView)
    bool savesActivityPlace() const override { return false; }
};

class CNOLCmdFilters : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdFilters)
    bool savesActivityPlace() const override { return false; }
};

class CNOLCmdSliceDice : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSliceDice)
};

class CNOLCmdHideIncomingItems : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdHideIncomingItems)
};

class CNOLCmdAddMissingPorts : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddMissingPorts)
};

class CNOLCmdExpandPins : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdExpandPins)
};

class CNOLCmdCollapsePins : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCollapsePins)
};

// Expanding and collapsing share a slot; `all` tells the whole axis (true) from the selected heads (false).
class CNOLCmdExpand : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdExpand)
    explicit CNOLCmdExpand(bool all = false) : all(all) {}
    bool all;
};

class CNOLCmdExpandAll : public CNOLCmdExpand {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdExpandAll)
    CNOLCmdExpandAll() : CNOLCmdExpand(true) {}
};

class CNOLCmdCollapse : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCollapse)
    explicit CNOLCmdCollapse(bool all = false) : all(all) {}
    bool all;
};

class CNOLCmdCollapseAll : public CNOLCmdCollapse {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdCollapseAll)
    CNOLCmdCollapseAll() : CNOLCmdCollapse(true) {}
};

// Connectivity exchange: through the clipboard or a file, of the block or of its backplane.
class CNOLCmdImportConnections : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdImportConnections)
    CNOLCmdImportConnections(bool clipboard = false, bool backplane = false)
        : clipboard(clipboard), backplane(backplane) {}
    bool clipboard;
    bool backplane;
};

class CNOLCmdImportConnectionsFile : public CNOLCmdImportConnections {
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsFile)
    CNOLCmdImportConnectionsFile() : CNOLCmdImportConnections(false, false) {}
};

class CNOLCmdImportConnectionsClip : public CNOLCmdImportConnections {
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsClip)
    CNOLCmdImportConnectionsClip() : CNOLCmdImportConnections(true, false) {}
};

class CNOLCmdImportConnectionsBackplaneFile : public CNOLCmdImportConnections {
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsBackplaneFile)
    CNOLCmdImportConnectionsBackplaneFile() : CNOLCmdImportConnections(false, true) {}
};

class CNOLCmdImportConnectionsBackplaneClip : public CNOLCmdImportConnections {
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsBackplaneClip)
    CNOLCmdImportConnectionsBackplaneClip() : CNOLCmdImportConnections(true, true) {}
};

class CNOLCmdExportConnections : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdExportConnections)
    CNOLCmdExportConnections(bool clipboard = false, bool backplane = false)
        : clipboard(clipboard), backplane(backplane) {}
    bool clipboard;
    bool backplane;
};

class CNOLCmdExportConnectionsFile : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsFile)
    CNOLCmdExportConnectionsFile() : CNOLCmdExportConnections(false, false) {}
};

class CNOLCmdExportConnectionsClip : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsClip)
    CNOLCmdExportConnectionsClip() : CNOLCmdExportConnections(true, false) {}
};

class CNOLCmdExportConnectionsBackplaneFile : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsBackplaneFile)
    CNOLCmdExportConnectionsBackplaneFile() : CNOLCmdExportConnections(false, true) {}
};

class CNOLCmdExportConnectionsBackplaneClip : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsBackplaneClip)
    CNOLCmdExportConnectionsBackplaneClip() : CNOLCmdExportConnections(true, true) {}
};

// Pushing into a block: `schematic` is 1 for the schematic, 0 for the ZEL block.
class CNOLCmdPushBlock : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdPushBlock)
    explicit CNOLCmdPushBlock(int schematic = 0) : schematic(schematic) {}
    int schematic;
};

class CNOLCmdPushSCH : public CNOLCmdPushBlock {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdPushSCH)
    CNOLCmdPushSCH() : CNOLCmdPushBlock(1) {}
};

class CNOLCmdPushZEL : public CNOLCmdPushBlock {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdPushZEL)
    CNOLCmdPushZEL() : CNOLCmdPushBlock(0) {}
};

// Creation commands.
class CNOLCmdAddNet : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddNet)
};

class CNOLCmdAddBus : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddBus)
};

class CNOLCmdAddFub : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddFub)
};

// A port of one direction; the id's place in its range is read by the handler.
class CNOLCmdAddPort : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddPort)
    explicit CNOLCmdAddPort(std::string direction = {}) : direction(std::move(direction)) {}
    std::string direction;
};

class CNOLCmdAddPortIN : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortIN)
    CNOLCmdAddPortIN() : CNOLCmdAddPort("IN") {}
};

class CNOLCmdAddPortOUT : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortOUT)
    CNOLCmdAddPortOUT() : CNOLCmdAddPort("OUT") {}
};

class CNOLCmdAddPortBI : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortBI)
    CNOLCmdAddPortBI() : CNOLCmdAddPort("BI") {}
};

class CNOLCmdAddPortTRI : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortTRI)
    CNOLCmdAddPortTRI() : CNOLCmdAddPort("TRI") {}
};

class CNOLCmdAddPortANALOG : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortANALOG)
    CNOLCmdAddPortANALOG() : CNOLCmdAddPort("ANALOG") {}
};

class CNOLCmdAddPortOCL : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortOCL)
    CNOLCmdAddPortOCL() : CNOLCmdAddPort("OCL") {}
};

class CNOLCmdAddPortOEM : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortOEM)
    CNOLCmdAddPortOEM() : CNOLCmdAddPort("OEM") {}
};

// Power and ground taps.
class CNOLCmdAddTap : public CNOLCommand {};

class CNOLCmdAddPower : public CNOLCmdAddTap {
    NOL_COMMAND_CLASS(CNOLCmdAddPower)
};

class CNOLCmdAddGround : public CNOLCmdAddTap {
    NOL_COMMAND_CLASS(CNOLCmdAddGround)
};

// Hierarchy, HDL, net and symbol commands.
class CNOLCmdPushDownToFub : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdPushDownToFub)
};

class CNOLCmdGotoHdlDesign : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdGotoHdlDesign)
};

class CNOLCmdAddHDLModel : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddHDLModel)
};

class CNOLCmdPushToVHDL : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdPushToVHDL)
};

class CNOLCmdPushToVerilog : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdPushToVerilog)
};

class CNOLCmdDisconnectAll : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdDisconnectAll)
};

class CNOLCmdCreateDiffPair : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCreateDiffPair)
};

class CNOLCmdCreateFromDiffPair : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCreateFromDiffPair)
};

class CNOLCmdRipNet : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdRipNet)
};

class CNOLCmdExposePins : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdExposePins)
};

class CNOLCmdExtExposePins : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdExtExposePins)
    bool needsBusyBracket() const override { return false; }
};

class CNOLCmdReplaceSymDlgOpen : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdReplaceSymDlgOpen)
};

class CNOLCmdUpdateSym : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUpdateSym)
};

class CNOLCmdClearHighlights : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdClearHighlights)
};

// Savepoints of a block; the rollback's savepoint is the id's place in its range.
class CNOLCmdRollback : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdRollback)
};

class CNOLCmdBackup : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdBackup)
};

class CNOLCmdClearBackups : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdClearBackups)
};

class CNOLCmdSmashRB : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSmashRB)
};

// Sizing, hiding and grouping.
class CNOLCmdAutofitSelection : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAutofitSelection)
};

class CNOLCmdEditHide : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditHide)
};

class CNOLCmdEditUnhide : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditUnhide)
};

class CNOLCmdShowHidden : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdShowHidden)
};

class CNOLCmdUnhideAll : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUnhideAll)
};

class CNOLCmdGroup : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdGroup)
};

class CNOLCmdUnGroup : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUnGroup)
};

// Sorting. `kind`: 0 current order, 1 name, 2 type, 3 hierarchy, 4 column, 5 row; `wholeAxis` sorts the whole axis
// rather than below the current head; `sorterFlag` is handed to the sorter.
class CNOLCmdSort : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSort)
    CNOLCmdSort(bool sorterFlag = false, bool wholeAxis = false, int kind = 0)
        : sorterFlag(sorterFlag), wholeAxis(wholeAxis), kind(kind) {}
    bool sorterFlag;
    bool wholeAxis;
    int kind;
};

class CNOLCmdSortByNameAll : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByNameAll)
    CNOLCmdSortByNameAll() : CNOLCmdSort(true, true, 1) {}
};

class CNOLCmdSortByTypeAll : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByTypeAll)
    CNOLCmdSortByTypeAll() : CNOLCmdSort(true, true, 2) {}
};

class CNOLCmdSortByHierarchyAll : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByHierarchyAll)
    CNOLCmdSortByHierarchyAll() : CNOLCmdSort(true, true, 3) {}
};

class CNOLCmdSortByColumn : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByColumn)
    CNOLCmdSortByColumn() : CNOLCmdSort(true, true, 4) {}
};

class CNOLCmdSortByRow : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByRow)
    CNOLCmdSortByRow() : CNOLCmdSort(true, true, 5) {}
};

class CNOLCmdConnectPin : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdConnectPin)
};

class CNOLCmdProperties : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdProperties)
    bool needsBusyBracket() const override { return false; }
};

class CNOLCmdLoadIntoCatalogix : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdLoadIntoCatalogix)
};

// The engine's own messages: project life, settings, symbols, layouts.
class CNOLCmdCloseProject : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCloseProject)
    bool savesActivityPlace() const override { return false; }
};

class CNOLCmdApplySettings : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdApplySettings)
    CNOLCmdApplySettings() { m_broadcast = true; }
};

class CNOLCmdAfterUpdateSymbol : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAfterUpdateSymbol)
};

// The host's five project strings (project name, description path, database name, project file path, snapshot).
class CNOLCmdOpenProject : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdOpenProject)
    bool savesActivityPlace() const override { return false; }
    std::string param1;
    std::string param2;
    std::string param3;
    std::string param4;
    std::string param5;
    int extra = 0;
};

class CNOLCmdBeforeCloseProject : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdBeforeCloseProject)
    bool savesActivityPlace() const override { return false; }
};

// A block the navigator asks to convert: its hierarchy path and objects (the block's index first).
class CNOLCmdConvertToZELBlock : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdConvertToZELBlock)
    CNOLCmdConvertToZELBlock() { m_cacheable = false; }
    CNOLIndexList path;
    CNOLIndexList objects;
};

class CNOLCmdSheetSerialize : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSheetSerialize)
    CNOLCmdSheetSerialize() { m_broadcast = true; }
};

// Selection cross-probing. `source` is the sender's tag.
class CNOLCmdUnselectAll : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUnselectAll)
    CNOLCmdUnselectAll() { m_broadcast = true; }
    std::string source;
};

class CNOLCmdSelectObject : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSelectObject)
    explicit CNOLCmdSelectObject(int mode = 1, std::string source = {}) : mode(mode), source(std::move(source)) {}
    // Pairs of {hierarchy path, objects}.
    std::vector<std::pair<CNOLIndexList, CNOLIndexList>> elements;
    int mode;
    Quarry::Index topIndex;
    Quarry::Index blockIndex;
    bool openDocuments = true;
    std::string source;
};

class CNOLCmdSelectObjectInternal : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSelectObjectInternal)
    explicit CNOLCmdSelectObjectInternal(int mode = 1, std::string source = {})
        : mode(mode), source(std::move(source)) {}
    // Head cells {first, second}.
    std::vector<std::pair<int, int>> cells;
    int mode;
    std::string source;
};

// A GUI test-tool message (1024 to 1037) with its two parameters, for the grid viewport that received it.
class CNOLCmdSilkTestMsg : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSilkTestMsg)
    CNOLCmdSilkTestMsg(int code = 0, int first = 0, int second = 0, int viewport = 0)
        : first(first), second(second), code(code), viewport(viewport) {}
    int first;
    int second;
    int code;
    int viewport;
    std::string answer;
};

// The host's replace-symbol dialog's choice.
class CNOLCmdReplaceSym : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdReplaceSym)
    std::string symbolName;
    std::string secondName;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    bool flag4 = false;
};

} // namespace NOL::NOLAPP
