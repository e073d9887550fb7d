#pragma once

// A grid with no widget: it owns an engine and its core, plays the widget's part by recording what the core asks
// of it, and paints into any painter (natively a recording engine, on Windows a GDI pixmap). The test driver of the
// engine and of the property sources.

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/GridCore.h"
#include "platform/ngrid/core/GridHost.h"
#include "platform/ngrid/core/NGridExport.h"

#include <vector>

namespace NGrid {

class NOL_NGRID_API KHeadlessGrid : public IGridHost {
public:
    struct SInvalidation {
        int viewport;
        lt::gui::CRect rect;

        friend bool operator==(const SInvalidation&, const SInvalidation&) = default;
    };

    explicit KHeadlessGrid(lt::gui::CSize client = lt::gui::CSize(400, 300), int scrollBarExtent = 0);
    ~KHeadlessGrid();

    KController& engine() { return m_engine; }
    KGridCore& core() { return m_core; }
    void resize(lt::gui::CSize client, int scrollBarExtent = 0) { m_core.resize(client, scrollBarExtent); }

    // Paints one viewport at the painter's origin.
    void paintViewport(int viewport, lt::gui::CPainter& painter);
    // Paints the part of one viewport, at its place in the widget.
    void paintViewportAt(int viewport, lt::gui::CPainter& painter, const lt::gui::CRect& dirty);
    // Paints all four viewports at their places in the widget.
    void paintAll(lt::gui::CPainter& painter);
    // Paints what was invalidated since the last call, at the viewports' places, and forgets it.
    void paintInvalidated(lt::gui::CPainter& painter);

    const std::vector<SInvalidation>& invalidations() const { return m_invalidations; }
    void clearInvalidations() { m_invalidations.clear(); }
    int layoutChanges() const { return m_layoutChanges; }
    // What beforeViewportPaint answers (true unless a test refuses).
    bool paintAllowed = true;
    int paintsBegun = 0;
    int paintsEnded = 0;

    void invalidate(int viewport, const lt::gui::CRect& rectInViewport) override;
    void layoutChanged() override;
    bool beforeViewportPaint(int viewport) override;
    void afterViewportPaint(int viewport) override;

private:
    KController m_engine;
    KGridCore m_core;
    std::vector<SInvalidation> m_invalidations;
    int m_layoutChanges = 0;
};

} // namespace NGrid
