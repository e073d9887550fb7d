/*
 * Runs the table's auto-fill and drives its options marker through the grid engine's property
 * codes. Pointer events arrive through setProperty (128), and cellEvent moves the marker state
 * (68) between shown, hovered and pressed, opening the mode menu on a press over a hovered marker.
 * runAutoFill reads the fill record (71) and mode (73), runs fillPass once to clear and once to
 * write, then lets the table settle and sets the current and anchor cells back. The table supplies
 * the numbered-name rules, whose base forms are splitNumberedText and incrementNumberedText.
 */
#include "grid/NOLGridAutoFillMarker.h"

#include "grid/ITableBase.h"
#include "grid/NOLTableText.h"
#include "gui/Application.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ngrid/core/Controller.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace NOL::GRIDCTRL {

using lt::gui::CPoint;
using lt::gui::CRect;
using lt::gui::CSize;
using NGrid::SCellId;
using NGrid::TVariant;

namespace {

namespace code {
constexpr int currentCell = 65;
constexpr int anchorCell = 66;
constexpr int markerState = 68;
constexpr int markerTopLeft = 69;
constexpr int markerSize = 70;
constexpr int fillRecord = 71;
constexpr int fillMode = 73;
constexpr int cellText = 94;
constexpr int fillReleased = 125;
constexpr int repaint = 126;
constexpr int cellEvent = 128;
constexpr int fillDone = 148;
} // namespace code

namespace kind {
constexpr int move = 1;
constexpr int press = 2;
constexpr int release = 3;
constexpr int doubleClick = 4;
} // namespace kind

constexpr UINT kOptionsMenu = 34107;

// Casts to unsigned char first, because std::isdigit on a negative char value is undefined, and
// bytes above 127 are negative where char is signed.
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

int stateOf(NGrid::KController& engine) {
    int state = 0;
    engine.property(code::markerState).toInt(state);
    return state;
}

// The marker's rectangle in a state, in its viewport's coordinates; empty when the engine shows no marker.
CRect markerRect(NGrid::KController& engine, int state) {
    CPoint topLeft;
    CSize size;
    // The size is asked for the given state, so each state may answer its own size; a zero or
    // negative side counts as no marker.
    if (!NGrid::askAs(engine, code::markerTopLeft, TVariant(), topLeft) ||
        !NGrid::askAs(engine, code::markerSize, state, size) || size.width() <= 0 || size.height() <= 0)
        return CRect();
    return CRect(topLeft, size);
}

bool inMarker(NGrid::KController& engine, int state, const CPoint& point) {
    const CRect rect = markerRect(engine, state);
    return !rect.isNull() && rect.contains(point);
}

std::string textOf(NGrid::KController& engine, const SCellId& cell) {
    std::string text;
    NGrid::askAs(engine, code::cellText, cell, text);
    return text;
}

} // namespace

// Scans back from the end, first over trailing non-digits, then over the digit run. Example:
// "PIN12A" gives last 5 and first 3, so prefix "PIN", number 12 and suffix "A".
bool splitNumberedText(const std::string& text, std::string& prefix, std::string& suffix, int& number) {
    prefix.clear();
    suffix.clear();
    number = -1;
    std::size_t last = text.size();
    while (last > 0 && !isDigit(text[last - 1]))
        --last;
    std::size_t first = last;
    while (first > 0 && isDigit(text[first - 1]))
        --first;
    // A run too long for an int is no number: the text is copied as it stands.
    long long value = 0;
    // Accumulation stops once value passes INT_MAX, so the long long cannot overflow however long
    // the run is. The value then still exceeds INT_MAX and the split is refused; last 0 means the
    // text has no digit.
    for (std::size_t i = first; i < last && value <= INT_MAX; ++i)
        value = value * 10 + (text[i] - '0');
    if (last == 0 || value > INT_MAX) {
        prefix = text;
        return false;
    }
    prefix = text.substr(0, first);
    suffix = text.substr(last);
    number = static_cast<int>(value);
    return true;
}

std::string incrementNumberedText(const std::string& text, int delta) {
    std::string prefix;
    std::string suffix;
    int number = 0;
    if (!splitNumberedText(text, prefix, suffix, number))
        return text;
    // Summed in 64 bits so that number + delta cannot overflow. The magnitude is written, so "A3"
    // moved by -5 gives "A2", and "A007" moved by 1 gives "A8".
    const std::int64_t sum = static_cast<std::int64_t>(number) + delta;
    return prefix + std::to_string(sum < 0 ? -sum : sum) + suffix;
}

CNOLGridAutoFillMarker::CNOLGridAutoFillMarker(ITableBase& table) : m_table(table) {}

bool CNOLGridAutoFillMarker::provides(NGrid::KController&, int propertyCode) {
    return propertyCode == code::cellEvent;
}

bool CNOLGridAutoFillMarker::setProperty(NGrid::KController& engine, int propertyCode, const TVariant& argument,
                                         const TVariant& value) {
    if (propertyCode != code::cellEvent)
        return false;
    // An argument or value of another type leaves the event unhandled (false).
    const NGrid::SCellEventId* event = argument.getIf<NGrid::SCellEventId>();
    const NGrid::SCellEventData* data = value.getIf<NGrid::SCellEventData>();
    return event && data && cellEvent(engine, *event, *data);
}

bool CNOLGridAutoFillMarker::cellEvent(NGrid::KController& engine, const NGrid::SCellEventId& event,
                                       const NGrid::SCellEventData& data) {
    // A release always clears the flag, so only a press or a double click can find it set below.
    if (event.kind == kind::release)
        m_menuJustClosed = false;
    const int state = stateOf(engine);
    const CPoint& point = data.viewportPoint;
    if (event.kind == kind::press || event.kind == kind::release || event.kind == kind::doubleClick) {
        // After the menu closes the state is 2. The next press makes it hovered again and is
        // consumed only when it lies on the marker.
        if (state == 2 && m_menuJustClosed) {
            m_menuJustClosed = false;
            setState(engine, 3, data.viewport);
            return inMarker(engine, 3, point);
        }
        if (state != 3 && state != 4)
            return false;
        // A release is consumed without any action while the marker is hovered or pressed.
        if (event.kind == kind::release)
            return true;
        if (m_menuJustClosed) {
            m_menuJustClosed = false;
            return true;
        }
        const CRect rect = markerRect(engine, state);
        // A press outside the marker drops it back to shown and is not consumed.
        if (rect.isNull() || !rect.contains(point)) {
            setState(engine, 2, data.viewport);
            return false;
        }
        if (state == 4) {
            setState(engine, 3, data.viewport);
            return true;
        }
        // State 4 holds while the menu is open, because TrackPopupMenu blocks until the menu
        // closes. After that the flag is set and the state returns to 2, so the first branch takes
        // the next press.
        setState(engine, 4, data.viewport);
        chooseMode(engine, data.viewport, rect);
        m_menuJustClosed = true;
        setState(engine, 2, data.viewport);
        return true;
    }
    // Moves track hovering. Entering a shown marker makes it 3, and leaving a hovered one makes it
    // 2; only the entering move is consumed.
    if (event.kind == kind::move && (state == 2 || state == 3)) {
        m_menuJustClosed = false;
        if (state == 2 && inMarker(engine, 2, point)) {
            setState(engine, 3, data.viewport);
            return true;
        }
        if (state == 3 && !inMarker(engine, 3, point))
            setState(engine, 2, data.viewport);
        return false;
    }
    return false;
}

void CNOLGridAutoFillMarker::chooseMode(NGrid::KController& engine, int viewport, const CRect& marker) {
    CMenu menu;
    {
        // The module state scope covers only the resource load, so the menu comes from the
        // application's resource module.
        Mfc::CModuleStateScope scope(lt::gui::CApplication::getResourceInstance());
        if (!menu.LoadMenu(kOptionsMenu))
            return;
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    int mode = 0;
    engine.property(code::fillMode).toInt(mode);
    // The current mode gets the radio mark, because the menu's copy-to-descending command IDs are
    // the mode values.
    popup->CheckMenuRadioItem(NAutoFillMode::copy, NAutoFillMode::seriesDescending, static_cast<UINT>(mode),
                              MF_BYCOMMAND);
    // The menu opens at the marker's bottom-left corner, mapped from viewport to screen
    // coordinates.
    const CPoint below = m_table.mapToScreen(viewport, CPoint(marker.left(), marker.bottom()));
    const UINT chosen = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, below.x(), below.y(), Mfc::mainWindow());
    // With TPM_RETURNCMD the call returns the chosen command, or 0 when the menu is dismissed.
    // Picking the current mode changes nothing.
    if (chosen == 0 || static_cast<int>(chosen) == mode)
        return;
    engine.setProperty(code::fillMode, TVariant(), static_cast<int>(chosen));
    // Raises the fill release (125), so the same cells are filled again in the new mode.
    engine.setProperty(code::fillReleased, false, false);
}

void CNOLGridAutoFillMarker::setState(NGrid::KController& engine, int state, int viewport) {
    engine.setProperty(code::markerState, TVariant(), state);
    // Repaints the viewport so that the marker is drawn in its new state.
    engine.setProperty(code::repaint, viewport, NGrid::TCellsPtr());
}

void CNOLGridAutoFillMarker::hideForEditing(NGrid::KController& engine) {
    // Only a visible marker (states 2 to 4) hides; a state of 0 stays 0.
    if (const int state = stateOf(engine); state >= 2 && state <= 4)
        engine.setProperty(code::markerState, TVariant(), 1);
}

void CNOLGridAutoFillMarker::returnFromHiding(NGrid::KController& engine) {
    if (stateOf(engine) == 1)
        engine.setProperty(code::markerState, TVariant(), 2);
}

void CNOLGridAutoFillMarker::remove(NGrid::KController& engine) {
    // Nothing is written when there is already no marker.
    if (stateOf(engine) != 0)
        engine.setProperty(code::markerState, TVariant(), 0);
}

void CNOLGridAutoFillMarker::runAutoFill(NGrid::KController& engine) {
    // When the table refuses, no cell, current cell or anchor changes and the done code (148) is
    // not sent.
    if (!m_table.canAutoFill())
        return;
    int mode = 0;
    engine.property(code::fillMode).toInt(mode);
    const TVariant held = engine.property(code::fillRecord);
    const NGrid::SCompactSelectionExecuteInfo* record = held.getIf<NGrid::SCompactSelectionExecuteInfo>();
    // A refused cell ends the fill; onAutoFillDone takes back what was written before it.
    if (record && fillPass(engine, *record, mode, true))
        fillPass(engine, *record, mode, false);
    // Runs whatever the passes did, and also when the record is missing.
    m_table.onAutoFillDone();
    if (record) {
        engine.setProperty(code::currentCell, TVariant(), record->current);
        engine.setProperty(code::anchorCell, TVariant(), record->anchor);
    }
    engine.setProperty(code::fillDone, TVariant(), TVariant());
}

// Described for a vertical fill (along the rows of each column); a horizontal one exchanges rows and columns.
bool CNOLGridAutoFillMarker::fillPass(NGrid::KController& engine, const NGrid::SCompactSelectionExecuteInfo& record,
                                      int mode, bool clearing) {
    const bool vertical = record.vertical;
    // (line, step) as positions: a line is a column of a vertical fill, a row of a horizontal one.
    const auto along = [vertical](const CPoint& p) { return vertical ? p.y() : p.x(); };
    const auto across = [vertical](const CPoint& p) { return vertical ? p.x() : p.y(); };
    const auto cellAt = [&](int line, int position) {
        return vertical ? cellIdAt(engine, position, line) : cellIdAt(engine, line, position);
    };
    const int sourceFirst = along(record.sourceTopLeft);
    const int n = along(record.sourceBottomRight) - sourceFirst + 1;
    if (n <= 0)
        return true;
    for (int line = across(record.targetTopLeft); line <= across(record.targetBottomRight); ++line) {
        int step = 1;
        int period = 1;
        // With two or more sources the first two texts decide. Equal prefixes make step their
        // number difference ("A1", "A3" give step 2); otherwise each source moves by 1 per full
        // repeat (period n). Only the prefixes are compared, since the second split overwrites
        // suffix.
        if (n > 1) {
            std::string prefixes[2];
            std::string suffix;
            int numbers[2] = {0, 0};
            const bool split =
                m_table.splitNumberedName(textOf(engine, cellAt(line, sourceFirst)), prefixes[0], suffix, numbers[0]) &&
                m_table.splitNumberedName(textOf(engine, cellAt(line, sourceFirst + 1)), prefixes[1], suffix,
                                          numbers[1]);
            if (split && prefixes[0] == prefixes[1])
                step = numbers[1] - numbers[0];
            else
                period = n;
        }
        for (int i = 0; i < n; ++i) {
            const SCellId source = cellAt(line, sourceFirst + i);
            if (!source.isValid())
                continue;
            // Each source text is rewritten in its plain form (delta 0); under the base rules
            // "A007" becomes "A7". A refused write ends the pass.
            const std::string text = textOf(engine, source);
            if (const std::string plain = m_table.incrementName(text, 0);
                plain != text && !engine.setProperty(code::cellText, source, plain))
                return false;
        }
        if (mode == NAutoFillMode::copy)
            step = 0;
        else if (mode == NAutoFillMode::seriesDescending)
            step = -step;
        const int targetFirst = along(record.targetTopLeft);
        const int targetLast = along(record.targetBottomRight);
        for (int position = targetFirst; position <= targetLast; ++position) {
            // Targets take the sources in turn. Example: sources "A1" and "A3" in rows 0 and 1
            // (step 2, period 1) and target rows 2 to 4. Row 2 takes row 0 with multiplier 2 and
            // gets "A5", row 3 gets "A7", and row 4 gets "A9" with multiplier 4. With period 2 and
            // step 1, "X1" and "Y5" give "X2", "Y6", "X3".
            const int sourcePosition = sourceFirst + (position - targetFirst) % n;
            const SCellId target = cellAt(line, position);
            if (!target.isValid())
                continue;
            const int multiplier = (position - sourcePosition) / period;
            const std::string next =
                m_table.incrementName(textOf(engine, cellAt(line, sourcePosition)), multiplier * step);
            const std::string current = textOf(engine, target);
            if (current == next)
                continue;
            // Clearing empties only the non-empty targets whose text would change, and writing
            // sets the new text. Either pass stops at the first refusal.
            if (!clearing) {
                if (!engine.setProperty(code::cellText, target, next))
                    return false;
            } else if (!current.empty() && !engine.setProperty(code::cellText, target, std::string())) {
                return false;
            }
        }
    }
    return true;
}

} // namespace NOL::GRIDCTRL
