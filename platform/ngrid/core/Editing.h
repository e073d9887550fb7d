#pragma once

// In-cell editing as the engine runs it; a grid core owns one.
//
// 123 (argument the viewport, value the cell) opens an editor: an edit already open is first ended as cancelled
// (124 (false, false)); then 106 is asked with the cell. No editor: nothing opens and the set is refused (not
// reported, answered false), since a source that heard it would believe an edit open. Otherwise the cell is
// scrolled into view (146, margins 0), the editor gets 94's text, is shown on the cell's rectangle in the widget and
// focused, 32 is set false, and only then do the sources hear 123. While open, the editor follows its cell when
// the view scrolls or sizes change.
// 124 (value SEditEndInfo) with an editor open hides it (its text stays readable) and gives the focus back to the
// edit's viewport when the editor had it; an accepted end is reported between 130 set to 9 and 130 set to 10, a
// cancelled one without them. With nothing open 124 is reported as it is.
// Keys from the editor: Return and Tab end the edit accepted and moving on (124 (true, true)); Escape is offered as
// 131 (279) for the edit's viewport, and when no source consumes it the engine sets 124 (false, false).
// Destroyed with an editor open, it hides the editor without reporting anything.

#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/Variant.h"

namespace NGrid {

class KController;
class KGridCore;
class IGridHost;

class KCellEditing : private IEditorKeySink {
public:
    KCellEditing(KController& engine, KGridCore& core, IGridHost& host);
    ~KCellEditing();
    KCellEditing(const KCellEditing&) = delete;
    KCellEditing& operator=(const KCellEditing&) = delete;

    bool isOpen() const { return m_open; }
    // Places an open editor on its cell again.
    void follow();

private:
    void open(const TVariant& argument, const TVariant& value);
    void close(const TVariant& value);
    void editorKey(int key, int modifiers) override;
    lt::gui::CRect cellInWidget() const;

    KController& m_engine;
    KGridCore& m_core;
    IGridHost& m_host;
    TCellEditorPtr m_editor; // kept after closing, so that its text stays readable
    bool m_open = false;
    int m_viewport = kInvalidHandle;
    SCellId m_cell;
};

} // namespace NGrid
