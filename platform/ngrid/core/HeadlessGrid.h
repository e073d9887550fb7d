#pragma once

// A grid with no widget: it owns an engine and its core, plays the widget's part by recording what the core asks
// of it, and paints into any painter (natively a recording engine, on Windows a GDI pixmap). The test driver of the
// engine and of the property sources.

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/GridCore.h"
#include "platform/ngrid/core/GridHost.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/NGridExport.h"

#include <string>
#include <vector>

namespace lt::gui {
class CMouseButton;
}

namespace NGrid {

// An in-cell editor with no control: it keeps its text, selection and caret, where it was shown and whether it has
// the focus. Keys are injected: Return, Tab and Escape go to the engine's sink; others are the control's own.
class NOL_NGRID_API KHeadlessCellEditor : public ICellEditor {
public:
    void showEditor(const lt::gui::CRect& rectInWidget) override;
    void hideEditor() override;
    void setEditorText(const std::string& text) override;
    std::string editorText() const override { return m_text; }
    void focusEditor() override;
    bool hasFocus() const override { return m_focus; }
    void setKeySink(IEditorKeySink* sink) override { m_sink = sink; }

    bool shown() const { return m_shown; }
    lt::gui::CRect rect() const { return m_rect; }
    // The selection as [start, start + length); the caret at its end.
    void selectAll();
    int selectionStart() const { return m_selectionStart; }
    int selectionLength() const { return m_selectionLength; }
    int caret() const { return m_caret; }
    // A key in the engine's codes (13 Return, 9 Tab, 279 Escape; modifiers 0x08 Shift, 0x10 Ctrl), or a character.
    void pressKey(int key, int modifiers = 0);
    int showCount = 0;

private:
    std::string m_text;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_caret = 0;
    bool m_shown = false;
    bool m_focus = false;
    lt::gui::CRect m_rect;
    IEditorKeySink* m_sink = nullptr;
};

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

    // Input, as the widget would pass it: modifiers are NMouse bits (shift, ctrl, alt).
    void mousePress(int viewport, lt::gui::CPoint point, const lt::gui::CMouseButton& button, int modifiers = 0);
    void mouseRelease(int viewport, lt::gui::CPoint point, const lt::gui::CMouseButton& button, int modifiers = 0);
    void mouseDoubleClick(int viewport, lt::gui::CPoint point, const lt::gui::CMouseButton& button, int modifiers = 0);
    void mouseMove(int viewport, lt::gui::CPoint point, int modifiers = 0);
    void wheel(int viewport, int delta, int modifiers = 0);

    // What the core asked of the host.
    ECursorShape cursor() const { return m_cursor; }
    int focusedViewport() const { return m_focused; }
    int capturedViewport() const { return m_capture; }
    static constexpr int kDragDistance = 4;

    void invalidate(int viewport, const lt::gui::CRect& rectInViewport) override;
    void layoutChanged() override;
    bool beforeViewportPaint(int viewport) override;
    void afterViewportPaint(int viewport) override;
    void setCursor(ECursorShape shape) override;
    void focusViewport(int viewport) override;
    void captureMouse(int viewport) override;
    void releaseMouse() override;
    int dragDistance() override;

private:
    KController m_engine;
    KGridCore m_core;
    std::vector<SInvalidation> m_invalidations;
    int m_layoutChanges = 0;
    ECursorShape m_cursor = eCursorDefault;
    int m_focused = kInvalidHandle;
    int m_capture = kInvalidHandle;
};

} // namespace NGrid
