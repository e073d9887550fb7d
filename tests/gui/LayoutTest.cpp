#include "gui/Layout.h"
#include "gui/NativeWindow.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lt::gui::LayoutTest {
namespace {

using test::CProbe;

std::string geometry(const CWidget& w) {
    return std::to_string(w.x()) + "," + std::to_string(w.y()) + "," + std::to_string(w.width()) + "," +
           std::to_string(w.height());
}

struct SChild {
    const CAlign* align;
    int width;
    int height;
};

struct SArrangeCase {
    const char* name;
    int width;
    int height;
    std::vector<SChild> children;
    std::vector<std::string> expected;
};

// A borderless top-level widget of the given client size; children join it in the order given, each at (5, 6)
// with its own size and then its alignment.
class LayoutTest : public testing::Test {
protected:
    void build(int width, int height, const std::vector<SChild>& wantedChildren) {
        top = std::make_unique<CProbe>(nullptr);
        ASSERT_NE(nullptr, top->hwnd());
        top->setGeometry(0, 0, width, height);
        for (const SChild& wanted : wantedChildren) {
            children.push_back(std::make_unique<CProbe>(top.get()));
            children.back()->setGeometry(5, 6, wanted.width, wanted.height);
            children.back()->setAlign(*wanted.align);
        }
        native::pumpMessages();
    }

    std::vector<std::string> geometries() const {
        std::vector<std::string> out;
        for (const auto& child : children)
            out.push_back(geometry(*child));
        return out;
    }

    void TearDown() override {
        children.clear();
        top.reset();
        native::pumpMessages();
    }

    std::unique_ptr<CProbe> top;
    std::vector<std::unique_ptr<CProbe>> children;
};

TEST_F(LayoutTest, ArrangesChildrenByAlignmentInJoinOrder) {
    const std::vector<SArrangeCase> cases = {
        {"top bottom all",
         100,
         200,
         {{&CAlign::Top, 7, 20}, {&CAlign::Bottom, 7, 30}, {&CAlign::All, 7, 7}},
         {"0,0,100,20", "0,170,100,30", "0,20,100,150"}},
        {"left right all",
         100,
         50,
         {{&CAlign::Left, 10, 7}, {&CAlign::Right, 15, 7}, {&CAlign::All, 7, 7}},
         {"0,0,10,50", "85,0,15,50", "10,0,75,50"}},
        // Right items are placed against the full width, so both end at 100; the free width is 65.
        {"two rights",
         100,
         50,
         {{&CAlign::Right, 15, 7}, {&CAlign::Right, 20, 7}, {&CAlign::All, 7, 7}},
         {"85,0,15,50", "80,0,20,50", "0,0,65,50"}},
        // An All child joined before a Top child fills the whole area; the Top child lies over its top.
        {"all joined first", 100, 200, {{&CAlign::All, 7, 7}, {&CAlign::Top, 7, 20}}, {"0,0,100,200", "0,0,100,20"}},
        {"none stays", 100, 200, {{&CAlign::None, 30, 40}, {&CAlign::Top, 7, 20}}, {"5,6,30,40", "0,0,100,20"}},
        {"unknown name stays", 100, 200, {{&CAlign::None, 30, 40}}, {"5,6,30,40"}},
    };
    for (const SArrangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.width, c.height, c.children);
        if (std::string(c.name) == "unknown name stays")
            children[0]->setAlign(CAlign("Middle"));
        EXPECT_EQ(c.expected, geometries());
        // Resizing the widget arranges again in the new client area.
        top->setGeometry(0, 0, c.width * 2, c.height * 2);
        top->setGeometry(0, 0, c.width, c.height);
        EXPECT_EQ(c.expected, geometries());
        TearDown();
    }
}

// Showing and hiding send their signals before the visible bit changes; the arrangement takes the child as it is
// about to be, so a shown child takes its room at once and a hidden one gives it back.
TEST_F(LayoutTest, HiddenChildKeepsItsPlaceAndTakesNoRoom) {
    build(100, 200, {{&CAlign::Top, 7, 20}, {&CAlign::Top, 7, 10}, {&CAlign::All, 7, 7}});
    CProbe& middle = *children[1];
    middle.hide();
    middle.setGeometry(40, 50, 11, 12);
    top->layout()->activate();
    EXPECT_EQ((std::vector<std::string>{"0,0,100,20", "40,50,11,12", "0,20,100,180"}), geometries());

    middle.show();
    EXPECT_EQ((std::vector<std::string>{"0,0,100,20", "0,20,100,12", "0,32,100,168"}), geometries());
    middle.hide();
    EXPECT_EQ((std::vector<std::string>{"0,0,100,20", "0,20,100,12", "0,20,100,180"}), geometries());
}

// Moving a child resizes it, and its resize signal asks for an arrangement while one runs: the inner request
// does nothing, so the outer arrangement ends as it began.
TEST_F(LayoutTest, ArrangementIsNeverReentered) {
    build(100, 200, {{&CAlign::All, 7, 7}});
    int nested = 0;
    class CReenter : public CSlot<void, CResizeEvent*> {
    public:
        CReenter(CLayout* layout, int& count) : m_layout(layout), m_count(count) {}
        void invoke(CResizeEvent*) override {
            ++m_count;
            m_layout->setGeometry(0, 0, 10, 10);
        }

    private:
        CLayout* m_layout;
        int& m_count;
    };
    children[0]->resizeSignal.connect(std::make_shared<CReenter>(top->layout(), nested));
    top->setGeometry(0, 0, 120, 90);
    EXPECT_GT(nested, 0);
    EXPECT_EQ("0,0,120,90", geometry(*children[0]));
}

// A child that leaves keeps its geometry, the others stay until the next arrangement, and the child's own layout
// and other listeners keep their connections to the child's signals.
TEST_F(LayoutTest, LeavingChildKeepsItsOwnLayoutAndListeners) {
    build(100, 200, {{&CAlign::Top, 7, 20}, {&CAlign::All, 7, 7}});
    CProbe& head = *children[0];
    CProbe grandchild(&head);
    grandchild.setAlign(CAlign::All);
    EXPECT_EQ("0,0,100,20", geometry(grandchild));
    std::vector<std::string> log;
    test::logSignal(head.resizeSignal, log, "resized");

    head.setParent(nullptr);
    EXPECT_EQ("0,20,100,180", geometry(*children[1]));
    top->layout()->activate();
    EXPECT_EQ("0,0,100,200", geometry(*children[1]));

    head.setGeometry(0, 0, 60, 30);
    EXPECT_EQ("0,0,60,30", geometry(grandchild));
    EXPECT_FALSE(log.empty());

    // Joining another parent arranges the child there, and its own children follow.
    CProbe other(nullptr);
    other.setGeometry(0, 0, 80, 70);
    head.setParent(&other);
    EXPECT_EQ("0,0,80,30", geometry(head));
    EXPECT_EQ("0,0,80,30", geometry(grandchild));
    head.setParent(nullptr);
}

// Another layout made current lets the default one forget the widget; the new one arranges the widget it was
// made for, and a destroyed child leaves neither layout holding it.
TEST_F(LayoutTest, SetLayoutReplacesTheArranger) {
    build(100, 200, {{&CAlign::All, 7, 7}});
    CLayout* defaultLayout = top->layout();
    CProbe joined(nullptr);
    {
        CLayout own(top.get());
        top->setLayout(&own);
        EXPECT_EQ(&own, top->layout());
        EXPECT_EQ(nullptr, defaultLayout->widget());
        top->setGeometry(0, 0, 50, 60);
        EXPECT_EQ("0,0,100,200", geometry(*children[0]));

        joined.setParent(top.get());
        joined.show();
        joined.setAlign(CAlign::Top);
        joined.setHeight(15);
        EXPECT_EQ("0,0,50,15", geometry(joined));
        children.clear();
        top->setGeometry(0, 0, 70, 60);
        EXPECT_EQ("0,0,70,15", geometry(joined));
    }
    // The set layout went first: the default one arranges again, with the children it held.
    EXPECT_EQ(defaultLayout, top->layout());
    EXPECT_EQ(top.get(), defaultLayout->widget());
    top->setGeometry(0, 0, 90, 60);
    EXPECT_EQ("0,0,70,15", geometry(joined));
}

TEST(LayoutData, IsCreatedEmptyAndCleared) {
    CProbe widget(nullptr);
    ASSERT_NE(nullptr, widget.layoutData());
    EXPECT_TRUE(widget.layoutData()->empty());
    (*widget.layoutData())["weight"] = "2";
    EXPECT_EQ(widget.layoutData(), CWidgetLayoutItem(&widget).layoutData());
    widget.clearLayoutData();
    EXPECT_TRUE(widget.layoutData()->empty());
    CLayout layout(&widget);
    EXPECT_TRUE(layout.layoutData()->empty());
    EXPECT_TRUE(layout.isVisible());
    EXPECT_EQ(CAlign::None, layout.align());
    EXPECT_EQ(&widget.resizeSignal, layout.resizeSignal());
}

} // namespace
} // namespace lt::gui::LayoutTest
