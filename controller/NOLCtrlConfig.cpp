/*
 * Reads two on/off switches from one host settings section and checks property values against the
 * project's two definition sources. The sources are taken only at construction and at each
 * refresh, so they change only at those two points.
 */
#include "controller/NOLCtrlConfig.h"

#include "platform/host/ProjectData.h"

#include <vector>

namespace NOL::NOLCTRL {

namespace {

constexpr char settingsSection[] = "Sketchor/SETTINGS";

} // namespace

CNOLCtrlConfig::CNOLCtrlConfig(NOLSettings::CNOLSettingsProvider* provider) : CNOLDataConfig(provider) {
    takeDefinitionSources();
}

CNOLCtrlConfig::~CNOLCtrlConfig() = default;

void CNOLCtrlConfig::refresh() {
    load();
    takeDefinitionSources();
}

void CNOLCtrlConfig::takeDefinitionSources() {
    // With no project data both sources stay null and m_hasProjectData is false, so
    // isPropertyValueValid accepts every value.
    const std::shared_ptr<SkR::IProjectData> project = SkR::createInterface<SkR::IProjectData>();
    m_hasProjectData = project != nullptr;
    m_first = project ? project->getPropertyDefinitions() : nullptr;
    m_second = project ? project->getSecondaryPropertyDefinitions() : nullptr;
}

// The list read tells a missing key (no value) from an empty one (one empty text); the single-text read cannot.
bool CNOLCtrlConfig::readSwitch(const char* key) const {
    std::vector<std::string> values;
    // An empty list counts as a missing key. Only the first value is checked: "0" reads false, and
    // any other text, even empty, reads true.
    if (!getStringList({settingsSection, key, ""}, values) || values.empty())
        return false;
    return values.front() != "0";
}

bool CNOLCtrlConfig::isAutoConnectNewTap() const {
    return readSwitch("AUTO_CONNECT_NEW_TAP");
}

bool CNOLCtrlConfig::isUniqueLabel() const {
    return readSwitch("UNIQUE_LABEL");
}

bool CNOLCtrlConfig::isPropertyValueValid(const std::string& name, const std::string& value) const {
    if (!m_hasProjectData)
        return true;
    if (m_first && m_first->isValidValue(name, value))
        return true;
    return m_second && m_second->isValidValue(name, value);
}

} // namespace NOL::NOLCTRL
