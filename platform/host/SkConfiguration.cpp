/*
 * Reads a folder's SkConfiguration.xml into sections of named lists and maps, and hands out the
 * result. GetConfiguration parses the file with readXmlFile, refuses a document type declaration,
 * and walks the tree from readSections down to readList and readMap, filling SSection values. Any
 * rule broken on the way throws SMalformed with the offending node's line, which GetConfiguration
 * turns into "path:line: problem" for GetLastError. CManager owns each configuration it made in
 * m_given until ReleaseConfiguration destroys it. One mutex guards that list and the last error;
 * parsing runs outside it.
 */
#include "platform/host/SkConfiguration.h"

#include "platform/host/Utf8Path.h"
#include "platform/host/XmlRead.h"

#include <algorithm>
#include <set>

namespace NSkConfiguration {

// Defined here too, so that the DLL exports the constant to the users that take its address.
constexpr const char* ISkConfigurationManager::fileName;

namespace {

// The most attributes an element may have: an <entry> holds its key and the attributes of its kind, a few.
constexpr int maxAttributes = 64;

// Thrown by the readers and caught only in GetConfiguration; a line of 0 or less leaves the line
// number out of the message.
struct SMalformed {
    long line;
    std::string problem;
};

std::string textOf(const xmlChar* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Takes the line from the node itself, so the message points at the element, text or comment that
// broke the rule.
[[noreturn]] void fail(const xmlNode* node, std::string problem) {
    throw SMalformed{xmlGetLineNo(node), std::move(problem)};
}

// A null text counts as blank, as does an empty one.
bool isBlank(const xmlChar* text) {
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

// The child elements; blanks, comments and processing instructions between them are skipped, anything else is
// refused.
std::vector<const xmlNode*> elementsOf(const xmlNode* parent) {
    std::vector<const xmlNode*> elements;
    for (const xmlNode* child = parent->children; child; child = child->next) {
        // Only blank text and CDATA, comments and processing instructions pass silently; entity
        // references and any other node type fail.
        if (child->type == XML_ELEMENT_NODE)
            elements.push_back(child);
        else if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && !isBlank(child->content))
            fail(child, "text is not allowed in <" + textOf(parent->name) + ">");
        else if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE &&
                 child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE)
            fail(child, "unexpected content in <" + textOf(parent->name) + ">");
    }
    return elements;
}

// Compares the local name only; the namespace is checked separately, and only for the root.
bool named(const xmlNode* element, const char* name) {
    return textOf(element->name) == name;
}

// Allows any attribute.
const std::set<std::string> anyAttribute{"*"};

// The element's attributes; one outside `allowed` is refused, unless that is anyAttribute.
std::map<std::string, std::string> attributesOf(const xmlNode* element, const std::set<std::string>& allowed) {
    std::map<std::string, std::string> attributes;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        const std::string name = textOf(attribute->name);
        // The test is by address, so only the anyAttribute object lifts the limit; another set
        // holding "*" allows just an attribute literally named "*". An empty set, as passed for
        // <configuration> and <item>, allows none.
        if (&allowed != &anyAttribute && !allowed.count(name))
            fail(element, "<" + textOf(element->name) + "> has no attribute " + name);
        // The value is read from the attribute's child nodes; a null result becomes an empty
        // string through textOf.
        const NProjectTools::detail::XmlText value(xmlNodeGetContent(attribute->children));
        attributes[name] = textOf(value.get());
    }
    return attributes;
}

std::string requiredName(const xmlNode* element, const std::map<std::string, std::string>& attributes,
                         const char* attribute) {
    const auto it = attributes.find(attribute);
    // An empty value counts as absent, so name="" fails just as a missing name does.
    if (it == attributes.end() || it->second.empty())
        fail(element, "<" + textOf(element->name) + "> has no " + attribute);
    return it->second;
}

// Lists and maps are kept apart, so one section may hold a list and a map of the same name.
struct SSection {
    std::map<std::string, std::vector<std::string>> lists;
    // Map name to entry key to the entry's attributes.
    std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> maps;
};

class CConfiguration final : public ISkConfiguration {
public:
    explicit CConfiguration(std::map<std::string, SSection> sections) : m_sections(std::move(sections)) {}

    bool GetList(const std::string& section, const std::string& name, std::vector<std::string>& out) const override {
        const auto found = m_sections.find(section);
        if (found == m_sections.end())
            return false;
        const auto list = found->second.lists.find(name);
        if (list == found->second.lists.end())
            return false;
        out = list->second;
        return true;
    }

    bool GetAttributeMap(const std::string& section, const std::string& name, const std::string& attribute,
                         std::map<std::string, std::string>& out) const override {
        const auto found = m_sections.find(section);
        if (found == m_sections.end())
            return false;
        const auto map = found->second.maps.find(name);
        if (map == found->second.maps.end())
            return false;
        // Built in a local map and moved in only at the end, so `out` changes only on success. For
        // entries HEADER (face, size) and BODY (face), asking "size" gives just {HEADER: "10"}.
        std::map<std::string, std::string> values;
        for (const auto& [key, attributes] : map->second)
            if (const auto value = attributes.find(attribute); value != attributes.end())
                values.emplace(key, value->second);
        out = std::move(values);
        return true;
    }

private:
    std::map<std::string, SSection> m_sections;
};

// Reads one <list name=...>. Items keep document order and may repeat; only the list name must be
// unique within the section.
void readList(const xmlNode* element, SSection& section) {
    const std::string name = requiredName(element, attributesOf(element, {"name"}), "name");
    std::vector<std::string> items;
    for (const xmlNode* item : elementsOf(element)) {
        if (!named(item, "item"))
            fail(item, "<" + textOf(item->name) + "> is not allowed in <list>");
        // Called only to refuse every attribute on <item>; the returned map is discarded.
        attributesOf(item, {});
        // Any child other than text or CDATA fails, including a comment, so
        // "<item>a<!--x-->b</item>" is refused.
        for (const xmlNode* child = item->children; child; child = child->next)
            if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE)
                fail(item, "<item> holds text only");
        // The whole text of the item, CDATA included, with its surrounding spaces kept.
        const NProjectTools::detail::XmlText text(xmlNodeGetContent(item));
        items.push_back(textOf(text.get()));
    }
    // The items are read in full before the duplicate check, so a malformed item is reported
    // before a repeated list name.
    if (!section.lists.emplace(name, std::move(items)).second)
        fail(element, "the list \"" + name + "\" is given twice");
}

void readMap(const xmlNode* element, SSection& section) {
    const std::string name = requiredName(element, attributesOf(element, {"name"}), "name");
    std::map<std::string, std::map<std::string, std::string>> entries;
    for (const xmlNode* entry : elementsOf(element)) {
        if (!named(entry, "entry"))
            fail(entry, "<" + textOf(entry->name) + "> is not allowed in <map>");
        // Non-blank text inside an <entry> is already refused by elementsOf with "text is not
        // allowed in <entry>".
        if (!elementsOf(entry).empty())
            fail(entry, "<entry> holds nothing");
        std::map<std::string, std::string> attributes = attributesOf(entry, anyAttribute);
        const std::string key = requiredName(entry, attributes, "key");
        // The key is taken out of the stored attributes, so GetAttributeMap with attribute "key"
        // yields an empty map.
        attributes.erase("key");
        if (!entries.emplace(key, std::move(attributes)).second)
            fail(entry, "the key \"" + key + "\" is given twice");
    }
    if (!section.maps.emplace(name, std::move(entries)).second)
        fail(element, "the map \"" + name + "\" is given twice");
}

std::map<std::string, SSection> readSections(const xmlNode* root) {
    // A <configuration> in a namespace belongs to another vocabulary.
    if (!root || !named(root, "configuration") || root->ns)
        throw SMalformed{root ? xmlGetLineNo(root) : 0, "the root element is not <configuration>"};
    // Called only to refuse any attribute on <configuration>.
    attributesOf(root, {});
    std::map<std::string, SSection> sections;
    // A section with no lists or maps is accepted and stored empty.
    for (const xmlNode* element : elementsOf(root)) {
        if (!named(element, "section"))
            fail(element, "<" + textOf(element->name) + "> is not allowed in <configuration>");
        const std::string name = requiredName(element, attributesOf(element, {"name"}), "name");
        SSection section;
        for (const xmlNode* child : elementsOf(element)) {
            if (named(child, "list"))
                readList(child, section);
            else if (named(child, "map"))
                readMap(child, section);
            else
                fail(child, "<" + textOf(child->name) + "> is not allowed in <section>");
        }
        // The whole section is read before the name is checked, so inner errors come first.
        if (!sections.emplace(name, std::move(section)).second)
            fail(element, "the section \"" + name + "\" is given twice");
    }
    return sections;
}

// The single manager behind Instance.
class CManager final : public ISkConfigurationManager {
public:
    ISkConfiguration* GetConfiguration(const std::string& folder) override {
        // Joins the folder and the file name as filesystem paths, then converts the result back to
        // UTF-8 for reading and for messages.
        const std::string path = NProjectTools::pathToUtf8(NProjectTools::utf8ToPath(folder) / fileName);
        std::string error;
        std::unique_ptr<ISkConfiguration> made;
        if (const NProjectTools::detail::XmlDocument doc =
                NProjectTools::detail::readXmlFile(path, maxAttributes, error, "a configuration file")) {
            // A document with an internal subset is refused before any element is read.
            if (doc->intSubset) {
                error = path + ": a document type declaration is not allowed";
            } else {
                try {
                    made = std::make_unique<CConfiguration>(readSections(xmlDocGetRootElement(doc.get())));
                } catch (const SMalformed& malformed) {
                    // For example, "C:/w/SkConfiguration.xml:7: the key \"HEADER\" is given
                    // twice".
                    error = path + (malformed.line > 0 ? ":" + std::to_string(malformed.line) : std::string()) + ": " +
                            malformed.problem;
                }
            }
        }
        // Locked only after parsing, so reads of different folders can overlap; the last error is
        // set by whichever call takes the lock last.
        std::lock_guard<std::mutex> guard(m_lock);
        // A success clears the error; a failure keeps the text from readXmlFile, the declaration
        // check or SMalformed.
        m_lastError = made ? std::string() : error;
        if (!made)
            return nullptr;
        ISkConfiguration* given = made.get();
        m_given.push_back(std::move(made));
        return given;
    }

    // Erasing the owning pointer destroys the configuration, so the caller's pointer is no longer
    // usable afterwards; a second release of it returns false.
    bool ReleaseConfiguration(ISkConfiguration* configuration) override {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it =
            std::find_if(m_given.begin(), m_given.end(),
                         [&](const std::unique_ptr<ISkConfiguration>& given) { return given.get() == configuration; });
        // Null is refused even when the search ran, since m_given never holds a null pointer.
        if (!configuration || it == m_given.end())
            return false;
        m_given.erase(it);
        return true;
    }

    std::string GetLastError() const override {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastError;
    }

private:
    // Mutable so that the const GetLastError can lock it.
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<ISkConfiguration>> m_given;
    std::string m_lastError;
};

} // namespace

ISkConfiguration::~ISkConfiguration() = default;

ISkConfigurationManager::~ISkConfigurationManager() = default;

// A function-local static, built on first call and shared by all callers.
ISkConfigurationManager& ISkConfigurationManager::Instance() {
    static CManager manager;
    return manager;
}

} // namespace NSkConfiguration
