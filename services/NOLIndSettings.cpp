/*
 * Serves the standalone document's settings from the host configuration library, with a fixed
 * table of defaults behind it. The constructor takes the configuration of the first entry of
 * GetWDIRs; when none comes back but the file exists, it records the manager's last error and
 * reports it once per process. Both getters go through read. read asks the configuration for a
 * list, or for an attribute-keyed map when the key has an alternative name, and falls back to the
 * defaults. Writes and refresh always answer false, and the destructor hands the configuration
 * back to the manager.
 */
#include "services/NOLIndSettings.h"

#include "platform/host/SkConfiguration.h"
#include "platform/host/Utf8Path.h"
#include "platform/host/WdirUtils.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

namespace NOL::IND {

namespace {

// How the standalone document names itself on the standard error stream, where its failures go.
constexpr char kComponent[] = "standalone block document";

// Writes the refusal of a configuration file once in the process: a document made for every print says it once.
void sayOnce(const std::string& problem) {
    // These statics are shared by every instance and every thread. Identical problem texts print
    // once, while a different text prints again.
    static std::mutex lock;
    static std::set<std::string> said;
    const std::lock_guard<std::mutex> guard(lock);
    if (said.insert(problem).second)
        std::fprintf(stderr, "%s: the configuration file cannot be used, its settings are not read: %s\n", kComponent,
                     problem.c_str());
}

// Every ", " separates two items; an empty text has none.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> items;
    if (text.empty())
        return items;
    std::size_t start = 0;
    // Only the two-character ", " separates. "1100, 850" gives {"1100", "850"}, "a,b" stays one
    // item, and a trailing ", " leaves a final empty item.
    for (std::size_t at = text.find(", "); at != std::string::npos; at = text.find(", ", start)) {
        items.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    items.push_back(text.substr(start));
    return items;
}

} // namespace

const std::map<std::string, std::vector<std::string>>& CNOLIndSettings::defaults() {
    // The table is built on the first call only, under the language's guarantee for static
    // initialisation.
    static const std::map<std::string, std::vector<std::string>> table = [] {
        const std::pair<const char*, const char*> texts[] = {
            {"ZELBLOCK", "0x0060c0, 0x000000"},
            {"ZELBUS", "0x0060c0, 0x000000"},
            {"ZELCOMPONENT", "0x80b0e0, 0x000000"},
            {"ZELDIFFPAIR", "0xe02020, 0x000000"},
            {"ZELEDITCELL", "0xe0e0e0, 0x000000"},
            {"ZELFPGA", "0x80b0e0, 0x000000"},
            {"ZELFUB", "0x80b0e0, 0x000000"},
            {"ZELGROUP", "0x0040c0, 0x000000"},
            {"ZELHIGHLIGHT_LAYER", "0xff00ff, 0x000000"},
            {"ZELINVALIDCELL", "0xb0b0b0, 0x000000"},
            {"ZELNET", "0xe02020, 0x000000"},
            {"ZELNETS", "0xe02020, 0x000000"},
            {"ZELPIN", "0x80b0e0, 0x000000"},
            {"ZELPORT", "0x0040c0, 0x000000"},
            {"ZELSYMBOL", "0x80b0e0, 0x000000"},
            {"ZEL_HIDDEN_PRPS", ""},
            {"A_SIZE", "1100, 850"},
            {"B_SIZE", "1700, 1100"},
            {"C_SIZE", "2200, 1700"},
            {"D_SIZE", "3400, 2200"},
            {"E_SIZE", "4400, 3400"},
            {"A4_SIZE", "1169.2913, 826.77165"},
            {"A3_SIZE", "1653.5433, 1169.2913"},
            {"A2_SIZE", "2338.5827, 1653.5433"},
            {"A1_SIZE", "3311.0236, 2338.5827"},
            {"A0_SIZE", "4681.1024, 3311.0236"},
            {"Z_SIZE", "100, 100"},
            {"NOL_SYMBOL_FORMAT", "$(Name)$(Symbol)"},
            {"NOL_COMPONENTS_IN_COLUMNS", "1"},
            {"NOL_AUTOFIT", "1"},
            {"NOL_CELLS_SHOW_NAME", "1"},
            {"NOL_CELLS_SHOW_DIRECTION", "1"},
            {"NOL_CELLS_SHOW_PIN_NUMBER", "1"},
            {"NOL_PINSDROPDOWNLIST_SHOW_NAME", "1"},
            {"NOL_PINSDROPDOWNLIST_SHOW_DIRECTION", "1"},
            {"NOL_PINSDROPDOWNLIST_SHOW_PIN_NUMBER", "1"},
            {"NOL_SLICEANDDICE_NETS_SHOW_MODE", "0"},
        };
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& [key, text] : texts)
            out.emplace(key, split(text));
        return out;
    }();
    return table;
}

CNOLIndSettings::CNOLIndSettings(const std::string& workDirectory) : m_workDirectory(workDirectory) {
    try {
        // The constructor's workDirectory argument is only stored. The configuration comes from
        // this list, and any exception here leaves m_configuration null.
        const std::vector<std::string> directories = SkR::WdirUtils::GetWDIRs();
        if (directories.empty())
            return;
        NSkConfiguration::ISkConfigurationManager& manager = NSkConfiguration::ISkConfigurationManager::Instance();
        m_configuration = manager.GetConfiguration(directories.front());
        // A folder without the file is no refusal; a file that is there and refused would leave the user's colours
        // and formats unread without a word.
        std::error_code error;
        // The error_code overload does not throw. If existence cannot be checked, it answers false
        // and nothing is reported.
        if (!m_configuration && std::filesystem::exists(NProjectTools::utf8ToPath(directories.front()) /
                                                            NSkConfiguration::ISkConfigurationManager::fileName,
                                                        error)) {
            // The text is kept on this instance even when sayOnce stays silent because it was
            // already printed.
            m_configurationProblem = manager.GetLastError();
            sayOnce(m_configurationProblem);
        }
    } catch (const std::exception&) {
        // No configuration: every read answers false.
        m_configuration = nullptr;
    }
}

CNOLIndSettings::~CNOLIndSettings() {
    // The configuration is released only if one was obtained. Copying is deleted, so it cannot be
    // released twice.
    if (m_configuration)
        NSkConfiguration::ISkConfigurationManager::Instance().ReleaseConfiguration(m_configuration);
}

bool CNOLIndSettings::read(const NOLSettings::SNOLSettingKey& key, std::vector<std::string>& out) const {
    // Without a configuration even the defaults are not consulted, so every read answers false.
    if (!m_configuration)
        return false;
    const std::string& attribute = key.altName;
    if (attribute.empty()) {
        std::vector<std::string> items;
        // A list that exists but is empty counts as absent and falls through to the defaults.
        if (m_configuration->GetList(key.section, key.name, items) && !items.empty()) {
            out = std::move(items);
            return true;
        }
    } else {
        std::map<std::string, std::string> entries;
        if (m_configuration->GetAttributeMap(key.section, key.name, attribute, entries) && !entries.empty()) {
            out.clear();
            // Only the values are kept, in the map's sorted order of entry names.
            for (const auto& [entry, value] : entries)
                out.push_back(value);
            return true;
        }
    }
    // The fallback looks up the attribute when one is given, otherwise the name; the section plays
    // no part. For example, name "A_SIZE" with nothing configured gives {"1100", "850"}.
    const auto found = defaults().find(attribute.empty() ? key.name : attribute);
    if (found == defaults().end())
        return false;
    out = found->second;
    return true;
}

bool CNOLIndSettings::getStringList(const NOLSettings::SNOLSettingKey& key, std::vector<std::string>& out) {
    try {
        std::vector<std::string> items;
        if (!read(key, items))
            return false;
        // The items are appended, so whatever the caller already had in out stays ahead of them.
        out.insert(out.end(), items.begin(), items.end());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CNOLIndSettings::getString(const NOLSettings::SNOLSettingKey& key, std::string& out) {
    try {
        std::vector<std::string> items;
        if (!read(key, items))
            return false;
        // A default that splits to no items, such as ZEL_HIDDEN_PRPS, still answers true but
        // leaves out untouched.
        if (!items.empty())
            out = items.front();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CNOLIndSettings::setStringList(const NOLSettings::SNOLSettingKey&, const std::vector<std::string>&) {
    return false;
}

bool CNOLIndSettings::refresh() {
    return false;
}

} // namespace NOL::IND
