#pragma once

// The engine's abstract faces of fonts, pixmaps, cell editors and the selection model. The engine only passes
// fonts, pixmaps and editors along; the painting and editing code implements them.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

#include <string>
#include <vector>

namespace lt::gui {
class CFont;
class CPixmap;
} // namespace lt::gui

namespace NGrid {

class KController;

// A font realised for the engine's painting.
class NOL_NGRID_API IFont {
public:
    virtual ~IFont() = 0;
    // The GUI layer's font it stands for.
    virtual const lt::gui::CFont& font() const = 0;
};

// A picture the engine draws into cells.
class NOL_NGRID_API IPixmap {
public:
    virtual ~IPixmap() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The GUI layer's pixmap it stands for (its mask included).
    virtual const lt::gui::CPixmap& pixmap() const = 0;
};

// Measures text as a cell's painting would draw it (code 150 answers one).
class NOL_NGRID_API IRenderer {
public:
    virtual ~IRenderer() = 0;
    // The room the text takes in the font (null: the default font): its widest line by its lines' heights.
    virtual lt::gui::CSize textSize(const IFont* font, const std::string& text) const = 0;
    virtual int textWidth(const IFont* font, const std::string& text) const = 0;
};

// Hears the keys that end an edit from the editor control: Return 13, Tab 9 and Escape 279 (the engine's key
// codes), with the engine's modifier bits (0x08 Shift, 0x10 Ctrl). Every other key stays the control's.
class NOL_NGRID_API IEditorKeySink {
public:
    virtual void editorKey(int key, int modifiers) = 0;

protected:
    ~IEditorKeySink() = default;
};

// An in-cell editor the engine opens over a cell (code 106 names it). Its text stays readable while it is hidden.
class NOL_NGRID_API ICellEditor {
public:
    virtual ~ICellEditor() = 0;
    // Places the editor on a rectangle in the widget's coordinates and shows it.
    virtual void showEditor(const lt::gui::CRect& rectInWidget) = 0;
    virtual void hideEditor() = 0;
    virtual void setEditorText(const std::string& text) = 0;
    virtual std::string editorText() const = 0;
    virtual void focusEditor() = 0;
    virtual bool hasFocus() const = 0;
    // Null: the keys go nowhere.
    virtual void setKeySink(IEditorKeySink* sink) = 0;
};

// The selection model a table hands the engine (code 61). Rows and columns by handle, cells by SCellId. The select
// operations replace the selection of their kind, add and remove change it; the owner is not destroyed through
// this face.
class ISelection {
public:
    virtual void selectCells(const std::vector<SCellId>& cells) = 0;
    virtual void selectColumns(const std::vector<int>& columns) = 0;
    virtual void selectRows(const std::vector<int>& rows) = 0;
    virtual void addCells(const std::vector<SCellId>& cells) = 0;
    virtual void addColumns(const std::vector<int>& columns) = 0;
    virtual void addRows(const std::vector<int>& rows) = 0;
    virtual void removeCells(const std::vector<SCellId>& cells) = 0;
    virtual void removeColumns(const std::vector<int>& columns) = 0;
    virtual void removeRows(const std::vector<int>& rows) = 0;
    virtual bool canSelectCell(const SCellId& cell) = 0;
    virtual bool canSelectColumn(int column) = 0;
    virtual bool canSelectRow(int row) = 0;
    virtual bool isCellSelected(const SCellId& cell) = 0;
    virtual bool isColumnSelected(int column) = 0;
    virtual bool isRowSelected(int row) = 0;
    virtual unsigned getSelectedRowCount() = 0;
    virtual unsigned getSelectedColumnCount() = 0;
    virtual unsigned getSelectedCellCount() = 0;
    // The selected cells as (row position, column position), positions asked of the engine; false when there are
    // none to give.
    virtual bool getCompactSelection(KController& engine, TPositionSet& positions) = 0;

protected:
    ~ISelection() = default;
};

} // namespace NGrid
