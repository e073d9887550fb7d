// Changes another client makes to the design arrive on the project's notification thread, which applies them and
// refreshes the views there. The grid over a view belongs to its window's thread: the refresh reaches it as a posted
// message, applied when the window's messages are delivered, never on the notification thread.

#include "tests/gridcmd/EditFixture.h"

#include "tests/app/ProjectHost.h"

#include <mutex>
#include <thread>
#include <vector>

namespace NOL::TEST::LiveRefreshTest {

namespace {

// A grid control that notes on which thread each refresh was reported and applied.
class CThreadNotingGrid : public GRIDCTRL::CNOLGridCtrl {
public:
    explicit CThreadNotingGrid(HWND parent) : CNOLGridCtrl(parent, false) {}

    void onRefresh() override {
        note(m_applied);
        CNOLGridCtrl::onRefresh();
    }
    void onViewRefreshed(NOLVIEWS::CNOLGView* view) override {
        note(m_reported);
        CNOLGridCtrl::onViewRefreshed(view);
    }

    std::vector<std::thread::id> applied() const { return copy(m_applied); }
    std::vector<std::thread::id> reported() const { return copy(m_reported); }
    void forget() {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_applied.clear();
        m_reported.clear();
    }

private:
    void note(std::vector<std::thread::id>& threads) {
        const std::lock_guard<std::mutex> guard(m_lock);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::thread::id> copy(const std::vector<std::thread::id>& threads) const {
        const std::lock_guard<std::mutex> guard(m_lock);
        return threads;
    }

    mutable std::mutex m_lock;
    std::vector<std::thread::id> m_applied;
    std::vector<std::thread::id> m_reported;
};

class LiveRefresh : public EditFixture {
protected:
    LiveRefresh() : EditFixture(nullptr, [](HWND parent) { return std::make_unique<CThreadNotingGrid>(parent); }) {}

    CThreadNotingGrid& noting() { return static_cast<CThreadNotingGrid&>(*grid); }
    bool reportedElsewhere() {
        for (const std::thread::id& thread : noting().reported())
            if (thread != std::this_thread::get_id())
                return true;
        return false;
    }
    bool inGrid(const std::string& name) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        const NOLVIEWS::CNOLGViewCell* found = view().getHeadByUID(uid(name));
        NGrid::SCellId at;
        if (!found)
            return false;
        adapter().headToCellId(at, found->getID(), false);
        return at.isValid();
    }
};

TEST_F(LiveRefresh, ANetAddedByAnotherClientReachesTheGridOnTheWindowsThreadOnly) {
    ASSERT_TRUE(project->startNotifications());
    noting().forget();
    hostAddsNet("FRESH");
    ASSERT_TRUE(eventually([&] { return reportedElsewhere(); })) << "the notification thread refreshed no view";
    EXPECT_TRUE(noting().applied().empty()) << "the grid was refreshed on the notification thread";

    lt::gui::native::pumpMessages();
    const std::vector<std::thread::id> applied = noting().applied();
    ASSERT_FALSE(applied.empty()) << "the posted refresh never reached the window";
    for (const std::thread::id& thread : applied)
        EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_TRUE(inGrid("FRESH"));
    EXPECT_TRUE(project->stopNotifications());
}

TEST_F(LiveRefresh, ARefreshOnTheWindowsOwnThreadIsAppliedAtOnce) {
    noting().forget();
    grid->onViewRefreshed(&view());
    EXPECT_EQ(noting().applied().size(), 1U);
}

} // namespace

} // namespace NOL::TEST::LiveRefreshTest
