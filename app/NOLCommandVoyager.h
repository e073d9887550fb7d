/*
 * Keeps the command classes in one macro list, NOL_VOYAGER_SLOTS, and expands it into forward
 * declarations and into CNOLCommandVoyager, which has one virtual visit overload per listed class
 * and one visitFreeN function per free slot. A command's accept calls voyager.visit(*this), so
 * overload resolution on the concrete class picks the slot and virtual dispatch picks the
 * visitor's override. The command source file expands the same list to define accept, getClassName
 * and getTypeNumber. Editing an entry changes the set and order of the visitor's virtual
 * functions, so every module built against this header must be rebuilt with it.
 */
#pragma once

// The command visitor: one slot per command class, in a fixed order that every visitor of the engine shares. Each
// slot takes the command of its class and answers false by default; what the answer means belongs to the caller.
// The free slots hold no command class; a visitor may fill them, but no command reaches them.

#include "app/NOLCommand.h"
#include "app/NOLExport.h"

// The slots in order: CLASS(slot, class) for a command class, FREE(slot) for a slot without one.
#define NOL_VOYAGER_SLOTS(CLASS, FREE)                                                                                 \
    CLASS(0, CNOLCmdLoadIntoCatalogix)                                                                                 \
    CLASS(1, CNOLCmdSheetSerialize)                                                                                    \
    FREE(2)                                                                                                            \
    CLASS(3, CNOLCmdCloseProject)                                                                                      \
    CLASS(4, CNOLCmdBeforeCloseProject)                                                                                \
    CLASS(5, CNOLCmdOpenProject)                                                                                       \
    CLASS(6, CNOLCmdConvertToZELBlock)                                                                                 \
    CLASS(7, CNOLCmdSilkTestMsg)                                                                                       \
    FREE(8)                                                                                                            \
    CLASS(9, CNOLCmdUnselectAll)                                                                                       \
    CLASS(10, CNOLCmdSelectObjectInternal)                                                                             \
    CLASS(11, CNOLCmdSelectObject)                                                                                     \
    FREE(12)                                                                                                           \
    CLASS(13, CNOLCmdApplySettings)                                                                                    \
    CLASS(14, CNOLCmdExportConnectionsBackplaneClip)                                                                   \
    CLASS(15, CNOLCmdExportConnectionsBackplaneFile)                                                                   \
    CLASS(16, CNOLCmdExportConnectionsClip)                                                                            \
    CLASS(17, CNOLCmdExportConnectionsFile)                                                                            \
    CLASS(18, CNOLCmdExportConnections)                                                                                \
    CLASS(19, CNOLCmdImportConnectionsBackplaneClip)                                                                   \
    CLASS(20, CNOLCmdImportConnectionsBackplaneFile)                                                                   \
    CLASS(21, CNOLCmdImportConnectionsClip)                                                                            \
    CLASS(22, CNOLCmdImportConnectionsFile)                                                                            \
    CLASS(23, CNOLCmdImportConnections)                                                                                \
    CLASS(24, CNOLCmdExpandPins)                                                                                       \
    CLASS(25, CNOLCmdCollapsePins)                                                                                     \
    CLASS(26, CNOLCmdAutofitSelection)                                                                                 \
    CLASS(27, CNOLCmdExpand)                                                                                           \
    CLASS(28, CNOLCmdCollapse)                                                                                         \
    CLASS(29, CNOLCmdSortByRow)                                                                                        \
    CLASS(30, CNOLCmdSortByColumn)                                                                                     \
    FREE(31)                                                                                                           \
    CLASS(32, CNOLCmdSortByTypeAll)                                                                                    \
    FREE(33)                                                                                                           \
    CLASS(34, CNOLCmdSortByNameAll)                                                                                    \
    FREE(35)                                                                                                           \
    CLASS(36, CNOLCmdSortByHierarchyAll)                                                                               \
    CLASS(37, CNOLCmdSort)                                                                                             \
    FREE(38)                                                                                                           \
    CLASS(39, CNOLCmdHideIncomingItems)                                                                                \
    CLASS(40, CNOLCmdSliceDice)                                                                                        \
    CLASS(41, CNOLCmdToggleView)                                                                                       \
    CLASS(42, CNOLCmdEditCopyEntireTable)                                                                              \
    CLASS(43, CNOLCmdEditStartFilter)                                                                                  \
    CLASS(44, CNOLCmdEditStartComboBox)                                                                                \
    CLASS(45, CNOLCmdEditStartEditLine)                                                                                \
    CLASS(46, CNOLCmdEditUnhide)                                                                                       \
    CLASS(47, CNOLCmdEditHide)                                                                                         \
    CLASS(48, CNOLCmdEditSelectAll)                                                                                    \
    CLASS(49, CNOLCmdEditRedo)                                                                                         \
    CLASS(50, CNOLCmdEditUndo)                                                                                         \
    CLASS(51, CNOLCmdEditDelete)                                                                                       \
    CLASS(52, CNOLCmdEditPaste)                                                                                        \
    CLASS(53, CNOLCmdEditCopy)                                                                                         \
    CLASS(54, CNOLCmdEditCut)                                                                                          \
    CLASS(55, CNOLCmdUnhideAll)                                                                                        \
    CLASS(56, CNOLCmdShowHidden)                                                                                       \
    CLASS(57, CNOLCmdFilters)                                                                                          \
    CLASS(58, CNOLCmdSmashRB)                                                                                          \
    CLASS(59, CNOLCmdClearBackups)                                                                                     \
    CLASS(60, CNOLCmdBackup)                                                                                           \
    CLASS(61, CNOLCmdRollback)                                                                                         \
    CLASS(62, CNOLCmdClearHighlights)                                                                                  \
    CLASS(63, CNOLCmdAfterUpdateSymbol)                                                                                \
    CLASS(64, CNOLCmdUpdateSym)                                                                                        \
    CLASS(65, CNOLCmdReplaceSym)                                                                                       \
    CLASS(66, CNOLCmdReplaceSymDlgOpen)                                                                                \
    CLASS(67, CNOLCmdConnectPin)                                                                                       \
    CLASS(68, CNOLCmdUnGroup)                                                                                          \
    CLASS(69, CNOLCmdGroup)                                                                                            \
    CLASS(70, CNOLCmdRipNet)                                                                                           \
    CLASS(71, CNOLCmdAddMissingPorts)                                                                                  \
    FREE(72)                                                                                                           \
    CLASS(73, CNOLCmdCreateFromDiffPair)                                                                               \
    CLASS(74, CNOLCmdCreateDiffPair)                                                                                   \
    CLASS(75, CNOLCmdPushBlock)                                                                                        \
    CLASS(76, CNOLCmdProperties)                                                                                       \
    CLASS(77, CNOLCmdPushToVerilog)                                                                                    \
    CLASS(78, CNOLCmdPushToVHDL)                                                                                       \
    CLASS(79, CNOLCmdAddHDLModel)                                                                                      \
    CLASS(80, CNOLCmdGotoHdlDesign)                                                                                    \
    CLASS(81, CNOLCmdPushDownToFub)                                                                                    \
    CLASS(82, CNOLCmdDisconnectAll)                                                                                    \
    CLASS(83, CNOLCmdExtExposePins)                                                                                    \
    CLASS(84, CNOLCmdExposePins)                                                                                       \
    FREE(85)                                                                                                           \
    CLASS(86, CNOLCmdAddPower)                                                                                         \
    CLASS(87, CNOLCmdAddGround)                                                                                        \
    CLASS(88, CNOLCmdAddPort)                                                                                          \
    CLASS(89, CNOLCmdAddBus)                                                                                           \
    CLASS(90, CNOLCmdAddNet)                                                                                           \
    CLASS(91, CNOLCmdAddFub)

namespace NOL::NOLAPP {

// Forward-declares each listed class inside NOL::NOLAPP; an incomplete type is enough for visit to
// take it by reference, and NOLCommands.h, which includes this header, defines the classes
// afterwards.
#define NOL_VOYAGER_DECLARE_CLASS(slot, Class) class Class;
// A free slot names no class, so it declares nothing; the helper macros are undefined right after
// use so the names stay open for later expansions.
#define NOL_VOYAGER_DECLARE_FREE(slot)
// Every class named in the list must be defined as a command class in NOL::NOLAPP, because the
// command source file defines accept, getClassName and getTypeNumber for each of them; a name
// listed here but never defined fails only when those definitions are compiled or linked.
NOL_VOYAGER_SLOTS(NOL_VOYAGER_DECLARE_CLASS, NOL_VOYAGER_DECLARE_FREE)
#undef NOL_VOYAGER_DECLARE_CLASS
#undef NOL_VOYAGER_DECLARE_FREE

class CNOLCommandVoyager {
public:
// Each class slot is a visit overload taking its command by its own class and answering false
// unless a visitor overrides it. Matching is exact: CNOLCmdSortByNameAll's accept passes a
// CNOLCmdSortByNameAll&, so it reaches visit(CNOLCmdSortByNameAll&) and, when that slot is not
// overridden, answers false instead of falling back to visit(CNOLCmdSort&). Only classes without a
// slot of their own, such as CNOLCmdExpandAll, land in their base's slot, because they inherit the
// base's accept and its *this has the base's type.
#define NOL_VOYAGER_SLOT_CLASS(slot, Class)                                                                            \
    virtual bool visit(Class&) {                                                                                       \
        return false;                                                                                                  \
    }
// A free slot becomes a function named by pasting the number, so FREE(2) gives visitFree2 and
// FREE(85) gives visitFree85, each taking any CNOLCommand. The accept definitions call only visit,
// never these, so an override of a free slot runs only when a visitor calls it itself.
#define NOL_VOYAGER_SLOT_FREE(slot)                                                                                    \
    virtual bool visitFree##slot(CNOLCommand&) {                                                                       \
        return false;                                                                                                  \
    }
    // Expands the list in slot order inside the class, so the virtual functions follow that order.
    // A visitor subclass that overrides some visit overloads hides the rest for calls made through
    // its own type, but accept calls through a CNOLCommandVoyager&, where lookup finds every
    // overload and dispatches virtually; a visitor overriding one slot therefore needs no
    // using-declaration for commands to reach it.
    NOL_VOYAGER_SLOTS(NOL_VOYAGER_SLOT_CLASS, NOL_VOYAGER_SLOT_FREE)
#undef NOL_VOYAGER_SLOT_CLASS
#undef NOL_VOYAGER_SLOT_FREE

protected:
    // No destructor slot: nobody deletes a visitor through this base.
    ~CNOLCommandVoyager() = default;
};

} // namespace NOL::NOLAPP
