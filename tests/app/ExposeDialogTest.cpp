// The logic of the "Add nets with ports" dialog over the expose-pins table of a fixture component: its opening, its
// filters, Generate nets, OK and the help it offers.

#include "tests/grid/ExposeTableFixture.h"

#include "platform/host/HelpBridge.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace NOL::TEST::ExposeDialogTest {

namespace {

using NOL::NOLAPP::CNOLExposeDialogLogic;
using Strings = std::vector<std::string>;

class ExposeDialog : public NOL::TEST::ExposeTableFixture {
protected:
    // X2 shares every pin of P1, CLK with another direction.
    void SetUp() override {
        using NOL::NOLDATALAYER::CNOLDsgnSlot;
        x2 = component("X2", {{"CLK", CNOLDsgnSlot::SLOT_INPUT, nullptr},
                              {"D0", CNOLDsgnSlot::SLOT_INPUT, nullptr},
                              {"D1", CNOLDsgnSlot::SLOT_BIDIRECTIONAL, nullptr},
                              {"Q", CNOLDsgnSlot::SLOT_OUTPUT, nullptr},
                              {"RST", CNOLDsgnSlot::SLOT_INPUT, nullptr}});
        data.Refresh(false);
        ASSERT_NO_FATAL_FAILURE(openTable({x2}));
        dialog->open();
    }
    // The visible rows' pins in name order.
    Strings visible() const {
        Strings out = rows(true);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The header's sort request for the column and order, as a click makes it.
    void sortBy(int column, int order) {
        table->getEngine().setProperty(107, column, order);
        table->getEngine().setProperty(110, NGrid::TVariant(), NGrid::TVariant());
    }

    NOL::NOLDATALAYER::CNOLDsgnSymbol* x2 = nullptr;
};

TEST(ExposeDialogEntries, TheDirectionFilterOffersTheEmptyEntryAndThePinDirections) {
    EXPECT_EQ(CNOLExposeDialogLogic::directionEntries(),
              (Strings{"", "IN", "OUT", "BI", "TRI", "OCL", "OEM", "POWER", "GROUND", "ANALOG"}));
}

TEST_F(ExposeDialog, OpensWithConnectedPinsHiddenAndUntickingShowsThem) {
    EXPECT_TRUE(dialog->isExcludeConnected());
    EXPECT_EQ(rows(true), (Strings{"RST", "Q", "D1", "CLK"})) << "by net name, not ascending";
    dialog->setExcludeConnected(false);
    dialog->applyFilters();
    EXPECT_EQ(visible(), (Strings{"CLK", "D0", "D1", "Q", "RST"}));
    EXPECT_FALSE(table->isRowHidden(row("D0"))) << "the table follows";
}

TEST_F(ExposeDialog, TheDirectionAndNameFiltersKeepWhatTheyName) {
    dialog->setExcludeConnected(false);
    struct SCase {
        const char* direction;
        const char* name;
        Strings visible;
    };
    const SCase cases[] = {
        {"OUT", "", {"Q"}}, // CLK is an output too, but its namesake on X2 is an input
        {"IN", "", {"D0", "RST"}},
        {"", "", {"CLK", "D0", "D1", "Q", "RST"}},
        {"NOPE", "", {"CLK", "D0", "D1", "Q", "RST"}}, // no direction: the filter is off
        {"", "D", {"D0", "D1"}},
        {"", "d", {}}, // case as typed
        {"IN", "R", {"RST"}},
    };
    for (const SCase& c : cases) {
        dialog->setDirectionFilter(c.direction);
        dialog->setNameFilter(c.name);
        dialog->applyFilters();
        EXPECT_EQ(visible(), c.visible) << "'" << c.direction << "' '" << c.name << "'";
    }
}

TEST_F(ExposeDialog, GenerateNetsNumbersTheVisibleSelectedRowsOnly) {
    const auto nets = [this] {
        Strings out;
        for (const auto* of : items())
            out.push_back(netOf(of));
        return out;
    };
    const Strings before = nets();
    dialog->generateNets();
    EXPECT_EQ(nets(), before) << "nothing selected";
    table->selectRows({row("D0")});
    dialog->generateNets();
    EXPECT_EQ(nets(), before) << "only a hidden row selected";

    item("D1")->setNetName("N7");
    sortBy(1, 1);
    table->selectRows({row("D0"), row("D1"), row("Q"), row("RST")});
    dialog->generateNets();
    EXPECT_EQ(nets(), (Strings{"CLK", "DATA0", "N7", "N8", "N9"}));
}

TEST_F(ExposeDialog, OkClearsTheTextFiltersAndLeavesTheRowsByNetName) {
    item("CLK")->setNetName("Z");
    dialog->setDirectionFilter("IN");
    dialog->setNameFilter("R");
    dialog->applyFilters();
    ASSERT_EQ(rows(true), Strings{"RST"});
    // The header sorted the rows by pin before.
    sortBy(1, 1);

    dialog->onOK();
    EXPECT_EQ(dialog->getDirectionFilter(), "");
    EXPECT_EQ(dialog->getNameFilter(), "");
    EXPECT_EQ(visible(), (Strings{"CLK", "D1", "Q", "RST"})) << "only the check box hides rows";
    EXPECT_EQ(rows(false), (Strings{"CLK", "RST", "Q", "D0", "D1"})) << "by net name (Z, RST, Q, DATA0, D1)";
}

TEST_F(ExposeDialog, SortingByAColumnKeepsTheOrderOfRowsItFindsEqual) {
    sortBy(1, 2);
    ASSERT_EQ(rows(false), (Strings{"RST", "Q", "D1", "D0", "CLK"}));
    item("D1")->setPortName("P");
    sortBy(3, 1);
    EXPECT_EQ(rows(false), (Strings{"D1", "RST", "Q", "D0", "CLK"})) << "the row with a port first, the others kept";
}

TEST_F(ExposeDialog, HelpOpensTheAdvancedConnectTopic) {
    OlhTakeHelpCalls();
    dialog->help();
    EXPECT_EQ(OlhTakeHelpCalls(), (std::vector<SOlhHelpCall>{{"sketchor_ref", "SK_EDIT_ADVANCED_CONNECT", 0}}));
}

} // namespace

} // namespace NOL::TEST::ExposeDialogTest
