#pragma once

// The selection model of one connectivity-matrix grid. The grid engine sees it as its selection (61): every click,
// drag or key the selection modes turn into a request lands here. It keeps view head item IDs, not engine handles
// (the matrix's engine handles are the head IDs; the header handle -2 is the ID 0), marks the matching view items
// selected, and mirrors every change into the project's selection channel, which publishes the design objects to
// the host. Cross-probing in, it selects the heads of the objects the host names.
//
// An element is a CNOLGViewCellID (column head ID, row head ID): both set a matrix cell, one set a head, (0, 0)
// none. Orientation 1 of the view (instances in columns) is the instance-column orientation.
//
// User-interface thread only; the callers hold the data-busy lock while the view is read.

#include "app/NOLExport.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/PropertySource.h"
#include "platform/quarry/QuarryValues.h"
#include "views/NOLGViewCell.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLVIEWS {
class CNOLGView;
}
namespace NOL::NOLAPP {
class CNOLSelectionSync;
}

namespace NOL::GRIDCTRL {

class CNOLGridAdapter;
class CNOLSelectionListener;

// One item of the host's selection: the hierarchy path from the top block down to the instance that holds the
// objects, and the objects.
struct SelectionEntry {
    Quarry::ListT<Quarry::Index> path;
    Quarry::ListT<Quarry::Index> objects;
};

// The extent in display order of the heads of one axis added since the last clear.
class NOL_ENGINE_API CNOLSelectionRange {
public:
    void add(int order, int id);
    void reset();
    bool isSet() const { return minOrder != -1; }

    int minOrder = -1;
    int maxOrder = -1;
    int minId = 0;
    int maxId = 0;
};

// Matrix cells by column ID, then row ID.
struct SCellIdLess {
    bool operator()(const NOLVIEWS::CNOLGViewCellID& a, const NOLVIEWS::CNOLGViewCellID& b) const {
        if (a.getColumn() != b.getColumn())
            return a.getColumn() < b.getColumn();
        return a.getRow() < b.getRow();
    }
};

class NOL_ENGINE_API CNOLSelectionHandler : public NGrid::ISelection, public NGrid::IPropertySource {
public:
    using CellID = NOLVIEWS::CNOLGViewCellID;
    using CellList = std::vector<CellID>;
    using CellSet = std::set<CellID, SCellIdLess>;

    // The kinds of selection callers ask about (isSelectionType); the values are fixed.
    enum enumSelectionType {
        SEL_CLASSIFY = 0,  // always; out: 3 both axes, 6 columns, 7 rows, 8 cells, 0 nothing
        SEL_INSTANCES = 1, // heads of one axis, instance heads
        SEL_SIGNALS = 2,   // heads of one axis, signal heads
        SEL_ANY = 3,       // always
        SEL_ONE_AXIS = 4,  // heads of one axis; out 1 instances, 2 signals
        SEL_HEADS = 5,     // heads of one or both axes; out 3, 1 or 2 (8 when false)
        SEL_COLUMNS = 6,   // columns and no rows
        SEL_ROWS = 7,      // rows and no columns
        SEL_CELLS = 8,     // at least one matrix cell
        SEL_AXIS = 9,      // heads of one axis; out 6 columns, 7 rows
    };

    // Selection changes kinds of changeSelection.
    enum enumChangeKind { CHANGE_CLEAR = 0, CHANGE_ADD = 1, CHANGE_REMOVE = 2 };

    // The listener is the grid's; not owned. viewer: the grid belongs to the host's read-only viewer.
    CNOLSelectionHandler(CNOLSelectionListener* listener, bool viewer);
    ~CNOLSelectionHandler() override;

    // The engine's selection. The replace operations do nothing while disabled or for an empty list; a list whose
    // first entry is invalid (-1) only clears.
    void selectCells(const std::vector<NGrid::SCellId>& cells) override;
    void selectColumns(const std::vector<int>& columns) override;
    void selectRows(const std::vector<int>& rows) override;
    void addCells(const std::vector<NGrid::SCellId>& cells) override;
    void addColumns(const std::vector<int>& columns) override;
    void addRows(const std::vector<int>& rows) override;
    void removeCells(const std::vector<NGrid::SCellId>& cells) override;
    void removeColumns(const std::vector<int>& columns) override;
    void removeRows(const std::vector<int>& rows) override;
    bool canSelectCell(const NGrid::SCellId& cell) override;
    bool canSelectColumn(int column) override;
    bool canSelectRow(int row) override;
    bool isCellSelected(const NGrid::SCellId& cell) override;
    bool isColumnSelected(int column) override;
    bool isRowSelected(int row) override;
    unsigned getSelectedRowCount() override;
    unsigned getSelectedColumnCount() override;
    unsigned getSelectedCellCount() override;
    // The body cells as (row position 43, column position 42); false unless cells are selected.
    bool getCompactSelection(NGrid::KController& engine, NGrid::TPositionSet& positions) override;

    // 61 only: this handler as the engine's selection.
    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    bool provides(NGrid::KController& engine, int code) override;

    // Engine cells and elements: the header handle -2 is the ID 0 and back; other values pass unchanged.
    static NGrid::SCellId toCellId(const CellID& id);
    static CellID toViewCellId(const NGrid::SCellId& cell);

    // While false the replace operations of the engine's selection do nothing: the grid clears it around a switch
    // of the selection mode, whose reset of the engine's selection must leave the model alone.
    void setEnabled(bool enabled);
    bool isEnabled() const;
    bool isViewer() const;

    // Kind 0 clears (and resets the anchor), 1 adds, 2 removes; published to the channel.
    bool changeSelection(int kind, const CellList& cells);
    // Cross-probing in: selects the heads of the entries' objects (kind 0 clears). True when heads were expanded
    // and the grid must refresh. The tag is not used.
    bool selectObjects(const std::string& tag, int kind, const std::vector<SelectionEntry>& entries);
    // A full publication at the next selection timer, when cross-probing is on.
    void publish();
    // The grid's selection timer fired.
    void onSelectionTimer();
    // Deselects the items, empties the sets and resets the ranges; true when anything was selected.
    bool clear();
    // After the orientation was switched: heads change axis, cells turn.
    void transpose();
    // Drops every element whose column or row head is gone or hidden.
    void removeInvalid();
    bool isStale(const CellID& id) const;
    // Refills the heads from the items of the view marked selected.
    void rebuildFromItems();

    bool hasOnlyColumns() const;
    bool hasOnlyRows() const;
    bool hasBothAxes() const;
    bool hasHeads() const;
    bool hasCells() const;
    bool isInstanceSelection() const;
    bool isSignalSelection() const;
    bool isSelectionType(int type) const;
    bool isSelectionType(int type, int& out) const;
    bool isEmpty() const;
    // Types 1 instance heads, 2 signal heads, 3 columns then rows, 6 columns, 7 rows; the filter head left out.
    bool getSelectedHeads(int type, std::vector<int>& out) const;
    bool getFirstSelectedHead(int type, int& out) const;
    // The head when one axis holds exactly one; else 0.
    int getSingleHead() const;
    bool hasSingleHead() const;
    // The selected cells off the filter row and column.
    void getBodyCells(CellList& out) const;
    bool isInOneBlock() const;
    bool isHeadSelected(int id) const;
    bool getOtherHeadsOnAxis(int id, std::set<int>& out) const;
    bool getColumnRange(int& first, int& last) const;
    bool getRowRange(int& first, int& last) const;
    // Where the current cell goes: the smallest column, else the smallest row, else the anchor.
    bool getCurrentCellTarget(CellID& out) const;
    void setSyncEnabled(bool enabled);

    const std::set<int>& getRows() const;
    const std::set<int>& getColumns() const;
    const CellSet& getCells() const;
    const CellID& getAnchor() const;
    bool isPending() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::GRIDCTRL
