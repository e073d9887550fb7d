/*
 * Runs in-cell editing by installing engine actions for the start and end codes, so every edit
 * begins in open() and ends in close() before the sources hear the set. The object keeps one
 * editor, the edit's viewport and cell, and an open flag that ties these together; editorKey()
 * receives the editor's keys through the key sink set in open(). Every step that sources can react
 * to goes through the engine, so sources may change the state in between; the code checks m_open
 * again after such calls.
 */
#include "platform/ngrid/core/Editing.h"

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/GridCore.h"
#include "platform/ngrid/core/GridHost.h"

namespace NGrid {

namespace {

constexpr int kArmed = 32;
constexpr int kText = 94;
constexpr int kEditor = 106;
constexpr int kEditStart = 123;
constexpr int kEditEnd = 124;
constexpr int kKeyEvent = 131;
constexpr int kNotification = 130;
constexpr int kEnsureVisible = 146;
constexpr int kBeforeAcceptedEnd = 9;
constexpr int kAfterAcceptedEnd = 10;
constexpr int kReturn = 13;
constexpr int kTab = 9;
constexpr int kEscape = 279;

} // namespace

KCellEditing::KCellEditing(KController& engine, KGridCore& core, IGridHost& host)
    : m_engine(engine), m_core(core), m_host(host) {
    // The lambdas capture this, so the destructor must remove both actions before the object goes
    // away.
    m_engine.setEngineAction(kEditStart, [this](KController&, const TVariant& a, const TVariant& v) { open(a, v); });
    m_engine.setEngineAction(kEditEnd, [this](KController&, const TVariant&, const TVariant& v) { close(v); });
}

KCellEditing::~KCellEditing() {
    m_engine.setEngineAction(kEditStart, {});
    m_engine.setEngineAction(kEditEnd, {});
    if (m_editor) {
        m_editor->setKeySink(nullptr);
        if (m_open)
            m_editor->hideEditor();
    }
}

// Example: a cell at grid (100, 40) that the viewport shows at (20, 40), in a viewport whose top
// left is (30, 25) in the widget, gives a rectangle at (50, 65) with the cell's own size.
lt::gui::CRect KCellEditing::cellInWidget() const {
    const lt::gui::CRect grid = m_core.cell2rect(m_cell);
    const lt::gui::CPoint inViewport = m_core.grid2viewport(m_viewport, grid.topLeft());
    const lt::gui::CPoint viewport = m_core.viewportRect(m_viewport).topLeft();
    return lt::gui::CRect(lt::gui::CPoint(inViewport.x() + viewport.x(), inViewport.y() + viewport.y()), grid.size());
}

void KCellEditing::open(const TVariant& argument, const TVariant& value) {
    // Ends the current edit as cancelled, through the engine, so that the sources hear that end
    // before the new edit starts.
    if (m_open)
        m_engine.setProperty(kEditEnd, m_viewport, SEditEndInfo{false, false});
    int viewport = kInvalidHandle;
    const SCellId* cell = value.getIf<SCellId>();
    TCellEditorPtr editor;
    // Refused when the argument is not an int, the value is not a cell, or 106 gives no editor or
    // a null one.
    if (!argument.toInt(viewport) || !cell || !askAs(m_engine, kEditor, *cell, editor) || !editor) {
        m_engine.refuseSet();
        return;
    }
    m_engine.setProperty(kEnsureVisible, TVariant(), SViewportCell{viewport, *cell, 0, 0});
    std::string text;
    askAs(m_engine, kText, *cell, text);
    // A replaced editor stops sending keys here, so that only the current editor can end or cancel
    // the edit.
    if (m_editor && m_editor != editor)
        m_editor->setKeySink(nullptr);
    m_editor = editor;
    m_viewport = viewport;
    m_cell = *cell;
    m_open = true;
    editor->setKeySink(this);
    editor->setEditorText(text);
    editor->showEditor(cellInWidget());
    editor->focusEditor();
    // Runs before the sources hear 123, because the engine reports the set only after this action
    // returns.
    m_engine.setProperty(kArmed, TVariant(), false);
}

void KCellEditing::close(const TVariant& value) {
    if (!m_open)
        return;
    m_open = false;
    const TCellEditorPtr editor = m_editor; // a source may replace it while hearing the end
    // Read before hideEditor(), because the focus is given back only if the editor had it.
    const bool hadFocus = editor->hasFocus();
    editor->hideEditor();
    if (hadFocus)
        m_host.focusViewport(m_viewport);
    const SEditEndInfo* end = value.getIf<SEditEndInfo>();
    if (!end || !end->accept)
        return;
    // The engine outlives the call; this grid may not, when a source destroys it while hearing the end.
    KController& engine = m_engine;
    engine.setProperty(kNotification, TVariant(), kBeforeAcceptedEnd);
    // The lambda captures only the engine, because it runs after the report, when this object may
    // already be destroyed.
    engine.afterReport([&engine] { engine.setProperty(kNotification, TVariant(), kAfterAcceptedEnd); });
}

void KCellEditing::follow() {
    if (m_open)
        m_editor->showEditor(cellInWidget());
}

void KCellEditing::editorKey(int key, int modifiers) {
    if (!m_open)
        return;
    if (key == kReturn || key == kTab) {
        m_engine.setProperty(kEditEnd, m_viewport, SEditEndInfo{true, true});
        return;
    }
    if (key != kEscape)
        return;
    SKeyEventData data;
    data.viewport = m_viewport;
    data.modifiers = modifiers;
    data.key = kEscape;
    data.pressed = true;
    // m_open is checked again because a source that heard 131 without consuming it may have ended
    // the edit already.
    if (!m_engine.setProperty(kKeyEvent, TVariant(), data) && m_open)
        m_engine.setProperty(kEditEnd, m_viewport, SEditEndInfo{false, false});
}

} // namespace NGrid
