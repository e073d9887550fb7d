#pragma once

// The "Add nets with ports" dialog (template 664) and the child window that holds its table. The dialog feeds its
// controls' states to its logic (NOLExposeDialogLogic.h) and routes the table's keys: Page Up, Page Down, End,
// Home, the arrows, Delete and Return go straight to the focused window (the table), so Return never presses OK;
// Escape closes the dialog only when no cell is being edited.

#include "app/NOLExport.h"
#include "app/NOLExposeDialogLogic.h"
#include "platform/mfc/win/Dialog.h"

#include <memory>

namespace NOL::NOLAPP {

class CNOLDialogExExpose;
class CNOLTableExpose;

// The table's window: a child of the dialog with the id 9999, its class taking double clicks, with no cursor,
// brush or icon. The table is made over it on first use and goes with it.
class NOL_ENGINE_API CNOLTableCtrl : public CWnd {
public:
    static constexpr UINT kId = 9999;

    CNOLTableCtrl(NOLVIEWS::CNOLExExposeView* view, CNOLExposeDialogLogic* dialog);
    ~CNOLTableCtrl() override;

    // Creates the window on the rectangle of the parent's client area; FALSE when it could not be made.
    BOOL create(const RECT& rect, CWnd* parent);
    // Made (and shown) on the first call; null before the window is.
    CNOLTableExpose* getTable();

    // Clip-children and tab-stop added, the border taken away.
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Escape while a cell is edited cancels the edit and goes no further.
    BOOL PreTranslateMessage(MSG* message) override;
    void OnDraw(HDC dc) override;

private:
    CNOLExposeDialogLogic* m_dialog;
    std::unique_ptr<CNOLTableExpose> m_table;
    NOLVIEWS::CNOLExExposeView* m_view;
};

class NOL_ENGINE_API CNOLDialogExExpose : public CDialog, public CNOLExposeDialogLogic {
public:
    static constexpr UINT IDD = 664;

    CNOLDialogExExpose(NOLVIEWS::CNOLExExposeView* view, CWnd* parent = nullptr);
    ~CNOLDialogExExpose() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    // The table's window while the dialog runs; null otherwise.
    CNOLTableCtrl* getTableCtrl() const { return m_tableCtrl.get(); }

private:
    void releaseTable();

    std::unique_ptr<CNOLTableCtrl> m_tableCtrl;
};

} // namespace NOL::NOLAPP
