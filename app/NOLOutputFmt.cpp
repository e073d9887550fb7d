/*
 * Builds the engine's message lines: the format methods set m_text from the message and its
 * fields, then let decorate() rewrite it; decorateError(), for example, prefixes "Error: " and
 * appends severity 3. Every field is the separator followed by <tag>value</tag>, with numbers,
 * indexes and colours turned into text first. Since the formats share m_text, one formatter builds
 * one message at a time.
 */
#include "app/NOLOutputFmt.h"

#include <algorithm>

namespace NOL::NOLOUTPUT {

std::string CNOLOutputFmt::format(const std::string& message) {
    m_text = message;
    decorate();
    return m_text;
}

std::string CNOLOutputFmt::formatWithObject(const std::string& message, const Quarry::Index& index) {
    m_text = message + objIndexField(index);
    decorate();
    return m_text;
}

std::string CNOLOutputFmt::formatWithPath(const std::string& message, const CNOLLocationPath& path) {
    // The hierarchy path comes first as one field, then one objindex field for each object of
    // path.second.
    m_text = message + hierPathField(path.first);
    for (const Quarry::Index& object : path.second)
        m_text += objIndexField(object);
    decorate();
    return m_text;
}

std::string CNOLOutputFmt::field(const std::string& tag, const std::string& value) {
    return std::string(separator) + "<" + tag + ">" + value + "</" + tag + ">";
}

std::string CNOLOutputFmt::field(const std::string& tag, int value) {
    return field(tag, std::to_string(value));
}

std::string CNOLOutputFmt::severityField(int severity) {
    return field("severity", severity);
}

std::string CNOLOutputFmt::objIndexField(const Quarry::Index& index) {
    return field("objindex", hexForm(index));
}

std::string CNOLOutputFmt::hierPathField(const Quarry::ListT<Quarry::Index>& path) {
    std::string joined;
    for (const Quarry::Index& index : path) {
        // Entries are joined with ";" and no leading separator, so two indexes give "0x1;0x2A".
        if (!joined.empty())
            joined += ";";
        joined += hexForm(index);
    }
    return field("hierpath", joined);
}

std::string CNOLOutputFmt::sizeField(int size) {
    return field("size", size);
}

std::string CNOLOutputFmt::helpIdField(int helpId) {
    return field("helpid", helpId);
}

std::string CNOLOutputFmt::msgCodeField(int code) {
    return field("msgcode", code);
}

std::string CNOLOutputFmt::colorField(int red, int green, int blue) {
    // Each channel is clamped: colorField(300, -5, 128) gives "RGB(255;0;128)".
    const auto channel = [](int v) { return std::to_string(std::clamp(v, 0, 255)); };
    return field("color", "RGB(" + channel(red) + ";" + channel(green) + ";" + channel(blue) + ")");
}

std::string CNOLOutputFmt::clearField() {
    return field("clear", "CLEAR");
}

std::string CNOLOutputFmt::scrollField() {
    return field("scroll", "SCROLL_END");
}

std::string CNOLOutputFmt::hexForm(const Quarry::Index& index) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::uint64_t value = index.GetValue();
    std::string reversed;
    // Digits come out least significant first, in uppercase and without leading zeros, then are
    // reversed: 0x2A yields "A2", shown as "0x2A".
    for (; value != 0; value >>= 4)
        reversed += digits[value & 0xF];
    return "0x" + std::string(reversed.rbegin(), reversed.rend());
}

void CNOLOutputFmt::decorateError() {
    m_text = "Error: " + m_text + severityField(3);
}

void CNOLOutputFmt::decorateWarning() {
    m_text = "Warning: " + m_text + severityField(2);
}

} // namespace NOL::NOLOUTPUT
