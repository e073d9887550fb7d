#pragma once

// The three selection strategies of a table: rows, columns and cells. Each turns the engine's keys and pointer events
// into calls on the grid's selection (61), keeps its current and extent element (to the engine the current cell 65
// and the anchor 66) and names the strategy that is to take the next input. The selection of a strategy is always
// the rectangle of rows, columns or cells between its current and its extent element.
//
// Keys (pressed only; 8 Shift, 16 Ctrl): the row strategy moves on Home, End, Page Up, Page Down (without Ctrl), Up
// and Down (with Ctrl to the first or last row) and goes into the cells on Right; the column strategy moves on Left
// and Right and goes into the cells on Down and Page Down (without Ctrl); the cell strategy moves on all eight, with
// Ctrl to the next cell with text (Left, Right, Up, Down) or the table's corner (Home, End). Every move is bounded:
// a cell that 64 refuses is passed over downwards (rightwards) and the last position is taken when none from the
// target on is accepted. A page is the focused viewport's height (53 of 58) in rows of the height of the row at
// position 1. The row and column strategies consume no key; the cell strategy consumes every key, so the table's own
// handlers, asked before it, act first on Return, Tab and typed letters.
//
// The cell strategy's state: 0 idle, 1 selecting (a plain press is under way), 2 ready (the fill handle is tracked),
// 3 dragging the fill handle. Only the cell strategy leaves state 0. While the fill handle is dragged the engine
// routes every pointer event to the provider alone (138), so the drag ends on every way out: the left button's
// release anywhere and with any key held, an edit start, a switch of strategy; other buttons leave it going.

#include "platform/ngrid/core/Types.h"
#include "platform/ngrid/core/Variant.h"

namespace NGrid {
class KController;
class ISelection;
} // namespace NGrid

namespace NOL::NOLNGrid {

class KSelectionProvider;

// What a strategy makes of an input: whether the engine stops offering it to other sources, and the mode of the
// strategy that takes the next input (0 row, 1 column, 2 cell).
struct SModeResult {
    bool consumed = false;
    int nextMode = 2;

    friend bool operator==(const SModeResult&, const SModeResult&) = default;
};

class ISelectionMode {
public:
    static constexpr int kRowMode = 0;
    static constexpr int kColumnMode = 1;
    static constexpr int kCellMode = 2;

    virtual ~ISelectionMode();
    virtual SModeResult onKey(KSelectionProvider& provider, NGrid::KController& engine,
                              const NGrid::SKeyEventData& key) = 0;
    virtual SModeResult onEditStarted(NGrid::KController& engine, const NGrid::TVariant& value) = 0;
    virtual SModeResult onMouse(KSelectionProvider& provider, NGrid::KController& engine,
                                const NGrid::SCellEventId& event, const NGrid::SCellEventData& data) = 0;
    virtual void setCurrent(const NGrid::SCellId& cell) = 0;
    virtual void setExtent(const NGrid::SCellId& cell) = 0;
    virtual NGrid::SCellId getCurrent() const = 0;
    virtual NGrid::SCellId getExtent() const = 0;
    // Selects the rectangle current..extent, replacing the selection of the strategy's kind.
    virtual void reselect(NGrid::KController& engine) = 0;
    // Replaces the selection of the strategy's kind by an empty list.
    virtual void clearOwnSelection(NGrid::KController& engine) = 0;
    // Every body row, column or cell; nothing with fewer than two rows or columns.
    virtual void selectAll(NGrid::KController& engine) = 0;
    // Around a switch after a pointer event: becoming current forgets the current element.
    virtual void activate(NGrid::KController& engine) = 0;
    virtual void deactivate(NGrid::KController& engine) = 0;
    virtual int kind() const = 0;
    // A switch after a key or an edit start: the next strategy takes over the current element.
    virtual void handOver(ISelectionMode& next, NGrid::KController& engine) = 0;
    // 27: 3 for the current row, column or cell, 2 for every other valid cell; false for an invalid cell.
    virtual bool focusStyle(const NGrid::SCellId& cell, int& style) = 0;
    // 79 and 82 of a selected cell that is no header cell: the engine's selection colours (83 and 84); false
    // otherwise, so that other sources colour the cell.
    virtual bool backgroundColor(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TBrush& brush) = 0;
    virtual bool textColor(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TRgbColor& colour) = 0;

    int state() const { return m_state; }

protected:
    int m_state = 0;
};

// The row and column strategies: one shape, along either axis.
class KLineSelectionMode : public ISelectionMode {
public:
    SModeResult onKey(KSelectionProvider& provider, NGrid::KController& engine,
                      const NGrid::SKeyEventData& key) override;
    // Ignored: an edit start changes nothing of a row or column selection.
    SModeResult onEditStarted(NGrid::KController& engine, const NGrid::TVariant& value) override;
    SModeResult onMouse(KSelectionProvider& provider, NGrid::KController& engine, const NGrid::SCellEventId& event,
                        const NGrid::SCellEventData& data) override;
    void setCurrent(const NGrid::SCellId& cell) override;
    void setExtent(const NGrid::SCellId& cell) override;
    // The cell (row, -1) of the row strategy, (-1, column) of the column strategy.
    NGrid::SCellId getCurrent() const override;
    NGrid::SCellId getExtent() const override;
    void reselect(NGrid::KController& engine) override;
    void clearOwnSelection(NGrid::KController& engine) override;
    void selectAll(NGrid::KController& engine) override;
    void activate(NGrid::KController& engine) override;
    void deactivate(NGrid::KController& engine) override;
    int kind() const override;
    void handOver(ISelectionMode& next, NGrid::KController& engine) override;
    bool focusStyle(const NGrid::SCellId& cell, int& style) override;
    bool backgroundColor(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TBrush& brush) override;
    bool textColor(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TRgbColor& colour) override;

protected:
    explicit KLineSelectionMode(bool rows) : m_rows(rows) {}

    int m_current = NGrid::kInvalidHandle;
    int m_extent = NGrid::kInvalidHandle;

private:
    void move(NGrid::KController& engine, int delta, int modifiers);
    int intoCells(NGrid::KController& engine);
    // The lines between two handles (by position) that the selection accepts, added or replacing.
    void selectRange(NGrid::KController& engine, int from, int to, bool add);
    bool isSelected(NGrid::ISelection& selection, int line) const;
    int lineOf(const NGrid::SCellId& cell) const;

    bool m_rows;
};

class KRowSelectionMode : public KLineSelectionMode {
public:
    KRowSelectionMode() : KLineSelectionMode(true) {}
    int currentRow() const { return m_current; }
    int extentRow() const { return m_extent; }
};

class KColumnSelectionMode : public KLineSelectionMode {
public:
    KColumnSelectionMode() : KLineSelectionMode(false) {}
    int currentColumn() const { return m_current; }
    int extentColumn() const { return m_extent; }
};

// Cells, and the fill handle: a 7-pixel square at the bottom-right corner of the selected block (62 false), split
// over the four cells that meet there; dragging it extends the block (62 true follows the fill target 67) and the
// release performs the auto-fill (71).
class KCellSelectionMode : public ISelectionMode {
public:
    static constexpr int kFillBand = 7;

    SModeResult onKey(KSelectionProvider& provider, NGrid::KController& engine,
                      const NGrid::SKeyEventData& key) override;
    // The cell strategy gets ready (state 2) and stays.
    SModeResult onEditStarted(NGrid::KController& engine, const NGrid::TVariant& value) override;
    SModeResult onMouse(KSelectionProvider& provider, NGrid::KController& engine, const NGrid::SCellEventId& event,
                        const NGrid::SCellEventData& data) override;
    // Written while idle, the strategy gets ready (state 2).
    void setCurrent(const NGrid::SCellId& cell) override;
    void setExtent(const NGrid::SCellId& cell) override;
    NGrid::SCellId getCurrent() const override { return m_currentCell; }
    NGrid::SCellId getExtent() const override { return m_extentCell; }
    void reselect(NGrid::KController& engine) override;
    void clearOwnSelection(NGrid::KController& engine) override;
    void selectAll(NGrid::KController& engine) override;
    void activate(NGrid::KController& engine) override;
    void deactivate(NGrid::KController& engine) override;
    int kind() const override { return kCellMode; }
    void handOver(ISelectionMode& next, NGrid::KController& engine) override;
    bool focusStyle(const NGrid::SCellId& cell, int& style) override;
    bool backgroundColor(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TBrush& brush) override;
    bool textColor(NGrid::KController& engine, const NGrid::SCellId& cell, NGrid::TRgbColor& colour) override;

    // Ends a fill drag the strategy is left in: the pointer is no longer routed to the provider (138), ready again.
    void endFillDrag(NGrid::KController& engine);

    // Whether the pointer of the event lies on the fill handle.
    static bool overFillHandle(NGrid::KController& engine, const NGrid::SCellEventId& event,
                               const NGrid::SCellEventData& data);

private:
    // Moves the extent (and without Shift the current cell) by (columns, rows); the hits of the header row and
    // column, as a mode: 1 the top, 0 the left, 2 neither.
    int move(NGrid::KController& engine, int columns, int rows, int modifiers);
    void press(KSelectionProvider& provider, NGrid::KController& engine, const NGrid::SCellEventId& event,
               const NGrid::SCellEventData& data);
    void release(NGrid::KController& engine, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data);
    void enter(NGrid::KController& engine, const NGrid::SCellId& cell, int state);
    void followFillTarget(NGrid::KController& engine, const NGrid::SCellId& cell);
    void performAutoFill(NGrid::KController& engine);
    void fill(NGrid::KController& engine);
    void selectRectangle(NGrid::KController& engine, const NGrid::SCellId& from, const NGrid::SCellId& to, bool add);

    NGrid::SCellId m_currentCell;
    NGrid::SCellId m_extentCell;
};

} // namespace NOL::NOLNGrid
