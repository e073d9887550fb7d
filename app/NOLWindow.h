#pragma once

// A block window: the grid widget placed in a host window or a tab page, and the sheets (head blocks) it can show,
// one at a time. An editor document's window holds one sheet; a viewer tab's window keeps a sheet per block it has
// shown.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "app/NOLHeadBlock.h"
#include "platform/WinTypes.h"

#include <map>

namespace NOL::GRIDCTRL {
class CNOLGridCtrl;
}

namespace NOL::NOLAPP {

class CNOLProject;
class CNOLViewDocument;

class NOL_ENGINE_API CNOLWindow : public CCmdDispatcherEx {
public:
    // The grid widget is built under the parent window with the viewer flag; kind as the head block's. A viewer
    // window is made before a project opens and told each project (setProject); it answers to its viewer document.
    CNOLWindow(HWND parent, bool viewer, int kind, CNOLProject* project, CNOLViewDocument* viewDocument = nullptr);
    // Removes every sheet, then hides and deletes the grid widget.
    ~CNOLWindow() override;

    // Binds the grid widget to the sheet (unbinds it with null) and activates it; the previous sheet is
    // deactivated. Without a sheet the widget hides, unless the project is reacting to a deleted top block.
    void setActiveHeadBlock(CNOLHeadBlock* headBlock);
    void setProject(CNOLProject* project) { m_project = project; }
    // Viewer windows: shows the record's sheet, made on first showing when `open` is set (never in the matrix for a
    // block this program edits). Nothing during the viewer's own broadcast. Always false.
    bool showBlock(const SNOLPathRecord& record, bool open);
    // False when the window has no sheet for the record.
    bool removeHeadBlock(const SNOLPathRecord& record);
    void removeHeadBlocks(const Quarry::Index& blockIndex);
    void removeAllHeadBlocks();
    // Takes a sheet made for this window's grid widget; it is added as child and kept under its record. False, the
    // sheet not taken, when the record already has one.
    bool addHeadBlock(CNOLHeadBlock* headBlock);

    GRIDCTRL::CNOLGridCtrl* getGridCtrl() const { return m_gridCtrl; }
    int getKind() const { return m_kind; }
    bool isViewer() const { return m_viewer; }
    CNOLHeadBlock* getActiveHeadBlock() const { return m_activeSheet; }
    // The sheet kept for the record; null when none is.
    CNOLHeadBlock* getHeadBlock(const SNOLPathRecord& record) const;
    std::size_t getSheetCount() const { return m_sheets.size(); }

private:
    void dropSheet(std::map<SNOLPathRecord, CNOLHeadBlock*>::iterator at);

    GRIDCTRL::CNOLGridCtrl* m_gridCtrl;
    int m_kind;
    bool m_viewer;
    std::map<SNOLPathRecord, CNOLHeadBlock*> m_sheets;
    CNOLHeadBlock* m_activeSheet = nullptr;
    CNOLProject* m_project;
    CNOLViewDocument* m_viewDocument;
};

} // namespace NOL::NOLAPP
