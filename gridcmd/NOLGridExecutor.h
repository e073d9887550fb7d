#pragma once

// The grid command executor of one block window: the node of the dispatcher tree that carries out the host's
// commands on the window's grid and answers their status, and the one door through which the grid control and its
// data-command source turn cell edits, drags, drops, resizes and double clicks into changes of the design. What it
// changes goes through the block's controller and history; what it shows through the view, the adapter and the grid.
//
// It handles nothing itself: its implementation is its delegate child, which receives every command. A command
// runs inside a busy bracket (wait cursor, the data-busy lock with a reason code; at its end the grid's data lock
// cleared, the arrow cursor and the lock released), and the changes of one command form one history group.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "grid/ITableBase.h"
#include "model/NOLObjectUID.h"
#include "platform/host/UpdateRequest.h"
#include "platform/ngrid/core/Types.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NOL::NOLAPP {
class CNOLHeadBlock;
}
namespace NOL::NOLVIEWS {
class CNOLExExposeView;
class CNOLGView;
class CNOLGViewCellID;
} // namespace NOL::NOLVIEWS

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;
class CNOLGridCtrl;
class CNOLGridEditSession;
class CNOLGridExecutor;
struct SNOLPartDropRequest;

// The host's replace-selected callback: runs the dialog's choice as a command through the executor.
class NOL_ENGINE_API CNOLReplaceSym : public SkR::IReplaceSelected {
public:
    explicit CNOLReplaceSym(CNOLGridExecutor* owner) : m_owner(owner) {}
    // True when the command reached a handler that took it.
    bool replaceSelected(const char* symbolName, std::uint32_t unused, const char* secondName, std::uint32_t unused2,
                         unsigned char flag1, unsigned char flag2, unsigned char flag3, int flag4) override;

private:
    CNOLGridExecutor* m_owner;
};

class NOL_ENGINE_API CNOLGridExecutor : public NOLAPP::CCmdDispatcherEx {
public:
    class Impl;

    // Busy bracket codes: a command, a cell commit, a part placement, selecting placed parts, a symbol replacement, a
    // definitions check.
    enum {
        busyCommand = 1000,
        busyCommit = 201,
        busyPlacement = 202,
        busySelectPlaced = 203,
        busyReplace = 204,
        busyDefinitions = 205
    };

    // Nothing is owned; the block window gives the controller and the history (none on a read-only sheet).
    CNOLGridExecutor(CNOLGridCtrl* gridCtrl, NOLAPP::CNOLHeadBlock* headBlock, NOLVIEWS::CNOLGView* view,
                     CNOLGridAdapter* adapter);
    ~CNOLGridExecutor() override;

    // In-cell editing. The grid control's calls are virtual so that a grid's tests can record what the grid asks.
    virtual void startCellEdit(const SEditPosition& position, int forceLine, int unused, int editKind);
    void openFilterList(const SEditPosition& position);
    bool commitCellEdit(const NGrid::SCellId& cell, const std::string& oldText, const std::string& newText,
                        bool entryRow);
    // False when the cell takes no text (read-only, no matrix cell) or the design refused it (the controller has
    // said why and undone its part).
    virtual bool changeConnectionCell(const NGrid::SCellId& cell, const std::string& text);
    bool changeSelectedConnectionCells(const std::string& text);
    bool addEntryRow(const std::string& name, int headId, int editKind, const NOLDATALAYER::CNOLObjectUID& owner);
    bool editHeadName(int headId, bool instanceAxis);
    bool isEditing() const;
    CNOLGridEditSession* getEditSession() const;

    // The controller brings the data up to date (unless read-only), the grid recalculates its order and repaints
    // (unless closing). Always true.
    bool refreshData();

    // Drags and drops: reached by the grid's data events; they change nothing yet.
    bool dropAt(const NGrid::SCellId& cell);
    void beginDrag(int kind);
    bool canDropAt(const NGrid::SCellId& cell);
    bool startDrag();
    // A head the user resized or fitted, as one step of the block's history with the other selected heads of its
    // axis; false for the header (-2), true and nothing changed for a head the view does not know.
    bool resizeColumn(int headId, unsigned oldWidth, unsigned newWidth);
    bool resizeRow(int headId, unsigned oldHeight, unsigned newHeight);
    bool autofitColumn(int headId);
    bool autofitRow(int headId);
    // Shows or hides a head's children (pins 0) or pins (1); false for the filter head, and without pins for a head
    // that is always expanded.
    bool expandChildren(int headId, int pins);
    bool collapseChildren(int headId, int pins);
    // A part the host dropped on the cell (request: an SNOLPartDropRequest): placed next to the cell's head.
    bool dropPartAt(const NGrid::SCellId& cell, void* request);
    // Part placement: the part is converted by the host, imported, placed as an instance in the head's block with its
    // properties and pin numbers (and, for a reuse block, the block copied and merged) as one operation of the
    // controller; with select the new heads are ordered next to the head and selected. False changes nothing.
    bool placePartByName(int headId, const std::string& name, bool select);
    bool placeParts(int headId, const SNOLPartDropRequest& request, bool select);
    // The name cut at its first ":": partition before, symbol after; without ":" the partition is empty.
    static void splitPartName(const std::string& name, std::string& partition, std::string& symbol);
    // The property text's lines ("<token> <token> NAME=VALUE", each ending with CR): name to value, the first
    // occurrence of a name kept; a line with fewer tokens gives nothing.
    static void parsePropertyText(std::map<std::string, std::string>& out, const std::string& text);

    // The status cache is made dirty and due, then the cell's context menu opens at the screen point.
    virtual void showContextMenu(const NGrid::SCellId& cell, const lt::gui::CPoint& screenPoint);
    void registerReplaceSymbolHandler(bool active);
    // A group of the block's history around the following changes (the grid's auto-fill).
    void beginUndoGroup();
    void endUndoGroup();
    // Takes back what the open group recorded, in the design and the model, and closes the group, which leaves no
    // step behind; false when the design refused the take-back (the controller said why).
    bool cancelUndoGroup();
    // Makes the first head's header cell of the instance axis the focus cell and appends its view coordinates.
    void focusActivityCell(std::vector<NOLVIEWS::CNOLGViewCellID>& cells);
    void invalidateCommandStatus(bool now);
    CNOLReplaceSym* getReplaceSymbolCallback() const;

    // The expose-pins dialog over the built view, run modally; true when the user ended it with OK. The application's
    // dialog runs unless a test installs another runner (an empty one brings the dialog back).
    using ExposeDialogRunner = std::function<bool(NOLVIEWS::CNOLExExposeView&)>;
    static void setExposeDialogRunner(ExposeDialogRunner runner);

protected:
    // An executor over nothing, for a grid's tests: every operation finds no part and does nothing.
    CNOLGridExecutor();

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::GRIDCTRL
