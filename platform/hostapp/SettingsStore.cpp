/*
 * Loads and saves the settings file with libxml2. The constructor checks the file's size, reads
 * its bytes, runs the markup precheck and then a parser that keeps its first error, and walks
 * settings, key and item elements into the map. Any problem empties the map and marks the file to
 * be moved aside. set applies the change to a copy of the map and hands it to write. write
 * rebuilds the whole document, checks and converts every key and item, serializes it, moves an
 * unreadable file aside once and replaces the file. The store takes the new map only when write
 * succeeds; the mutex guards the map through get and set.
 */
#include "platform/hostapp/SettingsStore.h"
#include "platform/host/FileReplace.h"
#include "platform/host/Utf8Path.h"
#include "platform/host/XmlPrecheck.h"
#include "platform/hostapp/HostText.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <memory>

namespace Kestrel {

using namespace Automation;
using NProjectTools::pathToUtf8;
using NProjectTools::replaceFile;
using NProjectTools::utf8ToPath;

namespace {

// Larger files are not settings files; refuse them before reading them into memory.
constexpr std::uintmax_t maxSettingsSize = 16u << 20;
// The longest text the parser reads back as one attribute value or one text (libxml2's limit without its "huge"
// option): a longer key name or item would make the whole file unreadable at the next start.
constexpr std::size_t maxValueSize = 10000000;
// The most attributes an element may have: a <key> has one.
constexpr int maxAttributes = 8;

// These deleters let std::unique_ptr release libxml2 objects with libxml2's own free functions.
struct XmlTextFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

struct XmlParserFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// libxml2 takes unsigned char text; the cast only reinterprets the same bytes.
const xmlChar* xmlText(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

// A null pointer becomes "", so absent content reads as empty text.
std::string toString(const xmlChar* text) {
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Only the local name is compared; the root's namespace is checked separately.
bool isElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, xmlText(name)) == 0;
}

// Comments and white space may stand between elements; nothing else.
bool isIgnorable(const xmlNode* node) {
    // A text node passes only when it is blank, so stray words between keys make the file
    // unreadable.
    return node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE ||
           (node->type == XML_TEXT_NODE && xmlIsBlankNode(node));
}

// The item's text; false when it holds more than text.
bool itemText(const xmlNode* item, std::string& text) {
    // An item with attributes is refused. Text and CDATA pieces are joined, so an item holding
    // "a", then a comment, then "b" gives "ab". A nested element is refused.
    if (item->properties)
        return false;
    for (const xmlNode* child = item->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += toString(child->content);
        else if (child->type != XML_COMMENT_NODE)
            return false;
    }
    return true;
}

// One key element; false when it is not one.
bool readKey(const xmlNode* key, std::string& name, std::vector<std::string>& items) {
    // A key needs exactly one attribute, and it must be name. A bare key element, or one with a
    // second attribute, is refused.
    if (!key->properties || key->properties->next || !isElement(key, "key") ||
        xmlStrcmp(key->properties->name, xmlText("name")) != 0)
        return false;
    // xmlGetProp returns a new allocation, which unique_ptr frees.
    const std::unique_ptr<xmlChar, XmlTextFree> value(xmlGetProp(key, xmlText("name")));
    name = hostTextFromUtf8(toString(value.get()));
    for (const xmlNode* child = key->children; child; child = child->next) {
        if (isIgnorable(child))
            continue;
        std::string text;
        // Every child that is not a comment, processing instruction or blank text must be an item.
        if (!isElement(child, "item") || !itemText(child, text))
            return false;
        items.push_back(hostTextFromUtf8(text));
    }
    return true;
}

// The file's keys; an empty text with the problem when it is no settings file.
std::string readSettings(const std::string& text, std::map<std::string, std::vector<std::string>>& values) {
    // The precheck runs before any parsing. Its line number is prefixed only when it is positive.
    if (const NProjectTools::SXmlRefusal refused = NProjectTools::precheckXml(text, maxAttributes))
        return (refused.line > 0 ? "line " + std::to_string(refused.line) + ": " : std::string()) + refused.problem;
    static std::once_flag parserReady;
    // call_once runs the library's initialisation a single time, even when two stores are built on
    // different threads.
    std::call_once(parserReady, xmlInitParser);
    const std::unique_ptr<xmlParserCtxt, XmlParserFree> context(xmlNewParserCtxt());
    if (!context)
        return "out of memory";
    // The parser's first error: the last one, after a mismatched tag, is a less telling "premature end".
    std::string first;
    // The handler is a lambda without captures, which can convert to a C function pointer. It
    // reaches the string through the context's _private field.
    context->_private = &first;
    context->sax->serror = [](void* parser, xmlErrorPtr error) {
        auto* kept = static_cast<std::string*>(static_cast<xmlParserCtxt*>(parser)->_private);
        // Only messages at error level or above are kept, and only the first one. Trailing
        // newlines and spaces are cut from it.
        if (kept->empty() && error && error->level >= XML_ERR_ERROR && error->message) {
            *kept = (error->line > 0 ? "line " + std::to_string(error->line) + ": " : std::string()) + error->message;
            while (!kept->empty() && (kept->back() == '\n' || kept->back() == ' '))
                kept->pop_back();
        }
    };
    // NONET forbids network fetches. NOERROR and NOWARNING stop the default reporting, while the
    // structured handler still records errors. BIG_LINES keeps line numbers above 65535 correct
    // for xmlGetLineNo.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
    const XmlDocPtr doc(
        xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
    if (!doc)
        return first.empty() ? "not an XML document" : first;
    // Any document type declaration is refused, internal or external.
    if (doc->intSubset || doc->extSubset)
        return "a document type declaration is not allowed";
    // A <settings> in a namespace belongs to another vocabulary.
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !isElement(root, "settings") || root->ns || root->properties)
        return "the root element must be <settings>";
    for (const xmlNode* child = root->children; child; child = child->next) {
        if (isIgnorable(child))
            continue;
        std::string name;
        std::vector<std::string> items;
        if (!readKey(child, name, items))
            return "line " + std::to_string(xmlGetLineNo(child)) + ": not a <key name=\"...\"> of <item> elements";
        // emplace does not overwrite, so a repeated key is refused rather than letting the last
        // one win.
        if (!values.emplace(name, std::move(items)).second)
            return "line " + std::to_string(xmlGetLineNo(child)) + ": the key \"" + name + "\" is given twice";
    }
    // An empty result means success; callers test for an empty problem text.
    return {};
}

// XML 1.0 holds no control characters but tab, line feed and carriage return.
bool fitsXml(const std::string& utf8) {
    // Only bytes below 0x20 are tested. Every byte of a multibyte UTF-8 sequence is 0x80 or above,
    // so such text passes. For example, "a\tb" passes and "a\x01b" fails.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

// The text as the file keeps it, or the reason it cannot.
Result<std::string> fileText(const std::string& text, const char* what) {
    // The text is converted from host text to UTF-8; a failed conversion is refused like a control
    // character.
    const std::optional<std::string> utf8 = utf8FromHostText(text);
    if (!utf8 || !fitsXml(*utf8))
        return Error{Codes::kInvalidArgument,
                     std::string("the settings file cannot hold the ") + what + " \"" + text +
                         "\" (control characters or malformed text)",
                     -1};
    // The limit applies to the UTF-8 size in bytes.
    if (utf8->size() > maxValueSize)
        return Error{Codes::kInvalidArgument,
                     std::string("the settings file cannot hold a ") + what + " of " + std::to_string(utf8->size()) +
                         " bytes (at most " + std::to_string(maxValueSize) + ")",
                     -1};
    return *utf8;
}

// The first free name for an unreadable file's copy: "<file>.unreadable", then "<file>.unreadable.2" and on, so
// that a second unreadable file does not replace the copy of the first. Empty when none is free.
std::filesystem::path unreadableCopy(const std::filesystem::path& file) {
    // At most 1000 names are tried: ".unreadable", then ".unreadable.2" up to ".unreadable.1000".
    // A name whose existence cannot be checked is skipped.
    for (int number = 1; number <= 1000; ++number) {
        std::filesystem::path kept = file;
        kept += ".unreadable";
        if (number > 1)
            kept += "." + std::to_string(number);
        std::error_code code;
        if (!std::filesystem::exists(kept, code) && !code)
            return kept;
    }
    return {};
}

} // namespace

// The folder and the file name are joined as paths, and the result is kept as UTF-8.
CSettingsStore::CSettingsStore(std::string folder) : m_path(pathToUtf8(utf8ToPath(folder) / utf8ToPath(fileName))) {
    const std::filesystem::path file = utf8ToPath(m_path);
    std::error_code code;
    // A missing file gives an empty store with no problem. When the existence check itself fails,
    // the code goes on, and file_size reports the error.
    if (!std::filesystem::exists(file, code) && !code)
        return;
    std::string problem;
    // 16u << 20 is 16,777,216 bytes. A larger file is refused before it is read into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) {
        problem = "cannot read the file: " + code.message();
    } else if (size > maxSettingsSize) {
        problem = "too large for a settings file";
    } else {
        std::ifstream stream(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // A stream that failed without reaching end of file, such as one that could not be opened,
        // counts as unreadable.
        if (!stream && !stream.eof())
            problem = "cannot read the file";
        else
            problem = readSettings(text, m_values);
    }
    if (!problem.empty()) {
        // readSettings may already have added keys before it failed, so the map is cleared.
        m_values.clear();
        m_loadProblem = m_path + ": " + problem + "; the settings start empty";
        // The first successful write moves the unreadable file aside before replacing it.
        m_keepUnreadable = true;
    }
}

std::vector<std::string> CSettingsStore::get(const std::string& key) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::vector<std::string>() : it->second;
}

Status CSettingsStore::set(const std::string& key, const std::vector<std::string>& items) {
    const std::lock_guard lock(m_mutex);
    // The change goes into a copy, so a refused or failed write leaves m_values untouched.
    Values values = m_values;
    values[key] = items;
    const Status written = write(values);
    if (written)
        m_values = std::move(values);
    return written;
}

Status CSettingsStore::write(const Values& values) {
    // The document is rebuilt from the whole map on every write, with keys in the map's sorted
    // order.
    const XmlDocPtr doc(xmlNewDoc(xmlText("1.0")));
    xmlNode* root = doc ? xmlNewDocNode(doc.get(), nullptr, xmlText("settings"), nullptr) : nullptr;
    if (!root)
        return Error::of(Codes::kOutOfMemory);
    xmlDocSetRootElement(doc.get(), root);
    for (const auto& [key, items] : values) {
        // One key or item the file cannot hold fails the whole write before anything is saved.
        const Result<std::string> name = fileText(key, "key name");
        if (!name)
            return name.error();
        xmlNode* element = xmlNewChild(root, nullptr, xmlText("key"), nullptr);
        if (!element || !xmlNewProp(element, xmlText("name"), xmlText(name.value().c_str())))
            return Error::of(Codes::kOutOfMemory);
        for (const std::string& item : items) {
            const Result<std::string> text = fileText(item, "item");
            if (!text)
                return text.error();
            // A text child: its content is escaped, never read as markup.
            if (!xmlNewTextChild(element, nullptr, xmlText("item"), xmlText(text.value().c_str())))
                return Error::of(Codes::kOutOfMemory);
        }
    }
    xmlChar* buffer = nullptr;
    int size = 0;
    // The final argument 1 asks for indented output. The buffer is copied into text and then freed
    // with xmlFree.
    xmlDocDumpFormatMemoryEnc(doc.get(), &buffer, &size, "UTF-8", 1);
    if (!buffer)
        return Error::of(Codes::kOutOfMemory);
    const std::string text(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    xmlFree(buffer);
    // The limit applies to the serialized size, so no file is written that the constructor would
    // refuse.
    if (text.size() > maxSettingsSize)
        return Error{Codes::kInvalidArgument,
                     "the settings file cannot grow to " + std::to_string(text.size()) + " bytes (at most " +
                         std::to_string(maxSettingsSize) + ")",
                     -1};

    const std::filesystem::path file = utf8ToPath(m_path);
    std::string error;
    if (m_keepUnreadable) {
        const std::filesystem::path kept = unreadableCopy(file);
        std::error_code code;
        if (!kept.empty())
            std::filesystem::rename(file, kept, code);
        std::error_code ignored;
        // This fails when no free name was found, or the rename failed while the file still
        // exists. A file that has vanished meanwhile lets the write go on.
        if ((kept.empty() || code) && std::filesystem::exists(file, ignored))
            return Error{Codes::kFail,
                         "cannot keep the unreadable settings file" +
                             (kept.empty() ? std::string() : " as " + pathToUtf8(kept)),
                         -1};
        // The flag is cleared so that later writes replace the new file in place.
        m_keepUnreadable = false;
    }
    // Any reason replaceFile gives is appended to the error.
    if (!replaceFile(file, text, error))
        return Error{Codes::kFail, "the settings were not saved: " + error, -1};
    return ok();
}

} // namespace Kestrel
