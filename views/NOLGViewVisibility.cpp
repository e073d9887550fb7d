// Which heads of the matrix are shown: expansion, reaching a head, the filter head and the head filters, and the
// searches over heads.

#include "datastore/NOLData.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewCellCache.h"
#include "views/NOLGViewColorsProvider.h"
#include "views/NOLGViewFilter.h"
#include "views/NOLGViewSettings.h"

#include <vector>

namespace NOL::NOLVIEWS {

using namespace NOLDATALAYER;

namespace {

// Filters are keyed by the pair (column, row), column first.
std::pair<std::int32_t, std::int32_t> keyOf(const CNOLGViewCellID& coords) {
    return {coords.getColumn(), coords.getRow()};
}

bool isFilterHead(const CNOLGViewCell* head) {
    return (head->getSpecialStatus() & CNOLGViewCell::STATUS_FILTER_HEAD) != 0;
}

} // namespace

// selectedOnly limits the pass to selected heads; withChildren is passed on to Expand or Collapse.
void CNOLGView::expandAxis(enumHeadType type, bool selectedOnly, bool withChildren, bool expand) {
    for (CNOLGViewCell* head : getAllHeads(type)) {
        if (selectedOnly && !head->isSelected())
            continue;
        if (expand)
            head->Expand(withChildren);
        else
            head->Collapse(withChildren);
    }
}

void CNOLGView::expandInstances(bool selectedOnly, bool withChildren) {
    expandAxis(HEAD_INSTANCE, selectedOnly, withChildren, true);
}

void CNOLGView::expandSignals(bool selectedOnly, bool withChildren) {
    expandAxis(HEAD_SIGNAL, selectedOnly, withChildren, true);
}

void CNOLGView::collapseInstances(bool selectedOnly, bool withChildren) {
    expandAxis(HEAD_INSTANCE, selectedOnly, withChildren, false);
}

void CNOLGView::collapseSignals(bool selectedOnly, bool withChildren) {
    expandAxis(HEAD_SIGNAL, selectedOnly, withChildren, false);
}

bool CNOLGView::expandNecessaryNodes(const int& id) {
    const CNOLGViewCell* head = findHead(id);
    if (!head)
        return false;
    bool changed = false;
    const CNOLDsgnObj* object = getDataProvider()->getObject(head->getDsgnObjUID());
    // A net or bus first reveals the head of its parent block, so its own head can be reached;
    // changed collects whether any expansion happened.
    if (object && (CNOLDsgnNet::isType.cast(object) || CNOLDsgnBus::isType.cast(object)) && object->getParent())
        if (const CNOLGViewCell* block = getHeadByUID(object->getParent()->getUID()))
            makeHeadVisible(block->getID(), changed);
    makeHeadVisible(id, changed);
    return changed;
}

// Walks from the head up to the root or to the top block's head, expanding each collapsed parent.
// It returns false when a hidden head (while hidden items are not shown) or an invisible head that
// cannot be expanded stops the walk.
bool CNOLGView::makeHeadVisible(int id, bool& changed) {
    CNOLGViewCell* head = findHead(id);
    if (!head)
        return false;
    const CNOLObjectUID top = getTopBlockUID();
    while (head) {
        if (head->isHide() && !isShowHiddenItems())
            return false;
        const bool slot = (head->getExpandType() & CNOLGViewCell::EXPAND_SLOTS) != 0;
        // An invisible head can still be reached if it is a slot or its expand type allows
        // children; otherwise the walk fails.
        if (!head->isVisible() && !slot && (head->getExpandType() & CNOLGViewCell::EXPAND_CHILDREN) == 0)
            return false;
        // The top block's head needs no parent expanded.
        if (head->getDsgnObjUID() == top)
            return true;
        CNOLGViewCell* parent = head->getParent();
        if (!parent)
            return true;
        // A slot head shows only when its parent expands slots, so that kind is added to the
        // parent's expand type.
        if (slot && (parent->getExpandChildType() & CNOLGViewCell::EXPAND_SLOTS) == 0) {
            parent->setExpandChildType(parent->getExpandChildType() | CNOLGViewCell::EXPAND_SLOTS);
            changed = true;
        }
        if (!parent->isExpanded()) {
            // A parent with nothing to expand stays collapsed: that is no change.
            parent->Expand(false);
            changed = changed || parent->isExpanded();
        }
        head = parent;
    }
    return true;
}

void CNOLGView::setShowAll() {
    // Shows every head on both axes; filter marks and expansion are left as they are.
    for (enumHeadType type : {HEAD_INSTANCE, HEAD_SIGNAL})
        for (CNOLGViewCell* head : getAllHeads(type))
            head->Show();
}

// True when some head of the object has every ancestor visible and expanded; a head without a
// parent counts as open.
bool CNOLGView::hasOpenHeadOf(const CNOLDsgnObj* object) const {
    HeadMapIters heads;
    getHeadsForObject(heads, object);
    for (; heads.current != heads.last; ++heads.current) {
        bool open = true;
        for (const CNOLGViewCell* up = heads.current->second->getParent(); up && open; up = up->getParent())
            open = up->isVisible() && up->isExpanded();
        if (open)
            return true;
    }
    return false;
}

bool CNOLGView::hasVisibleConnection(const CNOLGViewCell* head) const {
    // Looks through every object connected to the head's design object, keeping only those under
    // the top block.
    const CNOLDsgnObj* attrs = getDataProvider()->getObject(head->getDsgnObjUID());
    const CNOLDsgnObj* top = getDataProvider()->getObject(getTopBlockUID());
    if (!attrs || !top)
        return false;
    CNOLDsgnObjIters connected;
    attrs->getConnect(connected, noneObjectType);
    for (; connected.current != connected.last; ++connected.current) {
        const CNOLDsgnObj* object = *connected.current;
        if (!getDataProvider()->isUnderTopBlock(top, object, false, false))
            continue;
        enumHeadType type = HEAD_NONE;
        getTypeHead(object->getUID(), type);
        HeadMapIters heads;
        getHeadsForObject(heads, object);
        for (; heads.current != heads.last; ++heads.current) {
            const CNOLGViewCell* other = heads.current->second;
            // validVisibilitySignal alone decides for heads on the signal axis.
            if (type == HEAD_SIGNAL && validVisibilitySignal(other))
                return true;
            // An instance's heads count when the block it sits in is reachable; an object without a parent or
            // grandparent has none to offer.
            const CNOLDsgnObj* parent = object->getParent();
            const CNOLDsgnObj* grandparent = parent ? parent->getParent() : nullptr;
            if (type == HEAD_INSTANCE && other->isVisible() && grandparent && hasOpenHeadOf(grandparent))
                return true;
        }
    }
    return false;
}

// Adds a placeholder row when no row is visible, and drops it once any row is visible; with a
// placeholder already present nothing is added.
void CNOLGView::checkRowsForFilterRow() {
    HeadIters rows;
    getHeadsRow(rows);
    bool filterHead = false;
    bool visible = false;
    // A visible row settles it: the filter head goes, if there is one (dropFilterHead does nothing without one), so
    // the rest need not be looked at.
    for (; rows.current != rows.last && !visible; ++rows.current) {
        if (isFilterHead(*rows.current))
            filterHead = true;
        else if ((*rows.current)->isVisible())
            visible = true;
    }
    if (visible) {
        dropFilterHead();
        return;
    }
    if (filterHead)
        return;
    // A fresh head with no design object; updateMapOfHeads enters it into the view's head map
    // below.
    auto* head = new CNOLGViewCell(this, nullObjectUID, true);
    head->Init();
    // This status is what isFilterHead tests, so filters and slicing skip the placeholder.
    head->setSpecialStatus(head->getSpecialStatus() | CNOLGViewCell::STATUS_FILTER_HEAD);
    SNOLGGraphCell graph;
    head->getGraphAttr(graph);
    // The placeholder takes the settings' head font and the colour for invalid cells.
    getSettings().getFont(graph.m_font);
    graph.m_backColor = getColorsProvider().getInvalidCellColor();
    graph.m_cellKind = 0;
    head->setGraphAttr(graph);
    // The placeholder goes on the row axis: signals when instances are in columns, instances
    // otherwise.
    updateMapOfHeads(head, UPDATE_ADD, getCurrView() == INSTANCES_IN_COLUMNS ? HEAD_SIGNAL : HEAD_INSTANCE);
    // Stored so that dropFilterHead can find the placeholder later.
    filterHeadField() = head->getID();
}

void CNOLGView::prepareFilterAt(const CNOLGViewCellID& coords) {
    // Any filter already at these coordinates is deleted first, and an empty slot takes its place.
    if (getHeadFilters().count(keyOf(coords)) > 0)
        removeFilterAt(coords);
    // A null entry marks the coordinates as prepared: isFilterActive is then true, but
    // setFiltersOn skips the entry.
    getHeadFilters()[keyOf(coords)] = nullptr;
}

void CNOLGView::setFilter(const CNOLGViewFilter& filter) {
    const CNOLGViewCellID coords = filter.getCoords();
    prepareFilterAt(coords);
    // The view keeps its own copy, which removeFilterAt or clearAllFilters deletes.
    getHeadFilters()[keyOf(coords)] = filter.copy();
    // Cached cells may reflect the old filter state, so the cache is dropped.
    getCellCache().clear();
}

void CNOLGView::removeFilterAt(const CNOLGViewCellID& coords) {
    FilterMap& filters = getHeadFilters();
    const auto found = filters.find(keyOf(coords));
    if (found != filters.end()) {
        // Deleting a null entry left by prepareFilterAt does nothing.
        delete found->second;
        filters.erase(found);
    }
    getCellCache().clear();
}

const CNOLGViewFilter* CNOLGView::getFilterAt(const CNOLGViewCellID& coords) const {
    const auto found = getHeadFilters().find(keyOf(coords));
    return found == getHeadFilters().end() ? nullptr : found->second;
}

bool CNOLGView::isFilterActive(const CNOLGViewCellID& coords) const {
    return getHeadFilters().count(keyOf(coords)) > 0;
}

bool CNOLGView::isFiltersPrepared() const {
    return !getHeadFilters().empty();
}

void CNOLGView::clearAllFilters() {
    for (auto& [coords, filter] : getHeadFilters())
        delete filter;
    getHeadFilters().clear();
    getCellCache().clear();
}

// Returns whether the head stays a candidate for the next filter: true for the filter head, false
// once this filter marks the head, and otherwise true only when the filter is not frozen.
bool CNOLGView::testHeadFilter(const CNOLGViewFilter& filter, CNOLGViewCell* head) const {
    if (isFilterHead(head))
        return true;
    const bool frozen = filter.isFrozen();
    bool out = false;
    // Column 0 tests the head itself; any other column tests the head's cell in that column.
    if (filter.getCoords().getColumn() != 0) {
        CNOLGViewCell cell(nullptr, nullObjectUID, false);
        getCellAt(filter.getCoords().getColumn(), head->getID(), cell);
        // A true result marks the head with FilterOn and drops it from the candidates.
        out = filter.setOnItem(cell);
    } else {
        out = filter.setOnItem(*head);
    }
    if (out) {
        head->FilterOn();
        return false;
    }
    return !frozen;
}

void CNOLGView::setFiltersOn() {
    // Clears the marks of the previous run first.
    setFiltersOff();
    std::vector<CNOLGViewFilter*> active;
    for (const auto& [coords, filter] : getHeadFilters())
        if (filter && filter->isActive())
            active.push_back(filter);
    if (active.empty())
        return;
    active.front()->restore();
    // The flag is set before any head is marked, which setFiltersOff relies on.
    filtersOnField() = true;

    std::vector<CNOLGViewCell*> candidates;
    std::vector<CNOLGViewCell*> pending;
    HeadIters rows;
    getHeadsRow(rows);
    for (; rows.current != rows.last; ++rows.current) {
        // A depth-first walk of each top row: children are pushed in reverse so they pop in order,
        // and an invisible head is skipped along with its subtree.
        pending.assign(1, *rows.current);
        while (!pending.empty()) {
            CNOLGViewCell* head = pending.back();
            pending.pop_back();
            if (!head->isVisible())
                continue;
            if (testHeadFilter(*active.front(), head))
                candidates.push_back(head);
            for (unsigned i = head->getNumChilds(); i-- > 0;)
                pending.push_back(head->getChild(i));
        }
    }
    // Each further filter tests only the heads the earlier filters kept, narrowing the candidates.
    for (std::size_t f = 1; f < active.size(); ++f) {
        active[f]->defreeze();
        std::vector<CNOLGViewCell*> kept;
        for (CNOLGViewCell* head : candidates)
            if (testHeadFilter(*active[f], head))
                kept.push_back(head);
        candidates.swap(kept);
    }
    // Every ancestor of a surviving head is unmarked, so the survivors stay reachable.
    for (CNOLGViewCell* head : candidates)
        for (CNOLGViewCell* up = head->getParent(); up; up = up->getParent())
            if (up->isFiltered())
                up->FilterOff();
}

// Only filters that are on mark heads (setFiltersOn sets the flag before any mark), so with them off there is
// nothing to clear: every refresh calls this, and it walks no head then.
void CNOLGView::setFiltersOff() {
    const bool wasOn = filtersOnField();
    filtersOnField() = false;
    if (!wasOn)
        return;
    // Both axes are walked only when filters were on.
    for (enumHeadType type : {HEAD_SIGNAL, HEAD_INSTANCE})
        for (CNOLGViewCell* head : getAllHeads(type))
            head->FilterOff();
}

bool CNOLGView::isFiltersOn() const {
    return filtersOnField();
}

// Appends matching IDs without clearing ids; returns whether this call found any.
bool CNOLGView::searchHeads(enumHeadType type, const CNOLViewFilter<CNOLViewItem>& filter,
                            std::vector<int>& ids) const {
    bool found = false;
    for (const CNOLGViewCell* head : getAllHeads(type))
        if (filter.setOnItem(*head)) {
            ids.push_back(head->getID());
            found = true;
        }
    return found;
}

bool CNOLGView::searchInstanceHeads(const CNOLViewFilter<CNOLViewItem>& filter, std::vector<int>& ids) const {
    return searchHeads(HEAD_INSTANCE, filter, ids);
}

bool CNOLGView::searchSignalHeads(const CNOLViewFilter<CNOLViewItem>& filter, std::vector<int>& ids) const {
    return searchHeads(HEAD_SIGNAL, filter, ids);
}

} // namespace NOL::NOLVIEWS
