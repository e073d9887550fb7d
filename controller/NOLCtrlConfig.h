#pragma once

#include "datastore/NOLDataConfig.h"

#include <memory>
#include <string>

namespace SkR {
class IPropertyDefinitionSource;
}

namespace NOL::NOLCTRL {

// The controller's configuration: the project's conventions, two switches of the host settings, the check of a
// property value against the project's property definitions, and the suffixes of a differential pair's members.
class CNOLCtrlConfig : public NOLDATALAYER::CNOLDataConfig {
public:
    // The settings provider may be null (the data-access API's controller): both switches then read false. Takes
    // the definition sources from the host's project data; without it there are none.
    explicit CNOLCtrlConfig(NOLSettings::CNOLSettingsProvider* provider);
    ~CNOLCtrlConfig() override;

    // Re-reads the conventions and takes the definition sources anew.
    void refresh();

    // "AUTO_CONNECT_NEW_TAP" and "UNIQUE_LABEL": true when the host holds the key with a value other than "0" (an
    // empty value included); false for a missing key, a key that cannot be read, or no settings provider.
    bool isAutoConnectNewTap() const;
    bool isUniqueLabel() const;

    // Whether the project accepts the value for the property: the first definition source, else the second. A
    // project without definition sources (no project data) accepts every value.
    bool isPropertyValueValid(const std::string& name, const std::string& value) const;

    const std::string& getDiffPairNegativeSuffix() const { return getNegativePostfix(); }
    const std::string& getDiffPairPositiveSuffix() const { return getPositivePostfix(); }

private:
    void takeDefinitionSources();
    bool readSwitch(const char* key) const;

    std::shared_ptr<const SkR::IPropertyDefinitionSource> m_first;
    std::shared_ptr<const SkR::IPropertyDefinitionSource> m_second;
    // Whether the host's project data was there when the sources were taken.
    bool m_hasProjectData = false;
};

} // namespace NOL::NOLCTRL
