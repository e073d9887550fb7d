/*
 * Models three system controls, an edit field, a combo box and a tooltip, for the headless build,
 * answering their messages from state kept in maps keyed by window handle. systemClassProcedure
 * picks the procedure by upper-case class name; each procedure takes the shared recursive lock,
 * erases its record on WM_NCDESTROY and otherwise reads or updates the model. The combo box
 * forwards text messages to an edit child it creates on WM_CREATE, so the two models work
 * together. chooseComboItem and hoverToolTip act out user input and let go of the lock before
 * sending notifications; toolTipText reads back what a hover showed.
 */
#include "gui/HeadlessControls.h"

#include "gui/Clipboard.h"
#include "gui/HeadlessSystem.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lt::gui::native::controls {
namespace {

// The models are called on the thread that sends to them; a notification to the parent may come back into the same
// model, so the lock is recursive.
std::recursive_mutex& modelLock() {
    static std::recursive_mutex lock;
    return lock;
}

// --- The edit control ---------------------------------------------------------------------------------------------

struct SEdit {
    std::size_t start = 0;
    std::size_t end = 0;
    // The largest text the user may type or paste; 30,000 until set, as on Windows.
    LRESULT limit = 30000;
    // The text as the model last saw it: a text set from outside moves the caret to the start, as on Windows.
    std::string seen;
};

std::map<HWND, SEdit>& edits() {
    static std::map<HWND, SEdit> instance;
    return instance;
}

SEdit& editOf(HWND window, const std::string& text) {
    // operator[] creates the record on first use, so any window reaching the edit procedure gets
    // one with defaults.
    SEdit& edit = edits()[window];
    // A change made without the model, such as WM_SETTEXT, resets the selection to 0, which also
    // keeps start and end inside the new text.
    if (edit.seen != text) {
        edit.seen = text;
        edit.start = edit.end = 0;
    }
    return edit;
}

void replaceSelection(HWND window, SEdit& edit, std::string text, const std::string& insert) {
    // start and end lie within text because editOf resets them whenever the text changed; the
    // caret lands just after the inserted text.
    text.replace(edit.start, edit.end - edit.start, insert);
    edit.start = edit.end = edit.start + insert.size();
    // seen is updated before the window text so the next message does not take this edit for an
    // outside change and move the caret.
    edit.seen = text;
    setWindowText(window, text);
}

// The length of the line that holds the character index.
LRESULT lineLength(const std::string& text, std::size_t index) {
    index = std::min(index, text.size());
    // The search looks back from the character before index for a line break; with none, or at
    // index 0, the line begins at 0.
    const std::size_t lineStart = index == 0 ? 0 : text.find_last_of("\r\n", index - 1);
    const std::size_t first = lineStart == std::string::npos || index == 0 ? 0 : lineStart + 1;
    const std::size_t lineEnd = text.find_first_of("\r\n", first);
    // For ab, a line feed and cd with index 4, the break is at 2, the line runs from 3 to the end,
    // and the length is 2.
    return static_cast<LRESULT>((lineEnd == std::string::npos ? text.size() : lineEnd) - first);
}

LRESULT packed(std::size_t low, std::size_t high) {
    // Positions past the 16-bit range cannot be packed; Windows answers -1 then.
    if (low > 0xFFFF || high > 0xFFFF)
        return -1;
    // Start in the low word, end in the high word: a selection from 3 to 7 packs to 0x70003.
    return static_cast<LRESULT>(low | (high << 16));
}

LRESULT LT_WINDOW_PROC editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held for the whole message; being recursive, it lets a nested message to any model through
    // on this thread.
    std::lock_guard<std::recursive_mutex> guard(modelLock());
    if (message == WM_NCDESTROY) {
        edits().erase(window);
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
    // The text is read afresh for each message and passed to editOf, which is how outside changes
    // are noticed.
    const std::string text = windowText(window);
    SEdit& edit = editOf(window, text);
    switch (message) {
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text.size());
    case WM_GETTEXT: {
        // A zero buffer size or pointer copies nothing; otherwise one byte is kept for the
        // terminator, so a size of 1 gives an empty string.
        if (wParam == 0 || lParam == 0)
            return 0;
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETTEXT:
        // A null pointer sets empty text; the following editOf sees the new text and puts the
        // caret at 0.
        setWindowText(window, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        editOf(window, windowText(window));
        return 1;
    case EM_GETSEL:
        // Each pointer is optional and gets the full 32-bit position even when the packed answer
        // is -1.
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(edit.start);
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(edit.end);
        return packed(edit.start, edit.end);
    case EM_SETSEL: {
        // Both are narrowed to int first so a -1 sent in either stays -1 rather than becoming a
        // huge unsigned value.
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        const auto size = static_cast<long long>(text.size());
        // A start of -1 takes the selection away and keeps the caret.
        if (start < 0) {
            edit.start = edit.end;
            return 1;
        }
        // A negative or too large end means the end of the text, and the two ends are ordered: 7
        // and 2 on a 5-character text select 2 to 5.
        const auto clamp = [&](long long v) { return static_cast<std::size_t>(v < 0 || v > size ? size : v); };
        edit.start = std::min(clamp(start), clamp(end));
        edit.end = std::max(clamp(start), clamp(end));
        return 1;
    }
    case EM_LINELENGTH:
        return lineLength(text, static_cast<int>(wParam) < 0 ? edit.start : static_cast<std::size_t>(wParam));
    case EM_LIMITTEXT:
        edit.limit = wParam != 0 ? static_cast<LRESULT>(wParam) : static_cast<LRESULT>(0x7FFFFFFE);
        return 0;
    case EM_GETLIMITTEXT:
        return edit.limit;
    case WM_COPY:
    case WM_CUT:
        // With nothing selected, copy and cut leave the clipboard as it was.
        if (edit.end > edit.start) {
            CClipboard::instance()->setText(text.substr(edit.start, edit.end - edit.start));
            if (message == WM_CUT)
                replaceSelection(window, edit, text, std::string());
        }
        return 0;
    case WM_CLEAR:
        // Clear removes the selection without touching the clipboard; on a caret the text stays
        // the same but is written back.
        replaceSelection(window, edit, text, std::string());
        return 0;
    case WM_PASTE: {
        std::string insert;
        if (CClipboard::instance()->text(insert)) {
            // Room is the limit minus the text that stays once the selection goes, floored at 0,
            // and the paste is cut to it: limit 10, text 8 with 2 selected leaves room for 4.
            const auto room = static_cast<std::size_t>(
                std::max<LRESULT>(0, edit.limit - static_cast<LRESULT>(text.size() - (edit.end - edit.start))));
            replaceSelection(window, edit, text, insert.substr(0, room));
        }
        return 0;
    }
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

// --- The combo box ------------------------------------------------------------------------------------------------

struct SCombo {
    // The edit child created on WM_CREATE, which shows the selected item's text.
    HWND edit = nullptr;
    std::vector<std::string> items;
    int current = -1;
    bool dropped = false;
    LRESULT itemHeight = 16;
    // 0 until set, so CB_GETDROPPEDWIDTH answers the combo box's own width.
    LRESULT droppedWidth = 0;
};

std::map<HWND, SCombo>& combos() {
    static std::map<HWND, SCombo> instance;
    return instance;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Selects the item (or none for -1) and shows its text in the edit field; an index out of range selects none and
// answers CB_ERR.
LRESULT select(SCombo& combo, long long index) {
    // An out-of-range index clears current but leaves the edit field's text as it was.
    if (index < 0 || index >= static_cast<long long>(combo.items.size())) {
        combo.current = -1;
        return CB_ERR;
    }
    combo.current = static_cast<int>(index);
    setWindowText(combo.edit, combo.items[static_cast<std::size_t>(index)]);
    return static_cast<LRESULT>(index);
}

void notifyParent(HWND combo, UINT code) {
    const HWND parent = parentWindow(combo);
    if (parent == nullptr)
        return;
    // Control id in the low word and notification code in the high word, with the combo's handle
    // as lParam, as WM_COMMAND carries them.
    const WPARAM wParam = (controlId(combo) & 0xFFFF) | (static_cast<WPARAM>(code) << 16);
    sendMessage(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(combo));
}

LRESULT LT_WINDOW_PROC comboProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::recursive_mutex> guard(modelLock());
    if (message == WM_CREATE) {
        // The edit field is the combo box's first child, with the id Windows gives it.
        combos()[window].edit = createWindow("EDIT", WS_CHILD | WS_VISIBLE, window, 1001);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        combos().erase(window);
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
    // A combo box with no record, one that never got WM_CREATE, is handled by the default
    // procedure.
    const auto found = combos().find(window);
    if (found == combos().end())
        return defaultWindowProcedure(window, message, wParam, lParam);
    SCombo& combo = found->second;
    // count is taken before the switch, so CB_ADDSTRING answers the new item's index and
    // CB_DELETESTRING the count left.
    const auto count = static_cast<long long>(combo.items.size());
    const auto index = static_cast<long long>(static_cast<int>(wParam));
    const auto text = [&] { return std::string(lParam != 0 ? reinterpret_cast<const char*>(lParam) : ""); };
    switch (message) {
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT:
    case WM_SETTEXT:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        // These are answered by the edit child, so the combo box's text is the edit field's text.
        return sendMessage(combo.edit, message, wParam, lParam);
    case CB_ADDSTRING:
        combo.items.push_back(text());
        return static_cast<LRESULT>(count);
    case CB_INSERTSTRING: {
        if (index > count)
            return CB_ERR;
        // -1 appends; the current index moves up when the item goes in at or before it.
        const long long at = index < 0 ? count : index;
        combo.items.insert(combo.items.begin() + at, text());
        if (combo.current >= at)
            ++combo.current;
        return static_cast<LRESULT>(at);
    }
    case CB_DELETESTRING:
        if (index < 0 || index >= count)
            return CB_ERR;
        combo.items.erase(combo.items.begin() + index);
        // Deleting the selected item clears the selection but not the edit text; deleting one
        // before it shifts the index down.
        if (combo.current == index)
            combo.current = -1;
        else if (combo.current > index)
            --combo.current;
        return static_cast<LRESULT>(count - 1);
    case CB_RESETCONTENT:
        combo.items.clear();
        combo.current = -1;
        setWindowText(combo.edit, std::string());
        return 0;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(count);
    case CB_GETCURSEL:
        return combo.current;
    case CB_SETCURSEL:
        return select(combo, index);
    case CB_GETLBTEXTLEN:
        return index < 0 || index >= count ? CB_ERR : static_cast<LRESULT>(combo.items[index].size());
    case CB_GETLBTEXT:
        if (index < 0 || index >= count || lParam == 0)
            return CB_ERR;
        // The terminator is copied too, so the caller's buffer needs the CB_GETLBTEXTLEN answer
        // plus one byte.
        std::memcpy(reinterpret_cast<char*>(lParam), combo.items[index].c_str(), combo.items[index].size() + 1);
        return static_cast<LRESULT>(combo.items[index].size());
    case CB_SELECTSTRING: {
        // The first item after the start (the whole list for -1), wrapping round, that begins with the text, whatever
        // the case; none found leaves the selection alone.
        const std::string prefix = lower(text());
        for (long long step = 1; step <= count; ++step) {
            // With 4 items and start 2 the order tried is 3, 0, 1, 2; start -1 tries 0 to 3, and
            // an empty list skips the loop.
            const long long i = ((index < 0 ? -1 : index) + step) % count;
            if (lower(combo.items[i]).compare(0, prefix.size(), prefix) == 0)
                return select(combo, i);
        }
        return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
        combo.dropped = wParam != 0;
        return 1;
    case CB_GETDROPPEDSTATE:
        return combo.dropped ? 1 : 0;
    case CB_SETITEMHEIGHT:
        if (lParam <= 0 || lParam > 255)
            return CB_ERR;
        combo.itemHeight = lParam;
        return 0;
    case CB_GETITEMHEIGHT:
        return combo.itemHeight;
    case CB_SETDROPPEDWIDTH:
    case CB_GETDROPPEDWIDTH: {
        if (message == CB_SETDROPPEDWIDTH)
            combo.droppedWidth = static_cast<LRESULT>(wParam);
        // The list is never narrower than the combo box.
        return std::max<LRESULT>(combo.droppedWidth, windowRect(window).width());
    }
    case CB_GETEDITSEL:
        return sendMessage(combo.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL: {
        // Both positions are signed 16-bit words; -1 means the end of the text.
        const auto start = static_cast<std::int16_t>(lParam & 0xFFFF);
        const auto end = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
        // Widened back to int, so -1 reaches EM_SETSEL as -1: as a start it drops the selection,
        // as an end it means the end of the text.
        sendMessage(combo.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<int>(start)),
                    static_cast<LPARAM>(static_cast<int>(end)));
        return 1;
    }
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

// --- The tooltip control ------------------------------------------------------------------------------------------

struct STool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    // Null for a text asked of the tool's window each time (LPSTR_TEXTCALLBACKA).
    bool callback = false;
    std::string text;
};

struct STip {
    bool active = true;
    LRESULT maxWidth = -1;
    std::vector<STool> tools;
    // The text the last successful hover showed, read back by toolTipText while the window is
    // visible.
    std::string shown;
};

std::map<HWND, STip>& tips() {
    static std::map<HWND, STip> instance;
    return instance;
}

// The size of a tool record up to its text, the smallest the control takes.
constexpr UINT toolInfoMinimum = static_cast<UINT>(offsetof(TOOLINFOA, lParam));

LRESULT LT_WINDOW_PROC toolTipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::recursive_mutex> guard(modelLock());
    if (message == WM_NCDESTROY) {
        tips().erase(window);
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
    STip& tip = tips()[window];
    // info is dereferenced only after each case checks it against null and the record size.
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    // A tool is known by window and id together; flags and text play no part in the match.
    const auto sameTool = [&](const STool& tool) { return tool.window == info->hwnd && tool.id == info->uId; };
    switch (message) {
    case TTM_ACTIVATE:
        tip.active = wParam != 0;
        if (!tip.active)
            showWindow(window, false);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const LRESULT previous = tip.maxWidth;
        // lParam is narrowed to int; the answer is the width it replaces, -1 the first time.
        tip.maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH:
        return tip.maxWidth;
    case TTM_ADDTOOLA: {
        if (info == nullptr || info->cbSize < toolInfoMinimum)
            return 0;
        // A callback text is only flagged; any other non-null text is copied, so the caller's
        // buffer need not outlive the call.
        STool tool{info->uFlags, info->hwnd, info->uId, info->lpszText == LPSTR_TEXTCALLBACKA, std::string()};
        if (!tool.callback && info->lpszText != nullptr)
            tool.text = info->lpszText;
        // Adding a tool that exists replaces it, so the list holds one record per window and id.
        std::erase_if(tip.tools, sameTool);
        tip.tools.push_back(tool);
        return 1;
    }
    case TTM_DELTOOLA:
        if (info != nullptr && info->cbSize >= toolInfoMinimum)
            std::erase_if(tip.tools, sameTool);
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tip.tools.size());
    case TTM_GETTOOLINFOA: {
        if (info == nullptr || info->cbSize < toolInfoMinimum)
            return 0;
        const auto found = std::find_if(tip.tools.begin(), tip.tools.end(), sameTool);
        if (found == tip.tools.end())
            return 0;
        info->uFlags = found->flags;
        // Only the flags and whether the text is a callback are filled in; a stored text is
        // answered as null.
        info->lpszText = found->callback ? LPSTR_TEXTCALLBACKA : nullptr;
        return 1;
    }
    case TTM_POP:
        showWindow(window, false);
        return 0;
    default:
        return defaultWindowProcedure(window, message, wParam, lParam);
    }
}

} // namespace

WindowProcedure systemClassProcedure(const std::string& upperName) {
    if (upperName == "EDIT")
        return &editProcedure;
    if (upperName == "COMBOBOX")
        return &comboProcedure;
    if (upperName == "TOOLTIPS_CLASS32")
        return &toolTipProcedure;
    return &defaultWindowProcedure;
}

} // namespace lt::gui::native::controls

namespace lt::gui::native::headless {

// A click on an item of the dropped list: the selection changes, the choice is confirmed and the list closes, each
// change reported to the parent as the control reports it.
void chooseComboItem(HWND combo, int index) {
    {
        std::lock_guard<std::recursive_mutex> guard(controls::modelLock());
        const auto found = controls::combos().find(combo);
        if (found == controls::combos().end())
            return;
        // An index out of range clears the selection, and both notifications are still sent.
        controls::select(found->second, index);
        found->second.dropped = false;
    }
    // Sent after the lock's scope ends, so the parent's handling runs with the model unlocked.
    controls::notifyParent(combo, CBN_SELCHANGE);
    controls::notifyParent(combo, CBN_SELENDOK);
}

} // namespace lt::gui::native::headless

namespace lt::gui::native::headless {

// The mouse rests on the tool: an active control asks the tool's window for a callback text and shows the tip when
// there is one.
bool hoverToolTip(HWND toolTip, HWND tool) {
    // The tool is copied out so the lock can be let go before the tool's window is asked for text.
    controls::STool found;
    {
        std::lock_guard<std::recursive_mutex> guard(controls::modelLock());
        const auto tip = controls::tips().find(toolTip);
        if (tip == controls::tips().end() || !tip->second.active)
            return false;
        // The first tool registered for the hovered window is used, whatever its id.
        const auto it = std::find_if(tip->second.tools.begin(), tip->second.tools.end(),
                                     [&](const controls::STool& t) { return t.window == tool; });
        if (it == tip->second.tools.end())
            return false;
        found = *it;
    }
    std::string text = found.text;
    if (found.callback) {
        NMTTDISPINFOA request{};
        request.hdr.hwndFrom = toolTip;
        request.hdr.idFrom = found.id;
        request.hdr.code = TTN_GETDISPINFOA;
        request.uFlags = found.flags;
        sendMessage(found.window, WM_NOTIFY, found.id, reinterpret_cast<LPARAM>(&request));
        // A real pointer answer wins; otherwise the inline szText buffer is used, which the zeroed
        // request leaves empty unless the window filled it.
        text =
            request.lpszText != nullptr && request.lpszText != LPSTR_TEXTCALLBACKA ? request.lpszText : request.szText;
    }
    std::lock_guard<std::recursive_mutex> guard(controls::modelLock());
    const auto tip = controls::tips().find(toolTip);
    // The tooltip is looked up again since it may have been destroyed while the lock was free; an
    // empty text shows nothing.
    if (tip == controls::tips().end() || text.empty())
        return false;
    tip->second.shown = text;
    showWindow(toolTip, true);
    return true;
}

std::string toolTipText(HWND toolTip) {
    std::lock_guard<std::recursive_mutex> guard(controls::modelLock());
    const auto tip = controls::tips().find(toolTip);
    // A hidden tip, after TTM_POP or deactivation, answers empty text although shown still keeps
    // the last one.
    return tip != controls::tips().end() && isWindowVisible(toolTip) ? tip->second.shown : std::string();
}

} // namespace lt::gui::native::headless
