#pragma once

// The host's project-data interface, registered as "IProjectData": the conventions of the open project.

#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectFileData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SkR {

// Answers whether a value may be given to a property.
class IPropertyDefinitionSource {
public:
    virtual ~IPropertyDefinitionSource() = default;
    // True when the source defines the property and the value fits the definition; a property the source does
    // not define takes no value from it.
    virtual bool isValidValue(const std::string& propertyName, const std::string& value) const = 0;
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
    virtual std::string getFlowName() const = 0;
    // The project's property definitions; never null.
    virtual std::shared_ptr<const IPropertyDefinitionSource> getPropertyDefinitions() const = 0;
    // Further property definitions asked when the first refuse a value; null when the project has none.
    virtual std::shared_ptr<const IPropertyDefinitionSource> getSecondaryPropertyDefinitions() const = 0;
};

} // namespace SkR
