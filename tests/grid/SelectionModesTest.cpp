// The selection strategies on a self-contained table of 12 rows by 6 columns over the GUI layer's window system
// (headless natively, Win32 under Wine): keys, pointer events, the fill handle, presentation and repainting, and the
// bounded walks of a source that refuses every cell.

#include "TableFixture.h"
#include "TableWindow.h"

#include "grid/SelectionProvider.h"
#include "gui/Cursor.h"
#include "gui/NativeSystem.h"
#include "gui/WindowMessages.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/GridCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace NOL::TEST::SelectionModesTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NOL::NOLNGrid::ISelectionMode;
using NOL::NOLNGrid::KSelectionProvider;
using NOLGridTest::CSetLog;
using NOLGridTest::CTableWindow;

namespace {

using namespace lt::gui;

// Mode numbers as setMode takes them and currentMode reports them.
constexpr int kRowMode = 0;
constexpr int kColumnMode = 1;
constexpr int kCellMode = 2;
constexpr int kBody = NGrid::NViewport::body;
// Modifier bits for key(); pointer events carry NMouse bits in their state instead.
constexpr int kShift = NGrid::NKey::shiftModifier;
constexpr int kCtrl = NGrid::NKey::ctrlModifier;

// The cell at (row position, column position): rows are 99 + position, columns their position; 0 is the header.
SCellId at(int row, int column) {
    return SCellId(row ? 99 + row : NGrid::kHeaderHandle, column ? column : NGrid::kHeaderHandle);
}
// A whole row is its row handle with column -1; columnAt likewise puts -1 in the row.
SCellId rowAt(int row) {
    return SCellId(at(row, 1).row, -1);
}
SCellId columnAt(int column) {
    return SCellId(-1, at(1, column).col);
}

// 12 rows by 6 columns; texts where the test puts them; right clicks passed on to the strategies.
class CTwelveBySix : public NOL::GRIDCTRL::CNOLTable {
public:
    using CNOLTable::CNOLTable;
    // Rows are fixed at 12. Columns can be changed, and one test sets them to 0.
    unsigned getRowCount() override { return 12; }
    unsigned getColumnCount() override { return columns; }
    // A cell missing from texts and a cell mapped to an empty string both read as no text.
    std::string getCellText(const SCellId& cell) override {
        const auto it = texts.find(cell);
        return it != texts.end() ? it->second : std::string();
    }
    NOL::GRIDCTRL::TMouseResult onRightButtonPress(NGrid::KController&, const NGrid::SCellEventId&,
                                                   const NGrid::SCellEventData&) override {
        // Both right-button handlers give {true, false} for every cell.
        return {true, false};
    }
    NOL::GRIDCTRL::TMouseResult onRightButtonRelease(NGrid::KController&, const NGrid::SCellEventId&,
                                                     const NGrid::SCellEventData&) override {
        return {true, false};
    }

    std::map<SCellId, std::string> texts;
    unsigned columns = 6;
};

// Answers one code with one value (for the cells it names, or for all).
class CAnswer : public NGrid::IPropertySource {
public:
    CAnswer(int code, TVariant answer) : m_code(code), m_answer(std::move(answer)) {}
    // The code argument is not checked here; provides limits the source to its one code. With only
    // set, any other argument gets false and no result.
    bool getProperty(NGrid::KController&, int, const TVariant& argument, TVariant& result) override {
        if (!only.isEmpty() && !(argument == only))
            return false;
        result = m_answer;
        return true;
    }
    bool provides(NGrid::KController&, int code) override { return code == m_code; }
    // Empty by default, which answers every argument.
    TVariant only;

private:
    int m_code;
    TVariant m_answer;
};

class SelectionModes : public ::testing::Test {
protected:
    // The texts serve the Ctrl+arrow cases: (3, 5) and (9, 2) are stops, and (3, 4) holds an empty
    // string and is passed over. The focused value set once the window is shown is the one the key
    // test restores after each case.
    SelectionModes() {
        // Header cells with text are no target of Ctrl+arrows.
        w.table->texts = {{at(3, 5), "x"}, {at(9, 2), "y"}, {at(3, 4), ""}, {at(0, 2), "Name"}, {at(8, 0), "8"}};
        w.showAndPump();
        engine().setProperty(58, TVariant(), kBody);
    }

    NGrid::KController& engine() { return w.engine(); }
    KSelectionProvider& provider() { return *w.table; }
    NGrid::ISelection& selection() { return *w.table; }

    // The strategy of the mode in charge at a cell, which is selected alone.
    void begin(int mode, SCellId cell) {
        // Switches mode first, then sets both current and extent to the cell.
        provider().setMode(mode, engine());
        engine().setProperty(65, TVariant(), cell);
        engine().setProperty(66, TVariant(), cell);
        engine().setProperty(148, TVariant(), TVariant());
    }
    // Only Enter and Tab carry a character. The result is whether the engine took the key, which
    // the tests read as consumed or not.
    bool key(int code, int modifiers = 0, bool pressed = true) {
        NGrid::SKeyEventData data;
        data.pressed = pressed;
        data.viewport = kBody;
        data.key = code;
        data.character = code == NGrid::NKey::enter || code == NGrid::NKey::tab ? code : NGrid::NKey::noCharacter;
        data.modifiers = modifiers;
        return engine().setProperty(131, TVariant(), data);
    }
    // state holds the buttons and modifiers down, while buttons names the one the event is about.
    // Both points default to (5, 5).
    bool mouse(int kind, SCellId cell, int state, int buttons = 0, CPoint inCell = CPoint(5, 5),
               CPoint inViewport = CPoint(5, 5)) {
        NGrid::SCellEventData data;
        data.viewport = kBody;
        data.viewportPoint = inViewport;
        data.cellPoint = inCell;
        data.state = state;
        data.buttons = buttons;
        return engine().setProperty(128, NGrid::SCellEventId{kind, cell}, data);
    }
    // A press and a release on one cell with the same state, as a plain or modified click.
    void click(SCellId cell, int modifiers = 0, int button = NGrid::NMouse::left) {
        mouse(NGrid::eCellPress, cell, button | modifiers, button);
        mouse(NGrid::eCellRelease, cell, button | modifiers, button);
    }
    SCellId current() { return engine().property(65).get<SCellId>(); }
    SCellId extent() { return engine().property(66).get<SCellId>(); }
    // The state of the strategy in charge: 2 after a plain click or an edit start, 0 after a Ctrl
    // click, and 3 while the fill handle is held.
    int state() { return provider().currentStrategy().state(); }

    // What is selected, by kind, in position order.
    std::vector<SCellId> cells() {
        // Scans rows 0 to 12 and columns 0 to 6, headers included, row by row, so the order
        // matches block's.
        std::vector<SCellId> selected;
        for (int row = 0; row <= 12; ++row)
            for (int column = 0; column <= 6; ++column)
                if (selection().isCellSelected(at(row, column)))
                    selected.push_back(at(row, column));
        return selected;
    }
    std::vector<SCellId> lines() {
        // Whole rows first, then whole columns, each in position order.
        std::vector<SCellId> selected;
        for (int row = 1; row <= 12; ++row)
            if (selection().isRowSelected(rowAt(row).row))
                selected.push_back(rowAt(row));
        for (int column = 1; column <= 6; ++column)
            if (selection().isColumnSelected(columnAt(column).col))
                selected.push_back(columnAt(column));
        return selected;
    }

    // Built and shown by the fixture constructor, so every test starts on a painted table.
    CTableWindow<CTwelveBySix> w;
};

// A rectangle of cells, rows first.
std::vector<SCellId> block(int top, int left, int bottom, int right) {
    // Positions, rows outer: block(3, 2, 4, 3) gives (3, 2), (3, 3), (4, 2), (4, 3).
    std::vector<SCellId> cells;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            cells.push_back(at(row, column));
    return cells;
}

struct SKey {
    int code;
    int modifiers;
};

// A start, the keys pressed in turn, and what is expected after them: the mode, current and
// extent, the selected cells and lines, and optionally the focused value.
struct SKeyCase {
    const char* name;
    int startMode;
    SCellId start;
    std::vector<SKey> keys;
    int mode;
    SCellId current;
    SCellId extent;
    std::vector<SCellId> cells;
    std::vector<SCellId> lines;
    int focused = -1; // -1: not asked
};

using NGrid::NKey::down;
using NGrid::NKey::end;
using NGrid::NKey::home;
using NGrid::NKey::left;
using NGrid::NKey::pageDown;
using NGrid::NKey::pageUp;
using NGrid::NKey::right;
using NGrid::NKey::up;

// With a page of five rows, Page Down from row 3 lands on row 8, and a second one on row 12 (8 + 5
// = 13, clamped to the last). Shift moves the extent in cell mode but the current row in row mode,
// whose extent stays at row 3. Stepping out of the body hands over to row or column mode; Right in
// row mode and Down in column mode go back to the cells.
std::vector<SKeyCase> keyCases() {
    return {
        {"down moves the cell", kCellMode, at(3, 2), {{down, 0}}, kCellMode, at(4, 2), at(4, 2), {at(4, 2)}, {}},
        {"shift extends, the current cell stays",
         kCellMode,
         at(3, 2),
         {{down, kShift}, {down, kShift}},
         kCellMode,
         at(3, 2),
         at(5, 2),
         block(3, 2, 5, 2),
         {}},
        {"up from the first row hands over to the column",
         kCellMode,
         at(1, 2),
         {{up, 0}},
         kColumnMode,
         columnAt(2),
         columnAt(2),
         {},
         {columnAt(2)},
         1},
        {"left from the first column hands over to the row",
         kCellMode,
         at(3, 1),
         {{left, 0}},
         kRowMode,
         rowAt(3),
         rowAt(3),
         {},
         {rowAt(3)},
         2},
        {"ctrl+end goes to the corner without a text search",
         kCellMode,
         at(3, 2),
         {{end, kCtrl}},
         kCellMode,
         at(12, 6),
         at(12, 6),
         {at(12, 6)},
         {}},
        {"ctrl+home goes to the first body cell",
         kCellMode,
         at(3, 2),
         {{home, kCtrl}},
         kCellMode,
         at(1, 1),
         at(1, 1),
         {at(1, 1)},
         {}},
        {"home and end stay in the row",
         kCellMode,
         at(3, 2),
         {{end, 0}, {home, 0}},
         kCellMode,
         at(3, 1),
         at(3, 1),
         {at(3, 1)},
         {}},
        {"ctrl+right stops at the next text",
         kCellMode,
         at(3, 2),
         {{right, kCtrl}},
         kCellMode,
         at(3, 5),
         at(3, 5),
         {at(3, 5)},
         {}},
        {"ctrl+right without text goes to the last column",
         kCellMode,
         at(4, 2),
         {{right, kCtrl}},
         kCellMode,
         at(4, 6),
         at(4, 6),
         {at(4, 6)},
         {}},
        {"ctrl+down stops at the next text",
         kCellMode,
         at(3, 2),
         {{down, kCtrl}},
         kCellMode,
         at(9, 2),
         at(9, 2),
         {at(9, 2)},
         {}},
        {"ctrl+up without text stops at the first row",
         kCellMode,
         at(8, 2),
         {{up, kCtrl}},
         kCellMode,
         at(1, 2),
         at(1, 2),
         {at(1, 2)},
         {}},
        {"ctrl+left without text stops at the first column",
         kCellMode,
         at(8, 3),
         {{left, kCtrl}},
         kCellMode,
         at(8, 1),
         at(8, 1),
         {at(8, 1)},
         {}},
        {"page down is a page of rows, clamped at the last",
         kCellMode,
         at(3, 2),
         {{pageDown, 0}},
         kCellMode,
         at(8, 2),
         at(8, 2),
         {at(8, 2)},
         {}},
        {"page down twice",
         kCellMode,
         at(3, 2),
         {{pageDown, 0}, {pageDown, 0}},
         kCellMode,
         at(12, 2),
         at(12, 2),
         {at(12, 2)},
         {}},
        {"page up with ctrl moves nothing",
         kCellMode,
         at(8, 2),
         {{pageUp, kCtrl}},
         kCellMode,
         at(8, 2),
         at(8, 2),
         {at(8, 2)},
         {}},
        {"shift+ctrl adds the stretch moved over",
         kCellMode,
         at(3, 2),
         {{right, kShift | kCtrl}},
         kCellMode,
         at(3, 2),
         at(3, 5),
         block(3, 2, 3, 5),
         {}},
        {"row: down moves the row", kRowMode, at(3, 2), {{down, 0}}, kRowMode, rowAt(4), rowAt(4), {}, {rowAt(4)}},
        {"row: shift+down extends",
         kRowMode,
         at(3, 2),
         {{down, kShift}, {down, kShift}},
         kRowMode,
         rowAt(5),
         rowAt(3),
         {},
         {rowAt(3), rowAt(4), rowAt(5)}},
        {"row: ctrl+down goes to the last row alone",
         kRowMode,
         at(3, 2),
         {{down, kCtrl}},
         kRowMode,
         rowAt(12),
         rowAt(12),
         {},
         {rowAt(12)}},
        {"row: home and page down",
         kRowMode,
         at(3, 2),
         {{home, 0}, {pageDown, 0}},
         kRowMode,
         rowAt(6),
         rowAt(6),
         {},
         {rowAt(6)}},
        {"row: up stops at the first row", kRowMode, at(1, 2), {{up, 0}}, kRowMode, rowAt(1), rowAt(1), {}, {rowAt(1)}},
        {"row: ctrl+home moves nothing",
         kRowMode,
         at(3, 2),
         {{home, kCtrl}},
         kRowMode,
         rowAt(3),
         rowAt(3),
         {},
         {rowAt(3)}},
        {"row: right goes into the cells",
         kRowMode,
         at(3, 2),
         {{right, 0}},
         kCellMode,
         at(3, 1),
         at(3, 1),
         {at(3, 1)},
         {},
         kBody},
        {"column: right moves the column",
         kColumnMode,
         at(1, 2),
         {{right, 0}},
         kColumnMode,
         columnAt(3),
         columnAt(3),
         {},
         {columnAt(3)}},
        {"column: ctrl+left goes to the first column",
         kColumnMode,
         at(1, 4),
         {{left, kCtrl}},
         kColumnMode,
         columnAt(1),
         columnAt(1),
         {},
         {columnAt(1)}},
        {"column: down goes into the cells",
         kColumnMode,
         at(1, 4),
         {{down, 0}},
         kCellMode,
         at(1, 4),
         at(1, 4),
         {at(1, 4)},
         {},
         kBody},
        {"column: up is not handled",
         kColumnMode,
         at(1, 4),
         {{up, 0}},
         kColumnMode,
         columnAt(4),
         columnAt(4),
         {},
         {columnAt(4)}},
    };
}

TEST_F(SelectionModes, KeysMoveSelectAndHandOverAsTheirStrategyDoes) {
    // A page of 5 rows: the body shows 100 pixels of 20-pixel rows.
    CAnswer room(53, CSize(280, 100));
    // The page size is answered only for the body viewport.
    room.only = kBody;
    engine().registerSource(&room);
    for (const SKeyCase& c : keyCases()) {
        begin(c.startMode, c.start);
        // Only cases that check the focused value afterwards set one to start from, chosen by
        // their start mode.
        if (c.focused >= 0)
            engine().setProperty(58, TVariant(), c.startMode == kRowMode ? 2 : c.startMode == kColumnMode ? 1 : 3);
        for (const SKey& k : c.keys)
            key(k.code, k.modifiers);
        EXPECT_EQ(provider().currentMode(), c.mode) << c.name;
        EXPECT_EQ(current(), c.current) << c.name;
        EXPECT_EQ(extent(), c.extent) << c.name;
        EXPECT_EQ(cells(), c.cells) << c.name;
        EXPECT_EQ(lines(), c.lines) << c.name;
        if (c.focused >= 0) {
            EXPECT_EQ(engine().property(58), TVariant(c.focused)) << c.name;
        }
        // Back to a clean table.
        selection().selectCells({});
        selection().selectRows({});
        selection().selectColumns({});
        engine().setProperty(58, TVariant(), kBody);
    }
}

TEST_F(SelectionModes, OnlyTheCellStrategyConsumesKeysAndTheTableActsOnReturnAndTabFirst) {
    begin(kCellMode, at(3, 2));
    // The cell strategy consumes even a key it does not use, and a release. The row and column
    // strategies consume neither an arrow nor its release.
    EXPECT_TRUE(key(down));
    EXPECT_TRUE(key('Q', kCtrl)) << "a key the cell strategy does not use";
    EXPECT_TRUE(key(down, 0, false)) << "a released key";
    EXPECT_EQ(current(), at(4, 2)) << "a released key moves nothing";
    begin(kRowMode, at(3, 2));
    EXPECT_FALSE(key(down));
    EXPECT_FALSE(key(down, 0, false));
    begin(kColumnMode, at(1, 2));
    EXPECT_FALSE(key(right));
    EXPECT_FALSE(key(right, 0, false));

    // Enter goes one row down, Tab one column right and Shift+Tab one column left, each leaving
    // that cell selected alone.
    const struct {
        int code;
        int modifiers;
        SCellId current;
    } moves[] = {
        {NGrid::NKey::enter, 0, at(4, 2)}, {NGrid::NKey::tab, 0, at(3, 3)}, {NGrid::NKey::tab, kShift, at(3, 1)}};
    for (const auto& m : moves) {
        begin(kCellMode, at(3, 2));
        EXPECT_TRUE(key(m.code, m.modifiers));
        EXPECT_EQ(current(), m.current) << m.code << " " << m.modifiers;
        EXPECT_EQ(cells(), std::vector<SCellId>{m.current});
    }
}

TEST_F(SelectionModes, CtrlEndGoesToTheCornerWithoutReadingTextsWhereCtrlRightSearches) {
    // Counts the cell texts asked for, answering none of them.
    struct CTextReads : NGrid::IPropertySource {
        // Every read is counted and answered with false.
        bool getProperty(NGrid::KController&, int, const TVariant&, TVariant&) override {
            ++reads;
            return false;
        }
        bool provides(NGrid::KController&, int code) override { return code == 94; }
        int reads = 0;
    } texts;
    engine().registerSource(&texts);
    begin(kCellMode, at(3, 2));
    // Ctrl+End jumps to (12, 6) without reading any text. Ctrl+Right from (3, 2) reads columns 3,
    // 4 and 5 and stops at the text in column 5.
    key(end, kCtrl);
    EXPECT_EQ(texts.reads, 0);
    EXPECT_EQ(current(), at(12, 6));
    begin(kCellMode, at(3, 2));
    key(right, kCtrl);
    EXPECT_EQ(texts.reads, 3) << "columns 3, 4 and 5";
    EXPECT_EQ(current(), at(3, 5));
    // The source is a local, so it is taken out of the engine before it goes out of scope.
    engine().unregisterSource(&texts);
}

TEST_F(SelectionModes, RightInRowModeStaysWithoutABodyColumnOrOnACollapsedRowWithChildren) {
    // Row 3 has two children, collapsed and expandable.
    CAnswer children(9, 2u);
    CAnswer collapsed(1, false);
    CAnswer expandable(5, false);
    // Every answer is limited to row 3's handle, so row 4 has no children and Right takes it into
    // the cells.
    for (CAnswer* answer : {&children, &collapsed, &expandable}) {
        answer->only = at(3, 1).row;
        engine().registerSource(answer);
    }
    begin(kRowMode, at(3, 1));
    EXPECT_FALSE(key(right)) << "not consumed";
    EXPECT_EQ(provider().currentMode(), kRowMode);
    begin(kRowMode, at(4, 1));
    key(right);
    EXPECT_EQ(provider().currentMode(), kCellMode) << "no children";
    for (CAnswer* answer : {&children, &collapsed, &expandable})
        engine().unregisterSource(answer);

    // The table is refreshed after the column count drops to 0. With no body column to enter, row
    // mode keeps row 3.
    w.table->columns = 0;
    w.table->refresh();
    begin(kRowMode, at(3, 0));
    key(right);
    EXPECT_EQ(provider().currentMode(), kRowMode);
    EXPECT_EQ(lines(), std::vector<SCellId>{rowAt(3)});
}

TEST_F(SelectionModes, EveryWalkIsBoundedWhenASourceRefusesEveryCell) {
    // Every case must end on a cell in the table even though code 64 is refused for every cell.
    // The expected cell is where that walk stops.
    CAnswer refuses(64, false);
    engine().registerSource(&refuses);
    const struct {
        int mode;
        int code;
        SCellId current;
    } cases[] = {{kCellMode, down, at(12, 2)},      {kCellMode, end, at(3, 6)},  {kCellMode, pageDown, at(12, 2)},
                 {kCellMode, up, at(12, 2)},        {kRowMode, down, rowAt(12)}, {kRowMode, pageDown, rowAt(12)},
                 {kColumnMode, right, columnAt(6)}, {kRowMode, end, rowAt(12)}};
    for (const auto& c : cases) {
        begin(c.mode, at(3, 2));
        key(c.code);
        EXPECT_EQ(current(), c.current) << c.mode << " " << c.code;
    }
}

TEST_F(SelectionModes, ASingleStepOfALoneVisibleElementRepaintsItsNeighbourhoodElseEverything) {
    CSetLog repaints(126);
    engine().registerSource(&repaints);
    // A null cell list in the last repaint means everything was repainted, and it reads as an
    // empty vector.
    const auto lastRepaint = [&] {
        const NGrid::TCellsPtr cells = repaints.sets.back().second.get<NGrid::TCellsPtr>();
        return cells ? std::vector<SCellId>(cells->begin(), cells->end()) : std::vector<SCellId>();
    };
    // One row on either side of the old row 3 and the new row 4. The column step from 2 to 3
    // likewise repaints columns 1 to 4.
    const std::vector<SCellId> around{rowAt(2), rowAt(3), rowAt(4), rowAt(5)};
    begin(kCellMode, at(3, 2));
    key(down);
    EXPECT_EQ(lastRepaint(), around);
    begin(kRowMode, at(3, 2));
    key(down);
    EXPECT_EQ(lastRepaint(), around);
    begin(kColumnMode, at(1, 2));
    key(right);
    EXPECT_EQ(lastRepaint(), (std::vector<SCellId>{columnAt(1), columnAt(2), columnAt(3), columnAt(4)}));

    begin(kCellMode, at(3, 2));
    // Ctrl+Down moves more than one step and repaints everything. So does a plain step after Shift
    // has selected two cells.
    key(down, kCtrl);
    EXPECT_TRUE(lastRepaint().empty()) << "two steps: everything";
    begin(kCellMode, at(3, 2));
    key(down, kShift);
    key(down);
    EXPECT_TRUE(lastRepaint().empty()) << "more than one cell was selected";
}

// A step onto an element out of view scrolls it in, which moves what was painted along with it: the step still
// repaints only its neighbourhood.
TEST_F(SelectionModes, AStepThatScrollsItsElementIntoViewRepaintsOnlyItsNeighbourhood) {
    // The window and the table shrink to 400 by 120 so the body shows only a few rows and can
    // scroll. Pumping lets the new size take effect.
    native::moveWindow(w.parent, 0, 0, 400, 120);
    w.table->setGeometry(0, 0, 400, 120);
    native::pumpMessages();
    NGrid::KGridCore& core = w.table->core();
    NGrid::KGridGeometry& g = engine().geometry();
    // Row position 4 at the top of the body: position 3 is above it, out of view.
    core.scrollTo(CPoint(0, g.rowTop(4) - g.headerRowHeight()));
    ASSERT_EQ(core.scrollOffset().y(), g.rowTop(4) - g.headerRowHeight());
    const auto shown = [&](SCellId cell) {
        return engine().property(147, NGrid::SViewportCell{kBody, cell, 0, 0}).get<bool>();
    };
    ASSERT_FALSE(shown(at(3, 2)));
    ASSERT_TRUE(shown(at(4, 2)));
    const int scrolled = core.scrollOffset().y();

    CSetLog repaints(126);
    engine().registerSource(&repaints);
    // begin may repaint by itself, so the log is cleared after it and only the step is measured.
    begin(kCellMode, at(4, 2));
    repaints.sets.clear();
    key(up);
    EXPECT_EQ(current(), at(3, 2));
    EXPECT_TRUE(shown(at(3, 2)));
    // Stepping up to row 3 scrolled the view up, yet the last repaint names rows 2 to 5 rather
    // than everything.
    EXPECT_LT(core.scrollOffset().y(), scrolled);
    ASSERT_FALSE(repaints.sets.empty());
    const NGrid::TCellsPtr cells = repaints.sets.back().second.get<NGrid::TCellsPtr>();
    ASSERT_TRUE(cells) << "not everything";
    EXPECT_EQ(std::vector<SCellId>(cells->begin(), cells->end()),
              (std::vector<SCellId>{rowAt(2), rowAt(3), rowAt(4), rowAt(5)}));
}

TEST_F(SelectionModes, ARowPressKeepsAMultipleSelectionUntilTheRelease) {
    begin(kRowMode, at(3, 1));
    key(down, kShift);
    key(down, kShift);
    // The header cell of row 4, inside the three rows selected by two Shift+Down steps from row 3.
    const SCellId header(rowAt(4).row, NGrid::kHeaderHandle);
    mouse(NGrid::eCellPress, header, NGrid::NMouse::left, NGrid::NMouse::left);
    EXPECT_EQ(lines(), (std::vector<SCellId>{rowAt(3), rowAt(4), rowAt(5)}));
    EXPECT_EQ(current(), rowAt(4));

    // Released beyond the viewport under the pointer: nothing changes.
    CAnswer under(59, kBody);
    // Reports the body as the viewport under the pointer for every argument, so the release at x =
    // 500 lies outside it.
    engine().registerSource(&under);
    mouse(NGrid::eCellRelease, header, NGrid::NMouse::left, NGrid::NMouse::left, CPoint(5, 5), CPoint(500, 5));
    EXPECT_EQ(lines(), (std::vector<SCellId>{rowAt(3), rowAt(4), rowAt(5)}));
    // A release inside the viewport selects row 4 alone.
    mouse(NGrid::eCellRelease, header, NGrid::NMouse::left, NGrid::NMouse::left);
    EXPECT_EQ(lines(), std::vector<SCellId>{rowAt(4)});

    // Ctrl toggles a row; Shift selects from the anchor.
    mouse(NGrid::eCellPress, SCellId(rowAt(7).row, -2), NGrid::NMouse::left | NGrid::NMouse::ctrl, NGrid::NMouse::left);
    EXPECT_EQ(lines(), (std::vector<SCellId>{rowAt(4), rowAt(7)}));
    mouse(NGrid::eCellPress, SCellId(rowAt(7).row, -2), NGrid::NMouse::left | NGrid::NMouse::ctrl, NGrid::NMouse::left);
    EXPECT_EQ(lines(), std::vector<SCellId>{rowAt(4)});
    mouse(NGrid::eCellPress, SCellId(rowAt(6).row, -2), NGrid::NMouse::left | NGrid::NMouse::shift,
          NGrid::NMouse::left);
    EXPECT_EQ(lines(), (std::vector<SCellId>{rowAt(4), rowAt(5), rowAt(6)}));
}

TEST_F(SelectionModes, CellClicksSelectToggleExtendAndKeepTheSelectionForARightClick) {
    begin(kCellMode, at(3, 2));
    key(down, kShift);
    key(right, kShift);
    // The block (3, 2)..(4, 3) comes from two Shift steps. A right press inside it keeps it and
    // moves the current cell; a right press outside selects that cell alone.
    mouse(NGrid::eCellPress, at(4, 3), NGrid::NMouse::right, NGrid::NMouse::right);
    EXPECT_EQ(cells(), block(3, 2, 4, 3)) << "a right press on the selection keeps it";
    EXPECT_EQ(current(), at(4, 3));
    mouse(NGrid::eCellPress, at(8, 1), NGrid::NMouse::right, NGrid::NMouse::right);
    EXPECT_EQ(cells(), std::vector<SCellId>{at(8, 1)});

    // A Ctrl click adds a cell and a second Ctrl click on it removes it again.
    click(at(2, 2));
    EXPECT_EQ(state(), 2);
    click(at(5, 5), NGrid::NMouse::ctrl);
    EXPECT_EQ(cells(), (std::vector<SCellId>{at(2, 2), at(5, 5)}));
    EXPECT_EQ(state(), 0);
    click(at(2, 2), NGrid::NMouse::ctrl);
    EXPECT_EQ(cells(), std::vector<SCellId>{at(5, 5)});

    click(at(2, 2));
    // Shift extends from the last plain click: current stays (2, 2) and extent becomes (4, 3).
    click(at(4, 3), NGrid::NMouse::shift);
    EXPECT_EQ(cells(), block(2, 2, 4, 3));
    EXPECT_EQ(current(), at(2, 2));
    EXPECT_EQ(extent(), at(4, 3));
}

TEST_F(SelectionModes, DraggingSelectsTheRectangleAndDisarmsTheEditStart) {
    const int held = NGrid::NMouse::left;
    mouse(NGrid::eCellPress, at(2, 2), held, held);
    // Armed after the press, so the entering of other cells is what disarms it; property 32 then
    // reads false.
    w.table->armEditStart();
    mouse(NGrid::eCellEnter, at(3, 2), held);
    mouse(NGrid::eCellEnter, at(4, 3), held);
    EXPECT_EQ(engine().property(32), TVariant(false));
    mouse(NGrid::eCellRelease, at(4, 3), held, held);
    // The release leaves the rectangle from the press cell to the release cell, with current at
    // the press cell.
    EXPECT_EQ(cells(), block(2, 2, 4, 3));
    EXPECT_EQ(current(), at(2, 2));
    EXPECT_EQ(state(), 2);
}

TEST_F(SelectionModes, PressesOnHeadersSwitchTheStrategyWhichHearsThePressAgain) {
    begin(kCellMode, at(3, 2));
    // A row header press switches to row mode, and the row strategy then handles that press too,
    // selecting row 5; the cells are cleared.
    click(SCellId(rowAt(5).row, -2));
    EXPECT_EQ(provider().currentMode(), kRowMode);
    EXPECT_EQ(lines(), std::vector<SCellId>{rowAt(5)});
    EXPECT_TRUE(cells().empty()) << "the cell strategy's selection is cleared";
    // A column header press does the same for column 4, and a body click returns to cell mode and
    // clears the lines.
    click(SCellId(-2, columnAt(4).col));
    EXPECT_EQ(provider().currentMode(), kColumnMode);
    EXPECT_EQ(lines(), std::vector<SCellId>{columnAt(4)});
    click(at(6, 6));
    EXPECT_EQ(provider().currentMode(), kCellMode);
    EXPECT_EQ(cells(), std::vector<SCellId>{at(6, 6)});
    EXPECT_TRUE(lines().empty());
}

// The corner is in both header lines; neither becomes a selected row or column, nor the current one.
TEST_F(SelectionModes, APressOnTheCornerTakesNoHeaderLine) {
    const SCellId corner(NGrid::kHeaderHandle, NGrid::kHeaderHandle);
    // Clicked, then entered with Ctrl, in each mode; the lines are cleared after each mode.
    for (int mode : {kCellMode, kRowMode, kColumnMode}) {
        begin(mode, at(3, 2));
        click(corner);
        mouse(NGrid::eCellEnter, corner, NGrid::NMouse::left | NGrid::NMouse::ctrl);
        EXPECT_FALSE(selection().isRowSelected(NGrid::kHeaderHandle)) << mode;
        EXPECT_FALSE(selection().isColumnSelected(NGrid::kHeaderHandle)) << mode;
        EXPECT_NE(current(), SCellId(NGrid::kHeaderHandle, -1)) << mode;
        EXPECT_NE(current(), SCellId(-1, NGrid::kHeaderHandle)) << mode;
        selection().selectRows({});
        selection().selectColumns({});
    }
}

TEST_F(SelectionModes, WhileAnEditorIsOpenNoPointerEventReachesTheStrategies) {
    begin(kCellMode, at(3, 2));
    // While property 63 is 1, neither a body click nor a row header click changes the selection or
    // the mode. It is set back to 0 at the end.
    engine().setProperty(63, TVariant(), 1);
    click(at(6, 6));
    click(SCellId(rowAt(5).row, -2));
    EXPECT_EQ(cells(), std::vector<SCellId>{at(3, 2)});
    EXPECT_EQ(provider().currentMode(), kCellMode);
    engine().setProperty(63, TVariant(), 0);
}

TEST_F(SelectionModes, AnEditStartMakesTheCellStrategyReady) {
    click(at(2, 2), NGrid::NMouse::ctrl);
    ASSERT_EQ(state(), 0);
    // The edit start sent through code 123 is answered false, yet it moves the cell strategy from
    // 0 to 2.
    EXPECT_FALSE(provider().setProperty(engine(), 123, kBody, at(2, 2)));
    EXPECT_EQ(state(), 2);
    provider().setMode(kRowMode, engine());
    // In row mode the same edit start does not switch back to cell mode.
    EXPECT_FALSE(provider().setProperty(engine(), 123, kBody, at(2, 2)));
    EXPECT_EQ(provider().currentMode(), kRowMode);
}

TEST_F(SelectionModes, SelectAllSelectsEveryBodyElementOfTheKindInCharge) {
    // Cell mode selects all 72 body cells, row mode the 12 rows with no cells, and column mode the
    // 6 columns.
    provider().selectAll(engine());
    EXPECT_EQ(cells(), block(1, 1, 12, 6));
    selection().selectCells({});
    provider().setMode(kRowMode, engine());
    EXPECT_EQ(current(), SCellId()) << "setMode leaves no current row";
    provider().selectAll(engine());
    EXPECT_EQ(lines().size(), 12u);
    EXPECT_TRUE(cells().empty());
    selection().selectRows({});
    provider().setMode(kColumnMode, engine());
    provider().selectAll(engine());
    EXPECT_EQ(lines().size(), 6u);
}

TEST_F(SelectionModes, TheFocusFrameAndTheSelectionColoursFollowTheStrategyInCharge) {
    // A cell in the current cell, row or column of the strategy in charge reads 3; a cell outside
    // it reads 2.
    const auto style = [&](SCellId cell) { return engine().property(27, cell); };
    begin(kCellMode, at(3, 2));
    EXPECT_EQ(style(at(3, 2)), TVariant(3));
    EXPECT_EQ(style(at(3, 3)), TVariant(2));
    begin(kRowMode, at(3, 2));
    EXPECT_EQ(style(at(3, 5)), TVariant(3));
    EXPECT_EQ(style(at(4, 5)), TVariant(2));
    begin(kColumnMode, at(1, 2));
    EXPECT_EQ(style(at(7, 2)), TVariant(3));
    EXPECT_EQ(style(at(7, 3)), TVariant(2));

    // The colours expected for unselected elements: white body and row header cells, grey column
    // header cells, all with black text.
    const TVariant white = NGrid::TBrush(NGrid::TRgbColor::fromBgr(0xFFFFFF));
    const TVariant grey = NGrid::TBrush(NGrid::TRgbColor::fromBgr(0xD0D0D0));
    const struct {
        int mode;
        SCellId cell;
        TVariant background;
        TVariant text;
    } cases[] = {
        {kCellMode, at(3, 2), engine().property(83, at(3, 2)), engine().property(84, at(3, 2))},
        {kCellMode, at(3, 3), white, NGrid::TRgbColor(0, 0, 0)},
        {kRowMode, at(3, 6), engine().property(83, at(3, 6)), engine().property(84, at(3, 6))},
        {kRowMode, SCellId(at(3, 1).row, -2), white, NGrid::TRgbColor(0, 0, 0)},
        {kColumnMode, at(9, 2), engine().property(83, at(9, 2)), engine().property(84, at(9, 2))},
        {kColumnMode, SCellId(-2, 2), grey, NGrid::TRgbColor(0, 0, 0)},
    };
    // The selected background must differ from white, or the white cases could not tell selected
    // from unselected.
    ASSERT_NE(cases[0].background, white);
    for (const auto& c : cases) {
        // Column mode starts at row 1, the other modes at row 3.
        begin(c.mode, c.mode == kColumnMode ? at(1, 2) : at(3, 2));
        EXPECT_EQ(engine().property(79, c.cell), c.background) << c.mode << " " << c.cell.row << "," << c.cell.col;
        EXPECT_EQ(engine().property(82, c.cell), c.text) << c.mode << " " << c.cell.row << "," << c.cell.col;
    }
}

TEST_F(SelectionModes, TheFillCursorShowsOnlyOverTheSevenPixelCornerOfTheBlock) {
    begin(kCellMode, at(3, 2));
    key(down, kShift);
    key(right, kShift);
    ASSERT_EQ(state(), 2);
    // Cursor sets are logged, and each move must set exactly one.
    CSetLog cursors(108);
    engine().registerSource(&cursors);
    // The block's bottom-right cell is (4, 3); cells are 40 x 20.
    const struct {
        SCellId cell;
        CPoint point;
        int state;
        int cursor;
    } cases[] = {
        {at(4, 3), CPoint(34, 14), 0, 18},
        {at(4, 3), CPoint(33, 14), 0, 17},
        {at(4, 3), CPoint(34, 13), 0, 17},
        {at(4, 4), CPoint(6, 14), 0, 18},
        {at(4, 4), CPoint(7, 14), 0, 17},
        {at(5, 3), CPoint(34, 6), 0, 18},
        {at(5, 3), CPoint(34, 7), 0, 17},
        {at(5, 4), CPoint(6, 6), 0, 18},
        {at(5, 4), CPoint(7, 6), 0, 17},
        {at(5, 4), CPoint(6, 7), 0, 17},
        {at(3, 3), CPoint(34, 14), 0, 17},
        {at(6, 4), CPoint(2, 2), 0, 17},
        {at(4, 3), CPoint(34, 14), NGrid::NMouse::left, 17},
    };
    // In (4, 3), a 40 by 20 cell, the band starts at x 34 and y 14. It reaches x 6 in the next
    // column and y 6 in the next row, so (33, 14), (34, 13), (7, 14) and (34, 7) are outside it.
    // Cursor 18 shows inside the band; 17 shows outside it, on cells other than the block's
    // corner, and while the left button is down.
    for (const auto& c : cases) {
        cursors.sets.clear();
        mouse(NGrid::eCellMove, c.cell, c.state, 0, c.point);
        ASSERT_EQ(cursors.sets.size(), 1u);
        EXPECT_EQ(cursors.sets[0].second, TVariant(c.cursor))
            << c.cell.row << "," << c.cell.col << " at " << c.point.x() << "," << c.point.y();
    }
    cursors.sets.clear();
    // A header cell gets no cursor set at all.
    mouse(NGrid::eCellMove, SCellId(-2, 3), 0, 0, CPoint(34, 14));
    EXPECT_TRUE(cursors.sets.empty()) << "header cells are left alone";
}

struct SFillCase {
    const char* name;
    SCellId from, to; // the source block
    SCellId dragTo;
    // The corners are (column, row) positions of the added cells only, without the source block.
    CPoint extensionTopLeft, extensionBottomRight; // (column, row)
    bool vertical;
    SCellId current, extent;
};

TEST_F(SelectionModes, DraggingTheFillHandleFillsTheExtensionAndSelectsTheTarget) {
    CSetLog released(125);
    engine().registerSource(&released);
    const SFillCase cases[] = {
        {"down", at(3, 2), at(4, 3), at(7, 3), CPoint(2, 5), CPoint(3, 7), true, at(3, 2), at(7, 3)},
        {"right", at(3, 2), at(4, 3), at(4, 5), CPoint(4, 3), CPoint(5, 4), false, at(3, 2), at(4, 5)},
        {"left", at(3, 3), at(4, 4), at(4, 1), CPoint(1, 3), CPoint(2, 4), false, at(3, 1), at(4, 4)},
        {"up", at(5, 2), at(6, 3), at(2, 3), CPoint(2, 2), CPoint(3, 4), true, at(2, 2), at(6, 3)},
    };
    const int held = NGrid::NMouse::left;
    for (const SFillCase& c : cases) {
        released.sets.clear();
        click(c.from);
        click(c.to, NGrid::NMouse::shift);
        ASSERT_EQ(state(), 2) << c.name;
        // Pressed on the handle in the block's bottom-right cell.
        mouse(NGrid::eCellPress, c.to, held, held, CPoint(36, 17));
        ASSERT_EQ(state(), 3) << c.name;
        EXPECT_EQ(engine().routeOf(128), static_cast<NGrid::IPropertySource*>(&provider())) << c.name;
        mouse(NGrid::eCellEnter, c.dragTo, held);
        // While dragging, property 67 reports the cell dragged to; after the release it reads
        // empty again.
        EXPECT_EQ(engine().property(67), TVariant(c.dragTo)) << c.name;
        // Set to false before the release, so the check after it shows that the release set it
        // back to true.
        engine().setProperty(32, TVariant(), false);
        mouse(NGrid::eCellRelease, c.dragTo, held, held);

        EXPECT_EQ(engine().routeOf(128), nullptr) << c.name;
        const auto info = engine().property(71).get<NGrid::SCompactSelectionExecuteInfo>();
        // row - 99 turns a row handle back into its position, the inverse of at(), giving (column,
        // row) positions.
        EXPECT_EQ(info.sourceTopLeft, CPoint(c.from.col, c.from.row - 99)) << c.name;
        EXPECT_EQ(info.sourceBottomRight, CPoint(c.to.col, c.to.row - 99)) << c.name;
        // "down" from rows 3..4 to row 7 adds rows 5..7 of columns 2..3. "left" from columns 3..4
        // to column 1 adds columns 1..2; its current moves to the new top-left (3, 1) and its
        // extent to the far corner (4, 4).
        EXPECT_EQ(info.targetTopLeft, c.extensionTopLeft) << c.name;
        EXPECT_EQ(info.targetBottomRight, c.extensionBottomRight) << c.name;
        EXPECT_EQ(info.vertical, c.vertical) << c.name;
        EXPECT_EQ(info.current, c.current) << c.name;
        EXPECT_EQ(info.anchor, c.extent) << c.name;
        EXPECT_EQ(engine().property(68), TVariant(2)) << c.name;
        // A single release notification, with both values false.
        ASSERT_EQ(released.sets.size(), 1u) << c.name;
        EXPECT_EQ(released.sets[0].first, TVariant(false));
        EXPECT_EQ(released.sets[0].second, TVariant(false));
        EXPECT_EQ(current(), c.current) << c.name;
        EXPECT_EQ(extent(), c.extent) << c.name;
        EXPECT_EQ(engine().property(32), TVariant(true)) << c.name;
        EXPECT_EQ(state(), 2) << c.name;
        EXPECT_EQ(engine().property(67), TVariant(SCellId())) << "answered only while dragging";
    }
}

TEST_F(SelectionModes, AFillDragReleasedOffTheTableOrCutShortLeavesNoRoute) {
    click(at(3, 2));
    mouse(NGrid::eCellPress, at(3, 2), NGrid::NMouse::left, NGrid::NMouse::left, CPoint(36, 17));
    ASSERT_EQ(state(), 3);
    // Released at (-1, -1), off the table: the route is freed and the state is back to 2. The
    // target was the source, so the selection stays the one cell.
    mouse(NGrid::eCellRelease, SCellId(-1, -1), NGrid::NMouse::left, NGrid::NMouse::left);
    EXPECT_EQ(engine().routeOf(128), nullptr);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(cells(), std::vector<SCellId>{at(3, 2)}) << "the target was the source: nothing filled";

    mouse(NGrid::eCellPress, at(3, 2), NGrid::NMouse::left, NGrid::NMouse::left, CPoint(36, 17));
    ASSERT_EQ(state(), 3);
    // Switching mode during the drag also frees the route and puts the cell strategy back to state
    // 2.
    provider().setMode(kRowMode, engine());
    EXPECT_EQ(engine().routeOf(128), nullptr);
    EXPECT_EQ(provider().strategy(kCellMode).state(), 2);
}

// The pointer stays routed to the provider alone until the drag ends, so every way out must end it: a release with
// Alt held, an edit start meanwhile; another button pressed and released in between leaves the drag going.
TEST_F(SelectionModes, EveryWayOutOfAFillDragReleasesTheRouteAndOtherButtonsLeaveTheDragGoing) {
    // Logs each fill that is carried out; a case expects either one fill or none.
    CSetLog fills(71);
    engine().registerSource(&fills);
    const int left = NGrid::NMouse::left;
    const int right = NGrid::NMouse::right;
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        bool filled;
    } cases[] = {
        {"released with alt held", [&] { mouse(NGrid::eCellRelease, at(6, 2), left | NGrid::NMouse::alt, left); },
         true},
        {"right button pressed and released, then the left one",
         [&] {
             // Another button pressed and released inside the drag leaves it going; only the left
             // release ends it.
             mouse(NGrid::eCellPress, at(6, 2), left | right, right);
             mouse(NGrid::eCellRelease, at(6, 2), left | right, right);
             EXPECT_EQ(state(), 3) << "the drag goes on";
             EXPECT_NE(engine().routeOf(128), nullptr);
             mouse(NGrid::eCellRelease, at(6, 2), left, left);
         },
         true},
        {"an edit starts", [&] { provider().setProperty(engine(), 123, kBody, at(3, 2)); }, false},
    };
    for (const auto& c : cases) {
        fills.sets.clear();
        click(at(3, 2));
        mouse(NGrid::eCellPress, at(3, 2), left, left, CPoint(36, 17));
        ASSERT_EQ(state(), 3) << c.name;
        mouse(NGrid::eCellEnter, at(6, 2), left);
        c.meanwhile();
        // Every way out frees the route and returns the strategy to state 2.
        EXPECT_EQ(engine().routeOf(128), nullptr) << c.name;
        EXPECT_EQ(state(), 2) << c.name;
        EXPECT_EQ(fills.sets.size(), c.filled ? 1u : 0u) << c.name;
        // The next clicks select as usual.
        click(at(9, 5), 0, right);
        click(at(9, 5));
        EXPECT_EQ(cells(), std::vector<SCellId>{at(9, 5)}) << c.name;
    }
}

// Real pointer messages to the body viewport, whose cell (row p, column q) lies at 40 (q - 1)..40 q by
// 20 (p - 1)..20 p.
TEST(SelectionModesWindow, ADragSelectsTheRectangleAndTheFillHandleShowsTheFillCursorAndFillsDownwards) {
    CTableWindow<CTwelveBySix> w;
    w.showAndPump();
    const auto post = [&](UINT message, WPARAM keys, int x, int y) {
        native::postMessage(w.viewport(kBody), message, keys, NOLGridTest::pointParam(x, y));
    };
    // Pressed in cell (2, 2) at (60, 30) and released at (100, 70) in cell (4, 3), which gives the
    // rectangle (2, 2)..(4, 3).
    post(WM_LBUTTONDOWN, MK_LBUTTON, 60, 30);
    post(WM_MOUSEMOVE, MK_LBUTTON, 80, 50);
    post(WM_MOUSEMOVE, MK_LBUTTON, 100, 70);
    post(WM_LBUTTONUP, 0, 100, 70);
    const auto selected = [&] {
        std::vector<SCellId> cells;
        for (int row = 1; row <= 12; ++row)
            for (int column = 1; column <= 6; ++column)
                if (w.table->isCellSelected(at(row, column)))
                    cells.push_back(at(row, column));
        return cells;
    };
    // The posted messages are handled only when pumped.
    native::pumpMessages();
    EXPECT_EQ(selected(), block(2, 2, 4, 3));

    // The block's corner is at (120, 80): (117, 78) lies in the handle's band of (4, 3).
    post(WM_MOUSEMOVE, 0, 116, 77);
    post(WM_MOUSEMOVE, 0, 117, 78);
    native::pumpMessages();
    // Over the handle, both the viewport's cursor and the native cursor are the cross.
    const CCursor cross(CCursorShape::cross());
    EXPECT_EQ(w.table->getViewPort(kBody)->cursor().shape(), CCursorShape::cross());
    EXPECT_EQ(native::currentCursor(), cross.impl()->handle());
    // Away from the corner, at (90, 60) and (91, 61) in cell (4, 3), the arrow comes back.
    post(WM_MOUSEMOVE, 0, 90, 60);
    post(WM_MOUSEMOVE, 0, 91, 61);
    native::pumpMessages();
    EXPECT_EQ(w.table->getViewPort(kBody)->cursor().shape(), CCursorShape::arrow());

    // Dragged from the handle three rows down, the block grows to row 7 and the pointer is free again.
    post(WM_MOUSEMOVE, 0, 117, 78);
    // Pressed on the handle and released at y 130, in row 7: current stays (2, 2), extent moves to
    // (7, 3) and the route is freed.
    post(WM_LBUTTONDOWN, MK_LBUTTON, 117, 78);
    post(WM_MOUSEMOVE, MK_LBUTTON, 117, 100);
    post(WM_MOUSEMOVE, MK_LBUTTON, 110, 130);
    post(WM_LBUTTONUP, 0, 110, 130);
    native::pumpMessages();
    EXPECT_EQ(w.engine().routeOf(128), nullptr);
    EXPECT_EQ(w.engine().property(65), TVariant(at(2, 2)));
    EXPECT_EQ(w.engine().property(66), TVariant(at(7, 3)));
    EXPECT_EQ(selected(), block(2, 2, 7, 3));
}

} // namespace

} // namespace NOL::TEST::SelectionModesTest
