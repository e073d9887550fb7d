// The GUI test tool's window messages on an editing sheet of TOP in its headless grid: each message sent to the
// body viewport as the tool sends it, through the grid's data-command source and the executor, answered on the
// memory clipboard.

#include "tests/gridcmd/EditFixture.h"

#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLGridSilkTestHandler.h"
#include "gui/Clipboard.h"
#include "gui/NativeSystem.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST::SilkTestTest {

namespace {

using GRIDCTRL::CNOLGridSilkTestHandler;
using NGrid::SCellId;
using NOLVIEWS::CNOLGViewCell;

// Put on the clipboard before each message and again after each answer. A clipboard that still
// reads this after a message shows that the handler wrote nothing.
constexpr const char* kMarker = "marker";

// handled is whether the viewport's userMessage returned nonzero; clipboard is the text read right
// after, before the marker is put back.
struct SAnswer {
    bool handled;
    std::string clipboard;
};

// Every test starts with controls and OLE running and the marker on the clipboard. The helpers
// turn head names and cells into the row and column numbers the tool uses.
class SilkTest : public EditFixture {
protected:
    // OLE must be started before the clipboard is used. The marker is placed here so that even the
    // first send can tell an untouched clipboard from a written one.
    void SetUp() override {
        ASSERT_TRUE(lt::gui::native::startControlsAndOle());
        ASSERT_TRUE(NOLClipboard::putClipboardText(kMarker));
    }
    // The clipboard is opened, emptied and closed before OLE is stopped, since it is used through
    // OLE.
    void TearDown() override {
        // Nothing left on the headless clipboard, which would outlive the program.
        lt::gui::CClipboard& clipboard = *lt::gui::CClipboard::instance();
        ASSERT_TRUE(clipboard.open());
        clipboard.empty();
        clipboard.close();
        lt::gui::native::stopOle();
    }

    // The message as the tool sends it to the body viewport, and what the clipboard holds afterwards.
    SAnswer send(int code, int p1 = 0, int p2 = 0) {
        // The message goes through the grid core to the body viewport. p1 is cast to an unsigned
        // pointer-sized value and p2 to a signed one, so p1 = -1 arrives as a very large unsigned
        // number; the negative-number case expects that to be unhandled.
        SAnswer answer{grid->core().userMessage(kBody, static_cast<unsigned>(code), static_cast<std::uintptr_t>(p1),
                                                static_cast<std::intptr_t>(p2)) != 0,
                       {}};
        // The answer is read first and the marker restored after, so each send starts from the
        // same clipboard and the next answer cannot be mistaken for this one.
        NOLClipboard::getClipboardText(answer.clipboard);
        NOLClipboard::putClipboardText(kMarker);
        return answer;
    }

    // The view hands out const heads; the tests change expansion and visibility on them directly,
    // so the const is cast away.
    CNOLGViewCell& headCell(const std::string& name) {
        return const_cast<CNOLGViewCell&>(*view().getHeadId(head(name)));
    }
    bool instancesInColumns() { return adapter().isInstancesView(); }
    // The engine position of a handle on its axis; the tool's row and column numbers.
    int number(int handle, bool columns) {
        // The handle H is given position 0 without asking the engine.
        if (handle == H)
            return 0;
        // Stays -1 if the engine gives no answer for the handle.
        int at = -1;
        NGrid::askAs(engine(), columns ? 42 : 43, handle, at);
        return at;
    }
    // Row first, then column, as the tool's messages take them (p1 row, p2 column).
    std::pair<int, int> numbers(const SCellId& cell) { return {number(cell.row, false), number(cell.col, true)}; }
    // The numbers of the header cell of a head of the instance axis (instance) or of the signal axis.
    std::pair<int, int> headNumbers(const std::string& name, bool instance) {
        // instance picks the instance axis for the header cell; numbers then asks the engine for
        // both of its positions.
        return numbers(headerCell(name, instance));
    }
    // Returns the engine's count less one. With one head kept per axis this is 1, and the table
    // text has one line more than the row count, so the extra engine entry is the header row or
    // column.
    int engineCount(bool columns) {
        unsigned count = 0;
        NGrid::askAs(engine(), columns ? 49 : 48, 0, count);
        return static_cast<int>(count) - 1;
    }
    // Every visible top-level head of each axis is hidden but the first, whose children are hidden: a table of one
    // row and one column.
    void keepOneHeadPerAxis() {
        // Both axes are handled the same way: rows, then columns.
        for (const bool rows : {true, false}) {
            // Set by the first visible head; every visible head after it is hidden.
            bool kept = false;
            const unsigned heads = rows ? view().getNumRow() : view().getNumCol();
            for (unsigned i = 0; i < heads; ++i) {
                auto* head = const_cast<CNOLGViewCell*>(rows ? view().getHeadRowAt(i) : view().getHeadColAt(i));
                // Null and already hidden heads are skipped, so the head kept is the first visible
                // one, not simply index 0.
                if (!head || !head->isVisible())
                    continue;
                if (kept) {
                    head->Hide();
                    continue;
                }
                kept = true;
                // The kept head's children are hidden too, so it counts as one row or column on
                // its own.
                for (unsigned c = 0; c < head->getNumChilds(); ++c)
                    head->getChild(c)->Hide();
            }
        }
        // The engine counts only change after a refresh, and the test asserts them right after
        // this call.
        grid->refresh();
    }
};

// Splits the text at ';' and converts each field with std::stoi, e.g. "10;20;30;40" gives {10, 20,
// 30, 40}. A field that is not a number makes stoi throw.
std::vector<int> integers(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, ';');)
        out.push_back(std::stoi(field));
    return out;
}

TEST_F(SilkTest, MessagesThatNameNothingAnswerFalseAndLeaveTheClipboard) {
    // Counts are taken once before the cases, so "beyond" means count + 1, one past the last row
    // or column the tool may name.
    const int rows = engineCount(false);
    const int columns = engineCount(true);
    struct SCase {
        const char* name;
        int code, p1, p2;
        bool handled;
    };
    const std::vector<SCase> cases = {
        {"1024 does nothing", 1024, 0, 0, true},
        {"an unknown code of the range's neighbours reaches no handler", 1038, 1, 1, false},
        {"1026 beyond the rows", 1026, rows + 1, 0, false},
        {"1025 beyond the columns", 1025, columns + 1, 0, false},
        {"1025 on a negative number", 1025, -1, 0, false},
        {"1027 beyond the rows", 1027, rows + 1, 1, false},
        {"1028 beyond the columns", 1028, 1, columns + 1, false},
        {"1029 beyond the rows", 1029, rows + 1, 0, false},
        {"1030 on a matrix cell", 1030, 1, 1, false},
        {"1032 on a matrix cell", 1032, 1, 1, false},
        {"1032 on the corner", 1032, 0, 0, false},
        {"1035 beyond the rows", 1035, rows + 1, 0, false},
        {"1029 on the corner, which has no text", 1029, 0, 0, true},
    };
    // Every case, handled or not, must leave the marker: a refused message writes nothing, and
    // 1024 and the corner's 1029 are handled without text.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SAnswer answer = send(c.code, c.p1, c.p2);
        EXPECT_EQ(answer.handled, c.handled);
        EXPECT_EQ(answer.clipboard, kMarker);
    }
}

TEST_F(SilkTest, CountsAnswerTheTablesSizeAndAHeadsVisibleDescendants) {
    EXPECT_EQ(send(1025).clipboard, std::to_string(engineCount(true)));
    EXPECT_EQ(send(1026).clipboard, std::to_string(engineCount(false)));
    // GI shows U1 and X1; U1 shows its pins A and B, B left out: three below GI.
    const bool columns = instancesInColumns();
    headCell("U1").setExpandChildType(headCell("U1").getExpandChildType() | CNOLGViewCell::EXPAND_SLOTS);
    headCell("U1.B").Hide();
    grid->refresh();
    const auto [row, column] = headNumbers("GI", true);
    // On the instance axis the count message is chosen by where instances lie: 1025 with GI's
    // column number when instances are columns, otherwise 1026 with its row number.
    const SAnswer answer = send(columns ? 1025 : 1026, columns ? column : row);
    EXPECT_TRUE(answer.handled);
    EXPECT_EQ(answer.clipboard, "3");
}

TEST_F(SilkTest, AnEmptyTableCountsNoRowsAndNoColumns) {
    // With no sheet the grid has no rows or columns. The handler is then built directly on the
    // grid with no executor or adapter, and is asked through handleTestMessage rather than the
    // viewport.
    grid->setSheet(nullptr);
    grid->refresh();
    CNOLGridSilkTestHandler handler(grid.get(), nullptr, nullptr);
    for (const int code : {1025, 1026}) {
        SCOPED_TRACE(code);
        // The test expects each count message to be handled and to write "0" to the clipboard.
        EXPECT_TRUE(handler.handleTestMessage(NOLAPP::CNOLCmdSilkTestMsg(code, 0, 0, kBody)));
        std::string text;
        NOLClipboard::getClipboardText(text);
        EXPECT_EQ(text, "0");
    }
}

TEST_F(SilkTest, TheRectangleLiesOnTheCellInItsViewportEvenScrolledAway) {
    const lt::gui::CWidget& body = *grid->getViewPort(kBody);
    // The first data cell and the last one are both checked; the last may lie outside the visible
    // part of the viewport.
    for (const auto& [row, column] : {std::pair{1, 1}, std::pair{engineCount(false), engineCount(true)}}) {
        SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
        const SAnswer answer = send(1027, row, column);
        ASSERT_TRUE(answer.handled);
        // The four numbers are read as left, top, right, bottom: each left edge must be below its
        // right and each top below its bottom.
        const std::vector<int> edges = integers(answer.clipboard);
        ASSERT_EQ(edges.size(), 4u) << answer.clipboard;
        EXPECT_LT(edges[0], edges[2]);
        EXPECT_LT(edges[1], edges[3]);
        // The centre of the answered rectangle, e.g. edges 10;20;30;40 give (20, 30). It must lie
        // in the body's rectangle and map back through viewport2grid to the same cell's numbers.
        const lt::gui::CPoint centre((edges[0] + edges[2]) / 2, (edges[1] + edges[3]) / 2);
        EXPECT_TRUE(body.rect().contains(centre)) << answer.clipboard;
        const SCellId hit = grid->getCellAtPoint(grid->viewport2grid(kBody, centre));
        EXPECT_EQ(numbers(hit), (std::pair{row, column}));
    }
}

TEST_F(SilkTest, SelectionAnswersForCellsAndHeaderCells) {
    const SCellId connected = cell("A", "U1");
    const SCellId other = cell("B", "X1");
    selectCells({connected});
    // With A on U1 selected, the selected cell answers "1" and the unselected cell B on X1 answers
    // "0".
    EXPECT_EQ(send(1028, numbers(connected).first, numbers(connected).second).clipboard, "1");
    EXPECT_EQ(send(1028, numbers(other).first, numbers(other).second).clipboard, "0");
    // A selected header cell is asked the same way, through its own row and column numbers.
    selectNamedHeads({"X1"}, true);
    const auto [row, column] = headNumbers("X1", true);
    const SAnswer answer = send(1028, row, column);
    EXPECT_TRUE(answer.handled);
    EXPECT_EQ(answer.clipboard, "1");
}

TEST_F(SilkTest, TextsComeAsTheCellShowsThemAndAsOneLineInTheTable) {
    // The name holds a newline and a carriage return, so the test can see how single-cell text and
    // whole-table text treat line breaks.
    headCell("X1").setName("a\nb\r");
    const auto [row, column] = headNumbers("X1", true);
    EXPECT_EQ(send(1029, row, column).clipboard, "a\nb\r");
    // A matrix cell without a connection has no text.
    const SCellId empty = cell("A", "X2");
    ASSERT_EQ(cellText(empty), "");
    // An empty matrix cell is still handled but writes nothing, so the marker remains.
    const SAnswer none = send(1029, numbers(empty).first, numbers(empty).second);
    EXPECT_TRUE(none.handled);
    EXPECT_EQ(none.clipboard, kMarker);

    // The whole table is one text: each line break inside a cell becomes " / ", so "a\nb" must not
    // appear.
    const SAnswer table = send(1033);
    EXPECT_TRUE(table.handled);
    EXPECT_NE(table.clipboard.find("a / b"), std::string::npos) << table.clipboard;
    EXPECT_EQ(table.clipboard.find("a\nb"), std::string::npos);
    std::istringstream lines(table.clipboard);
    int count = 0;
    // Lines are split at '\n', so each keeps the '\r' of its "\r\n" ending. Each holds one tab per
    // column, and there is one line more than rows, for the header line.
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), engineCount(true));
    }
    EXPECT_EQ(count, engineCount(false) + 1);
}

TEST_F(SilkTest, TheTableOfOneRowAndOneColumnHasTheCornerAsAQuestionMark) {
    keepOneHeadPerAxis();
    ASSERT_EQ(engineCount(false), 1);
    ASSERT_EQ(engineCount(true), 1);
    // The bus and the block meet in a cell without a value.
    EXPECT_EQ(send(1033).clipboard, "?\tTOP\r\nDATA[1:0] / TOP\t?\r\n");
}

TEST_F(SilkTest, ExpansionMessagesChangeOnlyHeadsThatCanExpand) {
    CNOLGViewCell& gi = headCell("GI");
    // GI starts collapsed, so the first expansion message has two heads to show.
    gi.Collapse(false);
    grid->refresh();
    const auto [row, column] = headNumbers("GI", true);
    // Counted on the instance axis, where GI's children appear.
    const int before = engineCount(instancesInColumns());
    // The test expects 1032 to answer "0" for a collapsed head, "1" for TOP and "-1" for a leaf
    // that cannot expand.
    EXPECT_EQ(send(1032, row, column).clipboard, "0");
    EXPECT_TRUE(send(1030, row, column).handled);
    EXPECT_TRUE(gi.isExpanded());
    EXPECT_EQ(engineCount(instancesInColumns()), before + 2) << "U1 and X1 shown";
    // Expanding an already expanded head is still handled and adds nothing, as the unchanged count
    // below shows.
    EXPECT_TRUE(send(1030, row, column).handled) << "already expanded";
    EXPECT_EQ(engineCount(instancesInColumns()), before + 2);
    EXPECT_TRUE(send(1031, row, column).handled);
    EXPECT_FALSE(gi.isExpanded());
    EXPECT_EQ(engineCount(instancesInColumns()), before);

    const auto [topRow, topColumn] = headNumbers("TOP", true);
    EXPECT_EQ(send(1032, topRow, topColumn).clipboard, "1");
    // TOP cannot be expanded further, so 1030 on it is not handled.
    EXPECT_FALSE(send(1030, topRow, topColumn).handled) << "always expanded";
    // A signal head with no children: expansion messages on it are refused and the state query
    // gives "-1".
    const auto [leafRow, leafColumn] = headNumbers("A", false);
    const SAnswer leaf = send(1032, leafRow, leafColumn);
    EXPECT_TRUE(leaf.handled);
    EXPECT_EQ(leaf.clipboard, "-1");
    EXPECT_FALSE(send(1030, leafRow, leafColumn).handled);
    EXPECT_FALSE(send(1031, leafRow, leafColumn).handled);
}

TEST_F(SilkTest, PinMessagesShowAndHideTheSlotsOfAHeadThatOffersThem) {
    CNOLGViewCell& u1 = headCell("U1");
    ASSERT_NE(u1.getAllowedExpandType() & CNOLGViewCell::EXPAND_SLOTS, 0);
    ASSERT_FALSE(u1.isExpanded());
    // EXPAND_CHILDREN is set first so the test can see 1035 drop it when it turns on EXPAND_SLOTS.
    u1.setExpandChildType(u1.getExpandChildType() | CNOLGViewCell::EXPAND_CHILDREN);
    const auto [row, column] = headNumbers("U1", true);
    const bool columns = instancesInColumns();
    const int before = engineCount(columns);
    EXPECT_TRUE(send(1035, row, column).handled);
    EXPECT_EQ(u1.getExpandChildType() & (CNOLGViewCell::EXPAND_SLOTS | CNOLGViewCell::EXPAND_CHILDREN),
              CNOLGViewCell::EXPAND_SLOTS)
        << "a collapsed head loses its ordinary children";
    // U1's two pins, A and B, become visible as heads on its axis.
    EXPECT_EQ(engineCount(columns), before + 2) << "A and B shown";
    EXPECT_TRUE(send(1036, row, column).handled);
    EXPECT_EQ(u1.getExpandChildType() & CNOLGViewCell::EXPAND_SLOTS, 0);
    EXPECT_EQ(engineCount(columns), before);

    CNOLGViewCell& gi = headCell("GI");
    // GI does not allow slots, so 1035 must be refused and GI's expansion bits left exactly as
    // read here.
    ASSERT_EQ(gi.getAllowedExpandType() & CNOLGViewCell::EXPAND_SLOTS, 0);
    const int bits = gi.getExpandChildType();
    const auto [giRow, giColumn] = headNumbers("GI", true);
    EXPECT_FALSE(send(1035, giRow, giColumn).handled);
    EXPECT_EQ(gi.getExpandChildType(), bits);
}

TEST_F(SilkTest, TheContextMenuAnswerFollowsTheCurrentCell) {
    // With the signal head A's header cell current, the context-menu message answers "0".
    grid->setCurrentCell(headerCell("A", false));
    const SAnswer onHead = send(1034);
    EXPECT_TRUE(onHead.handled);
    EXPECT_EQ(onHead.clipboard, "0");
    // The current cell is set through the engine; the assert checks that the grid reports the
    // corner before asking again, and the corner answers "-1".
    grid->setEngineCurrentCell(SCellId::corner());
    ASSERT_EQ(grid->getCurrentCell(), SCellId::corner());
    EXPECT_EQ(send(1034).clipboard, "-1");
}

TEST_F(SilkTest, OnlyTheFourteenCodesAreTestMessages) {
    // The boundaries 1023/1024 and 1037/1038 are checked; from 1024 through 1037 inclusive is
    // fourteen codes.
    for (const auto& [message, expected] : {std::pair{1023u, false}, {1024u, true}, {1037u, true}, {1038u, false}})
        EXPECT_EQ(CNOLGridSilkTestHandler::isSilkTestMessage(message), expected) << message;
}

TEST_F(SilkTest, VisibleDescendantsSkipHiddenSubtreesAndFollowShownPins) {
    // Unlike the empty-table test, this handler gets the adapter, which it needs to count the pins
    // a head shows.
    CNOLGridSilkTestHandler handler(grid.get(), nullptr, &adapter());
    // The axis argument to countVisibleDescendants is 1 for columns and 0 for rows.
    const int instanceAxis = instancesInColumns() ? 1 : 0;
    struct SCase {
        const char* name;
        std::function<void()> arrange;
        std::function<int()> count;
        int expected;
    };
    // The cases run in order on one grid and their changes stay. U1 set to show only its slots
    // counts its two pins; U1 hidden afterwards leaves GI with only X1, as U1's pins go with it.
    const std::vector<SCase> cases = {
        {"head 0 of the rows: the grid's rows", [] {}, [&] { return handler.countVisibleDescendants(0, 0); },
         engineCount(false)},
        {"head 0 of the columns: the grid's columns", [] {}, [&] { return handler.countVisibleDescendants(0, 1); },
         engineCount(true)},
        {"a collapsed head showing its pins", [&] { headCell("U1").setExpandChildType(CNOLGViewCell::EXPAND_SLOTS); },
         [&] { return handler.countVisibleDescendants(head("U1"), instanceAxis); }, 2},
        {"a hidden child goes with its pins", [&] { headCell("U1").Hide(); },
         [&] { return handler.countVisibleDescendants(head("GI"), instanceAxis); }, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(c.count(), c.expected);
    }
}

} // namespace

} // namespace NOL::TEST::SilkTestTest
