/*
 * Checks how CNOLPrefBase turns a provider's string lists into strings, booleans, integers and
 * lists, using an in-memory provider whose reads go by a key's read name and whose writes go by
 * its own name. A key whose read name matches failing refuses every read, standing for a broken
 * source. With no provider every call fails and the caller's outputs stay as they were. The last
 * test checks which pin directions are accepted.
 */
#include "app/NOLPinDirection.h"
#include "app/NOLSettingsProvider.h"

#include <gtest/gtest.h>
#include <map>

namespace NOL::TEST::SettingsTest {

using namespace NOL::NOLSettings;

namespace {

// Settings kept in memory, as the host keeps them: lists of strings under a key name. A key can be made to fail.
class MemorySettings : public CNOLSettingsProvider {
public:
    std::map<std::string, std::vector<std::string>> values;
    std::string failing;

    // operator[] creates an empty list for an unknown name, so an absent key reads as success with
    // nothing appended; CNOLPrefBase still reports it as missing, as the tests below show.
    bool getStringList(const SNOLSettingKey& key, std::vector<std::string>& out) override {
        if (key.getReadName() == failing)
            return false;
        const auto& list = values[key.getReadName()];
        out.insert(out.end(), list.begin(), list.end());
        return true;
    }
    // An empty list leaves out untouched yet returns true, so the provider alone does not tell an
    // absent key from a present one.
    bool getString(const SNOLSettingKey& key, std::string& out) override {
        if (key.getReadName() == failing)
            return false;
        const auto& list = values[key.getReadName()];
        if (!list.empty())
            out = list.front();
        return true;
    }
    bool setStringList(const SNOLSettingKey& key, const std::vector<std::string>& list) override {
        // Writes go under key.name while reads use getReadName, so a key with an alternative name
        // reads one entry and writes another.
        values[key.name] = list;
        return true;
    }
    bool refresh() override { return true; }
};

// Every test key shares one section; alt is the optional alternative name.
SNOLSettingKey key(const std::string& name, const std::string& alt = "") {
    return {"Sketchor/SETTINGS", name, alt};
}

} // namespace

TEST(PrefBase, TypedReads) {
    MemorySettings settings;
    const CNOLPrefBase prefs(&settings);
    struct Case {
        const char* stored;
        bool asBool;
        int asInt;
    };
    // Only "1" reads as true; integers take a leading sign and digits after spaces, stop at other
    // text, read 0 when there are none, and clamp 99999999999 to 2147483647.
    const Case cases[] = {{"1", true, 1},       {"true", false, 0},
                          {"yes", false, 0},    {"01", false, 1},
                          {"12abc", false, 12}, {"abc", false, 0},
                          {"  -7", false, -7},  {"+3", false, 3},
                          {"", false, 0},       {"99999999999", false, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A second element is stored so the string read is seen to take the first; the outputs
        // start at values the reads must overwrite.
        settings.values["K"] = {c.stored, "second"};
        bool b = !c.asBool;
        int i = -1;
        std::string s = "stale";
        EXPECT_TRUE(prefs.getBool(key("K"), b));
        EXPECT_TRUE(prefs.getInt(key("K"), i));
        EXPECT_TRUE(prefs.getString(key("K"), s));
        EXPECT_EQ(b, c.asBool);
        EXPECT_EQ(i, c.asInt);
        EXPECT_EQ(s, c.stored);
    }
}

TEST(PrefBase, KeyWithoutValueOrFailingSourceLeavesTheCallersDefault) {
    MemorySettings settings;
    const CNOLPrefBase prefs(&settings);
    settings.values["EMPTYLIST"] = {};
    settings.values["EMPTYTEXT"] = {""};
    settings.failing = "broken";
    for (const char* name : {"absent", "EMPTYLIST", "broken"}) {
        SCOPED_TRACE(name);
        std::string s = "default";
        bool b = true;
        int i = 5;
        std::vector<std::string> list{"pre"};
        EXPECT_FALSE(prefs.getString(key(name), s));
        EXPECT_FALSE(prefs.getBool(key(name), b));
        EXPECT_FALSE(prefs.getInt(key(name), i));
        EXPECT_FALSE(prefs.getStringList(key(name), list));
        EXPECT_EQ(s, "default");
        EXPECT_TRUE(b);
        EXPECT_EQ(i, 5);
        EXPECT_EQ(list, std::vector<std::string>{"pre"});
    }
    // The empty text is a value.
    bool b = true;
    std::string s = "default";
    EXPECT_TRUE(prefs.getBool(key("EMPTYTEXT"), b));
    EXPECT_TRUE(prefs.getString(key("EMPTYTEXT"), s));
    EXPECT_FALSE(b);
    EXPECT_EQ(s, "");
    // The alternative name is the one asked for, even when only the key name holds a value.
    settings.values["MAIN"] = {"1"};
    b = false;
    // key("MAIN", "ALT") reads ALT, which is absent, so the read fails and b stays false although
    // MAIN holds 1.
    EXPECT_FALSE(prefs.getBool(key("MAIN", "ALT"), b));
    EXPECT_FALSE(b);
}

TEST(PrefBase, AlternativeNameIsReadButNotWritten) {
    MemorySettings settings;
    const CNOLPrefBase prefs(&settings);
    settings.values["ALT"] = {"a"};
    settings.values["MAIN"] = {"m"};
    std::string s;
    EXPECT_TRUE(prefs.getString(key("MAIN", "ALT"), s));
    EXPECT_EQ(s, "a");
    EXPECT_TRUE(prefs.setStringList(key("MAIN", "ALT"), {"x", "y"}));
    EXPECT_EQ(settings.values["MAIN"], (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(settings.values["ALT"], std::vector<std::string>{"a"});
    std::vector<std::string> list{"pre"};
    EXPECT_TRUE(prefs.getStringList(key("MAIN"), list));
    // getStringList appends to what the list held rather than replacing it.
    EXPECT_EQ(list, (std::vector<std::string>{"pre", "x", "y"}));
}

TEST(PrefBase, WithoutProviderEveryReadFails) {
    const CNOLPrefBase prefs(nullptr);
    std::string s = "kept";
    bool b = true;
    int i = 3;
    std::vector<std::string> list;
    EXPECT_EQ(prefs.getProvider(), nullptr);
    EXPECT_FALSE(prefs.getString(key("K"), s));
    EXPECT_FALSE(prefs.getBool(key("K"), b));
    EXPECT_FALSE(prefs.getInt(key("K"), i));
    EXPECT_FALSE(prefs.getStringList(key("K"), list));
    EXPECT_FALSE(prefs.setStringList(key("K"), list));
    EXPECT_EQ(s, "kept");
    EXPECT_TRUE(b);
    EXPECT_EQ(i, 3);
}

TEST(PinDirection, OnlyInputToAnalogAreOffered) {
    // Of -1 through 15, only 1 through 9 are accepted.
    for (int direction = -1; direction <= 15; ++direction)
        EXPECT_EQ(NOL::NOLAPP::isPinDirection(direction), direction >= 1 && direction <= 9) << direction;
}

} // namespace NOL::TEST::SettingsTest
