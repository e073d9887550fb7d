/*
 * Tests the engine's two host channels: the output channel, which queues messages and drains them
 * into the host's output-pane tabs on a timer, and the settings provider, which reads and writes
 * settings through the host's automation object. The fixture puts the output timers on a manual
 * clock and registers the string-list class before each test. It destroys any engine instance
 * before undoing both. CFailingApplication wraps the host's application object so that calls to
 * one dispatch id return an error, which shows how delivery and settings calls answer host errors.
 */
#include "app/NOLApp.h"
#include "app/NOLAppProperties.h"
#include "app/NOLEntry.h"
#include "app/NOLHostLink.h"
#include "app/NOLKsOutput.h"
#include "app/NOLOutputTimer.h"
#include "app/NOLSkSettingsProvider.h"
#include "platform/hostapp/StringList.h"
#include "platform/mfc/ManualTimers.h"
#include "tests/app/EngineHost.h"

#include <gtest/gtest.h>

namespace NOL::TEST::HostChannelsTest {

using namespace NOL::NOLAPP;
using namespace NOL::NOLSettings;
using NOL::NOLOUTPUT::CNOLKsOutput;
using NOL::TEST::SEngineHost;

namespace {

// The host application with one member that fails: on its nth call, or on every call when n is 0.
class CFailingApplication : public Automation::IObject {
public:
    // The counter counts only calls to the failing id, so nth 3 means the third such call, however
    // many other members were called in between.
    CFailingApplication(Automation::ObjectPtr application, Automation::DispId failing, int nth)
        : m_application(std::move(application)), m_failing(failing), m_nth(nth) {}

    // Name lookup is always passed through, so the failing member still resolves to its id and
    // only invoking it answers the error.
    Automation::Result<Automation::DispId> idOfName(std::string_view name) override {
        return m_application->idOfName(name);
    }
    Automation::Result<Automation::Value> invoke(Automation::DispId id, Automation::InvokeKind kind,
                                                 std::span<const Automation::Value> args) override {
        // The short-circuit keeps m_calls unchanged when nth is 0. With nth 3, only the third call
        // fails: later calls make m_calls 4, 5, and so on, never equal to 3 again, so they reach
        // the host.
        if (id == m_failing && (m_nth == 0 || ++m_calls == m_nth))
            return Automation::Error{Automation::Codes::kFail, "host refused"};
        return m_application->invoke(id, kind, args);
    }

private:
    Automation::ObjectPtr m_application;
    Automation::DispId m_failing;
    int m_nth;
    int m_calls = 0;
};

// The host model with the string-list class registered and the drain timers on a manual clock.
class HostChannels : public ::testing::Test {
protected:
    // The timer service is installed before any engine or channel exists, so every drain timer
    // they start runs on the manual clock and advances only through timers.advance.
    HostChannels() {
        NOL::NOLOUTPUT::setOutputTimerService(&timers);
        registerHostClass(Kestrel::Ids::kStringListProgId, [] { return std::make_shared<Kestrel::CStringList>(); });
    }
    ~HostChannels() override {
        // The engine is destroyed first, while its timer service and the string-list class are
        // still in place; only then are the class and the service removed.
        CNOLApp::destroy();
        registerHostClass(Kestrel::Ids::kStringListProgId, {});
        NOL::NOLOUTPUT::setOutputTimerService(nullptr);
    }

    Kestrel::COutputPane& pane() { return env.host->application().output(); }
    Kestrel::CSettingsStore& store() { return env.host->application().settings(); }
    Automation::ObjectPtr application() { return env.host->applicationObject(); }

    // Members are built in declaration order, so clock exists before timers binds to it, and
    // timers is destroyed before clock.
    SEngineHost env;
    Mfc::CManualClock clock;
    Mfc::CManualTimerService timers{clock};
};

// Half-open range: numbered("m", 0, 3) gives m0, m1, m2, and from equal to to gives an empty list.
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> texts;
    for (int i = from; i < to; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

} // namespace

TEST_F(HostChannels, AttachedEngineDrainsIntoTheHostsTabsTenPerTick) {
    nol_create_instance(env.face.get());
    CNOLApp* engine = CNOLApp::instance();
    ASSERT_NE(engine->getOutput(), nullptr);
    EXPECT_TRUE(engine->getOutput()->isEnabled());
    ASSERT_NE(engine->getSettingsProvider(), nullptr);

    // An empty tab name lands in the "Output" tab, as the first check after the tick shows.
    engine->getOutput()->post("plain", "");
    engine->getOutput()->post("logged", "Log");
    timers.advance(50);
    EXPECT_EQ(pane().messages("Output"), std::vector<std::string>{"plain"});
    EXPECT_EQ(pane().messages("Log"), std::vector<std::string>{"logged"});

    for (const std::string& text : numbered("m", 0, 25))
        engine->getOutput()->post(text, "Log");
    // One message is already in "Log" and 25 are queued, at ten per 50 ms tick: 1 + 10 = 11, then
    // 21, then the last five make 26.
    const std::size_t perTick[] = {11, 21, 26};
    for (std::size_t want : perTick) {
        timers.advance(50);
        EXPECT_EQ(pane().messages("Log").size(), want) << "at " << clock.now() << " ms";
    }
    std::vector<std::string> expected{"logged"};
    for (const std::string& text : numbered("m", 0, 25))
        expected.push_back(text);
    EXPECT_EQ(pane().messages("Log"), expected);

    // Destroying the engine must stop its drain timer, while the timer service the fixture
    // installed stays in place.
    CNOLApp::destroy();
    EXPECT_EQ(timers.runningCount(), 0u);
    EXPECT_EQ(NOL::NOLOUTPUT::getOutputTimerService(), &timers) << "the engine keeps a service it did not install";
}

TEST_F(HostChannels, FailingDeliveryDropsThatMessageOnly) {
    // The third delivery to the output pane answers an error, so of m0 to m4 only m2 is lost and
    // the rest still arrive in order.
    CNOLKsOutput output(std::make_shared<CFailingApplication>(application(), Kestrel::DispIds::kOutput, 3));
    for (const std::string& text : numbered("m", 0, 5))
        output.post(text, "");
    // Standard error is captured around the flush only, so the report holds exactly the one line
    // about the dropped message.
    testing::internal::CaptureStderr();
    output.flush();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pane().messages("Output"), (std::vector<std::string>{"m0", "m1", "m3", "m4"}));
    EXPECT_EQ(report, "Error: output pane: host refused (message dropped: m2)\n");
}

TEST_F(HostChannels, DestroyedChannelDeliversWhatIsQueued) {
    auto output = std::make_unique<CNOLKsOutput>(application());
    output->enable(true);
    for (const std::string& text : numbered("q", 0, 13))
        output->post(text, "Log");
    // Destroying the channel delivers all 13 queued messages at once, more than one tick's ten,
    // without the clock moving, and leaves no timer running.
    output.reset();
    EXPECT_EQ(pane().messages("Log"), numbered("q", 0, 13));
    EXPECT_EQ(timers.runningCount(), 0u);

    // Without a host there is no one to deliver to.
    CNOLKsOutput orphan(nullptr);
    // A channel with no host accepts a post without crashing; there is nothing to check
    // afterwards.
    orphan.post("lost", "");
}

TEST_F(HostChannels, SettingsReadsOverTheHost) {
    // "empty" holds an empty list and "blank" holds one empty string; the two read differently
    // below.
    ASSERT_TRUE(store().set("empty", {}));
    ASSERT_TRUE(store().set("blank", {""}));
    CNOLSkSettingsProvider provider(application());
    CNOLAppProperties properties(&provider);

    // Nothing or an empty list is no value: the caller's default stands.
    bool flag = true;
    int number = 7;
    EXPECT_FALSE(properties.getBool({"S", "absent", ""}, flag));
    EXPECT_FALSE(properties.getInt({"S", "absent", ""}, number));
    EXPECT_FALSE(properties.getBool({"S", "empty", ""}, flag));
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 7);
    std::string text = "x";
    // The provider answers true for an empty list yet leaves the text as it was, while the
    // properties layer above answers false for the same key.
    EXPECT_TRUE(provider.getString({"S", "empty", ""}, text));
    EXPECT_EQ(text, "x");
    EXPECT_TRUE(properties.getString({"S", "blank", ""}, text));
    EXPECT_EQ(text, "");

    // Only the exact text "1" reads as true; "true", "yes" and "01" still answer true as found but
    // give false.
    const std::pair<const char*, bool> flags[] = {{"1", true}, {"true", false}, {"yes", false}, {"01", false}};
    for (const auto& [stored, expected] : flags) {
        ASSERT_TRUE(store().set("flag", {stored}));
        // The flag starts opposite to the expected value, so each check proves that the read wrote
        // it.
        flag = !expected;
        EXPECT_TRUE(properties.getBool({"S", "flag", ""}, flag)) << stored;
        EXPECT_EQ(flag, expected) << stored;
    }
    // Numbers take their leading integer: "12ab" gives 12, text with no digits gives 0, and a
    // leading space before a sign is allowed.
    const std::pair<const char*, int> numbers[] = {{"12ab", 12}, {"ab", 0}, {" -3", -3}};
    for (const auto& [stored, expected] : numbers) {
        ASSERT_TRUE(store().set("number", {stored}));
        number = 99;
        EXPECT_TRUE(properties.getInt({"S", "number", ""}, number)) << stored;
        EXPECT_EQ(number, expected) << stored;
    }

    ASSERT_TRUE(store().set("list", {"a", "b", "c"}));
    std::vector<std::string> list{"kept"};
    // The list read appends to what the caller holds: "kept" stays first.
    EXPECT_TRUE(provider.getStringList({"S", "list", ""}, list));
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "a", "b", "c"}));
    // A string read of a list of several values gives its first value.
    EXPECT_TRUE(provider.getString({"S", "list", ""}, text));
    EXPECT_EQ(text, "a");
    EXPECT_TRUE(provider.refresh());
}

// When both names hold a value the read takes the alternative name, but the write goes to the key
// name only, keeping the empty middle value, and leaves the alternative's value alone.
TEST_F(HostChannels, AlternativeNameIsReadAndKeyNameWritten) {
    ASSERT_TRUE(store().set("main", {"M"}));
    ASSERT_TRUE(store().set("alt", {"A"}));
    CNOLSkSettingsProvider provider(application());
    const SNOLSettingKey key{"S", "main", "alt"};
    std::string text;
    EXPECT_TRUE(provider.getString(key, text));
    EXPECT_EQ(text, "A");
    EXPECT_TRUE(provider.setStringList(key, {"w1", "", "w3"}));
    EXPECT_EQ(store().get("main"), (std::vector<std::string>{"w1", "", "w3"}));
    EXPECT_EQ(store().get("alt"), std::vector<std::string>{"A"});
}

TEST_F(HostChannels, HostFailuresAnswerFalse) {
    ASSERT_TRUE(store().set("k", {"v"}));
    const SNOLSettingKey key{"S", "k", ""};
    std::string text = "kept";
    std::vector<std::string> list;

    // With every settings read refused, both reads answer false and leave the caller's text and
    // list untouched.
    CNOLSkSettingsProvider failingRead(
        std::make_shared<CFailingApplication>(application(), Kestrel::DispIds::kGetSettings, 0));
    EXPECT_FALSE(failingRead.getString(key, text));
    EXPECT_FALSE(failingRead.getStringList(key, list));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(list.empty());

    CNOLSkSettingsProvider failingWrite(
        std::make_shared<CFailingApplication>(application(), Kestrel::DispIds::kSetSettings, 0));
    // A refused write answers false, and the store keeps its old value.
    EXPECT_FALSE(failingWrite.setStringList(key, {"new"}));
    EXPECT_EQ(store().get("k"), std::vector<std::string>{"v"});

    // A provider with no host answers false for reads and writes alike.
    CNOLSkSettingsProvider noHost(nullptr);
    EXPECT_FALSE(noHost.getString(key, text));
    EXPECT_FALSE(noHost.setStringList(key, {"new"}));

    // Without the string-list class nothing can be written, and nothing is thrown.
    registerHostClass(Kestrel::Ids::kStringListProgId, {});
    CNOLSkSettingsProvider provider(application());
    EXPECT_FALSE(provider.setStringList(key, {"new"}));
    EXPECT_EQ(store().get("k"), std::vector<std::string>{"v"});
}

TEST_F(HostChannels, EngineSettingsWriteAndReadBack) {
    nol_create_instance(env.face.get());
    CNOLSettingsProvider* provider = CNOLApp::instance()->getSettingsProvider();
    ASSERT_NE(provider, nullptr);
    CNOLAppProperties properties(provider);
    // The engine's own provider writes through the host, so the value appears in the host's store
    // and "1" reads back as true.
    EXPECT_TRUE(properties.setStringList({"S", "NOL_AUTOFIT", ""}, {"1"}));
    bool on = false;
    EXPECT_TRUE(properties.getBool({"S", "NOL_AUTOFIT", ""}, on));
    EXPECT_TRUE(on);
    EXPECT_EQ(store().get("NOL_AUTOFIT"), std::vector<std::string>{"1"});
}

} // namespace NOL::TEST::HostChannelsTest
