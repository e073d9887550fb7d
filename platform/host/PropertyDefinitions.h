#pragma once

// A table of property definitions: which values each property takes.

#include "platform/host/HostExport.h"
#include "platform/host/ProjectData.h"

#include <map>
#include <string>
#include <vector>

namespace SkR {

enum class EPropertyValueType {
    text,    // any value
    integer, // an optional sign and decimal digits
    real,    // a finite decimal number ("1", "-2.5", "3e-9")
    choice,  // one of the listed values, exactly
};

struct SPropertyDefinition {
    EPropertyValueType type = EPropertyValueType::text;
    std::vector<std::string> choices; // the values of a choice

    friend bool operator==(const SPropertyDefinition&, const SPropertyDefinition&) = default;
};

class NOL_HOST_API CPropertyDefinitions : public IPropertyDefinitionSource {
public:
    // False when the name is already defined (the first definition stays).
    bool define(const std::string& propertyName, const SPropertyDefinition& definition);
    const std::map<std::string, SPropertyDefinition>& getDefinitions() const { return m_definitions; }

    bool isValidValue(const std::string& propertyName, const std::string& value) const override;

private:
    std::map<std::string, SPropertyDefinition> m_definitions;
};

// Whether a value fits a definition.
bool fitsDefinition(const SPropertyDefinition& definition, const std::string& value);

} // namespace SkR
