/*
 * Keeps three sorted, duplicate-free sets of engine handles behind a private Impl: one for rows,
 * one for columns and one for cells. The engine gets at them by asking this object for the
 * selection code, and the answer is this object's own ISelection face. Each mutator changes one
 * set and then passes that whole set to the matching virtual hook, so an override sees the state
 * after the change. The queries read the sets directly, and getCompactSelection turns the cell set
 * into row and column positions through addCompactPosition.
 */
#include "grid/SimpleSelectionSet.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/PropertyCodes.h"

namespace NOL::NOLNGrid {

using NGrid::SCellId;

namespace {

// Clears the set and then inserts, so duplicates in the list collapse: selecting {3, 3, 5} leaves
// {3, 5}, and an empty list leaves the set empty.
template <class T>
void replaceWith(std::set<T>& set, const std::vector<T>& elements) {
    set.clear();
    set.insert(elements.begin(), elements.end());
}

// Erasing a handle that is not in the set does nothing, so stale or repeated handles in the list
// are harmless.
template <class T>
void eraseAll(std::set<T>& set, const std::vector<T>& elements) {
    for (const T& element : elements)
        set.erase(element);
}

} // namespace

// std::set orders its elements with operator<, so SCellId must support that comparison; the counts
// below are therefore counts of distinct handles.
struct KSimpleSelectionSet::Impl {
    std::set<int> rows;
    std::set<int> columns;
    std::set<SCellId> cells;
};

KSimpleSelectionSet::KSimpleSelectionSet() : m_impl(std::make_unique<Impl>()) {}

KSimpleSelectionSet::~KSimpleSelectionSet() = default;

bool KSimpleSelectionSet::getProperty(NGrid::KController&, int code, const NGrid::TVariant&, NGrid::TVariant& result) {
    if (code != NGrid::NCode::selection)
        return false;
    // The answer is a raw pointer to this object, so the engine can use it only while this set is
    // alive.
    result = static_cast<NGrid::ISelection*>(this);
    return true;
}

bool KSimpleSelectionSet::provides(NGrid::KController&, int code) {
    return code == NGrid::NCode::selection;
}

// The base hooks do nothing; a subclass overrides them to react to the set it is given.
void KSimpleSelectionSet::onRowsChanged(const std::set<int>&) {}

void KSimpleSelectionSet::onColumnsChanged(const std::set<int>&) {}

void KSimpleSelectionSet::onCellsChanged(const std::set<SCellId>&) {}

void KSimpleSelectionSet::selectCells(const std::vector<SCellId>& cells) {
    replaceWith(m_impl->cells, cells);
    onCellsChanged(m_impl->cells);
}

void KSimpleSelectionSet::selectColumns(const std::vector<int>& columns) {
    replaceWith(m_impl->columns, columns);
    onColumnsChanged(m_impl->columns);
}

void KSimpleSelectionSet::selectRows(const std::vector<int>& rows) {
    replaceWith(m_impl->rows, rows);
    onRowsChanged(m_impl->rows);
}

// Adding a handle that is already selected leaves the set unchanged, but the hook still fires.
void KSimpleSelectionSet::addCells(const std::vector<SCellId>& cells) {
    m_impl->cells.insert(cells.begin(), cells.end());
    onCellsChanged(m_impl->cells);
}

void KSimpleSelectionSet::addColumns(const std::vector<int>& columns) {
    m_impl->columns.insert(columns.begin(), columns.end());
    onColumnsChanged(m_impl->columns);
}

void KSimpleSelectionSet::addRows(const std::vector<int>& rows) {
    m_impl->rows.insert(rows.begin(), rows.end());
    onRowsChanged(m_impl->rows);
}

void KSimpleSelectionSet::removeCells(const std::vector<SCellId>& cells) {
    eraseAll(m_impl->cells, cells);
    onCellsChanged(m_impl->cells);
}

void KSimpleSelectionSet::removeColumns(const std::vector<int>& columns) {
    eraseAll(m_impl->columns, columns);
    onColumnsChanged(m_impl->columns);
}

void KSimpleSelectionSet::removeRows(const std::vector<int>& rows) {
    eraseAll(m_impl->rows, rows);
    onRowsChanged(m_impl->rows);
}

// Whether a cell is a header cell is left to SCellId::isHeader.
bool KSimpleSelectionSet::canSelectCell(const SCellId& cell) {
    return !cell.isHeader();
}

bool KSimpleSelectionSet::canSelectColumn(int) {
    return true;
}

bool KSimpleSelectionSet::canSelectRow(int) {
    return true;
}

bool KSimpleSelectionSet::isCellSelected(const SCellId& cell) {
    return m_impl->cells.count(cell) != 0;
}

bool KSimpleSelectionSet::isColumnSelected(int column) {
    return m_impl->columns.count(column) != 0;
}

bool KSimpleSelectionSet::isRowSelected(int row) {
    return m_impl->rows.count(row) != 0;
}

unsigned KSimpleSelectionSet::getSelectedRowCount() {
    return static_cast<unsigned>(m_impl->rows.size());
}

unsigned KSimpleSelectionSet::getSelectedColumnCount() {
    return static_cast<unsigned>(m_impl->columns.size());
}

unsigned KSimpleSelectionSet::getSelectedCellCount() {
    return static_cast<unsigned>(m_impl->cells.size());
}

// Returns true whenever any cell is selected, even if addCompactPosition drops every one of them
// and positions stays unchanged.
bool KSimpleSelectionSet::getCompactSelection(NGrid::KController& engine, NGrid::TPositionSet& positions) {
    if (m_impl->cells.empty())
        return false;
    for (const SCellId& cell : m_impl->cells)
        addCompactPosition(engine, cell, positions);
    return true;
}

void addCompactPosition(NGrid::KController& engine, const SCellId& cell, NGrid::TPositionSet& positions) {
    int row = NGrid::kInvalidHandle;
    int column = NGrid::kInvalidHandle;
    // The column is asked only if the row answered. A cell lands in positions only when both
    // lookups succeed, so a failed lookup never leaves kInvalidHandle behind.
    if (NGrid::askAs(engine, NGrid::NCode::rowPosition, cell.row, row) &&
        NGrid::askAs(engine, NGrid::NCode::columnPosition, cell.col, column))
        positions.emplace(row, column);
}

} // namespace NOL::NOLNGrid
