// The view (and with it the data layer) before the window system's headers, whose SEVERITY_ERROR macro its error
// header would meet.
#include "views/NOLExExposeItems.h"
#include "views/NOLExExposeSortType.h"
#include "views/NOLExExposeView.h"
#include "views/NOLObjType2IconType.h"
#include "views/NOLViewFilter.h"

#include "app/NOLExposeDialogLogic.h"

#include "grid/NOLTableExpose.h"

#include <memory>

namespace NOL::NOLAPP {

using NOLDATALAYER::CNOLDsgnSlot;
using NOLVIEWS::CNOLExExposedPrimary;
using NOLVIEWS::CNOLExExposedPrimaryItem;

namespace {

// The table's sort-order value for ascending; every other value sorts descending.
constexpr int kSortAscending = 1;

// getPrimary writes the primary's id, and the item of that id is kept only if it is a
// CNOLExExposedPrimary; null for no view or for another kind of item.
CNOLExExposedPrimary* primaryOf(NOLVIEWS::CNOLExExposeView* view) {
    if (!view)
        return nullptr;
    int id = 0;
    view->getPrimary(id);
    return dynamic_cast<CNOLExExposedPrimary*>(view->getItem(id));
}

} // namespace

CNOLExposeDialogLogic::CNOLExposeDialogLogic(NOLVIEWS::CNOLExExposeView* view) : m_view(view) {}

CNOLExposeDialogLogic::~CNOLExposeDialogLogic() = default;

std::vector<std::string> CNOLExposeDialogLogic::directionEntries() {
    std::vector<std::string> entries{""};
    const NOLVIEWS::SlotType2ShortName names;
    // Walks the slot types from SLOT_INPUT to SLOT_ANALOG in enum order; a type without a short
    // name is skipped, so the list can hold fewer entries than the range.
    for (int type = CNOLDsgnSlot::SLOT_INPUT; type <= CNOLDsgnSlot::SLOT_ANALOG; ++type) {
        const auto found = names.find(static_cast<CNOLDsgnSlot::enumSlotType>(type));
        if (found != names.end())
            entries.push_back(found->second);
    }
    return entries;
}

// The shared pins are shown before the filters run, so the filters and the sort act on the rows
// that showing adds.
void CNOLExposeDialogLogic::open() {
    if (m_view)
        m_view->showSharedPins();
    applyFilters();
}

std::vector<CNOLExExposedPrimaryItem*> CNOLExposeDialogLogic::primaryItems() const {
    std::vector<CNOLExExposedPrimaryItem*> out;
    const CNOLExExposedPrimary* primary = primaryOf(m_view);
    if (!primary)
        return out;
    // The primary lists its children as ids in [first, last); each id is looked up in the view and
    // kept only if it resolves to a primary item.
    NOLVIEWS::ExposeIDIters range;
    primary->getItems(range);
    for (auto it = range.first; it != range.last; ++it)
        if (auto* item = dynamic_cast<CNOLExExposedPrimaryItem*>(m_view->getItem(*it)))
            out.push_back(item);
    return out;
}

// Both visible (not hidden by the filters) and selected; Generate nets and the net commands act
// only on these rows.
std::vector<CNOLExExposedPrimaryItem*> CNOLExposeDialogLogic::visibleSelected() const {
    std::vector<CNOLExExposedPrimaryItem*> out;
    for (CNOLExExposedPrimaryItem* item : primaryItems())
        if (item->isVisible() && item->isSelected())
            out.push_back(item);
    return out;
}

void CNOLExposeDialogLogic::sortRows(int column, bool ascending) {
    CNOLExExposedPrimary* primary = primaryOf(m_view);
    if (!primary)
        return;
    std::unique_ptr<NOLVIEWS::PrimaryItemsSortType> sorter;
    // Any column other than pins, directions and ports, including the invalid handle used when
    // there is no table, sorts by net name.
    switch (column) {
    case CNOLTableExpose::COL_PINS:
        sorter = std::make_unique<NOLVIEWS::PrimaryItemsSortByPinName>(primary);
        break;
    case CNOLTableExpose::COL_DIRECTIONS:
        sorter = std::make_unique<NOLVIEWS::PrimaryItemsSortByDirection>(primary);
        break;
    case CNOLTableExpose::COL_PORTS:
        sorter = std::make_unique<NOLVIEWS::PrimaryItemsSortByWithPort>(primary);
        break;
    default:
        sorter = std::make_unique<NOLVIEWS::PrimaryItemsSortByNetName>(primary);
        break;
    }
    // A descending order sets the reverse flag: for example, order value 0 gives m_reverse true.
    sorter->m_reverse = !ascending;
    primary->sortItems(sorter.get());
}

void CNOLExposeDialogLogic::refreshTable() {
    if (m_table)
        m_table->refresh();
}

void CNOLExposeDialogLogic::applyFilters() {
    // Without a primary nothing is filtered and the table is not refreshed.
    if (!primaryOf(m_view))
        return;
    // The filters are built once per call and then tested on each item; the pin-type filter gets a
    // type only when the direction text names one.
    const NOLVIEWS::SlotTypeShortName2SlotType directions;
    const auto direction = directions.find(m_directionFilter);
    const bool directionOn = direction != directions.end();
    const bool nameOn = !m_nameFilter.empty();
    const NOLVIEWS::CNOLViewFilterAlreadyConnected unconnected(m_view);
    NOLVIEWS::CNOLViewFilterPrimaryPinType pinType(m_view);
    if (directionOn)
        pinType.setPinType(direction->second);
    const NOLVIEWS::CNOLViewFilterValue name(m_view, m_nameFilter, NOLVIEWS::CNOLViewFilterText::TXT_CMP_CONTAINS);

    // Rows are sorted before filtering; without a table the sort falls back to net name with the
    // ascending flag off.
    if (m_table)
        sortRows(m_table->getSortColumn(), m_table->getSortOrder() == kSortAscending);
    else
        sortRows(NGrid::kInvalidHandle, false);

    for (CNOLExExposedPrimaryItem* item : primaryItems()) {
        // Each item's filter is cleared first, so an item hidden by an earlier call shows again
        // when no active filter rejects it now.
        item->FilterOff();
        // An item is hidden when any active filter rejects it. For example, with the check box
        // ticked and a direction chosen, a connected item is hidden even if its direction matches.
        // While a direction filter is on, any item whose isSameDirection is false is hidden.
        const bool hidden = (m_excludeConnected && !unconnected.setOnItem(*item)) ||
                            (directionOn && (!item->isSameDirection() || !pinType.setOnItem(*item))) ||
                            (nameOn && !name.setOnItem(*item));
        if (hidden)
            item->FilterOn();
    }
    refreshTable();
}

void CNOLExposeDialogLogic::generateNets() {
    const std::vector<CNOLExExposedPrimaryItem*> chosen = visibleSelected();
    // autoFillNetName is called only with at least one such row; the table is refreshed either
    // way.
    if (!chosen.empty())
        m_view->autoFillNetName(chosen);
    refreshTable();
}

bool CNOLExposeDialogLogic::onNetCommand(UINT id) {
    // Ids below kFirstNetCommand are not net commands.
    if (!m_view || id < CNOLTableExpose::kFirstNetCommand)
        return false;
    // The menu lists global nets first, then power-supply nets: with 3 globals and 2 supplies,
    // index 3 picks supplies[0] and index 5 is refused.
    const std::size_t index = id - CNOLTableExpose::kFirstNetCommand;
    std::vector<NOLDATALAYER::GlobalNet2SymbolDef> globals;
    std::vector<std::string> supplies;
    m_view->getGlobalPinSymbols(globals);
    m_view->getPowerSupplyNets(supplies);
    std::string net;
    NOLVIEWS::SGlobalPinSymbol symbol;
    const bool global = index < globals.size();
    if (global) {
        const NOLDATALAYER::GlobalNet2SymbolDef& chosen = globals[index];
        net = chosen.net;
        // A global net also carries its partition, symbol and definition, which are recorded on
        // each row before the net name is set.
        symbol = {true, chosen.partition, chosen.symbol, chosen.definition};
    } else if (index - globals.size() < supplies.size()) {
        net = supplies[index - globals.size()];
    } else {
        return false;
    }
    // Every visible selected row gets the chosen net.
    for (CNOLExExposedPrimaryItem* item : visibleSelected()) {
        if (global)
            item->setGlobalPinSymbol(symbol);
        item->setNetName(net);
    }
    refreshTable();
    return true;
}

void CNOLExposeDialogLogic::onOK() {
    // The filter texts are cleared only here in the logic, so the filter pass that follows leaves
    // only the exclude-connected filter active; the final sort by net name with ascending false
    // sets the reverse flag.
    m_directionFilter.clear();
    m_nameFilter.clear();
    applyFilters();
    sortRows(CNOLTableExpose::COL_NETS, false);
}

bool CNOLExposeDialogLogic::getHelpTopic(std::string& book, std::string& topic) const {
    book = "sketchor_ref";
    topic = "SK_EDIT_ADVANCED_CONNECT";
    return true;
}

void CNOLExposeDialogLogic::help() const {
    std::string book;
    std::string topic;
    // Help opens only when getHelpTopic succeeds, which it always does here.
    if (getHelpTopic(book, topic))
        OlhHelpCall(book, topic, 0);
}

} // namespace NOL::NOLAPP
