/*
 * Runs modal dialogs from a dialog template (a resource of the module current on the thread, or
 * bytes held in memory) and wraps their buttons, combo boxes and edits. DoModal finds the template
 * and its caption and hands a run to the UI services, whose callback enters runModal. runModal
 * disables the owner and creates the dialog; WM_INITDIALOG subclasses it, attaches wrappers and
 * calls OnInitDialog. It then pumps messages until EndDialog sets m_ended, while WindowProc routes
 * WM_COMMAND to registered handlers or to OnOK and OnCancel. A run with a script plays one action
 * each time the queue is empty and keeps the first failure.
 */
#include "platform/mfc/win/Dialog.h"

#include "platform/mfc/Failure.h"
#include "platform/mfc/WinApp.h"

#include <commctrl.h>

#include <cstddef>
#include <mutex>

// ---- controls ----------------------------------------------------------------------------------------------------

CButton::~CButton() = default;

// Answers BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE as the button reports it.
int CButton::GetCheck() const {
    return static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int state) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
}

CComboBox::~CComboBox() = default;

// A null text is sent as an empty string; the answer is the new entry's index or a CB_ERR code.
int CComboBox::AddString(const char* text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int CComboBox::InsertString(int index, const char* text) {
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text ? text : "")));
}

void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}

int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

// The box searches the entries after startAfter (-1 searches from the first) for one that begins
// with the text, ignoring case.
int CComboBox::SelectString(int startAfter, const char* text) {
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text ? text : "")));
}

void CComboBox::GetLBText(int index, std::string& text) const {
    text.clear();
    // The length leaves out the terminator, so the buffer gets one more unit for the control to
    // write it, and the string is then cut to the count copied. For an entry "Red": length 3,
    // buffer 4, copied 3, text "Red".
    const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR || length < 0)
        return;
    text.resize(static_cast<std::size_t>(length) + 1);
    const LRESULT copied = SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR || copied < 0 ? 0 : static_cast<std::size_t>(copied));
}

CEdit::~CEdit() = default;

// ---- the dialog --------------------------------------------------------------------------------------------------

namespace {

// The dialog resource type (RT_DIALOG), in the wide form the lookup takes whatever the character set of the build.
const LPCWSTR kDialogResource = MAKEINTRESOURCEW(5);

// The template's bytes, null when none was found, and its caption decoded for the dialog request.
struct SDialogTemplate {
    const void* data = nullptr;
    std::string caption;
};

// Reads a template's caption: after the header (DLGTEMPLATEEX or DLGTEMPLATE), the menu and the class, each an
// empty word, 0xFFFF and an ordinal, or a string of UTF-16 units. Empty for a template too short to hold one.
std::string templateCaption(const BYTE* data, std::size_t size) {
    // Reads a little-endian 16-bit unit and refuses any read that would pass the end, so a
    // truncated template ends the walk.
    const auto unitAt = [&](std::size_t offset, WORD& unit) {
        if (offset + 2 > size)
            return false;
        unit = static_cast<WORD>(data[offset] | (data[offset + 1] << 8));
        return true;
    };
    WORD version = 0;
    WORD signature = 0;
    // The extended form starts with version 1 and signature 0xFFFF; its fixed header is 26 bytes,
    // the plain one 18.
    const bool extended = unitAt(0, version) && unitAt(2, signature) && version == 1 && signature == 0xFFFF;
    std::size_t at = extended ? 26 : 18;
    for (int skipped = 0; skipped < 2; ++skipped) {
        WORD unit = 0;
        if (!unitAt(at, unit))
            return {};
        // 0xFFFF and its ordinal take four bytes together.
        if (unit == 0xFFFF) {
            at += 4;
            continue;
        }
        // A string is walked to its zero unit, and the two bytes added after it step over that
        // zero; an empty word is only that zero. Example: a class "AB" at offset 30 leaves the
        // cursor at 36.
        while (unitAt(at, unit) && unit != 0)
            at += 2;
        at += 2;
    }
    std::wstring caption;
    WORD unit = 0;
    while (unitAt(at, unit) && unit != 0) {
        caption.push_back(static_cast<wchar_t>(unit));
        at += 2;
    }
    if (caption.empty())
        return {};
    // The first call measures the text in the ANSI code page and the second fills a buffer of that
    // size; a failed measure gives an empty caption.
    const int length =
        WideCharToMultiByte(CP_ACP, 0, caption.data(), static_cast<int>(caption.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_ACP, 0, caption.data(), static_cast<int>(caption.size()), text.data(), length, nullptr,
                            nullptr);
    return text;
}

SDialogTemplate findTemplate(HINSTANCE module, UINT templateId, LANGID language) {
    SDialogTemplate found;
    // With a language the lookup asks for that language; without one it uses FindResourceW. The
    // two calls take type and name in opposite order.
    HRSRC resource = language ? FindResourceExW(module, kDialogResource, MAKEINTRESOURCEW(templateId), language)
                              : FindResourceW(module, MAKEINTRESOURCEW(templateId), kDialogResource);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    found.data = loaded ? LockResource(loaded) : nullptr;
    if (found.data)
        found.caption = templateCaption(static_cast<const BYTE*>(found.data), SizeofResource(module, resource));
    return found;
}

// Templates may hold the common controls (a "SysListView32" placeholder).
void initCommonControls() {
    static std::once_flag once;
    // call_once registers the control classes once per process, whichever thread shows the first
    // dialog.
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);
    });
}

// The wrapper a child control gets, by its window class.
std::unique_ptr<CWnd> wrapperOf(HWND control) {
    char name[64] = {};
    // The class name is read into 64 bytes and compared ignoring case. Any other class gets a
    // plain CWnd, so GetDlgItem can still answer it.
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Button") == 0)
        return std::make_unique<CButton>();
    if (lstrcmpiA(name, "ComboBox") == 0)
        return std::make_unique<CComboBox>();
    if (lstrcmpiA(name, "Edit") == 0)
        return std::make_unique<CEdit>();
    return std::make_unique<CWnd>();
}

// The virtual-key code's scan code in the key-message parameter; a key up also has its previous state and
// transition bits.
LPARAM keyParameter(UINT key, bool up) {
    // Repeat count 1 in the low word and the scan code from bit 16; a key up also sets bits 30 and
    // 31.
    LPARAM parameter = 1 | static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16);
    if (up)
        parameter |= static_cast<LPARAM>(0xC0000000u);
    return parameter;
}

} // namespace

struct DialogGlue {
    // The dialog manager's procedure: only WM_INITDIALOG, which makes the window ours; from then on its messages
    // reach the dialog's WindowProc first and come here through the default only to be left to the manager.
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM, LPARAM lParam) {
        // The creation parameter is the CDialog passed by runModal; FALSE leaves every other
        // message to the dialog manager.
        if (message != WM_INITDIALOG || lParam == 0)
            return FALSE;
        CDialog& dialog = *reinterpret_cast<CDialog*>(lParam);
        try {
            return dialog.initialize(window);
        } catch (...) {
            Mfc::reportFailure("dialog initialization", "the dialog could not be set up");
            dialog.EndDialog(IDCANCEL);
            return FALSE;
        }
    }
};

CDialog::CDialog(UINT templateId, CWnd* parent, LANGID language)
    : m_templateId(templateId), m_parent(parent), m_language(language) {}

// The bytes are owned by the object; the id only names the dialog in its request.
CDialog::CDialog(std::vector<BYTE> memoryTemplate, UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_parent(parent), m_language(0), m_inMemory(true),
      m_memoryTemplate(std::move(memoryTemplate)) {}

CDialog::~CDialog() {
    // Wrappers are detached so that their handles leave the registry before the dialog goes.
    releaseControls();
}

INT_PTR CDialog::DoModal() {
    INT_PTR result = IDCANCEL;
    Mfc::runReported("dialog", [&] {
        // The template comes from the module current on this thread, so a module-state scope
        // decides which module's template is shown; the same module is passed to the creation.
        const HINSTANCE module = Mfc::currentModule();
        SDialogTemplate found;
        if (!m_inMemory)
            found = findTemplate(module, m_templateId, m_language);
        else if (!m_memoryTemplate.empty())
            found = {m_memoryTemplate.data(), templateCaption(m_memoryTemplate.data(), m_memoryTemplate.size())};
        const Mfc::DialogRequest request{m_templateId, found.caption};
        // Failures go into the run rather than being thrown. IDCANCEL answers each refusal and is
        // also the answer if runReported catches a throw.
        result = Mfc::uiServices().runDialog(request, [&](Mfc::DialogRun& run) -> INT_PTR {
            // A window still held means this object's dialog is already open, so the second run is
            // refused.
            if (m_hWnd) {
                run.failure = "is running already";
                return IDCANCEL;
            }
            if (!found.data) {
                run.failure = m_inMemory ? "has an empty template" : "has no template in the current module";
                return IDCANCEL;
            }
            return runModal(run, found.data, module);
        });
    });
    return result;
}

INT_PTR CDialog::runModal(Mfc::DialogRun& run, const void* dialogTemplate, HINSTANCE module) {
    initCommonControls();
    // Resets the previous run's state so that one object can be shown more than once.
    m_ended = false;
    m_result = IDCANCEL;
    m_nextAction = 0;

    // The owner is the parent's top-level ancestor, else the main window; a handle that is no
    // longer a window gives no owner.
    HWND owner = m_parent && m_parent->m_hWnd ? GetAncestor(m_parent->m_hWnd, GA_ROOT) : Mfc::mainWindow();
    if (owner && !IsWindow(owner))
        owner = nullptr;
    // On every way out: the wrappers go, the owner is enabled again before the dialog goes (so that it is the one
    // activated), and a WM_QUIT the loop met is posted again.
    struct SModalScope {
        CDialog& dialog;
        HWND owner;
        bool ownerDisabled = false;
        bool quit = false;
        WPARAM quitCode = 0;
        ~SModalScope() {
            dialog.releaseControls();
            if (ownerDisabled)
                ::EnableWindow(owner, TRUE);
            dialog.DestroyWindow();
            if (quit)
                PostQuitMessage(static_cast<int>(quitCode));
        }
    } scope{*this, owner};
    // Only an owner that was enabled is disabled and enabled again, so an owner already disabled
    // by an outer modal dialog stays disabled.
    if (owner && IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        scope.ownerDisabled = true;
    }

    const HWND window = CreateDialogIndirectParamA(module, static_cast<LPCDLGTEMPLATEA>(dialogTemplate), owner,
                                                   &DialogGlue::procedure, reinterpret_cast<LPARAM>(this));
    // m_hWnd equals the new window only when WM_INITDIALOG subclassed it. A window the dialog does
    // not hold is destroyed here; one it holds is left to the scope.
    if (!window || m_hWnd != window) {
        run.failure = "could not be created (error " + std::to_string(GetLastError()) + ")";
        if (window && !m_hWnd)
            ::DestroyWindow(window);
        return IDCANCEL;
    }
    // OnInitDialog may already have ended the dialog, and a template without WS_VISIBLE would
    // otherwise stay hidden.
    if (!m_ended && !::IsWindowVisible(window))
        ::ShowWindow(window, SW_SHOW);

    // EndDialog only sets m_ended, so the loop is what closes the dialog, at the first turn after
    // a handler ends it.
    while (!m_ended) {
        if (!m_hWnd) {
            // Destroyed from inside: no result was given.
            m_result = IDCANCEL;
            break;
        }
        MSG message;
        // A scripted run plays an action only when the queue is empty, so the messages an earlier
        // action posted (a command, a key) are handled first.
        if (run.script && !PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!playNext(run)) {
                const auto& script = *run.script;
                failRun(run, script.empty() ? "was left open by an empty script"
                                            : "was left open after " + script.back().describe());
            }
            continue;
        }
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // WM_QUIT belongs to an outer loop: it cancels this dialog, and the scope posts it again
        // so that the outer loop ends too.
        if (got == 0) {
            scope.quit = true;
            scope.quitCode = message.wParam;
            m_result = IDCANCEL;
            break;
        }
        if (got < 0) {
            m_result = IDCANCEL;
            break;
        }
        // Our windows see the message first; IsDialogMessageA then takes keyboard navigation such
        // as Tab, Enter and Escape.
        if (preTranslate(message) || IsDialogMessageA(m_hWnd, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // A dialog closed before its script ended fails the run, unless a failure or WM_QUIT came
    // first. Example: with three actions and the dialog closed by the second, m_nextAction is 2,
    // so the failure names the third.
    if (run.script && run.failure.empty() && !scope.quit && m_nextAction < run.script->size()) {
        run.failure = "ended before " + (*run.script)[m_nextAction].describe();
        m_result = IDCANCEL;
    }
    return m_result;
}

BOOL CDialog::initialize(HWND window) {
    // Subclassing sets m_hWnd and sends the window's messages to WindowProc; runModal checks
    // m_hWnd to know that it happened.
    if (!SubclassWindow(window)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // Wrappers are attached before OnInitDialog so that GetDlgItem answers them inside it.
    attachControls();
    BOOL focusFirst = TRUE;
    // A throwing OnInitDialog is reported and cancels the dialog; otherwise its answer tells the
    // manager whether to focus the first control.
    if (!Mfc::runReported("dialog initialization", [&] { focusFirst = OnInitDialog(); })) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    return focusFirst;
}

void CDialog::attachControls() {
    // Only direct children are walked. A child that a window of ours already holds is skipped, and
    // so is a later child whose id is already wrapped.
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (FromHandlePermanent(child) || m_controls.count(id))
            continue;
        std::unique_ptr<CWnd> wrapper = wrapperOf(child);
        if (wrapper->Attach(child))
            m_controls.emplace(id, std::move(wrapper));
    }
}

void CDialog::releaseControls() {
    // Detach takes each handle out of the registry and leaves the control alive; the controls go
    // with the dialog window.
    for (auto& control : m_controls)
        control.second->Detach();
    m_controls.clear();
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    // Only records the result, and a later call replaces it; runModal's scope destroys the window
    // after the loop sees m_ended.
    m_result = result;
    m_ended = true;
}

CWnd* CDialog::GetDlgItem(int id) const {
    // The dialog's own wrappers come first, then any window of ours that holds the child, else
    // null.
    const auto held = m_controls.find(id);
    if (held != m_controls.end())
        return held->second.get();
    const HWND child = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
    return child ? FromHandlePermanent(child) : nullptr;
}

void CDialog::OnCommand(UINT id, UINT notifyCode, std::function<void()> handler) {
    // Keyed by id and notification code; a later handler for the same pair replaces the earlier
    // one.
    m_commands[{id, notifyCode}] = std::move(handler);
}

void CDialog::OnCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler) {
    // Ranges keep their registration order, and the first that contains the id wins.
    m_commandRanges.push_back(SCommandRange{first, last, std::move(handler)});
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Checked in order: the exact (id, code) handler, then ranges, then OK and Cancel, then the
    // base. So a handler registered for (IDOK, BN_CLICKED) takes the place of OnOK.
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        const auto mapped = m_commands.find({id, code});
        if (mapped != m_commands.end() && mapped->second) {
            mapped->second();
            return 0;
        }
        // Ranges take only commands with code 0 and no control handle, as the driver's command
        // action posts them; a button's BN_CLICKED also has code 0 but carries its handle.
        if (code == 0 && lParam == 0) {
            for (const SCommandRange& range : m_commandRanges) {
                if (id >= range.first && id <= range.last && range.handler) {
                    range.handler(id);
                    return 0;
                }
            }
        }
        if (code == BN_CLICKED && id == IDOK) {
            OnOK();
            return 0;
        }
        if (code == BN_CLICKED && id == IDCANCEL) {
            OnCancel();
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CDialog::preTranslate(MSG& message) {
    // Only messages for the dialog or one of its descendants are offered.
    if (!m_hWnd || !message.hwnd || (message.hwnd != m_hWnd && !IsChild(m_hWnd, message.hwnd)))
        return false;
    // Walks from the message's window up through its parents and stops after the dialog. A handler
    // that throws is reported and counts as not taking the message.
    for (HWND window = message.hwnd; window; window = window == m_hWnd ? nullptr : GetParent(window)) {
        CWnd* held = FromHandlePermanent(window);
        BOOL taken = FALSE;
        if (held && Mfc::runReported("message translation", [&] { taken = held->PreTranslateMessage(&message); }) &&
            taken)
            return true;
    }
    return false;
}

// ---- the driver --------------------------------------------------------------------------------------------------

bool CDialog::playNext(Mfc::DialogRun& run) {
    // False once the script is used up, which runModal turns into a "left open" failure.
    if (m_nextAction >= run.script->size())
        return false;
    // The index moves on before playing, so a failed action counts as played and the end check
    // names the one after it.
    const Mfc::DialogAction& action = (*run.script)[m_nextAction++];
    if (run.onAction)
        run.onAction(action);
    std::string seen;
    // A throwing action becomes a failure text like any other.
    if (!Mfc::runReported("dialog driver", [&] { seen = play(action); }))
        seen = "the action failed";
    if (!seen.empty()) {
        // An expect action on a control of its kind saw another state: what the script expected did not hold.
        // Anything else (no such control, a control of another kind) is a script that cannot run.
        CWnd* control = m_hWnd ? GetDlgItem(action.control) : nullptr;
        // Set only for the first failure, and only when the control exists and the action is
        // expectText, or expectCheck on a button.
        run.expectationFailed =
            run.failure.empty() && control &&
            (action.kind == Mfc::DialogActionKind::expectText ||
             (action.kind == Mfc::DialogActionKind::expectCheck && dynamic_cast<CButton*>(control)));
        failRun(run, "failed at " + action.describe() + ": " + seen);
    }
    return true;
}

void CDialog::failRun(Mfc::DialogRun& run, std::string text) {
    if (run.failure.empty())
        run.failure = std::move(text);
    EndDialog(IDCANCEL);
}

std::string CDialog::play(const Mfc::DialogAction& action) {
    using Kind = Mfc::DialogActionKind;
    const std::string name = "control " + std::to_string(action.control);
    if (action.kind == Kind::command) {
        // Through the loop, as a menu's command comes.
        PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(action.control, 0), 0);
        return {};
    }
    if (action.kind == Kind::key) {
        // Keys go to the focused window when it is the dialog or inside it, else to the dialog;
        // key down is posted before key up.
        HWND target = GetFocus();
        if (!target || (target != m_hWnd && !IsChild(m_hWnd, target)))
            target = m_hWnd;
        PostMessageA(target, WM_KEYDOWN, action.key, keyParameter(action.key, false));
        PostMessageA(target, WM_KEYUP, action.key, keyParameter(action.key, true));
        return {};
    }
    CWnd* control = GetDlgItem(action.control);
    if (!control)
        return "the dialog has no " + name;
    auto* button = dynamic_cast<CButton*>(control);
    auto* combo = dynamic_cast<CComboBox*>(control);
    // Expectations are still checked on a disabled control; only text, choose, click and end are
    // refused.
    const bool acts = action.kind == Kind::text || action.kind == Kind::choose || action.kind == Kind::click ||
                      action.kind == Kind::end;
    // A user cannot reach a control that is disabled.
    if (acts && !::IsWindowEnabled(control->m_hWnd))
        return name + " is disabled";
    switch (action.kind) {
    case Kind::text:
        control->SetWindowText(action.text.c_str());
        return {};
    case Kind::choose: {
        if (!combo)
            return name + " is not a combo box";
        // Exactly the text: the box's own search ignores case.
        const int count = combo->GetCount();
        std::string entry;
        // The first entry equal to the text is selected, and a CBN_SELCHANGE command is sent to
        // the dialog so that its handlers run as for a choice made by hand.
        for (int index = 0; index < count; ++index) {
            combo->GetLBText(index, entry);
            if (entry == action.text) {
                combo->SetCurSel(index);
                SendMessage(WM_COMMAND, MAKEWPARAM(action.control, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(combo->m_hWnd));
                return {};
            }
        }
        return name + " has no entry \"" + action.text + "\"";
    }
    case Kind::click:
    case Kind::end:
        if (!button)
            return name + " is not a button";
        // BM_CLICK is sent, so the click has been handled when it returns; an end action then
        // needs the dialog to be ended, for example by OnOK.
        button->SendMessage(BM_CLICK);
        if (action.kind == Kind::end && !m_ended)
            return "the dialog is still open";
        return {};
    case Kind::expectText: {
        std::string text;
        // A combo box shows its selected entry, or nothing when none is selected; other controls
        // show their window text.
        if (combo) {
            const int selected = combo->GetCurSel();
            if (selected >= 0)
                combo->GetLBText(selected, text);
        } else {
            control->GetWindowText(text);
        }
        return text == action.text ? std::string() : name + " shows \"" + text + "\"";
    }
    case Kind::expectCheck: {
        if (!button)
            return name + " is not a button";
        // Only BST_CHECKED counts as on, so an indeterminate box reads as off.
        const bool checked = button->GetCheck() == BST_CHECKED;
        return checked == action.checked ? std::string() : name + " is " + (checked ? "on" : "off");
    }
    default:
        return "the action is unknown";
    }
}
