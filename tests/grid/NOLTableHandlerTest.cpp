/*
 * Tests the table handler on a headless table built by makeTable: its answers to the engine's
 * property queries, the selected-cell colour blend, the hand-off of an edit context, copying and
 * pasting the selection as text, the whole table's text and finding cells by position. Small
 * subclasses override the column count, row count, cell text or colour so that results have known
 * values. Each test builds its own table, so no state carries over from one test to the next.
 */
#include "grid/NOLTableBaseHandler.h"

#include "TableFixture.h"

#include "gui/Font.h"
#include "platform/ngrid/core/Controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::NOLTableHandlerTest {

using NGrid::KController;
using NGrid::SCellId;
using NGrid::TVariant;
using NOL::GRIDCTRL::CNOLTableHandler;
using NOLGridTest::CHeadlessTable;
using NOLGridTest::makeTable;
using NOLGridTest::SWrite;

namespace {

// A black body cell.
class CBlackCellHandler : public CNOLTableHandler {
public:
    using CNOLTableHandler::CNOLTableHandler;
    std::uint32_t getCellColour(const SCellId& cell) override {
        // Only cell (101, 2) turns black. Every other cell keeps the base colour, so the default
        // answers stay as they are.
        return cell == SCellId(101, 2) ? 0 : CNOLTableHandler::getCellColour(cell);
    }
};

// When the engine declines a query, the result is an empty TVariant, so a question with no answer
// compares equal to a default TVariant.
TVariant ask(CHeadlessTable& table, int code, const TVariant& argument = TVariant()) {
    TVariant answer;
    return table.engine().getProperty(code, argument, answer) ? answer : TVariant();
}

TEST(TableHandler, DefaultTableAnswersTheEnginesQuestions) {
    auto table = makeTable<CBlackCellHandler>();
    // This write happens before the question table is checked, so the expected answers include its
    // effect.
    table->engine().setProperty(107, 5, 42);
    for (const auto& c : NOLGridTest::defaultTableQuestions())
        EXPECT_EQ(ask(*table, c.code, c.argument), c.answer) << c.question;

    // The body font is Tahoma 8 and not bold. In NOLTableTest the editors get the bold version of
    // the same face.
    const NGrid::IFont* font = ask(*table, 85, SCellId(100, 1)).get<const NGrid::IFont*>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font().family(), "Tahoma");
    EXPECT_EQ(font->font().pointSize(), 8);
    EXPECT_FALSE(font->font().bold());
}

TEST(TableHandler, SelectedColourBlendsTowardsDarkOrLight) {
    // Grey 110 is bright 110, still dark enough to lighten; a pure red is dark.
    EXPECT_EQ(CNOLTableHandler::selectedColour(0x6E6E6E), (0x6E * 127 + 0xFF * 128) / 256 * 0x010101u);
    // Grey 111 is just past the threshold, so it darkens towards 0x20: (111 * 127 + 32 * 128) /
    // 256 = 71 in each channel.
    EXPECT_EQ(CNOLTableHandler::selectedColour(0x6F6F6F), (0x6F * 127 + 0x20 * 128) / 256 * 0x010101u);
    // Each channel moves halfway to 255. The 0 channels become (0 * 127 + 255 * 128) / 256 = 127,
    // and the 0xFF channel becomes 255 * 255 / 256 = 254.
    EXPECT_EQ(CNOLTableHandler::selectedColour(0x0000FF), 0x7F7FFEu);
}

TEST(TableHandler, EditContextIsHandedToTheTableOnRequest) {
    auto table = makeTable();
    // The write returns false, but the pair is kept. It reaches the table's editContexts only when
    // property 110 is set.
    EXPECT_FALSE(table->engine().setProperty(107, 7, 3));
    EXPECT_TRUE(table->engine().setProperty(110, TVariant(), TVariant()));
    EXPECT_EQ(table->editContexts, (std::vector<std::pair<int, int>>{{7, 3}}));
}

TEST(TableHandler, ValidCellsAreRenderedWithoutAnyLaterSourceHearingThem) {
    auto table = makeTable();
    NGrid::SRenderData render;
    render.cell = SCellId(100, 1);
    // A valid cell is consumed (true), so no later source sees it. A cell with column -1 is passed
    // on (false).
    EXPECT_TRUE(table->handler->setProperty(table->engine(), 140, TVariant(), render));
    render.cell = SCellId(100, -1);
    EXPECT_FALSE(table->handler->setProperty(table->engine(), 140, TVariant(), render));
}

// ---- Texts ----

// Five columns; each cell reads its handles.
class CNamedCellHandler : public CNOLTableHandler {
public:
    using CNOLTableHandler::CNOLTableHandler;
    unsigned getColumnCount() override { return 5; }
    // The text "row:col" makes every copied or pasted cell show where it came from.
    std::string getCellText(const SCellId& cell) override {
        return std::to_string(cell.row) + ":" + std::to_string(cell.col);
    }
};

class TableText : public ::testing::Test {
protected:
    std::unique_ptr<CHeadlessTable> table = makeTable<CNamedCellHandler>();
    KController& engine() { return table->engine(); }
    // Selects just the one cell and empties the write log, so only this paste's writes are
    // returned. A failed paste is reported inside the helper.
    std::vector<SWrite> pasted(const SCellId& at, const std::string& text) {
        table->selection.selectCells({at});
        table->written.clear();
        EXPECT_TRUE(table->pasteText(text));
        return table->written;
    }
};

TEST_F(TableText, BlockTextIsTheRectangleOfTheSelectedCells) {
    // Positions (1, 1) and (3, 2): the unselected cells between them come along.
    table->selection.selectCells({{100, 1}, {102, 2}});
    std::string text;
    ASSERT_TRUE(table->getSelectionBlockText(text));
    EXPECT_EQ(text, "100:1\t100:2\n101:1\t101:2\n102:1\t102:2");
}

TEST_F(TableText, PasteWritesPiecesByTabsAndLineBreaks) {
    const struct {
        const char* what;
        SCellId at;
        std::string text;
        std::vector<SWrite> written;
    } cases[] = {
        {"tab, CR LF", {101, 3}, "a\tb\r\nc", {{{101, 3}, "a"}, {{101, 4}, "b"}, {{102, 3}, "c"}}},
        {"past the last row", {109, 1}, "a\nb", {{{109, 1}, "a"}}},
        {"past the last column", {100, 5}, "a\tb", {{{100, 5}, "a"}}},
        // A lone carriage return is a line break of its own: the next cell keeps its first character.
        {"lone CR", {100, 1}, "a\rb", {{{100, 1}, "a"}, {{101, 1}, "b"}}},
        // A closing line break, as other programs copy, does not clear the cell below.
        {"closing CR LF", {100, 1}, "a\tb\r\n", {{{100, 1}, "a"}, {{100, 2}, "b"}}},
        {"empty pieces", {100, 1}, "\t\nx", {{{100, 1}, ""}, {{100, 2}, ""}, {{101, 1}, "x"}}},
    };
    // Each case goes through pasted, which resets the selection and the log, so the cases do not
    // affect each other.
    for (const auto& c : cases)
        EXPECT_EQ(pasted(c.at, c.text), c.written) << c.what;
}

// The block is 2 x 2 from (100, 1). It covers (100, 1), (100, 2) and (101, 1), but not (103, 1),
// so it is written again there. The second line has one piece, so (101, 2) and (104, 2) are not
// written.
TEST_F(TableText, PasteRepeatsTheBlockAtEachSelectedCellItDoesNotCover) {
    table->selection.selectCells({{100, 1}, {100, 2}, {101, 1}, {103, 1}});
    ASSERT_TRUE(table->pasteText("a\tb\nc"));
    EXPECT_EQ(
        table->written,
        (std::vector<SWrite>{
            {{100, 1}, "a"}, {{100, 2}, "b"}, {{101, 1}, "c"}, {{103, 1}, "a"}, {{103, 2}, "b"}, {{104, 1}, "c"}}));
}

TEST_F(TableText, NoSelectionCopiesAndPastesNothing) {
    std::string text = "kept";
    // A false result leaves the output string untouched.
    EXPECT_FALSE(table->getSelectionBlockText(text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(table->pasteText("a"));
    EXPECT_FALSE(table->clearSelectedCells());
    EXPECT_TRUE(table->written.empty());
}

TEST(TableWholeText, EveryCellQuotedRowsByLineFeeds) {
    auto table = makeTable();
    std::string expected;
    // Eleven lines of three quoted cells each, joined by line feeds with none at the end. The
    // header row and header column are counted along with body rows 100 to 109 and columns 1 and
    // 2.
    for (int row = 0; row < 11; ++row)
        expected += std::string(row ? "\n" : "") + "\"empty\"\t\"empty\"\t\"empty\"";
    EXPECT_EQ(NOL::GRIDCTRL::tableText(table->engine(), *table), expected);
}

// One row, one column, no headers.
class COneCellHandler : public CNOLTableHandler {
public:
    using CNOLTableHandler::CNOLTableHandler;
    unsigned getColumnCount() override { return 1; }
    unsigned getRowCount() override { return 1; }
    std::string getCellText(const SCellId&) override { return "x"; }
};

TEST(TableWholeText, OneCellTableIsItsQuotedText) {
    auto table = makeTable<COneCellHandler>();
    // With both headers hidden and the table recalculated, the single body cell is the whole
    // table.
    table->rowOrder.setRowHeaderShown(false);
    table->colOrder.setColHeaderShown(false);
    table->recalc();
    EXPECT_EQ(NOL::GRIDCTRL::tableText(table->engine(), *table), "\"x\"");
}

TEST(TableCells, ClampedCellStaysInsideTheTable) {
    auto table = makeTable();
    // Position (50, 50) is clamped to the last row 109 and the last column 2. Position (0, 1) is
    // the column-header cell (-2, 1), and (0, 0) gives a default SCellId.
    EXPECT_EQ(NOL::GRIDCTRL::clampedCellIdAt(table->engine(), 50, 50), SCellId(109, 2));
    EXPECT_EQ(NOL::GRIDCTRL::clampedCellIdAt(table->engine(), 0, 1), SCellId(-2, 1));
    EXPECT_EQ(NOL::GRIDCTRL::clampedCellIdAt(table->engine(), 0, 0), SCellId());
    // Row position 11 lies past row 109, and the unclamped lookup returns row -1 for it.
    EXPECT_EQ(NOL::GRIDCTRL::cellIdAt(table->engine(), 11, 1), SCellId(-1, 1));
}

TEST(TableCells, CurrentCellMakesAnInvalidPartTheHeader) {
    auto table = makeTable();
    EXPECT_EQ(table->getCurrentCell(), SCellId::corner());
    table->engine().setProperty(65, TVariant(), SCellId(103, -1));
    // Column -1 is replaced by -2, so the current cell becomes the row-header cell of row 103.
    EXPECT_EQ(table->getCurrentCell(), SCellId(103, -2));
}

} // namespace

} // namespace NOL::TEST::NOLTableHandlerTest
