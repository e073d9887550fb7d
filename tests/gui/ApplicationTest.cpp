/*
 * Checks the process-wide application object: the module handles it holds, the focus widget and
 * style it hands out, the system cursor behind each cursor shape, how cursors compare and share
 * handles, the override-cursor stack and the pointer position. The fixture points both module
 * handles at the test resource module, so cursor resource ids resolve there. Its teardown then
 * empties the override stack and puts the saved handles back. Tests can therefore leave cursors
 * pushed without affecting the next test.
 */
#include "TestResources.h"

#include "gui/Application.h"
#include "gui/Cursor.h"
#include "gui/NativeSystem.h"

#include <gtest/gtest.h>

namespace lt::gui::ApplicationTest {
namespace {

// Reaches through the implementation to the native handle, so tests can compare it with what
// native::loadSystemCursor and native::currentCursor return.
HCURSOR handleOf(const CCursor& cursor) {
    return cursor.impl()->handle();
}

// The process-wide object, with its instances and cursor stack put back after each test.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before being replaced, so TearDown can restore whatever the process had, even if
        // that is null.
        m_instance = CApplication::getInstance();
        m_resources = CApplication::getResourceInstance();
        CApplication::setInstance(test::resourceModule());
        CApplication::setResourceInstance(test::resourceModule());
    }
    void TearDown() override {
        // Pops every override cursor left behind; restoreOverrideCursor on an empty stack is a
        // no-op, so the loop ends when hasOverrideCursor turns false.
        while (app().hasOverrideCursor())
            app().restoreOverrideCursor();
        CApplication::setInstance(m_instance);
        CApplication::setResourceInstance(m_resources);
    }
    static CApplication& app() { return *CApplication::getApplication(); }

private:
    HINSTANCE m_instance = nullptr;
    HINSTANCE m_resources = nullptr;
};

TEST_F(ApplicationTest, HoldsTheInstancesTheFocusWidgetAndTheStyle) {
    EXPECT_EQ(CApplication::getApplication(), &app());
    EXPECT_EQ(test::resourceModule(), CApplication::getInstance());
    EXPECT_EQ(test::resourceModule(), CApplication::getResourceInstance());
    EXPECT_EQ(test::resourceModuleFileName(), CApplication::getModuleFileName());
    EXPECT_NE(std::string::npos, CApplication::getModuleFileName().find("test_gui"));

    auto* widget = reinterpret_cast<CWidget*>(&app());
    app().setFocusWidget(widget);
    EXPECT_EQ(widget, app().focusWidget());
    app().setFocusWidget(nullptr);
    EXPECT_EQ(nullptr, app().focusWidget());
    EXPECT_EQ(&app().style(), &CApplication::getApplication()->style());
}

// Every shape but the blank one shows a system cursor, so setting a shape never hides the pointer by accident.
TEST_F(ApplicationTest, EveryCursorShapeButBlankHasItsSystemCursor) {
    struct SRow {
        const CCursorShape& shape;
        const char* name;
        int systemId;
    };
    // A zero systemId marks the shapes with no system cursor, blank and bitmap. sizeVer and splitV
    // share one id, as do sizeHor and splitH.
    const SRow rows[] = {
        {CCursorShape::arrow(), "rrowCursor", 32512},
        {CCursorShape::upArrow(), "UpArrowCursor", 32516},
        {CCursorShape::cross(), "CrossCursor", 32515},
        {CCursorShape::wait(), "WaitCursor", 32514},
        {CCursorShape::busy(), "BusyCursor", 32650},
        {CCursorShape::ibeam(), "IbeamCursor", 32513},
        {CCursorShape::sizeVer(), "SizeVerCursor", 32645},
        {CCursorShape::sizeHor(), "SizeHorCursor", 32644},
        {CCursorShape::sizeFDiag(), "SizeFDiagCursor", 32642},
        {CCursorShape::sizeBDiag(), "SizeBDiagCursor", 32643},
        {CCursorShape::sizeAll(), "SizeAllCursor", 32646},
        {CCursorShape::blank(), "BlankCursor", 0},
        {CCursorShape::splitV(), "SplitVCursor", 32645},
        {CCursorShape::splitH(), "SplitHCursor", 32644},
        {CCursorShape::pointingHand(), "PointingHandCursor", 32649},
        {CCursorShape::forbidden(), "ForbiddenCursor", 32648},
        {CCursorShape::whatsThis(), "WhatsThisCursor", 32651},
        {CCursorShape::bitmap(), "BitmapCursor", 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.name, row.shape.name());
        const CCursor cursor(row.shape);
        EXPECT_TRUE(cursor.shape() == row.shape);
        if (row.systemId) {
            EXPECT_NE(nullptr, handleOf(cursor));
            EXPECT_EQ(native::loadSystemCursor(row.systemId), handleOf(cursor));
        } else {
            EXPECT_EQ(nullptr, handleOf(cursor));
        }
    }
    // Guards against every shape resolving to one shared handle, which the per-row checks alone
    // would not catch.
    EXPECT_NE(handleOf(CCursor(CCursorShape::arrow())), handleOf(CCursor(CCursorShape::ibeam())));
}

TEST_F(ApplicationTest, CursorsCompareByShapeAndShareTheirHandle) {
    const CCursor fromResource(test::pointerCursorId);
    EXPECT_TRUE(fromResource.shape() == CCursorShape::bitmap());
    EXPECT_NE(nullptr, handleOf(fromResource));
    EXPECT_EQ(nullptr, handleOf(CCursor(test::missingResourceId)));
    // Different handles, one null and one not, still compare equal: both cursors have the bitmap
    // shape, so equality looks at the shape only.
    EXPECT_TRUE(fromResource == CCursor(test::missingResourceId));
    // Under that shape comparison, a default-constructed cursor carries the bitmap shape.
    EXPECT_TRUE(CCursor() == fromResource);
    EXPECT_FALSE(CCursor(CCursorShape::ibeam()) == fromResource);

    CCursor kept(CCursorShape::cross());
    {
        CCursor copy(kept);
        EXPECT_TRUE(copy == kept);
        EXPECT_EQ(handleOf(kept), handleOf(copy));
        // Assigning makes the copy share the other cursor's handle; when the copy goes out of
        // scope, kept still holds its own.
        copy = fromResource;
        EXPECT_EQ(handleOf(fromResource), handleOf(copy));
    }
    // 32515 is the cross row's id in the shape table, so kept still shows the system cursor it was
    // built from.
    EXPECT_EQ(native::loadSystemCursor(32515), handleOf(kept));
}

TEST_F(ApplicationTest, OverrideCursorsStackAndRestoreToThePreviousThenTheArrow) {
    const CCursor wait(CCursorShape::wait());
    const CCursor cross(CCursorShape::cross());
    const CCursor ibeam(CCursorShape::ibeam());
    const HCURSOR arrow = handleOf(CCursor(CCursorShape::arrow()));
    // Shows a known cursor first, so the next check can prove that restoring on an empty stack
    // left the screen untouched.
    native::setCursor(handleOf(ibeam));

    // Nothing to restore: nothing changes.
    app().restoreOverrideCursor();
    EXPECT_FALSE(app().hasOverrideCursor());
    EXPECT_EQ(handleOf(ibeam), native::currentCursor());

    // Replace on an empty stack pushes; each push shows at once.
    app().setOverrideCursor(wait, true);
    EXPECT_TRUE(app().overrideCursor() == wait);
    EXPECT_EQ(handleOf(wait), native::currentCursor());
    // Pushes cross over wait.
    app().setOverrideCursor(cross);
    EXPECT_EQ(handleOf(cross), native::currentCursor());
    // The replace flag swaps the top entry, cross, for ibeam, leaving the stack as wait then
    // ibeam.
    app().setOverrideCursor(ibeam, true);
    EXPECT_TRUE(app().overrideCursor() == ibeam);

    // Back to the first, shown at the next cursor request; then the arrow at once.
    app().restoreOverrideCursor();
    EXPECT_TRUE(app().hasOverrideCursor());
    EXPECT_TRUE(app().overrideCursor() == wait);
    // The top entry is the same cursor that was pushed, handle included.
    EXPECT_EQ(handleOf(wait), handleOf(app().overrideCursor()));
    app().restoreOverrideCursor();
    EXPECT_FALSE(app().hasOverrideCursor());
    // Popping the last entry shows the arrow immediately, not the ibeam shown before the first
    // push.
    EXPECT_EQ(arrow, native::currentCursor());
}

TEST_F(ApplicationTest, PointerPositionIsSetAndRead) {
    const CPoint start = CCursor::pos();
    CCursor::setPos(start);
    EXPECT_EQ(start, CCursor::pos());
    CCursor::setPos(40, 30);
    EXPECT_EQ(CPoint(40, 30), CCursor::pos());
    CCursor::setPos(CPoint(12, 7));
    EXPECT_EQ(CPoint(12, 7), CCursor::pos());
    CCursor::setPos(start);
}

} // namespace
} // namespace lt::gui::ApplicationTest
