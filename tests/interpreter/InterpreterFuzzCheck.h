#pragma once

#include <string>
#include <string_view>

namespace NOL::TEST {

// Runs one text through the name interpreter with every ready-made context, under the default character sets
// and those the system sets for savepoint names and label formats, and checks what must hold for any text:
// a parse ends, a refused text visits nothing, an accepted one ends with one end marker, no context holds more
// than its limit, removing a postfix undoes adding it, and a rebuilt signal expression expands to the same
// signals. Returns a description of the first broken rule, empty when all hold. Shared by the bounded
// random-input test and the libFuzzer target.
std::string checkInterpreterInput(std::string_view text);

} // namespace NOL::TEST
