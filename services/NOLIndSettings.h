#pragma once

// The settings of the standalone block document: read from the host's configuration library (the configuration of
// the first work directory), with built-in defaults for the keys the views read; writes are refused. A configuration
// file that is there but refused is said once, with the file and the reason.

#include "app/NOLExport.h"
#include "app/NOLSettingsProvider.h"

#include <map>
#include <string>
#include <vector>

namespace NSkConfiguration {
class ISkConfiguration;
}

namespace NOL::IND {

class NOL_ENGINE_API CNOLIndSettings : public NOLSettings::CNOLSettingsProvider {
public:
    // The host configuration is had here, from the first of the work directories; none when there is none.
    explicit CNOLIndSettings(const std::string& workDirectory);
    ~CNOLIndSettings() override;
    CNOLIndSettings(const CNOLIndSettings&) = delete;
    CNOLIndSettings& operator=(const CNOLIndSettings&) = delete;

    // The configuration's list (a key without alternative name) or the values of its attribute-keyed map (the
    // alternative name is the attribute); when it has none, the default of the name or of the attribute. False
    // without a host configuration, and when neither holds the key.
    bool getStringList(const NOLSettings::SNOLSettingKey& key, std::vector<std::string>& out) override;
    // The first item of the same answer.
    bool getString(const NOLSettings::SNOLSettingKey& key, std::string& out) override;
    bool setStringList(const NOLSettings::SNOLSettingKey& key, const std::vector<std::string>& values) override;
    bool refresh() override;

    const std::string& getWorkDirectory() const { return m_workDirectory; }
    bool hasConfiguration() const { return m_configuration != nullptr; }
    // Why the first work directory's configuration file was refused ("<file>:<line>: <reason>"), also written once
    // in the process to the standard error stream, where the standalone document's failures go; empty when it was read
    // or is not there.
    const std::string& configurationProblem() const { return m_configurationProblem; }
    // The built-in defaults, each text split at every ", ".
    static const std::map<std::string, std::vector<std::string>>& defaults();

private:
    bool read(const NOLSettings::SNOLSettingKey& key, std::vector<std::string>& out) const;

    std::string m_workDirectory;
    NSkConfiguration::ISkConfiguration* m_configuration = nullptr;
    std::string m_configurationProblem;
};

} // namespace NOL::IND
