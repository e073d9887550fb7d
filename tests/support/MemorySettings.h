#pragma once

#include "app/NOLSettingsProvider.h"

#include <map>
#include <string>
#include <vector>

namespace NOL::TEST {

// The host's settings in memory: lists of strings under "section/name", the key's read name asked for. A key never
// stored reads as an empty list, as the host answers it. Counts the writes; the whole source can be made to fail.
class MemorySettings : public NOLSettings::CNOLSettingsProvider {
public:
    std::map<std::string, std::vector<std::string>> values;
    int writes = 0;
    bool failing = false;

    bool getStringList(const NOLSettings::SNOLSettingKey& key, std::vector<std::string>& out) override {
        if (failing)
            return false;
        const auto it = values.find(key.section + "/" + key.getReadName());
        if (it != values.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
        return true;
    }
    bool getString(const NOLSettings::SNOLSettingKey& key, std::string& out) override {
        std::vector<std::string> list;
        if (!getStringList(key, list))
            return false;
        if (!list.empty())
            out = list.front();
        return true;
    }
    bool setStringList(const NOLSettings::SNOLSettingKey& key, const std::vector<std::string>& list) override {
        ++writes;
        values[key.section + "/" + key.name] = list;
        return true;
    }
    bool refresh() override { return true; }
};

} // namespace NOL::TEST
