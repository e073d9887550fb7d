/*
 * Keeps a cached layout of each axis: a list of handles by position, and running offsets where
 * offsets[p] is where position p starts and the last entry is the total. rows() and cols() build
 * an axis from the engine the first time it is used after invalidate(). resized() patches the
 * offsets after one size change, so the whole axis is not measured again. Positions come from the
 * engine for each question and are not cached. When they no longer match the cached handles,
 * resized() marks the axis for rebuilding.
 */
#include "platform/ngrid/core/Geometry.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/PropertyCodes.h"

#include <algorithm>

namespace NGrid {

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr int KGridGeometry::kMaxSize;

namespace {

constexpr int kRowHeight = 25;
constexpr int kColWidth = 26;

// Gives -1 for an invalid handle, for a get that no source answers, and for an answer that is not
// an int.
int positionOf(KController& engine, int code, int handle) {
    TVariant position;
    if (handle == kInvalidHandle || !engine.getProperty(code, handle, position))
        return -1;
    int value = -1;
    return position.toInt(value) ? value : -1;
}

} // namespace

int KGridGeometry::SAxis::handle(int position) const {
    return position >= 0 && position < count() ? handles[static_cast<std::size_t>(position)] : kInvalidHandle;
}

// The position is clamped to 0..count, so negative positions give 0 and positions past the end
// give the total. offsets always holds count + 1 entries.
int KGridGeometry::SAxis::offset(int position) const {
    return offsets[static_cast<std::size_t>(std::clamp(position, 0, count()))];
}

int KGridGeometry::SAxis::size(int position) const {
    return position >= 0 && position < count() ? offset(position + 1) - offset(position) : 0;
}

int KGridGeometry::SAxis::at(int coordinate) const {
    if (coordinate < 0 || coordinate >= total())
        return -1;
    return firstEndingAfter(coordinate);
}

// Example: with offsets 0, 20, 50, coordinate 19 gives 0 and coordinate 20 gives 1, because a
// position's end belongs to the next one.
int KGridGeometry::SAxis::firstEndingAfter(int coordinate) const {
    // offsets[p + 1] is where position p ends.
    const auto it = std::upper_bound(offsets.begin() + 1, offsets.end(), coordinate);
    return static_cast<int>(it - (offsets.begin() + 1));
}

// Only a header in the first position counts; otherwise the header size is 0.
int KGridGeometry::SAxis::headerSize() const {
    return count() > 0 && handles[0] == kHeaderHandle ? size(0) : 0;
}

KGridGeometry::KGridGeometry(KController& engine) : m_engine(engine) {}

void KGridGeometry::invalidate() {
    m_rows.built = false;
    m_cols.built = false;
}

// Returns whether the layout changed. An unbuilt axis reports true because its next build measures
// it anyway. Example: offsets 0, 20, 50, 60, with position 1 resized from 30 to 40, give delta 10
// and offsets 0, 20, 60, 70.
bool KGridGeometry::resized(int handle, bool row) {
    SAxis& axis = row ? m_rows : m_cols;
    if (handle == kInvalidHandle)
        return false;
    if (!axis.built)
        return true;
    const int position = row ? rowPosition(handle) : colPosition(handle);
    if (position < 0 || position >= axis.count())
        return false;
    if (axis.handles[static_cast<std::size_t>(position)] != handle) {
        // The order moved under the offsets: measured again at the next use.
        axis.built = false;
        return true;
    }
    TVariant answer;
    unsigned size = 0;
    // A missing answer or one that is not unsigned counts as size 0, so the row or column
    // collapses.
    if (m_engine.getProperty(row ? kRowHeight : kColWidth, handle, answer))
        if (const unsigned* s = answer.getIf<unsigned>())
            size = *s;
    const int delta = static_cast<int>(std::min<unsigned>(size, kMaxSize)) - axis.size(position);
    if (delta == 0)
        return false;
    for (std::size_t p = static_cast<std::size_t>(position) + 1; p < axis.offsets.size(); ++p)
        axis.offsets[p] += delta;
    return true;
}

const KGridGeometry::SAxis& KGridGeometry::rows() {
    if (!m_rows.built)
        build(m_rows, NCode::rowCount, NCode::rowAt, kRowHeight);
    return m_rows;
}

const KGridGeometry::SAxis& KGridGeometry::cols() {
    if (!m_cols.built)
        build(m_cols, NCode::columnCount, NCode::columnAt, kColWidth);
    return m_cols;
}

void KGridGeometry::build(SAxis& axis, int countCode, int handleCode, int sizeCode) {
    // Built aside: a source answering may drop the layout while it is asked.
    SAxis fresh;
    TVariant answer;
    // An order asked first for the count and the handles answers both from its own list, a handle for every
    // position below its count: read there, without a question per position.
    IPropertySource* first = m_engine.firstSource({countCode, handleCode});
    // The fast path applies only when the first source is the engine's own order class; any other
    // source is asked once per position.
    const KRowOrder* rowOrder = handleCode == NCode::rowAt ? dynamic_cast<const KRowOrder*>(first) : nullptr;
    const KColOrder* colOrder = handleCode == NCode::columnAt ? dynamic_cast<const KColOrder*>(first) : nullptr;
    int count = 0;
    if (rowOrder)
        count = static_cast<int>(rowOrder->rowCount());
    else if (colOrder)
        count = static_cast<int>(colOrder->colCount());
    else if (m_engine.getProperty(countCode, TVariant(), answer))
        answer.toInt(count);
    // A negative count leaves the loop empty and the axis holds only the starting offset 0.
    fresh.handles.reserve(static_cast<std::size_t>(std::max(count, 0)));
    fresh.offsets.reserve(static_cast<std::size_t>(std::max(count, 0)) + 1);
    fresh.offsets.push_back(0);
    TVariant argument = 0;
    for (int position = 0; position < count; ++position) {
        argument = position;
        int handle = kInvalidHandle;
        if (rowOrder)
            handle = rowOrder->rowAt(position);
        else if (colOrder)
            handle = colOrder->colAt(position);
        else if (m_engine.getProperty(handleCode, argument, answer))
            answer.toInt(handle);
        // The argument is reused: it carries the position to the handle question, then the handle
        // to the size question.
        argument = handle;
        unsigned size = 0;
        // A position without a handle keeps its slot with size 0, so positions and offsets stay
        // aligned.
        if (handle != kInvalidHandle && m_engine.getProperty(sizeCode, argument, answer))
            if (const unsigned* s = answer.getIf<unsigned>())
                size = *s;
        fresh.handles.push_back(handle);
        // Each size is capped at kMaxSize before it is added.
        fresh.offsets.push_back(fresh.offsets.back() + static_cast<int>(std::min<unsigned>(size, kMaxSize)));
    }
    fresh.built = true;
    axis = std::move(fresh);
}

int KGridGeometry::rowPosition(int handle) {
    return positionOf(m_engine, NCode::rowPosition, handle);
}

int KGridGeometry::colPosition(int handle) {
    return positionOf(m_engine, NCode::columnPosition, handle);
}

// An invalid row or column handle spans the whole axis, so a cell with only a column gives that
// column's full height. A handle whose position is outside the built axis gives an empty
// rectangle.
lt::gui::CRect KGridGeometry::cellRect(const SCellId& cell) {
    int top = 0;
    int bottom = totalHeight();
    if (cell.row != kInvalidHandle) {
        const int p = rowPosition(cell.row);
        if (p < 0 || p >= rowCount())
            return {};
        top = rowTop(p);
        bottom = rowTop(p + 1);
    }
    int left = 0;
    int right = totalWidth();
    if (cell.col != kInvalidHandle) {
        const int p = colPosition(cell.col);
        if (p < 0 || p >= colCount())
            return {};
        left = colLeft(p);
        right = colLeft(p + 1);
    }
    return lt::gui::CRect(left, top, right, bottom);
}

SCellId KGridGeometry::cellAt(const lt::gui::CPoint& point) {
    return SCellId(rowHandle(rowAt(point.y())), colHandle(colAt(point.x())));
}

} // namespace NGrid
