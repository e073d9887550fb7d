/*
 * Defines two property sources that hold the same ITableBase. The base handler reacts to engine
 * sets for edit arming, focus, cell text, resize starts, edit begin and end, auto-fill release,
 * cell events and keys, and passes each on to the table's methods. The table handler answers the
 * engine's structure questions (hidden heads, child counts and child handles) and its cell
 * questions (colours, font, picture, text, editor) from overridable hooks. It also runs keyboard
 * editing and the delayed edit start. For both, a true return from setProperty consumes the set,
 * and a false return leaves it for the other sources.
 */
#include "grid/NOLTableBaseHandler.h"

#include "grid/ITableBase.h"
#include "grid/NOLGridAutoFillMarker.h"
#include "gridcmd/ClipboardStream.h"
#include "gui/Font.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Convert.h"

namespace NOL::GRIDCTRL {

using NGrid::KController;
using NGrid::SCellId;
using NGrid::TVariant;

namespace {

// The property codes the handlers take part in.
namespace code {
constexpr int rowHidden = 7;
constexpr int rowChildCount = 9;
constexpr int rowChild = 10;
constexpr int columnHidden = 17;
constexpr int columnChildCount = 19;
constexpr int columnChild = 20;
constexpr int editArmed = 32;
constexpr int focusedViewport = 58;
constexpr int editorMode = 63;
constexpr int background = 79;
constexpr int textColour = 82;
constexpr int selectedBackground = 83;
constexpr int font = 85;
constexpr int picture = 86;
constexpr int cellText = 94;
constexpr int cellEditor = 106;
constexpr int editContext = 107;
constexpr int applyEditContext = 110;
constexpr int rowResizeStart = 119;
constexpr int columnResizeStart = 120;
constexpr int editBegin = 123;
constexpr int editEnd = 124;
constexpr int autoFillReleased = 125;
constexpr int repaint = 126;
constexpr int cellEvent = 128;
constexpr int key = 131;
constexpr int startEdit = 135;
constexpr int render = 140;
} // namespace code

constexpr int kCharacterC = 67;
constexpr int kCharacterV = 86;
constexpr int kCharacterX = 88;
// The colours are BGR values, as fromBgr expects; these two read the same either way.
constexpr std::uint32_t kHeaderGrey = 0xD0D0D0;
constexpr std::uint32_t kWhite = 0xFFFFFF;

bool controlPressed(const NGrid::SKeyEventData& key, int character) {
    // All three must hold. Other modifiers may be pressed alongside Ctrl, so Ctrl+Shift with the
    // letter also matches.
    return key.pressed && (key.modifiers & NGrid::NKey::ctrlModifier) != 0 && key.character == character;
}

// A character the user typed. The keys the sources inject themselves carry -1 and must not open an editor, nor
// must control codes.
bool isTypedCharacter(int character) {
    // The accepted range is 32 up to and including 4095; 4096 and anything above it are rejected
    // as well.
    return character >= 32 && character < 4096;
}

NGrid::TBrush solidBrush(std::uint32_t colour) {
    return NGrid::TBrush(NGrid::TRgbColor::fromBgr(colour));
}

} // namespace

// ---- CNOLTableBaseHandler ----

CNOLTableBaseHandler::CNOLTableBaseHandler(ITableBase& table) : m_table(table) {}

CNOLTableBaseHandler::~CNOLTableBaseHandler() = default;

// Cell text, edit begin and end, and keys are also provided by the table handler, so both sources
// see those sets.
bool CNOLTableBaseHandler::provides(KController&, int c) {
    switch (c) {
    case code::editArmed:
    case code::focusedViewport:
    case code::cellText:
    case code::rowResizeStart:
    case code::columnResizeStart:
    case code::editBegin:
    case code::editEnd:
    case code::autoFillReleased:
    case code::cellEvent:
    case code::key:
        return true;
    default:
        return false;
    }
}

bool CNOLTableBaseHandler::setProperty(KController& engine, int c, const TVariant& argument, const TVariant& value) {
    switch (c) {
    case code::editArmed:
        // Only a false value stops the timer. The set is never consumed, so the other sources see
        // the change too.
        if (const bool* armed = value.getIf<bool>(); armed && !*armed)
            m_table.stopEditTimer();
        return false;
    case code::focusedViewport:
        // A value that is missing or invalid focuses nothing, but the set is still consumed.
        if (int viewport = NGrid::kInvalidHandle; value.toInt(viewport) && viewport != NGrid::kInvalidHandle)
            m_table.focusViewport(viewport);
        return true;
    case code::cellText: {
        const SCellId* cell = argument.getIf<SCellId>();
        const std::string* text = value.getIf<std::string>();
        if (!cell || !text)
            return false;
        // A refused text leaves the change unconsumed, so that the fill that set it stops.
        return m_table.setCellText(*cell, *text);
    }
    case code::rowResizeStart:
    case code::columnResizeStart:
        // Starting a resize commits any open edit; acceptEdit does nothing when no edit is open.
        m_table.acceptEdit();
        return false;
    case code::editBegin:
        // The marker is hidden for the edit, and editing is switched on. The return of false lets
        // the table handler also see the begin and select the line text.
        m_table.getAutoFillMarker().hideForEditing(engine);
        m_table.setEditing(true);
        return false;
    case code::editEnd:
        m_table.setEditing(false);
        return false;
    case code::autoFillReleased:
        // Releasing the auto-fill marker runs the fill and consumes the set.
        m_table.getAutoFillMarker().runAutoFill(engine);
        return true;
    case code::cellEvent: {
        const NGrid::SCellEventId* event = argument.getIf<NGrid::SCellEventId>();
        const NGrid::SCellEventData* data = value.getIf<NGrid::SCellEventData>();
        return event && data && cellEvent(engine, *event, *data);
    }
    case code::key: {
        const NGrid::SKeyEventData* key = value.getIf<NGrid::SKeyEventData>();
        return key && clipboardKey(engine, *key);
    }
    default:
        return false;
    }
}

bool CNOLTableBaseHandler::cellEvent(KController& engine, const NGrid::SCellEventId& event,
                                     const NGrid::SCellEventData& data) {
    using namespace NGrid;
    // Movement, entering and leaving the grid stay unconsumed, and other kinds are consumed, both
    // without reaching the hooks. Every remaining kind first commits an open edit.
    if (event.kind == eCellMove || event.kind == eCellEnter || event.kind == eCellLeaveGrid)
        return false;
    if (event.kind == eCellOther)
        return true;
    if (m_table.isEditing())
        m_table.acceptEdit();
    if (event.kind == eCellPress)
        m_table.focusViewport(data.viewport);
    if (event.kind == eCellPress || event.kind == eCellDoubleClick)
        engine.setProperty(code::editArmed, TVariant(), false);

    // Presses and double clicks are tested on the held state, releases on the buttons. Both
    // right-button paths come before the cell check, so they reach the hooks even without a valid
    // cell.
    if (event.kind == eCellPress && (data.state & NMouse::right))
        return m_table.onRightButtonPress(engine, event, data).second;
    // A release with both buttons goes to the left-button hook, because it is tested first.
    if (event.kind == eCellRelease && (data.buttons & NMouse::left))
        return m_table.onLeftButtonRelease(engine, event, data).second;
    if (event.kind == eCellRelease && (data.buttons & NMouse::right))
        return m_table.onRightButtonRelease(engine, event, data).second;
    if (!event.cell.isValid())
        return false;
    if (event.kind == eCellPress && (data.state & NMouse::left)) {
        if (event.cell.isCorner())
            return true;
        // Example: the first press makes a cell current; a second press on it disarms, then
        // re-arms here, so its release can start the slow edit.
        if (event.cell == m_table.getCurrentCell())
            m_table.armEditStart();
        return m_table.onLeftButtonPress(engine, event, data).second;
    }
    if (event.kind == eCellDoubleClick && (data.state & NMouse::left))
        return m_table.onDoubleClick(engine, event, data).second;
    return false;
}

bool CNOLTableBaseHandler::clipboardKey(KController& engine, const NGrid::SKeyEventData& key) {
    // The keys only work once enableClipboardKeys has switched them on.
    if (!m_clipboardKeys)
        return false;
    bool done = false;
    if (isCopyKey(key))
        done = copy();
    else if (isPasteKey(key))
        done = paste();
    else if (isCutKey(key))
        done = copy() && m_table.clearSelectedCells();
    else if (isDeleteKey(key))
        done = m_table.clearSelectedCells();
    else
        return false;
    // A repaint is requested only after a key action succeeded.
    if (done)
        engine.setProperty(code::repaint, NGrid::kInvalidHandle, NGrid::TCellsPtr());
    return done;
}

bool CNOLTableBaseHandler::copy() {
    std::string text;
    if (!m_table.getSelectionBlockText(text))
        return false;
    // Cell text on the clipboard is no design object: the object clipboard gives up its claim, so a later paste of
    // objects does not pick up an older copy.
    NOLClipboard::CClipboardStream stream("");
    NOLClipboard::CSerialArchive(stream).flush();
    return NOLClipboard::putClipboardText(text);
}

bool CNOLTableBaseHandler::paste() {
    std::string text;
    // The text is pasted only when the clipboard gave text.
    return NOLClipboard::getClipboardText(text) && m_table.pasteText(text);
}

bool CNOLTableBaseHandler::isCopyKey(const NGrid::SKeyEventData& key) {
    return controlPressed(key, kCharacterC);
}

bool CNOLTableBaseHandler::isPasteKey(const NGrid::SKeyEventData& key) {
    return controlPressed(key, kCharacterV);
}

bool CNOLTableBaseHandler::isCutKey(const NGrid::SKeyEventData& key) {
    return controlPressed(key, kCharacterX);
}

bool CNOLTableBaseHandler::isDeleteKey(const NGrid::SKeyEventData& key) {
    // Delete is matched on the key code, not the character, and needs no modifier.
    return key.pressed && key.key == NGrid::NKey::del;
}

// ---- CNOLTableHandler ----

CNOLTableHandler::CNOLTableHandler(ITableBase& table)
    : m_table(table), m_font(NGridUi::convertFont(lt::gui::CFont("Tahoma", 8, false))) {}

CNOLTableHandler::~CNOLTableHandler() = default;

bool CNOLTableHandler::provides(KController&, int c) {
    switch (c) {
    case code::rowHidden:
    case code::rowChildCount:
    case code::rowChild:
    case code::columnHidden:
    case code::columnChildCount:
    case code::columnChild:
    case code::background:
    case code::textColour:
    case code::selectedBackground:
    case code::font:
    case code::picture:
    case code::cellText:
    case code::cellEditor:
    case code::editContext:
    case code::applyEditContext:
    case code::editBegin:
    case code::editEnd:
    case code::key:
    case code::startEdit:
    case code::render:
        return true;
    default:
        return false;
    }
}

bool CNOLTableHandler::getProperty(KController&, int c, const TVariant& argument, TVariant& result) {
    int handle = NGrid::kInvalidHandle;
    // The argument is read both as a handle and as a cell; each case uses the reading it needs.
    const bool validHandle = argument.toInt(handle) && handle != NGrid::kInvalidHandle;
    const SCellId* cell = argument.getIf<SCellId>();
    switch (c) {
    case code::rowHidden:
        if (!validHandle)
            return false;
        result = isRowHidden(handle);
        return true;
    case code::columnHidden:
        if (!validHandle)
            return false;
        result = isColumnHidden(handle);
        return true;
    case code::rowChildCount:
        if (!validHandle)
            return false;
        // Only the header handle has children, so the table is flat; with the defaults, the header
        // row has 10 children and every other row none.
        result = handle == NGrid::kHeaderHandle ? getRowCount() : 0u;
        return true;
    case code::columnChildCount:
        if (!validHandle)
            return false;
        result = handle == NGrid::kHeaderHandle ? getColumnCount() : 0u;
        return true;
    case code::rowChild: {
        const NGrid::SChildRef* child = argument.getIf<NGrid::SChildRef>();
        if (!child)
            return false;
        // With the default hooks, row index 0 becomes handle 100 and column index 0 becomes handle
        // 1.
        result = getRowHandle(child->parent, child->index);
        return true;
    }
    case code::columnChild: {
        const NGrid::SChildRef* child = argument.getIf<NGrid::SChildRef>();
        if (!child || child->parent == NGrid::kInvalidHandle)
            return false;
        result = getColumnHandle(child->parent, child->index);
        return true;
    }
    case code::background:
        if (!cell)
            return false;
        result = solidBrush(getCellColour(*cell));
        return true;
    case code::textColour:
        if (!cell)
            return false;
        result = NGrid::TRgbColor::fromBgr(getTextColour(*cell));
        return true;
    case code::selectedBackground:
        if (!cell)
            return false;
        // The selected background is derived from the cell's own colour by selectedColour.
        result = solidBrush(selectedColour(getCellColour(*cell)));
        return true;
    case code::font:
        // Every cell gets the one font this handler owns.
        result = static_cast<const NGrid::IFont*>(m_font.get());
        return true;
    case code::picture: {
        lt::gui::CPixmap pixmap;
        // A picture is given only when the hook supplies one and the conversion succeeds;
        // otherwise the question stays unanswered.
        if (!cell || !getCellPixmap(*cell, pixmap))
            return false;
        NGrid::TPixmapPtr converted = NGridUi::convertPixmap(pixmap);
        if (!converted)
            return false;
        result = std::move(converted);
        return true;
    }
    case code::cellText:
        if (!cell)
            return false;
        result = getCellText(*cell);
        return true;
    case code::cellEditor:
        // The answer is always the line editor.
        m_table.getCellEditor(result, false);
        return true;
    case code::editContext:
        if (!argument.toInt(handle))
            return false;
        // The stored value is given only for the handle it was stored with; any other handle gets
        // 0.
        result = handle == m_editContextHandle ? m_editContextValue : 0;
        return true;
    default:
        return false;
    }
}

bool CNOLTableHandler::setProperty(KController& engine, int c, const TVariant& argument, const TVariant& value) {
    switch (c) {
    case code::editContext: {
        int handle = NGrid::kInvalidHandle;
        int context = 0;
        // The pair is stored only when both parts read as ints, and the set is left unconsumed
        // either way.
        if (argument.toInt(handle) && value.toInt(context)) {
            m_editContextHandle = handle;
            m_editContextValue = context;
        }
        return false;
    }
    case code::applyEditContext:
        // The last stored pair is handed to the table's hook, and the set is consumed.
        m_table.setEditContext(m_editContextHandle, m_editContextValue);
        return true;
    case code::editBegin:
        m_table.selectAllInLineEdit();
        return false;
    case code::editEnd:
        editEnd(engine, value);
        return false;
    case code::key: {
        const NGrid::SKeyEventData* key = value.getIf<NGrid::SKeyEventData>();
        return key && keyEvent(engine, *key);
    }
    case code::startEdit:
        return startEditRequest(engine, value);
    case code::render: {
        const NGrid::SRenderData* render = value.getIf<NGrid::SRenderData>();
        // Render sets are consumed only for valid cells.
        return render && render->cell.isValid();
    }
    default:
        return false;
    }
}

bool CNOLTableHandler::keyEvent(KController& engine, const NGrid::SKeyEventData& key) {
    using namespace NGrid;
    if (!key.pressed)
        return false;
    if (key.key == NKey::edit) {
        // The edit key sets the editor mode, arms the start, and starts a 1 ms timer at the
        // current cell. When the timer falls due, the request to open the editor is handled by
        // startEditRequest. The key is consumed even on a cell that cannot be edited.
        const SEditPosition position{key.viewport, m_table.getCurrentCell()};
        if (isCellEditable(position.cell)) {
            engine.setProperty(code::editorMode, TVariant(), eEditorEditKey);
            m_table.armEditStart();
            engine.setProperty(code::editArmed, TVariant(), true);
            m_table.startEditTimer(true, position);
        }
        return true;
    }
    if (key.key == NKey::enter || key.key == NKey::tab) {
        SKeyEventData move;
        // The engine holds the focused viewport: a get that no source answers still gives it.
        engine.property(code::focusedViewport).toInt(move.viewport);
        // Enter moves down, Tab right, and Shift+Tab left; the move is injected again as a key set
        // on the focused viewport.
        move.key = key.key == NKey::enter                       ? NKey::down
                   : (key.modifiers & NKey::shiftModifier) != 0 ? NKey::left
                                                                : NKey::right;
        engine.setProperty(code::key, TVariant(), move);
        m_table.updateViews();
        return true;
    }
    // A typed character opens the editor at once, without a timer. The begin set selects all the
    // text through this handler, the typed text then replaces it, and the caret moves to the end,
    // so later characters are appended. The key stays unconsumed.
    if (isTypedCharacter(key.character) && (key.modifiers & NKey::ctrlModifier) == 0) {
        const SEditPosition position{key.viewport, m_table.getCurrentCell()};
        if (isCellEditable(position.cell)) {
            m_table.setEditPosition(position);
            engine.setProperty(code::editorMode, TVariant(), eEditorTyping);
            engine.setProperty(code::editBegin, position.viewport, position.cell);
            m_table.setLineEditText(key.text);
            m_table.moveLineEditCaretToEnd();
        }
        return false;
    }
    return false;
}

bool CNOLTableHandler::startEditRequest(KController& engine, const TVariant& value) {
    int request = 0;
    // Only the value 1 opens the editor, at the position startEditTimer stored; the text ends up
    // fully selected.
    if (!value.toInt(request) || request != 1)
        return false;
    const SEditPosition position = m_table.getEditPosition();
    if (isCellEditable(position.cell)) {
        engine.setProperty(code::editBegin, position.viewport, position.cell);
        m_table.moveLineEditCaretToEnd();
        m_table.selectAllInLineEdit();
    }
    return true;
}

void CNOLTableHandler::editEnd(KController& engine, const TVariant& value) {
    // The editor mode is reset on every end. Only an accepted end writes the line editor's text
    // into the edited cell and removes the marker; a cancel, or an end without info, brings the
    // marker back.
    engine.setProperty(code::editorMode, TVariant(), NGrid::eEditorNone);
    const NGrid::SEditEndInfo* end = value.getIf<NGrid::SEditEndInfo>();
    if (end && end->accept) {
        if (const SCellId cell = m_table.getEditPosition().cell; cell.isValid())
            m_table.setCellText(cell, m_table.getLineEditText());
        m_table.getAutoFillMarker().remove(engine);
    } else {
        m_table.getAutoFillMarker().returnFromHiding(engine);
    }
}

std::uint32_t CNOLTableHandler::selectedColour(std::uint32_t colour) {
    const auto channel = [](std::uint32_t c, int shift) { return (c >> shift) & 0xFF; };
    // Weighted brightness of the three channels, in the range 0 to 255; the weights add up to 100.
    const std::uint32_t brightness =
        (34 * channel(colour, 0) + 44 * channel(colour, 8) + 22 * channel(colour, 16)) / 100;
    // Bright colours are mixed toward dark grey and dark ones toward white, each by 128/256.
    // Example: white has brightness 255 > 110, so each channel becomes (255·127 + 32·128) / 256 =
    // 142, giving 0x8E8E8E. Black mixes toward white: (0 + 255·128) / 256 = 127, giving 0x7F7F7F.
    const std::uint32_t mix = brightness > 110 ? 0x202020 : 0xFFFFFF;
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16})
        result |= ((channel(colour, shift) * (255 - 128) + channel(mix, shift) * 128) / 256) << shift;
    return result;
}

unsigned CNOLTableHandler::getColumnCount() {
    // Default structure: 2 columns and 10 rows, whose handles come from getColumnHandle and
    // getRowHandle.
    return 2;
}

unsigned CNOLTableHandler::getRowCount() {
    return 10;
}

std::string CNOLTableHandler::getCellText(const SCellId&) {
    return "empty";
}

std::uint32_t CNOLTableHandler::getCellColour(const SCellId& cell) {
    // The header row is grey and every other cell is white.
    return cell.row == NGrid::kHeaderHandle ? kHeaderGrey : kWhite;
}

std::uint32_t CNOLTableHandler::getTextColour(const SCellId&) {
    // Text is black (0) for every cell by default.
    return 0;
}

bool CNOLTableHandler::isColumnHidden(int) {
    return false;
}

bool CNOLTableHandler::isRowHidden(int) {
    return false;
}

bool CNOLTableHandler::getCellPixmap(const SCellId&, lt::gui::CPixmap&) {
    return false;
}

bool CNOLTableHandler::isCellEditable(const SCellId& cell) {
    // Any valid cell that is not a header cell can be edited.
    return cell.isValid() && !cell.isHeader();
}

int CNOLTableHandler::getRowHandle(int, unsigned index) {
    // Row handles start at 100, so the ten default rows are 100 to 109.
    return static_cast<int>(index) + 100;
}

int CNOLTableHandler::getColumnHandle(int, unsigned index) {
    // Column handles start at 1, so the two default columns are 1 and 2.
    return static_cast<int>(index) + 1;
}

} // namespace NOL::GRIDCTRL
