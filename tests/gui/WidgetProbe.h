/*
 * Test helpers that turn widget events into log lines and record what signals deliver. CProbe is a
 * frame whose overridden handlers each append one formatted line to its public log. Its
 * acceptInput flag decides whether input events are accepted, and userResult is the answer of an
 * accepted user event. The slot templates hold references to vectors the caller owns, so those
 * vectors must outlive every connection made with them. releasesAccepted connects a recording
 * slot, drives two button releases and disconnects the slot before returning.
 */
#pragma once

#include "gui/NativeWindow.h"
#include "gui/Widget.h"
#include "gui/WidgetImpl.h"

#include <memory>
#include <string>
#include <vector>

namespace lt::gui::test {

// Formats as left, top, right, bottom, so CRect(1, 2, 30, 40) becomes "(1,2,30,40)", matching the
// paint lines in the log.
inline std::string rectText(const CRect& r) {
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.right()) + "," +
           std::to_string(r.bottom()) + ")";
}

// Keeps one char per wchar_t: code units below 0x80 are copied and any other becomes '?', so the
// result has the input's length.
inline std::string narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Six fixed positions, shift, control, alt, then left, middle and right button, with '-' for each
// one that is up; shift with the left button gives "S--L--".
inline std::string modifiers(const CInputState& s) {
    return std::string(s.shiftDown() ? "S" : "-") + (s.controlDown() ? "C" : "-") + (s.altDown() ? "A" : "-") +
           (s.leftButtonDown() ? "L" : "-") + (s.middleButtonDown() ? "M" : "-") + (s.rightButtonDown() ? "R" : "-");
}

// A slot that keeps every argument it is called with.
template <class A>
class CRecordSlot : public CSlot<void, A> {
public:
    explicit CRecordSlot(std::vector<A>& seen) : m_seen(seen) {}
    void invoke(A argument) override { m_seen.push_back(argument); }

private:
    // Only a reference, so the vector must outlive this slot and every signal it stays connected
    // to.
    std::vector<A>& m_seen;
};

// Keeps whether each event it hears was accepted by then.
template <class Event>
class CAcceptedSlot : public CSlot<void, Event*> {
public:
    explicit CAcceptedSlot(std::vector<bool>& seen) : m_seen(seen) {}
    void invoke(Event* event) override { m_seen.push_back(event->isAccepted()); }

private:
    std::vector<bool>& m_seen;
};

// A right and then a left button release on the widget: whether each was accepted. Natively they come as messages
// through the window procedure; under Wine the control's own procedure would open its context menu (a modal loop)
// on a real release, so there the events are handed over as the window procedure hands them: handler, then signal.
inline std::vector<bool> releasesAccepted(CWidget& widget, [[maybe_unused]] HWND window) {
    std::vector<bool> accepted;
    auto slot = std::make_shared<CAcceptedSlot<CMouseReleaseEvent>>(accepted);
    widget.mouseReleaseSignal.connect(slot);
#ifdef _WIN32
    // Right release first, then left; each event has only its own button flag set, so the result
    // holds two entries in that order.
    for (const bool right : {true, false}) {
        CMouseReleaseEvent event;
        event.setRightButtonDown(right);
        event.setLeftButtonDown(!right);
        widget.onMouseReleaseEvent(&event);
        widget.mouseReleaseSignal.emit(&event);
    }
#else
    native::sendMessage(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    native::sendMessage(window, WM_RBUTTONUP, 0, 0);
    native::sendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    native::sendMessage(window, WM_LBUTTONUP, 0, 0);
#endif
    // Disconnected before returning because the slot refers to the local vector that is about to
    // be returned.
    widget.mouseReleaseSignal.disconnect(slot);
    return accepted;
}

// A slot that writes a line into a log.
template <class A>
class CLogSlot : public CSlot<void, A> {
public:
    CLogSlot(std::vector<std::string>& log, std::string line) : m_log(log), m_line(std::move(line)) {}
    void invoke(A) override { m_log.push_back(m_line); }

private:
    std::vector<std::string>& m_log;
    std::string m_line;
};

// The signal holds the only shared owner of the new slot and it is never disconnected here, so the
// log must live as long as the signal.
template <class A>
void logSignal(CSignal<void, A>& signal, std::vector<std::string>& log, const std::string& line) {
    signal.connect(std::make_shared<CLogSlot<A>>(log, line));
}

// A frame that writes every event its handlers get into a log, and accepts input events when told to.
class CProbe : public CFrame {
public:
    explicit CProbe(CWidget* parent, DWORD style = 0, const std::string& windowClass = std::string())
        : CFrame(parent, windowClass, style) {}

    HWND hwnd() { return impl()->hwnd(); }

    std::vector<std::string> log;
    // Read by every input handler below; false leaves every event not accepted.
    bool acceptInput = false;
    // Answered only for user events that arrive while acceptInput is true.
    std::intptr_t userResult = 0;
    // Counts polish calls, so a test can check that polish runs only once across repeated shows.
    int polishCount = 0;

    void polish() override { ++polishCount; }
    void onPaintEvent(CPaintEvent* e) override { log.push_back("paint " + rectText(e->rect())); }
    void onFocusInEvent(CFocusEvent*) override { log.push_back("focusIn"); }
    void onFocusOutEvent(CFocusEvent*) override { log.push_back("focusOut"); }
    void onTimerEvent(CTimerEvent* e) override { log.push_back("timer " + std::to_string(e->timerId())); }
    void onResizeEvent(CResizeEvent* e) override {
        log.push_back("resize " + std::to_string(e->width()) + " " + std::to_string(e->height()));
    }
    void onKeyPressEvent(CKeyEvent* e) override { key("keyPress", *e); }
    void onKeyReleaseEvent(CKeyEvent* e) override { key("keyRelease", *e); }
    void onMousePressEvent(CMousePressEvent* e) override { mouse("press", *e); }
    void onMouseReleaseEvent(CMouseReleaseEvent* e) override { mouse("release", *e); }
    void onMouseDoubleClickEvent(CMouseDoubleClickEvent* e) override { mouse("double", *e); }
    void onMouseMoveEvent(CMouseMoveEvent* e) override { mouse("move", *e); }
    void onMouseLeaveEvent(CMouseLeaveEvent* e) override { mouse("leave", *e); }
    void onMouseEnterEvent(CMouseEnterEvent* e) override { mouse("enter", *e); }
    void onMouseWheelEvent(CMouseWheelEvent* e) override {
        mouse("wheel", *e);
        // mouse() has just pushed this event's line, so back() is that line and the delta is
        // appended to it, giving "... clicks 0 delta -240".
        log.back() += " delta " + std::to_string(e->delta());
        e->setAccepted(acceptInput);
    }
    void onContextMenuEvent(CContextMenuEvent* e) override {
        log.push_back("menu " + std::to_string(e->reason()) + " (" + std::to_string(e->x()) + "," +
                      std::to_string(e->y()) + ") " + modifiers(*e) + widgetMark(*e));
        e->setAccepted(acceptInput);
    }
    void onUserEvent(CUserEvent* e) override {
        log.push_back("user " + std::to_string(e->message()) + " " + std::to_string(e->wParam()) + " " +
                      std::to_string(e->lParam()));
        // When input is not accepted, the event is left with its result and accepted state as they
        // came.
        if (acceptInput) {
            e->setResult(userResult);
            e->accept();
        }
    }
    void onPasteEvent(CPasteEvent* e) override {
        log.push_back("paste");
        e->setAccepted(acceptInput);
    }

private:
    // Empty when the event names this probe; otherwise the line ends with a marker for events
    // addressed to another widget.
    std::string widgetMark(const CEvent& e) { return e.widget() == this ? "" : " (other widget)"; }

    void key(const char* kind, CKeyEvent& e) {
        // Key lines carry only three modifier letters and no button state, unlike modifiers().
        std::string mods =
            std::string(e.shiftDown() ? "S" : "-") + (e.controlDown() ? "C" : "-") + (e.altDown() ? "A" : "-");
        log.push_back(std::string(kind) + " " + narrow(e.key().name()) + " text=" + narrow(e.text()) + " " + mods +
                      widgetMark(e));
        e.setAccepted(acceptInput);
    }

    // Builds lines such as "press Left (5,6) ------ clicks 1": kind, button name, position,
    // modifiers, click count, then the widget mark.
    void mouse(const char* kind, CMouseEvent& e) {
        log.push_back(std::string(kind) + " " + e.button().name() + " (" + std::to_string(e.x()) + "," +
                      std::to_string(e.y()) + ") " + modifiers(e) + " clicks " + std::to_string(e.clickCount()) +
                      widgetMark(e));
        e.setAccepted(acceptInput);
    }
};

} // namespace lt::gui::test
