/*
 * Picks drop effects and drag steps from the MK_ key flags, and gives the executor's default
 * handlers: each answers defaultDropEffect, and drop reads the dragged text first.
 */
#include "gui/DragDrop.h"

#include "gui/WindowMessages.h"

namespace lt::gui {

// Control is tested before Shift, so holding both asks for a copy. With Control held and allowed 2
// (move only), asked is 2 & 1 = 0, so the move is chosen.
DWORD defaultDropEffect(DWORD keyState, DWORD allowed) {
    DWORD asked = dropEffectNone;
    if ((keyState & MK_CONTROL) != 0)
        asked = allowed & dropEffectCopy;
    else if ((keyState & MK_SHIFT) != 0)
        asked = allowed & dropEffectMove;
    if (asked != dropEffectNone)
        return asked;
    if ((allowed & dropEffectMove) != 0)
        return dropEffectMove;
    if ((allowed & dropEffectCopy) != 0)
        return dropEffectCopy;
    return dropEffectNone;
}

DragDecision continueDrag(bool escapePressed, DWORD keyState) {
    // Escape wins even while the left button is still held.
    if (escapePressed)
        return DragDecision::Cancel;
    return (keyState & MK_LBUTTON) != 0 ? DragDecision::Continue : DragDecision::Drop;
}

DWORD CDropTargetExecutor::dragEnter(IDataObject*, DWORD keyState, int, int, DWORD allowed) {
    return defaultDropEffect(keyState, allowed);
}

DWORD CDropTargetExecutor::dragOver(DWORD keyState, int, int, DWORD allowed) {
    return defaultDropEffect(keyState, allowed);
}

void CDropTargetExecutor::dragLeave() {}

// The text is read and let go again; nothing uses it.
DWORD CDropTargetExecutor::drop(HWND, IDataObject* data, DWORD keyState, int, int, DWORD allowed) {
    if (data != nullptr)
        native::readDroppedText(data);
    return defaultDropEffect(keyState, allowed);
}

} // namespace lt::gui
