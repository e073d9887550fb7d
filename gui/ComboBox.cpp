/*
 * Drives a system combo box and tracks whether the user has confirmed a choice from its list. An
 * Impl is chained into the widget's message handling, where it reads the control's reflected
 * command notifications. It also wraps the edit child, so that Return and Escape typed there reach
 * onKeyPressEvent, which emits activated or escapePressed. The flag m_chosen is set when a list
 * selection ends with an item selected; it lets later selection changes emit activated, and
 * setText clears it. Most other methods send the matching combo-box or edit message to the native
 * window.
 */
#include "gui/ComboBox.h"

#include "gui/Event.h"
#include "gui/Key.h"
#include "gui/LineEdit.h"
#include "gui/MessageHandler.h"
#include "gui/NativeWindow.h"
#include "gui/WinWrapperWidget.h"

#include <vector>

namespace lt::gui {
namespace {

const std::string& comboClassName() {
    static const std::string name = "COMBOBOX";
    return name;
}

constexpr DWORD comboStyle = 0x50300042;

} // namespace

// Acts on the control's own notifications and listens to its wrapped edit field.
class CComboBox::Impl : public CAbstractMessageHandler {
public:
    // m_editWindow is declared before m_edit, so it is already set when the wrapper is made from
    // it; the slots exist before the body connects them.
    Impl(CComboBox* owner, CWidgetImpl* widgetImpl)
        : m_owner(owner), m_widgetImpl(widgetImpl), m_editWindow(CWinWrapperWidget::firstChild(widgetImpl->hwnd())),
          m_edit(std::make_unique<CWinWrapperWidget>(m_editWindow)), m_keySlot(makeSlot(this, &Impl::onEditKeyPress)),
          m_releaseSlot(makeSlot(this, &Impl::onEditMouseRelease)), m_pasteSlot(makeSlot(this, &Impl::onEditPaste)) {
        m_edit->keyPressSignal.connect(m_keySlot);
        m_edit->mouseReleaseSignal.connect(m_releaseSlot);
        m_edit->pasteSignal.connect(m_pasteSlot);
    }

    // The slots call into this Impl, so they are taken off the edit's signals before the Impl and
    // its members are destroyed.
    ~Impl() override {
        m_edit->keyPressSignal.disconnect(m_keySlot);
        m_edit->mouseReleaseSignal.disconnect(m_releaseSlot);
        m_edit->pasteSignal.disconnect(m_pasteSlot);
    }

    // The list choice: a selection change counts once a choice was confirmed; a confirmation with an item selected
    // marks the choice. Commands of other controls go on.
    LRESULT onCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // The low word of wParam names the sending control and the high word carries the
        // notification code. Only this box's own commands are handled here, and they are answered
        // with 0.
        if ((wParam & 0xFFFF) != m_widgetImpl->childId())
            return CAbstractMessageHandler::onCommand(window, message, wParam, lParam);
        const auto code = static_cast<UINT>((wParam >> 16) & 0xFFFF);
        // Example: the user confirms item 3 in the dropped list (CBN_SELENDOK), so m_chosen
        // becomes true, and the next CBN_SELCHANGE emits activated(3). Selection changes before
        // any confirmation emit nothing.
        if (code == CBN_SELCHANGE && m_chosen)
            m_owner->activated.emit(m_owner->currentIndex());
        else if (code == CBN_SELENDOK && m_owner->currentIndex() != -1)
            m_chosen = true;
        return 0;
    }

    // Only these two keys are passed on; every other key stays with the edit field.
    void onEditKeyPress(CKeyEvent* event) {
        const CKey key = event->key();
        if (key == CKey::Return || key == CKey::Escape)
            m_owner->onKeyPressEvent(event);
    }

    void onEditMouseRelease(CMouseReleaseEvent* event) {
        if (event->rightButtonDown())
            event->accept();
    }

    void onEditPaste(CPasteEvent*) { pasteSingleLine(m_editWindow); }

    CComboBox* m_owner;
    CWidgetImpl* m_widgetImpl;
    HWND m_editWindow;
    std::unique_ptr<CWinWrapperWidget> m_edit;
    bool m_chosen = false;

private:
    std::shared_ptr<CSlot<void, CKeyEvent*>> m_keySlot;
    std::shared_ptr<CSlot<void, CMouseReleaseEvent*>> m_releaseSlot;
    std::shared_ptr<CSlot<void, CPasteEvent*>> m_pasteSlot;
};

CComboBox::CComboBox(CWidget* parent)
    : CWidget(parent, comboClassName(), comboStyle), m_comboImpl(std::make_unique<Impl>(this, impl())) {
    m_comboImpl->chainInto(impl());
    impl()->subclass();
}

// The handler is unchained before reset, so the widget's handler chain keeps no pointer to the
// freed Impl.
CComboBox::~CComboBox() {
    m_comboImpl->unchainFrom(impl());
    m_comboImpl.reset();
}

void CComboBox::onKeyPressEvent(CKeyEvent* event) {
    CWidget::onKeyPressEvent(event);
    const CKey key = event->key();
    if (key == CKey::Return)
        activated.emit(currentIndex());
    else if (key == CKey::Escape)
        escapePressed.emit(false);
}

void CComboBox::setText(const std::string& text) {
    // Clearing the flag first keeps later selection changes silent until a new list choice is
    // confirmed.
    m_comboImpl->m_chosen = false;
    native::sendMessage(impl()->hwnd(), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text.c_str()));
    // The window text is set after the search, so the box shows the text as given: "Re" can select
    // "Red" yet still show "Re".
    native::setWindowText(impl()->hwnd(), text);
}

void CComboBox::addItem(const std::string& text) {
    native::sendMessage(impl()->hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CComboBox::insertItem(int index, const std::string& text) {
    // An index of -1 appends at the end, as CB_INSERTSTRING does.
    native::sendMessage(impl()->hwnd(), CB_INSERTSTRING, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text.c_str()));
}

void CComboBox::clear() {
    native::sendMessage(impl()->hwnd(), CB_RESETCONTENT, 0, 0);
}

int CComboBox::currentIndex() {
    // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected.
    return static_cast<int>(native::sendMessage(impl()->hwnd(), CB_GETCURSEL, 0, 0));
}

std::string CComboBox::currentText() {
    const HWND window = impl()->hwnd();
    const int index = currentIndex();
    if (index == -1)
        return native::windowText(window);
    // The length excludes the terminating null, hence the extra byte; both an error and an empty
    // item give an empty string.
    const LRESULT length = native::sendMessage(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got =
        native::sendMessage(window, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    // got is the number of characters copied; a negative answer yields an empty string.
    return std::string(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}

bool CComboBox::hasChosenItem() const {
    return m_comboImpl->m_chosen;
}

void CComboBox::showDropDown() {
    native::sendMessage(impl()->hwnd(), CB_SHOWDROPDOWN, 1, 0);
}

void CComboBox::setDroppedWidth(int width) {
    native::sendMessage(impl()->hwnd(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void CComboBox::setItemHeight(int height) {
    // A wParam of 0 sets the height of the list items, not of the selection field.
    native::sendMessage(impl()->hwnd(), CB_SETITEMHEIGHT, 0, height);
}

void CComboBox::cut() {
    native::sendMessage(m_comboImpl->m_editWindow, WM_CUT, 0, 0);
}

void CComboBox::copy() {
    native::sendMessage(m_comboImpl->m_editWindow, WM_COPY, 0, 0);
}

void CComboBox::paste() {
    native::sendMessage(m_comboImpl->m_editWindow, WM_PASTE, 0, 0);
}

// The selection through the edit field's own message, at full width; with none, the character after the caret is
// taken (nothing at the end of the text).
void CComboBox::deleteSelection() {
    const HWND edit = m_comboImpl->m_editWindow;
    DWORD start = 0;
    DWORD end = 0;
    native::sendMessage(impl()->hwnd(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    // Example: with the caret at 4 and no selection, the range becomes 4 to 5, so WM_CLEAR removes
    // the fifth character.
    if (start == end)
        native::sendMessage(edit, EM_SETSEL, start, static_cast<LPARAM>(end + 1));
    native::sendMessage(edit, WM_CLEAR, 0, 0);
}

HWND CComboBox::editWindow() const {
    return m_comboImpl->m_editWindow;
}

} // namespace lt::gui
