#include "grid/SelectionProvider.h"

#include "grid/SelectionModeSupport.h"
#include "platform/ngrid/core/Controller.h"

namespace NOL::NOLNGrid {

using NGrid::SCellId;
using NGrid::TVariant;
using namespace NSelectionSupport;

struct KSelectionProvider::Impl {
    SCellId fillTarget;
    KRowSelectionMode rowMode;
    KColumnSelectionMode columnMode;
    KCellSelectionMode cellMode;
    ISelectionMode* current = &cellMode;

    // The strategy of a mode; null for an unknown mode.
    ISelectionMode* of(int mode) {
        switch (mode) {
        case kRowMode:
            return &rowMode;
        case kColumnMode:
            return &columnMode;
        case kCellMode:
            return &cellMode;
        default:
            return nullptr;
        }
    }
};

KSelectionProvider::KSelectionProvider() : m_impl(std::make_unique<Impl>()) {}

KSelectionProvider::~KSelectionProvider() = default;

bool KSelectionProvider::provides(NGrid::KController&, int code) {
    switch (code) {
    case code::focusStyle:
    case code::compactSelection:
    case code::current:
    case code::extent:
    case code::fillTarget:
    case code::background:
    case code::textColour:
    case code::editStart:
    case code::cellEvent:
    case code::key:
    case code::reselect:
        return true;
    default:
        return false;
    }
}

bool KSelectionProvider::getProperty(NGrid::KController& engine, int code, const TVariant& argument, TVariant& result) {
    ISelectionMode& mode = *m_impl->current;
    const SCellId* cell = argument.getIf<SCellId>();
    switch (code) {
    case code::focusStyle: {
        int style = 0;
        if (!cell || !mode.focusStyle(*cell, style))
            return false;
        result = style;
        return true;
    }
    case code::background: {
        NGrid::TBrush brush;
        if (!cell || !mode.backgroundColor(engine, *cell, brush))
            return false;
        result = brush;
        return true;
    }
    case code::textColour: {
        NGrid::TRgbColor colour;
        if (!cell || !mode.textColor(engine, *cell, colour))
            return false;
        result = colour;
        return true;
    }
    case code::current:
        result = mode.getCurrent();
        return true;
    case code::extent:
        result = mode.getExtent();
        return true;
    case code::fillTarget:
        result = mode.state() == 3 ? m_impl->fillTarget : SCellId();
        return true;
    case code::compactSelection:
        if (mode.state() != 0)
            return false;
        result = NGrid::SCompactSelectionInfo();
        return true;
    default:
        return false;
    }
}

bool KSelectionProvider::setProperty(NGrid::KController& engine, int code, const TVariant& argument,
                                     const TVariant& value) {
    ISelectionMode& mode = *m_impl->current;
    switch (code) {
    case code::current:
        if (const SCellId* cell = value.getIf<SCellId>())
            mode.setCurrent(*cell);
        return false;
    case code::extent:
        if (const SCellId* cell = value.getIf<SCellId>())
            mode.setExtent(*cell);
        return false;
    case code::fillTarget:
        if (const SCellId* cell = value.getIf<SCellId>())
            m_impl->fillTarget = *cell;
        return false;
    case code::key: {
        const NGrid::SKeyEventData* key = value.getIf<NGrid::SKeyEventData>();
        if (!key)
            return false;
        const SModeResult result = mode.onKey(*this, engine, *key);
        switchTo(result.nextMode, engine);
        return result.consumed;
    }
    case code::editStart: {
        const SModeResult result = mode.onEditStarted(engine, value);
        switchTo(result.nextMode, engine);
        return result.consumed;
    }
    case code::cellEvent: {
        const NGrid::SCellEventId* event = argument.getIf<NGrid::SCellEventId>();
        const NGrid::SCellEventData* data = value.getIf<NGrid::SCellEventData>();
        return event && data && mouse(engine, *event, *data);
    }
    case code::reselect:
        mode.reselect(engine);
        return false;
    default:
        return false;
    }
}

bool KSelectionProvider::mouse(NGrid::KController& engine, const NGrid::SCellEventId& event,
                               const NGrid::SCellEventData& data) {
    if (intProperty(engine, code::editorMode, TVariant()) != 0)
        return false;
    ISelectionMode& old = *m_impl->current;
    const SModeResult result = old.onMouse(*this, engine, event, data);
    ISelectionMode* next = m_impl->of(result.nextMode);
    if (next && next != &old) {
        m_impl->cellMode.endFillDrag(engine);
        old.deactivate(engine);
        next->activate(engine);
        old.clearOwnSelection(engine);
        m_impl->current = next;
        // Heard once more by the strategy now in charge; what it names then waits for the next event.
        next->onMouse(*this, engine, event, data);
    }
    return result.consumed;
}

void KSelectionProvider::switchTo(int mode, NGrid::KController& engine) {
    ISelectionMode* next = m_impl->of(mode);
    if (!next || next == m_impl->current)
        return;
    m_impl->cellMode.endFillDrag(engine);
    m_impl->current->handOver(*next, engine);
    m_impl->current = next;
    repaintAll(engine);
}

void KSelectionProvider::selectAll(NGrid::KController& engine) {
    m_impl->current->selectAll(engine);
    repaintAll(engine);
}

void KSelectionProvider::setMode(int mode, NGrid::KController& engine) {
    ISelectionMode* next = m_impl->of(mode);
    if (!next)
        return;
    // A fill drag cut short by the switch must not leave the pointer routed here.
    m_impl->cellMode.endFillDrag(engine);
    m_impl->current = next;
    next->setCurrent(SCellId());
    next->setExtent(SCellId());
}

int KSelectionProvider::currentMode() const {
    return m_impl->current->kind();
}

ISelectionMode& KSelectionProvider::strategy(int mode) {
    ISelectionMode* of = m_impl->of(mode);
    return of ? *of : *m_impl->current;
}

ISelectionMode& KSelectionProvider::currentStrategy() {
    return *m_impl->current;
}

SCellId KSelectionProvider::fillTarget() const {
    return m_impl->fillTarget;
}

} // namespace NOL::NOLNGrid
