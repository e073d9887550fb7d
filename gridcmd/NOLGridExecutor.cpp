#include "gridcmd/NOLGridExecutor.h"

namespace NOL::GRIDCTRL {

void CNOLGridExecutor::changeConnectionCell(const NGrid::SCellId&, const std::string&) {}

void CNOLGridExecutor::beginUndoGroup() {}

void CNOLGridExecutor::endUndoGroup() {}

void CNOLGridExecutor::refreshData() {}

void CNOLGridExecutor::showContextMenu(const NGrid::SCellId&, const lt::gui::CPoint&) {}

void CNOLGridExecutor::startCellEdit(const SEditPosition&, int, int, int) {}

void CNOLGridExecutor::invalidateCommandStatus(bool) {}

void CNOLGridExecutor::focusActivityCell(std::vector<NOLVIEWS::CNOLGViewCellID>&) {}

void CNOLGridExecutor::registerReplaceSymbolHandler(bool) {}

} // namespace NOL::GRIDCTRL
