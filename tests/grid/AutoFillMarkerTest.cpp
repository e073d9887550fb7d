// The auto-fill options marker: its states under the pointer, the options menu it opens (tracked through the
// scripted UI services, from the engine's menu tables) and the refill a chosen mode runs, and how editing hides and
// removes it.

#include "FillTable.h"
#include "TableFixture.h"

#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "tests/support/EngineMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::AutoFillMarkerTest {

using lt::gui::CPoint;
using NGrid::SCellId;
using NGrid::TVariant;

namespace {

constexpr int kBody = NGrid::NViewport::body;

// Places the marker at (50, 50) in the body: 16 x 16 when shown, 26 x 16 under the pointer and pressed.
class CMarkerPlace : public NGrid::IPropertySource {
public:
    bool provides(NGrid::KController&, int code) override { return code == 69; }
    bool getProperty(NGrid::KController&, int, const TVariant&, TVariant& result) override {
        result = CPoint(50, 50);
        return true;
    }
};

// Records the popups tracked and answers them from the script.
class CPopupRecorder : public Mfc::IUiServices {
public:
    struct SPopup {
        MenuTable table;
        UINT flags;
        CPoint at;
        std::vector<bool> radio; // the radio mark of each of the menu's items
    };
    int messageBox(const std::string& text, const std::string& caption, UINT style) noexcept override {
        return script.messageBox(text, caption, style);
    }
    std::optional<std::string> fileDialog(const Mfc::FileDialogRequest& request) noexcept override {
        return script.fileDialog(request);
    }
    UINT trackPopup(const CMenu& menu, UINT flags, int x, int y, HWND owner) noexcept override {
        SPopup popup{menu.toTable(), flags, CPoint(x, y), {}};
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            popup.radio.push_back(menu.hasRadioMark(static_cast<UINT>(i), MF_BYPOSITION));
        popups.push_back(popup);
        return script.trackPopup(menu, flags, x, y, owner);
    }
    void showWaitCursor() noexcept override {}
    void showArrowCursor() noexcept override {}

    Mfc::CScriptedUiServices script;
    std::vector<SPopup> popups;
};

class MarkerTest : public testing::Test {
protected:
    MarkerTest() {
        NOL::TEST::registerEngineMenus();
        previous = Mfc::setUiServices(&ui);
    }
    ~MarkerTest() override { Mfc::setUiServices(previous); }

    CPopupRecorder ui;
    Mfc::IUiServices* previous = nullptr;
};

class MarkerEvents : public MarkerTest {
protected:
    MarkerEvents() {
        t.engine().registerSource(&place);
        t.engine().moveSourceToFront(69, &place);
        t.engine().registerSource(&repaints);
    }

    int state() { return t.engine().property(68).get<int>(); }
    void setState(int s) { t.engine().setProperty(68, TVariant(), s); }
    bool send(int kind, const CPoint& point) {
        NGrid::SCellEventData data;
        data.viewport = kBody;
        data.viewportPoint = point;
        return t.marker.setProperty(t.engine(), 128, NGrid::SCellEventId{kind, SCellId(100, 1)}, data);
    }
    // The flag is set the way the marker sets it: a press on the marker under the pointer opens the menu, which
    // closes without a choice.
    void closeMenu() {
        setState(3);
        ui.script.queue(Mfc::ScriptedAnswer::popup(0));
        ASSERT_TRUE(send(2, CPoint(55, 55)));
        ASSERT_TRUE(t.marker.isMenuJustClosed());
    }

    NOLGridTest::CHeadlessTable t;
    CMarkerPlace place;
    NOLGridTest::CSetLog repaints{126};
};

struct SEventCase {
    int state;
    bool flag;
    int kind; // 1 move, 2 press, 3 release, 4 double click, 5 another event
    bool inside;
    int stateAfter;
    bool flagAfter;
    bool consumed;
    bool repainted;
    bool menu;
};

TEST_F(MarkerEvents, StatesFollowThePointer) {
    const SEventCase cases[] = {
        // A press after the menu closed only takes the pointer state back.
        {2, true, 2, true, 3, false, true, true, false},
        {2, true, 2, false, 3, false, false, true, false},
        {2, true, 4, true, 3, false, true, true, false},
        // A release clears the flag first.
        {2, true, 3, true, 2, false, false, false, false},
        {2, false, 2, true, 2, false, false, false, false},
        {3, false, 3, true, 3, false, true, false, false},
        {4, true, 3, false, 4, false, true, false, false},
        {3, true, 2, false, 3, false, true, false, false},
        {4, true, 4, true, 4, false, true, false, false},
        {3, false, 2, true, 2, true, true, true, true},
        {4, false, 2, true, 3, false, true, true, false},
        {3, false, 2, false, 2, false, false, true, false},
        {4, false, 4, false, 2, false, false, true, false},
        // The pointer state's rectangle is wider: (70, 55) lies on its drop arrow.
        {2, false, 1, true, 3, false, true, true, false},
        {2, true, 1, false, 2, false, false, false, false},
        {3, false, 1, false, 2, false, false, true, false},
        {3, true, 1, true, 3, false, false, false, false},
        {4, false, 1, true, 4, false, false, false, false},
        {0, false, 2, true, 0, false, false, false, false},
        {1, false, 1, true, 1, false, false, false, false},
        {2, true, 5, true, 2, true, false, false, false},
    };
    for (const SEventCase& c : cases) {
        const std::string name = "state " + std::to_string(c.state) + (c.flag ? " flagged" : "") + ", event " +
                                 std::to_string(c.kind) + (c.inside ? " inside" : " outside");
        if (c.flag) {
            ASSERT_NO_FATAL_FAILURE(closeMenu());
        }
        setState(c.state);
        ASSERT_EQ(t.marker.isMenuJustClosed(), c.flag) << name;
        repaints.sets.clear();
        ui.popups.clear();
        if (c.menu)
            ui.script.queue(Mfc::ScriptedAnswer::popup(0));
        const CPoint inside = c.kind == 1 && c.state == 3 ? CPoint(70, 55) : CPoint(55, 55);
        EXPECT_EQ(send(c.kind, c.inside ? inside : CPoint(10, 10)), c.consumed) << name;
        EXPECT_EQ(state(), c.stateAfter) << name;
        EXPECT_EQ(t.marker.isMenuJustClosed(), c.flagAfter) << name;
        EXPECT_EQ(!repaints.sets.empty(), c.repainted) << name;
        EXPECT_EQ(ui.popups.size(), c.menu ? 1u : 0u) << name;
        EXPECT_TRUE(ui.script.pending().empty()) << name;
        // Leave no flag behind for the next case.
        send(3, CPoint(10, 10));
    }
}

TEST_F(MarkerEvents, EditingHidesRestoresAndRemovesTheMarker) {
    // (state before, edit begins, ends cancelled, ends accepted)
    const std::array<int, 4> cases[] = {{0, 0, 0, 0}, {1, 1, 2, 0}, {2, 1, 2, 0}, {3, 1, 2, 0}, {4, 1, 2, 0}};
    for (const auto& [before, begun, cancelled, accepted] : cases) {
        setState(before);
        t.marker.hideForEditing(t.engine());
        EXPECT_EQ(state(), begun) << before;
        setState(before);
        t.marker.returnFromHiding(t.engine());
        EXPECT_EQ(state(), before == 1 ? 2 : before) << before;
        setState(begun);
        t.marker.returnFromHiding(t.engine());
        EXPECT_EQ(state(), cancelled) << before;
        setState(before);
        t.marker.remove(t.engine());
        EXPECT_EQ(state(), accepted) << before;
    }
}

// A series fill down a column, then the marker's options menu.
class MarkerOptions : public MarkerTest {
protected:
    MarkerOptions() {
        w.engine().registerSource(&place);
        w.engine().moveSourceToFront(69, &place);
        NOLGridTest::releaseFill(*w.table, true, {"X5"}, 3, 2);
        w.engine().setProperty(68, TVariant(), 3);
        w.table->written.clear();
    }
    std::vector<std::string> targets() {
        return {w.table->texts[SCellId(101, 1)], w.table->texts[SCellId(102, 1)], w.table->texts[SCellId(103, 1)]};
    }
    // A press on the marker under the pointer, the menu answered with the command. The release of the press before
    // clears the menu's flag.
    void choose(UINT command) {
        NGrid::SCellEventData data;
        data.viewport = kBody;
        data.viewportPoint = CPoint(55, 55);
        w.engine().setProperty(128, NGrid::SCellEventId{3, SCellId(101, 1)}, data);
        w.engine().setProperty(68, TVariant(), 3);
        ui.script.queue(Mfc::ScriptedAnswer::popup(command));
        EXPECT_TRUE(w.engine().setProperty(128, NGrid::SCellEventId{2, SCellId(101, 1)}, data));
        EXPECT_TRUE(ui.script.pending().empty());
        EXPECT_EQ(w.engine().property(68), TVariant(2));
    }

    CMarkerPlace place;
    NOLGridTest::CTableWindow<NOLGridTest::CFillTable> w;
};

TEST_F(MarkerOptions, TheMenuOpensBelowTheMarkerWithTheModeMarked) {
    ASSERT_EQ(targets(), (std::vector<std::string>{"X6", "X7", "X8"}));
    choose(0);
    ASSERT_EQ(ui.popups.size(), 1u);
    const CPopupRecorder::SPopup& popup = ui.popups[0];
    EXPECT_EQ(popup.table,
              (MenuTable{{1, "Copy cells", {}}, {2, "Fill series", {}}, {3, "Fill series descending", {}}}));
    EXPECT_EQ(popup.radio, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(popup.flags, TPM_RETURNCMD | TPM_NONOTIFY);
    // The marker's bottom-left corner, (50, 66) in the body, on the screen.
    const CPoint screen = w.table->getViewPort(kBody)->mapToGlobal(CPoint(50, 66));
    EXPECT_EQ(popup.at, screen);
}

TEST_F(MarkerOptions, AnotherModeRefillsTheSameTargetsTheCurrentOneOrNoneLeavesThem) {
    choose(0);
    choose(2);
    EXPECT_TRUE(w.table->written.empty());
    EXPECT_EQ(w.engine().property(73), TVariant(2));
    choose(3);
    EXPECT_EQ(targets(), (std::vector<std::string>{"X4", "X3", "X2"}));
    EXPECT_EQ(w.engine().property(73), TVariant(3));
    EXPECT_EQ(ui.popups.back().radio, (std::vector<bool>{false, true, false})) << "marked as the menu opened";
}

} // namespace

} // namespace NOL::TEST::AutoFillMarkerTest
