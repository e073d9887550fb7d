#include "platform/standin/Script.h"

#include <algorithm>
#include <array>
#include <regex>
#include <sstream>
#include <string_view>

namespace Standin {
namespace {

struct SStepKind {
    std::string_view name;
    std::size_t minArgs;
    std::size_t maxArgs;
};

constexpr std::array<SStepKind, 8> steps{{
    {"generate-sample", 1, 2},
    {"open-project", 1, 1},
    {"close-project", 0, 0},
    {"settle", 0, 0},
    {"expect-output", 1, 1},
    {"expect-no-error", 0, 0},
    {"raise-box", 1, 1},
    {"quit", 0, 0},
}};

// Steps the host learns with its documents and commands; named so that a script written for them fails clearly.
constexpr std::array<std::string_view, 12> laterSteps{
    "open-document", "close-document", "select",      "run-command", "command-status", "answer-box",
    "answer-file",   "answer-popup",   "write-table", "write-image", "print",          "compare",
};

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

std::string quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// Splits one line into words; false with the problem when a quote is not closed.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& problem) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                problem = "a quote is not closed";
                return false;
            }
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t end = line.find_first_of(" \t\r\"#", i);
            words.emplace_back(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            i = end == std::string_view::npos ? line.size() : end;
        }
    }
    return true;
}

// The arguments' own checks; empty when they hold.
std::string checkArguments(const SStep& step) {
    if (step.name == "generate-sample" && step.args.size() == 2 && step.args[1] != "large")
        return "\"generate-sample\" takes a folder and optionally \"large\", not " + quoted(step.args[1]);
    if (step.name == "expect-output") {
        try {
            std::regex check(step.args[0], std::regex::ECMAScript);
        } catch (const std::regex_error& e) {
            return "the expression " + quoted(step.args[0]) + " does not read: " + e.what();
        }
    }
    return {};
}

} // namespace

std::string SStep::describe() const {
    std::string out = name;
    for (const std::string& arg : args)
        out += " " + (arg.empty() || arg.find_first_of(" \t#") != std::string::npos ? quoted(arg) : arg);
    return out;
}

std::vector<SStep> parseScript(const std::string& text, std::string& error) {
    std::vector<SStep> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words;
        std::string problem;
        if (!splitWords(line, words, problem)) {
            error = lineError(number, problem);
            return {};
        }
        if (words.empty())
            continue;
        SStep step{number, words.front(), {words.begin() + 1, words.end()}};
        const auto kind =
            std::find_if(steps.begin(), steps.end(), [&](const SStepKind& k) { return k.name == step.name; });
        if (kind == steps.end()) {
            const bool later = std::find(laterSteps.begin(), laterSteps.end(), step.name) != laterSteps.end();
            error = lineError(number, later ? quoted(step.name) + " is not a step of this host yet"
                                            : "unknown step " + quoted(step.name));
            return {};
        }
        if (step.args.size() < kind->minArgs || step.args.size() > kind->maxArgs) {
            const std::string wanted = kind->minArgs == kind->maxArgs
                                           ? std::to_string(kind->minArgs)
                                           : std::to_string(kind->minArgs) + " or " + std::to_string(kind->maxArgs);
            error = lineError(number, quoted(step.name) + " takes " + wanted + " argument" +
                                          (kind->maxArgs == 1 ? "" : "s") + ", " + std::to_string(step.args.size()) +
                                          " given");
            return {};
        }
        if (const std::string wrong = checkArguments(step); !wrong.empty()) {
            error = lineError(number, wrong);
            return {};
        }
        out.push_back(std::move(step));
    }
    error.clear();
    return out;
}

} // namespace Standin
