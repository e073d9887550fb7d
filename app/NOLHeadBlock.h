#pragma once

// A sheet of a block window: one top block under one hierarchy path, with everything that shows and edits it: its
// view over the project's data provider, the grid adapter and command executor, and in the editor its own history,
// controller and database-update request. The dispatcher node under its document: it handles undo, redo, settings
// and layout storage itself and passes the other commands to its executor. The grid bound to it reaches the sheet's
// parts through ISheetInfo.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "grid/SheetInfo.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/QuarryValues.h"

#include <string>

namespace NOL::NOLCTRL {
class CNOLController;
}
namespace NOL::NOLHISTORY {
class CNOLHistory;
}
namespace NOL::GRIDCTRL {
class CNOLGridCtrl;
}

namespace NOL::NOLAPP {

class CNOLProject;
class CNOLQRYUpdateRequest;

// The value that identifies a sheet: the hierarchy path from a top block down to the instance, the block, and the
// block's object (the null identity until the block is loaded). Records order by path element by element (a path
// that is the prefix of another first), then by block index.
struct SNOLPathRecord {
    Quarry::ListT<Quarry::Index> path;
    Quarry::Index blockIndex;
    NOLDATALAYER::CNOLObjectUID topBlockUID;

    friend bool operator<(const SNOLPathRecord& a, const SNOLPathRecord& b) {
        if (a.path != b.path)
            return a.path < b.path;
        return a.blockIndex < b.blockIndex;
    }
};

class NOL_ENGINE_API CNOLHeadBlock : public CCmdDispatcherEx, public ISheetInfo {
public:
    class Impl;

    // Window kinds: the connectivity matrix, the flat symbol-attribute and the flat net-attribute table.
    enum { kindMatrix = 0, kindFlatSymbols = 1, kindFlatNets = 2 };
    // Data-busy reasons while the sheet is built, and while undo and redo run.
    static constexpr int busyBuild = 11;
    static constexpr int busyUndo = 12;
    static constexpr int busyRedo = 13;

    // Builds the sheet over the project's data provider: the view of the kind, its adapter, with a grid widget the
    // executor, and the saved layout. Without the read-only flag the sheet edits: it gets a controller on its own
    // history and an update request. The grid widget may be null (a sheet that is not shown).
    CNOLHeadBlock(bool readOnly, int kind, GRIDCTRL::CNOLGridCtrl* gridCtrl, const SNOLPathRecord& record,
                  CNOLProject* project);
    // A read-only sheet over grid objects its caller owns and keeps; the executor may be null.
    CNOLHeadBlock(const SNOLPathRecord& record, CNOLProject* project, NOLVIEWS::CNOLGView* view,
                  GRIDCTRL::CNOLGridAdapter* adapter, GRIDCTRL::CNOLGridExecutor* executor);
    ~CNOLHeadBlock() override;

    GRIDCTRL::CNOLGridAdapter* getGridAdapter() override;
    NOLVIEWS::CNOLGView* getView() override;
    GRIDCTRL::CNOLGridExecutor* getExecutor() override;
    CNOLHeadBlock* getOwner() override;

    void handle(CNOLCommand& command) override;
    void handleUpdate(CNOLCommand& command, IActionUpdate* target) override;

    // Null on a read-only sheet.
    NOLCTRL::CNOLController* getController() const;
    NOLHISTORY::CNOLHistory* getHistory() const;
    CNOLQRYUpdateRequest* getUpdateRequest() const;
    CNOLProject* getProject() const;
    const SNOLPathRecord& getPathRecord() const;
    // The hierarchy path from the top block down.
    const Quarry::ListT<Quarry::Index>& getPath() const;
    const Quarry::Index& getBlockIndex() const;
    const NOLDATALAYER::CNOLObjectUID& getTopBlockUID() const;
    GRIDCTRL::CNOLGridCtrl* getGridCtrl() const;
    // The name of the top block's object; "?" when the object is missing.
    std::string getBlockName() const;
    // With an empty path the block name; else the name of the block that holds the path's first instance, "" when
    // there is none.
    std::string getHierarchicalName() const;
    // The block name of the single selected head; "" unless exactly one head is selected.
    std::string getCurrentHeadName() const;
    // The database index of the single selected head's object; the empty index unless exactly one is selected.
    Quarry::Index getCurrentObjectIndex() const;
    // exact false: whether the sheet's own path is empty; exact true: whether the paths are equal.
    bool isPath(const Quarry::ListT<Quarry::Index>& path, bool exact) const;

    // On: the sheet's update request serves the host's changes (editing sheets only); the executor's replace-symbol
    // handler follows the flag.
    void activate(bool on);
    using CCmdDispatcherEx::activate;
    void setFocus();
    // Writes the table's layout into the project's layouts file; false when nothing was stored.
    bool saveLayout();

private:
    Impl* m_impl;
};

} // namespace NOL::NOLAPP
