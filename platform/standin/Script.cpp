#include "platform/standin/Script.h"

#include "platform/mfc/DialogScript.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string_view>

namespace Standin {
namespace {

// One step name with the fewest and most arguments it takes. parseScript refuses a count outside
// [minArgs, maxArgs] before the step's own check runs, so that check can index up to args[minArgs
// - 1] without testing the size.
struct SStepKind {
    std::string_view name;
    std::size_t minArgs;
    std::size_t maxArgs;
};

// A maxArgs with no real limit of its own. parseScript still refuses more arguments than this and
// words that fault as "at most 1000".
constexpr std::size_t kAny = 1000;
// A window's user messages: from WM_USER up to the application's range.
constexpr int kFirstUserMessage = 0x0400;
// grid-message's CODE must lie in [kFirstUserMessage, kLastUserMessage], as numberIn checks it:
// 1024 passes and 1023 is refused.
constexpr int kLastUserMessage = 0x7FFF;

// Searched by name, in order, by parseScript. A new step needs an entry here, and any check of its
// words beyond the count goes in checkArguments.
constexpr std::array<SStepKind, 35> steps{{
    {"generate-sample", 1, 2},
    {"open-project", 1, 1},
    {"close-project", 0, 0},
    {"settle", 0, 0},
    {"expect-output", 1, 1},
    {"expect-no-error", 0, 0},
    {"raise-box", 1, 1},
    {"quit", 0, 0},
    {"open-document", 1, 2},
    {"activate-document", 1, 1},
    {"close-document", 1, 1},
    {"run-command", 1, 1},
    {"command-status", 3, 4},
    {"click", 2, 3},
    {"key", 1, 5},
    {"type", 1, 1},
    {"answer-box", 1, 1},
    {"answer-file", 1, 1},
    {"answer-popup", 1, 1},
    {"select", 2, kAny},
    {"expect-cell", 4, 4},
    {"write-table", 2, 2},
    {"write-image", 2, 2},
    {"expect-image", 1, 3},
    {"grid-message", 4, 6},
    {"print", 2, 4},
    {"print-pages", 2, 2},
    {"compare", 2, 3},
    {"expect-pixel", 4, 4},
    {"expect-clipboard", 1, 1},
    {"open-viewer", 0, 2},
    {"expect-tabs", 1, kAny},
    {"host-select", 2, kAny},
    {"event", 1, 2},
    {"dialog", 2, kAny},
}};

struct SKeyName {
    std::string_view name;
    int virtualKey;
};

// The only names the key step accepts, searched in order by virtualKeyOf. checkKey lists them in
// this order when a name is unknown.
constexpr std::array<SKeyName, 14> keyNames{{
    {"Return", 0x0D},
    {"Tab", 0x09},
    {"Escape", 0x1B},
    {"Delete", 0x2E},
    {"Home", 0x24},
    {"End", 0x23},
    {"PageUp", 0x21},
    {"PageDown", 0x22},
    {"Left", 0x25},
    {"Right", 0x27},
    {"Up", 0x26},
    {"Down", 0x28},
    {"F2", 0x71},
    {"Apps", 0x5D},
}};

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

std::string quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// Splits one line into words; false with the problem when a quote is not closed.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& problem) {
    // Walks the line once. Blanks are skipped and "#" outside a quote ends the line. A quote runs
    // to the next quote with no escape, and a bare word ends at a blank, a quote or "#". So ab"c
    // d"#x gives the two words ab and c d, and "" gives one empty word.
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

// A whole decimal number in [low, high].
std::optional<int> numberIn(const std::string& word, int low, int high) {
    // Allowing at most 9 digits keeps std::stoi within int, so it cannot throw. A sign, a blank or
    // an empty word is refused, so "+5" and "-1" both give none.
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(word);
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// A whole decimal number of an int, with an optional minus sign.
std::optional<int> signedNumber(const std::string& word) {
    // Up to 10 digits are read as long long, which cannot overflow, and are only then
    // range-checked. "-2147483648" passes; "2147483648" and a lone "-" give none.
    const bool negative = !word.empty() && word[0] == '-';
    const std::string digits = negative ? word.substr(1) : word;
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long value = std::stoll(digits) * (negative ? -1 : 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::string checkGridMessage(const std::vector<std::string>& args) {
    // parseScript's count check guarantees args[1] to args[3]. Five words, or six whose fifth is
    // neither expect nor expect-file, are refused below.
    if (!numberIn(args[1], kFirstUserMessage, kLastUserMessage))
        return "the message " + quoted(args[1]) + " is not a user message (" + std::to_string(kFirstUserMessage) +
               " to " + std::to_string(kLastUserMessage) + ")";
    for (std::size_t i = 2; i < 4; ++i)
        if (!signedNumber(args[i]))
            return "the parameter " + quoted(args[i]) + " is not a whole number";
    if (args.size() != 4 && (args.size() != 6 || (args[4] != "expect" && args[4] != "expect-file")))
        return "\"grid-message\" takes BLOCK|viewer CODE P1 P2 and optionally \"expect TEXT\" or \"expect-file "
               "FILE\"";
    return {};
}

// The expression compiler recurses per term and per nested group, and the matcher per state of a counted repeat's
// copies: an expression past these bounds would end the host with its stack (about 250 bytes a term in a checked
// build, a megabyte of stack on Windows), not with a message.
constexpr std::size_t kMaxExpressionLength = 1000;
constexpr std::size_t kMaxGroupDepth = 32;
constexpr std::size_t kMaxRepeatedTerms = 1000;

// A counted repeat "{n}", "{n,}" or "{n,m}" at `at`: how many copies of its term it makes and where it ends; none
// for any other brace, which the compiler refuses.
std::optional<std::pair<std::size_t, std::size_t>> countedRepeat(const std::string& expression, std::size_t at) {
    // The first number is required. After a comma, a missing upper bound counts as one more than
    // the lower. So "{3}" and "{2,3}" make 3 copies, "{2,}" makes 3, and "{0}" makes 1 through the
    // max. The returned end is the index of the closing brace.
    std::size_t i = at + 1;
    const auto number = [&]() -> std::optional<std::size_t> {
        const std::size_t first = i;
        std::size_t value = 0;
        for (; i < expression.size() && expression[i] >= '0' && expression[i] <= '9'; ++i)
            value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(expression[i] - '0'), 1u << 30);
        return i == first ? std::nullopt : std::optional<std::size_t>(value);
    };
    const std::optional<std::size_t> low = number();
    if (!low || i >= expression.size())
        return std::nullopt;
    std::size_t copies = *low;
    if (expression[i] == ',') {
        ++i;
        copies = number().value_or(*low + 1);
    }
    if (i >= expression.size() || expression[i] != '}')
        return std::nullopt;
    return std::make_pair(std::max<std::size_t>(copies, 1), i);
}

// Refuses an expression past the bounds above; empty when within them. The count is an estimate of the compiled
// terms: every character one, a group its content, a counted repeat its term times its copies.
std::string checkExpressionSize(const std::string& expression) {
    if (expression.size() > kMaxExpressionLength)
        return "the expression is " + std::to_string(expression.size()) + " characters long; at most " +
               std::to_string(kMaxExpressionLength) + " are allowed";
    struct SGroup {
        std::size_t terms = 0; // after counted repeats
        std::size_t last = 0;  // the terms of the group's last term, which a repeat copies
    };
    constexpr std::size_t enough = kMaxRepeatedTerms + 1; // counts stop here, so that nothing overflows
    // One entry per open group, with the whole expression at the bottom. A ")" with no group open
    // falls through to the last branch and counts as one plain character.
    std::vector<SGroup> groups(1);
    const auto add = [&](std::size_t terms) {
        groups.back().terms = std::min(groups.back().terms + terms, enough);
        groups.back().last = terms;
    };
    // For example, "(ab){5}c": a and b count 2 in the inner group. Closing the group adds it to
    // the outer one as a single term of 2. The repeat turns that 2 into 10, and c adds 1, for 11
    // terms.
    for (std::size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (c == '\\') {
            // An escape and the character after it are one term. A trailing backslash just ends
            // the loop.
            ++i;
            add(1);
        } else if (c == '[') {
            // A class is one term; a "]" first in it stands for itself.
            std::size_t end = i + 1;
            if (end < expression.size() && expression[end] == '^')
                ++end;
            if (end < expression.size() && expression[end] == ']')
                ++end;
            // Inside a class, an escape skips two characters so "\]" does not end the class. An
            // unclosed class runs to the end of the expression.
            while (end < expression.size() && expression[end] != ']')
                end += expression[end] == '\\' ? 2 : 1;
            i = end;
            add(1);
        } else if (c == '(') {
            // The bottom entry is not a group, so this refuses the 33rd nested "(".
            if (groups.size() > kMaxGroupDepth)
                return "the expression nests groups more than " + std::to_string(kMaxGroupDepth) + " deep";
            groups.emplace_back();
        } else if (c == ')' && groups.size() > 1) {
            const std::size_t terms = groups.back().terms;
            groups.pop_back();
            add(terms);
        } else if (c == '|') {
            // Right after an alternation bar there is no term to repeat yet, so a repeat that
            // follows copies nothing.
            groups.back().last = 0;
        } else if (c == '*' || c == '?') {
            // Loops over their term: no copies.
        } else if (c == '+' || (c == '{' && countedRepeat(expression, i))) {
            // "+" is its term and a loop over a copy of it.
            const auto [copies, end] = c == '+' ? std::make_pair(std::size_t{2}, i) : *countedRepeat(expression, i);
            SGroup& group = groups.back();
            // Replaces the last term's count by that count times its copies. In "ab+", last is 1
            // and terms is 2, so "+" gives terms 2 - 1 + 2 = 3.
            const std::size_t copied = std::min(group.last * std::min(copies, enough), enough);
            group.terms = std::min(group.terms - group.last + copied, enough);
            group.last = copied;
            i = end;
        } else {
            add(1);
        }
    }
    std::size_t terms = 0;
    // Groups still open at the end are added into the total here; std::regex refuses the
    // unbalanced parenthesis afterwards.
    for (const SGroup& group : groups)
        terms = std::min(terms + group.terms, enough);
    if (terms > kMaxRepeatedTerms)
        return "the expression's repeats make more than " + std::to_string(kMaxRepeatedTerms) + " terms";
    return {};
}

std::string checkExpression(const std::string& expression) {
    // The size check must come first, because compiling an oversized expression is exactly what
    // the bounds guard against.
    if (std::string tooLarge = checkExpressionSize(expression); !tooLarge.empty())
        return tooLarge;
    try {
        // Compiled only to see whether it throws. The object is discarded, and what() becomes part
        // of the message.
        std::regex check(expression, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        return "the expression " + quoted(expression) + " does not read: " + e.what();
    }
    return {};
}

// The printed and compared files' steps, and a picture's probe.
std::string checkPrintCompareProbe(const SStep& step) {
    // Called for print, compare and expect-pixel only. The counts already checked guarantee that
    // args[3] exists for expect-pixel, and that print with a third word has three or four words.
    const std::vector<std::string>& args = step.args;
    if (step.name == "print" && args.size() > 2) {
        if (args[2] != "expect-pages")
            return "\"print\" takes BLOCK FILE and optionally \"expect-pages N\", not " + quoted(args[2]);
        // print with expect-pages but no count has 3 words and is refused here.
        if (args.size() != 4 || !numberIn(args[3], 1, 10000))
            return "\"expect-pages\" takes a number of pages (1 to 10000)";
    }
    if (step.name == "compare" && args.size() == 3 && args[2] != "connectivity")
        return "\"compare\" takes FILE OTHER and optionally \"connectivity\", not " + quoted(args[2]);
    if (step.name == "expect-pixel") {
        if (!pictureKindOf(args[0]))
            return "the picture " + quoted(args[0]) + " is neither a .bmp nor a .png file";
        for (std::size_t i = 1; i < 3; ++i)
            if (!numberIn(args[i], 0, 30000))
                return "the coordinate " + quoted(args[i]) + " is not a number of pixels";
        if (!colourOf(args[3]))
            return "the colour " + quoted(args[3]) + " is not six hexadecimal digits RRGGBB";
    }
    return {};
}

std::string notACommand(const std::string& word) {
    return quoted(word) + " is not a command id (1 to 65535)";
}

std::string checkKey(const SStep& step) {
    // The key name comes first. shift and ctrl may each appear once before "times", and "times N"
    // only as the last two words. So key Tab shift times 3 passes, while key Tab times 3 shift and
    // key Tab shift shift are refused.
    if (!virtualKeyOf(step.args[0])) {
        std::string names;
        for (const SKeyName& key : keyNames)
            names += (names.empty() ? "" : ", ") + std::string(key.name);
        return "there is no key " + quoted(step.args[0]) + " (keys: " + names + ")";
    }
    bool shift = false;
    bool ctrl = false;
    bool times = false;
    for (std::size_t i = 1; i < step.args.size(); ++i) {
        const std::string& word = step.args[i];
        if (word == "shift" && !shift && !times) {
            shift = true;
        } else if (word == "ctrl" && !ctrl && !times) {
            ctrl = true;
        } else if (word == "times" && !times && i + 2 == step.args.size()) {
            if (!numberIn(step.args[i + 1], 1, 1000))
                return "\"times\" takes a count from 1 to 1000, not " + quoted(step.args[i + 1]);
            times = true;
            ++i;
        } else {
            return "\"key\" takes a key name, then shift, ctrl and \"times N\" at the end, not " + quoted(word);
        }
    }
    return {};
}

// The host events an "event" step fires: the application's view events take nothing, the navigator's a block.
struct SEventName {
    std::string_view name;
    bool takesBlock;
};

constexpr std::array<SEventName, 4> eventNames{{
    {"ActivateView", false},
    {"DeactivateView", false},
    {"convert-status", true},
    {"convert", true},
}};

std::string checkEvent(const std::vector<std::string>& args) {
    // An unknown name lists every known event in table order. A known event must then match
    // takesBlock exactly: ActivateView stands alone, and convert takes one block.
    const auto known = std::find_if(eventNames.begin(), eventNames.end(),
                                    [&](const SEventName& event) { return event.name == args[0]; });
    if (known == eventNames.end()) {
        std::string names;
        for (const SEventName& event : eventNames)
            names += (names.empty() ? "" : ", ") + std::string(event.name);
        return "there is no event " + quoted(args[0]) + " (events: " + names + ")";
    }
    if (known->takesBlock && args.size() != 2)
        return "\"event " + args[0] + "\" takes a block";
    if (!known->takesBlock && args.size() != 1)
        return "\"event " + args[0] + "\" takes nothing more, not " + quoted(args[1]);
    return {};
}

std::string checkViewerSize(const std::vector<std::string>& args) {
    // A size is both numbers or neither. No words pass, one word is refused, and two must each lie
    // in 1 to 30000.
    if (args.size() == 1)
        return "\"open-viewer\" takes a width and a height, or neither";
    for (const std::string& word : args)
        if (!numberIn(word, 1, 30000))
            return "the size " + quoted(word) + " is not a number of pixels";
    return {};
}

std::string checkDialog(const std::vector<std::string>& args) {
    // Parses the words after the template id into a throwaway script only to get its error.
    // dialogAnswerOf parses the same words again when the step is read for running.
    if (!numberIn(args[0], 1, 65535))
        return quoted(args[0]) + " is not a dialog template id (1 to 65535)";
    Mfc::DialogScript script;
    std::string error;
    if (!Mfc::parseDialogScript({args.begin() + 1, args.end()}, script, error))
        return "the dialog's script does not read: " + error;
    return {};
}

// The arguments' own checks; empty when they hold.
std::string checkArguments(const SStep& step) {
    // Picks a check by name, and each branch returns at once, so a step gets only its own check. A
    // name with no branch, such as settle, quit or open-project, passes with any count parseScript
    // accepted.
    const std::string& name = step.name;
    const std::vector<std::string>& args = step.args;
    if (name == "generate-sample" && args.size() == 2 && args[1] != "large")
        return "\"generate-sample\" takes a folder and optionally \"large\", not " + quoted(args[1]);
    if (name == "expect-output")
        return checkExpression(args[0]);
    if (name == "expect-cell")
        return checkExpression(args[3]);
    if (name == "open-document" && args.size() == 2 && args[1] != "read-only")
        return "\"open-document\" takes a block and optionally \"read-only\", not " + quoted(args[1]);
    if (name == "run-command" && !numberIn(args[0], 1, 65535))
        return notACommand(args[0]);
    if (name == "command-status") {
        if (!numberIn(args[0], 1, 65535))
            return notACommand(args[0]);
        if (args[1] != "expect")
            return "\"command-status\" takes ID expect enabled|disabled [checked|unchecked], not " + quoted(args[1]);
        if (args[2] != "enabled" && args[2] != "disabled")
            return "the status " + quoted(args[2]) + " is neither enabled nor disabled";
        if (args.size() == 4 && args[3] != "checked" && args[3] != "unchecked")
            return "the mark " + quoted(args[3]) + " is neither checked nor unchecked";
    }
    if (name == "click") {
        for (std::size_t i = 0; i < 2; ++i)
            if (!numberIn(args[i], 0, 30000))
                return "the coordinate " + quoted(args[i]) + " is not a number of pixels";
        if (args.size() == 3 && args[2] != "right" && args[2] != "double")
            return "\"click\" takes X Y and optionally right or double, not " + quoted(args[2]);
    }
    if (name == "key")
        return checkKey(step);
    if (name == "grid-message")
        return checkGridMessage(args);
    // A quoted "" reaches here as an empty word; that is the only way type can get one.
    if (name == "type" && args[0].empty())
        return "\"type\" takes a text that is not empty";
    if (name == "answer-box" && args[0] != "ok" && args[0] != "cancel" && args[0] != "yes" && args[0] != "no")
        return "\"answer-box\" takes ok, cancel, yes or no, not " + quoted(args[0]);
    // Either cancel or a command id in 1 to 65535.
    if (name == "answer-popup" && args[0] != "cancel" && !numberIn(args[0], 1, 65535))
        return notACommand(args[0]);
    if (name == "write-image" && !pictureKindOf(args[1]))
        return "the picture " + quoted(args[1]) + " is neither a .bmp nor a .png file";
    if (name == "print" || name == "compare" || name == "expect-pixel")
        return checkPrintCompareProbe(step);
    if (name == "open-viewer")
        return checkViewerSize(args);
    if (name == "event")
        return checkEvent(args);
    if (name == "dialog")
        return checkDialog(args);
    // Two words, or three whose second is not differs-from, are refused.
    if (name == "expect-image" && args.size() != 1 && (args.size() != 3 || args[1] != "differs-from"))
        return "\"expect-image\" takes FILE and optionally \"differs-from FILE2\"";
    return {};
}

} // namespace

std::optional<PictureKind> pictureKindOf(const std::string& file) {
    const auto endsWith = [&](std::string_view end) {
        // The name must be longer than its ending, so ".png" alone gives none. The match is
        // case-sensitive, so "A.PNG" gives none as well.
        return file.size() > end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith(".bmp"))
        return PictureKind::bmp;
    if (endsWith(".png"))
        return PictureKind::png;
    return std::nullopt;
}

std::optional<std::uint32_t> colourOf(const std::string& word) {
    // Exactly six hex digits in either case, so stoul cannot throw; "ff8000" becomes 0x00FF8000.
    if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
}

std::optional<std::size_t> writtenArgument(const SStep& step) {
    // Each of these four steps takes at least two words, so index 1 is always present in an
    // accepted step.
    if (step.name == "write-table" || step.name == "write-image" || step.name == "print" || step.name == "print-pages")
        return 1;
    return std::nullopt;
}

std::optional<int> virtualKeyOf(const std::string& name) {
    for (const SKeyName& key : keyNames)
        if (key.name == name)
            return key.virtualKey;
    return std::nullopt;
}

SKeyPress keyPressOf(const SStep& step) {
    SKeyPress press;
    // Depends on checkKey. at() throws on a step with no words, an unknown name gives key 0, and
    // the word after times goes straight to std::stoi.
    press.virtualKey = virtualKeyOf(step.args.at(0)).value_or(0);
    for (std::size_t i = 1; i < step.args.size(); ++i) {
        if (step.args[i] == "shift")
            press.shift = true;
        else if (step.args[i] == "ctrl")
            press.ctrl = true;
        else if (step.args[i] == "times" && i + 1 < step.args.size())
            press.times = std::stoi(step.args[++i]);
    }
    return press;
}

SGridMessage gridMessageOf(const SStep& step) {
    SGridMessage message;
    message.target = step.args.at(0);
    // stoul and the value_or fallbacks depend on checkGridMessage having passed. expectation and
    // expected stay empty unless the step has six words.
    message.code = static_cast<unsigned>(std::stoul(step.args.at(1)));
    message.first = signedNumber(step.args.at(2)).value_or(0);
    message.second = signedNumber(step.args.at(3)).value_or(0);
    if (step.args.size() == 6) {
        message.expectation = step.args[4];
        message.expected = step.args[5];
    }
    return message;
}

SDialogAnswer dialogAnswerOf(const SStep& step) {
    SDialogAnswer answer;
    answer.templateId = static_cast<unsigned>(std::stoul(step.args.at(0)));
    std::string ignored;
    // The parse result and its error are dropped, because checkDialog has already refused a script
    // that does not read.
    Mfc::parseDialogScript({step.args.begin() + 1, step.args.end()}, answer.script, ignored);
    return answer;
}

std::string SStep::describe() const {
    // Quotes an empty word or one holding a blank, a tab or "#", so splitWords reads back the same
    // words. For example, click 10 20 is written as is, while type "a b" keeps its quotes.
    std::string out = name;
    for (const std::string& arg : args)
        out += " " + (arg.empty() || arg.find_first_of(" \t#") != std::string::npos ? quoted(arg) : arg);
    return out;
}

std::vector<SStep> parseScript(const std::string& text, std::string& error) {
    std::vector<SStep> out;
    std::istringstream lines(text);
    std::string line;
    // Counts every line, blank and comment lines included, so the N in "line N" matches the text.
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
        // The first word names the step and the rest are its arguments.
        SStep step{number, words.front(), {words.begin() + 1, words.end()}};
        const auto kind =
            std::find_if(steps.begin(), steps.end(), [&](const SStepKind& k) { return k.name == step.name; });
        if (kind == steps.end()) {
            error = lineError(number, "unknown step " + quoted(step.name));
            return {};
        }
        if (step.args.size() < kind->minArgs || step.args.size() > kind->maxArgs) {
            // Words the count by the shape of the bounds: equal bounds give "1", kAny gives "2 or
            // more" (or "at most 1000" past kAny), adjacent bounds give "1 or 2", and others "1 to
            // 5". Seven words to key give "key" takes 1 to 5 arguments, 7 given.
            const std::string wanted = kind->minArgs == kind->maxArgs ? std::to_string(kind->minArgs)
                                       : kind->maxArgs == kAny && step.args.size() > kAny
                                           ? "at most " + std::to_string(kAny)
                                       : kind->maxArgs == kAny ? std::to_string(kind->minArgs) + " or more"
                                       : kind->maxArgs == kind->minArgs + 1
                                           ? std::to_string(kind->minArgs) + " or " + std::to_string(kind->maxArgs)
                                           : std::to_string(kind->minArgs) + " to " + std::to_string(kind->maxArgs);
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
    // Cleared only on success, so a caller can test error instead of the result, since a script
    // with no steps also gives an empty result.
    error.clear();
    return out;
}

} // namespace Standin
