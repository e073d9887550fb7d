#pragma once

// The host project's conventions as the data store and the controller need them: the design flow, the attributes
// with a special meaning, the bus bracket pair, the project's attribute definitions and configuration lists, the
// symbol libraries and one host setting. Read from the host's project data ("IProjectData") and the host settings;
// a host without project data leaves the project's part as it was and the fixed part still stands.

#include "app/NOLSettingsProvider.h"
#include "model/NOLObjectUID.h"
#include "platform/host/SymbolLibs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NOL::NOLDATALAYER {

class CNOLDataConfig : public NOLSettings::CNOLPrefBase {
public:
    // Design-flow kinds, by the project's flow name.
    enum enumFlowType { FLOW_OTHER = 0, FLOW_SK = 1, FLOW_NETLIST = 2, FLOW_BOARD = 3 };

    // The settings provider may be null: the setting then reads false. Loads at once.
    explicit CNOLDataConfig(NOLSettings::CNOLSettingsProvider* provider);
    ~CNOLDataConfig() override;

    CNOLDataConfig(const CNOLDataConfig&) = delete;
    CNOLDataConfig& operator=(const CNOLDataConfig&) = delete;

    // Re-reads everything. What other parts read stays valid until the next load.
    void load();

    // "SK" 1, "BoardFlow" 3, "NETLIST" 2, any other name (the empty one too) 0.
    void getFlowType(int& type) const;
    const std::string& getFlowName() const { return m_flowName; }

    const std::string& getGlobalSignalAttrName() const { return m_globalSignalAttrName; }
    const std::string& getRefDesAttrName() const { return m_refDesAttrName; }
    // The net attribute that names a net's differential-pair partner: "DIFF_PAIR" in its stored form in the
    // netlist flow, empty in every other flow.
    const std::string& getDiffPairAttrName() const { return m_diffPairAttrName; }
    const std::string& getBusBrackets() const { return m_busBrackets; }

    static const std::string& getPinTypeKey();
    static const std::string& getPinNumberKey();
    static const std::string& getDiffPairKey();
    static const std::string& getPowerSupplyNetKey();
    static const std::string& getNegativePostfix();
    static const std::string& getPositivePostfix();

    // The host setting "COPY_CONSTRAINTS_OVERWRITES_VALUES", read anew on every call; false when it cannot be read.
    bool getCopyConstraintsOverwritesValues() const;

    // Which entry of a configuration list hasListSetting gives; 0 after each load.
    void setValueIndex(int index) { m_valueIndex = index; }
    int getValueIndex() const { return m_valueIndex; }
    // The entry at the value index of the list with that id (ids 1 to 6 and 9). False, out unchanged, when there
    // is no such list or entry.
    bool hasListSetting(std::int32_t id, std::string& out) const;
    // The entry at that index of the mapped list with that id (ids 7 and 8), whole ("key:value"). False, out
    // unchanged, when there is no such list or entry.
    bool getListSetting(std::int32_t id, std::string& out, int index) const;
    // Whether an entry of the mapped list with that id has the value after its first ":" (an entry without ":"
    // is its own value).
    bool getMappedValue(std::int32_t id, const std::string& value) const;
    // The folder of the named symbol library. False, out unchanged, when the project lists no such library.
    bool getSymbolLibPath(const std::string& name, std::string& out) const;

    // The attribute registry: (name, kind) pairs and how often each name was added. An empty name is not added.
    void addAttribute(const std::string& name, const CNOLObjectType& type);
    // Takes the pair out; the name's count stays.
    void removeAttribute(const std::string& name, const CNOLObjectType& type);
    bool isAttributeOf(const std::string& name, const CNOLObjectType& type) const;
    // Attribute names: the added ones with their counts, and the project's attribute definitions, each with the
    // type number of the first kind its owner code names.
    const std::map<std::string, std::int32_t>& getAttributeNames() const { return m_attributeNames; }

    // The special-attribute registry, the same way: attributes the block loader reads into the object itself.
    void addSpecialAttribute(const std::string& name, const CNOLObjectType& type);
    void removeSpecialAttribute(const std::string& name, const CNOLObjectType& type);
    bool isSpecialAttributeOf(const std::string& name, const CNOLObjectType& type) const;
    bool isSpecialAttributeName(const std::string& name) const;
    const std::map<std::string, std::int32_t>& getSpecialAttributeNames() const { return m_specialAttributeNames; }

private:
    using AttributeSet = std::set<std::pair<std::string, std::uint8_t>>;

    AttributeSet m_attributes;
    AttributeSet m_specialAttributes;
    std::map<std::string, std::int32_t> m_attributeNames;
    std::map<std::string, std::int32_t> m_specialAttributeNames;
    std::string m_globalSignalAttrName;
    std::string m_refDesAttrName;
    std::string m_flowName;
    std::string m_diffPairAttrName;
    std::map<std::int32_t, std::vector<std::string>> m_listSettings;
    std::map<std::int32_t, std::vector<std::string>> m_mappedSettings;
    std::int32_t m_valueIndex = 0;
    std::string m_busBrackets;
    std::unique_ptr<NProjectTools::CSymbolLibs> m_symbolLibs;
};

} // namespace NOL::NOLDATALAYER
