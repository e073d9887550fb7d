#pragma once

#include <string>
#include <vector>

namespace NOL::NOLSettings {

// A settings key: the section path, the key name and an alternative name that, when set, is read instead of the
// key name (writes always go to the key name).
struct SNOLSettingKey {
    std::string section;
    std::string name;
    std::string altName;

    const std::string& getReadName() const { return altName.empty() ? name : altName; }
};

// The source of the engine's preferences: lists of strings under a key, kept by the host.
class CNOLSettingsProvider {
public:
    virtual ~CNOLSettingsProvider() = default;
    // Appends the key's values.
    virtual bool getStringList(const SNOLSettingKey& key, std::vector<std::string>& out) = 0;
    // The key's first value; an empty list leaves out as it was and still answers true.
    virtual bool getString(const SNOLSettingKey& key, std::string& out) = 0;
    virtual bool setStringList(const SNOLSettingKey& key, const std::vector<std::string>& values) = 0;
    // Re-reads the source.
    virtual bool refresh() = 0;
};

// Base of every preference class: typed reads over a settings provider that it does not own (may be null). A key
// the source does not hold, or holds with an empty list, has no value: every read answers false and leaves the
// caller's value alone, so the caller's default stands (a fresh host must not read its switches as false). A key
// holding the empty string has a value, the empty text. A failing source or a missing provider answer false too.
class CNOLPrefBase {
public:
    explicit CNOLPrefBase(CNOLSettingsProvider* provider) : m_provider(provider) {}
    virtual ~CNOLPrefBase() = default;

    CNOLSettingsProvider* getProvider() const { return m_provider; }

    // The key's first value.
    bool getString(const SNOLSettingKey& key, std::string& out) const;
    // True exactly when the text is "1".
    bool getBool(const SNOLSettingKey& key, bool& out) const;
    // The text's leading decimal integer (optional blanks and sign), 0 when it does not begin with one.
    bool getInt(const SNOLSettingKey& key, int& out) const;
    // Reads straight into out; the caller guarantees a provider.
    bool queryString(const SNOLSettingKey& key, std::string& out) const;
    // Appends the key's values; false, out unchanged, when it has none.
    bool getStringList(const SNOLSettingKey& key, std::vector<std::string>& out) const;
    bool setStringList(const SNOLSettingKey& key, const std::vector<std::string>& values) const;

private:
    CNOLSettingsProvider* m_provider;
};

} // namespace NOL::NOLSettings
