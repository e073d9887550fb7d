// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLWindow.h"

#include "app/NOLProject.h"
#include "app/NOLViewDocument.h"
#include "grid/NOLGridCtrl.h"

#include <vector>

namespace NOL::NOLAPP {

// The window owns the grid control, created here over the tab page. Only a window built as a
// viewer serves showBlock.
CNOLWindow::CNOLWindow(HWND parent, bool viewer, int kind, CNOLProject* project, CNOLViewDocument* viewDocument)
    : m_gridCtrl(new GRIDCTRL::CNOLGridCtrl(parent, viewer)), m_kind(kind), m_viewer(viewer), m_project(project),
      m_viewDocument(viewDocument) {}

CNOLWindow::~CNOLWindow() {
    // Head blocks go first, so no sheet is still set on the grid when it is hidden and deleted.
    removeAllHeadBlocks();
    m_gridCtrl->hide();
    delete m_gridCtrl;
}

void CNOLWindow::setActiveHeadBlock(CNOLHeadBlock* headBlock) {
    // Passing the current sheet again does nothing, while null always passes through. The previous
    // sheet is deactivated before the grid switches. The grid is shown when nothing was active
    // before, and otherwise its views are updated. With no sheet the grid hides, unless the
    // project is closing a block.
    if (headBlock && headBlock == m_activeSheet)
        return;
    CNOLHeadBlock* previous = m_activeSheet;
    if (previous) {
        previous->activate(false);
        previous->deactivate();
    }
    m_activeSheet = headBlock;
    m_gridCtrl->setSheet(headBlock);
    if (headBlock) {
        headBlock->CCmdDispatcherEx::activate();
        headBlock->activate(true);
        if (!previous)
            m_gridCtrl->show();
        else
            m_gridCtrl->updateViews();
        return;
    }
    if (!m_project || !m_project->isClosingBlock())
        m_gridCtrl->hide();
}

bool CNOLWindow::showBlock(const SNOLPathRecord& record, bool open) {
    // Refused for a window not built as a viewer, during the viewer's own echo, for an empty block
    // index or without a project.
    if (!m_viewer || (m_viewDocument && !m_viewDocument->isNotViewerEcho()))
        return false;
    if (record.blockIndex.IsEmpty() || !m_project)
        return false;
    NOLDATALAYER::CNOLData* data = m_project->getData();
    const bool alterable = data->isAlterableByNOL(record.blockIndex);
    CNOLHeadBlock* sheet = getHeadBlock(record);
    // Table blocks are not shown in the matrix of the hierarchy tab.
    if (!sheet && open && (m_kind != CNOLHeadBlock::kindMatrix || !alterable)) {
        SNOLPathRecord loaded = record;
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(data);
            // A record without a top-block UID has it filled by openTopBlock, under the data's
            // busy guard. A failed open ends here with no sheet made.
            if (loaded.topBlockUID == NOLDATALAYER::CNOLObjectUID() &&
                !data->openTopBlock(loaded.blockIndex, loaded.topBlockUID))
                return false;
            // A block loaded only now reaches the model's views at the provider's refresh: without it the new
            // sheet's view would show none of its heads.
            data->Refresh(false);
        }
        // The sheet is stored under the caller's record, not the loaded copy with its UID, so a
        // later lookup with the same record finds it.
        sheet = new CNOLHeadBlock(true, m_kind, m_gridCtrl, loaded, m_project);
        addChild(sheet);
        m_sheets.emplace(record, sheet);
    }
    setActiveHeadBlock(sheet);
    // The matrix window makes the Hierarchy tab visible only for blocks the data reports as not
    // alterable.
    if (m_kind == CNOLHeadBlock::kindMatrix && m_viewDocument)
        m_viewDocument->setHierarchyTabVisible(!alterable);
    return false;
}

bool CNOLWindow::addHeadBlock(CNOLHeadBlock* headBlock) {
    // A record already present keeps its sheet, and the sheet passed in is then neither stored nor
    // adopted as a child.
    if (!m_sheets.emplace(headBlock->getPathRecord(), headBlock).second)
        return false;
    addChild(headBlock);
    return true;
}

CNOLHeadBlock* CNOLWindow::getHeadBlock(const SNOLPathRecord& record) const {
    const auto found = m_sheets.find(record);
    return found == m_sheets.end() ? nullptr : found->second;
}

void CNOLWindow::dropSheet(std::map<SNOLPathRecord, CNOLHeadBlock*>::iterator at) {
    // The entry is erased before any deactivation, and the sheet is deleted last, after the grid
    // has been given no sheet if this one was active.
    CNOLHeadBlock* sheet = at->second;
    removeChild(sheet);
    m_sheets.erase(at);
    if (sheet == m_activeSheet)
        setActiveHeadBlock(nullptr);
    delete sheet;
}

bool CNOLWindow::removeHeadBlock(const SNOLPathRecord& record) {
    const auto found = m_sheets.find(record);
    if (found == m_sheets.end())
        return false;
    dropSheet(found);
    return true;
}

void CNOLWindow::removeHeadBlocks(const Quarry::Index& blockIndex) {
    for (auto at = m_sheets.begin(); at != m_sheets.end();) {
        // The next iterator is taken before dropSheet erases the current entry, since erasing
        // invalidates it.
        auto next = std::next(at);
        if (at->first.blockIndex == blockIndex)
            dropSheet(at);
        at = next;
    }
}

void CNOLWindow::removeAllHeadBlocks() {
    // The active sheet is cleared directly, without going through setActiveHeadBlock, so the grid
    // is not hidden here.
    if (m_activeSheet) {
        m_activeSheet->activate(false);
        m_activeSheet->deactivate();
        m_activeSheet = nullptr;
        m_gridCtrl->setSheet(nullptr);
    }
    for (auto& [record, sheet] : m_sheets) {
        removeChild(sheet);
        delete sheet;
    }
    m_sheets.clear();
}

} // namespace NOL::NOLAPP
