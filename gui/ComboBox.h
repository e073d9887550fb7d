#pragma once

#include "gui/GuiExport.h"
#include "gui/Signal.h"
#include "gui/Widget.h"

#include <memory>
#include <string>

namespace lt::gui {

// A drop-down combo box over the system "COMBOBOX" control, the in-cell choice editor. Its edit field (the control's
// first child) is wrapped, so its keys, mouse releases and pastes reach the combo box. A list choice is reported
// through `activated` once the user has confirmed a choice in the dropped list; the control's notifications reach
// the combo box through its parent, which reflects them.
class NOL_GUI_API CComboBox : public CWidget {
public:
    class Impl;

    explicit CComboBox(CWidget* parent);
    ~CComboBox() override;

    void onKeyPressEvent(CKeyEvent* event) override;
    // Selects the first item that begins with the text, shows the text itself and forgets a confirmed choice.
    virtual void setText(const std::string& text);

    void addItem(const std::string& text);
    void insertItem(int index, const std::string& text);
    void clear();
    // -1 when no item is selected.
    int currentIndex();
    // The selected item's text, or the edit field's text when none is selected.
    std::string currentText();
    bool hasChosenItem() const;
    void showDropDown();
    void setDroppedWidth(int width);
    void setItemHeight(int height);
    void cut();
    void copy();
    void paste();
    // Removes the selection or, with none, the character after the caret.
    void deleteSelection();
    // The edit field inside the control.
    HWND editWindow() const;

    CSignal<void, int> activated;
    CSignal<void, bool> escapePressed;
    // Declared for the editors built on the box; the box itself never emits it.
    CSignal<void, bool> changed;

private:
    std::unique_ptr<Impl> m_comboImpl;
};

} // namespace lt::gui
