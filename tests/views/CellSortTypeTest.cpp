/*
 * Checks the cell sorters by order, name, impure name and type, plus the slot-name value sorter
 * and the type ranks. Heads turns rows into cells owned by the test and links them as children of
 * one parent cell. sortedBy sorts that parent's children in place with a given sorter and reads
 * back their pure names. Because the sort mutates the parent, each call starts from the order the
 * previous one left, and the tie tests rely on that. The cases check expected orders in both
 * directions, the strict weak order laws over random cells, stable ties and the recursive flag.
 */
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace NOL::TEST::CellSortTypeTest {

using namespace NOL::NOLVIEWS;
using namespace NOL::NOLDATALAYER;

namespace {

// One cell to build: its pure name, decoration, object type, order and create order.
struct Head {
    const char* name; // pure name; the display name adds " : " and the decoration when there is one
    // Empty means no decoration, so the display name equals the pure name. It must not be null,
    // since Heads reads its first character.
    const char* decoration;
    CNOLObjectType type;
    int order;
    int createOrder;
};

// Owns the cells and links them under parent; the sorters only ever see the parent's list of
// children.
class Heads {
public:
    explicit Heads(const std::vector<Head>& heads) {
        for (const Head& h : heads) {
            // The unique_ptr keeps each cell at a fixed address, so the raw pointer the parent
            // stores stays valid while Heads lives.
            m_cells.push_back(std::make_unique<CNOLGViewCell>(nullptr, CNOLObjectUID(h.type), false));
            CNOLGViewCell* cell = m_cells.back().get();
            cell->setPureName(h.name);
            // Row "B1" with decoration "a" gets the display name "B1 : a"; row "N2" with "" keeps
            // "N2".
            cell->setName(*h.decoration ? std::string(h.name) + " : " + h.decoration : std::string(h.name));
            cell->setOrder(h.order);
            cell->setCreateOrder(h.createOrder);
            // Linked both ways: the parent lists the cell and the cell points back to the parent.
            parent.addChild(cell);
            cell->setParent(&parent);
        }
    }
    // Sorts the parent's direct children in place, then lists their pure names in the new order. A
    // second call therefore sorts the result of the first.
    std::vector<std::string> sortedBy(const CCellSortType& sorter) {
        parent.sortChilds(sorter);
        std::vector<std::string> out;
        for (unsigned int i = 0; i < parent.getNumChilds(); ++i)
            out.push_back(parent.getChild(i)->getPureName());
        return out;
    }

    // Public so tests can reach the children directly; its UID carries no type.
    CNOLGViewCell parent{nullptr, CNOLObjectUID(), false};

private:
    std::vector<std::unique_ptr<CNOLGViewCell>> m_cells;
};

using Names = std::vector<std::string>;

// A type order with the bus before the net and the net before the component.
CNOLObjectTypeOrder busFirst() {
    // Lower rank sorts first, so the "type" case expects B1 ahead of both nets and U1 last.
    CNOLObjectTypeOrder order;
    order.setOrder(CNOLDsgnBus::isType, 0);
    order.setOrder(CNOLDsgnNet::isType, 1);
    order.setOrder(CNOLDsgnComp::isType, 2);
    return order;
}

} // namespace

// Each sorter, in both directions, must leave the port IN and then the pin P2 in front whatever
// their keys. Both have order 9, the highest, yet they lead the "order" case.
TEST(CellSort, EachSorterInBothDirectionsKeepsPortsThenPinsFirst) {
    // Listed so that the port and the pin come last, the equal keys in a known order.
    const std::vector<Head> heads = {
        {"n10", "b", CNOLDsgnNet::isType, 2, 1}, {"N2", "", CNOLDsgnNet::isType, 1, 2},
        {"B1", "a", CNOLDsgnBus::isType, 2, 0},  {"U1", "c", CNOLDsgnComp::isType, 3, 0},
        {"P2", "", CNOLDsgnPin::isType, 9, 0},   {"IN", "", CNOLDsgnPort::isType, 9, 0},
    };
    // One sorter setup: a factory for a fresh sorter, the direction and the expected pure names.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CCellSortType>()> make;
        bool reverse;
        Names expected;
    };
    // In "order" the tied orders of B1 and n10 swap with the direction, so a further key decides
    // them. In "type" the nets n10 and N2 keep their listed order both ways. The "impure" lists
    // put N2, the only net without a decoration, first in both directions and order the rest by
    // decoration a, b, c.
    const Case cases[] = {
        {"order", [] { return std::make_unique<CCellSortByOrder>(); }, false, {"IN", "P2", "N2", "B1", "n10", "U1"}},
        {"order desc",
         [] { return std::make_unique<CCellSortByOrder>(); },
         true,
         {"IN", "P2", "U1", "n10", "B1", "N2"}},
        {"name", [] { return std::make_unique<CCellSortByName>(true); }, false, {"IN", "P2", "B1", "N2", "n10", "U1"}},
        {"name desc",
         [] { return std::make_unique<CCellSortByName>(true); },
         true,
         {"IN", "P2", "U1", "n10", "N2", "B1"}},
        {"impure",
         [] { return std::make_unique<CCellSortByImpureName>(true); },
         false,
         {"IN", "P2", "N2", "B1", "n10", "U1"}},
        {"impure desc",
         [] { return std::make_unique<CCellSortByImpureName>(true); },
         true,
         {"IN", "P2", "N2", "U1", "n10", "B1"}},
        {"type",
         [] { return std::make_unique<CCellSortByType>(busFirst()); },
         false,
         {"IN", "P2", "B1", "n10", "N2", "U1"}},
        {"type desc",
         [] { return std::make_unique<CCellSortByType>(busFirst()); },
         true,
         {"IN", "P2", "U1", "n10", "N2", "B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Heads per case, so every sort starts from the listed order and not from the
        // previous case's result.
        Heads h(heads);
        const std::unique_ptr<CCellSortType> sorter = c.make();
        // m_reverse is a public flag of the sorter, set directly after construction.
        sorter->m_reverse = c.reverse;
        EXPECT_EQ(h.sortedBy(*sorter), c.expected);
    }
}

TEST(CellSort, SortersAreStrictWeakOrdersInBothDirections) {
    // A fixed seed gives the same 40 cells on every run, so a failure can be replayed.
    std::mt19937 random(20261212);
    const CNOLObjectType types[] = {CNOLDsgnNet::isType, CNOLDsgnBus::isType, CNOLDsgnComp::isType, CNOLDsgnPin::isType,
                                    CNOLDsgnPort::isType};
    // Names mix case and trailing numbers. Two of the six decorations are empty, so about a third
    // of the cells have none.
    const char* names[] = {"a", "A", "a2", "a10", "B", "b1"};
    const char* decorations[] = {"", "", "x", "X", "y2", "y10"};
    std::vector<Head> heads;
    // Orders run from -1 to 2 and create orders from 0 to 2, which gives many equal keys among 40
    // cells.
    for (int i = 0; i < 40; ++i)
        heads.push_back({names[random() % 6], decorations[random() % 6], types[random() % 5],
                         static_cast<int>(random() % 4) - 1, static_cast<int>(random() % 3)});
    Heads h(heads);
    // The cells are only compared, never sorted, so their order here does not matter.
    std::vector<const CNOLGViewCell*> cells;
    for (unsigned int i = 0; i < h.parent.getNumChilds(); ++i)
        cells.push_back(h.parent.getChild(i));

    // Both case settings of the name sorter, and the type sorter with a default-constructed order.
    std::vector<std::unique_ptr<CCellSortType>> sorters;
    sorters.push_back(std::make_unique<CCellSortByOrder>());
    sorters.push_back(std::make_unique<CCellSortByName>(true));
    sorters.push_back(std::make_unique<CCellSortByName>(false));
    sorters.push_back(std::make_unique<CCellSortByImpureName>(true));
    sorters.push_back(std::make_unique<CCellSortByType>(CNOLObjectTypeOrder()));
    for (const auto& sorter : sorters) {
        for (const bool reverse : {false, true}) {
            sorter->m_reverse = reverse;
            // compare serves as the less-than of a sort; equivalent means neither cell goes first.
            const auto less = [&](const CNOLGViewCell* a, const CNOLGViewCell* b) { return sorter->compare(a, b); };
            const auto equivalent = [&](const CNOLGViewCell* a, const CNOLGViewCell* b) {
                return !less(a, b) && !less(b, a);
            };
            for (const CNOLGViewCell* a : cells) {
                // All pairs and triples of 40 cells make 64000 triples per sorter and direction;
                // the first broken law ends the test.
                ASSERT_FALSE(less(a, a));
                for (const CNOLGViewCell* b : cells) {
                    ASSERT_FALSE(less(a, b) && less(b, a)) << a->getPureName() << " " << b->getPureName();
                    for (const CNOLGViewCell* c : cells) {
                        if (less(a, b) && less(b, c)) {
                            ASSERT_TRUE(less(a, c));
                        }
                        // Equivalence must be transitive too: the standard sorts need this as much
                        // as the other three laws.
                        if (equivalent(a, b) && equivalent(b, c)) {
                            ASSERT_TRUE(equivalent(a, c));
                        }
                    }
                }
            }
        }
    }
}

// All three cells share type, order and create order, so only the name sorters can tell them
// apart.
TEST(CellSort, EqualKeysKeepTheirPlacesAndLetterCaseFollowsTheFlag) {
    Heads h({{"b", "", CNOLDsgnNet::isType, 1, 1},
             {"a", "", CNOLDsgnNet::isType, 1, 1},
             {"B", "", CNOLDsgnNet::isType, 1, 1}});
    CCellSortByOrder byOrder;
    byOrder.m_reverse = true;
    // Every key ties, so the reversed order sorter keeps the given b, a, B and does not reverse
    // it.
    EXPECT_EQ(h.sortedBy(byOrder), (Names{"b", "a", "B"}));
    CCellSortByName ignoringCase(true);
    // Ignoring case, a goes first and b ties with B, so b keeps its place before B from the
    // previous sort.
    EXPECT_EQ(h.sortedBy(ignoringCase), (Names{"a", "b", "B"}));
    CCellSortByName withCase(false);
    // With case, upper case goes first: B, then a, then b.
    EXPECT_EQ(h.sortedBy(withCase), (Names{"B", "a", "b"}));
    withCase.setIgnoreCase(true);
    // After the flag is switched, child 0 is B and child 2 is b, and neither goes before the
    // other.
    EXPECT_FALSE(withCase.compare(h.parent.getChild(0), h.parent.getChild(2)));
    EXPECT_FALSE(withCase.compare(h.parent.getChild(2), h.parent.getChild(0)));
}

// B gets two children, Y then X, the reverse of their name order.
TEST(CellSort, ANonRecursiveSorterReordersOnlyTheDirectChildren) {
    Heads h({{"B", "", CNOLDsgnNet::isType, 0, 0}, {"A", "", CNOLDsgnNet::isType, 0, 0}});
    CNOLGViewCell* b = h.parent.getChild(0);
    // Stack cells are enough here: they are only linked under B, not owned by Heads.
    CNOLGViewCell y(nullptr, CNOLObjectUID(CNOLDsgnNet::isType), false);
    CNOLGViewCell x(nullptr, CNOLObjectUID(CNOLDsgnNet::isType), false);
    y.setPureName("Y");
    x.setPureName("X");
    b->addChild(&y);
    b->addChild(&x);

    CCellSortByName byName(true);
    // With m_recursive clear only the top level is sorted, and B's children stay Y, X.
    byName.m_recursive = false;
    EXPECT_EQ(h.sortedBy(byName), (Names{"A", "B"}));
    EXPECT_EQ(b->getChild(0), &y);
    // With it set the sort descends into B and puts X first.
    byName.m_recursive = true;
    h.sortedBy(byName);
    EXPECT_EQ(b->getChild(0), &x);
}

// This sorter takes strings, not cells; CCompareTypeRef wraps a pointer to it for
// std::stable_sort.
TEST(CellSort, ValuesSortByTheirSlotNames) {
    std::vector<std::string> values = {"A10: OUT", "B", "A2 IN", "A2", "a1:x"};
    CSortValuesBySlotsNames sorter;
    std::stable_sort(values.begin(), values.end(), CCompareTypeRef<std::string>(&sorter));
    // "A2 IN" stays before "A2" in both directions, so the two compare equal. Lower-case "a1:x"
    // goes after upper-case "B", and A2 goes before A10 by number.
    EXPECT_EQ(values, (Names{"A2 IN", "A2", "A10: OUT", "B", "a1:x"}));
    sorter.m_reverse = true;
    std::stable_sort(values.begin(), values.end(), CCompareTypeRef<std::string>(&sorter));
    // Reversed, the unequal keys flip while the tied A2 pair keeps its order.
    EXPECT_EQ(values, (Names{"a1:x", "B", "A10: OUT", "A2 IN", "A2"}));
}

TEST(CellSort, TypeRanksComeFromTheOrderAndMissingTypesRankByNumber) {
    CNOLObjectTypeOrder order;
    // The port's rank in the default order, read before the swap.
    const int portRank = getObjectTypeOrder(order, CNOLDsgnPort::isType);
    order.swapOrder(CNOLDsgnNet::isType, CNOLDsgnPort::isType);
    // swapOrder gives the net the rank the port had.
    EXPECT_EQ(getObjectTypeOrder(order, CNOLDsgnNet::isType), portRank);
    order.erase(CNOLDsgnBus::isType.getId());
    // With the bus erased from the order, its rank falls back to its type's ID.
    EXPECT_EQ(getObjectTypeOrder(order, CNOLDsgnBus::isType), CNOLDsgnBus::isType.getId());
}

} // namespace NOL::TEST::CellSortTypeTest
