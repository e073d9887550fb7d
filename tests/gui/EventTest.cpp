/*
 * Checks the gui event classes by turning any event into one line of text that names its class,
 * its accepted flag, whether it carries a widget, and each of its own fields, then comparing that
 * line with an expected string. Table rows build events either fresh or as a window message would
 * arrive with a widget set. Each fresh row is described through both the reference and the pointer
 * form of acceptVisitor. A templated check moves every field away from its default, then copies
 * and assigns the event to show that the copies match the original and stay apart from it. One
 * test shows that the accepted flag is the same whether it is reached through the base or the
 * derived class.
 */
#include "gui/Event.h"
#include "gui/StringUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace NOL::TEST::EventTest {

using namespace lt::gui;

namespace {

// Describes an event by its class and every field, through the visitor, so a table can name what it expects.
class CDescriber : public IEventVisitor {
public:
    // Holds the result of the last visit; each visit overwrites it whole rather than appending, so
    // a describer could be reused without old text leaking in.
    std::string text;

    // Each visit writes a class label, then the base flags, then that class's own fields, so
    // events of two classes never describe alike even when their shared fields match.
    void visit(CEvent& e) override { text = "CEvent" + base(e); }
    void visit(CShowEvent& e) override { text = "Show" + base(e); }
    void visit(CHideEvent& e) override { text = "Hide" + base(e); }
    void visit(CAlignEvent& e) override { text = "Align" + base(e); }
    void visit(CPasteEvent& e) override { text = "Paste" + base(e); }
    void visit(CKeyEvent& e) override {
        std::ostringstream s;
        // The key's name and its wide text pass through toNarrow to join the narrow stream; a
        // pressed Return with shift held reads as "Key widget down Return=<code> shift text=\r".
        s << "Key" << base(e) << " " << (e.isPressed() ? "down" : "up") << " " << lt::toNarrow(e.key().name()) << "="
          << e.key().code() << mods(e.shiftDown(), e.controlDown(), e.altDown()) << " text=" << lt::toNarrow(e.text());
        text = s.str();
    }
    // The word comes from gotFocus alone, so CFocusEvent(false) shows " lost".
    void visit(CFocusEvent& e) override { text = std::string("Focus") + base(e) + (e.gotFocus() ? " got" : " lost"); }
    // All seven mouse classes share mouse() for their fields and differ only in the label, which
    // is what tells the subclasses apart in the tables.
    void visit(CMouseEvent& e) override { text = "Mouse" + mouse(e); }
    void visit(CMousePressEvent& e) override { text = "Press" + mouse(e); }
    void visit(CMouseReleaseEvent& e) override { text = "Release" + mouse(e); }
    void visit(CMouseDoubleClickEvent& e) override { text = "DoubleClick" + mouse(e); }
    void visit(CMouseMoveEvent& e) override { text = "Move" + mouse(e); }
    void visit(CMouseLeaveEvent& e) override { text = "Leave" + mouse(e); }
    void visit(CMouseEnterEvent& e) override { text = "Enter" + mouse(e); }
    // The delta keeps its sign through std::to_string, so -120 reads " delta=-120".
    void visit(CMouseWheelEvent& e) override { text = "Wheel" + mouse(e) + " delta=" + std::to_string(e.delta()); }
    void visit(CPaintEvent& e) override {
        const CRect& r = e.rect();
        std::ostringstream s;
        // The rectangle prints in left, top, right, bottom order, and the erase word appears only
        // when the flag is set, so a false flag leaves nothing.
        s << "Paint" << base(e) << " (" << r.left() << "," << r.top() << "," << r.right() << "," << r.bottom() << ")"
          << (e.erase() ? " erase" : "");
        text = s.str();
    }
    void visit(CResizeEvent& e) override {
        // A width of 65535 prints whole here, which is how the message table checks that a full
        // 16-bit size reaches the event.
        text = "Resize" + base(e) + " " + std::to_string(e.width()) + "x" + std::to_string(e.height());
    }
    void visit(CTimerEvent& e) override { text = "Timer" + base(e) + " id=" + std::to_string(e.timerId()); }
    void visit(CContextMenuEvent& e) override {
        std::ostringstream s;
        // Prints reason, local and global positions, then the modifier words and the held-button
        // letters in their fixed order.
        s << "ContextMenu" << base(e) << " reason=" << e.reason() << " (" << e.x() << "," << e.y() << ") global("
          << e.globalX() << "," << e.globalY() << ")" << mods(e.shiftDown(), e.controlDown(), e.altDown())
          << buttons(e.leftButtonDown(), e.middleButtonDown(), e.rightButtonDown());
        text = s.str();
    }
    void visit(CToolTipEvent& e) override {
        // The tooltip text is already narrow and is appended as is, unlike key text, which needs
        // toNarrow.
        text = "ToolTip" + base(e) + " (" + std::to_string(e.x()) + "," + std::to_string(e.y()) + ") text=" + e.text();
    }
    void visit(CUserEvent& e) override {
        std::ostringstream s;
        // The four numbers are streamed as they are, so a negative lParam such as -3 keeps its
        // sign.
        s << "User" << base(e) << " message=" << e.message() << " w=" << e.wParam() << " l=" << e.lParam()
          << " result=" << e.result();
        text = s.str();
    }

private:
    // " accepted" comes before " widget", and an event with neither adds nothing, which is why
    // fresh events describe as their bare label plus fields.
    static std::string base(const CEvent& e) {
        std::string s = e.isAccepted() ? " accepted" : "";
        if (e.widget())
            s += " widget";
        return s;
    }
    // Words follow a fixed order of shift, ctrl and alt, each only when true; all false gives an
    // empty string.
    static std::string mods(bool shift, bool control, bool alt) {
        return std::string(shift ? " shift" : "") + (control ? " ctrl" : "") + (alt ? " alt" : "");
    }
    // Letters for held buttons follow the order L, M, R; with none held nothing is added.
    static std::string buttons(bool left, bool middle, bool right) {
        return std::string(left ? " L" : "") + (middle ? " M" : "") + (right ? " R" : "");
    }
    // A delivered left press at (-5,7) with one click gives " widget (-5,7) Left clicks=1",
    // followed by any modifier words and button letters.
    static std::string mouse(const CMouseEvent& e) {
        std::ostringstream s;
        s << base(e) << " (" << e.x() << "," << e.y() << ") " << e.button().name() << " clicks=" << e.clickCount()
          << mods(e.shiftDown(), e.controlDown(), e.altDown())
          << buttons(e.leftButtonDown(), e.middleButtonDown(), e.rightButtonDown());
        return s.str();
    }
};

// A new describer per call means no text from an earlier event can carry over; the event's
// acceptVisitor chooses which visit runs and so which label appears.
std::string describe(CEvent& event) {
    CDescriber describer;
    event.acceptVisitor(describer);
    return describer.text;
}

// A stand-in for a widget: events only carry the pointer.
CWidget* const someWidget = reinterpret_cast<CWidget*>(0x1000);

// A new event as the window procedure hands it to a widget.
template <class E, class... Args>
std::unique_ptr<E> delivered(Args... args) {
    // The arguments are copied into the new event, then the widget pointer is set, so every
    // delivered event's description contains " widget" and fresh events never do.
    auto event = std::make_unique<E>(args...);
    event->setWidget(someWidget);
    return event;
}

// One table row: a label for SCOPED_TRACE, a factory that builds the event, and the description
// the event must give.
struct SEventCase {
    const char* what;
    // A factory rather than a ready event, so each row builds its own event, owned by a
    // unique_ptr, only when the loop reaches it.
    std::function<std::unique_ptr<CEvent>()> make;
    std::string expected;
};

// The returned lambda captures the arguments by value, so the table can hold them until the loop
// calls it; each call makes a new event with no widget.
template <class E, class... Args>
std::function<std::unique_ptr<CEvent>()> fresh(Args... args) {
    return [=] { return std::make_unique<E>(args...); };
}

// The wheel row is the only one expecting " accepted", so a new wheel event differs from all the
// others by starting accepted.
TEST(EventTest, NewEventsHaveTheirDefaults) {
    const SEventCase cases[] = {
        {"base", fresh<CEvent>(), "CEvent"},
        {"paint", fresh<CPaintEvent>(CRect(5, 6, 1, 2), true), "Paint (1,2,5,6) erase"},
        {"focus", fresh<CFocusEvent>(false), "Focus lost"},
        {"resize", fresh<CResizeEvent>(65535, 3), "Resize 65535x3"},
        {"timer", fresh<CTimerEvent>(4), "Timer id=4"},
        {"key", fresh<CKeyEvent>(), "Key up None=-1 text="},
        {"mouse", fresh<CMouseEvent>(), "Mouse (0,0) Button clicks=0"},
        {"press", fresh<CMousePressEvent>(), "Press (0,0) Button clicks=0"},
        {"release", fresh<CMouseReleaseEvent>(), "Release (0,0) Button clicks=0"},
        {"double click", fresh<CMouseDoubleClickEvent>(), "DoubleClick (0,0) Button clicks=0"},
        {"move", fresh<CMouseMoveEvent>(), "Move (0,0) Button clicks=0"},
        {"leave", fresh<CMouseLeaveEvent>(), "Leave (0,0) Button clicks=0"},
        {"enter", fresh<CMouseEnterEvent>(), "Enter (0,0) Button clicks=0"},
        {"wheel starts accepted", fresh<CMouseWheelEvent>(), "Wheel accepted (0,0) Button clicks=0 delta=0"},
        {"show", fresh<CShowEvent>(), "Show"},
        {"hide", fresh<CHideEvent>(), "Hide"},
        {"align", fresh<CAlignEvent>(), "Align"},
        {"paste", fresh<CPasteEvent>(), "Paste"},
        {"context menu", fresh<CContextMenuEvent>(), "ContextMenu reason=0 (0,0) global(0,0)"},
        {"context menu with positions", fresh<CContextMenuEvent>(1, CPoint(-1, -1), CPoint(-1, -1)),
         "ContextMenu reason=1 (-1,-1) global(-1,-1)"},
        {"tooltip", fresh<CToolTipEvent>(), "ToolTip (0,0) text="},
        {"user", fresh<CUserEvent>(), "User message=0 w=0 l=0 result=0"},
    };
    for (const SEventCase& c : cases) {
        // Adds the row's label to any failure reported in this iteration.
        SCOPED_TRACE(c.what);
        const std::unique_ptr<CEvent> event = c.make();
        EXPECT_EQ(describe(*event), c.expected);
        EXPECT_EQ(event->widget(), nullptr);
        // The pointer form of acceptVisitor visits the same; a null visitor is nothing to do.
        CDescriber byPointer;
        // The pointer form must give the same text as the reference form used inside describe.
        event->acceptVisitor(&byPointer);
        EXPECT_EQ(byPointer.text, c.expected);
        // Nothing is checked after this call; the test only requires that a null visitor returns
        // without effect.
        event->acceptVisitor(nullptr);
    }
}

TEST(EventTest, AcceptedFlagBelongsToTheBase) {
    CMouseWheelEvent wheel;
    // The wheel starts accepted, so ignore is what first clears the flag.
    wheel.ignore();
    EXPECT_FALSE(wheel.isAccepted());
    wheel.setAccepted(true);
    EXPECT_TRUE(wheel.isAccepted());
    CEvent& asBase = wheel;
    // Clearing the flag through a base reference clears the flag the derived object reports, so
    // there is only one flag.
    asBase.ignore();
    EXPECT_FALSE(wheel.isAccepted());
    CKeyEvent key;
    key.accept();
    EXPECT_TRUE(key.isAccepted());
    // A new key event counts as released until setPressed(true), and isReleased follows as the
    // opposite.
    EXPECT_TRUE(key.isReleased());
    key.setPressed(true);
    EXPECT_FALSE(key.isReleased());
    CFocusEvent got(true);
    EXPECT_TRUE(got.gotFocus());
    EXPECT_FALSE(got.lostFocus());
}

// Each event class with every field away from its default; a copy and an assigned event carry all of it and stay
// apart from the original.
template <class E>
void expectCopies(const char* what, const std::function<void(E&)>& fill, const std::function<void(E&)>& change) {
    // SCOPED_TRACE names the class in any failure, because this function runs once for each event
    // class.
    SCOPED_TRACE(what);
    // Inside this lambda, if constexpr keeps only the branch for E, so classes that lack a given
    // constructor still compile; each branch uses non-default constructor values where the class
    // has them.
    E original = [&] {
        if constexpr (std::is_same_v<E, CPaintEvent>)
            return E(CRect(1, 2, 3, 4), true);
        else if constexpr (std::is_same_v<E, CFocusEvent>)
            return E(true);
        else if constexpr (std::is_same_v<E, CResizeEvent>)
            return E(7, 8);
        else if constexpr (std::is_same_v<E, CTimerEvent>)
            return E(9);
        else if constexpr (std::is_same_v<E, CContextMenuEvent>)
            return E(1, CPoint(10, 11), CPoint(12, 13));
        else
            return E();
    }();
    original.setWidget(someWidget);
    // Flipping the flag instead of setting it moves it off its default for every class, whether
    // the class starts accepted, as the wheel does, or not.
    original.setAccepted(!original.isAccepted());
    fill(original);
    const std::string before = describe(original);

    E copy(original);
    EXPECT_EQ(describe(copy), before);
    EXPECT_EQ(copy.widget(), someWidget);

    // The target starts from other values (empty rect, false, zeros), so its description can only
    // match after assignment overwrites every field.
    E assigned = [&] {
        if constexpr (std::is_same_v<E, CPaintEvent>)
            return E(CRect(), false);
        else if constexpr (std::is_same_v<E, CFocusEvent>)
            return E(false);
        else if constexpr (std::is_same_v<E, CResizeEvent>)
            return E(0, 0);
        else if constexpr (std::is_same_v<E, CTimerEvent>)
            return E(0);
        else if constexpr (std::is_same_v<E, CContextMenuEvent>)
            return E();
        else
            return E();
    }();
    assigned = original;
    EXPECT_EQ(describe(assigned), before);

    // The widget and accepted flag are also flipped, so the copy's description differs even where
    // change does nothing.
    change(copy);
    copy.setWidget(nullptr);
    copy.setAccepted(!copy.isAccepted());
    EXPECT_NE(describe(copy), before);
    // The original must be unchanged after all edits to the copy, which shows that the copy shares
    // no field state with it.
    EXPECT_EQ(describe(original), before);
}

TEST(EventTest, CopiesCarryEveryField) {
    // A generic lambda, so the one object converts to std::function<void(E&)> for each event class
    // below.
    const auto nothing = [](auto&) {};
    expectCopies<CEvent>("base", nothing, nothing);
    expectCopies<CPaintEvent>("paint", nothing, nothing);
    expectCopies<CFocusEvent>("focus", nothing, nothing);
    expectCopies<CResizeEvent>("resize", nothing, nothing);
    expectCopies<CTimerEvent>("timer", nothing, [](CTimerEvent& e) { e.setTimerId(10); });
    expectCopies<CKeyEvent>(
        "key",
        [](CKeyEvent& e) {
            e.setPressed(true);
            e.setKey(CKey::Return);
            e.setShiftDown(true);
            e.setControlDown(true);
            e.setAltDown(true);
            // A wide string, since key text is wide and is only narrowed when described.
            e.setText(L"\r");
        },
        [](CKeyEvent& e) {
            e.setKey(CKey::Escape);
            e.setText(L"");
            e.setAltDown(false);
        });
    // Takes a CMouseEvent&, so the same lambda fills every mouse subclass; each field moves off
    // its default (negative x, right button, two clicks, all modifiers and buttons held).
    const auto fillMouse = [](CMouseEvent& e) {
        e.setX(-5);
        e.setY(7);
        e.setButton(CMouseButton::Right);
        e.setClickCount(2);
        e.setAltDown(true);
        e.setShiftDown(true);
        e.setControlDown(true);
        e.setLeftButtonDown(true);
        e.setMiddleButtonDown(true);
        e.setRightButtonDown(true);
    };
    // Changes only a few fields; together with the widget and accepted flips this is enough to
    // make the copy differ.
    const auto changeMouse = [](CMouseEvent& e) {
        e.setX(1);
        e.setButton(CMouseButton::Middle);
        e.setMiddleButtonDown(false);
    };
    expectCopies<CMouseEvent>("mouse", fillMouse, changeMouse);
    expectCopies<CMousePressEvent>("press", fillMouse, changeMouse);
    expectCopies<CMouseReleaseEvent>("release", fillMouse, changeMouse);
    expectCopies<CMouseDoubleClickEvent>("double click", fillMouse, changeMouse);
    expectCopies<CMouseMoveEvent>("move", fillMouse, changeMouse);
    expectCopies<CMouseLeaveEvent>("leave", fillMouse, changeMouse);
    expectCopies<CMouseEnterEvent>("enter", fillMouse, changeMouse);
    expectCopies<CMouseWheelEvent>(
        "wheel",
        [&](CMouseWheelEvent& e) {
            // The wheel reuses the common mouse fill, which is captured by reference, then adds a
            // negative delta.
            fillMouse(e);
            e.setDelta(-120);
        },
        [](CMouseWheelEvent& e) { e.setDelta(240); });
    expectCopies<CShowEvent>("show", nothing, nothing);
    expectCopies<CHideEvent>("hide", nothing, nothing);
    expectCopies<CAlignEvent>("align", nothing, nothing);
    expectCopies<CPasteEvent>("paste", nothing, nothing);
    expectCopies<CContextMenuEvent>(
        "context menu",
        [](CContextMenuEvent& e) {
            // Reason and positions were set by the constructor in expectCopies, so only modifiers
            // and held buttons are filled here.
            e.setAltDown(true);
            e.setShiftDown(true);
            e.setControlDown(true);
            e.setLeftButtonDown(true);
            e.setMiddleButtonDown(true);
            e.setRightButtonDown(true);
        },
        [](CContextMenuEvent& e) { e.setLeftButtonDown(false); });
    expectCopies<CToolTipEvent>(
        "tooltip",
        [](CToolTipEvent& e) {
            // setPos sets both coordinates at once; the change lambda moves x alone through setX.
            e.setPos(CPoint(3, -4));
            e.setText("tip");
        },
        [](CToolTipEvent& e) {
            e.setX(0);
            e.setText("");
        });
    expectCopies<CUserEvent>(
        "user",
        [](CUserEvent& e) {
            e.setMessage(1);
            // UINTPTR_MAX uses the full width of wParam, and a negative lParam checks that its
            // sign survives a copy.
            e.setWParam(UINTPTR_MAX);
            e.setLParam(-2);
            e.setResult(7);
        },
        [](CUserEvent& e) { e.setResult(8); });
}

// What each window message becomes, as the window procedure fills it: one row per message of the dispatch table.
// The events are filled here as the procedure will fill them from the message's parameters, so each row shows the
// event class of the message and that it holds the decoded values whole (negative positions, a 16-bit width above
// 32767, a negative wheel delta, the key of a virtual key).
TEST(EventTest, MessagesBecomeTheirEvents) {
    // Takes the unique_ptr by value and returns it, so each row keeps its derived pointer type and
    // can still call subclass setters such as setDelta.
    const auto mouse = [](auto event, int x, int y, const CMouseButton& button, int clicks) {
        event->setX(x);
        event->setY(y);
        event->setButton(button);
        event->setClickCount(clicks);
        return event;
    };
    const SEventCase cases[] = {
        {"WM_TIMER wParam 3", [] { return std::make_unique<CTimerEvent>(3); }, "Timer id=3"},
        {"WM_PAINT", [] { return std::make_unique<CPaintEvent>(CRect(0, 0, 20, 10), false); }, "Paint (0,0,20,10)"},
        {"WM_SETFOCUS", [] { return std::make_unique<CFocusEvent>(true); }, "Focus got"},
        {"WM_KILLFOCUS", [] { return std::make_unique<CFocusEvent>(false); }, "Focus lost"},
        {"WM_SIZE lParam 0x0001FFFF", [] { return std::make_unique<CResizeEvent>(0xFFFF, 1); }, "Resize 65535x1"},
        {"WM_LBUTTONDOWN lParam 0x0007FFFB wParam MK_LBUTTON",
         [&] { return mouse(delivered<CMousePressEvent>(), -5, 7, CMouseButton::Left, 1); },
         "Press widget (-5,7) Left clicks=1"},
        {"WM_RBUTTONUP wParam MK_SHIFT",
         [&] {
             // MK_SHIFT becomes the shift flag; the held right button is set as well and shows as
             // " R".
             auto e = mouse(delivered<CMouseReleaseEvent>(), 1, 2, CMouseButton::Right, 1);
             e->setShiftDown(true);
             e->setRightButtonDown(true);
             return e;
         },
         "Release widget (1,2) Right clicks=1 shift R"},
        {"WM_MBUTTONDBLCLK wParam MK_MBUTTON|MK_CONTROL",
         [&] {
             // A double click is expected with a click count of 2; MK_CONTROL becomes " ctrl".
             auto e = mouse(delivered<CMouseDoubleClickEvent>(), 1, 2, CMouseButton::Middle, 2);
             e->setControlDown(true);
             return e;
         },
         "DoubleClick widget (1,2) Middle clicks=2 ctrl"},
        {"WM_MOUSEMOVE wParam MK_LBUTTON",
         [&] {
             // A move has no button of its own, so the button stays at its default name;
             // MK_LBUTTON shows only as the held " L".
             auto e = mouse(delivered<CMouseMoveEvent>(), 4, 4, CMouseButton::Button, 0);
             e->setLeftButtonDown(true);
             return e;
         },
         "Move widget (4,4) Button clicks=0 L"},
        {"WM_MOUSEWHEEL wParam 0xFF880000",
         [&] {
             // The high word 0xFF88 of wParam, read as signed, is -120; the wheel's default
             // accepted flag stays in the description.
             auto e = mouse(delivered<CMouseWheelEvent>(), 300, 200, CMouseButton::Button, 0);
             e->setDelta(-120);
             return e;
         },
         "Wheel accepted widget (300,200) Button clicks=0 delta=-120"},
        {"WM_MOUSELEAVE", [&] { return mouse(delivered<CMouseLeaveEvent>(), 0, 0, CMouseButton::Button, 0); },
         "Leave widget (0,0) Button clicks=0"},
        {"WM_MOUSEHOVER", [&] { return mouse(delivered<CMouseEnterEvent>(), 6, 6, CMouseButton::Button, 0); },
         "Enter widget (6,6) Button clicks=0"},
        {"WM_KEYDOWN VK_RETURN with WM_CHAR behind it",
         [] {
             auto e = delivered<CKeyEvent>();
             e->setPressed(true);
             // The expected name and code are the ones keyFromVirtualKey gives for the virtual key
             // named in the row's label.
             e->setKey(keyFromVirtualKey(0x0D));
             e->setText(L"\r");
             return e;
         },
         "Key widget down Return=16777220 text=\r"},
        {"WM_KEYUP VK_LEFT with shift held",
         [] {
             auto e = delivered<CKeyEvent>();
             // setPressed is never called, so the event stays "up" as a key release should.
             e->setKey(keyFromVirtualKey(0x25));
             e->setShiftDown(true);
             return e;
         },
         "Key widget up Left=16777234 shift text="},
        {"WM_SHOWWINDOW wParam 1", [] { return delivered<CShowEvent>(); }, "Show widget"},
        {"WM_SHOWWINDOW wParam 0", [] { return delivered<CHideEvent>(); }, "Hide widget"},
        {"WM_CONTEXTMENU lParam 0xFFFFFFFF",
         [] { return delivered<CContextMenuEvent>(1, CPoint(-1, -1), CPoint(-1, -1)); },
         "ContextMenu widget reason=1 (-1,-1) global(-1,-1)"},
        {"WM_CONTEXTMENU lParam 0x00C80064 with alt held",
         [] {
             // The low word 0x64 is 100 and the high word 0xC8 is 200, giving (100,200) for both
             // positions with reason 0.
             auto e = delivered<CContextMenuEvent>(0, CPoint(100, 200), CPoint(100, 200));
             e->setAltDown(true);
             return e;
         },
         "ContextMenu widget reason=0 (100,200) global(100,200) alt"},
        {"WM_NOTIFY TTN_GETDISPINFOA, answered by the handler",
         [] {
             auto e = delivered<CToolTipEvent>();
             e->setPos(CPoint(8, 9));
             e->setText("Net name");
             return e;
         },
         "ToolTip widget (8,9) text=Net name"},
        {"message 0x401 wParam 2 lParam -3, accepted with result 7",
         [] {
             auto e = delivered<CUserEvent>();
             // The message is stored as its offset from 0x400, so 0x401 becomes 1.
             e->setMessage(0x401 - 0x400);
             e->setWParam(2);
             e->setLParam(-3);
             e->setResult(7);
             // Accepting puts " accepted" ahead of " widget", following the order in base.
             e->accept();
             return e;
         },
         "User accepted widget message=1 w=2 l=-3 result=7"},
        {"WM_PASTE", [] { return delivered<CPasteEvent>(); }, "Paste widget"},
    };
    for (const SEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<CEvent> event = c.make();
        EXPECT_EQ(describe(*event), c.expected);
    }
}

} // namespace

} // namespace NOL::TEST::EventTest
