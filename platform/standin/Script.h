#pragma once

// The stand-in host's scripts: one step per line, words separated by blanks, double quotes around a word that
// holds blanks, "#" starting a comment outside quotes. The whole script is read and checked before a step runs, so
// that an unknown step or a missing argument stops the run with its line before anything happened.

#include "platform/mfc/DialogScript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Standin {

struct SStep {
    int line = 0;
    std::string name;
    std::vector<std::string> args;

    // The step as a script would write it (words with blanks quoted).
    std::string describe() const;
};

// A key step's press: the virtual key, the modifiers held and how often.
struct SKeyPress {
    int virtualKey = 0;
    bool shift = false;
    bool ctrl = false;
    int times = 1;
};

// The virtual key of a key name of the "key" step (Return, Tab, ... Apps); none for a name it does not know.
std::optional<int> virtualKeyOf(const std::string& name);
// The press of a "key" step that parseScript accepted.
SKeyPress keyPressOf(const SStep& step);

// A grid-message step's parts: "grid-message BLOCK|viewer CODE P1 P2 [expect TEXT | expect-file FILE]".
struct SGridMessage {
    std::string target; // a block, or "viewer" for the viewer's active tab
    unsigned code = 0;
    int first = 0;
    int second = 0;
    std::string expectation; // empty, "expect" or "expect-file"
    std::string expected;    // the text or the file
};
// The message of a "grid-message" step that parseScript accepted.
SGridMessage gridMessageOf(const SStep& step);

// The picture a file name asks for: by its ending, ".bmp" or ".png".
enum class PictureKind { bmp, png };
std::optional<PictureKind> pictureKindOf(const std::string& file);
// A colour of six hexadecimal digits RRGGBB as 0x00RRGGBB.
std::optional<std::uint32_t> colourOf(const std::string& word);
// The argument of a step that names a file it writes (write-table, write-image, print, print-pages: the second);
// none for the other steps.
std::optional<std::size_t> writtenArgument(const SStep& step);
// A dialog step's parts: "dialog TEMPLATE ACTION...", the actions as the framework's dialog driver plays them.
struct SDialogAnswer {
    unsigned templateId = 0;
    Mfc::DialogScript script;
};
// The answer of a "dialog" step that parseScript accepted.
SDialogAnswer dialogAnswerOf(const SStep& step);

// The steps in order; on a fault, nothing and the fault in `error` as "line N: ...".
std::vector<SStep> parseScript(const std::string& text, std::string& error);

} // namespace Standin
