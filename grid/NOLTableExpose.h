#pragma once

// The table of the "Add nets with ports" dialog: one row per pin of the component being exposed (a primary item of
// the expose-pins view, its item id the row handle) and the columns Nets, Pins, Directions and Ports. It keeps no
// data of its own: what the user types, double-clicks or picks from the context menu is written into the view's
// items, and its selection is mirrored into the items' selected marks, which the dialog and the command read.

#include "grid/NOLTable.h"
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"

#include <string>
#include <vector>

class CMenu;

namespace NOL::NOLVIEWS {
class CNOLExExposeView;
class CNOLExExposedPrimary;
class CNOLExExposedPrimaryItem;
} // namespace NOL::NOLVIEWS

namespace NOL::NOLAPP {

class CNOLExposeDialogLogic;

class CNOLTableExpose : public GRIDCTRL::CNOLTable {
public:
    enum enumColumn { COL_NETS = 0, COL_PINS = 1, COL_DIRECTIONS = 2, COL_PORTS = 3 };
    // The context menu's commands: the global nets from here in list order, then the power-supply nets.
    static constexpr UINT kFirstNetCommand = 50000;
    static constexpr UINT kContextMenu = 34106;

    // dialog may be null: the table then re-sorts nothing on a header click.
    CNOLTableExpose(HWND parent, NOLVIEWS::CNOLExExposeView* view, CNOLExposeDialogLogic* dialog);
    ~CNOLTableExpose() override;

    // The header's sort column (-1 before any click) and its order value (2 before any click, 1 ascending).
    int getSortColumn() const { return m_sortColumn; }
    int getSortOrder() const { return m_sortOrder; }

    // The context menu of 34106 with its two lists filled in (ids from kFirstNetCommand); false when the resource
    // is missing.
    bool buildContextMenu(CMenu& popup) const;

    // Table-handler hooks.
    unsigned getColumnCount() override;
    unsigned getRowCount() override;
    int getRowHandle(int parent, unsigned index) override;
    int getColumnHandle(int parent, unsigned index) override;
    bool isColumnHidden(int column) override;
    bool isRowHidden(int row) override;
    std::string getCellText(const NGrid::SCellId& cell) override;
    std::uint32_t getCellColour(const NGrid::SCellId& cell) override;
    std::uint32_t getTextColour(const NGrid::SCellId& cell) override;
    bool getCellPixmap(const NGrid::SCellId& cell, lt::gui::CPixmap& pixmap) override;
    bool isCellEditable(const NGrid::SCellId& cell) override;

    // Table hooks.
    using CNOLTable::getCellText;
    bool setCellText(const NGrid::SCellId& cell, const std::string& text) override;
    GRIDCTRL::TMouseResult onRightButtonPress(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                              const NGrid::SCellEventData& data) override;
    GRIDCTRL::TMouseResult onDoubleClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                         const NGrid::SCellEventData& data) override;
    bool setEditContext(int handle, int value) override;
    // NAME[n] splits into NAME and n with no suffix; other texts as the base splits them.
    bool splitNumberedName(const std::string& text, std::string& prefix, std::string& suffix, int& number) override;
    // A split text gives prefix and |number + delta| and drops its suffix (A1B with 1 gives A2).
    std::string incrementName(const std::string& text, int delta) override;

    // Selection hooks: the items of the selected rows (every item for a selected column) are marked selected.
    void onRowsChanged(const std::set<int>& rows) override;
    void onColumnsChanged(const std::set<int>& columns) override;
    void onCellsChanged(const std::set<NGrid::SCellId>& cells) override;

private:
    NOLVIEWS::CNOLExExposedPrimaryItem* itemOf(int row) const;
    std::vector<NOLVIEWS::CNOLExExposedPrimaryItem*> items() const;
    void selectOnly(const std::set<int>& rows);

    NOLVIEWS::CNOLExExposeView* m_view;
    NOLVIEWS::CNOLExExposedPrimary* m_primary = nullptr;
    NOLINTERPRETER::CNOLInterpreterContextGetNumberFromBrackets m_context;
    NOLINTERPRETER::CNOLInterpreter m_interpreter;
    CNOLExposeDialogLogic* m_dialog;
    int m_sortColumn = NGrid::kInvalidHandle;
    int m_sortOrder = 2;
};

} // namespace NOL::NOLAPP
