// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLExExposeItems.h"
#include "views/NOLExExposeView.h"
#include "views/NOLObjType2IconType.h"

#include "grid/NOLTableExpose.h"

#include "app/NOLApp.h"
#include "app/NOLExposeDialogLogic.h"
#include "grid/NOLGridIcons.h"
#include "gui/Application.h"
#include "gui/Cursor.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/WinApp.h"

namespace NOL::NOLAPP {

namespace {

// Widths are indexed by column, so kColumnCount must stay equal to the four enumColumn values and
// the four header texts.
constexpr int kColumnCount = 4;
constexpr int kColumnWidths[kColumnCount] = {115, 115, 75, 35};
constexpr int kPortPicture = 24;
constexpr int kNetPicture = 20;
// Command ids of placeholder entries in the two net submenus, removed before the real net names
// are appended.
constexpr UINT kGlobalNetsPlaceholder = 34437;
constexpr UINT kPowerNetsPlaceholder = 34438;
constexpr std::uint32_t kHeaderColour = 0xD0D0D0;
constexpr std::uint32_t kCellColour = 0xFFFFFF;
// In 0xBBGGRR this is pure red: the text colour for a net that already exists.
constexpr std::uint32_t kExistingNetColour = 0x0000FF;

const char* const kHeaderTexts[kColumnCount] = {"Nets", "Pins", "Directions", "Ports"};

bool isHeader(const NGrid::SCellId& cell) {
    return cell.row == NGrid::kHeaderHandle || cell.col == NGrid::kHeaderHandle;
}

} // namespace

CNOLTableExpose::CNOLTableExpose(HWND parent, NOLVIEWS::CNOLExExposeView* view, CNOLExposeDialogLogic* dialog)
    : CNOLTable(parent), m_view(view), m_dialog(dialog) {
    // The interpreter keeps a pointer to m_context, which is declared before it and so is built
    // first.
    m_interpreter.setContext(&m_context);
    for (int column = 0; column < kColumnCount; ++column)
        setColWidth(column, kColumnWidths[column]);
    setSortCycle(1);
    if (m_view) {
        int primary = 0;
        m_view->getPrimary(primary);
        // Null when the view's primary item is not of this type; the table then has no body rows
        // and items() is empty.
        m_primary = dynamic_cast<NOLVIEWS::CNOLExExposedPrimary*>(m_view->getItem(primary));
    }
}

CNOLTableExpose::~CNOLTableExpose() = default;

NOLVIEWS::CNOLExExposedPrimaryItem* CNOLTableExpose::itemOf(int row) const {
    // Row handles are view item ids; the header and invalid handles never name an item.
    if (!m_view || row == NGrid::kHeaderHandle || row == NGrid::kInvalidHandle)
        return nullptr;
    return dynamic_cast<NOLVIEWS::CNOLExExposedPrimaryItem*>(m_view->getItem(row));
}

std::vector<NOLVIEWS::CNOLExExposedPrimaryItem*> CNOLTableExpose::items() const {
    std::vector<NOLVIEWS::CNOLExExposedPrimaryItem*> out;
    if (!m_primary)
        return out;
    NOLVIEWS::ExposeIDIters range;
    m_primary->getItems(range);
    for (auto it = range.first; it != range.last; ++it)
        if (NOLVIEWS::CNOLExExposedPrimaryItem* item = itemOf(*it))
            out.push_back(item);
    return out;
}

// ---- Table-handler hooks ----

unsigned CNOLTableExpose::getColumnCount() {
    return kColumnCount;
}

unsigned CNOLTableExpose::getRowCount() {
    return m_primary ? static_cast<unsigned>(m_primary->getItemsCount()) : 0u;
}

int CNOLTableExpose::getRowHandle(int, unsigned index) {
    // The row handle is the view item id at that index, the same id itemOf resolves.
    return m_primary ? m_primary->getItem(static_cast<int>(index)) : 0;
}

int CNOLTableExpose::getColumnHandle(int, unsigned index) {
    // Indices 0, 2 and 3 are their own handles; any other index, e.g. 7, becomes COL_PINS (1).
    return index == COL_NETS || index == COL_DIRECTIONS || index == COL_PORTS ? static_cast<int>(index) : COL_PINS;
}

bool CNOLTableExpose::isColumnHidden(int column) {
    return column == NGrid::kHeaderHandle;
}

bool CNOLTableExpose::isRowHidden(int row) {
    if (row == NGrid::kHeaderHandle)
        return false;
    const NOLVIEWS::CNOLExExposedPrimaryItem* item = itemOf(row);
    // Rows whose item is missing or not visible are hidden, so changing an item's visibility shows
    // or hides its row.
    return !item || !item->isVisible();
}

std::string CNOLTableExpose::getCellText(const NGrid::SCellId& cell) {
    if (cell.row == NGrid::kHeaderHandle)
        return cell.col >= 0 && cell.col < kColumnCount ? kHeaderTexts[cell.col] : "";
    const NOLVIEWS::CNOLExExposedPrimaryItem* item = itemOf(cell.row);
    if (!item)
        return "";
    std::string text;
    switch (cell.col) {
    case COL_NETS:
        item->getNetName(text);
        return text;
    case COL_PINS:
        item->getName(text);
        return text;
    case COL_DIRECTIONS: {
        if (!item->isSameDirection())
            return "<Multiple Values>";
        int pinID = 0;
        item->getPinID(pinID);
        const auto* pin = dynamic_cast<const NOLVIEWS::CNOLExExposePin*>(m_view->getItem(pinID));
        if (!pin)
            return "";
        NOLDATALAYER::CNOLDsgnSlot::enumSlotType type = NOLDATALAYER::CNOLDsgnSlot::SLOT_ANY;
        pin->getDirection(type);
        const NOLVIEWS::SlotType2ShortName names;
        const auto found = names.find(type);
        // A direction missing from the short-name map shows as empty text.
        return found != names.end() ? found->second : "";
    }
    case COL_PORTS:
        return "";
    default:
        return "Unknown value";
    }
}

std::uint32_t CNOLTableExpose::getCellColour(const NGrid::SCellId& cell) {
    return cell.row == NGrid::kHeaderHandle ? kHeaderColour : kCellColour;
}

std::uint32_t CNOLTableExpose::getTextColour(const NGrid::SCellId& cell) {
    if (cell.col != COL_NETS)
        return 0;
    const NOLVIEWS::CNOLExExposedPrimaryItem* item = itemOf(cell.row);
    // Nets the item marks as new stay black and editable; existing ones are red and, by
    // isCellEditable, read-only.
    return item && !item->isNewNet() ? kExistingNetColour : 0;
}

bool CNOLTableExpose::getCellPixmap(const NGrid::SCellId& cell, lt::gui::CPixmap& pixmap) {
    if (cell.row == NGrid::kHeaderHandle)
        return false;
    int kind = 0;
    if (cell.col == COL_PORTS) {
        const NOLVIEWS::CNOLExExposedPrimaryItem* item = itemOf(cell.row);
        // The port picture appears only on rows whose item has a port name; every body Nets cell
        // is given the net picture.
        if (!item || !item->hasPortName())
            return false;
        kind = kPortPicture;
    } else if (cell.col == COL_NETS) {
        kind = kNetPicture;
    } else {
        return false;
    }
    const GRIDCTRL::CNOLGridIcons* icons = CNOLApp::exists() ? CNOLApp::instance()->getGridIcons() : nullptr;
    return icons && icons->getPixmap(pixmap, kind, 0);
}

bool CNOLTableExpose::isCellEditable(const NGrid::SCellId& cell) {
    if (cell.col != COL_NETS)
        return false;
    const NOLVIEWS::CNOLExExposedPrimaryItem* item = itemOf(cell.row);
    // Only a new net's name can be typed over; an existing net is fixed.
    return item && item->isNewNet();
}

// ---- Table hooks ----

bool CNOLTableExpose::setCellText(const NGrid::SCellId& cell, const std::string& text) {
    NOLVIEWS::CNOLExExposedPrimaryItem* item = cell.col == COL_NETS ? itemOf(cell.row) : nullptr;
    // Commits to other columns or unknown rows are accepted and ignored, still answering true.
    if (!item)
        return true;
    item->setNetName(text);
    std::vector<NOLDATALAYER::GlobalNet2SymbolDef> globals;
    m_view->getGlobalPinSymbols(globals);
    // Starts default-constructed, so a name matching no global net sets the default symbol;
    // otherwise the first match wins.
    NOLVIEWS::SGlobalPinSymbol symbol;
    for (const NOLDATALAYER::GlobalNet2SymbolDef& global : globals)
        if (global.net == text) {
            symbol = {true, global.partition, global.symbol, global.definition};
            break;
        }
    item->setGlobalPinSymbol(symbol);
    return true;
}

bool CNOLTableExpose::buildContextMenu(CMenu& popup) const {
    CMenu menu;
    {
        // Scoped so the menu resource is loaded from the GUI resource instance, and the module
        // state is restored right after.
        Mfc::CModuleStateScope scope(lt::gui::CApplication::getResourceInstance());
        if (!menu.LoadMenu(kContextMenu))
            return false;
    }
    CMenu* advance = menu.GetSubMenu(0);
    if (!advance)
        return false;
    std::vector<NOLDATALAYER::GlobalNet2SymbolDef> globals;
    std::vector<std::string> supplies;
    if (m_view) {
        m_view->getGlobalPinSymbols(globals);
        m_view->getPowerSupplyNets(supplies);
    }
    // Ids run on across both lists: with 2 global nets and 3 supplies, globals get 50000 and
    // 50001, supplies 50002 to 50004.
    UINT id = kFirstNetCommand;
    CMenu* globalNets = advance->GetSubMenu(0);
    CMenu* powerNets = advance->GetSubMenu(1);
    if (!globalNets || !powerNets)
        return false;
    globalNets->RemoveMenu(kGlobalNetsPlaceholder, MF_BYCOMMAND);
    for (const NOLDATALAYER::GlobalNet2SymbolDef& global : globals)
        globalNets->AppendMenu(MF_STRING, id++, global.net.c_str());
    powerNets->RemoveMenu(kPowerNetsPlaceholder, MF_BYCOMMAND);
    for (const std::string& supply : supplies)
        powerNets->AppendMenu(MF_STRING, id++, supply.c_str());
    popup = *advance;
    return true;
}

GRIDCTRL::TMouseResult CNOLTableExpose::onRightButtonPress(NGrid::KController&, const NGrid::SCellEventId&,
                                                           const NGrid::SCellEventData&) {
    CMenu popup;
    // The menu comes up wherever the press lands, and the press is consumed even when the menu
    // cannot be built.
    if (buildContextMenu(popup)) {
        // The choice comes back here and goes straight to the dialog: a command posted to the host's main window
        // would never reach a dialog that runs its own modal loop.
        const lt::gui::CPoint at = lt::gui::CCursor::pos();
        // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed,
        // instead of posting a command.
        const UINT chosen = popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, at.x(), at.y(), Mfc::mainWindow());
        if (chosen != 0 && m_dialog)
            m_dialog->onNetCommand(chosen);
    }
    return {true, true};
}

GRIDCTRL::TMouseResult CNOLTableExpose::onDoubleClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                                      const NGrid::SCellEventData& data) {
    if (isHeader(event.cell))
        return {true, false};
    if (event.cell.col != COL_PORTS)
        return CNOLTable::onDoubleClick(engine, event, data);
    const NOLVIEWS::CNOLExExposedPrimaryItem* clicked = itemOf(event.cell.row);
    // The clicked row decides for all selected rows: if it has a port name every selected port is
    // cleared, otherwise each selected item takes its own net name as port name.
    const bool clear = clicked && clicked->hasPortName();
    for (NOLVIEWS::CNOLExExposedPrimaryItem* item : items()) {
        if (!item->isSelected())
            continue;
        std::string name;
        if (!clear)
            item->getNetName(name);
        item->setPortName(name);
    }
    updateViews();
    return {true, true};
}

bool CNOLTableExpose::setEditContext(int handle, int value) {
    // Here the edit context carries the header's sort request: handle becomes sort column, value
    // the order, then the dialog reapplies its filters.
    m_sortColumn = handle;
    m_sortOrder = value;
    if (m_dialog)
        m_dialog->applyFilters();
    return true;
}

bool CNOLTableExpose::splitNumberedName(const std::string& text, std::string& prefix, std::string& suffix,
                                        int& number) {
    // A fresh context per call, so a name or number left from an earlier parse cannot leak into
    // this one.
    m_context = NOLINTERPRETER::CNOLInterpreterContextGetNumberFromBrackets();
    m_interpreter.setContext(&m_context);
    // An empty parsed name counts as a failed split and hands the text to the base class.
    if (m_interpreter.parse(text) && !m_context.getName().empty()) {
        prefix = m_context.getName();
        suffix.clear();
        number = m_context.getNumber();
        return true;
    }
    return CNOLTable::splitNumberedName(text, prefix, suffix, number);
}

std::string CNOLTableExpose::incrementName(const std::string& text, int delta) {
    std::string prefix;
    std::string suffix;
    int number = 0;
    if (!splitNumberedName(text, prefix, suffix, number))
        return CNOLTable::incrementName(text, delta);
    // Summed in long long so number plus delta cannot overflow int; the sign is dropped and no
    // brackets are written back: NET[3] with -5 gives NET2.
    const long long moved = static_cast<long long>(number) + delta;
    return prefix + std::to_string(moved < 0 ? -moved : moved);
}

// ---- Selection ----

void CNOLTableExpose::selectOnly(const std::set<int>& rows) {
    // Every item is cleared first, so rows that left the selection lose their mark; rows naming no
    // item are skipped.
    for (NOLVIEWS::CNOLExExposedPrimaryItem* item : items())
        item->Deselect();
    for (const int row : rows)
        if (NOLVIEWS::CNOLExExposedPrimaryItem* item = itemOf(row))
            item->Select();
}

void CNOLTableExpose::onRowsChanged(const std::set<int>& rows) {
    selectOnly(rows);
}

void CNOLTableExpose::onColumnsChanged(const std::set<int>& columns) {
    for (NOLVIEWS::CNOLExExposedPrimaryItem* item : items())
        columns.empty() ? item->Deselect() : item->Select();
}

void CNOLTableExpose::onCellsChanged(const std::set<NGrid::SCellId>& cells) {
    std::set<int> rows;
    // Cells collapse to their rows; a header row resolves to no item and selects nothing.
    for (const NGrid::SCellId& cell : cells)
        rows.insert(cell.row);
    selectOnly(rows);
}

} // namespace NOL::NOLAPP
