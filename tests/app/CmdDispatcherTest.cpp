/*
 * Tests the command dispatch tree and the status cache that answers menu state. CProbe nodes write
 * their names into a shared log, so each test can read which nodes a command reached and in what
 * order. The dispatcher tests cover broadcast versus plain commands, the handled flag, activation,
 * a delegate, and removal during a walk. The StatusCacheTest fixture installs a manual clock and a
 * counting lock for the whole test. Each ask goes through updateThroughCache, so a test can tell a
 * cache hit from a recomputation by whether the probe was called.
 */
#include "app/CmdDispatcher.h"
#include "app/NOLCommands.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/ManualTimers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::CmdDispatcherTest {

using namespace NOL::NOLAPP;

namespace {

// A node that records what reached it and may mark commands handled or answer a status.
class CProbe : public CCmdDispatcher {
public:
    // The log is held by reference and must outlive the probe. By default the probe leaves
    // commands unhandled, so the walk can go on past it.
    CProbe(std::string name, std::vector<std::string>& log, bool marksHandled = false)
        : m_name(std::move(name)), m_log(log), m_marksHandled(marksHandled) {}

    void handle(CNOLCommand& command) override {
        m_log.push_back(m_name);
        if (m_marksHandled)
            command.setHandled();
    }
    // Counts every call and answers `enabled` into the target, which is never null-checked; every
    // caller here passes a record or an adapter.
    void handleUpdate(CNOLCommand&, IActionUpdate* target) override {
        m_log.push_back("update " + m_name);
        ++updates;
        target->enable(enabled);
    }

    // The state the next update answers; the cache tests change it between asks to tell a stored
    // record from a fresh one.
    bool enabled = true;
    int updates = 0;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_marksHandled;
};

// The child is never activated. CNOLCmdApplySettings, a broadcast, still reaches it, while
// CNOLCmdEditUndo does not, so its log stays empty.
TEST(CmdDispatcherTest, BroadcastReachesInactiveChildrenOfPlainDispatcher) {
    struct Case {
        bool broadcast;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{true, {"inactive"}}, Case{false, {}}}) {
        std::vector<std::string> log;
        CCmdDispatcher root;
        CProbe inactive("inactive", log);
        root.addChild(&inactive);
        if (c.broadcast) {
            CNOLCmdApplySettings command;
            root.execute(command);
        } else {
            CNOLCmdEditUndo command;
            root.execute(command);
        }
        EXPECT_EQ(log, c.expected) << "broadcast " << c.broadcast;
    }
}

// The plain dispatcher stops after the first child that marks the command handled, giving one
// entry. The delegate-bearing facade visits the delegate and both children, giving 3 entries with
// "a" and "b" once each, although both mark it handled.
TEST(CmdDispatcherTest, HandledStopsPlainDispatcherButNotDelegateBearingOne) {
    std::vector<std::string> log;
    CProbe first("a", log, true);
    CProbe second("b", log, true);
    first.activate();
    second.activate();

    CCmdDispatcher plain;
    plain.addChild(&first);
    plain.addChild(&second);
    CNOLCmdEditUndo once;
    plain.execute(once);
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    // The same two probes also become children of the facade, while the plain dispatcher still
    // holds them.
    CCmdDispatcherEx facade;
    CProbe impl("impl", log);
    facade.setDelegate(&impl);
    facade.addChild(&first);
    facade.addChild(&second);
    CNOLCmdEditUndo both;
    facade.execute(both);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(std::count(log.begin(), log.end(), "a") == 1 && std::count(log.begin(), log.end(), "b") == 1);
}

TEST(CmdDispatcherTest, UpdateSkipsInactiveChildren) {
    std::vector<std::string> log;
    CCmdDispatcher root;
    CProbe active("on", log);
    CProbe inactive("off", log);
    active.activate();
    root.addChild(&active);
    root.addChild(&inactive);
    // Adding a child a second time is ignored, so the single active child is updated once and not
    // twice.
    root.addChild(&active); // kept once
    CNOLCmdEditUndo command;
    CActionUpdate record;
    root.update(command, &record);
    EXPECT_EQ(log, std::vector<std::string>{"update on"});
    // hasEnabled shows that the probe's answer reached the record.
    EXPECT_TRUE(record.hasEnabled && record.enabled);
}

// The delegate becomes active once set and follows the facade's deactivate and activate. After
// removeChild answers 1, the delegate is cleared and is neither followed nor given commands.
TEST(CmdDispatcherTest, DelegateFollowsActivationAndIsForgottenWhenRemoved) {
    std::vector<std::string> log;
    CCmdDispatcherEx facade;
    CProbe impl("impl", log);
    facade.setDelegate(&impl);
    EXPECT_TRUE(impl.isActive());
    facade.deactivate();
    EXPECT_FALSE(impl.isActive());
    facade.activate();
    EXPECT_TRUE(impl.isActive());

    EXPECT_EQ(facade.removeChild(&impl), 1);
    EXPECT_EQ(facade.getDelegate(), nullptr);
    facade.deactivate();
    EXPECT_TRUE(impl.isActive()); // no longer followed
    CNOLCmdEditUndo command;
    facade.execute(command);
    EXPECT_TRUE(log.empty());
}

// Removal happens from inside handle() while the root is still walking its children.
TEST(CmdDispatcherTest, ChildRemovedDuringWalkIsNotVisited) {
    // Each child removes the other: whichever the walk reaches first, the other is never visited.
    struct CRemover : CCmdDispatcher {
        CCmdDispatcher* parent = nullptr;
        CCmdDispatcher* other = nullptr;
        int visits = 0;
        void handle(CNOLCommand&) override {
            ++visits;
            parent->removeChild(other);
        }
    };
    CCmdDispatcher root;
    CRemover a, b;
    a.parent = b.parent = &root;
    a.other = &b;
    b.other = &a;
    a.activate();
    b.activate();
    root.addChild(&a);
    root.addChild(&b);
    CNOLCmdEditUndo command;
    root.execute(command);
    // Exactly one handle() runs in total, whichever child comes first.
    EXPECT_EQ(a.visits + b.visits, 1);
}

// The host's status object seen through the adapter.
TEST(CmdDispatcherTest, KsActionUpdateDisablesOnlyWhenNothingWasAnswered) {
    using Call = CRecordingCmdUI::Call;
    CRecordingCmdUI checkOnly;
    { CKsActionUpdate(&checkOnly).setCheck(true); }
    EXPECT_EQ(checkOnly.answers, (std::vector<CRecordingCmdUI::Answer>{{Call::SetCheck, 1, {}}}));

    CRecordingCmdUI nothing;
    { CKsActionUpdate target(&nothing); }
    EXPECT_EQ(nothing.answers, (std::vector<CRecordingCmdUI::Answer>{{Call::Enable, 0, {}}}));

    CRecordingCmdUI all;
    {
        CKsActionUpdate target(&all);
        target.enable(true);
        target.setRadio(false);
        target.setText("x");
    }
    // All three answers arrive in the order they were given: enable as 1, radio as 0, and text
    // carrying "x".
    EXPECT_EQ(all.answers, (std::vector<CRecordingCmdUI::Answer>{
                               {Call::Enable, 1, {}}, {Call::SetRadio, 0, {}}, {Call::SetText, 0, "x"}}));
}

// The application's status path on the framework's manual clock, with a lock that always succeeds.
class StatusCacheTest : public ::testing::Test {
protected:
    // Installs the manual clock as the framework's tick source and keeps the previous one, which
    // TearDown puts back.
    void SetUp() override { m_previous = Mfc::setTickSource(&clock); }
    void TearDown() override { Mfc::setTickSource(m_previous); }

    // Asks the probe through the cache; answers whether the probe was asked.
    bool ask(CNOLCommand& command, bool enabled) {
        probe.enabled = enabled;
        const int before = probe.updates;
        CRecordingCmdUI host;
        {
            // Inner scope so the adapter is destroyed, and its answers reach `host`, before
            // host.answers is read.
            CKsActionUpdate target(&host);
            updateThroughCache(cache, lock, command, &target,
                               [&](CActionUpdate& record) { probe.update(command, &record); });
        }
        // The value of the first answer the host got, or -1 when it got none.
        lastAnswer = host.answers.empty() ? -1 : host.answers.front().value;
        // The probe's counter grows only when the cache computes anew, so true means a miss.
        return probe.updates != before;
    }

    // Every test starts at tick 1000.
    Mfc::CManualClock clock{1000};
    CNOLStatusCache cache;
    std::vector<std::string> log;
    CProbe probe{"p", log};
    int requests = 0;
    int releases = 0;
    // Counts lock requests and always grants them; release counts separately, so a test can check
    // that every lock taken was released.
    SStatusLock lock{[this](int) {
                         ++requests;
                         return true;
                     },
                     [this] { ++releases; }};
    int lastAnswer = -1;

private:
    Mfc::ITickSource* m_previous = nullptr;
};

// Asks while enabled (a miss), then while disabled: the stored record still answers 1.
// invalidate(true) makes the next ask recompute and answer 0.
TEST_F(StatusCacheTest, InvalidateNowRecomputesAtNextRequest) {
    probe.activate();
    CNOLCmdEditUndo command;
    EXPECT_TRUE(ask(command, true));
    CNOLCmdEditUndo again;
    EXPECT_FALSE(ask(again, false));
    EXPECT_EQ(lastAnswer, 1); // the stored record answers
    cache.invalidate(true);
    CNOLCmdEditUndo third;
    EXPECT_TRUE(ask(third, false));
    EXPECT_EQ(lastAnswer, 0);
    EXPECT_EQ(requests, releases);
}

// invalidate(false) takes effect only after the 300-tick interval. The check at 1000 is still
// cached at 1300 and recomputed at 1301.
TEST_F(StatusCacheTest, InvalidateLaterWaitsForTheCheckInterval) {
    CNOLCmdEditUndo first;
    EXPECT_TRUE(ask(first, true)); // check at 1000, next due after 1300
    cache.invalidate(false);
    clock.set(1300);
    CNOLCmdEditUndo early;
    EXPECT_FALSE(ask(early, true));
    clock.set(1301);
    CNOLCmdEditUndo due;
    EXPECT_TRUE(ask(due, true));
}

// 0xFFFFFF00 + 300 (0x12C) wraps to 0x2C. 0xFFFFFF64 is 100 ticks on and must still hit.
// 0x100000040 reads as 0x40, 320 ticks on, and must expire.
TEST_F(StatusCacheTest, WrappingClockExpiresWhenDue) {
    clock.set(0xFFFFFF00u);
    CNOLCmdEditUndo first;
    EXPECT_TRUE(ask(first, true)); // next check due at 0x2C, past the wrap
    cache.invalidate(false);
    clock.set(0xFFFFFF64u);
    CNOLCmdEditUndo early;
    EXPECT_FALSE(ask(early, true)) << "expired at once across the wrap";
    clock.set(0x100000040u);
    CNOLCmdEditUndo due;
    EXPECT_TRUE(ask(due, true)) << "never expired across the wrap";
}

// CNOLCmdConvertToZELBlock is not cacheable, so every ask recomputes and the second answers 0. The
// record stored under its type number stays the first one, with enabled true.
TEST_F(StatusCacheTest, NonCacheableIsRecomputedAndStoredOnlyOnce) {
    CNOLCmdConvertToZELBlock first;
    EXPECT_TRUE(ask(first, true));
    CNOLCmdConvertToZELBlock second;
    EXPECT_TRUE(ask(second, false));
    EXPECT_EQ(lastAnswer, 0);
    CActionUpdate stored;
    ASSERT_TRUE(cache.lookup(first.getTypeNumber(), stored));
    EXPECT_TRUE(stored.enabled); // the first record stays
}

// A refused lock skips the probe and leaves the command unhandled; the adapter then disables the
// item.
TEST_F(StatusCacheTest, FailedLockAnswersNothing) {
    lock.request = [](int) { return false; };
    CNOLCmdEditUndo command;
    EXPECT_FALSE(ask(command, true));
    EXPECT_EQ(lastAnswer, 0); // the adapter disabled the item
    EXPECT_FALSE(command.isHandled());
}

// The host's menu item hears the answer with the data no longer busy, whether the answer was computed under the
// lock or came from the cache without it: a host that re-enters from its menu update finds the data free.
TEST_F(StatusCacheTest, TheHostHearsTheAnswerAfterTheLockIsReleased) {
    // Each enable or check answer records how many lock requests are still unreleased at that
    // moment.
    struct HeldAtAnswer : IActionUpdate {
        std::function<int()> held;
        std::vector<int> seen;
        void enable(bool) override { seen.push_back(held()); }
        void setCheck(bool) override { seen.push_back(held()); }
        void setRadio(bool) override {}
        void setText(const std::string&) override {}
    } host;
    host.held = [this] { return requests - releases; };
    probe.activate();
    // The first pass computes, the second is served from the cache, and the third recomputes after
    // invalidate(true). That makes two lock requests, and the command counts as handled each time.
    for (const bool invalidate : {false, false, true}) {
        if (invalidate)
            cache.invalidate(true);
        CNOLCmdEditUndo command;
        updateThroughCache(cache, lock, command, &host, [&](CActionUpdate& record) { probe.update(command, &record); });
        EXPECT_TRUE(command.isHandled());
    }
    EXPECT_EQ(host.seen, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(requests, 2); // computed twice, answered once from the cache
}

} // namespace

} // namespace NOL::TEST::CmdDispatcherTest
