/*
 * Stores row heights and column widths by handle and answers the size codes from them. A size set
 * arrives through setProperty or the setters. A single handle's change asks each registered
 * controller's geometry to measure that row or column again. A default change, or a set for
 * kInvalidHandle, makes every registered controller drop its layout.
 */
#include "platform/ngrid/core/Sizes.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Geometry.h"

namespace NGrid {

// Defined here too, so that the DLL exports the constants to the users that take their address.
constexpr unsigned KSizes::kInitialRowHeight;
constexpr unsigned KSizes::kInitialColWidth;

namespace {

// The row-height and column-width codes, as named in the header.
constexpr int kRowHeight = 25;
constexpr int kColWidth = 26;

// A stored size of 0 is returned as 0, not replaced by the fallback.
unsigned sizeOf(const std::unordered_map<int, unsigned>& sizes, int handle, unsigned fallback) {
    const auto it = sizes.find(handle);
    return it == sizes.end() ? fallback : it->second;
}

} // namespace

void KSizes::setRowHeight(int row, unsigned height) {
    // An invalid handle stores nothing; it drops the registered controllers' layouts instead.
    if (row == kInvalidHandle) {
        layoutChanged();
        return;
    }
    m_rowHeights[row] = height;
    // The second argument of resized is true for a row here and false for a column below.
    for (KController* controller : controllers())
        controller->geometry().resized(row, true);
}

void KSizes::setColWidth(int column, unsigned width) {
    if (column == kInvalidHandle) {
        layoutChanged();
        return;
    }
    m_colWidths[column] = width;
    for (KController* controller : controllers())
        controller->geometry().resized(column, false);
}

void KSizes::setDefaultRowHeight(unsigned height) {
    m_defaultRowHeight = height;
    layoutChanged();
}

void KSizes::setDefaultColWidth(unsigned width) {
    m_defaultColWidth = width;
    layoutChanged();
}

void KSizes::layoutChanged() {
    for (KController* controller : controllers())
        controller->invalidateLayout();
}

unsigned KSizes::getRowHeight(int row) {
    return sizeOf(m_rowHeights, row, m_defaultRowHeight);
}

unsigned KSizes::getColWidth(int column) {
    return sizeOf(m_colWidths, column, m_defaultColWidth);
}

// The answer goes through the virtual getters, so a table's override is what the engine sees.
bool KSizes::getProperty(KController&, int code, const TVariant& argument, TVariant& result) {
    const int* handle = argument.getIf<int>();
    if (!handle || *handle == kInvalidHandle)
        return false;
    if (code == kRowHeight)
        result = getRowHeight(*handle);
    else if (code == kColWidth)
        result = getColWidth(*handle);
    else
        return false;
    return true;
}

// Only an int handle with an unsigned value is stored; an int value is ignored. The result is
// false either way, so later sources still hear it.
bool KSizes::setProperty(KController&, int code, const TVariant& argument, const TVariant& value) {
    const int* handle = argument.getIf<int>();
    const unsigned* size = value.getIf<unsigned>();
    if (handle && size) {
        if (code == kRowHeight)
            setRowHeight(*handle, *size);
        else if (code == kColWidth)
            setColWidth(*handle, *size);
    }
    return false;
}

bool KSizes::provides(KController&, int code) {
    return code == kRowHeight || code == kColWidth;
}

} // namespace NGrid
