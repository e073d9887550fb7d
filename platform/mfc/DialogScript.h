#pragma once

// A dialog driver's script: control actions played one at a time inside a real modal dialog, each handled as a
// user's would be, for headless runs and tests. The stand-in host hands the parser the words after "dialog <id>".
//
//   text ID TEXT          sets the edit's text (the edit tells the dialog itself)
//   choose ID TEXT        selects the combo entry of exactly that text, as a user's choice does
//   click ID              clicks a push button or check box
//   command ID            a menu command: WM_COMMAND with notification 0 and no control
//   key NAME              a key pressed and released on the focused window: PageUp, PageDown, End, Home, Left,
//                         Right, Up, Down, Delete, Return, Escape, Tab
//   expect-text ID TEXT   fails unless the control's text (a combo: its selected entry's) is TEXT
//   expect-check ID on|off
//   end ID                clicks the button and expects the dialog to end
//
// A TEXT may be quoted ("a b"); a quoted text may span words, which are then joined by one blank.

#include "platform/WinTypes.h"
#include "platform/mfc/MfcExport.h"

#include <string>
#include <vector>

namespace Mfc {

enum class DialogActionKind { text, choose, click, command, key, expectText, expectCheck, end };

struct DialogAction {
    DialogActionKind kind = DialogActionKind::click;
    int control = 0;      // the control or command id
    std::string text;     // text, choose, expect-text
    UINT key = 0;         // key: the virtual-key code
    bool checked = false; // expect-check
    int position = 0;     // the action's place in the script, from 1
    std::string words;    // the action as written, for what is told of it

    // "action 2: text 1708 "a b""
    NOL_MFC_API std::string describe() const;
};

using DialogScript = std::vector<DialogAction>;

// Parses the words into the script; false with the error naming the word and its place (from 1) when a word is not
// an action, an id or a state, or the last action lacks arguments. The script is left as it was on failure.
NOL_MFC_API bool parseDialogScript(const std::vector<std::string>& words, DialogScript& script, std::string& error);

// The name of a key the driver presses ("PageUp" ...), or null for a code it does not name.
NOL_MFC_API const char* dialogKeyName(UINT key);

} // namespace Mfc
