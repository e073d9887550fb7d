// The query dialogs: a template written into memory (a caption, one control, OK and Cancel) and run as a CDialog,
// which fills the control when it starts and reads the answer back when it is confirmed.

#include "platform/mfc/win/QueryDialogs.h"

#include "platform/mfc/Failure.h"
#include "platform/mfc/win/Dialog.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace Mfc::Defaults {
namespace {

// The system's atoms of the predefined control classes.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kListBoxClass = 0x0083;

std::wstring wide(const std::string& text) {
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

// The edit control keeps lines apart with "\r\n"; the services' texts with "\n".
std::string withLineBreaks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        if (c != '\r')
            out += c;
    }
    return out;
}

std::string withoutCarriageReturns(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// A dialog template (DLGTEMPLATE and its items) of the caption, with OK and Cancel, written word by word.
class CTemplate {
public:
    explicit CTemplate(const std::string& title) {
        const DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        addDword(style);
        addDword(0);          // extended style
        m_words.push_back(0); // the item count, raised by each item
        addBox(0, 0, 220, 150);
        m_words.push_back(0); // no menu
        m_words.push_back(0); // the standard dialog class
        addText(wide(title));
        m_words.push_back(8); // point size
        addText(L"MS Shell Dlg");
    }

    // The query's control, then the buttons, in the tab order.
    void addControl(WORD classAtom, DWORD style) {
        addItem(classAtom, style | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 7, 206, 114, kQueryControlId, L"");
        addItem(kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 107, 129, 50, 14, IDOK, L"OK");
        addItem(kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 163, 129, 50, 14, IDCANCEL, L"Cancel");
    }

    std::vector<BYTE> bytes() const {
        std::vector<BYTE> out(m_words.size() * sizeof(WORD));
        std::memcpy(out.data(), m_words.data(), out.size());
        return out;
    }

private:
    static constexpr std::size_t kCountAt = 4; // the item count's word, after the two styles

    void addItem(WORD classAtom, DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* text) {
        while (m_words.size() % 2) // every item starts on a DWORD
            m_words.push_back(0);
        addDword(style | WS_CHILD | WS_VISIBLE);
        addDword(0);
        addBox(x, y, cx, cy);
        m_words.push_back(id);
        m_words.push_back(0xFFFF);
        m_words.push_back(classAtom);
        addText(text);
        m_words.push_back(0); // no creation data
        ++m_words[kCountAt];
    }
    void addDword(DWORD value) {
        m_words.push_back(LOWORD(value));
        m_words.push_back(HIWORD(value));
    }
    void addBox(short x, short y, short cx, short cy) {
        for (short value : {x, y, cx, cy})
            m_words.push_back(static_cast<WORD>(value));
    }
    void addText(const std::wstring& text) {
        m_words.insert(m_words.end(), text.begin(), text.end());
        m_words.push_back(0);
    }

    std::vector<WORD> m_words;
};

std::vector<BYTE> queryTemplate(const std::string& title, WORD classAtom, DWORD style) {
    CTemplate dialog(title);
    dialog.addControl(classAtom, style);
    return dialog.bytes();
}

// A query dialog of one control; a template the system took without it fails the dialog (reported, cancelled).
class CQueryDialog : public CDialog {
protected:
    using CDialog::CDialog;

    CWnd* control() const {
        CWnd* found = GetDlgItem(kQueryControlId);
        if (!found)
            throw std::runtime_error("the dialog has no control " + std::to_string(kQueryControlId));
        return found;
    }
};

// The list choice: the items in a list box (extended selection with `multiple`); OK or a double click on an item
// reads the chosen indexes, in ascending order.
class CChooseItemsDialog final : public CQueryDialog {
public:
    CChooseItemsDialog(const std::string& title, const std::vector<std::string>& items, bool multiple)
        : CQueryDialog(
              queryTemplate(title, kListBoxClass, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (multiple ? LBS_EXTENDEDSEL : 0)),
              kChooseItemsDialogId),
          m_items(items), m_multiple(multiple) {
        OnCommand(kQueryControlId, LBN_DBLCLK, [this] { OnOK(); });
    }

    BOOL OnInitDialog() override {
        CWnd* list = control();
        for (const std::string& item : m_items)
            list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        return TRUE; // the focus goes to the list
    }

    void OnOK() override {
        const CWnd* list = control();
        chosen.clear();
        if (m_multiple) {
            const LRESULT count = list->SendMessage(LB_GETSELCOUNT);
            if (count > 0) {
                std::vector<int> selected(static_cast<std::size_t>(count));
                const LRESULT read = list->SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count),
                                                       reinterpret_cast<LPARAM>(selected.data()));
                selected.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
                chosen = std::move(selected);
            }
        } else if (const LRESULT selected = list->SendMessage(LB_GETCURSEL); selected != LB_ERR) {
            chosen.push_back(static_cast<int>(selected));
        }
        CDialog::OnOK();
    }

    std::vector<int> chosen;

private:
    const std::vector<std::string>& m_items;
    bool m_multiple;
};

// The text edit: a multi-line edit without ES_WANTRETURN, so that the dialog manager takes Return as OK and leaves
// Ctrl+Return to the edit as a new line. The given text starts selected.
class CEditTextDialog final : public CQueryDialog {
public:
    CEditTextDialog(const std::string& title, std::string given)
        : CQueryDialog(queryTemplate(title, kEditClass, WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL),
                       kEditTextDialogId),
          text(std::move(given)) {}

    BOOL OnInitDialog() override {
        control()->SetWindowText(withLineBreaks(text).c_str());
        return TRUE; // the focus goes to the edit, which selects its text
    }

    void OnOK() override {
        std::string typed;
        control()->GetWindowText(typed);
        text = withoutCarriageReturns(typed);
        CDialog::OnOK();
    }

    std::string text;
};

} // namespace

std::optional<std::vector<int>> chooseItemsDialog(const std::string& title, const std::vector<std::string>& items,
                                                  bool multiple) noexcept {
    std::optional<std::vector<int>> answer;
    runReported("list choice", [&] {
        CChooseItemsDialog dialog(title, items, multiple);
        if (dialog.DoModal() == IDOK)
            answer = std::move(dialog.chosen);
    });
    return answer;
}

std::optional<std::string> editTextDialog(const std::string& title, const std::string& text) noexcept {
    std::optional<std::string> answer;
    runReported("text edit", [&] {
        CEditTextDialog dialog(title, text);
        if (dialog.DoModal() == IDOK)
            answer = std::move(dialog.text);
    });
    return answer;
}

} // namespace Mfc::Defaults
