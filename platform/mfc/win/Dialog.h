#pragma once

// Modal dialogs from templates of the current module or built in memory, their controls, and the driver that plays a
// script inside a running dialog.
//
// DoModal always goes through the UI services' runDialog, which runs the dialog's own modal loop for the user or
// with a queued driver script (or, scripted without an answer, never shows it). The loop disables the owner (the
// parent's top-level window, else the process's main window), offers each message to PreTranslateMessage of every
// window of ours from the message's window up to the dialog, then to the dialog manager, and ends at EndDialog. A
// WM_QUIT met in the loop ends the dialog with IDCANCEL and is posted again.
//
// At WM_INITDIALOG, before OnInitDialog, each child control gets a wrapper of the class its window class says
// (Button: CButton, ComboBox: CComboBox, Edit: CEdit, any other: CWnd), which GetDlgItem answers until the dialog
// ends. Nothing escapes the dialog: a handler that throws is reported and its message answered as unhandled; an
// OnInitDialog that throws ends the dialog with IDCANCEL.

#include "platform/mfc/UiServices.h"
#include "platform/mfc/Wnd.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A push button, check box or radio button, over its window handle.
class NOL_MFC_API CButton : public CWnd {
public:
    ~CButton() override;

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int state);
};

// A combo box, over its window handle. Indexes from 0; CB_ERR (-1) answers a failure or no selection.
class NOL_MFC_API CComboBox : public CWnd {
public:
    ~CComboBox() override;

    int AddString(const char* text);
    int InsertString(int index, const char* text);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // -1 clears the selection; answers CB_ERR for an index out of range.
    int SetCurSel(int index);
    // Selects the first entry from after startAfter (-1: from the first) that begins with the text, ignoring case;
    // answers its index, or CB_ERR.
    int SelectString(int startAfter, const char* text);
    // The entry's text, or empty for an index out of range.
    void GetLBText(int index, std::string& text) const;
};

// An edit control, over its window handle.
class NOL_MFC_API CEdit : public CWnd {
public:
    ~CEdit() override;
};

class NOL_MFC_API CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr, LANGID language = 0);
    // A dialog of a template built in memory (DLGTEMPLATE or DLGTEMPLATEEX and its items, as a resource holds them),
    // run as a resource's is. The template is no resource: the id is the one the UI services and a driver script
    // know the dialog by.
    CDialog(std::vector<BYTE> memoryTemplate, UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the value given to EndDialog; IDCANCEL when the dialog could not run.
    INT_PTR DoModal();

    // After the controls are attached; TRUE lets the dialog manager give the focus to the first control, FALSE
    // says the dialog set the focus itself. The base answers TRUE.
    virtual BOOL OnInitDialog();
    // Reached by IDOK and IDCANCEL unless the message map takes them; the bases end with IDOK and IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    // Ends the modal loop with the result once the current message is handled.
    void EndDialog(int result);
    // The child control of the id, or null when the dialog has none.
    CWnd* GetDlgItem(int id) const;

protected:
    // A control's notification (BN_CLICKED 0, CBN_SELCHANGE 1, EN_CHANGE 0x300 ...) from the control of the id.
    void OnCommand(UINT id, UINT notifyCode, std::function<void()> handler);
    // Menu commands of the ids first to last (notification 0 and no control): the handler gets the id.
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);

    // Control notifications and commands by the map, IDOK and IDCANCEL to OnOK and OnCancel, the rest by the
    // window's message map, else to the dialog manager.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend struct DialogGlue;

    struct SCommandRange {
        UINT first;
        UINT last;
        std::function<void(UINT id)> handler;
    };

    INT_PTR runModal(Mfc::DialogRun& run, const void* dialogTemplate, HINSTANCE module);
    BOOL initialize(HWND window);
    void attachControls();
    void releaseControls();
    bool preTranslate(MSG& message);

    // The driver: plays the next action when the dialog's queue is empty; false when the script has no more.
    bool playNext(Mfc::DialogRun& run);
    // Plays one action: empty when it went as a user's would, else what was seen.
    std::string play(const Mfc::DialogAction& action);
    void failRun(Mfc::DialogRun& run, std::string text);

    UINT m_templateId;
    CWnd* m_parent;
    LANGID m_language;
    bool m_inMemory = false;
    std::vector<BYTE> m_memoryTemplate;
    std::map<std::pair<UINT, UINT>, std::function<void()>> m_commands;
    std::vector<SCommandRange> m_commandRanges;
    std::map<int, std::unique_ptr<CWnd>> m_controls;
    bool m_ended = false;
    INT_PTR m_result = IDCANCEL;
    std::size_t m_nextAction = 0;
};
