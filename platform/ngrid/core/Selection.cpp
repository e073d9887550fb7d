/*
 * Finds the selection as one block of positions and can grow it towards the fill target. It also
 * installs the engine's answers to 62 and 64. selectedBlock reads the compact positions of the
 * selection object into an SBlock. fillTargetBlock widens the block along one axis, and infoOf
 * turns a block of positions back into cell handles.
 */
#include "platform/ngrid/core/Selection.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/PropertyCodes.h"

#include <algorithm>

namespace NGrid {

namespace {

constexpr int kCellInOrder = 64;

// Rows and columns by position: [top, bottom] by [left, right].
struct SBlock {
    int top = 0;
    int left = 0;
    // The defaults make bottom lie above top, so a default block holds no position.
    int bottom = -1;
    int right = -1;
};

// An info that fails isValid becomes a default one, so callers only need to test isValid.
SCompactSelectionInfo infoOf(KController& engine, const SBlock& b) {
    KGridGeometry& g = engine.geometry();
    SCompactSelectionInfo info;
    info.first = SCellId(g.rowHandle(b.top), g.colHandle(b.left));
    info.second = SCellId(g.rowHandle(b.bottom), g.colHandle(b.right));
    info.firstPosition = lt::gui::CPoint(b.left, b.top);
    info.secondPosition = lt::gui::CPoint(b.right, b.bottom);
    return info.isValid() ? info : SCompactSelectionInfo();
}

// The pairs are row then column. For {(0,0),(0,1),(1,0)} the bounds span 2 by 2 = 4, which is not
// 3, so this is not a block.
bool selectedBlock(KController& engine, SBlock& block) {
    ISelection* selection = nullptr;
    if (!askAs(engine, NCode::selection, TVariant(), selection) || !selection)
        return false;
    TPositionSet positions;
    if (!selection->getCompactSelection(engine, positions) || positions.empty())
        return false;
    SBlock b{positions.begin()->first, positions.begin()->second, positions.begin()->first, positions.begin()->second};
    for (const auto& [row, col] : positions) {
        b.top = std::min(b.top, row);
        b.bottom = std::max(b.bottom, row);
        b.left = std::min(b.left, col);
        b.right = std::max(b.right, col);
    }
    // The set holds each position once, so it fills the rectangle exactly when the counts agree.
    const long long area = static_cast<long long>(b.bottom - b.top + 1) * (b.right - b.left + 1);
    // A negative position also rejects the block, even when the counts agree.
    if (b.top < 0 || b.left < 0 || area != static_cast<long long>(positions.size()))
        return false;
    block = b;
    return true;
}

// How far a position lies outside [from, to]: 0 inside.
int outside(int position, int from, int to) {
    return position < from ? from - position : position > to ? position - to : 0;
}

} // namespace

SCompactSelectionInfo compactSelection(KController& engine, bool fillTarget) {
    SBlock block;
    if (!selectedBlock(engine, block))
        return {};
    const SCompactSelectionInfo info = infoOf(engine, block);
    if (!fillTarget)
        return info;
    SCellId target;
    // When the fill target is unanswered there is no answer, even though a selected block exists.
    if (!askAs(engine, NCode::fillTarget, TVariant(), target))
        return {};
    return fillTargetBlock(engine, info, target);
}

// For rows 2–4, columns 1–3 and a target at row 9, column 5: byRows is 5 and byCols is 2, so rows
// grow to 2–9 and the columns stay.
SCompactSelectionInfo fillTargetBlock(KController& engine, const SCompactSelectionInfo& selected,
                                      const SCellId& target) {
    if (!selected.isValid() || !target.isValid())
        return {};
    KGridGeometry& g = engine.geometry();
    const int row = g.rowPosition(target.row);
    const int col = g.colPosition(target.col);
    if (row < 0 || col < 0)
        return {};
    SBlock block{selected.firstPosition.y(), selected.firstPosition.x(), selected.secondPosition.y(),
                 selected.secondPosition.x()};
    const int byRows = outside(row, block.top, block.bottom);
    const int byCols = outside(col, block.left, block.right);
    // On a tie, rows win. A target inside both ranges leaves the block unchanged.
    if (byRows > 0 && byRows >= byCols) {
        block.top = std::min(block.top, row);
        block.bottom = std::max(block.bottom, row);
    } else if (byCols > 0) {
        block.left = std::min(block.left, col);
        block.right = std::max(block.right, col);
    }
    return infoOf(engine, block);
}

bool cellInOrder(KController& engine, const SCellId& cell) {
    KGridGeometry& g = engine.geometry();
    return (cell.row == kInvalidHandle || g.rowPosition(cell.row) >= 0) &&
           (cell.col == kInvalidHandle || g.colPosition(cell.col) >= 0);
}

void installSelectionAnswers(KController& engine) {
    // An argument that is not a bool is left unanswered, so a later source or caller fallback
    // applies.
    engine.setEngineAnswer(NCode::compactSelection, [](KController& e, const TVariant& argument, TVariant& result) {
        const bool* fillTarget = argument.getIf<bool>();
        if (!fillTarget)
            return false;
        const SCompactSelectionInfo info = compactSelection(e, *fillTarget);
        if (!info.isValid())
            return false;
        result = info;
        return true;
    });
    engine.setEngineAnswer(kCellInOrder, [](KController& e, const TVariant& argument, TVariant& result) {
        const SCellId* cell = argument.getIf<SCellId>();
        if (!cell)
            return false;
        // Any cell argument gets an answer, false included.
        result = cellInOrder(e, *cell);
        return true;
    });
}

} // namespace NGrid
