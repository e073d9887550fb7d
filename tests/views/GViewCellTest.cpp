/*
 * Exercises CNOLGViewCell as a tree node outside any view: expanding and collapsing, visibility
 * through ancestors, hiding and showing, the defaults of a new cell, renumbering of orders and
 * copying. A local Tree owns every cell it makes and links each new cell to its parent in both
 * directions. Each test builds its heads through Tree, drives the methods of one cell, then reads
 * results back through getters on that cell and its children.
 */
#include "model/NOLDsgnNet.h"
#include "views/NOLGViewCell.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace NOL::TEST::GViewCellTest {

using namespace NOL::NOLVIEWS;
using NOL::NOLDATALAYER::CNOLDsgnNet;
using NOL::NOLDATALAYER::CNOLObjectUID;

namespace {

// A small head tree outside any view: heads own nothing, so the tree keeps them.
class Tree {
public:
    // Every head is typed as a net and gets the same pure name and name; with a parent it is
    // linked through both setParent and addChild, so the parent link and the child list agree.
    CNOLGViewCell* head(const std::string& name, CNOLGViewCell* parent = nullptr) {
        m_cells.push_back(std::make_unique<CNOLGViewCell>(nullptr, CNOLObjectUID(CNOLDsgnNet::isType), false));
        CNOLGViewCell* cell = m_cells.back().get();
        cell->setPureName(name);
        cell->setName(name);
        if (parent) {
            cell->setParent(parent);
            parent->addChild(cell);
        }
        return cell;
    }

private:
    // Owns the cells, so the raw pointers handed out stay valid as long as the Tree lives.
    std::vector<std::unique_ptr<CNOLGViewCell>> m_cells;
};

// Pure names of the children in index order, for comparing child lists.
std::vector<std::string> namesOf(const CNOLGViewCell* parent) {
    std::vector<std::string> out;
    for (unsigned int i = 0; i < parent->getNumChilds(); ++i)
        out.push_back(parent->getChild(i)->getPureName());
    return out;
}

} // namespace

TEST(GViewCell, ExpandCollapseAndVisibilityFollowTheChildrenThatWouldShow) {
    struct Case {
        const char* name;
        int children;                                // how many children the head gets
        std::function<void(CNOLGViewCell*)> prepare; // applied to each child
        bool alwaysExpanded;
        bool canExpand;
        bool slotsExpandable; // hasExpandableChildren(4)
    };
    const auto none = [](CNOLGViewCell*) {};
    // Read together, the rows show canExpand true only when the head is not always expanded and
    // some child is neither filtered nor abandoned and has bit 1 in its expand type (the default
    // 1, or 5), not 4 alone.
    const Case cases[] = {
        {"no children", 0, none, false, false, false},
        {"ordinary child", 1, none, false, true, false},
        {"always expanded", 1, none, true, false, false},
        {"filtered children", 2, [](CNOLGViewCell* c) { c->FilterOn(); }, false, false, false},
        {"abandoned children", 2, [](CNOLGViewCell* c) { c->Abandon(); }, false, false, false},
        {"slot children", 2, [](CNOLGViewCell* c) { c->setExpandType(4); }, false, false, true},
        {"slot and ordinary child", 1, [](CNOLGViewCell* c) { c->setExpandType(5); }, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        CNOLGViewCell* head = tree.head("H");
        for (int i = 0; i < c.children; ++i)
            c.prepare(tree.head("C" + std::to_string(i), head));
        head->setIsAlwaysExpanded(c.alwaysExpanded);
        head->setExpandChildType(16); // a bit the test does not use, which expanding must keep

        EXPECT_EQ(head->canExpand(), c.canExpand);
        EXPECT_EQ(head->hasExpandableChildren(4) != 0, c.slotsExpandable);
        EXPECT_EQ(head->isExpanded(), c.alwaysExpanded);
        head->Expand(false);
        EXPECT_EQ(head->isExpanded(), c.canExpand || c.alwaysExpanded);
        // Expanding sets bit 1 of the child expand type only when the head can expand, turning 16
        // into 17, and only then does its child show; collapsing clears that bit again.
        EXPECT_EQ(head->getExpandChildType(), c.canExpand ? 17 : 16);
        if (c.children > 0) {
            EXPECT_EQ(head->getChild(0)->isVisible(), c.canExpand);
        }
        head->Collapse(false);
        EXPECT_EQ(head->isExpanded(), c.alwaysExpanded);
        EXPECT_EQ(head->getExpandChildType(), 16);
        if (c.children > 0) {
            EXPECT_FALSE(head->getChild(0)->isVisible());
        }
        EXPECT_TRUE(head->isVisible()); // no parent: only its own state counts
    }
}

TEST(GViewCell, ExpandAllReachesEveryChildThatCanExpandItself) {
    Tree tree;
    CNOLGViewCell* head = tree.head("H");
    CNOLGViewCell* withChild = tree.head("A", head);
    CNOLGViewCell* grandChild = tree.head("A1", withChild);
    CNOLGViewCell* leaf = tree.head("B", head);

    // Expand(true) recurses: A has a child and expands, B has none and stays collapsed, and A1
    // shows because both of its ancestors are expanded.
    head->Expand(true);
    EXPECT_TRUE(head->isExpanded());
    EXPECT_TRUE(withChild->isExpanded());
    EXPECT_FALSE(leaf->isExpanded());
    EXPECT_TRUE(grandChild->isVisible());

    head->Collapse(true);
    EXPECT_FALSE(head->isExpanded());
    EXPECT_FALSE(withChild->isExpanded());
    // A deep collapse also resets each descendant's child expand type to 0.
    EXPECT_EQ(withChild->getExpandChildType(), 0);
    EXPECT_FALSE(grandChild->isVisible());

    // A collapse of the head alone leaves the expanded child expanded beneath it.
    head->Expand(true);
    head->Collapse(false);
    // Visibility needs every ancestor expanded, so A stays expanded yet does not show under the
    // collapsed head.
    EXPECT_TRUE(withChild->isExpanded());
    EXPECT_FALSE(withChild->isVisible());
}

TEST(GViewCell, HideAndShowSetTheFontAndTheHiddenBitOnly) {
    Tree tree;
    CNOLGViewCell* head = tree.head("H");
    SNOLGGraphCell attr;
    attr.m_font.m_bold = false;
    attr.m_font.m_italic = true;
    attr.m_font.m_face = "Arial";
    attr.m_cellKind = SNOLGGraphCell::CELL_CONNECTION;
    head->setGraphAttr(attr);
    head->setSpecialStatus(CNOLGViewCell::STATUS_WIDE_SLOT | CNOLGViewCell::STATUS_SORTED_ASCENDING);

    // Hide clears bold, sets italic and adds status bit 8 to the 1 | 128 set above, leaving the
    // other attributes alone.
    head->Hide();
    SNOLGGraphCell out;
    head->getGraphAttr(out);
    EXPECT_FALSE(out.m_font.m_bold);
    EXPECT_TRUE(out.m_font.m_italic);
    EXPECT_TRUE(head->isHide());
    EXPECT_FALSE(head->isVisible());
    EXPECT_EQ(head->getSpecialStatus(), 1 | 8 | 128);

    // Show restores bold upright text and removes bit 8, keeping the face, the cell kind and the
    // other status bits.
    head->Show();
    head->getGraphAttr(out);
    EXPECT_TRUE(out.m_font.m_bold);
    EXPECT_FALSE(out.m_font.m_italic);
    EXPECT_EQ(out.m_font.m_face, "Arial");
    EXPECT_EQ(out.m_cellKind, SNOLGGraphCell::CELL_CONNECTION);
    EXPECT_EQ(head->getSpecialStatus(), 1 | 128);
    EXPECT_TRUE(head->isVisible());
}

TEST(GViewCell, DefaultsOfANewCell) {
    Tree tree;
    const CNOLGViewCell* cell = tree.head("H");
    SNOLGGraphCell attr;
    cell->getGraphAttr(attr);
    EXPECT_EQ(attr.m_iconType, 0);
    EXPECT_EQ(attr.m_font.m_face, "Tahoma");
    EXPECT_EQ(attr.m_font.m_size, 8);
    EXPECT_TRUE(attr.m_font.m_bold);
    EXPECT_FALSE(attr.m_font.m_italic);
    EXPECT_EQ(attr.m_height, 22);
    EXPECT_EQ(attr.m_backColor, 0xFFFFFFu);
    EXPECT_EQ(attr.m_cellKind, SNOLGGraphCell::CELL_ATTRIBUTE);
    // A new cell's expand type is 1, the value the expand cases rely on for an ordinary child.
    EXPECT_EQ(cell->getExpandType(), 1);
    EXPECT_EQ(cell->getAllowedExpandType(), 1);
    EXPECT_EQ(cell->getExpandChildType(), 0);
    EXPECT_EQ(cell->getSpecialStatus(), 0);
    EXPECT_TRUE(cell->getCoords().isHead());
}

TEST(GViewCell, OrdersAreRenumberedDepthFirstAndCreateOrdersOnlyOneLevel) {
    Tree tree;
    CNOLGViewCell* head = tree.head("H");
    CNOLGViewCell* a = tree.head("A", head);
    CNOLGViewCell* b = tree.head("B", head);
    CNOLGViewCell* a1 = tree.head("A1", a);
    CNOLGViewCell* a2 = tree.head("A2", a);
    for (CNOLGViewCell* cell : {a, b, a1, a2}) {
        cell->setOrder(40);
        cell->setCreateOrder(50);
    }

    // The direct children get create orders 1 and 2, while the display order is renumbered one
    // level lower (A1, A2); the grandchildren's create orders and the children's display orders
    // stay as set.
    head->resetChildsCreateOrder();
    EXPECT_EQ(a->getCreateOrder(), 1);
    EXPECT_EQ(b->getCreateOrder(), 2);
    EXPECT_EQ(a->getOrder(), 40); // the direct children keep their display order
    EXPECT_EQ(a1->getOrder(), 1);
    EXPECT_EQ(a2->getOrder(), 2);
    EXPECT_EQ(a2->getCreateOrder(), 50);

    head->resetChildsOrder();
    EXPECT_EQ(a->getOrder(), 1);
    EXPECT_EQ(b->getOrder(), 2);
}

TEST(GViewCell, ACopySharesTheChildrenButNotTheList) {
    Tree tree;
    CNOLGViewCell* head = tree.head("H");
    CNOLGViewCell* a = tree.head("A", head);
    tree.head("B", head);
    head->setCoords(CNOLGViewCellID(3, 4));

    // The copy takes the same child pointers and coordinates but a list of its own, so removing a
    // child from one list leaves the other intact.
    CNOLGViewCell copy(*head);
    EXPECT_EQ(copy.getChild(0), a);
    EXPECT_EQ(copy.getCoords(), CNOLGViewCellID(3, 4));
    copy.removeChild(a);
    EXPECT_EQ(namesOf(&copy), (std::vector<std::string>{"B"}));
    EXPECT_EQ(namesOf(head), (std::vector<std::string>{"A", "B"}));

    // An index past the last child yields nullptr.
    EXPECT_EQ(head->getChild(2), nullptr);
    CNOLGViewCell::ChildIters iters;
    // The iterators point into the cell's own child list, with current on the first child, so
    // their container stays empty.
    head->getChilds(iters);
    EXPECT_EQ(std::distance(iters.first, iters.last), 2);
    EXPECT_EQ(*iters.current, a);
    EXPECT_TRUE(iters.container.empty());

    head->removeChild(nullptr); // not a child: nothing
    head->removeChilds();
    EXPECT_EQ(head->getNumChilds(), 0u);
    EXPECT_FALSE(head->canExpand());
}

} // namespace NOL::TEST::GViewCellTest
