// The expose-pins table over a fixture component's expose view: what its rows show, what edits, double clicks and
// its context menu write into the view's items, how its selection marks them and how it numbers names.

#include "ExposeTableFixture.h"

#include "grid/NOLGridIcons.h"
#include "platform/ngrid/core/Controller.h"

#include <gtest/gtest.h>

namespace {

using NGrid::SCellId;
using NOL::NOLAPP::CNOLTableExpose;
using NOL::TEST::ExposeTableFixture;
using Strings = std::vector<std::string>;

// Serves both as the row of a header cell and as the argument of the engine's whole-table
// questions below.
constexpr int kHeader = NGrid::kHeaderHandle;

// Each test opens the table over P1 with X1 as the auxiliary symbol; a fatal failure in SetUp
// stops the test before its body runs.
class ExposeTable : public ExposeTableFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openTable({x1})); }

    // The picture kind the table shows in the cell, or 0 for none.
    int pictureOf(const SCellId& cell) {
        // Matches the cell's pixmap against the grid icons of kinds 20 and 24 by tag, not by
        // pixels.
        lt::gui::CPixmap pixmap;
        if (!table->getCellPixmap(cell, pixmap))
            return 0;
        for (const int kind : {20, 24}) {
            lt::gui::CPixmap expected;
            if (NOL::NOLAPP::CNOLApp::instance()->getGridIcons()->getPixmap(expected, kind, 0) &&
                expected.tag() == pixmap.tag())
                return kind;
        }
        // A picture that matches neither kind gives -1, so an unexpected picture fails every
        // expectation of 0, 20 or 24.
        return -1;
    }
};

TEST_F(ExposeTable, RowsShowTheItemsNetsPinsAndDirections) {
    // Shared pins are shown and Q is given a port before the refresh, so that Q's Ports cell has a
    // picture to show.
    view->showSharedPins();
    item("Q")->setPortName("Q");
    table->refresh();
    struct SRow {
        const char* what;
        SCellId cell;
        std::string text;
        std::uint32_t background;
        std::uint32_t ink;
        bool editable;
        int picture;
    };
    // The columns are Nets, Pins, Directions and Ports. A pin's existing net cannot be edited and
    // has its own ink, while a free pin's net cell is editable and proposes the pin's name.
    const SRow cases[] = {
        {"a pin with a net", {row("D0"), 0}, "DATA0", 0xFFFFFF, 0x0000FF, false, 20},
        {"its pin", {row("D0"), 1}, "D0", 0xFFFFFF, 0, false, 0},
        {"its direction", {row("D0"), 2}, "IN", 0xFFFFFF, 0, false, 0},
        {"no port", {row("D0"), 3}, "", 0xFFFFFF, 0, false, 0},
        {"a pin without a net: the proposed name", {row("D1"), 0}, "D1", 0xFFFFFF, 0, true, 20},
        {"matched pins that disagree", {row("CLK"), 2}, "<Multiple Values>", 0xFFFFFF, 0, false, 0},
        {"a pin with a port", {row("Q"), 3}, "", 0xFFFFFF, 0, false, 24},
        {"column handle 7", {row("Q"), 7}, "Unknown value", 0xFFFFFF, 0, false, 0},
        {"header Nets", {kHeader, 0}, "Nets", 0xD0D0D0, 0, false, 0},
        {"header Pins", {kHeader, 1}, "Pins", 0xD0D0D0, 0, false, 0},
        {"header Directions", {kHeader, 2}, "Directions", 0xD0D0D0, 0, false, 0},
        {"header Ports", {kHeader, 3}, "Ports", 0xD0D0D0, 0, false, 0},
    };
    for (const SRow& c : cases) {
        // Labels every failure of the loop with its case.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table->getCellText(c.cell), c.text);
        EXPECT_EQ(table->getCellColour(c.cell), c.background);
        EXPECT_EQ(table->getTextColour(c.cell), c.ink);
        EXPECT_EQ(table->isCellEditable(c.cell), c.editable);
        EXPECT_EQ(pictureOf(c.cell), c.picture);
    }
    // The engine's own question: one column per field, one row per pin, in the group's order.
    EXPECT_EQ(table->getEngine().property(19, kHeader), NGrid::TVariant(4u));
    EXPECT_EQ(table->getEngine().property(9, kHeader), NGrid::TVariant(5u));
    EXPECT_EQ(table->getRowHandle(kHeader, 0), items()[0]->getID());
    EXPECT_EQ(table->getColumnHandle(kHeader, 1), 1);
    // Position 9 lies past the four columns and still yields the handle 1.
    EXPECT_EQ(table->getColumnHandle(kHeader, 9), 1);
    EXPECT_TRUE(table->isColumnHidden(kHeader));
    EXPECT_FALSE(table->isRowHidden(kHeader));

    // A filtered item's row is hidden (X1 shares only CLK: the others are hidden already).
    EXPECT_TRUE(table->isRowHidden(row("RST")));
    EXPECT_FALSE(table->isRowHidden(row("CLK")));
    // No refresh follows: the row's hidden state is read from the item's filter at once.
    item("CLK")->FilterOn();
    EXPECT_TRUE(table->isRowHidden(row("CLK")));
}

TEST_F(ExposeTable, IsBuiltWithItsWidthsAndTheHeadersSortCycle) {
    // The widths are 115 and 115 for Nets and Pins, 75 for Directions and 35 for Ports; a new
    // table has no sort column and order 2.
    const int widths[] = {115, 115, 75, 35};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(table->getColWidth(column), static_cast<unsigned>(widths[column])) << column;
    EXPECT_EQ(table->sortCycle(), 1);
    EXPECT_EQ(table->getSortColumn(), -1);
    EXPECT_EQ(table->getSortOrder(), 2);
}

TEST_F(ExposeTable, ATypedGlobalNetRecordsItsSymbolAndAnyOtherNameRecordsNotFound) {
    std::vector<NOL::NOLDATALAYER::GlobalNet2SymbolDef> globals;
    view->getGlobalPinSymbols(globals);
    // The second global, G2, supplies the definition that the typed name must record.
    ASSERT_EQ(globals.size(), 2u);
    ASSERT_EQ(globals[1].net, "G2");

    table->setCellText({row("D1"), 0}, "G2");
    NOL::NOLVIEWS::SGlobalPinSymbol symbol;
    item("D1")->getGlobalPinSymbol(symbol);
    EXPECT_EQ(netOf(item("D1")), "G2");
    EXPECT_TRUE(symbol.m_found);
    EXPECT_EQ(symbol.m_partition, "power");
    EXPECT_EQ(symbol.m_symbol, "GS");
    EXPECT_EQ(symbol.m_definition, globals[1].definition);

    // A name that no global holds is still written as the net, but no symbol is found for it.
    table->setCellText({row("D1"), 0}, "G");
    item("D1")->getGlobalPinSymbol(symbol);
    EXPECT_FALSE(symbol.m_found);
    EXPECT_EQ(netOf(item("D1")), "G");

    // A pin's own net is kept; texts for other columns change nothing.
    table->setCellText({row("D0"), 0}, "G1");
    EXPECT_EQ(netOf(item("D0")), "DATA0");
    table->setCellText({row("RST"), 1}, "X");
    EXPECT_EQ(nameOf(item("RST")), "RST");
}

TEST_F(ExposeTable, ADoubleClickOnPortsGivesOrTakesThePortsOfTheSelectedRows) {
    NGrid::KController& engine = table->getEngine();
    // Only D1 and Q are selected; the double click below lands on RST, which is not.
    table->selectRows({row("D1"), row("Q")});
    item("D1")->setNetName("NET_D1");
    // On a row without a port: every selected row gets a port named like its net.
    EXPECT_EQ(table->onDoubleClick(engine, {0, {row("RST"), 3}}, {}), NOL::GRIDCTRL::TMouseResult(true, true));
    std::string port;
    item("D1")->getPortName(port);
    EXPECT_EQ(port, "NET_D1");
    item("Q")->getPortName(port);
    EXPECT_EQ(port, "Q");
    EXPECT_FALSE(item("RST")->hasPortName()) << "not selected";
    // On a row with one: the selected rows lose theirs.
    EXPECT_EQ(table->onDoubleClick(engine, {0, {row("Q"), 3}}, {}), NOL::GRIDCTRL::TMouseResult(true, true));
    EXPECT_FALSE(item("D1")->hasPortName());
    EXPECT_FALSE(item("Q")->hasPortName());
    // A header cell takes the click and does nothing.
    EXPECT_EQ(table->onDoubleClick(engine, {0, {kHeader, 3}}, {}), NOL::GRIDCTRL::TMouseResult(true, false));
}

TEST_F(ExposeTable, SelectionMarksTheRowsItems) {
    table->selectRows({row("CLK"), row("Q")});
    EXPECT_EQ(selectedRows(), (Strings{"CLK", "Q"}));
    table->selectColumns({2});
    // Selecting column 2 marks all five items, whatever rows were selected before.
    EXPECT_EQ(selectedRows().size(), 5u) << "a selected column marks every item";
    table->selectColumns({});
    EXPECT_TRUE(selectedRows().empty());
    // The three cells cover only two rows, so RST is listed once even though two of its cells are
    // selected.
    table->selectCells({{row("D0"), 1}, {row("RST"), 0}, {row("RST"), 2}});
    EXPECT_EQ(selectedRows(), (Strings{"D0", "RST"}));
    table->selectCells({});
    EXPECT_TRUE(selectedRows().empty());
}

TEST_F(ExposeTable, AHeaderClickSortsTheRowsThroughTheDialog) {
    NGrid::KController& engine = table->getEngine();
    item("D1")->setNetName("A9");
    // As the header provider does on a press: the next order of the column, then the change.
    engine.setProperty(107, 1, 2);
    engine.setProperty(110, NGrid::TVariant(), NGrid::TVariant());
    EXPECT_EQ(table->getSortColumn(), 1);
    EXPECT_EQ(table->getSortOrder(), 2);
    EXPECT_EQ(rows(false), (Strings{"RST", "Q", "D1", "D0", "CLK"})) << "by pin, descending";
    // The dialog's filters hide D0, the one pin with a net, while the full order still lists it.
    EXPECT_EQ(rows(true), (Strings{"RST", "Q", "D1", "CLK"})) << "the dialog's filters ran: connected pins hidden";
    engine.setProperty(107, 0, 1);
    engine.setProperty(110, NGrid::TVariant(), NGrid::TVariant());
    // Column 0 sorts by the net texts: A9 (D1), then CLK's and Q's and RST's proposed names around
    // DATA0.
    EXPECT_EQ(rows(false), (Strings{"D1", "CLK", "D0", "Q", "RST"})) << "by net (A9, CLK, DATA0 ...), ascending";
}

TEST_F(ExposeTable, NamesNumberWithTheBracketNumberAndWithoutTheSuffix) {
    // A bracketed number counts and its brackets are dropped, so D[3] plus 1 is D4; any suffix
    // after the number is dropped, so A1B becomes A2; A has no number and stays.
    const std::pair<const char*, const char*> cases[] = {{"D[3]", "D4"}, {"NET7", "NET8"}, {"A1B", "A2"}, {"A", "A"}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(table->incrementName(text, 1), expected) << text;
    std::string prefix;
    std::string suffix = "x";
    int number = 0;
    ASSERT_TRUE(table->splitNumberedName("D[3]", prefix, suffix, number));
    EXPECT_EQ(prefix + "|" + suffix + "|" + std::to_string(number), "D||3");

    // The auto-fill of the Nets column numbers through them: D1 and RST follow CLK's D[3].
    NGrid::KController& engine = table->getEngine();
    item("CLK")->setNetName("D[3]");
    table->refresh();
    // Finds the display position of CLK's row by scanning column 1; the assertion requires a
    // position after the first.
    int clkRow = -1;
    for (int position = 0; position < 8 && clkRow < 0; ++position)
        if (table->getCellId(position, 1).row == row("CLK"))
            clkRow = position;
    ASSERT_GT(clkRow, 0);
    // Finds the display column that holds field 0, the Nets.
    int netsColumn = -1;
    for (int position = 0; position < 4 && netsColumn < 0; ++position)
        if (table->getCellId(clkRow, position).col == 0)
            netsColumn = position;
    ASSERT_GE(netsColumn, 0);
    // One source cell, CLK's D[3], and three target cells below it, filled down the column.
    NGrid::SCompactSelectionExecuteInfo record;
    record.sourceTopLeft = lt::gui::CPoint(netsColumn, clkRow);
    record.sourceBottomRight = record.sourceTopLeft;
    record.targetTopLeft = lt::gui::CPoint(netsColumn, clkRow + 1);
    record.targetBottomRight = lt::gui::CPoint(netsColumn, clkRow + 3);
    record.current = table->getCellId(clkRow, netsColumn);
    record.anchor = table->getCellId(clkRow + 3, netsColumn);
    record.vertical = true;
    engine.setProperty(71, NGrid::TVariant(), record);
    // Mode 2 is the series fill, as the marker's menu lists it; property 125 then runs the fill as
    // a released drag.
    engine.setProperty(73, NGrid::TVariant(), 2);
    engine.setProperty(125, false, false);
    // D0 takes the first target, D4, and keeps DATA0, yet D1 gets the +2 and Q the +3: each target
    // is numbered by its place in the fill, whether it is written or not.
    EXPECT_EQ(netOf(item("D0")), "DATA0") << "a pin's own net stays";
    EXPECT_EQ(netOf(item("D1")), "D5");
    EXPECT_EQ(netOf(item("Q")), "D6");
}

TEST_F(ExposeTable, TheContextMenuListsGlobalThenPowerNetsAndItsChoiceNamesTheSelectedFreeRows) {
    CMenu popup;
    ASSERT_TRUE(table->buildContextMenu(popup));
    // The ids run in one sequence across both submenus, globals first, from 50000.
    EXPECT_EQ(popup.toTable(), (MenuTable{{0, "Global Nets", {{50000, "G1", {}}, {50001, "G2", {}}}},
                                          {0, "Power Supply Nets", {{50002, "VCC", {}}, {50003, "GND", {}}}}}));

    NGrid::KController& engine = table->getEngine();
    table->selectRows({row("D0"), row("D1"), row("RST")});
    ui.queue(Mfc::ScriptedAnswer::popup(50002));
    // The popup is answered with 50002, VCC, which goes to the selected rows that have no net of
    // their own: D1 and RST.
    EXPECT_EQ(table->onRightButtonPress(engine, {0, {row("D1"), 0}}, {}), NOL::GRIDCTRL::TMouseResult(true, true));
    // The failure listener records any modal the script did not expect; the first one is printed.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(netOf(item("D1")), "VCC");
    EXPECT_EQ(netOf(item("RST")), "VCC");
    EXPECT_EQ(netOf(item("D0")), "DATA0") << "a pin's own net stays";
    NOL::NOLVIEWS::SGlobalPinSymbol symbol;
    item("D1")->getGlobalPinSymbol(symbol);
    EXPECT_FALSE(symbol.m_found) << "a power net records no symbol";

    // 50001 is G2, a global, so RST now records the symbol GS as well.
    ui.queue(Mfc::ScriptedAnswer::popup(50001));
    table->onRightButtonPress(engine, {0, {row("D1"), 0}}, {});
    EXPECT_EQ(netOf(item("RST")), "G2");
    item("RST")->getGlobalPinSymbol(symbol);
    EXPECT_TRUE(symbol.m_found);
    EXPECT_EQ(symbol.m_symbol, "GS");
    EXPECT_EQ(netOf(item("CLK")), "CLK") << "not selected";
    EXPECT_TRUE(ui.pending().empty());
}

TEST_F(ExposeTable, EveryOfFortyGlobalNetsIsServed) {
    Strings names;
    for (int i = 3; i <= 40; ++i)
        names.push_back("G" + std::to_string(i));
    // The table is reopened so that the view is built after the 38 new signals exist, giving 40
    // globals.
    ASSERT_NO_FATAL_FAILURE(addGlobalSignals(names));
    closeTable();
    ASSERT_NO_FATAL_FAILURE(openTable());
    CMenu popup;
    ASSERT_TRUE(table->buildContextMenu(popup));
    ASSERT_EQ(popup.GetSubMenu(0)->GetMenuItemCount(), 40);
    EXPECT_EQ(popup.GetSubMenu(0)->GetMenuItemID(39), 50039u);
    // The power list's ids continue from the last global, so VCC is 50040 and GND 50041.
    EXPECT_EQ(popup.GetSubMenu(1)->GetMenuItemID(0), 50040u);

    table->selectRows({row("RST")});
    EXPECT_TRUE(dialog->onNetCommand(50039));
    EXPECT_EQ(netOf(item("RST")), "G40");
    EXPECT_TRUE(dialog->onNetCommand(50041));
    EXPECT_EQ(netOf(item("RST")), "GND");
    // 50042 is past the 42 ids and is refused, leaving RST's net unchanged.
    EXPECT_FALSE(dialog->onNetCommand(50042)) << "beyond both lists";
    EXPECT_EQ(netOf(item("RST")), "GND");
}

} // namespace
