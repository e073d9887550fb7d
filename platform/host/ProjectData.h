#pragma once

// The host's project-data interface, registered as "IProjectData": the conventions of the open project.

#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectFileData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NHwLangTools {
class IHdlOptionsSource;
}

namespace SkR {

// Answers whether a value may be given to a property.
class IPropertyDefinitionSource {
public:
    virtual ~IPropertyDefinitionSource() = default;
    // True when the source defines the property and the value fits the definition; a property the source does
    // not define takes no value from it.
    virtual bool isValidValue(const std::string& propertyName, const std::string& value) const = 0;
};

// Lists the names of the project's properties.
class IPropertyNameSource {
public:
    virtual ~IPropertyNameSource() = default;
    // Appends every property name the project defines.
    virtual void fillPropertyNames(std::vector<std::string>& out) const = 0;
};

// The owner code of an attribute definition says which objects carry the attribute. The codes are values, not
// bits: 3 and every code not listed here name no owner the engine knows.
namespace AttributeOwner {
inline constexpr std::uint8_t any = 0;
inline constexpr std::uint8_t instance = 1; // instances and definitions of components, blocks, FPGAs, symbols
inline constexpr std::uint8_t pin = 2;
inline constexpr std::uint8_t net = 4;
} // namespace AttributeOwner

struct SAttributeDefinition {
    std::string name;
    std::uint8_t owner = AttributeOwner::any;

    friend bool operator==(const SAttributeDefinition&, const SAttributeDefinition&) = default;
};

// The project's bus definitions as the host keeps them: bus name to its member-list text ("D[7:0],CLK"), the
// form the engine's bus table loads.
using BusDefinitions = std::map<std::string, std::string>;

// The configuration source of the project (the host's project-data operation 9). It holds the bus definitions the
// engine works with; what is stored into it is what it answers afterwards, to every holder of the same project.
class IProjectConfigSource {
public:
    virtual ~IProjectConfigSource() = default;
    // Operation 3: the bus definitions, as the project is first loaded.
    virtual BusDefinitions getBusDefinitions() const = 0;
    // Operation 4: the bus definitions for a block's sheet and when settings are applied.
    virtual BusDefinitions getActiveBusDefinitions() const = 0;
    // Operation 1: replaces the bus definitions; false when the source keeps nothing.
    virtual bool storeBusDefinitions(const BusDefinitions& definitions) = 0;
};

// The project's design object (the host's project-data operation 3): the project file as it is now, with the
// designs it lists, each standing for one block.
class IProjectDesign {
public:
    virtual ~IProjectDesign() = default;
    // Operation 21: the bus definitions read anew from the project file; `source` 1 is the only one a project
    // file has, any other answers none.
    virtual BusDefinitions readBusDefinitions(int source) const = 0;
    // Operation 6: the name of the design that stands for the block; empty when none does.
    virtual std::string getDesignName(const std::string& blockName) const = 0;
    // Operation 7: the design entry that stands for the block `blockName` stands for `newBlockName` from now on,
    // written to the project file. False, the file unchanged, when no entry stands for the block, another one
    // stands for the new name already, or the file cannot be written.
    virtual bool renameDesignBlock(const std::string& blockName, const std::string& newBlockName) = 0;
};

class IProjectData : public IInterface {
public:
    static constexpr const char* interfaceName = "IProjectData";

    // The project file's data; null when the project has no project file.
    virtual std::shared_ptr<const NProjectTools::CProjectFileData> getProjectFileData() const = 0;
    // The project's attribute definitions, names unique, in the project's order.
    virtual std::vector<SAttributeDefinition> getAttributeDefinitions() const = 0;
    // The project's configuration lists by key.
    virtual std::map<std::int32_t, std::vector<std::string>> getConfigurationLists() const = 0;
    // The name of the project's design flow ("SK", "NETLIST", "BoardFlow", ...); may be empty.
    // HDL role "flow name": the flow whose push service the options source is asked for.
    virtual std::string getFlowName() const = 0;
    // The project's property definitions; never null.
    virtual std::shared_ptr<const IPropertyDefinitionSource> getPropertyDefinitions() const = 0;
    // Further property definitions asked when the first refuse a value; null when the project has none.
    virtual std::shared_ptr<const IPropertyDefinitionSource> getSecondaryPropertyDefinitions() const = 0;
    // The source of the project's property names; null when the project has none.
    virtual std::shared_ptr<const IPropertyNameSource> getPropertyNameSource() const { return nullptr; }
    // Operation 9: the configuration source; null when the project has none.
    virtual std::shared_ptr<IProjectConfigSource> getConfigSource() const { return nullptr; }
    // Operation 3: the design object; null when the project has no project file.
    virtual std::shared_ptr<IProjectDesign> getDesign() const { return nullptr; }
    // HDL role "options source": the HDL options of the project's components and, from it, the push service for a
    // flow name (HwLangTools.h); null when the project has none.
    virtual std::shared_ptr<NHwLangTools::IHdlOptionsSource> getHdlOptionsSource() const { return nullptr; }
    // HDL role "project file path": the project file; empty when the project has none.
    virtual std::string getProjectFilePath() const { return {}; }
    // HDL role "further text": the name of the project's design database; empty when the project has none.
    virtual std::string getHdlFurtherText() const { return {}; }
};

} // namespace SkR
