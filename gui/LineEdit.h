#pragma once

#include "gui/Event.h"
#include "gui/GuiExport.h"
#include "gui/Signal.h"
#include "gui/Widget.h"

#include <memory>
#include <string>

namespace lt::gui {

// A one-line text field over the system "EDIT" control, the in-cell line editor. The control is created multi-line
// so that Return reaches the key handler instead of the dialog manager; Return, Escape and every other key are
// reported through the signals. Pasting is the layer's own: the clipboard's text is made one line and replaces the
// selection.
class NOL_GUI_API CLineEdit : public CFrame {
public:
    class Impl;
    class CEditLineHandler;

    explicit CLineEdit(CWidget* parent);
    ~CLineEdit() override;

    void setText(const std::string& text);
    // The whole text, however long.
    std::string text();
    // All of the text selected, or none of it.
    void selectAll(bool select);
    void cut();
    void copy();
    void paste();
    // Removes the selection or, with none, the character after the caret.
    void deleteSelection();
    void moveCursorToEnd();

    void onKeyPressEvent(CKeyEvent* event) override;
    // A right-button release is taken, so the control shows no menu of its own.
    void onMouseReleaseEvent(CMouseReleaseEvent* event) override;

    CSignal<void, bool> returnPressed;
    CSignal<void, bool> escapePressed;
    // Declared for the editors built on the field; the field itself never emits it.
    CSignal<void, bool> changed;
    CSignal<void, CKeyEvent&> keyPressed;

private:
    std::unique_ptr<Impl> m_lineImpl;
    std::unique_ptr<CEditLineHandler> m_pasteHandler;
};

// The clipboard's text as one line: TAB and LF become blanks, CR goes.
NOL_GUI_API std::string singleLine(std::string text);
// Pastes the clipboard's text, made one line, over the selection of the edit control and puts the caret after it;
// false, with nothing changed, when the clipboard holds no text.
NOL_GUI_API bool pasteSingleLine(HWND edit);

} // namespace lt::gui
