#pragma once

// What a grid widget asks of the sheet bound to it: the sheet owns the adapter, the view and the command executor,
// and the grid reaches them only through this interface. A block window's head block implements it.

namespace NOL {

namespace NOLVIEWS {
class CNOLGView;
}
namespace GRIDCTRL {
class CNOLGridAdapter;
class CNOLGridExecutor;
} // namespace GRIDCTRL
namespace NOLAPP {
class CNOLHeadBlock;
}

class ISheetInfo {
public:
    virtual GRIDCTRL::CNOLGridAdapter* getGridAdapter() = 0;
    virtual NOLVIEWS::CNOLGView* getView() = 0;
    // Null where the sheet has no grid widget (a sheet printed without one): callers skip every executor call.
    virtual GRIDCTRL::CNOLGridExecutor* getExecutor() = 0;
    // The head block that owns the sheet, as the dispatcher of its commands.
    virtual NOLAPP::CNOLHeadBlock* getOwner() = 0;

protected:
    ~ISheetInfo() = default;
};

} // namespace NOL
