/*
 * Loads the table pictures once, in the constructor, from numbered resources, and hands them out
 * by icon kind or by view icon type. When the requested flags name no loaded overlay, a kind's
 * picture is returned as stored. Otherwise the picture is composed with each matching overlay in
 * ascending flag order, built once under a lock, cached by kind and overlay set, and reused on
 * later calls. getObjectPixmap first maps a view icon type to a kind. getImageName and compose are
 * static and need no loaded table.
 */
#include "grid/NOLGridIcons.h"

#include "gui/Painter.h"
#include "platform/ngrid/core/Convert.h"

#include <algorithm>
#include <utility>

namespace NOL::GRIDCTRL {

namespace {

// Icon kind, resource.
constexpr std::pair<int, int> iconResources[] = {
    {2, 4106},  {3, 4104},  {4, 4105},  {7, 4101},  {8, 4102},  {9, 4103},  {10, 4100}, {11, 4107},
    {12, 4108}, {13, 4109}, {14, 4117}, {15, 4118}, {16, 4115}, {17, 4116}, {18, 4001}, {20, 4004},
    {21, 4005}, {22, 4006}, {23, 4013}, {24, 4011}, {25, 4012}, {26, 4017}, {27, 4018}, {28, 4002},
    {29, 4015}, {30, 4016}, {31, 4008}, {32, 4007}, {33, 4003}, {34, 4009}, {35, 4010}, {36, 4014},
};

// Overlay flag, resource.
constexpr std::pair<int, int> overlayResources[] = {{2, 4051}, {4, 4052}, {8, 4053}};

// View icon type, icon kind.
constexpr std::pair<int, int> iconKindsOfTypes[] = {
    {1, 32},  {2, 34},  {4, 28},  {5, 30},  {6, 29},  {8, 33},  {10, 31}, {11, 24}, {12, 20},
    {13, 21}, {14, 22}, {15, 23}, {16, 36}, {17, 18}, {18, 19}, {19, 24}, {20, 26}, {21, 27},
};

// Standard pixmap index 0 to 7, resource.
constexpr int standardResources[CNOLGridIcons::kStandardPixmapCount] = {4119, 4122, 4121, 4120, 4123, 4124, 4102, 4103};

// Picture files of printing by kind; kind 0 has one only with flag 8.
const std::map<int, std::string>& imageNames() {
    // Built on first use; each later call returns the same map.
    static const std::map<int, std::string> names = {
        {18, "skzel_property"}, {19, "skzel_property"},  {20, "skzel_net"},       {21, "skzel_net_global"},
        {22, "skzel_bus"},      {23, "skzel_diffpair"},  {24, "skzel_port"},      {25, "skzel_pin"},
        {26, "skzel_powerpin"}, {27, "skzel_groundpin"}, {28, "skzel_fub"},       {29, "skzel_fub_schematic"},
        {30, "skzel_fub_zel"},  {31, "skzel_fpga"},      {32, "skzel_component"}, {33, "skzel_symbol"},
        {34, "skzel_nolview"},  {35, "skzel_schview"},   {36, "skzel_group"},
    };
    return names;
}

constexpr int kBlockAsTable = 34;
constexpr int kBlockAsSchematic = 35;

} // namespace

// Every table is filled here and not changed afterwards, so the const getters read them without
// the lock; only the composed cache is written later. The standard pictures are converted to
// engine pixmaps. Icons also get their kind as tag and the colour key. Overlays keep only what
// load gives them.
CNOLGridIcons::CNOLGridIcons(bool masked)
    : m_masked(masked), m_standard(std::make_unique<std::array<NGrid::TPixmapPtr, kStandardPixmapCount>>()) {
    for (int i = 0; i < kStandardPixmapCount; ++i)
        (*m_standard)[static_cast<std::size_t>(i)] = NGridUi::convertPixmap(load(standardResources[i]));
    for (const auto& [type, kind] : iconKindsOfTypes)
        m_iconKinds[type] = kind;
    for (const auto& [flag, resource] : overlayResources)
        m_overlays[flag] = load(resource);
    for (const auto& [kind, resource] : iconResources) {
        lt::gui::CPixmap pixmap = load(resource);
        pixmap.setTag(kind);
        pixmap.setColorKey(250, 255, 0, 5, 250, 255);
        m_pixmaps[kind] = pixmap;
    }
}

CNOLGridIcons::~CNOLGridIcons() = default;

// A null pixmap gets no mask, even in a masked table.
lt::gui::CPixmap CNOLGridIcons::load(int resource) const {
    lt::gui::CPixmap pixmap(resource);
    if (m_masked && !pixmap.isNull())
        pixmap.setMask(pixmap.createHeuristicMask());
    return pixmap;
}

// Only flags that name a loaded overlay count, and other bits are dropped: flags 5 use overlay 4
// alone and are cached as {kind, 4}. The lock covers both the lookup and the composing, so two
// threads asking for the same pair compose it once.
bool CNOLGridIcons::getPixmap(lt::gui::CPixmap& out, int kind, int flags) const {
    const auto found = m_pixmaps.find(kind);
    if (found == m_pixmaps.end())
        return false;
    int overlays = 0;
    for (const auto& [flag, overlay] : m_overlays)
        overlays |= flags & flag;
    if (overlays == 0) {
        out = found->second;
        return true;
    }
    const std::lock_guard<std::mutex> guard(m_composedLock);
    // try_emplace inserts an empty picture first; it is filled before the lock is released, so no
    // caller ever reads it empty.
    const auto [composed, added] = m_composed.try_emplace({kind, overlays});
    if (added) {
        lt::gui::CPixmap picture = found->second;
        for (const auto& [flag, overlay] : m_overlays) {
            if ((overlays & flag) != 0)
                picture = compose(picture, overlay, flag);
        }
        composed->second = picture;
    }
    out = composed->second;
    return true;
}

bool CNOLGridIcons::getObjectPixmap(lt::gui::CPixmap& out, int iconType, int flags) const {
    const auto found = m_iconKinds.find(iconType);
    if (found == m_iconKinds.end())
        return false;
    int kind = found->second;
    // Icon type 2 maps to kind 34. With flag 2 it becomes kind 35, and flag 2 is cleared so it is
    // not also drawn as an overlay.
    if (kind == kBlockAsTable && (flags & OVERLAY_SCHEMATIC) != 0)
        kind = kBlockAsSchematic;
    return getPixmap(out, kind, flags & ~OVERLAY_SCHEMATIC);
}

NGrid::TPixmapPtr CNOLGridIcons::getStandardPixmap(int index) const {
    if (index < 0 || index >= kStandardPixmapCount)
        return nullptr;
    return (*m_standard)[static_cast<std::size_t>(index)];
}

// Kind 0 has a picture only with the not-connected flag; every other kind ignores the flags.
std::string CNOLGridIcons::getImageName(int kind, int flags) {
    if (kind == 0)
        return (flags & OVERLAY_NOT_CONNECTED) != 0 ? "skzel_ovr_notconnected.jpg" : "";
    const auto found = imageNames().find(kind);
    return found != imageNames().end() ? found->second + ".jpg" : "";
}

// Both pictures are centred on a canvas as large as the larger width and the larger height. A
// 16x16 base with a 20x12 overlay gives a 20x16 canvas, with the base at (2,0) and the overlay at
// (0,2). The result keeps the base's tag and colour key, and its flags plus the new one.
lt::gui::CPixmap CNOLGridIcons::compose(const lt::gui::CPixmap& base, const lt::gui::CPixmap& overlay, int flag) {
    const lt::gui::CPixmap* overlayMask = overlay.mask();
    if (overlay.isNull() || !overlayMask || overlayMask->isNull() || base.isNull()) {
        lt::gui::CPixmap unchanged(base);
        unchanged.setFlags(base.flags() | flag);
        return unchanged;
    }
    const int width = std::max(base.width(), overlay.width());
    const int height = std::max(base.height(), overlay.height());
    const lt::gui::CPoint baseAt((width - base.width()) / 2, (height - base.height()) / 2);
    const lt::gui::CPoint overlayAt((width - overlay.width()) / 2, (height - overlay.height()) / 2);

    // The combined mask: white (transparent) where neither picture is; a base without a mask is opaque throughout.
    lt::gui::CPixmap mask(width, height, true);
    mask.fill(lt::gui::CColor(255, 255, 255));
    if (const lt::gui::CPixmap* baseMask = base.mask(); baseMask && !baseMask->isNull()) {
        lt::gui::bitBlt(baseMask, lt::gui::CRect(lt::gui::CPoint(0, 0), base.size()), &mask, baseAt,
                        lt::gui::CRasterOp::And);
    } else {
        lt::gui::CPainter painter(&mask);
        painter.fillRect(baseAt.x(), baseAt.y(), base.width(), base.height(),
                         lt::gui::CBrush(lt::gui::CColor(0, 0, 0), lt::gui::CBrushStyle::SolidPattern));
    }
    // ANDing the overlay's mask into the base's leaves a point transparent only where both
    // pictures are.
    lt::gui::bitBlt(overlayMask, lt::gui::CRect(lt::gui::CPoint(0, 0), overlay.size()), &mask, overlayAt,
                    lt::gui::CRasterOp::And);

    // A black background lies under both pictures, and the overlay is drawn after the base so it
    // sits on top.
    lt::gui::CPixmap result(width, height);
    result.fill(lt::gui::CColor(0, 0, 0));
    {
        lt::gui::CPainter painter(&result);
        painter.drawPixmap(baseAt, base);
        painter.drawPixmap(overlayAt, overlay);
    }
    result.setMask(mask);
    result.setTag(base.tag());
    result.setFlags(base.flags() | flag);
    int key[6];
    if (base.colorKey(&key[0], &key[1], &key[2], &key[3], &key[4], &key[5]))
        result.setColorKey(key[0], key[1], key[2], key[3], key[4], key[5]);
    return result;
}

} // namespace NOL::GRIDCTRL
