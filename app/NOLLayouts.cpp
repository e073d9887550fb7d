#include "app/NOLLayouts.h"

#include "app/NOLOutput.h"
#include "app/NOLOutputFmt.h"
#include "platform/host/XmlPrecheck.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace NOL::NOLAPP {

namespace {

const char* const rootName = "PROJECTS";
const char* const maximumAttribute = "LAYOUTS_MAX_NUMBER";
constexpr int defaultMaximum = 20;
// Stamps at or above this are never the oldest: they are beyond the 32-bit time.
constexpr std::int64_t stampLimit = 2147483647;
// The most attributes a start tag of a file that is read may have: its elements hold at most eight.
constexpr int attributesMaximum = 64;

// A file that did not read, as it was then: it is not read again while its size and time stamp stay the same, so
// that every operation on an unreadable file does not pay for reading it whole again.
struct SRefusedFile {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::string problem;
};

std::map<std::string, SRefusedFile>& refusedFiles() {
    static std::map<std::string, SRefusedFile> files;
    return files;
}

// The file's size and time stamp; false when they cannot be had.
bool stampOf(const std::string& path, SRefusedFile& stamp) {
    std::error_code error;
    const std::filesystem::path file(path);
    stamp.size = std::filesystem::file_size(file, error);
    if (error)
        return false;
    stamp.time = std::filesystem::last_write_time(file, error);
    return !error;
}

// Keeps the file refused for a problem found after it parsed.
void refuseXmlDocument(const std::string& path, const std::string& problem) {
    if (SRefusedFile stamp; stampOf(path, stamp)) {
        stamp.problem = problem;
        refusedFiles()[path] = stamp;
    }
}

struct SCachedDocument {
    xmlDocPtr document = nullptr;
    int references = 0;
    bool modified = false;
};

std::map<std::string, SCachedDocument>& cache() {
    static std::map<std::string, SCachedDocument> documents;
    return documents;
}

const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

const xmlChar* X(const std::string& text) {
    return X(text.c_str());
}

// The text of an attribute, or nothing when it is absent.
bool attribute(xmlNodePtr node, const char* name, std::string& out) {
    xmlChar* value = xmlGetProp(node, X(name));
    if (!value)
        return false;
    out = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return true;
}

// The whole text as a decimal number: an optional minus and digits, nothing else, within the type's range.
template <typename T>
bool decimal(const std::string& text, T& out) {
    if (text.empty())
        return false;
    const char* first = text.c_str();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

template <typename T>
bool decimalAttribute(xmlNodePtr node, const char* name, T& out) {
    std::string text;
    return attribute(node, name, text) && decimal(text, out);
}

std::string indexText(const Quarry::Index& index) {
    return std::to_string(static_cast<std::int64_t>(index.GetValue()));
}

// The file keeps the signed 64-bit form; any value other than 0 reads back to the same index.
bool indexOfText(const std::string& text, Quarry::Index& out) {
    std::int64_t value = 0;
    if (!decimal(text, value))
        return false;
    out = value == 0 ? Quarry::Index() : Quarry::Index::FromValue(static_cast<std::uint64_t>(value));
    return true;
}

// A path step: a value of zero or below is the empty index.
bool pathIndexOfText(const std::string& text, Quarry::Index& out) {
    std::int64_t value = 0;
    if (!decimal(text, value))
        return false;
    out = value <= 0 ? Quarry::Index() : Quarry::Index::FromValue(static_cast<std::uint64_t>(value));
    return true;
}

// The engine's 8-bit text is in the ANSI code page on Windows; the file holds UTF-8.
#ifdef _WIN32
std::string convert(const std::string& text, UINT from, UINT to) {
    if (text.empty())
        return text;
    int wideLength = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), wideLength);
    int length = WideCharToMultiByte(to, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(to, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr);
    return out;
}
std::string toFile(const std::string& text) {
    return convert(text, CP_ACP, CP_UTF8);
}
std::string fromFile(const std::string& text) {
    return convert(text, CP_UTF8, CP_ACP);
}
#else
std::string toFile(const std::string& text) {
    return text;
}
std::string fromFile(const std::string& text) {
    return text;
}
#endif

std::string systemReason(int error) {
    return std::strerror(error);
}

bool namesALine(const std::string& text) {
    for (std::size_t at = text.find("line "); at != std::string::npos; at = text.find("line ", at + 1))
        if (at + 5 < text.size() && text[at + 5] >= '0' && text[at + 5] <= '9')
            return true;
    return false;
}

// The file's bytes; false with the system's reason when it cannot be opened or read.
bool readWhole(const std::string& path, std::string& text, std::string& problem) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        problem = systemReason(errno);
        return false;
    }
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        problem = systemReason(error);
    return !failed;
}

std::string tooLarge() {
    return "it is larger than " + std::to_string(layoutsFileMaxSize >> 20) + " MB, more than a layouts file holds";
}

// Parses the file; null with the reason when it cannot be read or parsed. A file past the size bound is refused
// before it is read, and one the pre-check refuses before it is parsed.
xmlDocPtr parse(const std::string& path, std::string& problem) {
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
        !error && size > layoutsFileMaxSize) {
        problem = tooLarge();
        return nullptr;
    }
    std::string text;
    if (!readWhole(path, text, problem))
        return nullptr;
    if (text.size() > layoutsFileMaxSize) {
        problem = tooLarge();
        return nullptr;
    }
    if (const NProjectTools::SXmlRefusal refused = NProjectTools::precheckXml(text, attributesMaximum)) {
        problem = refused.problem + (refused.line > 0 ? " (line " + std::to_string(refused.line) + ")" : "");
        return nullptr;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        problem = "out of memory";
        return nullptr;
    }
    xmlDocPtr document = xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), path.c_str(), nullptr,
                                           XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) {
        if (const xmlError* error = xmlCtxtGetLastError(context); error && error->message) {
            problem = error->message;
            while (!problem.empty() && (problem.back() == '\n' || problem.back() == ' '))
                problem.pop_back();
            // Some of the parser's messages name a line themselves (where the unfinished element began).
            if (!namesALine(problem))
                problem += " (line " + std::to_string(error->line) + ")";
        } else
            problem = "not an XML document";
    }
    xmlFreeParserCtxt(context);
    return document;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& problem) {
#ifdef _WIN32
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    problem = "cannot replace the file (system error " + std::to_string(GetLastError()) + ")";
    return false;
#else
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    problem = systemReason(errno);
    return false;
#endif
}

// Writes the document next to the file, then renames it over the file: a failure leaves the old file whole.
bool writeSafely(const std::string& path, xmlDocPtr document, std::string& problem) {
    const std::string temporary = path + ".new";
    // Opening it first gives the system's reason for a folder that is missing or cannot be written.
    if (FILE* file = std::fopen(temporary.c_str(), "wb"))
        std::fclose(file);
    else {
        problem = systemReason(errno);
        return false;
    }
    if (xmlSaveFormatFileEnc(temporary.c_str(), document, "UTF-8", 1) < 0) {
        problem = "cannot write the file (the disk may be full)";
        std::remove(temporary.c_str());
        return false;
    }
    if (!replaceFile(temporary, path, problem)) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// True for a plain file that opens for reading: one that then does not read is damaged, not out of reach.
bool fileOpens(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error))
        return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path), error) || error;
}

} // namespace

xmlDocPtr openXmlDocument(const std::string& path, std::string* problem) {
    if (problem)
        problem->clear();
    auto cached = cache().find(path);
    if (cached != cache().end()) {
        ++cached->second.references;
        return cached->second.document;
    }
    if (!fileExists(path))
        return nullptr;
    SRefusedFile stamp;
    const bool stamped = stampOf(path, stamp);
    if (const auto refused = refusedFiles().find(path); refused != refusedFiles().end()) {
        if (stamped && refused->second.size == stamp.size && refused->second.time == stamp.time) {
            if (problem)
                *problem = refused->second.problem;
            return nullptr;
        }
        refusedFiles().erase(refused);
    }
    std::string reason;
    xmlDocPtr document = parse(path, reason);
    if (!document) {
        if (stamped) {
            stamp.problem = reason;
            refusedFiles()[path] = stamp;
        }
        if (problem)
            *problem = reason;
        return nullptr;
    }
    cache()[path] = SCachedDocument{document, 1, false};
    return document;
}

void markXmlDocumentModified(const std::string& path) {
    auto cached = cache().find(path);
    if (cached != cache().end())
        cached->second.modified = true;
}

bool closeXmlDocument(const std::string& path, std::string* problem) {
    auto cached = cache().find(path);
    if (cached == cache().end())
        return true;
    if (--cached->second.references > 0)
        return true;
    SCachedDocument entry = cached->second;
    cache().erase(cached);
    std::string reason;
    bool written = !entry.modified || writeSafely(path, entry.document, reason);
    xmlFreeDoc(entry.document);
    if (!written && problem)
        *problem = reason;
    return written;
}

void CNOLXMLNodeSearcher::search(xmlNodePtr node) {
    if (!node)
        return;
    for (xmlNodePtr child = node->children; child && !m_stop; child = child->next)
        if (searched(child) && matches(child))
            found(child);
    for (xmlNodePtr child = node->children; child && !m_stop; child = child->next)
        if (searched(child))
            search(child);
}

bool CNOLXMLNodeSearcher::searched(xmlNodePtr node) const {
    return node->type == XML_ELEMENT_NODE &&
           (m_passedOver.empty() || !node->name || m_passedOver != reinterpret_cast<const char*>(node->name));
}

bool CNOLXMLNodeByName::matches(xmlNodePtr node) const {
    return node->name && m_name == reinterpret_cast<const char*>(node->name);
}

void CNOLXMLNodeByAttribute::setCriteria(const std::string& element, const std::string& attribute,
                                         const std::string& value) {
    m_name = element;
    m_attribute = attribute;
    m_value = value;
}

bool CNOLXMLNodeByAttribute::matches(xmlNodePtr node) const {
    std::string value;
    return CNOLXMLNodeByName::matches(node) && attribute(node, m_attribute.c_str(), value) && value == m_value;
}

void CNOLXMLNodeByNameCounter::found(xmlNodePtr node) {
    CNOLXMLNodeByName::found(node);
    ++m_count;
    m_nodes.push_back(node);
}

CNOLGridView2XML::CNOLGridView2XML(xmlNodePtr viewNode) : m_root(viewNode), m_current(viewNode) {}

void CNOLGridView2XML::addPathIndex(const Quarry::Index& index) {
    m_pathIndexes.push_back(index);
}

void CNOLGridView2XML::placePath() {
    auto placed = m_pathNodes.find(m_pathIndexes);
    if (placed == m_pathNodes.end()) {
        xmlNodePtr node = m_current;
        for (const Quarry::Index& index : m_pathIndexes)
            node = xmlNewTextChild(node, nullptr, X("PATH"), X(indexText(index)));
        placed = m_pathNodes.emplace(m_pathIndexes, node).first;
    }
    m_current = placed->second;
}

void CNOLGridView2XML::beginElement(const std::string& text, const char* type) {
    placePath();
    m_current = xmlNewTextChild(m_current, nullptr, X("ELEMENT"), X(text));
    xmlNewProp(m_current, X("TYPE"), X(type));
}

void CNOLGridView2XML::beginObjectElement(const Quarry::Index& index) {
    beginElement(indexText(index), "NORMAL");
}

void CNOLGridView2XML::beginAttributeElement(const std::string& name, int headType) {
    beginElement(toFile(name), "ATTRIBUTE");
    if (headType == 2)
        xmlNewProp(m_current, X("ORIENTATION"), X("instance"));
    else if (headType == 1)
        xmlNewProp(m_current, X("ORIENTATION"), X("signal"));
}

void CNOLGridView2XML::beginGlobalNetElement(const std::string& name) {
    beginElement(toFile(name), "GLOBALNET");
}

void CNOLGridView2XML::beginDiffPairElement(const std::string& name) {
    beginElement(toFile(name), "DIFFPAIR");
}

void CNOLGridView2XML::setElement(const NOLVIEWS::CNOLGViewCell& head) {
    if (head.isHide())
        xmlNewProp(m_current, X("HIDDEN"), X("yes"));
    if (head.isExpanded())
        xmlNewProp(m_current, X("EXPAND"), X("yes"));
    NOLVIEWS::SNOLGGraphCell graph;
    head.getGraphAttr(graph);
    xmlNewProp(m_current, X("ORDER"), X(std::to_string(head.getOrder())));
    xmlNewProp(m_current, X("WIDTH"), X(std::to_string(graph.m_width)));
    xmlNewProp(m_current, X("HEIGHT"), X(std::to_string(graph.m_height)));
    xmlNewProp(m_current, X("EXPAND_CHILD_TYPE"), X(std::to_string(head.getExpandChildType())));
    m_current = m_root;
    m_pathIndexes.clear();
}

CNOLXML2GridView::CNOLXML2GridView(xmlNodePtr start, NOLVIEWS::CNOLGViewDeserializator& reader)
    : m_start(start), m_reader(reader) {}

bool CNOLXML2GridView::read() {
    walk(m_start);
    return true;
}

void CNOLXML2GridView::walk(xmlNodePtr node) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        if (name == "PATH") {
            xmlNodePtr text = node->children;
            Quarry::Index index;
            if (!text || text->type != XML_TEXT_NODE || !text->content ||
                !pathIndexOfText(reinterpret_cast<const char*>(text->content), index))
                continue;
            m_pathIndexes.push_back(index);
            walk(node->children);
            m_pathIndexes.pop_back();
        } else if (name == "ELEMENT")
            element(node);
    }
}

void CNOLXML2GridView::element(xmlNodePtr node) {
    std::string type, orientation, text;
    NOLVIEWS::SNOLGViewElement record;
    if (!attribute(node, "TYPE", type) || !decimalAttribute(node, "ORDER", record.order) ||
        !decimalAttribute(node, "WIDTH", record.width) || !decimalAttribute(node, "HEIGHT", record.height))
        return;
    if (xmlChar* content = xmlNodeGetContent(node)) {
        text = reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
    if (text.empty())
        return;
    Quarry::Index object;
    int headType = 0;
    if (type == "NORMAL") {
        if (!indexOfText(text, object))
            return;
    } else if (type == "ATTRIBUTE") {
        attribute(node, "ORIENTATION", orientation);
        headType = orientation == "instance" ? 2 : orientation == "signal" ? 1 : 0;
    }
    // An attribute of no known axis, or a type of no known head, names no head: its path and state are still handed
    // over, without a head to take them.
    std::string value;
    record.hidden = attribute(node, "HIDDEN", value) && value == "yes";
    record.expanded = attribute(node, "EXPAND", value) && value == "yes";
    if (!decimalAttribute(node, "EXPAND_CHILD_TYPE", record.expandChildType))
        record.expandChildType = 0;

    for (const Quarry::Index& index : m_pathIndexes)
        m_reader.addPathIndex(index);
    if (type == "NORMAL")
        m_reader.beginObjectElement(object);
    else if (type == "ATTRIBUTE" && headType != 0)
        m_reader.beginAttributeElement(fromFile(text), headType);
    else if (type == "GLOBALNET")
        m_reader.beginGlobalNetElement(fromFile(text));
    else if (type == "DIFFPAIR")
        m_reader.beginDiffPairElement(fromFile(text));
    m_reader.applyElement(record);
}

void CNOLLayoutsReport::error(const std::string& text) {
    if (m_output)
        m_output->post(NOLOUTPUT::CNOLOutputFmtError().format(text), "");
}

void CNOLLayoutsReport::broken(const std::string& path, const std::string& problem) {
    if (m_broken.insert(path).second)
        error("The layouts file " + path + " cannot be used: " + problem + ". It is left as it is.");
}

void CNOLLayoutsReport::replaced(const std::string& path, const std::string& problem, const std::string& backup) {
    m_broken.erase(path);
    error("The layouts file " + path + " cannot be used: " + problem + ". It is kept as " + backup +
          " and a new layouts file takes its place.");
}

void CNOLLayoutsReport::writeFailed(const std::string& path, const std::string& problem) {
    error("The layouts file " + path + " cannot be written: " + problem + ".");
}

namespace {

const char* kindName(ENOLLayoutKind kind) {
    switch (kind) {
    case ENOLLayoutKind::eDoc:
        return "DOC";
    case ENOLLayoutKind::eFlatSyms:
        return "DOCFLATSYMS";
    case ENOLLayoutKind::eFlatNets:
        return "DOCFLATNETS";
    }
    return nullptr;
}

// The file's document when it reads and is a layouts file; a broken one is released and reported, unless the
// caller takes the problem.
xmlDocPtr openLayouts(const SNOLLayoutsProject& project, std::string* brokenProblem = nullptr) {
    std::string problem;
    xmlDocPtr document = openXmlDocument(project.filePath, &problem);
    if (document) {
        xmlNodePtr root = xmlDocGetRootElement(document);
        // A root of that name in a namespace belongs to another vocabulary.
        if (root && root->name && !root->ns && std::strcmp(reinterpret_cast<const char*>(root->name), rootName) == 0) {
            if (project.report)
                project.report->readsAgain(project.filePath);
            return document;
        }
        closeXmlDocument(project.filePath);
        problem = std::string("its root element is not ") + rootName;
        refuseXmlDocument(project.filePath, problem);
    }
    if (brokenProblem)
        *brokenProblem = problem;
    else if (!problem.empty() && project.report)
        project.report->broken(project.filePath, problem);
    return nullptr;
}

// A new layouts file's document, entered in the cache changed so that its close writes it.
xmlDocPtr newLayouts(const std::string& path) {
    xmlDocPtr document = xmlNewDoc(X("1.0"));
    xmlNodePtr root = xmlNewDocNode(document, nullptr, X(rootName), nullptr);
    xmlDocSetRootElement(document, root);
    xmlNewProp(root, X(maximumAttribute), X(std::to_string(defaultMaximum)));
    cache()[path] = SCachedDocument{document, 1, true};
    return document;
}

// The layouts file when it reads; a file that opens but does not read (empty, not XML, another document) is kept
// beside as the backup, replacing an older one, and a new file takes its place. A file out of reach is reported
// and left alone.
xmlDocPtr openOrRecoverLayouts(const SNOLLayoutsProject& project) {
    std::string problem;
    if (xmlDocPtr document = openLayouts(project, &problem))
        return document;
    if (problem.empty())
        return nullptr;
    const std::string backup = project.filePath + ".bak";
    std::string why;
    if (!fileOpens(project.filePath) || !replaceFile(project.filePath, backup, why)) {
        if (project.report)
            project.report->broken(project.filePath, problem);
        return nullptr;
    }
    if (project.report)
        project.report->replaced(project.filePath, problem, backup);
    return newLayouts(project.filePath);
}

bool closeLayouts(const SNOLLayoutsProject& project) {
    std::string problem;
    if (closeXmlDocument(project.filePath, &problem))
        return true;
    if (project.report)
        project.report->writeFailed(project.filePath, problem);
    return false;
}

// The projects are the PROJECT children of the root. A PROJECT anywhere else is misplaced: it is read as if it were
// not there, and goes with the element that holds it.
bool isProject(xmlNodePtr node) {
    return node->type == XML_ELEMENT_NODE && node->name &&
           std::strcmp(reinterpret_cast<const char*>(node->name), "PROJECT") == 0;
}

// The project of that ID; the last one when the file holds it twice.
xmlNodePtr projectOf(xmlNodePtr root, const std::string& uid) {
    xmlNodePtr project = nullptr;
    std::string id;
    for (xmlNodePtr node = root->children; node; node = node->next)
        if (isProject(node) && attribute(node, "ID", id) && id == uid)
            project = node;
    return project;
}

// Below a project, passing over the misplaced projects inside it.
xmlNodePtr findByAttribute(xmlNodePtr start, const char* element, const char* name, const std::string& value) {
    CNOLXMLNodeByAttribute finder;
    finder.setCriteria(element, name, value);
    finder.passOver("PROJECT");
    finder.search(start);
    return finder.getNode();
}

xmlNodePtr findLayout(xmlDocPtr document, const SNOLLayoutsProject& project, const Quarry::Index& block,
                      ENOLLayoutKind kind, xmlNodePtr* projectNode) {
    xmlNodePtr projectElement = projectOf(xmlDocGetRootElement(document), project.projectUID);
    if (projectNode)
        *projectNode = projectElement;
    if (!projectElement || !kindName(kind))
        return nullptr;
    return findByAttribute(projectElement, kindName(kind), "ID", indexText(block));
}

xmlNodePtr lastView(xmlNodePtr layout) {
    CNOLXMLNodeByName finder;
    finder.setName("VIEW");
    finder.passOver("PROJECT");
    finder.search(layout);
    return finder.getNode();
}

int maximumOf(xmlNodePtr root) {
    int maximum = 0;
    if (!decimalAttribute(root, maximumAttribute, maximum) || maximum < 1)
        return defaultMaximum;
    return maximum;
}

// Drops the least recently opened projects until one more fits, in one pass over the projects: the smallest stamps go
// first, the first in the file on a tie; a project without a stamp, or with one at or beyond the limit, stays.
void makeRoom(xmlNodePtr root) {
    struct SDroppable {
        std::int64_t stamp;
        std::size_t position;
        xmlNodePtr node;
    };
    std::vector<SDroppable> droppable;
    std::size_t count = 0;
    for (xmlNodePtr node = root->children; node; node = node->next) {
        if (!isProject(node))
            continue;
        std::int64_t stamp = 0;
        if (decimalAttribute(node, "ACCESS_STAMP", stamp) && stamp < stampLimit)
            droppable.push_back({stamp, count, node});
        ++count;
    }
    const std::size_t maximum = static_cast<std::size_t>(maximumOf(root));
    if (count < maximum)
        return;
    const auto dropped = static_cast<std::ptrdiff_t>(std::min(droppable.size(), count - maximum + 1));
    std::nth_element(droppable.begin(), droppable.begin() + dropped, droppable.end(),
                     [](const SDroppable& a, const SDroppable& b) {
                         return a.stamp < b.stamp || (a.stamp == b.stamp && a.position < b.position);
                     });
    for (auto it = droppable.begin(); it != droppable.begin() + dropped; ++it) {
        xmlUnlinkNode(it->node);
        xmlFreeNode(it->node);
    }
}

} // namespace

bool registerProject(const SNOLLayoutsProject& project, std::int64_t now) {
    const std::string stamp = std::to_string(now);
    xmlDocPtr document = fileExists(project.filePath) ? openOrRecoverLayouts(project) : newLayouts(project.filePath);
    if (!document)
        return false;

    xmlNodePtr root = xmlDocGetRootElement(document);
    if (xmlNodePtr known = projectOf(root, project.projectUID))
        xmlSetProp(known, X("ACCESS_STAMP"), X(stamp));
    else {
        makeRoom(root);
        xmlNodePtr added = xmlNewChild(root, nullptr, X("PROJECT"), nullptr);
        xmlNewProp(added, X("NAME"), X(toFile(project.projectName)));
        xmlNewProp(added, X("ID"), X(project.projectUID));
        xmlNewProp(added, X("ACCESS_STAMP"), X(stamp));
    }
    markXmlDocumentModified(project.filePath);
    return closeLayouts(project);
}

bool saveViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    const CNOLLayoutView& view) {
    xmlDocPtr document = openLayouts(project);
    if (!document)
        return false;
    xmlNodePtr projectNode = nullptr;
    xmlNodePtr layout = findLayout(document, project, block, kind, &projectNode);
    if (!projectNode || !kindName(kind)) {
        closeLayouts(project);
        return false;
    }
    if (layout) {
        if (xmlNodePtr old = lastView(layout)) {
            xmlUnlinkNode(old);
            xmlFreeNode(old);
        }
    } else {
        layout = xmlNewChild(projectNode, nullptr, X(kindName(kind)), nullptr);
        xmlNewProp(layout, X("ID"), X(indexText(block)));
    }
    xmlNodePtr viewNode = xmlNewChild(layout, nullptr, X("VIEW"), nullptr);
    if (view.getCurrView() == 0)
        xmlNewProp(viewNode, X("ORIENTATION"), X("signals"));
    else if (view.getCurrView() == 1)
        xmlNewProp(viewNode, X("ORIENTATION"), X("instances"));
    CNOLGridView2XML writer(viewNode);
    const bool complete = view.Serialize(writer);
    markXmlDocumentModified(project.filePath);
    return closeLayouts(project) && complete;
}

bool loadViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    CNOLLayoutView& view) {
    xmlDocPtr document = openLayouts(project);
    if (!document)
        return false;
    xmlNodePtr layout = findLayout(document, project, block, kind, nullptr);
    xmlNodePtr viewNode = layout ? lastView(layout) : nullptr;
    if (viewNode) {
        if (viewNode->children)
            CNOLXML2GridView(viewNode->children, view.getDeserializator()).read();
        std::string orientation;
        attribute(viewNode, "ORIENTATION", orientation);
        if (orientation == "signals")
            view.setViewSignals();
        else if (orientation == "instances")
            view.setViewInstances();
    }
    closeLayouts(project);
    return viewNode != nullptr;
}

namespace {

// A grid view as the operations see it.
class CGridViewLayout : public CNOLLayoutView {
public:
    explicit CGridViewLayout(NOLVIEWS::CNOLGView& view) : m_view(view) {}
    int getCurrView() const override { return m_view.getCurrView(); }
    bool Serialize(NOLVIEWS::CNOLGViewSerializator& writer) const override { return m_view.Serialize(writer); }
    NOLVIEWS::CNOLGViewDeserializator& getDeserializator() override { return m_view.getDeserializator(); }
    void setViewSignals() override { m_view.setViewSignals(); }
    void setViewInstances() override { m_view.setViewInstances(); }

private:
    NOLVIEWS::CNOLGView& m_view;
};

} // namespace

bool saveViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    NOLVIEWS::CNOLGView& view) {
    const CGridViewLayout layout(view);
    return saveViewLayout(project, block, kind, layout);
}

bool loadViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    NOLVIEWS::CNOLGView& view) {
    CGridViewLayout layout(view);
    return loadViewLayout(project, block, kind, layout);
}

} // namespace NOL::NOLAPP
