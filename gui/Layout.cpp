/*
 * Places the children of one widget by their alignment. Each child gets a CWidgetLayoutItem that
 * forwards to it. The layout owns that item together with the four slots it connected to the
 * child's resize, align, show and hide signals. Those slots, and two on the layout's widget, call
 * activate, which reads the widget's client rectangle and runs setGeometry over the items in the
 * order they joined. A busy flag drops arrangements started inside one, and the coming pair lets a
 * child that is being shown or hidden count in its new state. The Impl destructor disconnects
 * every slot the layout connected.
 */
#include "gui/Layout.h"

#include "gui/Widget.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace lt::gui {
namespace {

// A slot that runs a function of the layout.
template <class A>
class CCallSlot : public CSlot<void, A> {
public:
    explicit CCallSlot(std::function<void(A)> call) : m_call(std::move(call)) {}
    void invoke(A argument) override { m_call(argument); }

private:
    std::function<void(A)> m_call;
};

// Handed out as a shared pointer, so the very pointer that was connected can later be passed to
// disconnect.
template <class A>
std::shared_ptr<CSlot<void, A>> callSlot(std::function<void(A)> call) {
    return std::make_shared<CCallSlot<A>>(std::move(call));
}

} // namespace

struct CWidgetLayoutItem::Impl {
    CWidgetLayoutItem* owner;
    CWidget* widget;
};

CWidgetLayoutItem::CWidgetLayoutItem(CWidget* widget) : m_impl(std::make_unique<Impl>(Impl{this, widget})) {}

CWidgetLayoutItem::~CWidgetLayoutItem() = default;

int CWidgetLayoutItem::x() const {
    return m_impl->widget->x();
}

int CWidgetLayoutItem::y() const {
    return m_impl->widget->y();
}

int CWidgetLayoutItem::width() const {
    return m_impl->widget->width();
}

int CWidgetLayoutItem::height() const {
    return m_impl->widget->height();
}

bool CWidgetLayoutItem::isVisible() const {
    return m_impl->widget->isShown();
}

CAlign CWidgetLayoutItem::align() const {
    return m_impl->widget->align();
}

CLayoutData* CWidgetLayoutItem::layoutData() {
    return m_impl->widget->layoutData();
}

// A resize slot on the widget sees the new position already set, and the new width before the new
// height.
void CWidgetLayoutItem::setGeometry(int x, int y, int width, int height) {
    m_impl->widget->move(x, y);
    m_impl->widget->setWidth(width);
    m_impl->widget->setHeight(height);
}

CSignal<void, CResizeEvent*>* CWidgetLayoutItem::resizeSignal() {
    return &m_impl->widget->resizeSignal;
}

CSignal<void, CShowEvent*>* CWidgetLayoutItem::showSignal() {
    return &m_impl->widget->showSignal;
}

CSignal<void, CHideEvent*>* CWidgetLayoutItem::hideSignal() {
    return &m_impl->widget->hideSignal;
}

CSignal<void, CAlignEvent*>* CWidgetLayoutItem::alignSignal() {
    return &m_impl->widget->alignSignal;
}

CWidget* CWidgetLayoutItem::widget() const {
    return m_impl->widget;
}

struct CLayout::Impl {
    // An owned item and the four slots the layout connected to its signals, which are the only ones it takes back.
    struct SItem {
        std::unique_ptr<CWidgetLayoutItem> item;
        std::shared_ptr<CSlot<void, CResizeEvent*>> resize;
        std::shared_ptr<CSlot<void, CAlignEvent*>> align;
        std::shared_ptr<CSlot<void, CShowEvent*>> show;
        std::shared_ptr<CSlot<void, CHideEvent*>> hide;

        void disconnect() const {
            item->resizeSignal()->disconnect(resize);
            item->alignSignal()->disconnect(align);
            item->showSignal()->disconnect(show);
            item->hideSignal()->disconnect(hide);
        }
    };

    explicit Impl(CLayout* layout) : owner(layout) {}

    ~Impl() {
        // The widget's slots go first, then each owned item's; the items themselves are freed
        // afterwards along with the owned vector.
        disconnectWidget();
        for (const SItem& entry : owned)
            entry.disconnect();
    }

    void disconnectWidget() {
        if (widget == nullptr)
            return;
        widget->resizeSignal.disconnect(widgetResize);
        widget->showSignal.disconnect(widgetShow);
    }

    // A child's show and hide signals come before its visible bit changes, so the arrangement they ask for takes
    // that child as it is about to be.
    void activateWith(ILayoutItem* item, bool visible) {
        // The previous pair is restored afterwards, so a show or hide nested in this arrangement
        // leaves nothing marked once it is over.
        const std::pair<ILayoutItem*, bool> previous = coming;
        coming = {item, visible};
        owner->activate();
        coming = previous;
    }

    // Only the one item being shown or hidden is answered from the pair; every other item reports
    // its own visible bit.
    bool visible(ILayoutItem* item) const { return item == coming.first ? coming.second : item->isVisible(); }

    CLayout* owner;
    CWidget* widget = nullptr;
    // Nothing here assigns x, y or align, so they stay 0, 0 and None.
    int x = 0;
    int y = 0;
    // The size carried by the widget's last resize event; activate reads the widget's rect
    // instead.
    int width = 0;
    int height = 0;
    CAlign align = CAlign::None;
    CLayoutData layoutData;
    bool busy = false;
    std::vector<ILayoutItem*> items;
    std::vector<SItem> owned;
    // The item whose show or hide is in progress and the visibility it is about to have; nullptr
    // when there is none.
    std::pair<ILayoutItem*, bool> coming{nullptr, false};
    std::shared_ptr<CSlot<void, CResizeEvent*>> widgetResize;
    std::shared_ptr<CSlot<void, CShowEvent*>> widgetShow;
};

CLayout::CLayout(CWidget* widget) : m_impl(std::make_unique<Impl>(this)) {
    // The slots capture this and exist before setWidget connects them; the Impl destructor
    // disconnects them while the layout still exists.
    m_impl->widgetResize = callSlot<CResizeEvent*>([this](CResizeEvent* event) {
        if (event != nullptr) {
            m_impl->width = event->width();
            m_impl->height = event->height();
        }
        activate();
    });
    m_impl->widgetShow = callSlot<CShowEvent*>([this](CShowEvent*) { activate(); });
    setWidget(widget);
}

// A layout set on its widget and deleted first would leave the widget arranging through a dangling pointer.
CLayout::~CLayout() {
    // Once this body is done, m_impl is destroyed and its destructor takes back every slot.
    if (m_impl->widget != nullptr)
        m_impl->widget->layoutGone(this);
}

int CLayout::x() const {
    return m_impl->x;
}

int CLayout::y() const {
    return m_impl->y;
}

int CLayout::width() const {
    return m_impl->width;
}

int CLayout::height() const {
    return m_impl->height;
}

bool CLayout::isVisible() const {
    return true;
}

CAlign CLayout::align() const {
    return m_impl->align;
}

CLayoutData* CLayout::layoutData() {
    return &m_impl->layoutData;
}

// Example: width 100, height 80, visible items in order. Top of height 20 gets (0,0,100,20),
// leaving top 20 and free height 60. Left of width 30 gets (0,20,30,60), leaving left 30 and free
// width 70. All gets (30,20,70,60).
void CLayout::setGeometry(int, int, int width, int height) {
    Impl& d = *m_impl;
    // Moving a child resizes it, and its resize signal asks for an arrangement while this one runs.
    if (d.busy)
        return;
    d.busy = true;
    int left = 0;
    int top = 0;
    int freeWidth = width;
    int freeHeight = height;
    // A copy, so a slot that adds or removes an item while children are being moved cannot
    // invalidate this loop.
    const std::vector<ILayoutItem*> items = d.items;
    for (ILayoutItem* item : items) {
        if (!d.visible(item))
            continue;
        const CAlign align = item->align();
        if (align == CAlign::Top) {
            const int h = item->height();
            item->setGeometry(left, top, freeWidth, h);
            top += h;
            freeHeight -= h;
        } else if (align == CAlign::Bottom) {
            const int h = item->height();
            // Bottom items are placed at the height minus their own height; they shrink the free
            // height but leave top unchanged.
            item->setGeometry(left, height - h, freeWidth, h);
            freeHeight -= h;
        } else if (align == CAlign::Left) {
            const int w = item->width();
            item->setGeometry(left, top, w, freeHeight);
            left += w;
            freeWidth -= w;
        } else if (align == CAlign::Right) {
            const int w = item->width();
            item->setGeometry(width - w, top, w, freeHeight);
            freeWidth -= w;
        } else if (align == CAlign::All) {
            // All fills the rectangle still free without using it up; None and any other value
            // leave the item untouched.
            item->setGeometry(left, top, freeWidth, freeHeight);
        }
    }
    d.busy = false;
}

CSignal<void, CResizeEvent*>* CLayout::resizeSignal() {
    return m_impl->widget != nullptr ? &m_impl->widget->resizeSignal : nullptr;
}

CSignal<void, CShowEvent*>* CLayout::showSignal() {
    return m_impl->widget != nullptr ? &m_impl->widget->showSignal : nullptr;
}

CSignal<void, CHideEvent*>* CLayout::hideSignal() {
    return m_impl->widget != nullptr ? &m_impl->widget->hideSignal : nullptr;
}

CSignal<void, CAlignEvent*>* CLayout::alignSignal() {
    return m_impl->widget != nullptr ? &m_impl->widget->alignSignal : nullptr;
}

void CLayout::activate() {
    if (m_impl->widget == nullptr)
        return;
    // Only the size is used, because the layout arranges from 0, 0.
    const CRect client = m_impl->widget->rect();
    setGeometry(0, 0, client.width(), client.height());
}

void CLayout::setWidget(CWidget* widget) {
    // The old widget's slots are taken back first, so setting the same widget again does not
    // connect them twice.
    m_impl->disconnectWidget();
    m_impl->widget = widget;
    if (widget != nullptr) {
        widget->resizeSignal.connect(m_impl->widgetResize);
        widget->showSignal.connect(m_impl->widgetShow);
    }
}

// The slots on the widget go too: without a widget they would do nothing, and the widget may go first.
void CLayout::clearWidget() {
    m_impl->disconnectWidget();
    m_impl->widget = nullptr;
}

CWidget* CLayout::widget() const {
    return m_impl->widget;
}

void CLayout::addWidget(CWidget* child) {
    if (child == nullptr)
        return;
    Impl& d = *m_impl;
    Impl::SItem entry;
    // The item lives behind a unique_ptr, so the raw pointer captured below and kept in items
    // stays valid when owned reallocates.
    entry.item = std::make_unique<CWidgetLayoutItem>(child);
    ILayoutItem* item = entry.item.get();
    entry.resize = callSlot<CResizeEvent*>([this](CResizeEvent*) { activate(); });
    entry.align = callSlot<CAlignEvent*>([this](CAlignEvent*) { activate(); });
    entry.show = callSlot<CShowEvent*>([this, item](CShowEvent*) { m_impl->activateWith(item, true); });
    entry.hide = callSlot<CHideEvent*>([this, item](CHideEvent*) { m_impl->activateWith(item, false); });
    item->resizeSignal()->connect(entry.resize);
    item->alignSignal()->connect(entry.align);
    item->showSignal()->connect(entry.show);
    item->hideSignal()->connect(entry.hide);
    // Adding the same child twice gives it two items; removeWidget takes out only the first of
    // them.
    d.owned.push_back(std::move(entry));
    d.items.push_back(item);
    activate();
}

void CLayout::removeWidget(CWidget* child) {
    Impl& d = *m_impl;
    const auto found =
        std::find_if(d.owned.begin(), d.owned.end(), [&](const Impl::SItem& e) { return e.item->widget() == child; });
    if (found == d.owned.end())
        return;
    // The item leaves the arrangement list, its slots are disconnected while it still exists, and
    // only then is it freed with its entry.
    std::erase(d.items, found->item.get());
    found->disconnect();
    d.owned.erase(found);
}

} // namespace lt::gui
