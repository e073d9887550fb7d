/*
 * Sets up the generic table on top of the table base. It registers the property sources the base
 * built, together with this class's own handler, header provider and selection set, with the
 * engine, then reorders which sources are asked first for cell events, backgrounds, text colour
 * and rendering. It also fixes the header sizes and the default sizes. Its mouse overrides consume
 * right clicks and pass a left release or a double click to the edit-start helpers.
 */
#include "grid/NOLTable.h"

#include "grid/NOLTableEditStart.h"
#include "grid/NOLTableStyles.h"
#include "platform/ngrid/core/Controller.h"

#include <initializer_list>

namespace NOL::GRIDCTRL {

namespace {

constexpr int kBackground = 79;
constexpr int kTextColour = 82;
constexpr int kCellEvent = 128;
constexpr int kRender = 140;
constexpr int kHeaderSize = 20;
constexpr int kHeaderColumnWidth = 40;

} // namespace

CNOLTable::CNOLTable(HWND parent)
    : CNOLTableBase(parent), CNOLTableHandler(static_cast<ITableBase&>(*this)), KHeaderProvider(NGrid::kHeaderHandle) {
    NGrid::KController& engine = getEngine();
    // Thirteen sources are registered here; the auto-fill marker is not in the list because the
    // base constructor has already registered it.
    for (NGrid::IPropertySource* source : std::initializer_list<NGrid::IPropertySource*>{
             static_cast<NGrid::KStandardLayers*>(this), static_cast<NGrid::KRowOrder*>(this),
             static_cast<NGrid::KColOrder*>(this), static_cast<NGrid::KSizes*>(this),
             static_cast<NGrid::KStandardRenderers*>(this), static_cast<NOLNGrid::KTreeVerticalHeader*>(this),
             static_cast<NGridUi::KSystemColors*>(this), static_cast<NGrid::KGridLineProvider*>(this),
             static_cast<NGrid::KHeaderProvider*>(this), static_cast<NOLNGrid::KSelectionProvider*>(this),
             static_cast<CNOLTableBaseHandler*>(this), static_cast<CNOLTableHandler*>(this),
             static_cast<NOLNGrid::KSimpleSelectionSet*>(this)})
        engine.registerSource(source);
    // Each later move is asked first.
    engine.moveSourceToFront(kCellEvent, static_cast<CNOLTableHandler*>(this));
    // After these two moves, the tree header is asked about cell events before the table handler.
    engine.moveSourceToFront(kCellEvent, static_cast<NOLNGrid::KTreeVerticalHeader*>(this));
    // The selection provider is put ahead of the table handler, which also answers background and
    // text colour, so selected cells are asked about there first.
    engine.moveSourceToFront(kBackground, static_cast<NOLNGrid::KSelectionProvider*>(this));
    engine.moveSourceToFront(kTextColour, static_cast<NOLNGrid::KSelectionProvider*>(this));
    // Of the three render moves, the tree header ends up asked first, then the header provider,
    // then the standard renderers.
    engine.moveSourceToFront(kRender, static_cast<NGrid::KStandardRenderers*>(this));
    engine.moveSourceToFront(kRender, static_cast<NGrid::KHeaderProvider*>(this));
    engine.moveSourceToFront(kRender, static_cast<NOLNGrid::KTreeVerticalHeader*>(this));
    setMaxRows(1);
    setMaxColumns(1);
    // The header row and column get the same sizes as the defaults, so every row starts 20 high
    // and every column 40 wide.
    setRowHeight(NGrid::kHeaderHandle, kHeaderSize);
    setColWidth(NGrid::kHeaderHandle, kHeaderColumnWidth);
    setDefaultRowHeight(kHeaderSize);
    setDefaultColWidth(kHeaderColumnWidth);
    defineBorderStyle(kLightBorderHandle, lightBorderStyle());
    enableClipboardKeys(true);
    // This move comes last, so for cell events the auto-fill marker is asked before the tree
    // header and the table handler.
    engine.moveSourceToFront(kCellEvent, static_cast<CNOLGridAutoFillMarker*>(this));
}

CNOLTable::~CNOLTable() = default;

TMouseResult CNOLTable::onRightButtonPress(NGrid::KController&, const NGrid::SCellEventId&,
                                           const NGrid::SCellEventData&) {
    // The second member is what the base handler returns from its cell event, so true reports the
    // right press as consumed.
    return {true, true};
}

TMouseResult CNOLTable::onRightButtonRelease(NGrid::KController&, const NGrid::SCellEventId&,
                                             const NGrid::SCellEventData&) {
    return {true, true};
}

TMouseResult CNOLTable::onLeftButtonRelease(NGrid::KController&, const NGrid::SCellEventId& event,
                                            const NGrid::SCellEventData& data) {
    // The base handler has already armed the edit start if the press landed on the current cell;
    // startEditTimer refuses to run unless that flag is set.
    return slowEditStart(*this, event, data);
}

TMouseResult CNOLTable::onDoubleClick(NGrid::KController&, const NGrid::SCellEventId& event,
                                      const NGrid::SCellEventData& data) {
    // By the time this runs, the base handler has disarmed the start flag, because it does so on
    // every double click.
    return immediateEditStart(*this, *this, event, data);
}

} // namespace NOL::GRIDCTRL
