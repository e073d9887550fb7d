#pragma once

// The stand-in host's scripts: one step per line, words separated by blanks, double quotes around a word that
// holds blanks, "#" starting a comment outside quotes. The whole script is read and checked before a step runs, so
// that an unknown step, a step of a later stage or a missing argument stops the run with its line before anything
// happened.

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

// The steps in order; on a fault, nothing and the fault in `error` as "line N: ...".
std::vector<SStep> parseScript(const std::string& text, std::string& error);

} // namespace Standin
