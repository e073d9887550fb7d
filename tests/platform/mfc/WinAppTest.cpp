// Application objects, the module registry and module-state scopes. Natively a module is a handle of the test's
// choosing; its exported functions open a scope on it, as every entry point does.

#include "platform/mfc/WinApp.h"
#include "tests/platform/mfc/Captured.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace NOL::TEST::WinAppTest {

using NOL::TEST::CapturedFailures;

namespace {

HINSTANCE testModule(int n) {
    static char modules[10];
    return reinterpret_cast<HINSTANCE>(&modules[n]);
}

enum class Outcome { Starts, Refuses, Throws };

class ProbeApp : public CWinApp {
public:
    explicit ProbeApp(HINSTANCE module, Outcome outcome = Outcome::Starts) : CWinApp(module), m_outcome(outcome) {}

    BOOL InitInstance() override {
        ++runs;
        currentAtStart = Mfc::currentModule();
        if (m_outcome == Outcome::Throws)
            throw std::runtime_error("no resources in the module");
        return m_outcome == Outcome::Starts ? CWinApp::InitInstance() : FALSE;
    }

    int runs = 0;
    HINSTANCE currentAtStart = nullptr;

private:
    Outcome m_outcome;
};

// An exported function of the module: it opens the module's scope first and answers what it then sees.
int exportedCall(HINSTANCE module, const ProbeApp& app) {
    Mfc::CModuleStateScope scope(module);
    EXPECT_EQ(Mfc::currentModule(), module);
    return app.runs;
}

// The test program's own application object.
CWinApp programApp;

} // namespace

TEST(ModuleRegistry, InitInstanceRunsOnceBeforeTheFirstExportedCall) {
    ProbeApp app(testModule(0));
    ASSERT_TRUE(app.isRegistered());
    EXPECT_EQ(Mfc::appOfModule(testModule(0)), &app);
    EXPECT_FALSE(Mfc::isModuleStarted(testModule(0)));
    EXPECT_EQ(app.runs, 0);

    EXPECT_EQ(exportedCall(testModule(0), app), 1);
    EXPECT_EQ(exportedCall(testModule(0), app), 1);
    EXPECT_TRUE(Mfc::startModule(testModule(0)));
    EXPECT_EQ(app.runs, 1);
    EXPECT_TRUE(Mfc::isModuleStarted(testModule(0)));
}

TEST(ModuleRegistry, AFailedStartIsReportedAndNotTriedAgain) {
    const struct {
        Outcome outcome;
        const char* reported;
    } cases[] = {{Outcome::Refuses, "refused to start"}, {Outcome::Throws, "no resources in the module"}};
    for (const auto& c : cases) {
        CapturedFailures failures;
        ProbeApp app(testModule(1), c.outcome);
        EXPECT_FALSE(Mfc::startModule(testModule(1)));
        EXPECT_FALSE(Mfc::startModule(testModule(1)));
        EXPECT_EQ(exportedCall(testModule(1), app), 1);
        EXPECT_FALSE(Mfc::isModuleStarted(testModule(1)));
        ASSERT_EQ(failures.texts.size(), 1u);
        EXPECT_NE(failures.texts[0].find(c.reported), std::string::npos) << failures.texts[0];
    }
}

TEST(ModuleRegistry, OneApplicationObjectPerModule) {
    CapturedFailures failures;
    {
        ProbeApp first(testModule(2));
        ProbeApp second(testModule(2));
        EXPECT_TRUE(first.isRegistered());
        EXPECT_FALSE(second.isRegistered());
        EXPECT_EQ(Mfc::appOfModule(testModule(2)), &first);
        EXPECT_EQ(failures.texts.size(), 1u);
        Mfc::startModule(testModule(2));
        EXPECT_EQ(first.runs, 1);
        EXPECT_EQ(second.runs, 0);
    }
    // Gone with its object: a module loaded again at the same address starts afresh.
    EXPECT_EQ(Mfc::appOfModule(testModule(2)), nullptr);
    ProbeApp again(testModule(2));
    EXPECT_EQ(exportedCall(testModule(2), again), 1);
}

TEST(ModuleRegistry, AGlobalApplicationObjectBelongsToItsOwnModule) {
    EXPECT_EQ(programApp.moduleHandle(), Mfc::currentModule());
    EXPECT_EQ(Mfc::appOfModule(Mfc::currentModule()), &programApp);
    // Its start-up was never asked for here: the program has no start hook of ours.
    EXPECT_EQ(Mfc::moduleOfAddress(&programApp), programApp.moduleHandle());
}

// InitInstance runs without the registry's lock: it may wait on a thread that enters another module. A thread that
// enters the module while it starts waits until the start has ended.
TEST(ModuleRegistry, InitInstanceMayWaitOnAnotherThreadEnteringAModule) {
    class WaitingApp : public CWinApp {
    public:
        WaitingApp(HINSTANCE module, HINSTANCE other) : CWinApp(module), m_other(other) {}
        BOOL InitInstance() override {
            std::future<void> done = m_entered.get_future();
            // Joined by the test once the start has ended, so a registry still locked here fails, not hangs.
            enterer = std::thread([this] {
                Mfc::CModuleStateScope scope(m_other);
                m_entered.set_value();
            });
            otherEntered = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            // A thread entering this module now must wait for the start, which has not ended.
            ownEnterer = std::thread([this] {
                Mfc::CModuleStateScope scope(moduleHandle());
                startedWhenEntered = Mfc::isModuleStarted(moduleHandle());
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return TRUE;
        }

        std::thread enterer, ownEnterer;
        bool otherEntered = false;
        bool startedWhenEntered = false;

    private:
        HINSTANCE m_other;
        std::promise<void> m_entered;
    };
    ProbeApp other(testModule(8));
    WaitingApp app(testModule(9), testModule(8));
    EXPECT_TRUE(Mfc::startModule(testModule(9)));
    app.enterer.join();
    app.ownEnterer.join();
    EXPECT_TRUE(app.otherEntered);
    EXPECT_EQ(other.runs, 1);
    EXPECT_TRUE(app.startedWhenEntered);
}

TEST(ModuleState, InitInstanceRunsWithItsModuleCurrent) {
    const HINSTANCE program = Mfc::currentModule();
    ProbeApp entered(testModule(3)), hooked(testModule(4));
    exportedCall(testModule(3), entered); // started by the scope
    Mfc::startModule(testModule(4));      // started by the hook, as a DLL's entry point does
    EXPECT_EQ(entered.currentAtStart, testModule(3));
    EXPECT_EQ(hooked.currentAtStart, testModule(4));
    EXPECT_EQ(Mfc::currentModule(), program);
}

TEST(ModuleState, TheScopeRestoresThePreviousModuleOnEveryWayOut) {
    ProbeApp outerApp(testModule(5)), innerApp(testModule(6));
    const HINSTANCE program = Mfc::currentModule();
    for (const bool throws : {false, true}) {
        {
            Mfc::CModuleStateScope outer(testModule(5));
            try {
                Mfc::CModuleStateScope inner(testModule(6));
                EXPECT_EQ(Mfc::currentModule(), testModule(6));
                if (throws)
                    throw std::runtime_error("a window could not be made");
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(Mfc::currentModule(), testModule(5)) << (throws ? "after an exception" : "after a return");
        }
        EXPECT_EQ(Mfc::currentModule(), program);
    }
}

} // namespace NOL::TEST::WinAppTest
