#pragma once

// Windows only. The steps that print a block and check files: print, print-pages, compare, expect-pixel and
// expect-clipboard (the clipboard's text equals a file's, its CR LF line ends read as LF). They
// read and write files under the work folder and reach the engine only through its printing manager; the program
// gives them its work folder, how the transcript shows a path, and the design's blocks by name.

#include "platform/quarry/QuarryValues.h"
#include "platform/standin/Script.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Standin {

struct SFileStepContext {
    std::filesystem::path work;
    // A step's path as the transcript shows it.
    std::function<std::string(const std::string&)> shown;
    // The index of the block of that name in the host's design; none when it has none.
    std::function<std::optional<Quarry::Index>(const std::string&)> block;
};

struct SFileStepOutcome {
    enum class Kind { done, failed, cannotRun };
    Kind kind = Kind::done;
    std::vector<std::string> lines; // for the transcript, in order
    std::string why;                // what was seen (failed) or why not (cannot run)
};

// Whether the step is one of these.
bool isFileStep(const std::string& name);
SFileStepOutcome runFileStep(const SStep& step, const SFileStepContext& context);

} // namespace Standin
