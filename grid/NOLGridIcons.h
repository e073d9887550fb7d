#pragma once

// The pictures of the tables: icons of the object kinds and of the status glyphs, the overlays drawn over them, and
// the engine's standard pictures, all loaded once from the engine's bitmap resources.
//
// Icon pixmaps carry their kind as tag and the colour key red 250-255, green 0-5, blue 250-255 (magenta as
// transparent); a masked table also gives each picture a mask made from its own pixels, its top-left pixel's
// colour being the transparent one. Overlays get the mask only.

#include "gui/Pixmap.h"
#include "platform/ngrid/core/Variant.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace NOL::GRIDCTRL {

class CNOLGridIcons {
public:
    // Overlay flags, composed in ascending order.
    enum enumOverlay { OVERLAY_SCHEMATIC = 2, OVERLAY_LOCKED = 4, OVERLAY_NOT_CONNECTED = 8 };
    static constexpr int kStandardPixmapCount = 8;

    explicit CNOLGridIcons(bool masked);
    ~CNOLGridIcons();
    CNOLGridIcons(const CNOLGridIcons&) = delete;
    CNOLGridIcons& operator=(const CNOLGridIcons&) = delete;

    bool isMasked() const { return m_masked; }
    // The kind's pixmap composed with the overlays of the flags; false when the kind has none.
    bool getPixmap(lt::gui::CPixmap& out, int kind, int flags) const;
    // The pixmap of a view icon type: block kind 34 becomes 35 with flag 2, which is then dropped.
    bool getObjectPixmap(lt::gui::CPixmap& out, int iconType, int flags) const;
    // Indexes 0 to 7; null outside.
    NGrid::TPixmapPtr getStandardPixmap(int index) const;
    // The picture file that stands for the kind in printing ("skzel_pin.jpg"); empty when none.
    static std::string getImageName(int kind, int flags);
    // The base with the overlay centred over it and the overlay's flag added; an overlay that is null or has no
    // mask leaves the picture and only adds the flag.
    static lt::gui::CPixmap compose(const lt::gui::CPixmap& base, const lt::gui::CPixmap& overlay, int flag);

private:
    lt::gui::CPixmap load(int resource) const;

    std::map<int, lt::gui::CPixmap> m_pixmaps;
    std::map<int, lt::gui::CPixmap> m_overlays;
    std::map<int, int> m_iconKinds;
    // Pictures composed with overlays, by kind and flags: composing makes bitmaps, and a table asks for the same few
    // on every paint. Copies share their bitmap, as the stored pictures do.
    mutable std::map<std::pair<int, int>, lt::gui::CPixmap> m_composed;
    mutable std::mutex m_composedLock;
    bool m_masked;
    std::unique_ptr<std::array<NGrid::TPixmapPtr, kStandardPixmapCount>> m_standard;
};

} // namespace NOL::GRIDCTRL
