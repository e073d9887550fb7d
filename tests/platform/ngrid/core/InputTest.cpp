/*
 * Drives the headless grid with pointer, key, wheel, drag-and-drop, focus and user-message input
 * and checks what it sets on its sources, plus header clicks and header painting through
 * KHeaderProvider. InputTest uses the small 400 x 300 shape, whose body pane starts at grid point
 * (40, 20) with 40-pixel columns and 20-pixel rows, and registers CEventLog after the fixture's
 * sources so each test can read back the sets it was offered, filtered by code with of.
 */
#include "GridFixture.h"

#include "gui/Event.h"
#include "gui/Key.h"
#include "platform/ngrid/core/HeaderProvider.h"
#include "platform/ngrid/core/Keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace NOL::TEST::InputTest {

using namespace NGrid;
using lt::gui::CKey;
using lt::gui::CMouseButton;
using lt::gui::CPoint;
using lt::gui::CSize;
using NGridTest::CTestGrid;
using NGridTest::SGridShape;
using NGridTest::smallShape;

namespace {

// One set as logged; id stays default when the argument holds no SCellEventId.
struct SEvent {
    int code;
    SCellEventId id;
    TVariant value;
};

// Logs the pointer, drag and header events it hears; consumes what a test tells it to.
class CEventLog : public IPropertySource {
public:
    std::vector<SEvent> events;
    std::function<bool(int code, const SCellEventId&, const TVariant&)> consume;

    // Every set is logged before consume is asked, so consumed sets are logged too; with no
    // consume it returns false.
    bool setProperty(KController&, int code, const TVariant& argument, const TVariant& value) override {
        const SCellEventId* id = argument.getIf<SCellEventId>();
        events.push_back({code, id ? *id : SCellEventId{}, value});
        return consume && consume(code, id ? *id : SCellEventId{}, value);
    }
    // Only sets of these codes reach the log.
    bool provides(KController&, int code) override {
        return code == 58 || code == 107 || code == 110 || code == 128 || code == 129;
    }
    std::vector<SEvent> of(int code) const {
        std::vector<SEvent> out;
        for (const SEvent& e : events)
            if (e.code == code)
                out.push_back(e);
        return out;
    }
};

class InputTest : public ::testing::Test {
protected:
    InputTest() : t(smallShape()) { t.engine().registerSource(&log); }

    // 59 holds the viewport under the pointer, and -1 once it has left.
    int pointerViewport() { return t.engine().property(59).get<int>(); }

    CTestGrid t;
    CEventLog log;
};

// In viewport 3, point (12, 6) is grid (52, 26), column 1 of row 100; (55, 6) is grid (95, 26), 15
// pixels into column 2. Kind 11 comes when the pointer reaches a cell it was not in and 1 for a
// move within the same cell. state holds the buttons down, counting the one just pressed or
// released, plus 16 for Ctrl; buttons holds only the button that changed, 0 on a move.
// cellPosition counts rows from 1 and puts the header column at 0.
TEST_F(InputTest, PointerEventsCarryKindCellPositionStateAndButtons) {
    KHeadlessGrid& g = t.grid;
    struct SStep {
        const char* what;
        std::function<void()> act;
        int kind;
        SCellId cell;
        CPoint cellPoint;
        CPoint position;
        int state;
        int buttons;
    };
    const CPoint at(12, 6);
    const CPoint right(55, 6);
    const SStep steps[] = {
        {"first move", [&] { g.mouseMove(3, CPoint(10, 5)); }, 11, {100, 1}, {10, 5}, {1, 1}, 0, 0},
        {"move in the cell", [&] { g.mouseMove(3, at); }, 1, {100, 1}, {12, 6}, {1, 1}, 0, 0},
        {"left press", [&] { g.mousePress(3, at, CMouseButton::Left); }, 2, {100, 1}, {12, 6}, {1, 1}, 1, 1},
        {"move with left held", [&] { g.mouseMove(3, right); }, 11, {100, 2}, {15, 6}, {2, 1}, 1, 0},
        {"left release", [&] { g.mouseRelease(3, right, CMouseButton::Left); }, 3, {100, 2}, {15, 6}, {2, 1}, 1, 1},
        {"right press with Ctrl",
         [&] { g.mousePress(3, right, CMouseButton::Right, NMouse::ctrl); },
         2,
         {100, 2},
         {15, 6},
         {2, 1},
         2 + 16,
         2},
        {"right release",
         [&] { g.mouseRelease(3, right, CMouseButton::Right, NMouse::ctrl); },
         3,
         {100, 2},
         {15, 6},
         {2, 1},
         2 + 16,
         2},
        {"move back", [&] { g.mouseMove(3, at); }, 11, {100, 1}, {12, 6}, {1, 1}, 0, 0},
        {"left double click",
         [&] { g.mouseDoubleClick(3, at, CMouseButton::Left); },
         4,
         {100, 1},
         {12, 6},
         {1, 1},
         1,
         1},
        {"middle press", [&] { g.mousePress(3, at, CMouseButton::Middle); }, 13, {100, 1}, {12, 6}, {1, 1}, 4, 4},
        {"middle release", [&] { g.mouseRelease(3, at, CMouseButton::Middle); }, 13, {100, 1}, {12, 6}, {1, 1}, 4, 4},
        {"leave the body", [&] { t.core().mouseLeave(3); }, 12, {100, 1}, {12, 6}, {1, 1}, 0, 0},
        {"move in the row strip", [&] { g.mouseMove(2, CPoint(10, 5)); }, 11, {100, -2}, {10, 5}, {0, 1}, 0, 0},
    };
    // The log is cleared each step, so each action must set 128 exactly once.
    for (const SStep& s : steps) {
        log.events.clear();
        s.act();
        const auto events = log.of(128);
        ASSERT_EQ(events.size(), 1u) << s.what;
        const SCellEventData& data = events[0].value.get<SCellEventData>();
        EXPECT_EQ(events[0].id, (SCellEventId{s.kind, s.cell})) << s.what;
        EXPECT_EQ(data.cellPoint, s.cellPoint) << s.what;
        EXPECT_EQ(data.cellPosition, s.position) << s.what;
        EXPECT_EQ(data.state, s.state) << s.what;
        EXPECT_EQ(data.buttons, s.buttons) << s.what;
        if (s.kind == 12) {
            EXPECT_EQ(pointerViewport(), -1);
        }
    }
}

// The press captures viewport 3, so the move to (500, 500), far past the 5 x 5 table, is still
// reported, with cell and position (-1, -1), and mouseLeave changes nothing. The release reports
// left in both state and buttons and ends the capture.
TEST_F(InputTest, CapturedPointerGoesOnBeyondTheTable) {
    KHeadlessGrid& g = t.grid;
    g.mousePress(3, CPoint(12, 6), CMouseButton::Left);
    EXPECT_EQ(g.capturedViewport(), 3);
    g.mouseMove(3, CPoint(500, 500));
    EXPECT_EQ(pointerViewport(), 3);
    t.core().mouseLeave(3); // ignored while captured
    EXPECT_EQ(pointerViewport(), 3);
    g.mouseRelease(3, CPoint(500, 500), CMouseButton::Left);
    const auto events = log.of(128);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].id, (SCellEventId{2, {100, 1}}));
    EXPECT_EQ(events[1].id, (SCellEventId{11, {-1, -1}}));
    EXPECT_EQ(events[1].value.get<SCellEventData>().cellPosition, CPoint(-1, -1));
    EXPECT_EQ(events[2].id, (SCellEventId{3, {-1, -1}}));
    EXPECT_EQ(events[2].value.get<SCellEventData>().state, 1);
    EXPECT_EQ(events[2].value.get<SCellEventData>().buttons, 1);
    EXPECT_EQ(g.capturedViewport(), -1);
}

// Setting 138 for code 128 to b sends every 128 to b alone, one set straight on the engine
// included. Setting it to null restores delivery to all, so a, b and log each hear the release.
// When b is destroyed while still the route, the next press reaches the others.
TEST_F(InputTest, RoutedSetsReachTheirSourceAlone) {
    CEventLog a;
    auto b = std::make_unique<CEventLog>();
    t.engine().registerSource(&a);
    t.engine().registerSource(b.get());
    t.engine().setProperty(138, 128, static_cast<IPropertySource*>(b.get()));
    t.grid.mousePress(3, CPoint(12, 6), CMouseButton::Left);
    EXPECT_TRUE(a.of(128).empty());
    EXPECT_TRUE(log.of(128).empty());
    EXPECT_EQ(b->of(128).size(), 1u);
    // A source's own set is routed too.
    t.engine().setProperty(128, SCellEventId{2, {100, 1}}, SCellEventData{});
    EXPECT_EQ(b->of(128).size(), 2u);
    t.engine().setProperty(138, 128, static_cast<IPropertySource*>(nullptr));
    t.grid.mouseRelease(3, CPoint(12, 6), CMouseButton::Left);
    EXPECT_EQ(a.of(128).size(), 1u);
    EXPECT_EQ(b->of(128).size(), 3u);
    // Destroyed while routing: every source hears the next press.
    t.engine().setProperty(138, 128, static_cast<IPropertySource*>(b.get()));
    b.reset();
    t.grid.mousePress(3, CPoint(12, 6), CMouseButton::Left);
    EXPECT_EQ(a.of(128).size(), 2u);
    EXPECT_EQ(log.of(128).size(), 2u);
}

// A value with no cursor shape, 99, falls back to the default cursor.
TEST_F(InputTest, CursorShapesReachTheHost) {
    t.engine().setProperty(108, TVariant(), 13);
    EXPECT_EQ(t.grid.cursor(), eCursorColumnResize);
    t.engine().setProperty(108, TVariant(), 99);
    EXPECT_EQ(t.grid.cursor(), eCursorDefault);
}

// Builds a key event whose shift and control flags come from the NKey modifier bits.
lt::gui::CKeyEvent keyEvent(const CKey& key, int modifiers, const std::wstring& text, bool pressed = true) {
    lt::gui::CKeyEvent event;
    event.setKey(key);
    event.setShiftDown((modifiers & NKey::shiftModifier) != 0);
    event.setControlDown((modifiers & NKey::ctrlModifier) != 0);
    event.setText(text);
    event.setPressed(pressed);
    return event;
}

// Letters, digits and space map to their character codes, uppercase for letters, with character
// alike; Ctrl+C keeps 67 with no text. Return and Enter both give 13, Backtab 9, and function and
// navigation keys codes from 258 up with character -1. Modifiers, pressed and viewport pass
// through, and é narrows to the single byte \xE9.
TEST(KeysTest, GuiKeysMapToEngineCodes) {
    const struct {
        CKey key;
        int modifiers;
        std::wstring text;
        int code;
        int character;
        std::string narrow;
        bool pressed;
    } cases[] = {
        {CKey::A, 0, L"a", 65, 65, "a", true},
        {CKey::A, NKey::shiftModifier, L"A", 65, 65, "A", true},
        {CKey::C, NKey::ctrlModifier, L"", 67, 67, "", true},
        {CKey::Return, 0, L"\r", 13, -1, "\r", true},
        {CKey::Enter, 0, L"", 13, -1, "", true},
        {CKey::Backtab, NKey::shiftModifier, L"", 9, -1, "", true},
        {CKey::F2, 0, L"", 258, -1, "", true},
        {CKey::Delete, 0, L"", 270, -1, "", true},
        {CKey::Home, 0, L"", 271, -1, "", true},
        {CKey::End, 0, L"", 272, -1, "", true},
        {CKey::PageUp, 0, L"", 273, -1, "", true},
        {CKey::PageDown, 0, L"", 274, -1, "", true},
        {CKey::Left, 0, L"", 275, -1, "", true},
        {CKey::Right, 0, L"", 276, -1, "", true},
        {CKey::Up, 0, L"", 277, -1, "", true},
        {CKey::Down, 0, L"", 278, -1, "", true},
        {CKey::Escape, 0, L"", 279, -1, "", true},
        {CKey::Menu, 0, L"", 283, -1, "", false},
        {CKey::Space, 0, L" ", 32, 32, " ", true},
        {CKey::Digit7, 0, L"7", 55, 55, "7", true},
        {CKey::Eacute, 0, L"\u00e9", CKey::Eacute.code(), CKey::Eacute.code(), "\xE9", true},
    };
    for (const auto& c : cases) {
        const SKeyEventData data = keyEventData(keyEvent(c.key, c.modifiers, c.text, c.pressed), 3);
        EXPECT_EQ(data.key, c.code) << c.code;
        EXPECT_EQ(data.character, c.character) << c.code;
        EXPECT_EQ(data.modifiers, c.modifiers) << c.code;
        EXPECT_EQ(data.text, c.narrow) << c.code;
        EXPECT_EQ(data.pressed, c.pressed) << c.code;
        EXPECT_EQ(data.viewport, 3);
    }
}

// A second focusIn on the focused viewport sets 58 no more; setting 58 directly moves the host's
// focus too. With everywhere cleared the table answers nothing, and CKeys sees the Down key
// carrying viewport 2.
TEST_F(InputTest, FocusIsSetOnceAndHeld) {
    t.core().focusIn(3);
    t.core().focusIn(3);
    EXPECT_EQ(log.of(58).size(), 1u);
    EXPECT_EQ(t.engine().property(58), TVariant(3));
    t.engine().setProperty(58, TVariant(), 2);
    EXPECT_EQ(log.of(58).size(), 2u);
    EXPECT_EQ(t.engine().property(58), TVariant(2));
    EXPECT_EQ(t.grid.focusedViewport(), 2);
    // Keys go to the focused viewport; a key no source consumes does nothing more.
    t.table.everywhere.clear();
    struct CKeys : IPropertySource {
        std::vector<SKeyEventData> seen;
        bool setProperty(KController&, int, const TVariant&, const TVariant& value) override {
            seen.push_back(value.get<SKeyEventData>());
            return false;
        }
        bool provides(KController&, int code) override { return code == 131; }
    } keys;
    t.engine().registerSource(&keys);
    EXPECT_FALSE(t.core().keyEvent(keyEvent(CKey::Down, 0, L"")));
    ASSERT_EQ(keys.seen.size(), 1u);
    EXPECT_EQ(keys.seen[0].viewport, 2);
    EXPECT_EQ(keys.seen[0].key, NKey::down);
}

// A move of 3 pixels from the press starts no drag; one of 5 sets 129 once with kind 19 for the
// press cell, and later moves of that press set no more. Press plus three moves gives four 128s.
// When the drag is consumed, the capture ends, 32 reads false and neither that move nor the
// release reports 128.
TEST_F(InputTest, DragStartsPastTheDistanceOncePerPress) {
    KHeadlessGrid& g = t.grid;
    g.mousePress(3, CPoint(12, 6), CMouseButton::Left);
    g.mouseMove(3, CPoint(15, 6));
    EXPECT_TRUE(log.of(129).empty());
    g.mouseMove(3, CPoint(17, 6));
    auto drags = log.of(129);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].id, (SCellEventId{19, {100, 1}}));
    g.mouseMove(3, CPoint(30, 9));
    EXPECT_EQ(log.of(129).size(), 1u); // refused: the press goes on
    EXPECT_EQ(log.of(128).size(), 4u);
    g.mouseRelease(3, CPoint(30, 9), CMouseButton::Left);
    EXPECT_EQ(log.of(128).size(), 5u);

    // Consumed: the press is forgotten.
    log.events.clear();
    log.consume = [](int code, const SCellEventId& id, const TVariant&) { return code == 129 && id.kind == 19; };
    g.mousePress(3, CPoint(12, 6), CMouseButton::Left);
    g.mouseMove(3, CPoint(18, 6));
    EXPECT_EQ(log.of(129).size(), 1u);
    EXPECT_EQ(g.capturedViewport(), -1);
    EXPECT_EQ(t.engine().property(32), TVariant(false));
    g.mouseRelease(3, CPoint(18, 6), CMouseButton::Left);
    EXPECT_EQ(log.of(128).size(), 1u); // the press only
}

// Body point (90, 45) is grid (130, 65), column 3 of row 102. A source accepts by setting accept
// on the SDragFeedback answer; dragEnter returns false while none does and dragMove true once one
// does. drop sets kind 23 and returns whether a source consumed it.
TEST_F(InputTest, DropTargetAsksTheSources) {
    bool accept = false;
    log.consume = [&](int code, const SCellEventId& id, const TVariant& value) {
        if (code != 129)
            return false;
        if (id.kind == 21 && accept)
            value.get<SDragFeedback>().answer->accept = true;
        return id.kind == 23 && accept;
    };
    EXPECT_FALSE(t.core().dragEnter(3, CPoint(90, 45)));
    auto drags = log.of(129);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].id, (SCellEventId{21, {102, 3}}));
    accept = true;
    EXPECT_TRUE(t.core().dragMove(3, CPoint(90, 45)));
    t.core().dragLeave(3);
    EXPECT_EQ(log.of(129).size(), 2u);
    EXPECT_TRUE(t.core().drop(3, CPoint(90, 45)));
    EXPECT_EQ(log.of(129).back().id, (SCellEventId{23, {102, 3}}));
    accept = false;
    EXPECT_FALSE(t.core().drop(3, CPoint(90, 45)));
}

// With no answer to 136 the message returns 0; true gives 1, integers give their value and a
// string gives 0. CAsk returns false, so it only records the SUserCommandData it is given.
TEST_F(InputTest, UserMessagesAskTheSources) {
    EXPECT_EQ(t.core().userMessage(3, 1027, 5, 6), 0);
    const std::pair<TVariant, std::intptr_t> answers[] = {
        {true, 1}, {false, 0}, {7, 7}, {9u, 9}, {std::string("x"), 0}};
    for (const auto& [answer, result] : answers) {
        t.table.everywhere[136] = answer;
        EXPECT_EQ(t.core().userMessage(3, 1027, 5, 6), result);
    }
    // The record the sources get.
    struct CAsk : IPropertySource {
        SUserCommandData seen;
        bool getProperty(KController&, int, const TVariant& argument, TVariant&) override {
            seen = argument.get<SUserCommandData>();
            return false;
        }
        bool provides(KController&, int code) override { return code == 136; }
    } ask;
    t.engine().registerSource(&ask);
    t.core().userMessage(3, 1027, 5, 6);
    EXPECT_EQ(ask.seen, (SUserCommandData{3, 3, 5, 6}));
}

// Header cell (-2, 2) reads 0 for 74 before anything is set; 75 set true for it stays on that cell
// alone.
TEST_F(InputTest, HeaderExpansionIsKeptPerCell) {
    EXPECT_EQ(t.engine().property(74, SCellId(-2, 2)), TVariant(0));
    t.engine().setProperty(75, SCellId(-2, 2), true);
    EXPECT_EQ(t.engine().property(75, SCellId(-2, 2)), TVariant(true));
    EXPECT_EQ(t.engine().property(75, SCellId(-2, 3)), TVariant(false));
}

// One -120 notch scrolls down 3 rows of 20, 60 pixels; with Shift it scrolls right 3 columns of
// 40, 120. The strips follow, at origins 20 + 60 and 40 + 120, and +120 scrolls back up the same
// 60.
TEST(WheelTest, NotchesScrollThreeRowsOrColumns) {
    SGridShape shape = smallShape();
    shape.rows = 50;
    shape.cols = 20;
    CTestGrid t(shape);
    t.grid.wheel(3, -120);
    EXPECT_EQ(t.core().scrollOffset(), CPoint(0, 60));
    t.grid.wheel(3, -120, NMouse::shift);
    EXPECT_EQ(t.core().scrollOffset(), CPoint(120, 60));
    EXPECT_EQ(t.core().getOrigin(2), CPoint(0, 80));
    EXPECT_EQ(t.core().getOrigin(1), CPoint(160, 0));
    t.grid.wheel(3, 120);
    EXPECT_EQ(t.core().scrollOffset(), CPoint(120, 0));
    // Tooltips: 95 of the cell under the point.
    t.table.cells[95][SCellId(101, 2)] = std::string("tip");
    // Unscrolled, body point (50, 25) is grid (90, 45), cell (101, 2), which has a 95; (10, 5)
    // lies in cell (100, 1), which has none, so the tip is empty.
    t.core().scrollTo(CPoint(0, 0));
    EXPECT_EQ(t.core().toolTipText(3, CPoint(50, 25)), "tip");
    EXPECT_EQ(t.core().toolTipText(3, CPoint(10, 5)), "");
}

// A table handler keeping the last sort order set, answering it for that column only.
class CSortKeeper : public IPropertySource {
public:
    int column = -1;
    int order = 0;
    // Answers 107 for every column: the kept order for the kept column and 0 for any other.
    bool getProperty(KController&, int code, const TVariant& argument, TVariant& result) override {
        if (code != 107)
            return false;
        result = argument.get<int>() == column ? order : 0;
        return true;
    }
    // Keeps the latest 107 but returns false, so the set is not consumed.
    bool setProperty(KController&, int code, const TVariant& argument, const TVariant& value) override {
        if (code == 107) {
            column = argument.get<int>();
            order = value.get<int>();
        }
        return false;
    }
    bool provides(KController&, int code) override { return code == 107; }
};

// Column-strip point (50, 5) is grid (90, 5), column 2; (90, 5) is column 3 and (130, 5) column 4.
// With sort cycle 0 a click sets no order. With cycle 1, clicks on one column alternate 1, 2, 1,
// each followed by 110, and a new column starts at 1. The corner sorts nothing, and with cycle 2 a
// column at order 2 goes to 0.
TEST_F(InputTest, HeaderClicksStepTheSortCycle) {
    CSortKeeper keeper;
    KHeaderProvider header(kHeaderHandle);
    t.engine().registerSource(&keeper);
    t.engine().registerSource(&header);
    const auto click = [&](int viewport, CPoint point) {
        log.events.clear();
        t.grid.mousePress(viewport, point, CMouseButton::Left);
        t.grid.mouseRelease(viewport, point, CMouseButton::Left);
    };
    // Keeps only 107 and 110 sets, in their order, 107 as its order value, so a click's whole
    // sequence can be compared.
    const auto sorted = [&] {
        std::vector<std::pair<int, int>> out;
        for (const SEvent& e : log.events)
            if (e.code == 107)
                out.push_back({-1, e.value.get<int>()});
            else if (e.code == 110)
                out.push_back({110, 0});
        return out;
    };
    const std::vector<std::pair<int, int>> none;
    click(1, CPoint(50, 5)); // column 2, cycle 0
    EXPECT_EQ(sorted(), none);
    header.setSortCycle(1);
    for (int expected : {1, 2, 1}) {
        click(1, CPoint(50, 5));
        EXPECT_EQ(sorted(), (std::vector<std::pair<int, int>>{{-1, expected}, {110, 0}}));
        EXPECT_EQ(keeper.column, 2);
        EXPECT_EQ(log.of(128).size(), 2u); // the press went on to the next source
    }
    click(1, CPoint(90, 5));
    EXPECT_EQ(keeper.column, 3);
    EXPECT_EQ(keeper.order, 1);
    click(0, CPoint(5, 5)); // the corner
    EXPECT_EQ(sorted(), none);
    header.setSortCycle(2);
    keeper.column = 4;
    keeper.order = 2;
    click(1, CPoint(130, 5));
    EXPECT_EQ(keeper.order, 0);
}

} // namespace

namespace {

// Column 2 is sorted ascending, and its header cell gets a grey brush from 79 and text from 94. In
// viewport 1 that header cell spans x 40 to 80; its text is inset by 2 on every side and centred
// both ways.
TEST_F(InputTest, HeaderCellsPaintTheirTextAndSortMarkAndEndTheChain) {
    CSortKeeper keeper;
    keeper.column = 2;
    keeper.order = 1;
    KHeaderProvider header(kHeaderHandle);
    t.engine().registerSource(&keeper);
    t.engine().registerSource(&header);
    t.table.cells[79][SCellId(kHeaderHandle, 2)] = TBrush(TRgbColor(208, 208, 208));
    t.table.cells[94][SCellId(kHeaderHandle, 2)] = std::string("Name");
    // The table's source is asked after the header: it must not hear the header row's cells.
    t.engine().moveSourceToFront(140, &header);
    NGridTest::CRecordingDevice device;
    lt::gui::CPainter painter(&device);
    t.grid.paintViewport(1, painter);
    for (const SCellId& cell : t.table.rendered)
        EXPECT_NE(cell.row, kHeaderHandle);
    std::vector<lt::gui::CRect> fills;
    std::vector<lt::gui::CRect> texts;
    for (const lt::gui::SPaintOp& op : device.engine.ops()) {
        if (op.kind == lt::gui::EPaintOp::FillRect && op.rect.left() >= 40 && op.rect.right() <= 80)
            fills.push_back(op.rect);
        if (op.kind == lt::gui::EPaintOp::DrawTextInRect && op.narrowText == "Name") {
            texts.push_back(op.rect);
            EXPECT_EQ(*op.horizontal, lt::gui::CAlignment::HCenter);
            EXPECT_EQ(*op.vertical, lt::gui::CAlignment::VCenter);
        }
    }
    // The cell's fill, then the ascending mark: rows 1, 3, 5 and 7 wide, its right 4 pixels in, centred down.
    const std::vector<lt::gui::CRect> expected{
        {40, 0, 80, 20}, {72, 8, 73, 9}, {71, 9, 74, 10}, {70, 10, 75, 11}, {69, 11, 76, 12}};
    EXPECT_EQ(fills, expected);
    EXPECT_EQ(texts, std::vector<lt::gui::CRect>{lt::gui::CRect(42, 2, 78, 18)});
}

} // namespace

} // namespace NOL::TEST::InputTest
