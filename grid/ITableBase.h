#pragma once

// The table as its own property sources see it: the operations of the table widget that the table handlers and the
// auto-fill marker call. The table widget implements it over its grid widget; the sources hold their table through
// this face only, so they build and run without a widget (the tests drive them over a headless grid).

#include "platform/ngrid/core/Types.h"
#include "platform/ngrid/core/Variant.h"

#include <string>
#include <utility>

namespace NGrid {
class KController;
}

namespace NOL::GRIDCTRL {

class CNOLGridAutoFillMarker;

// Where the next in-cell edit starts: a viewport and a cell.
struct SEditPosition {
    int viewport = NGrid::kInvalidHandle;
    NGrid::SCellId cell;

    friend bool operator==(const SEditPosition&, const SEditPosition&) = default;
};

// What a mouse hook answers: (first, second). The table base handler reports the second to the engine as the
// event consumed.
using TMouseResult = std::pair<bool, bool>;

class ITableBase {
public:
    // The hooks a table refines.
    // False when the text was not taken (the design refused it): what writes several cells stops there.
    virtual bool setCellText(const NGrid::SCellId& cell, const std::string& text) = 0;
    virtual std::string getCellText(int rowPosition, int columnPosition) = 0;
    virtual TMouseResult onRightButtonPress(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                            const NGrid::SCellEventData& data) = 0;
    virtual TMouseResult onRightButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                              const NGrid::SCellEventData& data) = 0;
    virtual TMouseResult onLeftButtonPress(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                           const NGrid::SCellEventData& data) = 0;
    virtual TMouseResult onLeftButtonRelease(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                             const NGrid::SCellEventData& data) = 0;
    virtual TMouseResult onDoubleClick(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                       const NGrid::SCellEventData& data) = 0;
    virtual bool setEditContext(int handle, int value) = 0;
    // The auto-fill: asked before a fill (false: nothing is written), told after it; the numbered names it counts.
    virtual bool canAutoFill() = 0;
    virtual bool onAutoFillDone() = 0;
    virtual std::string incrementName(const std::string& text, int delta) = 0;
    virtual bool splitNumberedName(const std::string& text, std::string& prefix, std::string& suffix, int& number) = 0;

    // Cells and the clipboard's text.
    // The engine's current cell, an invalid part made -2.
    virtual NGrid::SCellId getCurrentCell() = 0;
    virtual bool getSelectionBlockText(std::string& text) = 0;
    virtual bool pasteText(const std::string& text) = 0;
    virtual bool clearSelectedCells() = 0;

    // In-cell editing and its delayed start.
    virtual bool isEditing() = 0;
    virtual void setEditing(bool editing) = 0;
    virtual bool acceptEdit() = 0;
    virtual void armEditStart() = 0;
    virtual bool startEditTimer(bool immediate, const SEditPosition& position) = 0;
    virtual void stopEditTimer() = 0;
    virtual void setEditPosition(const SEditPosition& position) = 0;
    virtual SEditPosition getEditPosition() = 0;
    // Puts the line editor (combo false) or the combo editor into the engine's answer.
    virtual void getCellEditor(NGrid::TVariant& result, bool combo) = 0;
    virtual void selectAllInLineEdit() = 0;
    virtual std::string getLineEditText() = 0;
    virtual void setLineEditText(const std::string& text) = 0;
    virtual void moveLineEditCaretToEnd() = 0;

    // The widget.
    virtual void focusViewport(int viewport) = 0;
    // A viewport's point on the screen.
    virtual lt::gui::CPoint mapToScreen(int viewport, const lt::gui::CPoint& point) = 0;
    virtual void updateViews() = 0;
    virtual CNOLGridAutoFillMarker& getAutoFillMarker() = 0;

protected:
    ~ITableBase() = default;
};

} // namespace NOL::GRIDCTRL
