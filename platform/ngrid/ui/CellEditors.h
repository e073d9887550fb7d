#pragma once

// The in-cell editors the engine opens (code 106 names one): a one-line text field and a drop-down combo box, each a
// hidden child control of the grid widget, placed in the grid widget's coordinates when the engine opens it. They
// tell the engine's key sink of the keys that end an edit: the line editor its Return, its Escape and a Tab it sees
// (Shift as 0x08, Ctrl as 0x10); the combo editor Return and Tab from its key events (its edit field's included)
// and its Escape. Every other key stays the control's. The text stays readable while an editor is hidden.

#include "gui/ComboBox.h"
#include "gui/LineEdit.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/ui/NGridUiExport.h"

#include <memory>
#include <string>

namespace NGridUi {

// What both editors do with their control: place, show, hide and focus it, and pass the ending keys on.
class NOL_NGRID_UI_API KControlCellEditor : public NGrid::ICellEditor {
public:
    ~KControlCellEditor() override;
    KControlCellEditor(const KControlCellEditor&) = delete;
    KControlCellEditor& operator=(const KControlCellEditor&) = delete;

    void showEditor(const lt::gui::CRect& rectInWidget) override;
    void hideEditor() override;
    void focusEditor() override;
    // The control's window, or one inside it, has the focus.
    bool hasFocus() const override;
    void setKeySink(NGrid::IEditorKeySink* sink) override { m_sink = sink; }

protected:
    explicit KControlCellEditor(lt::gui::CWidget& control);
    // Tells the sink, when there is one, of a key in the engine's codes.
    void report(int key, int modifiers);
    // Return and Tab of a key event; true when it was one of them.
    bool reportReturnOrTab(const lt::gui::CKeyEvent& event);
    // Return or Escape, whose signals carry no event: the modifiers are read from the keyboard.
    void reportReturn(bool);
    void reportEscape(bool);

private:
    lt::gui::CWidget& m_control;
    NGrid::IEditorKeySink* m_sink = nullptr;
};

class NOL_NGRID_UI_API KLineCellEditor : public KControlCellEditor {
public:
    static std::shared_ptr<KLineCellEditor> create(lt::gui::CWidget* parent);
    ~KLineCellEditor() override;

    lt::gui::CLineEdit& lineEdit() { return *m_edit; }

    void setEditorText(const std::string& text) override;
    std::string editorText() const override;

private:
    KLineCellEditor(std::unique_ptr<lt::gui::CLineEdit> edit);
    void keyPressed(lt::gui::CKeyEvent& event);

    std::unique_ptr<lt::gui::CLineEdit> m_edit;
};

class NOL_NGRID_UI_API KComboCellEditor : public KControlCellEditor {
public:
    static std::shared_ptr<KComboCellEditor> create(lt::gui::CWidget* parent);
    ~KComboCellEditor() override;

    lt::gui::CComboBox& comboBox() { return *m_combo; }

    void setEditorText(const std::string& text) override;
    std::string editorText() const override;

private:
    KComboCellEditor(std::unique_ptr<lt::gui::CComboBox> combo);
    void keyPressed(lt::gui::CKeyEvent* event);

    std::unique_ptr<lt::gui::CComboBox> m_combo;
};

} // namespace NGridUi
