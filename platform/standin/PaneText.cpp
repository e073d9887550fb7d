/*
 * Splits one output-pane message into its leading text and its "<!#!>"-separated fields, and
 * formats a pane line. decodePaneMessage passes each piece to field and keeps severity and clear.
 * It appends the path and object fields to the text. If any piece is not one well-formed field, or
 * a severity is not a whole integer, it returns the message unchanged with parsed false.
 */
#include "platform/standin/PaneText.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Standin {
namespace {

constexpr std::string_view separator = "<!#!>";

// "<tag>value</tag>" -> tag and value; nothing when the piece is not one field.
std::optional<std::pair<std::string, std::string>> field(std::string_view piece) {
    // The value may be empty and may hold any character; only the tag is limited to letters,
    // digits and underscores. Example: "<severity>3</severity>" has 22 characters, with '>' at 9
    // and the closing tag 11 long, so the value is substr(10, 22 - 11 - 9 - 1 = 1), "3".
    if (piece.size() < 3 || piece.front() != '<')
        return std::nullopt;
    const std::size_t open = piece.find('>');
    if (open == std::string_view::npos || open == 1)
        return std::nullopt;
    const std::string_view tag = piece.substr(1, open - 1);
    for (const char c : tag)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return std::nullopt;
    const std::string closing = "</" + std::string(tag) + ">";
    if (piece.size() < open + 1 + closing.size() || piece.substr(piece.size() - closing.size()) != closing)
        return std::nullopt;
    return std::make_pair(std::string(tag),
                          std::string(piece.substr(open + 1, piece.size() - closing.size() - open - 1)));
}

SPaneText asReceived(const std::string& message) {
    SPaneText out;
    out.text = message;
    out.parsed = false;
    return out;
}

} // namespace

SPaneText decodePaneMessage(const std::string& message) {
    const std::string_view all(message);
    std::size_t at = all.find(separator);
    SPaneText out;
    out.text = std::string(all.substr(0, at));
    std::optional<std::string> path;
    std::optional<std::string> objects;
    // Each pass takes the piece up to the next separator, or to the end. An empty piece, as from a
    // trailing separator, fails field. A repeated tag overwrites the earlier value, and unknown
    // tags are skipped.
    while (at != std::string_view::npos) {
        const std::size_t start = at + separator.size();
        at = all.find(separator, start);
        const auto parsed = field(all.substr(start, at == std::string_view::npos ? at : at - start));
        if (!parsed)
            return asReceived(message);
        const auto& [tag, value] = *parsed;
        if (tag == "severity") {
            int severity = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), severity);
            if (error != std::errc() || end != value.data() + value.size())
                return asReceived(message);
            out.severity = severity;
        } else if (tag == "hierpath") {
            path = value;
        } else if (tag == "objindex") {
            objects = value;
        } else if (tag == "clear") {
            out.clear = true;
        }
    }
    // Path and objects are appended after all fields, path first, whatever their order in the
    // message.
    if (path)
        out.text += "  path " + (path->empty() ? std::string("(empty)") : *path);
    if (objects)
        out.text += "  objects " + (objects->empty() ? std::string("(empty)") : *objects);
    return out;
}

std::string paneLine(const std::string& tab, const std::string& text) {
    return "[" + tab + "] " + text;
}

} // namespace Standin
