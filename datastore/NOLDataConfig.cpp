/*
 * Loads a project's conventions and answers queries on them. load(), run by the constructor,
 * resets the attribute registries to their fixed entries, then reads the host's project data: bus
 * brackets, symbol libraries, one name entry per attribute definition, the configuration lists
 * under internal ids, and the flow name that decides the differential-pair attribute name. The
 * list and attribute queries read only what the last load and later add or remove calls left. Each
 * registry is a set of (name, kind id) pairs plus a map keyed by name.
 */
#include "datastore/NOLDataConfig.h"

#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/host/AttributeNames.h"
#include "platform/host/ProjectData.h"
#include "platform/host/PropertyMangler.h"

#include <iterator>

namespace NOL::NOLDATALAYER {
namespace {

// The host's property type of the flow's own "DIFF_PAIR".
constexpr int diffPairPropertyType = 5;

// Read by getCopyConstraintsOverwritesValues; the answer starts false and changes only if getBool
// writes the value.
const NOLSettings::SNOLSettingKey copyConstraintsKey{"Sketchor/SETTINGS", "COPY_CONSTRAINTS_OVERWRITES_VALUES", ""};

// Where each configuration list of the project goes: key 0 to 6 into the plain lists under the ids 1, 2, 3, 4, 9,
// 5, 6; keys 8 and 9 into the mapped lists under 7 and 8. Key 7 and keys above 9 are not used.
constexpr std::int32_t plainListIds[] = {1, 2, 3, 4, 9, 5, 6};
// Example: key 9 gives mappedListIds[9 - 8], so its list is kept under id 8.
constexpr std::int32_t firstMappedKey = 8;
constexpr std::int32_t mappedListIds[] = {7, 8};

// The kinds an attribute definition's owner code names, in the order their type numbers are tried.
std::vector<CNOLObjectType> kindsOfOwner(std::uint8_t owner) {
    // Owner any yields ten kinds, the none type last. An owner code matching no branch yields an
    // empty list, so its definition adds no name.
    std::vector<CNOLObjectType> kinds;
    if (owner == SkR::AttributeOwner::any || owner == SkR::AttributeOwner::instance)
        kinds.insert(kinds.end(), {CNOLDsgnComp::isType, CNOLDsgnFub::isType, CNOLDsgnFPGA::isType,
                                   CNOLDsgnSymbol::isType, CNOLDsgnCompDef::isType, CNOLDsgnFubDef::isType,
                                   CNOLDsgnFPGADef::isType, CNOLDsgnSymbolDef::isType});
    if (owner == SkR::AttributeOwner::any || owner == SkR::AttributeOwner::pin)
        kinds.push_back(CNOLDsgnPin::isType);
    if (owner == SkR::AttributeOwner::any || owner == SkR::AttributeOwner::net)
        kinds.push_back(CNOLDsgnNet::isType);
    if (owner == SkR::AttributeOwner::any)
        kinds.push_back(noneObjectType);
    return kinds;
}

// The entry at an index of the list with that id; null when there is none.
const std::string* entryAt(const std::map<std::int32_t, std::vector<std::string>>& lists, std::int32_t id, int index) {
    // A missing list, a negative index or one past the end all answer null; callers then leave
    // their output untouched.
    const auto it = lists.find(id);
    if (it == lists.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size())
        return nullptr;
    return &it->second[static_cast<std::size_t>(index)];
}

// An empty name changes nothing. The pair set ignores a repeated pair, but the name's count still
// grows: adding "X" for nets twice leaves one pair and a count raised by two.
void addTo(std::set<std::pair<std::string, std::uint8_t>>& pairs, std::map<std::string, std::int32_t>& names,
           const std::string& name, const CNOLObjectType& type) {
    if (name.empty())
        return;
    pairs.emplace(name, type.getId());
    ++names[name];
}

} // namespace

CNOLDataConfig::CNOLDataConfig(NOLSettings::CNOLSettingsProvider* provider) : CNOLPrefBase(provider) {
    // Loading here makes the configuration usable as soon as it is built; onApplySettings of the
    // provider loads again.
    load();
}

CNOLDataConfig::~CNOLDataConfig() = default;

const std::string& CNOLDataConfig::getPinTypeKey() {
    static const std::string key = "PINTYPE";
    return key;
}

const std::string& CNOLDataConfig::getPinNumberKey() {
    static const std::string key = "Pin Number";
    return key;
}

const std::string& CNOLDataConfig::getDiffPairKey() {
    static const std::string key = "DIFF_PAIR";
    return key;
}

const std::string& CNOLDataConfig::getPowerSupplyNetKey() {
    static const std::string key = "Power Supply Net";
    return key;
}

const std::string& CNOLDataConfig::getNegativePostfix() {
    static const std::string postfix = "_n";
    return postfix;
}

const std::string& CNOLDataConfig::getPositivePostfix() {
    static const std::string postfix = "_p";
    return postfix;
}

void CNOLDataConfig::load() {
    // Each load starts from an empty library set and from entry 0 of the plain lists.
    m_symbolLibs = std::make_unique<NProjectTools::CSymbolLibs>();
    m_valueIndex = 0;

    m_refDesAttrName = NSkRUtils::NAttributeNames::refDesignator();
    m_globalSignalAttrName = NSkRUtils::NAttributeNames::globalSignalName();

    // The registries start again from the fixed attributes; what was added since the last load goes.
    m_specialAttributes = {{getDiffPairKey(), CNOLDsgnNet::isType.getId()},
                           {getDiffPairKey(), CNOLDsgnBus::isType.getId()},
                           {getPinNumberKey(), CNOLDsgnPin::isType.getId()},
                           {m_globalSignalAttrName, CNOLDsgnSymbolDef::isType.getId()}};
    // Each name counts once here, although the differential-pair name is registered for both nets
    // and buses.
    m_specialAttributeNames = {{getDiffPairKey(), 1}, {getPinNumberKey(), 1}, {m_globalSignalAttrName, 1}};
    m_attributes = {{getPinTypeKey(), CNOLDsgnPin::isType.getId()}};
    m_attributeNames = {{getPinTypeKey(), 1}};

    // Without the host's project data (no factory, or it gives nothing) the project's part stays as it was.
    const std::shared_ptr<SkR::IProjectData> project = SkR::createInterface<SkR::IProjectData>();
    // This return leaves the new, empty library set and the reset registries, but the lists, bus
    // brackets, flow name and differential-pair name stay as the previous load left them.
    if (!project)
        return;

    if (const auto fileData = project->getProjectFileData()) {
        m_busBrackets = fileData->getBusBrackets();
        // A project file with a broken library list leaves no library loaded; finding symbols then fails there.
        m_symbolLibs->Load(*fileData);
    }

    // Names are unique: the first kind inserted for a name wins.
    for (const SkR::SAttributeDefinition& definition : project->getAttributeDefinitions())
        for (const CNOLObjectType& kind : kindsOfOwner(definition.owner))
            m_attributeNames.emplace(definition.name, kind.getId());

    // The lists are cleared only once project data exists, so every key not mapped is dropped
    // rather than kept from before.
    m_listSettings.clear();
    m_mappedSettings.clear();
    for (const auto& [key, list] : project->getConfigurationLists()) {
        // Example: key 4 goes to plain id 9 and key 5 to id 5; key 7 matches neither branch and is
        // dropped.
        if (key >= 0 && key < static_cast<std::int32_t>(std::size(plainListIds)))
            m_listSettings[plainListIds[key]] = list;
        else if (key >= firstMappedKey && key < firstMappedKey + static_cast<std::int32_t>(std::size(mappedListIds)))
            m_mappedSettings[mappedListIds[key - firstMappedKey]] = list;
    }

    m_flowName = project->getFlowName();
    // Empty in every flow but the netlist flow, where it becomes "DIFF_PAIR" mangled with property
    // type 5.
    m_diffPairAttrName.clear();
    if (m_flowName == "NETLIST")
        SkR::Utils::CPropertyMangler::Mangle(getDiffPairKey(), diffPairPropertyType, m_diffPairAttrName);
}

void CNOLDataConfig::getFlowType(int& type) const {
    // Names must match exactly; an empty or unknown flow name gives FLOW_OTHER.
    if (m_flowName == "SK")
        type = FLOW_SK;
    else if (m_flowName == "BoardFlow")
        type = FLOW_BOARD;
    else if (m_flowName == "NETLIST")
        type = FLOW_NETLIST;
    else
        type = FLOW_OTHER;
}

bool CNOLDataConfig::getCopyConstraintsOverwritesValues() const {
    bool overwrite = false;
    getBool(copyConstraintsKey, overwrite);
    return overwrite;
}

bool CNOLDataConfig::hasListSetting(std::int32_t id, std::string& out) const {
    // Plain lists are always read at m_valueIndex, which load sets to 0, so this answers the first
    // entry.
    const std::string* entry = entryAt(m_listSettings, id, m_valueIndex);
    if (!entry)
        return false;
    out = *entry;
    return true;
}

bool CNOLDataConfig::getListSetting(std::int32_t id, std::string& out, int index) const {
    // Mapped lists are read at the caller's index instead; a bad id or index leaves out unchanged.
    const std::string* entry = entryAt(m_mappedSettings, id, index);
    if (!entry)
        return false;
    out = *entry;
    return true;
}

bool CNOLDataConfig::getMappedValue(std::int32_t id, const std::string& value) const {
    const auto it = m_mappedSettings.find(id);
    if (it == m_mappedSettings.end())
        return false;
    for (const std::string& entry : it->second) {
        // Only the text after the first colon is compared: "a:b:c" matches "b:c". An entry with no
        // colon is compared whole.
        const std::size_t colon = entry.find(':');
        if ((colon == std::string::npos ? entry : entry.substr(colon + 1)) == value)
            return true;
    }
    return false;
}

bool CNOLDataConfig::getSymbolLibPath(const std::string& name, std::string& out) const {
    // No library set, or a library the set cannot place (empty path), answers false with out
    // unchanged.
    if (!m_symbolLibs)
        return false;
    std::string path = m_symbolLibs->GetLibPath(name);
    if (path.empty())
        return false;
    out = std::move(path);
    return true;
}

void CNOLDataConfig::addAttribute(const std::string& name, const CNOLObjectType& type) {
    addTo(m_attributes, m_attributeNames, name, type);
}

void CNOLDataConfig::removeAttribute(const std::string& name, const CNOLObjectType& type) {
    // Only the pair goes; the name's count stays, so isSpecialAttributeName still answers true
    // after its special entry is removed.
    m_attributes.erase({name, type.getId()});
}

bool CNOLDataConfig::isAttributeOf(const std::string& name, const CNOLObjectType& type) const {
    return m_attributes.count({name, type.getId()}) != 0;
}

void CNOLDataConfig::addSpecialAttribute(const std::string& name, const CNOLObjectType& type) {
    addTo(m_specialAttributes, m_specialAttributeNames, name, type);
}

void CNOLDataConfig::removeSpecialAttribute(const std::string& name, const CNOLObjectType& type) {
    m_specialAttributes.erase({name, type.getId()});
}

bool CNOLDataConfig::isSpecialAttributeOf(const std::string& name, const CNOLObjectType& type) const {
    return m_specialAttributes.count({name, type.getId()}) != 0;
}

// Matches by name alone, whatever kinds the name was registered for.
bool CNOLDataConfig::isSpecialAttributeName(const std::string& name) const {
    return m_specialAttributeNames.count(name) != 0;
}

} // namespace NOL::NOLDATALAYER
