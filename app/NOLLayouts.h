#pragma once

// The layouts file: one XML file per work directory that keeps the table layouts of the most recently opened
// projects. Everything here (the document cache, the node finders, the writer and reader, the three operations) runs
// on the user-interface thread only: the cache is a plain process-wide map without a lock.
//
// The projects are the PROJECT children of the root; a PROJECT elsewhere is misplaced and read as if it were not there
// (it goes with the element that holds it). A file that exists but does not read, whose root is not PROJECTS (of no
// namespace), that fails the markup check every reader makes (platform/host/XmlPrecheck.h: an element of more than 64
// attributes, a document type, a NUL character), or that is larger than any layouts file, is never rewritten in place:
// registering a project keeps it beside as the backup (its name with ".bak", replacing an older backup) and creates a
// new file in its place, reporting it once; the other operations report it once and leave it as it was. A file that
// cannot be opened at all is only reported. A missing file is created at a registration. A document is written back
// only when an operation changed it, through a temporary file in the same folder renamed over the old one, so a failed
// write leaves the old file whole.

#include "views/NOLGViewSerializator.h"

#include <libxml/tree.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLOUTPUT {
class CNOLOutput;
}

namespace NOL::NOLVIEWS {
class CNOLGView;
}

namespace NOL::NOLAPP {

// The largest layouts file read. Its projects are bounded by the file's maximum (twenty unless it says otherwise),
// and a project's saved tables take a few hundred kilobytes even for large designs; a larger file is refused before
// it is read, as a file that does not read.
constexpr std::uintmax_t layoutsFileMaxSize = std::uintmax_t{64} << 20;

// The document of the file, from the cache or parsed now; null when the file is missing or does not read (then
// problem, when given, says why; it stays empty for a missing file). A file that did not read is not read again
// while its size and time stamp stay the same. Each document returned needs one close.
xmlDocPtr openXmlDocument(const std::string& path, std::string* problem = nullptr);
// Marks a cached document changed, so that its last close writes it.
void markXmlDocumentModified(const std::string& path);
// Drops one reference; the last one writes a changed document and frees it. False when that write failed (problem
// says why); the file on disk is then as it was and the changes are dropped.
bool closeXmlDocument(const std::string& path, std::string* problem = nullptr);

// Finders over the element children of a start node: every child is tested first, then the search goes down into
// each child in order, so a finder that keeps one node keeps the last match in that order.
class CNOLXMLNodeSearcher {
public:
    virtual ~CNOLXMLNodeSearcher() = default;
    void search(xmlNodePtr node);
    // Elements of this name are neither tested nor searched, with everything inside them.
    void passOver(const std::string& name) { m_passedOver = name; }

protected:
    virtual void found(xmlNodePtr node) = 0;
    virtual bool matches(xmlNodePtr node) const = 0;
    bool m_stop = false;

private:
    bool searched(xmlNodePtr node) const;

    std::string m_passedOver;
};

class CNOLXMLNodeByName : public CNOLXMLNodeSearcher {
public:
    void setName(const std::string& name) { m_name = name; }
    xmlNodePtr getNode() const { return m_node; }

protected:
    void found(xmlNodePtr node) override { m_node = node; }
    bool matches(xmlNodePtr node) const override;

    std::string m_name;
    xmlNodePtr m_node = nullptr;
};

class CNOLXMLNodeByAttribute : public CNOLXMLNodeByName {
public:
    void setCriteria(const std::string& element, const std::string& attribute, const std::string& value);

protected:
    bool matches(xmlNodePtr node) const override;

    std::string m_attribute;
    std::string m_value;
};

class CNOLXMLNodeByNameCounter : public CNOLXMLNodeByName {
public:
    int getCount() const { return m_count; }
    const std::vector<xmlNodePtr>& getNodes() const { return m_nodes; }

protected:
    void found(xmlNodePtr node) override;

    int m_count = 0;
    std::vector<xmlNodePtr> m_nodes;
};

// Writes a view's heads as ELEMENTs below a VIEW node. The PATH chain of a component path is made once per writer;
// chains of different paths stay apart, also when one path starts the other.
class CNOLGridView2XML : public NOLVIEWS::CNOLGViewSerializator {
public:
    explicit CNOLGridView2XML(xmlNodePtr viewNode);

    void addPathIndex(const Quarry::Index& index) override;
    void beginObjectElement(const Quarry::Index& index) override;
    void setElement(const NOLVIEWS::CNOLGViewCell& head) override;
    void beginAttributeElement(const std::string& name, int headType) override;
    void beginGlobalNetElement(const std::string& name) override;
    void beginDiffPairElement(const std::string& name) override;

private:
    void placePath();
    void beginElement(const std::string& text, const char* type);

    xmlNodePtr m_root;
    xmlNodePtr m_current;
    std::vector<Quarry::Index> m_pathIndexes;
    std::map<std::vector<Quarry::Index>, xmlNodePtr> m_pathNodes;
};

// Replays the ELEMENTs from a start node on (a VIEW's first child) into a reader: for each, its path indexes from
// the outside in, its begin operation, then its stored state. An ELEMENT or PATH that does not read is passed over
// with everything inside it; the others still apply.
class CNOLXML2GridView {
public:
    CNOLXML2GridView(xmlNodePtr start, NOLVIEWS::CNOLGViewDeserializator& reader);
    bool read();

private:
    void walk(xmlNodePtr node);
    void element(xmlNodePtr node);

    xmlNodePtr m_start;
    NOLVIEWS::CNOLGViewDeserializator& m_reader;
    std::vector<Quarry::Index> m_pathIndexes;
};

// Reports the layouts file's problems into the project's output channel: a file that does not read once while the
// project is open (again after it read in between), every failed write.
class CNOLLayoutsReport {
public:
    explicit CNOLLayoutsReport(NOLOUTPUT::CNOLOutput* output) : m_output(output) {}
    void broken(const std::string& path, const std::string& problem);
    void writeFailed(const std::string& path, const std::string& problem);
    // The file did not read and was kept as the backup; a new file takes its place.
    void replaced(const std::string& path, const std::string& problem, const std::string& backup);
    void readsAgain(const std::string& path) { m_broken.erase(path); }

private:
    void error(const std::string& text);

    NOLOUTPUT::CNOLOutput* m_output;
    std::set<std::string> m_broken;
};

// What the operations need of the project.
struct SNOLLayoutsProject {
    std::string filePath;
    std::string projectUID;
    std::string projectName; // in the engine's 8-bit text
    CNOLLayoutsReport* report = nullptr;
};

// The table kinds: the connectivity matrix, the flat symbol-attribute and the flat net-attribute table.
enum class ENOLLayoutKind { eDoc = 0, eFlatSyms = 1, eFlatNets = 2 };

// What the operations need of a table's view.
class CNOLLayoutView {
public:
    virtual ~CNOLLayoutView() = default;
    // 0 signals, 1 instances.
    virtual int getCurrView() const = 0;
    // False when the writer asked to stop.
    virtual bool Serialize(NOLVIEWS::CNOLGViewSerializator& writer) const = 0;
    virtual NOLVIEWS::CNOLGViewDeserializator& getDeserializator() = 0;
    virtual void setViewSignals() = 0;
    virtual void setViewInstances() = 0;
};

// Stamps the project's entry with now (seconds since 1970 UTC), or adds it, dropping the least recently opened
// projects beyond the file's maximum; creates a missing file, and a new one in place of a file that does not read
// (kept as the backup). False when nothing could be stored.
bool registerProject(const SNOLLayoutsProject& project, std::int64_t now);
// Replaces the table's stored layout with the view's. False when nothing was stored (no file, the project not
// registered, a file that does not read, a failed write).
bool saveViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    const CNOLLayoutView& view);
// Applies the table's stored layout to the view, then its orientation. Never writes the file. False when nothing
// was stored for the table.
bool loadViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    CNOLLayoutView& view);

// The same over a table's grid view (the connectivity matrix or a flat view): the forms the sheet grid uses.
bool saveViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    NOLVIEWS::CNOLGView& view);
bool loadViewLayout(const SNOLLayoutsProject& project, const Quarry::Index& block, ENOLLayoutKind kind,
                    NOLVIEWS::CNOLGView& view);

} // namespace NOL::NOLAPP
