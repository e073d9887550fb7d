/*
 * Wraps a line edit or a combo box as an in-cell editor. The base class places, shows, hides and
 * focuses the control, turns the keys that end an edit into engine codes, and passes them to the
 * sink given by setKeySink. Each subclass owns its control and connects the control's signals to
 * the base's report methods. create builds the control under the given parent first, then the
 * editor around it. The control starts hidden.
 */
#include "platform/ngrid/ui/CellEditors.h"

#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"

namespace NGridUi {

namespace {

// The same numbers as NKey's tab, enter, cancelEdit, shiftModifier and ctrlModifier, the codes the
// sink expects.
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kEscape = 279;
constexpr int kShift = 0x08;
constexpr int kCtrl = 0x10;

// Reads the keyboard directly: a negative state means the key is held. With both Shift and Ctrl
// held the result is 0x18.
int heldModifiers() {
    using namespace lt::gui;
    return (native::keyState(VK_SHIFT) < 0 ? kShift : 0) | (native::keyState(VK_CONTROL) < 0 ? kCtrl : 0);
}

// Walks up from the focused window through its parents, so focus on a child window inside the
// control, such as a combo box's edit field, still counts.
bool isWithin(HWND window, HWND control) {
    for (; window != nullptr; window = lt::gui::native::parentWindow(window))
        if (window == control)
            return true;
    return false;
}

} // namespace

// Hidden from construction; nothing shows until showEditor places it.
KControlCellEditor::KControlCellEditor(lt::gui::CWidget& control) : m_control(control) {
    m_control.hide();
}

KControlCellEditor::~KControlCellEditor() = default;

void KControlCellEditor::showEditor(const lt::gui::CRect& rectInWidget) {
    m_control.setGeometry(rectInWidget);
    m_control.show();
}

void KControlCellEditor::hideEditor() {
    m_control.hide();
}

void KControlCellEditor::focusEditor() {
    m_control.setFocus();
}

bool KControlCellEditor::hasFocus() const {
    return isWithin(lt::gui::native::focusWindow(), m_control.impl()->hwnd());
}

void KControlCellEditor::report(int key, int modifiers) {
    // Without a sink the key is dropped.
    if (m_sink)
        m_sink->editorKey(key, modifiers);
}

bool KControlCellEditor::reportReturnOrTab(const lt::gui::CKeyEvent& event) {
    const lt::gui::CKey key = event.key();
    // Return and keypad Enter both report 13; Tab and Backtab both report 9, with Shift taken from
    // the event.
    const bool isReturn = key == lt::gui::CKey::Return || key == lt::gui::CKey::Enter;
    const bool isTab = key == lt::gui::CKey::Tab || key == lt::gui::CKey::Backtab;
    // Releases are ignored, so one keystroke reports once.
    if (!event.isPressed() || (!isReturn && !isTab))
        return false;
    report(isReturn ? kReturn : kTab, (event.shiftDown() ? kShift : 0) | (event.controlDown() ? kCtrl : 0));
    return true;
}

void KControlCellEditor::reportReturn(bool) {
    // The signal's flag is ignored.
    report(kReturn, heldModifiers());
}

void KControlCellEditor::reportEscape(bool) {
    report(kEscape, heldModifiers());
}

std::shared_ptr<KLineCellEditor> KLineCellEditor::create(lt::gui::CWidget* parent) {
    // The constructor is private, so std::make_shared cannot reach it and the object is wrapped
    // directly.
    return std::shared_ptr<KLineCellEditor>(new KLineCellEditor(std::make_unique<lt::gui::CLineEdit>(parent)));
}

// The field reports Return and Escape through their own signals, every other key through keyPressed.
KLineCellEditor::KLineCellEditor(std::unique_ptr<lt::gui::CLineEdit> edit)
    : KControlCellEditor(*edit), m_edit(std::move(edit)) {
    m_edit->returnPressed.connect(lt::makeSlot<KControlCellEditor>(this, &KLineCellEditor::reportReturn));
    m_edit->escapePressed.connect(lt::makeSlot<KControlCellEditor>(this, &KLineCellEditor::reportEscape));
    // Return and Escape already arrive through their own signals, so this handler reports only Tab
    // from the field.
    m_edit->keyPressed.connect(lt::makeSlot(this, &KLineCellEditor::keyPressed));
}

KLineCellEditor::~KLineCellEditor() = default;

void KLineCellEditor::setEditorText(const std::string& text) {
    m_edit->setText(text);
}

std::string KLineCellEditor::editorText() const {
    return m_edit->text();
}

void KLineCellEditor::keyPressed(lt::gui::CKeyEvent& event) {
    // The event is accepted only when it was reported, so every other key stays with the field.
    if (reportReturnOrTab(event))
        event.accept();
}

std::shared_ptr<KComboCellEditor> KComboCellEditor::create(lt::gui::CWidget* parent) {
    return std::shared_ptr<KComboCellEditor>(new KComboCellEditor(std::make_unique<lt::gui::CComboBox>(parent)));
}

// The keys typed into the box's edit field reach its wrapper, not the box's own key signal: both are heard.
KComboCellEditor::KComboCellEditor(std::unique_ptr<lt::gui::CComboBox> combo)
    : KControlCellEditor(*combo), m_combo(std::move(combo)) {
    m_combo->keyPressSignal.connect(lt::makeSlot(this, &KComboCellEditor::keyPressed));
    // When the edit window has no wrapper widget, only the box's own key signal is heard.
    if (lt::gui::CWidget* field = lt::gui::CWidgetImpl::findWidget(m_combo->editWindow()))
        field->keyPressSignal.connect(lt::makeSlot(this, &KComboCellEditor::keyPressed));
    m_combo->escapePressed.connect(lt::makeSlot<KControlCellEditor>(this, &KComboCellEditor::reportEscape));
}

KComboCellEditor::~KComboCellEditor() = default;

void KComboCellEditor::setEditorText(const std::string& text) {
    m_combo->setText(text);
}

std::string KComboCellEditor::editorText() const {
    // Reads the box's current text, which is what the editor hands back to the engine.
    return m_combo->currentText();
}

void KComboCellEditor::keyPressed(lt::gui::CKeyEvent* event) {
    // Unlike the line editor, the event is left unaccepted after reporting.
    reportReturnOrTab(*event);
}

} // namespace NGridUi
