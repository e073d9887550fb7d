/*
 * Wraps the system edit control as a one-line field. The constructor chains two message handlers
 * into the widget's chain: Impl absorbs commands that carry the field's own id, and
 * CEditLineHandler, which then wraps Impl, answers a paste with pasteSingleLine. The other methods
 * send edit messages straight to the window. After the frame has handled a key press, it is turned
 * into one of the field's signals.
 */
#include "gui/LineEdit.h"

#include "gui/Clipboard.h"
#include "gui/Key.h"
#include "gui/MessageHandler.h"
#include "gui/NativeWindow.h"

#include <algorithm>

namespace lt::gui {
namespace {

const std::string& editClassName() {
    static const std::string name = "EDIT";
    return name;
}

constexpr DWORD lineEditStyle = 0x50000084;

// The selection at full width, through the out-parameters: the packed answer holds 16-bit words only.
void selection(HWND edit, DWORD& start, DWORD& end) {
    start = end = 0;
    native::sendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
}

} // namespace

std::string singleLine(std::string text) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::erase(text, '\r');
    return text;
}

bool pasteSingleLine(HWND edit) {
    std::string insert;
    if (!CClipboard::instance()->text(insert))
        return false;
    insert = singleLine(std::move(insert));
    std::string text = native::windowText(edit);
    DWORD start = 0;
    DWORD end = 0;
    selection(edit, start, end);
    // Both ends are clamped to the text, with to kept at or after from. Example: text "abcdef",
    // selection 2 to 4 and clipboard "x\ty\r\n" (made "x y " above) give "abx y ef", with the
    // caret at 6.
    const std::size_t from = std::min<std::size_t>(start, text.size());
    const std::size_t to = std::clamp<std::size_t>(end, from, text.size());
    text.replace(from, to - from, insert);
    native::setWindowText(edit, text);
    const std::size_t caret = from + insert.size();
    native::sendMessage(edit, EM_SETSEL, static_cast<WPARAM>(caret), static_cast<LPARAM>(caret));
    return true;
}

// Commands of the field's own id end here; others go on.
class CLineEdit::Impl : public CAbstractMessageHandler {
public:
    explicit Impl(CWidgetImpl* widgetImpl) : m_widgetImpl(widgetImpl) {}

    LRESULT onCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // The low word of wParam is the control id; a command from this field stops here with 0,
        // and any other goes down the chain.
        if ((wParam & 0xFFFF) != m_widgetImpl->childId())
            return CAbstractMessageHandler::onCommand(window, message, wParam, lParam);
        return 0;
    }

private:
    CWidgetImpl* m_widgetImpl;
};

// The paste the control never sees (the subclass procedure keeps WM_PASTE from it).
class CLineEdit::CEditLineHandler : public CAbstractMessageHandler {
public:
    LRESULT onPaste(HWND window, UINT, WPARAM, LPARAM) override { return pasteSingleLine(window) ? 0 : 1; }
};

CLineEdit::CLineEdit(CWidget* parent)
    : CFrame(parent, editClassName(), lineEditStyle), m_lineImpl(std::make_unique<Impl>(impl())) {
    const HWND window = impl()->hwnd();
    // 0 asks for the largest text the control allows.
    native::sendMessage(window, EM_LIMITTEXT, 0, 0);
    // Impl goes in before the paste handler. The destructor takes them out in the reverse order,
    // because unchainFrom restores the chain only for the handler on top.
    m_lineImpl->chainInto(impl());
    impl()->subclass();
    m_pasteHandler = std::make_unique<CEditLineHandler>();
    m_pasteHandler->chainInto(impl());
}

CLineEdit::~CLineEdit() {
    m_pasteHandler->unchainFrom(impl());
    m_pasteHandler.reset();
    m_lineImpl->unchainFrom(impl());
    m_lineImpl.reset();
}

void CLineEdit::setText(const std::string& text) {
    native::setWindowText(impl()->hwnd(), text);
}

std::string CLineEdit::text() {
    return native::windowText(impl()->hwnd());
}

void CLineEdit::selectAll(bool select) {
    // Start 0 with end -1 selects the whole text; 0, 0 leaves an empty selection at the start.
    native::sendMessage(impl()->hwnd(), EM_SETSEL, 0, select ? -1 : 0);
}

void CLineEdit::cut() {
    native::sendMessage(impl()->hwnd(), WM_CUT, 0, 0);
}

void CLineEdit::copy() {
    native::sendMessage(impl()->hwnd(), WM_COPY, 0, 0);
}

void CLineEdit::paste() {
    native::sendMessage(impl()->hwnd(), WM_PASTE, 0, 0);
}

void CLineEdit::deleteSelection() {
    const HWND window = impl()->hwnd();
    DWORD start = 0;
    DWORD end = 0;
    selection(window, start, end);
    const auto length = static_cast<DWORD>(native::sendMessage(window, EM_LINELENGTH, 0, 0));
    // An empty selection is widened to the next character when there is one. With the caret at 3
    // in "abcdef", 3 to 4 is selected and WM_CLEAR removes "d"; at the end nothing is removed.
    if (start == end && end + 1 <= length)
        native::sendMessage(window, EM_SETSEL, start, static_cast<LPARAM>(end + 1));
    native::sendMessage(window, WM_CLEAR, 0, 0);
}

void CLineEdit::moveCursorToEnd() {
    const HWND window = impl()->hwnd();
    const LRESULT length = native::sendMessage(window, EM_LINELENGTH, 0, 0);
    // Start and end both at the length put the caret after the last character, with nothing
    // selected.
    native::sendMessage(window, EM_SETSEL, static_cast<WPARAM>(length), length);
}

void CLineEdit::onKeyPressEvent(CKeyEvent* event) {
    // The frame runs first; Return and Escape match by code and name and are not also sent through
    // keyPressed.
    CFrame::onKeyPressEvent(event);
    const CKey key = event->key();
    if (key == CKey::Return)
        returnPressed.emit(true);
    else if (key == CKey::Escape)
        escapePressed.emit(false);
    else
        keyPressed.emit(*event);
}

void CLineEdit::onMouseReleaseEvent(CMouseReleaseEvent* event) {
    if (event->rightButtonDown())
        event->accept();
}

} // namespace lt::gui
