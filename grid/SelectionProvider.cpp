#include "grid/SelectionProvider.h"

namespace NOL::NOLNGrid {

bool KSelectionProvider::provides(NGrid::KController&, int) {
    return false;
}

void KSelectionProvider::setMode(int mode, NGrid::KController&) {
    m_mode = mode;
}

void KSelectionProvider::selectAll(NGrid::KController&) {
    // Left to the selection strategies, which select their kind's whole range.
}

} // namespace NOL::NOLNGrid
