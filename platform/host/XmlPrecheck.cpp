#include "platform/host/XmlPrecheck.h"

#include <libxml/encoding.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace NProjectTools {

namespace {

long lineAt(std::string_view text, std::size_t at) {
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The declared encodings in which every byte below 0x80 is the ASCII character, also inside a multibyte character
// (their trail bytes lie above the markup's characters), so that the walk sees the markup the parser reads.
bool keepsAsciiMarkup(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const char* const names[] = {"UTF-8",  "UTF8",   "US-ASCII", "ASCII",   "SHIFT_JIS",  "SJIS",
                                        "EUC-JP", "EUC-KR", "GB2312",   "GBK",     "BIG5",       "GB18030",
                                        "KOI8-R", "KOI8-U", "LATIN1",   "LATIN-1", "ISO-LATIN-1"};
    static const char* const families[] = {"ISO-8859-", "ISO8859-", "ISO_8859-", "WINDOWS-125", "CP125"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* known) { return name == known; }) ||
           std::any_of(std::begin(families), std::end(families),
                       [&](const char* family) { return name.rfind(family, 0) == 0; });
}

// The encoding the XML declaration at the start names, or nothing.
std::string declaredEncoding(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml")
        return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos)
        return {};
    const std::size_t end = declaration.find(declaration[at], at + 1);
    return std::string(declaration.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
}

// A UTF-16 or UCS-4 text as one byte per character: the ASCII ones as they are, every other one as 0x80. False at a
// NUL character, `nulAt` then its place in `narrow`.
bool narrowed(std::string_view text, std::size_t width, bool bigEndian, std::string& narrow, std::size_t& nulAt) {
    narrow.reserve(text.size() / width);
    for (std::size_t at = 0; at + width <= text.size(); at += width) {
        std::uint32_t unit = 0;
        for (std::size_t b = 0; b < width; ++b) {
            const auto byte = static_cast<unsigned char>(text[at + (bigEndian ? b : width - 1 - b)]);
            unit = (unit << 8) | byte;
        }
        if (unit == 0) {
            nulAt = narrow.size();
            return false;
        }
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '\x80');
    }
    return true;
}

// The first start tag of more than `maxAttributes` attributes, or a document type; see the header.
SXmlRefusal walkMarkup(std::string_view text, int maxAttributes) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::size_t start = at;
        if (text.compare(at, 4, "<!--") == 0)
            at = text.find("-->", at + 4);
        else if (text.compare(at, 9, "<![CDATA[") == 0)
            at = text.find("]]>", at + 9);
        else if (text.compare(at, 2, "<?") == 0)
            at = text.find("?>", at + 2);
        else if (text.compare(at, 9, "<!DOCTYPE") == 0)
            return {lineAt(text, start), "a document type declaration is not allowed"};
        else {
            int attributes = 0;
            char quote = 0;
            for (++at; at < text.size() && (quote || text[at] != '>'); ++at) {
                if (quote) {
                    if (text[at] == quote)
                        quote = 0;
                } else if (text[at] == '"' || text[at] == '\'')
                    quote = text[at];
                else if (text[at] == '=' && ++attributes > maxAttributes)
                    return {lineAt(text, start),
                            "an element has more than " + std::to_string(maxAttributes) + " attributes"};
            }
        }
        if (at == std::string_view::npos)
            break;
    }
    return {};
}

} // namespace

SXmlRefusal precheckXml(const std::string& text, int maxAttributes) {
    std::size_t width = 1;
    bool bigEndian = false;
    if (text.size() >= 4) {
        switch (xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(text.data()), 4)) {
        case XML_CHAR_ENCODING_EBCDIC:
            return {0, "it is written in EBCDIC"};
        case XML_CHAR_ENCODING_UTF16LE:
            width = 2;
            break;
        case XML_CHAR_ENCODING_UTF16BE:
            width = 2;
            bigEndian = true;
            break;
        case XML_CHAR_ENCODING_UCS4LE:
            width = 4;
            break;
        case XML_CHAR_ENCODING_UCS4BE:
            width = 4;
            bigEndian = true;
            break;
        case XML_CHAR_ENCODING_UCS4_2143:
        case XML_CHAR_ENCODING_UCS4_3412:
            return {0, "it is written in UCS-4 of an unusual byte order"};
        default:
            break;
        }
    }
    if (width == 1) {
        // A UTF-16 or UCS-4 text keeps the encoding its first bytes show, whatever its declaration says.
        if (const std::string encoding = declaredEncoding(text); !encoding.empty() && !keepsAsciiMarkup(encoding))
            return {0, "it is written in the encoding " + encoding + ", which is not accepted"};
        if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
            return {lineAt(text, nul), "it holds a NUL character"};
        return walkMarkup(text, maxAttributes);
    }
    std::string narrow;
    std::size_t nul = 0;
    if (!narrowed(text, width, bigEndian, narrow, nul))
        return {lineAt(narrow, nul), "it holds a NUL character"};
    return walkMarkup(narrow, maxAttributes);
}

} // namespace NProjectTools
