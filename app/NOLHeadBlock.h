#pragma once

// A sheet of a block window: one top block under one hierarchy path, with the view, grid adapter and command
// executor that show and edit it. The dispatcher node under its document; the grid bound to it reaches the sheet's
// parts through ISheetInfo.
//
// This head block is given its view, adapter and executor (it does not own them) and answers for them; building
// its own history, controller, view and executor, and its command handling, join it later.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "grid/SheetInfo.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/QuarryValues.h"

namespace NOL::NOLAPP {

class CNOLProject;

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

    // The parts are not owned; the executor may be null (a sheet without a grid widget).
    CNOLHeadBlock(const SNOLPathRecord& record, CNOLProject* project, NOLVIEWS::CNOLGView* view,
                  GRIDCTRL::CNOLGridAdapter* adapter, GRIDCTRL::CNOLGridExecutor* executor);
    ~CNOLHeadBlock() override;

    GRIDCTRL::CNOLGridAdapter* getGridAdapter() override;
    NOLVIEWS::CNOLGView* getView() override;
    GRIDCTRL::CNOLGridExecutor* getExecutor() override;
    CNOLHeadBlock* getOwner() override;

    CNOLProject* getProject() const;
    const SNOLPathRecord& getPathRecord() const;
    // The hierarchy path from the top block down.
    const Quarry::ListT<Quarry::Index>& getPath() const;
    const Quarry::Index& getBlockIndex() const;
    const NOLDATALAYER::CNOLObjectUID& getTopBlockUID() const;
    // exact false: whether the sheet's own path is empty; exact true: whether the paths are equal.
    bool isPath(const Quarry::ListT<Quarry::Index>& path, bool exact) const;

private:
    Impl* m_impl;
};

} // namespace NOL::NOLAPP
