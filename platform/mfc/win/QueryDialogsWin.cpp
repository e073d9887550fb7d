// The query dialogs: a template written into memory (a caption, one control, OK and Cancel) and run by the system's
// modal loop; the dialog procedure fills the control and reads the answer back before the dialog ends.

#include "platform/mfc/win/QueryDialogs.h"

#include "platform/mfc/Failure.h"
#include "platform/mfc/UiServices.h"

#include <windows.h>

namespace Mfc::Defaults {
namespace {

// Control ids; OK and Cancel are the system's own.
constexpr WORD kControlId = 100;
// The system's atoms of the predefined control classes.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kListBoxClass = 0x0083;

std::wstring wide(const std::string& text) {
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, "?", nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length, "?", nullptr);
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

// A dialog template (DLGTEMPLATE and its items) in a buffer of words.
class CTemplate {
public:
    CTemplate(const std::string& title, WORD items) {
        const DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        addDword(style);
        addDword(0); // extended style
        m_words.push_back(items);
        addBox(0, 0, 220, 150);
        m_words.push_back(0); // no menu
        m_words.push_back(0); // the standard dialog class
        addText(wide(title));
        m_words.push_back(8); // point size
        addText(L"MS Shell Dlg");
    }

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
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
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

void addButtons(CTemplate& dialog) {
    dialog.addItem(kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 107, 129, 50, 14, IDOK, L"OK");
    dialog.addItem(kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 163, 129, 50, 14, IDCANCEL, L"Cancel");
}

// What a query dialog does with its control: fills it, and reads the answer back when the dialog is confirmed.
class CQuery {
public:
    virtual ~CQuery() = default;
    virtual void fill(HWND control) = 0;
    virtual void read(HWND control) = 0;
    // Whether a notification of the control confirms the dialog as OK does.
    virtual bool confirms(WORD /*notification*/) const { return false; }
};

class CChoice final : public CQuery {
public:
    CChoice(const std::vector<std::string>& items, bool multiple) : m_items(items), m_multiple(multiple) {}

    void fill(HWND list) override {
        for (const std::string& item : m_items)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(item).c_str()));
    }

    void read(HWND list) override {
        chosen.clear();
        if (m_multiple) {
            const LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
            if (count > 0) {
                std::vector<int> selected(static_cast<std::size_t>(count));
                const LRESULT read = SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                                  reinterpret_cast<LPARAM>(selected.data()));
                selected.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
                chosen = std::move(selected);
            }
        } else if (const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0); selected != LB_ERR) {
            chosen.push_back(static_cast<int>(selected));
        }
    }

    bool confirms(WORD notification) const override { return notification == LBN_DBLCLK; }

    std::vector<int> chosen;

private:
    const std::vector<std::string>& m_items;
    bool m_multiple;
};

class CEdit final : public CQuery {
public:
    explicit CEdit(std::string given) : text(std::move(given)) {}

    void fill(HWND edit) override { SetWindowTextW(edit, wide(withLineBreaks(text)).c_str()); }

    void read(HWND edit) override {
        std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        typed.resize(static_cast<std::size_t>(GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()))));
        text = withoutCarriageReturns(narrow(typed));
    }

    std::string text;
};

INT_PTR CALLBACK queryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* query = reinterpret_cast<CQuery*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<CQuery*>(lParam)->fill(GetDlgItem(dialog, kControlId));
        return TRUE; // the focus goes to the control (an edit's text selected)
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == kControlId && query->confirms(HIWORD(wParam)))) {
            query->read(GetDlgItem(dialog, kControlId));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Runs the dialog; IDOK, IDCANCEL, or -1 (reported) when it could not be shown.
INT_PTR run(const CTemplate& dialog, CQuery& query, const char* what) {
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), mainWindow(), queryProc,
                                                   reinterpret_cast<LPARAM>(&query));
    if (result == -1 || result == 0)
        reportFailure(what, "the dialog could not be shown (" + std::to_string(GetLastError()) + ")");
    return result;
}

} // namespace

std::optional<std::vector<int>> chooseItemsDialog(const std::string& title, const std::vector<std::string>& items,
                                                  bool multiple) noexcept {
    std::optional<std::vector<int>> answer;
    runReported("list choice", [&] {
        CTemplate dialog(title, 3);
        const DWORD style =
            WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (multiple ? LBS_EXTENDEDSEL : 0);
        dialog.addItem(kListBoxClass, style, 7, 7, 206, 114, kControlId, L"");
        addButtons(dialog);
        CChoice choice(items, multiple);
        if (run(dialog, choice, "list choice") == IDOK)
            answer = std::move(choice.chosen);
    });
    return answer;
}

std::optional<std::string> editTextDialog(const std::string& title, const std::string& text) noexcept {
    std::optional<std::string> answer;
    runReported("text edit", [&] {
        CTemplate dialog(title, 3);
        const DWORD style =
            WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
        dialog.addItem(kEditClass, style, 7, 7, 206, 114, kControlId, L"");
        addButtons(dialog);
        CEdit edit(text);
        if (run(dialog, edit, "text edit") == IDOK)
            answer = std::move(edit.text);
    });
    return answer;
}

} // namespace Mfc::Defaults
