/*
 * Checks drag and drop. This covers the default drop effect chosen from modifier keys and allowed
 * effects, the decision to continue, drop or cancel a drag, and the drop events' own accepted
 * flag. It then checks a widget acting as its own drop target executor, with screen points turned
 * into widget-local positions. The fixture builds a shown top-level widget with a source child and
 * a target child that log each drag event. Outside Windows, a scripted headless drag runs a whole
 * drag from the source, with a real data object, against the target.
 */
#include "gui/DragDrop.h"
#include "gui/NativeWindow.h"
#include "gui/WindowMessages.h"
#include "tests/gui/WidgetProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lt::gui::DragDropTest {
namespace {

using test::CProbe;

TEST(DropEffect, DefaultEffectFollowsKeysAndAllowedEffects) {
    struct SCase {
        DWORD keys;
        DWORD allowed;
        DWORD expected;
    };
    // With both effects allowed, no key gives move and Control gives copy. Shift alone changes
    // nothing. An effect that is not allowed falls back to the other one, and none stays none.
    const DWORD both = dropEffectMove | dropEffectCopy;
    const SCase cases[] = {
        {0, both, dropEffectMove},
        {MK_CONTROL, both, dropEffectCopy},
        {MK_CONTROL, dropEffectMove, dropEffectMove},
        {MK_SHIFT, both, dropEffectMove},
        {MK_SHIFT, dropEffectCopy, dropEffectCopy},
        {MK_CONTROL | MK_SHIFT, both, dropEffectCopy},
        {0, dropEffectCopy, dropEffectCopy},
        {0, dropEffectNone, dropEffectNone},
        {MK_CONTROL, dropEffectNone, dropEffectNone},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.keys) + " " + std::to_string(c.allowed));
        EXPECT_EQ(c.expected, defaultDropEffect(c.keys, c.allowed));
        CDropTargetExecutor base;
        // The base executor's enter, over and drop all answer the same default effect as
        // defaultDropEffect.
        EXPECT_EQ(c.expected, base.dragEnter(nullptr, c.keys, 0, 0, c.allowed));
        EXPECT_EQ(c.expected, base.dragOver(c.keys, 0, 0, c.allowed));
        EXPECT_EQ(c.expected, base.drop(nullptr, nullptr, c.keys, 0, 0, c.allowed));
    }
}

TEST(DropEffect, ContinueDragDecision) {
    // A true first argument cancels whatever buttons are held.
    EXPECT_EQ(DragDecision::Cancel, continueDrag(true, MK_LBUTTON));
    EXPECT_EQ(DragDecision::Cancel, continueDrag(true, 0));
    EXPECT_EQ(DragDecision::Continue, continueDrag(false, MK_LBUTTON));
    EXPECT_EQ(DragDecision::Continue, continueDrag(false, MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(DragDecision::Drop, continueDrag(false, 0));
    // Only the left button matters: releasing it drops, even with the right button down.
    EXPECT_EQ(DragDecision::Drop, continueDrag(false, MK_RBUTTON));
}

TEST(DropEvent, OwnAcceptedFlagIsApartFromTheBase) {
    CDropEvent fresh;
    EXPECT_EQ(CPoint(0, 0), fresh.pos());
    EXPECT_FALSE(fresh.isAccepted());
    EXPECT_EQ(0, fresh.value());
    EXPECT_EQ(nullptr, fresh.data());

    CDragMoveEvent move;
    // Setting the base event flag does not make the drag event accepted, and clearing it later
    // does not undo accept(true).
    static_cast<CEvent&>(move).setAccepted(true);
    EXPECT_FALSE(move.isAccepted());
    move.accept(true);
    static_cast<CEvent&>(move).setAccepted(false);
    EXPECT_TRUE(move.isAccepted());

    CDataObject data;
    CDragEnterEvent enter;
    enter.setPos(CPoint(3, 4));
    enter.setValue(9);
    enter.setData(&data);
    enter.accept(true);
    // A copy takes position, value, data and accepted state, but its value changes independently
    // afterwards.
    CDragEnterEvent copy(enter);
    EXPECT_EQ(CPoint(3, 4), copy.pos());
    EXPECT_EQ(9, copy.value());
    EXPECT_EQ(&data, copy.data());
    EXPECT_TRUE(copy.isAccepted());
    copy.setValue(1);
    EXPECT_EQ(9, enter.value());
}

// A frame that logs its drag events, with the position and whether data came along, and accepts drag moves when
// told to.
class CDropProbe : public CProbe {
public:
    using CProbe::CProbe;
    // Own accepts through the event's accept, Base only through the CEvent flag, and OwnFalse
    // rejects explicitly.
    enum class Accept { Nothing, Own, Base, OwnFalse };
    Accept acceptMoves = Accept::Nothing;
    // The OLE object behind the last event that carried data.
    IDataObject* seen = nullptr;

    void onDragEnterEvent(CDragEnterEvent* e) override {
        record("enter", *e);
        // Rejected on purpose: the executor's enter answer must not depend on what the handler
        // did.
        e->accept(false);
    }
    void onDragMoveEvent(CDragMoveEvent* e) override {
        record("move", *e);
        if (acceptMoves == Accept::Own)
            e->accept(true);
        else if (acceptMoves == Accept::Base)
            static_cast<CEvent*>(e)->setAccepted(true);
        else if (acceptMoves == Accept::OwnFalse)
            e->accept(false);
    }
    void onDragLeaveEvent(CDragLeaveEvent*) override { log.push_back("leave"); }
    void onDropEvent(CDropEvent* e) override { record("drop", *e); }

private:
    void record(const char* kind, CDropEvent& e) {
        // Positions are widget-local; for the target, the screen point (210, 60) logs as (10,10).
        std::string line =
            std::string(kind) + " (" + std::to_string(e.pos().x()) + "," + std::to_string(e.pos().y()) + ")";
        if (e.data() != nullptr) {
            seen = e.data()->impl()->oleObject();
            line += " data";
        }
        log.push_back(line);
    }
};

// Two shown children side by side in a top-level widget at (100, 50): a source on the left, a target on the right.
class DragDropTest : public testing::Test {
protected:
    void SetUp() override {
        top = std::make_unique<CProbe>(nullptr);
        // The target sits at x 100 inside a top-level widget at (100, 50), so its origin on screen
        // is (200, 50).
        top->setGeometry(100, 50, 200, 100);
        top->show();
        source = std::make_unique<CDropProbe>(top.get());
        source->setGeometry(0, 0, 100, 100);
        target = std::make_unique<CDropProbe>(top.get());
        target->setGeometry(100, 0, 100, 100);
        // Lets creation and show messages run before the logs are cleared, so each test sees only
        // its own drag events.
        native::pumpMessages();
        source->log.clear();
        target->log.clear();
    }
    void TearDown() override {
        // Children are destroyed before the top-level widget that parents them.
        target.reset();
        source.reset();
        top.reset();
        native::pumpMessages();
    }

    std::unique_ptr<CProbe> top;
    std::unique_ptr<CDropProbe> source;
    std::unique_ptr<CDropProbe> target;
};

// The widget is its drop target's executor: a drag move answers an effect only when the widget accepted the event
// through its own flag; enter and drop answer the default effect whatever the handler did, and carry the data only
// for the call.
TEST_F(DragDropTest, DragOverAnswersNoneUnlessTheMoveWasAccepted) {
    CDropTargetExecutor& executor = *target->impl();
    const DWORD both = dropEffectMove | dropEffectCopy;
    struct SCase {
        CDropProbe::Accept accept;
        DWORD keys;
        DWORD expected;
    };
    const SCase cases[] = {
        {CDropProbe::Accept::Nothing, 0, dropEffectNone},      {CDropProbe::Accept::Own, 0, dropEffectMove},
        {CDropProbe::Accept::Own, MK_CONTROL, dropEffectCopy}, {CDropProbe::Accept::Base, 0, dropEffectNone},
        {CDropProbe::Accept::OwnFalse, 0, dropEffectNone},
    };
    for (const SCase& c : cases) {
        target->acceptMoves = c.accept;
        // (210, 60) minus the target origin (200, 50) gives the local point (10,10) checked after
        // the loop.
        EXPECT_EQ(c.expected, executor.dragOver(c.keys, 210, 60, both));
    }
    EXPECT_EQ("move (10,10)", target->log.back());

    CDataObject dragged;
    dragged.createOleObject();
    IDataObject* ole = dragged.impl()->oleObject();
    ASSERT_NE(nullptr, ole);
    // (205, 55) becomes (5,5), and enter answers move even though the handler rejected it.
    EXPECT_EQ(dropEffectMove, executor.dragEnter(ole, 0, 205, 55, both));
    EXPECT_EQ("enter (5,5) data", target->log.back());
    EXPECT_EQ(ole, target->seen);
    // Control turns the answer into copy; (250, 90) becomes (50,40).
    EXPECT_EQ(dropEffectCopy, executor.drop(nullptr, ole, MK_CONTROL, 250, 90, both));
    EXPECT_EQ("drop (50,40) data", target->log.back());
    executor.dragLeave();
    EXPECT_EQ("leave", target->log.back());
}

#ifndef _WIN32
TEST_F(DragDropTest, ScriptedDragDropsOnTheAcceptingWidget) {
    using native::headless::SDragStep;
    const int objects = native::headless::liveDataObjects();
    target->setAcceptDrops(true);
    EXPECT_TRUE(target->acceptDrops());
    EXPECT_TRUE(native::headless::isDropTargetRegistered(target->hwnd()));
    target->acceptMoves = CDropProbe::Accept::Own;
    {
        CDataObject dragged;
        dragged.createOleObject();
        EXPECT_EQ(objects + 1, native::headless::liveDataObjects());

        // The drag starts over the source at (120, 60), enters the target at (210, 60), moves to
        // (220, 70) and releases the button there.
        native::headless::scriptDrag({SDragStep{CPoint(120, 60), MK_LBUTTON}, SDragStep{CPoint(210, 60), MK_LBUTTON},
                                      SDragStep{CPoint(220, 70), MK_LBUTTON}, SDragStep{CPoint(220, 70), 0}});
        EXPECT_EQ(dragDropped, source->startDrag(dragged));
        EXPECT_EQ((std::vector<std::string>{"enter (10,10) data", "move (20,20)", "drop (20,20) data"}), target->log);
        // The source never registered as a drop target, so it hears none of the drag.
        EXPECT_TRUE(source->log.empty());

        // Escape cancels: the target hears the drag leave.
        target->log.clear();
        // The third step field, true here, is an Escape press.
        native::headless::scriptDrag(
            {SDragStep{CPoint(210, 60), MK_LBUTTON}, SDragStep{CPoint(210, 60), MK_LBUTTON, true}});
        EXPECT_EQ(dragCancelled, source->startDrag(dragged));
        EXPECT_EQ((std::vector<std::string>{"enter (10,10) data", "leave"}), target->log);

        // A target that never accepted the move is left, not dropped on; so is one the drag moved off.
        target->log.clear();
        target->acceptMoves = CDropProbe::Accept::Nothing;
        // The move is not accepted, so releasing the button ends in a leave instead of a drop.
        native::headless::scriptDrag({SDragStep{CPoint(210, 60), MK_LBUTTON}, SDragStep{CPoint(211, 60), MK_LBUTTON},
                                      SDragStep{CPoint(211, 60), 0}});
        EXPECT_EQ(dragDropped, source->startDrag(dragged));
        EXPECT_EQ((std::vector<std::string>{"enter (10,10) data", "move (11,10)", "leave"}), target->log);
        target->log.clear();
        // The point (150, 60) lies over the source, so the drag leaves the target before the
        // release.
        native::headless::scriptDrag({SDragStep{CPoint(210, 60), MK_LBUTTON}, SDragStep{CPoint(150, 60), MK_LBUTTON},
                                      SDragStep{CPoint(150, 60), 0}});
        EXPECT_EQ(dragDropped, source->startDrag(dragged));
        EXPECT_EQ((std::vector<std::string>{"enter (10,10) data", "leave"}), target->log);

        // No script: the drag ends at once, cancelled.
        EXPECT_EQ(dragCancelled, source->startDrag(dragged));
    }
    // The data object let its OLE object go.
    EXPECT_EQ(objects, native::headless::liveDataObjects());

    target->setAcceptDrops(false);
    EXPECT_FALSE(native::headless::isDropTargetRegistered(target->hwnd()));
    target->setAcceptDrops(true);
    const HWND window = target->hwnd();
    // Destroying a widget that accepts drops also unregisters its window.
    target.reset();
    EXPECT_FALSE(native::headless::isDropTargetRegistered(window));
}
#endif

} // namespace
} // namespace lt::gui::DragDropTest
