/*
 * Defines the command classes as data carriers that a visitor tells apart by slot. Each class
 * names itself with NOL_COMMAND_CLASS, which declares accept, getClassName and getTypeNumber, or
 * with NOL_COMMAND_CLASS_NO_SLOT, which leaves accept to its base. Families share fields through a
 * base class, and their concrete subclasses only preset those fields in their constructors, such
 * as port directions, push targets and sort kinds. The CNOLCommand flags a class changes
 * (broadcast, cacheable, busy bracket, activity place, edit command) are set by overrides or in
 * the constructor.
 */
#pragma once

// The command classes. They are data: each carries what its handlers read, answers its visitor slot, its class
// name and its type number. Commands live on the stack of their sender for one execute or update walk; a
// dispatcher changes only the handled flag.

#include "app/NOLCommandVoyager.h"
#include "app/NOLExport.h"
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
class NOL_ENGINE_API CNOLCmdEditUndo : public CNOLCmdEditCommand {
    // The macro opens with public:, so everything that follows it in a class is public. The seven
    // edit commands carry no data and differ only in name, number and slot, with isEditCommand
    // true from CNOLCmdEditCommand.
    NOL_COMMAND_CLASS(CNOLCmdEditUndo)
};

class NOL_ENGINE_API CNOLCmdEditRedo : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditRedo)
};

class NOL_ENGINE_API CNOLCmdEditCut : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditCut)
};

class NOL_ENGINE_API CNOLCmdEditCopy : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditCopy)
};

class NOL_ENGINE_API CNOLCmdEditPaste : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditPaste)
};

class NOL_ENGINE_API CNOLCmdEditDelete : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditDelete)
};

class NOL_ENGINE_API CNOLCmdEditSelectAll : public CNOLCmdEditCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditSelectAll)
};

// Grid view and editing commands.
class NOL_ENGINE_API CNOLCmdEditCopyEntireTable : public CNOLCommand {
    // Derives from CNOLCommand, not CNOLCmdEditCommand, so despite the Edit prefix isEditCommand
    // stays false and an open in-cell editor is not handed it first; the three Start commands
    // below are the same.
    NOL_COMMAND_CLASS(CNOLCmdEditCopyEntireTable)
};

class NOL_ENGINE_API CNOLCmdEditStartEditLine : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditStartEditLine)
};

class NOL_ENGINE_API CNOLCmdEditStartComboBox : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditStartComboBox)
};

class NOL_ENGINE_API CNOLCmdEditStartFilter : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditStartFilter)
};

// Answers false from savesActivityPlace, as do CNOLCmdFilters, CNOLCmdCloseProject,
// CNOLCmdOpenProject and CNOLCmdBeforeCloseProject; every other class here keeps the default true.
class NOL_ENGINE_API CNOLCmdToggleView : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdToggleView)
    bool savesActivityPlace() const override { return false; }
};

class NOL_ENGINE_API CNOLCmdFilters : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdFilters)
    bool savesActivityPlace() const override { return false; }
};

class NOL_ENGINE_API CNOLCmdSliceDice : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSliceDice)
};

class NOL_ENGINE_API CNOLCmdHideIncomingItems : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdHideIncomingItems)
};

class NOL_ENGINE_API CNOLCmdAddMissingPorts : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddMissingPorts)
};

class NOL_ENGINE_API CNOLCmdExpandPins : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdExpandPins)
};

class NOL_ENGINE_API CNOLCmdCollapsePins : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCollapsePins)
};

// Expanding and collapsing share a slot; `all` tells the whole axis (true) from the selected heads (false).
class NOL_ENGINE_API CNOLCmdExpand : public CNOLCommand {
    // A bare CNOLCmdExpand has all false and acts on the selected heads; CNOLCmdExpandAll presets
    // true and, having no slot, arrives at visit(CNOLCmdExpand&) as well, so a handler must read
    // all rather than the class.
    NOL_COMMAND_CLASS(CNOLCmdExpand)
    explicit CNOLCmdExpand(bool all = false) : all(all) {}
    bool all;
};

class NOL_ENGINE_API CNOLCmdExpandAll : public CNOLCmdExpand {
    // Keeps its own class name and type number, so the status cache keys it apart from
    // CNOLCmdExpand even though both reach the same slot.
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdExpandAll)
    CNOLCmdExpandAll() : CNOLCmdExpand(true) {}
};

class NOL_ENGINE_API CNOLCmdCollapse : public CNOLCommand {
    // Mirrors CNOLCmdExpand: CNOLCmdCollapseAll presets all true and shares this slot.
    NOL_COMMAND_CLASS(CNOLCmdCollapse)
    explicit CNOLCmdCollapse(bool all = false) : all(all) {}
    bool all;
};

class NOL_ENGINE_API CNOLCmdCollapseAll : public CNOLCmdCollapse {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdCollapseAll)
    CNOLCmdCollapseAll() : CNOLCmdCollapse(true) {}
};

// Connectivity exchange: through the clipboard or a file, of the block or of its backplane.
class NOL_ENGINE_API CNOLCmdImportConnections : public CNOLCommand {
    // Unlike the expand family, each preset subclass has its own slot, so a visitor handling only
    // visit(CNOLCmdImportConnections&) receives only commands built as this base class, with
    // whatever flags the sender passed.
    NOL_COMMAND_CLASS(CNOLCmdImportConnections)
    CNOLCmdImportConnections(bool clipboard = false, bool backplane = false)
        : clipboard(clipboard), backplane(backplane) {}
    bool clipboard;
    bool backplane;
};

class NOL_ENGINE_API CNOLCmdImportConnectionsFile : public CNOLCmdImportConnections {
    // Presets for the four subclasses: File is (false, false), Clip (true, false), BackplaneFile
    // (false, true), BackplaneClip (true, true).
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsFile)
    CNOLCmdImportConnectionsFile() : CNOLCmdImportConnections(false, false) {}
};

class NOL_ENGINE_API CNOLCmdImportConnectionsClip : public CNOLCmdImportConnections {
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsClip)
    CNOLCmdImportConnectionsClip() : CNOLCmdImportConnections(true, false) {}
};

class NOL_ENGINE_API CNOLCmdImportConnectionsBackplaneFile : public CNOLCmdImportConnections {
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsBackplaneFile)
    CNOLCmdImportConnectionsBackplaneFile() : CNOLCmdImportConnections(false, true) {}
};

class NOL_ENGINE_API CNOLCmdImportConnectionsBackplaneClip : public CNOLCmdImportConnections {
    NOL_COMMAND_CLASS(CNOLCmdImportConnectionsBackplaneClip)
    CNOLCmdImportConnectionsBackplaneClip() : CNOLCmdImportConnections(true, true) {}
};

class NOL_ENGINE_API CNOLCmdExportConnections : public CNOLCommand {
    // The same split as import: four preset subclasses with the same flag pairs, each with a slot
    // of its own.
    NOL_COMMAND_CLASS(CNOLCmdExportConnections)
    CNOLCmdExportConnections(bool clipboard = false, bool backplane = false)
        : clipboard(clipboard), backplane(backplane) {}
    bool clipboard;
    bool backplane;
};

class NOL_ENGINE_API CNOLCmdExportConnectionsFile : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsFile)
    CNOLCmdExportConnectionsFile() : CNOLCmdExportConnections(false, false) {}
};

class NOL_ENGINE_API CNOLCmdExportConnectionsClip : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsClip)
    CNOLCmdExportConnectionsClip() : CNOLCmdExportConnections(true, false) {}
};

class NOL_ENGINE_API CNOLCmdExportConnectionsBackplaneFile : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsBackplaneFile)
    CNOLCmdExportConnectionsBackplaneFile() : CNOLCmdExportConnections(false, true) {}
};

class NOL_ENGINE_API CNOLCmdExportConnectionsBackplaneClip : public CNOLCmdExportConnections {
    NOL_COMMAND_CLASS(CNOLCmdExportConnectionsBackplaneClip)
    CNOLCmdExportConnectionsBackplaneClip() : CNOLCmdExportConnections(true, true) {}
};

// Pushing into a block: `schematic` is 1 for the schematic, 0 for the ZEL block.
class NOL_ENGINE_API CNOLCmdPushBlock : public CNOLCommand {
    // schematic is an int, not a bool; CNOLCmdPushSCH presets 1 and CNOLCmdPushZEL 0, and neither
    // has a slot, so both reach visit(CNOLCmdPushBlock&) and a handler tells them apart only by
    // this field.
    NOL_COMMAND_CLASS(CNOLCmdPushBlock)
    explicit CNOLCmdPushBlock(int schematic = 0) : schematic(schematic) {}
    int schematic;
};

class NOL_ENGINE_API CNOLCmdPushSCH : public CNOLCmdPushBlock {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdPushSCH)
    CNOLCmdPushSCH() : CNOLCmdPushBlock(1) {}
};

class NOL_ENGINE_API CNOLCmdPushZEL : public CNOLCmdPushBlock {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdPushZEL)
    CNOLCmdPushZEL() : CNOLCmdPushBlock(0) {}
};

// Creation commands.
class NOL_ENGINE_API CNOLCmdAddNet : public CNOLCommand {
    // The creation commands carry nothing beyond the base flags and id.
    NOL_COMMAND_CLASS(CNOLCmdAddNet)
};

class NOL_ENGINE_API CNOLCmdAddBus : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddBus)
};

class NOL_ENGINE_API CNOLCmdAddFub : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddFub)
};

// A port of one direction; the id's place in its range is read by the handler.
class NOL_ENGINE_API CNOLCmdAddPort : public CNOLCommand {
    // direction starts empty; the seven subclasses preset IN, OUT, BI, TRI, ANALOG, OCL and OEM
    // and all share this slot, so a handler reads direction, not the class.
    NOL_COMMAND_CLASS(CNOLCmdAddPort)
    explicit CNOLCmdAddPort(std::string direction = {}) : direction(std::move(direction)) {}
    std::string direction;
};

// Gets a name and type number of its own, so its status is cached apart from its siblings, while
// its accept is the one inherited from CNOLCmdAddPort.
class NOL_ENGINE_API CNOLCmdAddPortIN : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortIN)
    CNOLCmdAddPortIN() : CNOLCmdAddPort("IN") {}
};

class NOL_ENGINE_API CNOLCmdAddPortOUT : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortOUT)
    CNOLCmdAddPortOUT() : CNOLCmdAddPort("OUT") {}
};

class NOL_ENGINE_API CNOLCmdAddPortBI : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortBI)
    CNOLCmdAddPortBI() : CNOLCmdAddPort("BI") {}
};

class NOL_ENGINE_API CNOLCmdAddPortTRI : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortTRI)
    CNOLCmdAddPortTRI() : CNOLCmdAddPort("TRI") {}
};

class NOL_ENGINE_API CNOLCmdAddPortANALOG : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortANALOG)
    CNOLCmdAddPortANALOG() : CNOLCmdAddPort("ANALOG") {}
};

class NOL_ENGINE_API CNOLCmdAddPortOCL : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortOCL)
    CNOLCmdAddPortOCL() : CNOLCmdAddPort("OCL") {}
};

class NOL_ENGINE_API CNOLCmdAddPortOEM : public CNOLCmdAddPort {
    NOL_COMMAND_CLASS_NO_SLOT(CNOLCmdAddPortOEM)
    CNOLCmdAddPortOEM() : CNOLCmdAddPort("OEM") {}
};

// Power and ground taps.
class NOL_ENGINE_API CNOLCmdAddTap : public CNOLCommand {};

// CNOLCmdAddTap declares no slot, name or number and so stays abstract; only power and ground can
// be built, and each reaches its own slot.
class NOL_ENGINE_API CNOLCmdAddPower : public CNOLCmdAddTap {
    NOL_COMMAND_CLASS(CNOLCmdAddPower)
};

class NOL_ENGINE_API CNOLCmdAddGround : public CNOLCmdAddTap {
    NOL_COMMAND_CLASS(CNOLCmdAddGround)
};

// Hierarchy, HDL, net and symbol commands.
class NOL_ENGINE_API CNOLCmdPushDownToFub : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdPushDownToFub)
};

class NOL_ENGINE_API CNOLCmdGotoHdlDesign : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdGotoHdlDesign)
};

class NOL_ENGINE_API CNOLCmdAddHDLModel : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAddHDLModel)
};

class NOL_ENGINE_API CNOLCmdPushToVHDL : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdPushToVHDL)
};

class NOL_ENGINE_API CNOLCmdPushToVerilog : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdPushToVerilog)
};

class NOL_ENGINE_API CNOLCmdDisconnectAll : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdDisconnectAll)
};

class NOL_ENGINE_API CNOLCmdCreateDiffPair : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCreateDiffPair)
};

class NOL_ENGINE_API CNOLCmdCreateFromDiffPair : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCreateFromDiffPair)
};

class NOL_ENGINE_API CNOLCmdRipNet : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdRipNet)
};

class NOL_ENGINE_API CNOLCmdExposePins : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdExposePins)
};

class NOL_ENGINE_API CNOLCmdExtExposePins : public CNOLCommand {
    // One of the two classes, with CNOLCmdProperties, that answer false from needsBusyBracket, so
    // the grid executor runs it outside its busy bracket.
    NOL_COMMAND_CLASS(CNOLCmdExtExposePins)
    bool needsBusyBracket() const override { return false; }
};

class NOL_ENGINE_API CNOLCmdReplaceSymDlgOpen : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdReplaceSymDlgOpen)
};

class NOL_ENGINE_API CNOLCmdUpdateSym : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUpdateSym)
};

class NOL_ENGINE_API CNOLCmdClearHighlights : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdClearHighlights)
};

// Savepoints of a block; the rollback's savepoint is the id's place in its range.
class NOL_ENGINE_API CNOLCmdRollback : public CNOLCommand {
    // No savepoint field: the sender conveys it through setId, as the id's place in its range.
    NOL_COMMAND_CLASS(CNOLCmdRollback)
};

class NOL_ENGINE_API CNOLCmdBackup : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdBackup)
};

class NOL_ENGINE_API CNOLCmdClearBackups : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdClearBackups)
};

class NOL_ENGINE_API CNOLCmdSmashRB : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSmashRB)
};

// Sizing, hiding and grouping.
class NOL_ENGINE_API CNOLCmdAutofitSelection : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAutofitSelection)
};

class NOL_ENGINE_API CNOLCmdEditHide : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditHide)
};

class NOL_ENGINE_API CNOLCmdEditUnhide : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdEditUnhide)
};

class NOL_ENGINE_API CNOLCmdShowHidden : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdShowHidden)
};

class NOL_ENGINE_API CNOLCmdUnhideAll : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUnhideAll)
};

class NOL_ENGINE_API CNOLCmdGroup : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdGroup)
};

class NOL_ENGINE_API CNOLCmdUnGroup : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUnGroup)
};

// Sorting. `kind`: 0 current order, 1 name, 2 type, 3 hierarchy, 4 column, 5 row; `wholeAxis` sorts the whole axis
// rather than below the current head; `sorterFlag` is handed to the sorter.
class NOL_ENGINE_API CNOLCmdSort : public CNOLCommand {
    // The defaults (false, false, 0) sort in the current order below the current head. Each preset
    // subclass passes sorterFlag and wholeAxis true with its kind and has a slot of its own, so a
    // visitor handling only visit(CNOLCmdSort&) never sees a preset sort.
    NOL_COMMAND_CLASS(CNOLCmdSort)
    CNOLCmdSort(bool sorterFlag = false, bool wholeAxis = false, int kind = 0)
        : sorterFlag(sorterFlag), wholeAxis(wholeAxis), kind(kind) {}
    bool sorterFlag;
    bool wholeAxis;
    int kind;
};

class NOL_ENGINE_API CNOLCmdSortByNameAll : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByNameAll)
    CNOLCmdSortByNameAll() : CNOLCmdSort(true, true, 1) {}
};

// Worked preset: builds (true, true, 2), a whole-axis sort by type; the column and row subclasses
// below use kinds 4 and 5.
class NOL_ENGINE_API CNOLCmdSortByTypeAll : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByTypeAll)
    CNOLCmdSortByTypeAll() : CNOLCmdSort(true, true, 2) {}
};

class NOL_ENGINE_API CNOLCmdSortByHierarchyAll : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByHierarchyAll)
    CNOLCmdSortByHierarchyAll() : CNOLCmdSort(true, true, 3) {}
};

class NOL_ENGINE_API CNOLCmdSortByColumn : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByColumn)
    CNOLCmdSortByColumn() : CNOLCmdSort(true, true, 4) {}
};

class NOL_ENGINE_API CNOLCmdSortByRow : public CNOLCmdSort {
    NOL_COMMAND_CLASS(CNOLCmdSortByRow)
    CNOLCmdSortByRow() : CNOLCmdSort(true, true, 5) {}
};

class NOL_ENGINE_API CNOLCmdConnectPin : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdConnectPin)
};

class NOL_ENGINE_API CNOLCmdProperties : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdProperties)
    bool needsBusyBracket() const override { return false; }
};

class NOL_ENGINE_API CNOLCmdLoadIntoCatalogix : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdLoadIntoCatalogix)
};

// The engine's own messages: project life, settings, symbols, layouts.
class NOL_ENGINE_API CNOLCmdCloseProject : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdCloseProject)
    bool savesActivityPlace() const override { return false; }
};

// The constructor sets m_broadcast so isBroadcast answers true; CNOLCmdSheetSerialize and
// CNOLCmdUnselectAll do the same, and no other class here does.
class NOL_ENGINE_API CNOLCmdApplySettings : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdApplySettings)
    CNOLCmdApplySettings() { m_broadcast = true; }
};

class NOL_ENGINE_API CNOLCmdAfterUpdateSymbol : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdAfterUpdateSymbol)
};

// The host's five project strings (project name, description path, database name, project file path, snapshot).
class NOL_ENGINE_API CNOLCmdOpenProject : public CNOLCommand {
    // Default-constructed, so a sender fills the five strings and extra after construction; any
    // left unfilled stays empty, and extra stays 0.
    NOL_COMMAND_CLASS(CNOLCmdOpenProject)
    bool savesActivityPlace() const override { return false; }
    std::string param1;
    std::string param2;
    std::string param3;
    std::string param4;
    std::string param5;
    int extra = 0;
};

class NOL_ENGINE_API CNOLCmdBeforeCloseProject : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdBeforeCloseProject)
    bool savesActivityPlace() const override { return false; }
};

// A block the navigator asks to convert: its hierarchy path and objects (the block's index first).
class NOL_ENGINE_API CNOLCmdConvertToZELBlock : public CNOLCommand {
    // The only class here that clears m_cacheable, so isCacheable answers false for it and true
    // for every other class.
    NOL_COMMAND_CLASS(CNOLCmdConvertToZELBlock)
    CNOLCmdConvertToZELBlock() { m_cacheable = false; }
    CNOLIndexList path;
    CNOLIndexList objects;
};

class NOL_ENGINE_API CNOLCmdSheetSerialize : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdSheetSerialize)
    CNOLCmdSheetSerialize() { m_broadcast = true; }
};

// Selection cross-probing. `source` is the sender's tag.
class NOL_ENGINE_API CNOLCmdUnselectAll : public CNOLCommand {
    NOL_COMMAND_CLASS(CNOLCmdUnselectAll)
    CNOLCmdUnselectAll() { m_broadcast = true; }
    std::string source;
};

class NOL_ENGINE_API CNOLCmdSelectObject : public CNOLCommand {
    // mode defaults to 1 and source to empty, and openDocuments starts true; the sender fills
    // elements, topIndex and blockIndex after construction.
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

class NOL_ENGINE_API CNOLCmdSelectObjectInternal : public CNOLCommand {
    // A class and slot apart from CNOLCmdSelectObject: it carries head cells as integer pairs
    // instead of index paths, with the same defaults for mode and source.
    NOL_COMMAND_CLASS(CNOLCmdSelectObjectInternal)
    explicit CNOLCmdSelectObjectInternal(int mode = 1, std::string source = {})
        : mode(mode), source(std::move(source)) {}
    // Head cells {first, second}.
    std::vector<std::pair<int, int>> cells;
    int mode;
    std::string source;
};

// A GUI test-tool message (1024 to 1037) with its two parameters, for the grid viewport that received it.
class NOL_ENGINE_API CNOLCmdSilkTestMsg : public CNOLCommand {
    // The parameters come in the order code, first, second, viewport, while the fields are
    // declared first, second, code, viewport; CNOLCmdSilkTestMsg(1030, 5, 7, 2) gives code 1030,
    // first 5, second 7, viewport 2. answer has no parameter and starts empty.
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
class NOL_ENGINE_API CNOLCmdReplaceSym : public CNOLCommand {
    // Default-constructed with both names empty and all four flags false; the sender sets them
    // from the dialog's choice.
    NOL_COMMAND_CLASS(CNOLCmdReplaceSym)
    std::string symbolName;
    std::string secondName;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
    bool flag4 = false;
};

} // namespace NOL::NOLAPP
