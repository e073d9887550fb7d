#pragma once

// What the stand-in host prints for one message of its output pane. The engine writes a text followed by fields,
// each "<!#!>" "<tag>value</tag>" (app/NOLOutputFmt.h). The printed line keeps the text, takes the fields off and
// shows the two a reader needs: "  path " and the hierarchy path, "  objects " and the object indices. A message
// whose fields do not parse is printed as it came, with no severity.

#include <string>

namespace Standin {

struct SPaneText {
    std::string text;   // the line without the tab
    int severity = 0;   // 3 an error, 2 a warning, 0 when the message names none
    bool clear = false; // the tab is emptied before the line
    bool parsed = true; // false when the fields did not parse and the text is the message as received
};

SPaneText decodePaneMessage(const std::string& message);

// "[" tab "] " and the text.
std::string paneLine(const std::string& tab, const std::string& text);

} // namespace Standin
