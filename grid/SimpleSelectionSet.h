#pragma once

// The plain selection model of the generic table: the selected rows, columns and cells as engine handles, handed to
// the engine as its selection (61) and told to the owner through one change hook per kind. It knows nothing of
// what the rows and columns show.

#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/PropertySource.h"

#include <memory>
#include <set>
#include <vector>

namespace NOL::NOLNGrid {

class KSimpleSelectionSet : public NGrid::IPropertySource, public NGrid::ISelection {
public:
    KSimpleSelectionSet();

    // 61: the selection, this set.
    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    bool provides(NGrid::KController& engine, int code) override;
    ~KSimpleSelectionSet() override;

    // Called after every change of a kind (a select with an empty list included), with that kind's whole set.
    virtual void onRowsChanged(const std::set<int>& rows);
    virtual void onColumnsChanged(const std::set<int>& columns);
    virtual void onCellsChanged(const std::set<NGrid::SCellId>& cells);

    // The select operations replace their kind's set (an empty list clears it).
    void selectCells(const std::vector<NGrid::SCellId>& cells) override;
    void selectColumns(const std::vector<int>& columns) override;
    void selectRows(const std::vector<int>& rows) override;
    void addCells(const std::vector<NGrid::SCellId>& cells) override;
    void addColumns(const std::vector<int>& columns) override;
    void addRows(const std::vector<int>& rows) override;
    void removeCells(const std::vector<NGrid::SCellId>& cells) override;
    void removeColumns(const std::vector<int>& columns) override;
    void removeRows(const std::vector<int>& rows) override;
    // False for a header cell; every row and column may be selected.
    bool canSelectCell(const NGrid::SCellId& cell) override;
    bool canSelectColumn(int column) override;
    bool canSelectRow(int row) override;
    // Membership of the kind's own set: a cell of a selected row is no selected cell.
    bool isCellSelected(const NGrid::SCellId& cell) override;
    bool isColumnSelected(int column) override;
    bool isRowSelected(int row) override;
    unsigned getSelectedRowCount() override;
    unsigned getSelectedColumnCount() override;
    unsigned getSelectedCellCount() override;
    // Every selected cell's (row position, column position), from 43 and 42; a cell whose row or column has left
    // the order is left out. False when no cell is selected.
    bool getCompactSelection(NGrid::KController& engine, NGrid::TPositionSet& positions) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Adds a body cell's (row position 43, column position 42) to a compact selection; a cell whose row or column has
// left the order is left out, as its position -1 would stretch every block built on the selection.
void addCompactPosition(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TPositionSet& positions);

} // namespace NOL::NOLNGrid
