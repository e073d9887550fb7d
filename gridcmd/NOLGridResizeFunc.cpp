// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLGView.h"

#include "gridcmd/NOLGridResizeFunc.h"

#include "app/NOLHeadBlock.h"
#include "grid/NOLGridCtrl.h"
#include "views/NOLGViewCell.h"

#include <memory>

namespace NOL::GRIDCTRL {

namespace {

constexpr int kRowHeight = 25;
constexpr int kColumnWidth = 26;
// The size a head stored without a width goes back to.
constexpr int kUnsetSize = 25;

CNOLGridCtrl* gridOf(const CNOLGridFunc& function) {
    return function.getSheet() ? function.getSheet()->getGridCtrl() : nullptr;
}

NOLVIEWS::CNOLGViewCell* headOf(const CNOLGridFunc& function, int headId) {
    NOLVIEWS::CNOLGView* view = function.getSheet() ? function.getSheet()->getView() : nullptr;
    // The view owns its heads; their graph attributes are the grid's to keep.
    return view ? const_cast<NOLVIEWS::CNOLGViewCell*>(view->getHeadId(headId)) : nullptr;
}

} // namespace

bool CNOLGridFunc::execute() {
    notifyBefore();
    const bool applied = apply();
    notifyAfter();
    return applied;
}

CNOLResizeCellFunc::CNOLResizeCellFunc() {
    setName("ResizeCell");
}

CNOLResizeCellFunc::CNOLResizeCellFunc(const CNOLResizeCellFunc& other) = default;

void CNOLResizeCellFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}

bool CNOLResizeCellFunc::apply() {
    if (CNOLGridCtrl* grid = gridOf(*this)) {
        if (m_column)
            grid->getEngine().setProperty(kColumnWidth, m_headId, static_cast<unsigned>(m_width));
        else
            grid->getEngine().setProperty(kRowHeight, m_headId, static_cast<unsigned>(m_height));
    }
    NOLVIEWS::CNOLGViewCell* head = headOf(*this, m_headId);
    if (!head)
        return true;
    NOLVIEWS::SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    if (m_width != 0)
        graph.m_width = m_width;
    if (m_height != 0)
        graph.m_height = m_height;
    head->setGraphAttr(graph);
    return true;
}

void CNOLResizeCellFunc::setSizes(int width, int height, int oldWidth, int oldHeight, bool column) {
    m_width = width;
    m_height = height;
    m_oldWidth = oldWidth;
    m_oldHeight = oldHeight;
    m_column = column;
}

void CNOLResizeCellFunc::update(int width, int height, bool column) {
    m_width = width;
    m_height = height;
    m_column = column;
}

void CNOLCreateUndoFunc::acceptFunction(CNOLResizeCellFunc* function) {
    auto undo = std::make_unique<CNOLResizeCellFunc>(*function);
    // A head the view lost keeps the sizes the executor gave as the old ones.
    int width = function->getOldWidth();
    int height = function->getOldHeight();
    if (const NOLVIEWS::CNOLGViewCell* head = headOf(*function, function->getHeadId())) {
        NOLVIEWS::SNOLGGraphCell graph;
        head->getGraphAttr(graph);
        width = graph.m_width;
        height = graph.m_height;
        if (width == -1)
            width = height = kUnsetSize;
    }
    undo->update(width, height, function->isColumn());
    setFunction(std::move(undo));
}

void CNOLCreateRedoFunc::acceptFunction(CNOLResizeCellFunc* function) {
    auto redo = std::make_unique<CNOLResizeCellFunc>(*function);
    redo->update(function->getWidth(), function->getHeight(), function->isColumn());
    setFunction(std::move(redo));
}

} // namespace NOL::GRIDCTRL
