/*
 * Answers the four colour codes from the system palette each time they are asked for. Background
 * codes come back as brushes and text codes as plain colours. provides names the same four codes,
 * and any other code returns false so other sources can answer it.
 */
#include "platform/ngrid/ui/SystemColors.h"

#include "gui/NativeWindow.h"
#include "gui/WindowMessages.h"
#include "platform/ngrid/core/Types.h"

namespace NGridUi {

namespace {

constexpr int kBackground = 79;
constexpr int kTextColor = 82;
constexpr int kSelectedBackground = 83;
constexpr int kSelectedTextColor = 84;

NGrid::TRgbColor systemColor(int index) {
    // The native call packs the colour as BGR, which fromBgr turns into the engine's colour type.
    return NGrid::TRgbColor::fromBgr(static_cast<std::uint32_t>(lt::gui::native::systemColor(index)));
}

} // namespace

// The widget pointer is not kept.
KSystemColors::KSystemColors(KGridWidget*) {}

KSystemColors::~KSystemColors() = default;

bool KSystemColors::getProperty(NGrid::KController&, int code, const NGrid::TVariant&, NGrid::TVariant& result) {
    using namespace lt::gui;
    switch (code) {
    case kBackground:
        result = NGrid::TBrush(systemColor(COLOR_WINDOW));
        return true;
    case kTextColor:
        result = systemColor(COLOR_WINDOWTEXT);
        return true;
    case kSelectedBackground:
        result = NGrid::TBrush(systemColor(COLOR_HIGHLIGHT));
        return true;
    case kSelectedTextColor:
        result = systemColor(COLOR_HIGHLIGHTTEXT);
        return true;
    default:
        return false;
    }
}

bool KSystemColors::provides(NGrid::KController&, int code) {
    return code == kBackground || code == kTextColor || code == kSelectedBackground || code == kSelectedTextColor;
}

} // namespace NGridUi
