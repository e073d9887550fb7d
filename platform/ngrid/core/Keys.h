#pragma once

// Key events as the engine offers them (code 131). Our mapping of the GUI layer's keys to the engine's key codes:
//   Tab and Backtab 9, Return and the keypad's Enter 13, Space 32, F2 258 (the edit key), Delete 270, Home 271,
//   End 272, Page Up 273, Page Down 274, Left 275, Right 276, Up 277, Down 278, Escape 279 (the cancel-edit key),
//   Menu 283 (the context-menu key); any other key gives the GUI key's own code.
// The character is the GUI key's code when that is a character's (below 0x01000000; letters give their capital, so
// Ctrl+C carries 67), else -1: the table's keys carry -1, Space excepted (32), so that no key that types nothing
// opens an editor. Modifiers: 0x08 Shift, 0x10 Ctrl. Releases are offered too, with pressed false. The text is the
// event's text in the ANSI code page, empty when it has none.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

namespace lt::gui {
class CKeyEvent;
}

namespace NGrid {

NOL_NGRID_API SKeyEventData keyEventData(const lt::gui::CKeyEvent& event, int viewport);

} // namespace NGrid
