#pragma once

#include "gui/Event.h"
#include "gui/GuiExport.h"
#include "gui/Signal.h"
#include "gui/StringEnum.h"

#include <map>
#include <memory>
#include <string>

namespace lt::gui {

class CWidget;

// What a layout or a widget keeps for whoever arranges it: named values, created empty and only handed out.
using CLayoutData = std::map<std::string, std::string>;

// Something a layout places: a child widget, or a layout.
class NOL_GUI_API ILayoutItem {
public:
    virtual ~ILayoutItem() = default;
    virtual int x() const = 0;
    virtual int y() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool isVisible() const = 0;
    virtual CAlign align() const = 0;
    virtual CLayoutData* layoutData() = 0;
    virtual void setGeometry(int x, int y, int width, int height) = 0;
    virtual CSignal<void, CResizeEvent*>* resizeSignal() = 0;
    virtual CSignal<void, CShowEvent*>* showSignal() = 0;
    virtual CSignal<void, CHideEvent*>* hideSignal() = 0;
    virtual CSignal<void, CAlignEvent*>* alignSignal() = 0;
};

// The item of one child widget: everything forwards to the widget, which it does not own.
class NOL_GUI_API CWidgetLayoutItem : public ILayoutItem {
public:
    explicit CWidgetLayoutItem(CWidget* widget);
    ~CWidgetLayoutItem() override;
    CWidgetLayoutItem(const CWidgetLayoutItem&) = delete;
    CWidgetLayoutItem& operator=(const CWidgetLayoutItem&) = delete;

    int x() const override;
    int y() const override;
    int width() const override;
    int height() const override;
    // The widget's own visible bit, whatever its parent's state.
    bool isVisible() const override;
    CAlign align() const override;
    CLayoutData* layoutData() override;
    // Moves, then sets the width, then the height.
    void setGeometry(int x, int y, int width, int height) override;
    CSignal<void, CResizeEvent*>* resizeSignal() override;
    CSignal<void, CShowEvent*>* showSignal() override;
    CSignal<void, CHideEvent*>* hideSignal() override;
    CSignal<void, CAlignEvent*>* alignSignal() override;

    CWidget* widget() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Arranges a widget's children in its client area by their alignment: Top and Left children stack from the top
// and left edges, Bottom and Right ones are placed against the far edges of the whole area, All fills what is left
// free, None and hidden children stay where they are. Children are placed in the order they joined. It re-arranges
// when its widget is resized or shown and when a child is resized, shown, hidden or re-aligned, never inside an
// arrangement already running.
//
// A layout disconnects only the slots it connected: letting a child go leaves the child's own layout and every
// other listener of the child's signals connected, and a layout that goes leaves no slot of its own behind.
class NOL_GUI_API CLayout : public ILayoutItem {
public:
    explicit CLayout(CWidget* widget);
    ~CLayout() override;
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    int x() const override;
    int y() const override;
    int width() const override;
    int height() const override;
    bool isVisible() const override;
    CAlign align() const override;
    CLayoutData* layoutData() override;
    // Arranges the items in a free rectangle of the given size; the position is not used.
    void setGeometry(int x, int y, int width, int height) override;
    CSignal<void, CResizeEvent*>* resizeSignal() override;
    CSignal<void, CShowEvent*>* showSignal() override;
    CSignal<void, CHideEvent*>* hideSignal() override;
    CSignal<void, CAlignEvent*>* alignSignal() override;
    // Arranges in the widget's client rectangle; without a widget nothing happens.
    virtual void activate();

    // Arranges this widget from now on, letting the previous one go.
    void setWidget(CWidget* widget);
    void clearWidget();
    CWidget* widget() const;
    // The child joins last and everything is arranged again.
    void addWidget(CWidget* child);
    // The child's item goes; the child keeps its geometry and nothing is arranged.
    void removeWidget(CWidget* child);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
