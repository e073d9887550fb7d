/*
 * Tests the engine's C entry points and the CNOLApp singleton. Entry points called with no engine,
 * or with a created but unattached one, answer false or do nothing. Command messages go by id and
 * code to the dispatchers in the engine's tree, and broadcasts reach inactive dispatchers too.
 * Only the first host a creation attaches stays bound. Exceptions from handlers or guarded bodies
 * become a one-line "Error: " report and a failure value. Each fixture's TearDown destroys the
 * singleton, so every test starts without an engine.
 */
#include "app/NOLActionHandler.h"
#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLCommands.h"
#include "app/NOLEntry.h"
#include "app/NOLOutput.h"
#include "app/NolDocInfo.h"
#include "platform/host/UpdateRequest.h"
#include "tests/app/EngineHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace NOL::TEST::EntryTest {

using namespace NOL::NOLAPP;
using NOL::TEST::CHostFace;
using NOL::TEST::SEngineHost;

namespace {

// Records the commands that travel the engine's tree; may throw from its handler.
class CTreeProbe : public CCmdDispatcher {
public:
    // The name is recorded before the possible throw, so a failing run still counts in seen: the
    // throwing test expects two entries after one failed and one good nol_run_cmd.
    void handle(CNOLCommand& command) override {
        std::string name;
        command.getClassName(name);
        seen.push_back(name);
        if (throwOnce) {
            // Cleared before throwing, so only the first handled command fails and the next run
            // answers true.
            throwOnce = false;
            throw std::runtime_error("handler failed");
        }
    }
    // Status queries only count here and leave seen untouched, which is how the tests tell a
    // status walk (code -1) from a run (code 0).
    void handleUpdate(CNOLCommand&, IActionUpdate*) override { ++updates; }

    std::vector<std::string> seen;
    int updates = 0;
    bool throwOnce = false;
};

class EntryTest : public ::testing::Test {
protected:
    // Without this the singleton would outlive the test and CNOLApp::exists() would be true at the
    // start of the next one.
    void TearDown() override { CNOLApp::destroy(); }

    // Builds and binds the engine over the host model, with the probe in its tree.
    void attach() {
        nol_create_instance(env.face.get());
        ASSERT_TRUE(CNOLApp::exists() && CNOLApp::instance()->isAttached());
        // Activated before it joins the tree; the broadcast test deactivates it afterwards to show
        // that broadcasts ignore that flag.
        probe.activate();
        CNOLApp::instance()->addChild(&probe);
    }

    SEngineHost env;
    CTreeProbe probe;
};

TEST_F(EntryTest, NothingAnswersBeforeTheEngineIsCreated) {
    CRecordingCmdUI cmdUI;
    for (int code : {-1, 0, 5})
        EXPECT_FALSE(nol_cmd_msg(34195, code, &cmdUI, nullptr)) << code;
    // None of these calls may create the engine as a side effect, which the exists() check below
    // confirms.
    EXPECT_FALSE(nol_run_cmd(34195));
    nol_unselectAll();
    nolApplySettings();
    nol_refreshSymbols();
    EXPECT_FALSE(CNOLApp::exists());
    EXPECT_TRUE(cmdUI.answers.empty());
}

TEST_F(EntryTest, CommandMessagesByIdAndCode) {
    attach();
    CRecordingCmdUI cmdUI;
    EXPECT_TRUE(nol_cmd_msg(34195, 5, &cmdUI, nullptr));
    // Code 5 is accepted for id 34195, yet it neither runs nor queries anything.
    EXPECT_TRUE(probe.seen.empty()) << "code 5 runs nothing";

    // Id 34199 is refused for every code, including the status (-1) and run (0) codes that 34195
    // accepts.
    for (int code : {-1, 0, 5, 7})
        EXPECT_FALSE(nol_cmd_msg(34199, code, &cmdUI, nullptr)) << code;

    // No project: the status walk answers nothing and the host's item shows disabled.
    EXPECT_TRUE(nol_cmd_msg(34195, -1, &cmdUI, nullptr));
    EXPECT_EQ(cmdUI.answers, (std::vector<CRecordingCmdUI::Answer>{{CRecordingCmdUI::Call::Enable, 0, {}}}));

    EXPECT_TRUE(nol_cmd_msg(34195, 0, &cmdUI, nullptr));
    EXPECT_EQ(probe.seen, std::vector<std::string>{"CNOLCmdToggleView"});

    // Ids 2549 and 35525 answer false and never reach the probe, so seen stays at the single
    // toggle-view entry.
    EXPECT_FALSE(nol_run_cmd(2549));
    EXPECT_FALSE(nol_run_cmd(35525));
    EXPECT_EQ(probe.seen.size(), 1u);
}

TEST_F(EntryTest, BroadcastEntryPointsReachEveryDispatcher) {
    attach();
    probe.deactivate(); // broadcasts reach inactive dispatchers too
    nol_unselectAll();
    nolApplySettings();
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"CNOLCmdUnselectAll", "CNOLCmdApplySettings"}));
}

TEST_F(EntryTest, SecondCreateAttachesNothingMore) {
    attach();
    const Automation::ObjectPtr application = CNOLApp::instance()->getHostApplication();
    CNOLActionHandler* table = CNOLApp::instance()->getActionHandler();
    SEngineHost other;
    // Creating again, with the same face or another host's face, queries no host interface. The
    // application and action handler from the first attach stay in place.
    nol_create_instance(env.face.get());
    nol_create_instance(other.face.get());
    EXPECT_EQ(env.face->hostInterfaceQueries, 1);
    EXPECT_EQ(other.face->hostInterfaceQueries, 0);
    EXPECT_EQ(CNOLApp::instance()->getHostApplication(), application);
    EXPECT_EQ(CNOLApp::instance()->getActionHandler(), table);
}

TEST_F(EntryTest, HostWithoutHostInterfaceIsReportedAndLaterHostAttaches) {
    // The false argument makes this face offer no host interface. Creation still builds the
    // singleton, but leaves it unattached and writes exactly one error line.
    CHostFace bad(env.host, false);
    testing::internal::CaptureStderr();
    nol_create_instance(&bad);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_NE(report.find("Error: "), std::string::npos);
    ASSERT_TRUE(CNOLApp::exists());
    EXPECT_FALSE(CNOLApp::instance()->isAttached());
    EXPECT_FALSE(nol_run_cmd(34195)) << "created but not attached counts as absent";

    nol_create_instance(env.face.get());
    EXPECT_TRUE(CNOLApp::instance()->isAttached());
    EXPECT_TRUE(nol_run_cmd(34195));
}

TEST_F(EntryTest, DocumentEntryPointsWithoutProject) {
    // Called both before the engine exists and after attach; with no project every document call
    // yields nullptr. nol_destroy_instance leaves the singleton in place.
    nol_destroy_doc_instance(nullptr);
    attach();
    nol_destroy_doc_instance(nullptr);
    EXPECT_EQ(nol_create_doc_instance(nullptr, {}, {}, "TOP", false), nullptr);
    EXPECT_EQ(getUpdateRequest4Block("TOP"), nullptr);
    nolInitIDMApi();
    EXPECT_EQ(createIndZEL("a", "b", "c"), nullptr);
    destroyIndZEL();
    nol_destroy_instance();
    EXPECT_TRUE(CNOLApp::exists());
}

TEST_F(EntryTest, ThrowingHandlerAnswersFalseOnceAndEngineGoesOn) {
    attach();
    probe.throwOnce = true;
    EXPECT_FALSE(nol_run_cmd(34195));
    // Once attached, the report goes to the host's pane as an error.
    CNOLApp::instance()->getOutput()->flush();
    EXPECT_EQ(env.host->application().output().messages("Output"),
              std::vector<std::string>{"Error: nol_run_cmd: handler failed<!#!><severity>3</severity>"});
    EXPECT_TRUE(nol_run_cmd(34195));
    EXPECT_EQ(probe.seen.size(), 2u);
}

// guarded returns the body's value, or the given fallback (-1) if the body throws. It reports
// what() for standard exceptions and "unknown exception" for any other thrown value, and prints
// nothing on success.
TEST(BoundaryTest, GuardAnswersFailureForEveryKindOfException) {
    struct Case {
        std::function<int()> body;
        int expected;
        const char* report;
    };
    const Case cases[] = {
        {[] { return 7; }, 7, ""},
        {[]() -> int { throw std::runtime_error("bad"); }, -1, "Error: here: bad\n"},
        {[]() -> int { throw std::bad_alloc(); }, -1, "Error: here: std::bad_alloc\n"},
        {[]() -> int { throw 42; }, -1, "Error: here: unknown exception\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(guarded("here", -1, c.body), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
}

class WorkDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous WDIR is saved so TearDown can restore or unset it, keeping each case's
        // value out of other tests.
        if (const char* old = std::getenv("WDIR"))
            m_saved = old;
    }
    void TearDown() override {
        if (m_saved)
            setenv("WDIR", m_saved->c_str(), 1);
        else
            unsetenv("WDIR");
        CNOLApp::destroy();
    }

private:
    std::optional<std::string> m_saved;
};

// getWorkDir keeps only the text before the first ';' and appends workDirSeparator: "C:\\a;C:\\b"
// gives "C:\\a" plus the separator. With WDIR unset, the string passed in is left as it was.
TEST_F(WorkDirTest, FirstEntryOfWdirWithSeparator) {
    const std::string sep = workDirSeparator;
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\a;C:\\b", "C:\\a" + sep},
        {"C:\\a", "C:\\a" + sep},
    };
    for (const auto& [wdir, expected] : cases) {
        setenv("WDIR", wdir, 1);
        std::string dir = "kept";
        CNOLApp::instance()->getWorkDir(dir);
        EXPECT_EQ(dir, expected) << wdir;
    }
    unsetenv("WDIR");
    std::string dir = "kept";
    CNOLApp::instance()->getWorkDir(dir);
    EXPECT_EQ(dir, "kept");
}

TEST_F(EntryTest, AddinsByExactNameAndThePropertiesPane) {
    // instance() yields an engine here without nol_create_instance, but with no host the pane
    // cannot be shown.
    EXPECT_FALSE(CNOLApp::instance()->showPropertiesPane()) << "no host yet";
    attach();
    CNOLApp* app = CNOLApp::instance();
    EXPECT_NE(app->getHostAddin("Properties"), nullptr);
    // Addin lookup matches names exactly, so a change of case finds nothing.
    EXPECT_EQ(app->getHostAddin("properties"), nullptr);
    EXPECT_NE(app->getHostAddin("NOLNavAddin"), nullptr);
    EXPECT_FALSE(env.host->application().propertiesAddin().isVisible());
    EXPECT_TRUE(app->showPropertiesPane());
    EXPECT_TRUE(env.host->application().propertiesAddin().isVisible());
    // Showing an already visible pane still answers true.
    EXPECT_TRUE(app->showPropertiesPane());
}

TEST_F(EntryTest, UpdateRequestDelegateAndProductTitle) {
    attach();
    // Only the identity is kept and given back; the engine never calls through it here.
    int storage = 0;
    auto* request = reinterpret_cast<SkR::IUpdateRequest*>(&storage);
    EXPECT_TRUE(CNOLApp::instance()->setActiveUpdateRequest(request));
    EXPECT_EQ(CNOLApp::instance()->getActiveUpdateRequest(), request);
    EXPECT_EQ(SkR::QUARRYUpdateRequestDelegate::instance().getActiveHandler(), request);
    EXPECT_TRUE(CNOLApp::instance()->setActiveUpdateRequest(nullptr));
    EXPECT_EQ(CNOLApp::instance()->getActiveUpdateRequest(), nullptr);
    std::string title;
    CNOLApp::getProductTitle(title);
    EXPECT_EQ(title, "Wirefold Studio");
    // Without a project there is no data-busy lock, so both the request and the release answer
    // false.
    EXPECT_FALSE(CNOLApp::instance()->dataBusyRequest(1)) << "no project, no lock";
    EXPECT_FALSE(CNOLApp::instance()->dataBusyRelease());
}

// A default CNolDocInfo has type 0. InitZEL sets type 1 and the block name, and a copy keeps both.
TEST(DocInfoTest, InitZelSetsTypeAndValues) {
    CNolDocInfo info;
    EXPECT_EQ(info.GetDocType(), 0);
    const Quarry::ListT<Quarry::Index> path;
    info.InitZEL(Quarry::Index(), path, "TOP");
    const CNolDocInfo copy = info;
    EXPECT_EQ(copy.GetDocType(), 1);
    EXPECT_EQ(copy.GetBlkName(), "TOP");
}

} // namespace

} // namespace NOL::TEST::EntryTest
