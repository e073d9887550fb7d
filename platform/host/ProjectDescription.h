#pragma once

// A project description: a small XML file that stands for the host's project when there is no host (tests, the
// stand-in host). It holds what the host's project-data interface gives the engine:
//
//   <project flow="NETLIST" name="Board">
//     <file busBrackets="[]" database="db" design="TOP" snapshot="main">
//       <symbolLibrary name="std" path="libs/std"/>
//       <partLibrary path="parts.xml"/>
//     </file>
//     <attribute name="VALUE" owner="1"/>
//     <list key="8"><item>GND:ground</item></list>
//     <propertyDefinitions source="primary">
//       <property name="SPEED" type="choice"><value>fast</value><value>slow</value></property>
//       <property name="VOLTAGE" type="real"/>
//     </propertyDefinitions>
//     <propertyDefinitions source="secondary">...</propertyDefinitions>
//     <bus name="DATA">D[7:0],CLK</bus>
//     <design name="top_design" block="TOP" layoutTemplate="templates/board.tpl"/>
//   </project>
//
// `name` is the project's name as the host shows it. It is optional so that older files stay valid; without it (or
// when empty) the name is our choice of the description file's name without its extension ("board.xml" gives
// "board"), and a description parsed from memory takes its source name's.
//
// Every element but <project> is optional; <file>, its <partLibrary> (the part list, PartList.h), and each source
// of <propertyDefinitions>, at most once.
// `flow` is any name; `owner` a number from 0 to 255; `key` a decimal integer; `type` one of text (the
// default), integer, real, choice, and only a choice has <value> children. Names (of libraries, attributes,
// properties, buses, designs) and keys are unique where they are listed. Relative paths start from the
// description's folder. Anything else (an unknown element or attribute, text between elements, a document type
// declaration, a root of another namespace, what the markup check of XmlPrecheck.h refuses: an element of more than
// 16 attributes, a NUL character) makes the description malformed: reading it fails with the file, the line and
// what is wrong.
//
// A <bus> defines a bus of the project: its text is the member list exactly as written. A <design> is one of the
// project's designs: the block it stands for (no two designs stand for one block) and its layout template (none
// when the attribute is missing or empty). updateDesign writes a design entry back into the file.

#include "platform/host/HostExport.h"
#include "platform/host/ProjectData.h"
#include "platform/host/ProjectFileData.h"
#include "platform/host/PropertyDefinitions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace NProjectTools {

// One design the project lists.
struct SProjectDesign {
    std::string name;
    std::string block;
    std::string layoutTemplate;

    friend bool operator==(const SProjectDesign&, const SProjectDesign&) = default;
};

class NOL_HOST_API CProjectDescription {
public:
    // Reads and checks the file (a UTF-8 path). On failure gives null and says in `error` what is wrong, as
    // "<file>:<line>: <problem>", or "<file>: <problem>" when the file could not be read at all.
    static std::shared_ptr<const CProjectDescription> read(const std::string& path, std::string& error);
    // The same on a text in memory; `sourceName` names it in messages, `directory` is where relative paths start.
    static std::shared_ptr<const CProjectDescription> parse(const std::string& text, const std::string& sourceName,
                                                            const std::string& directory, std::string& error);

    // Sets the block and the layout template of the design named `design.name` in the description file and writes
    // the file back; the rest of the file stays as it was. False, with the reason in `error` and the file
    // untouched, when the file is malformed or read-only, lists no such design, would become malformed (another
    // design stands for the block), or cannot be written.
    static bool updateDesign(const std::string& path, const SProjectDesign& design, std::string& error);
    // Adds a <bus> for each entry (name to member-list text) to the description file, written whole or not at all:
    // false, with the reason in `error` and the file untouched, when the file is malformed or read-only, would
    // become malformed (a bus named twice), or cannot be written.
    static bool addBusDefinitions(const std::string& path, const std::map<std::string, std::string>& buses,
                                  std::string& error);

    // The file the description was read from; empty for one parsed from memory.
    const std::string& getPath() const { return m_path; }
    // Null when the description has no <file>.
    const std::shared_ptr<const CProjectFileData>& getFileData() const { return m_fileData; }
    // The part list <file> names, as written (relative to the description's folder); empty when it names none.
    const std::string& getPartLibraryPath() const { return m_partLibraryPath; }
    const std::string& getFlowName() const { return m_flowName; }
    // The project's name: the `name` attribute, or the source's name without its extension.
    const std::string& getProjectName() const { return m_projectName; }
    const std::vector<SkR::SAttributeDefinition>& getAttributeDefinitions() const { return m_attributes; }
    const std::map<std::int32_t, std::vector<std::string>>& getConfigurationLists() const { return m_lists; }
    // Never null; empty when the description defines no primary properties.
    const std::shared_ptr<const SkR::CPropertyDefinitions>& getPropertyDefinitions() const { return m_properties; }
    // Null when the description has no secondary source.
    const std::shared_ptr<const SkR::CPropertyDefinitions>& getSecondaryPropertyDefinitions() const {
        return m_secondaryProperties;
    }

    // Bus name to member-list text.
    const std::map<std::string, std::string>& getBusDefinitions() const { return m_busDefinitions; }
    // The designs in the order they are listed.
    const std::vector<SProjectDesign>& getDesigns() const { return m_designs; }
    // The design standing for the block; null when none does. Both look-ups take constant time.
    const SProjectDesign* findDesignOfBlock(const std::string& blockName) const;
    const SProjectDesign* findDesign(const std::string& designName) const;

private:
    friend class CProjectDescriptionReader;

    std::string m_path;
    std::shared_ptr<const CProjectFileData> m_fileData;
    std::string m_partLibraryPath;
    std::string m_flowName;
    std::string m_projectName;
    std::vector<SkR::SAttributeDefinition> m_attributes;
    std::map<std::int32_t, std::vector<std::string>> m_lists;
    std::shared_ptr<const SkR::CPropertyDefinitions> m_properties = std::make_shared<SkR::CPropertyDefinitions>();
    std::shared_ptr<const SkR::CPropertyDefinitions> m_secondaryProperties;
    std::map<std::string, std::string> m_busDefinitions;
    std::vector<SProjectDesign> m_designs;
    // Design name, and block, to the design's index in m_designs.
    std::unordered_map<std::string, std::size_t> m_designByName;
    std::unordered_map<std::string, std::size_t> m_designByBlock;
};

} // namespace NProjectTools
