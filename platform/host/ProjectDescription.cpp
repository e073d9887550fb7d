/*
 * Reads project descriptions and part lists from XML files into CProjectDescription and CPartList
 * objects, and rewrites description files in place. Text flows from readFileText through
 * parseDocument, which applies a size limit, a markup precheck and a libxml2 parse, then to rootOf
 * and a reader class that walks the tree element by element and throws SMalformed at the first
 * problem. describeDocument and CPartList::read turn that throw into "source:line: problem" text.
 * A rewrite parses and checks the current file, lets an edit change the tree, serializes it,
 * requires the result to read back as a description, and only then replaces the file.
 */
#include "platform/host/ProjectDescription.h"
#include "platform/host/FileReplace.h"
#include "platform/host/PartList.h"

#include "platform/host/Utf8Path.h"
#include "platform/host/XmlPrecheck.h"
#include "platform/host/XmlRead.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>

namespace NProjectTools {
namespace {

// Part lists (PartList.h) are read here too, by the same rules.

// Larger files are not project descriptions; refuse them before reading them into memory.
constexpr std::uintmax_t maxDescriptionSize = 8u << 20;

// Thrown inside the reader only; parse turns it into the error text. Line 0: a problem of the whole document.
struct SMalformed {
    long line;
    std::string problem;
};

// Deleters that let unique_ptr release libxml2 documents, parser contexts and strings with
// libxml2's own free functions, on every return and throw.
struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlParserFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct XmlTextFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// Null becomes the empty string, so a missing name or content reads as text of length zero.
std::string toString(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string tagOf(const xmlNode* element) {
    return "<" + toString(element->name) + ">";
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// Ends the read. The node's line goes with the problem to the catch in describeDocument or
// CPartList::read.
[[noreturn]] void fail(const xmlNode* node, std::string problem) {
    throw SMalformed{xmlGetLineNo(node), std::move(problem)};
}

// The line where a text node's first non-blank character stands: the parser numbers a text by the line it ends on.
long firstTextLine(const xmlNode* text) {
    // Subtracts the newlines from the first non-blank character to the end. For example, content
    // "\n  x\n" numbered 12 has one newline from "x" onward, which gives 11. An all-blank text
    // keeps the parser's number.
    long line = xmlGetLineNo(text);
    const std::string content = toString(text->content);
    const std::size_t first = content.find_first_not_of(" \t\r\n");
    if (first != std::string::npos)
        line -=
            static_cast<long>(std::count(content.begin() + static_cast<std::ptrdiff_t>(first), content.end(), '\n'));
    return std::max(line, text->parent ? xmlGetLineNo(text->parent) : 1L);
}

// The first error of a parse; the parser's own record keeps only the last, which after a mismatched tag is a
// less telling "premature end".
struct SFirstError {
    bool set = false;
    int line = 0;
    std::string message;
};

// Installed as the parser's structured error handler. It finds its record through the context's
// _private pointer, which parseDocument sets before parsing. Warnings, and every error after the
// first, are dropped.
void keepFirstError(void* userData, xmlErrorPtr error) {
    auto* first = static_cast<SFirstError*>(static_cast<xmlParserCtxt*>(userData)->_private);
    if (!first || first->set || !error || error->level < XML_ERR_ERROR)
        return;
    first->set = true;
    first->line = error->line;
    first->message = error->message ? error->message : "";
}

// Null counts as blank. Only space, tab, newline and carriage return are blanks, so any other
// character, whitespace or not, makes the text count.
bool isBlank(const xmlChar* text) {
    if (!text)
        return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

// A decimal integer written plainly: an optional "-", digits, nothing else.
bool parseInteger(const std::string& text, long long low, long long high, long long& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    long long value = 0;
    // from_chars accepts no leading "+" or blanks and reports overflow as an error, so "+5", " 5"
    // and a 20-digit number all fail, while "007" reads as 7.
    const auto [end, error] = std::from_chars(first, last, value);
    // end != last refuses trailing characters such as "5x"; a value like "300" with high 255 then
    // fails the range check below.
    if (error != std::errc() || end != last || first == last)
        return false;
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

// The child elements of a container element. Text other than blanks, and entity references, are refused;
// comments and processing instructions are skipped.
std::vector<const xmlNode*> childElements(const xmlNode* parent) {
    std::vector<const xmlNode*> elements;
    // Walks the direct children only; nested elements are left to the caller's reader.
    for (const xmlNode* child = parent->children; child; child = child->next) {
        switch (child->type) {
        case XML_ELEMENT_NODE:
            elements.push_back(child);
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (!isBlank(child->content))
                throw SMalformed{firstTextLine(child), "text is not allowed directly in " + tagOf(parent)};
            break;
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            break;
        // Any other node type, an entity reference included, is refused at its own line.
        default:
            fail(child, "unexpected content in " + tagOf(parent));
        }
    }
    return elements;
}

[[noreturn]] void failUnknown(const xmlNode* element, const xmlNode* parent) {
    fail(element, tagOf(element) + " is not allowed in " + tagOf(parent));
}

// An element that may hold nothing but blanks and comments.
void requireEmpty(const xmlNode* element) {
    // Reports the first child element found; blank text and comments pass.
    const std::vector<const xmlNode*> children = childElements(element);
    if (!children.empty())
        failUnknown(children.front(), element);
}

// The text of a value element (<item>, <value>), exactly as written; it may not hold elements.
std::string textContent(const xmlNode* element) {
    std::string text;
    // Concatenates text and CDATA pieces in order without trimming, so surrounding blanks are
    // kept: <item> a </item> gives " a ".
    for (const xmlNode* child = element->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            text += toString(child->content);
            break;
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
            break;
        default:
            fail(child, tagOf(element) + " holds text only");
        }
    }
    return text;
}

// The attributes of one element, checked against the names it may carry.
class CAttributes {
public:
    // Refuses the first attribute not in `allowed`; an empty list, as passed for <item>, <value>
    // and <parts>, refuses every attribute. Values are kept by name with entities substituted.
    CAttributes(const xmlNode* element, std::initializer_list<const char*> allowed) : m_element(element) {
        for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
            const std::string name = toString(attribute->name);
            const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; });
            if (!known)
                fail(element, tagOf(element) + " has no attribute " + inQuotes(name));
            const std::unique_ptr<xmlChar, XmlTextFree> value(
                xmlNodeListGetString(element->doc, attribute->children, 1));
            m_values[name] = toString(value.get());
        }
    }

    // True even for an empty value such as name="".
    bool has(const std::string& name) const { return m_values.count(name) != 0; }

    std::string get(const std::string& name) const {
        const auto it = m_values.find(name);
        return it == m_values.end() ? std::string() : it->second;
    }

    // The attribute must be given but may be empty.
    std::string required(const std::string& name) const {
        if (!has(name))
            fail(m_element, tagOf(m_element) + " needs the attribute " + inQuotes(name));
        return get(name);
    }

    // Given and non-empty; used for names and keys.
    std::string requiredName(const std::string& name) const {
        std::string value = required(name);
        if (value.empty())
            fail(m_element, "the attribute " + inQuotes(name) + " of " + tagOf(m_element) + " is empty");
        return value;
    }

    // Example: owner="256" with the range 0 to 255 fails with the attribute "owner" of <attribute>
    // must be a whole number from 0 to 255, not "256".
    long long requiredInteger(const std::string& name, long long low, long long high) const {
        const std::string text = required(name);
        long long value = 0;
        if (!parseInteger(text, low, high, value))
            fail(m_element, "the attribute " + inQuotes(name) + " of " + tagOf(m_element) +
                                " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                                ", not " + inQuotes(text));
        return value;
    }

private:
    const xmlNode* m_element;
    std::map<std::string, std::string> m_values;
};

// Compares the tag name only and ignores any namespace the element has.
bool isElement(const xmlNode* node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// An element of a list whose entries are empty elements of one tag with two required attributes, the first unique
// in the list (`seen`): its two values. `what` and `repeated` frame the name in the message of a second use.
struct SEntryShape {
    const char* tag;
    const char* key;
    const char* value;
};

std::pair<std::string, std::string> readNamedEntry(const xmlNode* element, const xmlNode* parent,
                                                   const SEntryShape& shape, std::set<std::string>& seen,
                                                   const char* what, const char* repeated) {
    if (!isElement(element, shape.tag))
        failUnknown(element, parent);
    const CAttributes attributes(element, {shape.key, shape.value});
    std::pair<std::string, std::string> entry{attributes.requiredName(shape.key), attributes.requiredName(shape.value)};
    if (!seen.insert(entry.first).second)
        fail(element, what + inQuotes(entry.first) + repeated);
    requireEmpty(element);
    return entry;
}

} // namespace

// Builds a description from a parsed document; every check throws SMalformed.
class CProjectDescriptionReader {
public:
    // Writes straight into `description`; `directory` becomes the project directory of the file
    // data.
    CProjectDescriptionReader(CProjectDescription& description, std::string directory)
        : m_description(description), m_directory(std::move(directory)) {}

    // `defaultName` names the project when the description does not.
    void readProject(const xmlNode* root, const std::string& defaultName) {
        if (!isElement(root, "project"))
            fail(root, "the root element must be <project>, not " + tagOf(root));
        // Both attributes are optional; an absent flow leaves the flow name empty.
        const CAttributes attributes(root, {"flow", "name"});
        m_description.m_flowName = attributes.get("flow");
        m_description.m_projectName = attributes.get("name");
        if (m_description.m_projectName.empty())
            m_description.m_projectName = defaultName;
        for (const xmlNode* element : childElements(root)) {
            if (isElement(element, "file"))
                readFile(element);
            else if (isElement(element, "attribute"))
                readAttribute(element);
            else if (isElement(element, "list"))
                readList(element);
            else if (isElement(element, "propertyDefinitions"))
                readPropertyDefinitions(element);
            else if (isElement(element, "bus"))
                readBus(element);
            else if (isElement(element, "design"))
                readDesign(element);
            else
                failUnknown(element, root);
        }
    }

private:
    void readFile(const xmlNode* element) {
        if (m_description.m_fileData)
            fail(element, "<file> is given twice");
        const CAttributes attributes(element, {"busBrackets", "database", "design", "snapshot"});
        auto data = std::make_shared<CProjectFileData>();
        data->setProjectDirectory(m_directory);
        // An absent or empty busBrackets is stored empty; any other value must pass isBracketPair.
        const std::string brackets = attributes.get("busBrackets");
        if (!brackets.empty() && !isBracketPair(brackets))
            fail(element, "the attribute \"busBrackets\" of <file> must be two brackets such as \"[]\", not " +
                              inQuotes(brackets));
        data->setBusBrackets(brackets);
        data->setDatabaseDirectory(attributes.get("database"));
        data->setDesignName(attributes.get("design"));
        data->setSnapshotName(attributes.get("snapshot"));
        std::set<std::string> names;
        // Children are one optional <partLibrary> and any number of <symbolLibrary> entries with
        // unique names. Any other tag fails inside readNamedEntry.
        for (const xmlNode* child : childElements(element)) {
            if (isElement(child, "partLibrary")) {
                // requiredName never stores an empty path, so a non-empty path means a
                // <partLibrary> came before.
                if (!m_description.m_partLibraryPath.empty())
                    fail(child, "<partLibrary> is given twice");
                m_description.m_partLibraryPath = CAttributes(child, {"path"}).requiredName("path");
                requireEmpty(child);
                continue;
            }
            auto [name, path] = readNamedEntry(child, element, {"symbolLibrary", "name", "path"}, names,
                                               "the symbol library ", " is listed twice");
            data->addSymbolLibrary({std::move(name), std::move(path)});
        }
        // Stored only after every child has passed.
        m_description.m_fileData = std::move(data);
    }

    void readAttribute(const xmlNode* element) {
        const CAttributes attributes(element, {"name", "owner"});
        SkR::SAttributeDefinition definition;
        definition.name = attributes.requiredName("name");
        // Any code from 0 to 255 is accepted as written, including codes AttributeOwner does not
        // name, such as 3.
        definition.owner = static_cast<std::uint8_t>(attributes.requiredInteger("owner", 0, 255));
        // Names are unique across all <attribute> elements. They are tracked in m_attributeNames
        // because the definitions themselves are kept in a vector.
        if (!m_attributeNames.insert(definition.name).second)
            fail(element, "the attribute definition " + inQuotes(definition.name) + " is given twice");
        requireEmpty(element);
        m_description.m_attributes.push_back(std::move(definition));
    }

    void readList(const xmlNode* element) {
        const CAttributes attributes(element, {"key"});
        // The key may be any 32-bit signed value, negative included; the range check makes the
        // cast lossless.
        const auto key = static_cast<std::int32_t>(attributes.requiredInteger(
            "key", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        std::vector<std::string> items;
        for (const xmlNode* child : childElements(element)) {
            if (!isElement(child, "item"))
                failUnknown(child, element);
            // Built only to refuse attributes on <item>.
            const CAttributes none(child, {});
            items.push_back(textContent(child));
        }
        // Keys are unique, and an empty <list> still claims its key.
        if (!m_description.m_lists.emplace(key, std::move(items)).second)
            fail(element, "the list with key " + std::to_string(key) + " is given twice");
    }

    void readPropertyDefinitions(const xmlNode* element) {
        const CAttributes attributes(element, {"source"});
        // An absent source means primary. Each of the two may appear at most once, tracked in
        // m_sources.
        const std::string source = attributes.has("source") ? attributes.get("source") : "primary";
        if (source != "primary" && source != "secondary")
            fail(element,
                 "the attribute \"source\" of <propertyDefinitions> must be \"primary\" or \"secondary\", not " +
                     inQuotes(source));
        if (!m_sources.insert(source).second)
            fail(element, "the " + source + " property definitions are given twice");
        auto definitions = std::make_shared<SkR::CPropertyDefinitions>();
        for (const xmlNode* child : childElements(element)) {
            if (!isElement(child, "property"))
                failUnknown(child, element);
            readProperty(child, *definitions);
        }
        if (source == "primary")
            m_description.m_properties = std::move(definitions);
        else
            m_description.m_secondaryProperties = std::move(definitions);
    }

    // The member list is the element's raw text, blanks included. For example, <bus
    // name="DATA">D[7:0],CLK</bus> stores "D[7:0],CLK" under DATA. textContent refuses child
    // elements.
    void readBus(const xmlNode* element) {
        const CAttributes attributes(element, {"name"});
        std::string name = attributes.requiredName("name");
        if (!m_description.m_busDefinitions.emplace(name, textContent(element)).second)
            fail(element, "the bus " + inQuotes(name) + " is defined twice");
    }

    void readDesign(const xmlNode* element) {
        const CAttributes attributes(element, {"name", "block", "layoutTemplate"});
        // name and block are required; an absent layoutTemplate stays empty.
        SProjectDesign design{attributes.requiredName("name"), attributes.requiredName("block"),
                              attributes.get("layoutTemplate")};
        requireEmpty(element);
        // By hash: a description of many designs would otherwise take time square to their number.
        const std::size_t index = m_description.m_designs.size();
        if (!m_description.m_designByName.emplace(design.name, index).second)
            fail(element, "the design " + inQuotes(design.name) + " is listed twice");
        // Example: designs cpuA and cpuB that both have block CPU fail with a message naming both.
        // A failed emplace on either map throws, and the whole description is then dropped by the
        // caller's catch.
        if (const auto [other, added] = m_description.m_designByBlock.emplace(design.block, index); !added)
            fail(element, "the designs " + inQuotes(m_description.m_designs[other->second].name) + " and " +
                              inQuotes(design.name) + " stand for the same block " + inQuotes(design.block));
        m_description.m_designs.push_back(std::move(design));
    }

    static void readProperty(const xmlNode* element, SkR::CPropertyDefinitions& definitions) {
        const CAttributes attributes(element, {"name", "type"});
        const std::string name = attributes.requiredName("name");
        // An absent type means text.
        const std::string type = attributes.has("type") ? attributes.get("type") : "text";
        SkR::SPropertyDefinition definition;
        if (type == "text")
            definition.type = SkR::EPropertyValueType::text;
        else if (type == "integer")
            definition.type = SkR::EPropertyValueType::integer;
        else if (type == "real")
            definition.type = SkR::EPropertyValueType::real;
        else if (type == "choice")
            definition.type = SkR::EPropertyValueType::choice;
        else
            fail(element, "the property " + inQuotes(name) + " has the unknown type " + inQuotes(type) +
                              " (text, integer, real or choice)");
        for (const xmlNode* child : childElements(element)) {
            // Only a choice property may have children, and only <value> ones; any child of
            // another type of property fails.
            if (!isElement(child, "value") || definition.type != SkR::EPropertyValueType::choice)
                failUnknown(child, element);
            const CAttributes none(child, {});
            definition.choices.push_back(textContent(child));
        }
        // A choice needs at least one value.
        if (definition.type == SkR::EPropertyValueType::choice && definition.choices.empty())
            fail(element, "the choice property " + inQuotes(name) + " lists no <value>");
        // define answers false for a name already in the same definitions object; primary and
        // secondary are separate objects, so one name may appear in both.
        if (!definitions.define(name, definition))
            fail(element, "the property " + inQuotes(name) + " is defined twice");
    }

    // Two printable ASCII characters that are neither letters, digits nor blanks.
    static bool isBracketPair(const std::string& text) {
        // Example: "[]" and "<>" pass; "a]" fails on the letter, " ]" on the space, and any
        // non-ASCII byte on the 0x7f bound. std::isalnum gets the unsigned byte, so a negative
        // char never reaches it.
        return text.size() == 2 && std::all_of(text.begin(), text.end(), [](char c) {
                   const auto byte = static_cast<unsigned char>(c);
                   return byte > ' ' && byte < 0x7f && !std::isalnum(byte);
               });
    }

    CProjectDescription& m_description;
    std::string m_directory;
    // Names already seen across calls of readAttribute and readPropertyDefinitions, for their
    // duplicate checks.
    std::set<std::string> m_attributeNames;
    std::set<std::string> m_sources;
};

// Builds a part list from a parsed document; every check throws SMalformed.
class CPartListReader {
public:
    // Appends the parts it reads to `list`'s m_parts.
    explicit CPartListReader(CPartList& list) : m_list(list) {}

    void readParts(const xmlNode* root) {
        if (!isElement(root, "parts"))
            fail(root, "the root element must be <parts>, not " + tagOf(root));
        // <parts> may carry no attribute.
        const CAttributes none(root, {});
        // Part numbers must be unique within the file.
        std::set<std::string> numbers;
        for (const xmlNode* element : childElements(root)) {
            if (!isElement(element, "part"))
                failUnknown(element, root);
            SPart part = readPart(element);
            if (!numbers.insert(part.number).second)
                fail(element, "the part " + inQuotes(part.number) + " is listed twice");
            m_list.m_parts.push_back(std::move(part));
        }
    }

private:
    static SPart readPart(const xmlNode* element) {
        const CAttributes attributes(element, {"number", "symbol", "slots"});
        SPart part;
        part.number = attributes.requiredName("number");
        part.symbol = attributes.requiredName("symbol");
        // Without slots, part.slots keeps SPart's default; when given, it must be from 1 to 1024.
        if (attributes.has("slots"))
            part.slots = static_cast<int>(attributes.requiredInteger("slots", 1, 1024));
        for (const xmlNode* slot : childElements(element)) {
            if (!isElement(slot, "slot"))
                failUnknown(slot, element);
            // Slot indices run from 0 to slots-1: with slots="4", index 4 fails.
            const int index =
                static_cast<int>(CAttributes(slot, {"index"}).requiredInteger("index", 0, part.slots - 1));
            // Checked before operator[] below creates the entry for the index.
            if (part.pins.count(index))
                fail(slot, "the slot " + std::to_string(index) + " is given twice");
            std::vector<SPartPin>& pins = part.pins[index];
            // Pin names are unique within one slot only; the set starts empty for each slot.
            std::set<std::string> names;
            for (const xmlNode* pin : childElements(slot)) {
                auto [name, number] =
                    readNamedEntry(pin, slot, {"pin", "name", "number"}, names, "the pin ", " is given twice");
                pins.push_back({std::move(name), std::move(number)});
            }
        }
        return part;
    }

    CPartList& m_list;
};

namespace {

using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// The whole file as bytes; false with the reason when it is missing, too large for the kind of file it is or
// unreadable.
bool readFileText(const std::string& path, std::string& text, std::string& error,
                  const char* kind = "a project description") {
    // Follows the path to a regular file; a directory gives "is not a file" and a missing path
    // gives "no such file".
    const std::filesystem::path file = utf8ToPath(path);
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code)) {
        error = path + ": " + (std::filesystem::exists(file, code) ? "is not a file" : "no such file");
        return false;
    }
    // The size is checked before reading, so an oversized file is refused without loading it; the
    // bound 8 << 20 is 8388608 bytes.
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code || size > maxDescriptionSize) {
        error =
            path + ": " + (code ? std::string("cannot read the file's size") : std::string("too large for ") + kind);
        return false;
    }
    std::ifstream stream(file, std::ios::binary);
    // Reads every byte in binary mode, so line endings reach the parser unchanged.
    text.assign((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (!stream && !stream.eof()) {
        error = path + ": cannot read the file";
        return false;
    }
    return true;
}

// The most attributes an element of a description or a part list may have: <file> has four.
constexpr int maxDescriptionAttributes = 16;

// The document tree of a text, or null with the markup check's refusal or the parser's first error.
XmlDocPtr parseDocument(const std::string& text, const std::string& sourceName, std::string& error,
                        int maxAttributes = maxDescriptionAttributes, const char* kind = "a project description") {
    // Checked again here for parse, whose text does not pass through readFileText. The bound also
    // keeps the size within the int that xmlCtxtReadMemory takes.
    if (text.size() > maxDescriptionSize) {
        error = sourceName + ": too large for " + kind;
        return nullptr;
    }
    // The precheck runs before libxml2 sees the text; its line is left out when it is 0.
    if (const SXmlRefusal refused = precheckXml(text, maxAttributes)) {
        error = sourceName + (refused.line > 0 ? ":" + std::to_string(refused.line) : std::string()) + ": " +
                refused.problem;
        return nullptr;
    }
    // The parser's global tables are set up once, before two threads could race to do it.
    static std::once_flag parserReady;
    std::call_once(parserReady, xmlInitParser);
    // A fresh context for each call, freed on every path by the unique_ptr.
    const std::unique_ptr<xmlParserCtxt, XmlParserFree> context(xmlNewParserCtxt());
    if (!context) {
        error = sourceName + ": out of memory";
        return nullptr;
    }
    // No network, no messages on stderr (the first error comes back in the text), line numbers past 65535.
    SFirstError first;
    // keepFirstError reaches `first` through _private; `first` lives in this frame, so it outlives
    // the parse.
    context->_private = &first;
    context->sax->serror = keepFirstError;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    XmlDocPtr doc(
        xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
    if (!doc) {
        // When no error reached the handler, the context's last error is used instead, or a
        // generic message when there is none.
        if (!first.set) {
            const xmlError* last = xmlCtxtGetLastError(context.get());
            first.line = last ? last->line : 0;
            first.message = last && last->message ? last->message : "not an XML document";
        }
        std::string& message = first.message;
        // Trailing newlines and spaces are cut so the message ends the error text, as in
        // "cfg.xml:7: message".
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        error = sourceName + (first.line > 0 ? ":" + std::to_string(first.line) : std::string()) + ": " + message;
    }
    return doc;
}

// The tree's text with the changes made to it; a declaration only when the file had one.
bool serializeDocument(xmlDoc* doc, bool withDeclaration, std::string& text) {
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer)
        return false;
    // Keeps the document's declared encoding; a document without one is written as UTF-8.
    const char* encoding = doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
    xmlSaveCtxt* save = xmlSaveToBuffer(buffer.get(), encoding, withDeclaration ? 0 : XML_SAVE_NO_DECL);
    if (!save)
        return false;
    const long written = xmlSaveDoc(save, doc);
    // xmlSaveClose flushes into the buffer, so the content is read only after it has succeeded.
    if (xmlSaveClose(save) < 0 || written < 0)
        return false;
    text.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                static_cast<std::size_t>(xmlBufferLength(buffer.get())));
    return true;
}

xmlNode* findDesignElement(xmlNode* root, const std::string& name) {
    // Looks only at the root's direct children and returns the first <design> whose name matches;
    // readDesign allows at most one such element in a description that reads.
    for (xmlNode* child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !isElement(child, "design"))
            continue;
        const std::unique_ptr<xmlChar, XmlTextFree> value(xmlGetProp(child, reinterpret_cast<const xmlChar*>("name")));
        if (toString(value.get()) == name)
            return child;
    }
    return nullptr;
}

const xmlChar* xmlText(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

const xmlChar* xmlText(const std::string& text) {
    return xmlText(text.c_str());
}

// The root element of a document of ours; throws SMalformed for a document without one.
const xmlNode* rootOf(xmlDoc* doc) {
    // A document type could declare entities; our files have no use for one.
    if (doc->intSubset || doc->extSubset)
        throw SMalformed{0, "a document type declaration is not allowed"};
    const xmlNode* root = xmlDocGetRootElement(doc);
    if (!root)
        throw SMalformed{0, "no root element"};
    // Only the root element's namespace is checked here.
    if (root->ns)
        fail(root, "the root element is of another vocabulary (namespace " + inQuotes(toString(root->ns->href)) + ")");
    return root;
}

std::string problemText(const std::string& sourceName, const SMalformed& malformed) {
    return sourceName + (malformed.line > 0 ? ":" + std::to_string(malformed.line) : std::string()) + ": " +
           malformed.problem;
}

// A description of a parsed document; null with the reason when the document is not one.
std::shared_ptr<CProjectDescription> describeDocument(xmlDoc* doc, const std::string& sourceName,
                                                      const std::string& directory, std::string& error) {
    try {
        auto description = std::make_shared<CProjectDescription>();
        // The default project name is the file's stem: "boards/cpu.xml" gives "cpu".
        CProjectDescriptionReader(*description, directory)
            .readProject(rootOf(doc), pathToUtf8(utf8ToPath(sourceName).stem()));
        return description;
    } catch (const SMalformed& malformed) {
        error = problemText(sourceName, malformed);
        return nullptr;
    }
}

// Sets or, for an empty value, removes an attribute; false when out of memory.
bool setOptionalProp(xmlNode* element, const char* name, const std::string& value) {
    // An empty value removes the attribute. An absent attribute counts as success, so removing one
    // twice is harmless.
    if (!value.empty())
        return xmlSetProp(element, xmlText(name), xmlText(value)) != nullptr;
    return !xmlHasProp(element, xmlText(name)) || xmlUnsetProp(element, xmlText(name)) == 0;
}

} // namespace

// The file's directory becomes the project directory; m_path is set only when the read succeeds.
std::shared_ptr<const CProjectDescription> CProjectDescription::read(const std::string& path, std::string& error) {
    std::string text;
    if (!readFileText(path, text, error))
        return nullptr;
    const XmlDocPtr doc = parseDocument(text, path, error);
    if (!doc)
        return nullptr;
    std::shared_ptr<CProjectDescription> description =
        describeDocument(doc.get(), path, pathToUtf8(utf8ToPath(path).parent_path()), error);
    if (description)
        description->m_path = path;
    return description;
}

std::shared_ptr<const CProjectDescription> CProjectDescription::parse(const std::string& text,
                                                                      const std::string& sourceName,
                                                                      const std::string& directory,
                                                                      std::string& error) {
    // Reads text already in memory; sourceName labels the errors and gives the default project
    // name.
    const XmlDocPtr doc = parseDocument(text, sourceName, error);
    return doc ? describeDocument(doc.get(), sourceName, directory, error) : nullptr;
}

namespace detail {

XmlDocument readXmlFile(const std::string& path, int maxAttributes, std::string& error, const char* kind) {
    std::string text;
    if (!readFileText(path, text, error, kind))
        return nullptr;
    // Reads with the caller's attribute limit and kind of file. The parsed document is released
    // into XmlDocument, and null comes back with `error` set.
    return XmlDocument(parseDocument(text, path, error, maxAttributes, kind).release());
}

} // namespace detail

namespace {

// Reads the description file, lets `edit` change its document and writes it back whole: false, with the reason in
// `error` and the file untouched, when the file is malformed or read-only, the edit refuses, the result would not
// read as a description, or the file cannot be written.
bool rewriteDescription(const std::string& path, std::string& error,
                        const std::function<bool(xmlNode* root, std::string& error)>& edit) {
    const std::filesystem::path file = utf8ToPath(path);
    std::string text;
    if (!readFileText(path, text, error))
        return false;
    // The write goes through a new file, which a read-only file would not stop; its flag is honoured here.
    std::error_code code;
    // A file without the owner's write bit is refused, and so is one whose status cannot be read.
    const std::filesystem::perms permissions = std::filesystem::status(file, code).permissions();
    if (code || (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
        error = path + ": the file is read-only";
        return false;
    }
    const XmlDocPtr doc = parseDocument(text, path, error);
    if (!doc)
        return false;
    const std::string directory = pathToUtf8(file.parent_path());
    // The current file must already read as a description, so an edit never starts from a
    // malformed tree.
    if (!describeDocument(doc.get(), path, directory, error))
        return false;
    // The edit works on the same tree whose root readProject has just accepted.
    if (!edit(xmlDocGetRootElement(doc.get()), error))
        return false;
    std::string updated;
    // A declaration is written only when the text began with "<?xml".
    if (!serializeDocument(doc.get(), text.compare(0, 5, "<?xml") == 0, updated)) {
        error = path + ": cannot write the description";
        return false;
    }
    // What is written must read back as a description: a block named twice is refused before the file changes.
    const XmlDocPtr check = parseDocument(updated, path, error);
    // The serialized text goes through the full read again; any refusal sets `error` and leaves
    // the file as it was.
    if (!check || !describeDocument(check.get(), path, directory, error))
        return false;
    // replaceFile's reason is prefixed with the path.
    if (!replaceFile(file, updated, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace

bool CProjectDescription::updateDesign(const std::string& path, const SProjectDesign& design, std::string& error) {
    // An empty block or layoutTemplate removes that attribute. Because <design> needs block, an
    // empty block fails the re-read, and the file stays unchanged.
    return rewriteDescription(path, error, [&](xmlNode* root, std::string& why) {
        xmlNode* element = findDesignElement(root, design.name);
        if (!element) {
            why = path + ": lists no design " + inQuotes(design.name);
            return false;
        }
        if (!setOptionalProp(element, "block", design.block) ||
            !setOptionalProp(element, "layoutTemplate", design.layoutTemplate)) {
            why = path + ": out of memory";
            return false;
        }
        return true;
    });
}

bool CProjectDescription::addBusDefinitions(const std::string& path, const std::map<std::string, std::string>& buses,
                                            std::string& error) {
    return rewriteDescription(path, error, [&](xmlNode* root, std::string& why) {
        // Each bus is appended at the end of <project>, followed by a newline text node so that
        // each one lands on its own line. xmlNewTextChild escapes the member text. A name already
        // in the file makes the re-read fail with "defined twice".
        for (const auto& [name, members] : buses) {
            xmlNode* bus = xmlNewTextChild(root, nullptr, reinterpret_cast<const xmlChar*>("bus"),
                                           reinterpret_cast<const xmlChar*>(members.c_str()));
            if (!bus ||
                !xmlSetProp(bus, reinterpret_cast<const xmlChar*>("name"),
                            reinterpret_cast<const xmlChar*>(name.c_str())) ||
                !xmlAddChild(root, xmlNewText(reinterpret_cast<const xmlChar*>("\n")))) {
                why = path + ": out of memory";
                return false;
            }
        }
        return true;
    });
}

const SProjectDesign* CProjectDescription::findDesignOfBlock(const std::string& blockName) const {
    // Looks the block up in the index map that readDesign builds; the result points into
    // m_designs.
    const auto it = m_designByBlock.find(blockName);
    return it == m_designByBlock.end() ? nullptr : &m_designs[it->second];
}

const SProjectDesign* CProjectDescription::findDesign(const std::string& designName) const {
    const auto it = m_designByName.find(designName);
    return it == m_designByName.end() ? nullptr : &m_designs[it->second];
}

std::shared_ptr<const CPartList> CPartList::read(const std::string& path, std::string& error) {
    std::string text;
    if (!readFileText(path, text, error))
        return nullptr;
    const XmlDocPtr doc = parseDocument(text, path, error);
    if (!doc)
        return nullptr;
    try {
        auto list = std::make_shared<CPartList>();
        CPartListReader(*list).readParts(rootOf(doc.get()));
        return list;
    } catch (const SMalformed& malformed) {
        error = problemText(path, malformed);
        return nullptr;
    }
}

const SPart* CPartList::find(const std::string& number) const {
    // A linear scan that returns the first match; a list built by CPartListReader holds each
    // number once.
    const auto it =
        std::find_if(m_parts.begin(), m_parts.end(), [&](const SPart& part) { return part.number == number; });
    return it == m_parts.end() ? nullptr : &*it;
}

} // namespace NProjectTools
