#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Controller.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace NOL::TEST::OrderTest {

using namespace NGrid;

namespace {

// A tree of handles answered on the codes of one axis: children by parent (-2: the top level), and the sets of
// expanded, fixed and hidden handles.
struct STree {
    std::map<int, std::vector<int>> children;
    std::set<int> expanded;
    std::set<int> fixed;
    std::set<int> hidden;
};

class CTreeSource : public IPropertySource {
public:
    CTreeSource(const STree& tree, bool columns) : m_tree(tree), m_base(columns ? 10 : 0) {}

    bool getProperty(KController&, int code, const TVariant& argument, TVariant& result) override {
        if (code - m_base == 10) {
            const SChildRef& ref = argument.get<SChildRef>();
            const auto& list = childrenOf(ref.parent);
            result = ref.index < list.size() ? list[ref.index] : kInvalidHandle;
            return true;
        }
        const int handle = argument.get<int>();
        switch (code - m_base) {
        case 9:
            result = static_cast<unsigned>(childrenOf(handle).size());
            return true;
        case 1:
            result = m_tree.expanded.count(handle) != 0;
            return true;
        case 5:
            result = m_tree.fixed.count(handle) != 0;
            return true;
        case 7:
            result = m_tree.hidden.count(handle) != 0;
            return true;
        default:
            return false;
        }
    }
    bool provides(KController&, int code) override {
        const int own = code - m_base;
        return own == 1 || own == 5 || own == 7 || own == 9 || own == 10;
    }

private:
    const std::vector<int>& childrenOf(int handle) const {
        static const std::vector<int> none;
        const auto it = m_tree.children.find(handle);
        return it == m_tree.children.end() ? none : it->second;
    }
    STree m_tree;
    int m_base;
};

struct SOrderCase {
    const char* name;
    STree tree;
    bool header;
    std::vector<int> handles; // by position
    std::vector<unsigned> levels;
};

// 1 {11, 12 {121}}, 2 {21}, 3
STree nested() {
    STree t;
    t.children = {{kHeaderHandle, {1, 2, 3}}, {1, {11, 12}}, {12, {121}}, {2, {21}}};
    return t;
}

std::vector<SOrderCase> orderCases() {
    STree flat;
    flat.children = {{kHeaderHandle, {100, 101, 102}}};
    STree allExpanded = nested();
    allExpanded.expanded = {1, 12, 2};
    STree collapsedInner = nested();
    collapsedInner.expanded = {1};
    STree fixedOnly = nested();
    fixedOnly.fixed = {2};
    STree hiddenSubtree = allExpanded;
    hiddenSubtree.hidden = {12, 3};
    STree loop = allExpanded;
    loop.children[121] = {1, 121, 11, 5}; // names an ancestor, itself and a placed row; 5 is new
    loop.expanded.insert(121);
    STree invalidChild;
    invalidChild.children = {{kHeaderHandle, {-1, 7, -2}}};
    return {
        {"flat", flat, true, {-2, 100, 101, 102}, {0, 1, 1, 1}},
        {"flat without header", flat, false, {100, 101, 102}, {1, 1, 1}},
        {"nested, all expanded", allExpanded, true, {-2, 1, 11, 12, 121, 2, 21, 3}, {0, 1, 2, 2, 3, 1, 2, 1}},
        {"nested without header", allExpanded, false, {1, 11, 12, 121, 2, 21, 3}, {1, 2, 2, 3, 1, 2, 1}},
        {"inner row collapsed", collapsedInner, true, {-2, 1, 11, 12, 2, 3}, {0, 1, 2, 2, 1, 1}},
        {"all collapsed", nested(), true, {-2, 1, 2, 3}, {0, 1, 1, 1}},
        {"fixed expansion shows children", fixedOnly, true, {-2, 1, 2, 21, 3}, {0, 1, 1, 2, 1}},
        {"hidden subtree", hiddenSubtree, true, {-2, 1, 11, 2, 21}, {0, 1, 2, 1, 2}},
        {"loops and repeats skipped", loop, true, {-2, 1, 11, 12, 121, 5, 2, 21, 3}, {0, 1, 2, 2, 3, 4, 1, 2, 1}},
        {"invalid children skipped", invalidChild, true, {-2, 7}, {0, 1}},
    };
}

// The codes of one axis: handle at, position of, level, count.
struct SAxis {
    const char* name;
    bool columns;
    int handleAt, positionOf, level, count;
};
constexpr SAxis kAxes[] = {{"rows", false, 40, 43, 45, 48}, {"columns", true, 41, 42, 44, 49}};

TEST(Order, FlattensTreesIntoPositionsBothWays) {
    for (const SAxis& axis : kAxes) {
        for (const SOrderCase& c : orderCases()) {
            SCOPED_TRACE(std::string(axis.name) + ": " + c.name);
            KController engine;
            CTreeSource tree(c.tree, axis.columns);
            KRowOrder rows(&engine);
            KColOrder cols(&engine);
            for (IPropertySource* source : std::initializer_list<IPropertySource*>{&rows, &cols, &tree})
                engine.registerSource(source);
            rows.setRowHeaderShown(c.header);
            cols.setColHeaderShown(c.header);
            rows.recalcRowOrder();
            cols.recalcColOrder();

            ASSERT_EQ(engine.property(axis.count), TVariant(static_cast<unsigned>(c.handles.size())));
            for (std::size_t p = 0; p < c.handles.size(); ++p) {
                const int position = static_cast<int>(p);
                EXPECT_EQ(engine.property(axis.handleAt, position), TVariant(c.handles[p])) << position;
                EXPECT_EQ(engine.property(axis.handleAt, static_cast<unsigned>(p)), TVariant(c.handles[p]));
                EXPECT_EQ(engine.property(axis.positionOf, c.handles[p]), TVariant(position)) << position;
                EXPECT_EQ(engine.property(axis.level, position), TVariant(c.levels[p])) << position;
            }
            // Past the ends and unknown handles: not answered, so the engine's -1 and 0.
            const int past = static_cast<int>(c.handles.size());
            TVariant result;
            EXPECT_FALSE(engine.getProperty(axis.handleAt, past, result));
            EXPECT_EQ(result, TVariant(-1));
            EXPECT_FALSE(engine.getProperty(axis.handleAt, -1, result));
            EXPECT_FALSE(engine.getProperty(axis.positionOf, 99999, result));
            EXPECT_EQ(result, TVariant(-1));
            EXPECT_FALSE(engine.getProperty(axis.positionOf, kInvalidHandle, result));
            EXPECT_FALSE(engine.getProperty(axis.level, past, result));
            // The other axis has no tree: only its header.
            const SAxis& other = kAxes[axis.columns ? 0 : 1];
            EXPECT_EQ(engine.property(other.count), TVariant(c.header ? 1u : 0u));
        }
    }
}

TEST(Order, RecalculationFollowsChangesAndKeepsTheLastOrderUntilThen) {
    STree t = nested();
    KController engine;
    auto tree = std::make_unique<CTreeSource>(t, false);
    KRowOrder rows(&engine);
    engine.registerSource(&rows);
    engine.registerSource(tree.get());
    EXPECT_EQ(rows.rowCount(), 1u); // the header only, before the first recalculation
    rows.recalcRowOrder();
    EXPECT_EQ(rows.rowCount(), 4u);
    t.expanded = {1};
    tree = std::make_unique<CTreeSource>(t, false);
    engine.registerSource(tree.get());
    EXPECT_EQ(rows.rowCount(), 4u);
    rows.recalcRowOrder();
    EXPECT_EQ(rows.rowCount(), 6u);
    EXPECT_EQ(rows.rowPosition(12), 3);
    EXPECT_EQ(rows.rowPosition(2), 4);
}

// Reads the walk from a position up through its ancestors the way the column header does: ask 47 with
// (p, f); it ends when bit 0 is clear and bit 1 set; else count p, then p = w >> 3, f = bit 2.
std::vector<int> ancestorWalk(KController& engine, int position) {
    std::vector<int> positions;
    int p = position;
    bool f = true;
    for (int guard = 0; guard < 100; ++guard) {
        const unsigned w = engine.property(47, SWalkStep{p, f}).get<unsigned>();
        if ((w & 1) == 0 && (w & 2) != 0)
            return positions;
        positions.push_back(p);
        p = static_cast<int>(w >> 3);
        f = (w & 4) != 0;
    }
    ADD_FAILURE() << "the walk does not end";
    return positions;
}

TEST(Order, TheAncestorWalkOfAThreeLevelColumnTree) {
    // A {A1 {A11, A12}, A2}, B; positions: header 0, A 1, A1 2, A11 3, A12 4, A2 5, B 6.
    STree t;
    t.children = {{kHeaderHandle, {10, 20}}, {10, {11, 12}}, {11, {111, 112}}};
    t.expanded = {10, 11};
    KController engine;
    CTreeSource tree(t, true);
    KColOrder cols(&engine);
    engine.registerSource(&cols);
    engine.registerSource(&tree);
    cols.recalcColOrder();

    const std::vector<std::pair<int, std::vector<int>>> walks = {
        {3, {3, 2, 1}}, {4, {4, 2, 1}}, {2, {2, 1}}, {5, {5, 1}}, {1, {1}}, {6, {6}}, {0, {}}, {7, {}}};
    for (const auto& [position, expected] : walks) {
        SCOPED_TRACE(position);
        EXPECT_EQ(ancestorWalk(engine, position), expected);
        // The walk's length is the level the header reads for hit tests and measuring.
        TVariant level;
        engine.getProperty(44, position, level);
        EXPECT_EQ(level, TVariant(static_cast<unsigned>(expected.size())));
    }
    // The row walk (46) has no rows but the header.
    EXPECT_EQ(engine.property(46, SWalkStep{1, true}), TVariant(2u));
}

} // namespace

} // namespace NOL::TEST::OrderTest
