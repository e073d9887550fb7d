#pragma once

#include "app/NOLSettingsProvider.h"
#include "platform/automation/AutomationObject.h"

#include <memory>

namespace NOL::NOLSettings {

// The settings provider over the host application: a key's values are the string list the host's settings getter
// answers for the read name (the alternative name when set); writing builds a new "Kestrel.StringList" and hands it
// to the settings setter under the key name. A failing host call, the creation of the list included, answers false.
class CNOLSkSettingsProvider : public CNOLSettingsProvider {
public:
    explicit CNOLSkSettingsProvider(Automation::ObjectPtr hostApplication);

    bool getStringList(const SNOLSettingKey& key, std::vector<std::string>& out) override;
    // An empty list leaves out as it was and answers true.
    bool getString(const SNOLSettingKey& key, std::string& out) override;
    bool setStringList(const SNOLSettingKey& key, const std::vector<std::string>& values) override;
    // The host is asked afresh on every read: nothing to do.
    bool refresh() override;

private:
    class Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace NOL::NOLSettings
