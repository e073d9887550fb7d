#pragma once

// A scroll bar of the grid widget, drawn with the painter: an arrow button at each end, the track between them and a
// thumb on it sized by the page over the whole (page plus the largest value). Values run from 0 to the largest.
// A press on an arrow asks for one line, on the track beside the thumb for one page, towards the press; dragging the
// thumb asks for a value in proportion to where it is dragged. The owner answers by scrolling and setting the value
// back; the bar itself never changes its value on input. No auto-repeat while a button is held.

#include "gui/Signal.h"
#include "gui/Widget.h"
#include "platform/ngrid/ui/NGridUiExport.h"

namespace NGridUi {

class NOL_NGRID_UI_API KScrollBar : public lt::gui::CWidget {
public:
    enum EOrientation : int { eHorizontal = 0, eVertical = 1 };
    // What stepped asks for.
    enum EStep : int { ePageBack = -2, eLineBack = -1, eLineForward = 1, ePageForward = 2 };

    KScrollBar(lt::gui::CWidget* parent, EOrientation orientation);
    ~KScrollBar() override;

    EOrientation orientation() const { return m_orientation; }
    // The largest value and the page (the room shown); the value is kept within 0 and the largest.
    void setRange(int maximum, int page);
    void setValue(int value);
    int value() const { return m_value; }
    int maximum() const { return m_maximum; }
    int page() const { return m_page; }

    // The parts, in the bar's coordinates.
    lt::gui::CRect backArrowRect() const;
    lt::gui::CRect forwardArrowRect() const;
    lt::gui::CRect trackRect() const;
    lt::gui::CRect thumbRect() const;

    void onPaintEvent(lt::gui::CPaintEvent* event) override;
    void onMousePressEvent(lt::gui::CMousePressEvent* event) override;
    void onMouseMoveEvent(lt::gui::CMouseMoveEvent* event) override;
    void onMouseReleaseEvent(lt::gui::CMouseReleaseEvent* event) override;

    // An EStep.
    lt::CSignal<void, int> stepped;
    // The value the dragged thumb stands for.
    lt::CSignal<void, int> dragged;

private:
    // Along the bar's axis.
    int along(const lt::gui::CPoint& point) const;
    int length() const;
    int thickness() const;
    lt::gui::CRect span(int from, int to) const;
    int thumbLength() const;
    int valueAt(int thumbStart) const;

    EOrientation m_orientation;
    int m_maximum = 0;
    int m_page = 0;
    int m_value = 0;
    bool m_dragging = false;
    // Where in the thumb it was taken.
    int m_grip = 0;
};

} // namespace NGridUi
