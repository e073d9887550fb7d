/*
 * Builds the engine's eight standard pictures from lists of black pixel runs and paints each onto
 * a white square with a matching mask. shapeOf picks a picture's runs and whether it has the box
 * ring. make paints the picture and its mask, then converts the result for the engine.
 * standardPixmap builds all eight on its first call and afterwards hands out the same shared
 * pointers.
 */
#include "platform/ngrid/core/StandardPixmaps.h"

#include "gui/Painter.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/Convert.h"

#include <array>
#include <vector>

namespace NGrid {

namespace {

using lt::gui::CColor;
using lt::gui::CRect;

// A run of pixels: x from x0 to x1 on row y, both included.
struct SRun {
    int y, x0, x1;
};

const CColor kBlack(0, 0, 0);
const CColor kWhite(255, 255, 255);

// Row 2+i spans i..8-i, so row 2 runs the full width 0..8 and row 6 is the single pixel at 4: a
// solid triangle pointing down.
std::vector<SRun> triangleDown() {
    std::vector<SRun> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back({2 + i, i, 8 - i});
    return runs;
}

// Each pixel (x, y) becomes a one-pixel run at (y, x), mirroring across the diagonal, so the down
// triangle points right: column 2 covers rows 0..8 and column 6 only row 4.
std::vector<SRun> transposed(const std::vector<SRun>& runs) {
    std::vector<SRun> out;
    for (const SRun& r : runs)
        for (int x = r.x0; x <= r.x1; ++x)
            out.push_back({x, r.y, r.y});
    return out;
}

std::vector<SRun> minus(int from, int to) {
    return {{4, from, to}};
}

// The vertical stroke at column 4 skips row 4, which the minus run already covers.
std::vector<SRun> plus(int from, int to) {
    std::vector<SRun> runs = minus(from, to);
    for (int y = from; y <= to; ++y)
        if (y != 4)
            runs.push_back({y, 4, 4});
    return runs;
}

// Six single pixels: down from (2,4) to (4,6), then up to (7,3).
std::vector<SRun> tick() {
    return {{4, 2, 2}, {5, 3, 3}, {6, 4, 4}, {5, 5, 5}, {4, 6, 6}, {3, 7, 7}};
}

// The black runs of a picture, and whether it has the box: a black ring with a white inside.
struct SShape {
    bool box;
    std::vector<SRun> runs;
};

SShape shapeOf(int which) {
    switch (which) {
    case eMarkExpanded:
        return {false, triangleDown()};
    case eMarkCollapsed:
        return {false, transposed(triangleDown())};
    case eMarkAltExpanded:
        return {false, minus(1, 7)};
    case eMarkAltCollapsed:
        return {false, plus(1, 7)};
    case eBoxCollapsed:
        return {true, plus(2, 6)};
    case eBoxExpanded:
        return {true, minus(2, 6)};
    case eCheckBoxClear:
        return {true, {}};
    // Catches eCheckBoxTicked; standardPixmap only asks for 0..7.
    default:
        return {true, tick()};
    }
}

void fillRuns(lt::gui::CPainter& painter, const std::vector<SRun>& runs, const CColor& color) {
    const lt::gui::CBrush brush(color, lt::gui::CBrushStyle::SolidPattern);
    for (const SRun& r : runs)
        painter.fillRect(CRect(r.x0, r.y, r.x1 + 1, r.y + 1), brush);
}

// The picture and its mask are painted alike: the mask black wherever the picture is drawn, white elsewhere.
TPixmapPtr make(int which) {
    constexpr int n = kStandardPixmapSize;
    const SShape shape = shapeOf(which);
    lt::gui::CPixmap picture(n, n);
    lt::gui::CPixmap mask(n, n, true);
    picture.fill(kWhite);
    mask.fill(kWhite);
    {
        lt::gui::CPainter onPicture(&picture);
        lt::gui::CPainter onMask(&mask);
        const lt::gui::CBrush black(kBlack, lt::gui::CBrushStyle::SolidPattern);
        // Black over the whole square, then white inside from 1 to n-1, leaves a one-pixel ring.
        // The mask is black over the whole square, so the white inside is drawn too.
        if (shape.box) {
            onPicture.fillRect(CRect(0, 0, n, n), black);
            onPicture.fillRect(CRect(1, 1, n - 1, n - 1), lt::gui::CBrush(kWhite, lt::gui::CBrushStyle::SolidPattern));
            onMask.fillRect(CRect(0, 0, n, n), black);
        }
        fillRuns(onPicture, shape.runs, kBlack);
        fillRuns(onMask, shape.runs, kBlack);
    }
    picture.setMask(mask);
    return NGridUi::convertPixmap(picture);
}

} // namespace

TPixmapPtr standardPixmap(int which) {
    // A function-local static, so the eight pictures are made once, on the first call, and C++
    // guarantees that initialisation happens only once even with concurrent callers.
    static const std::array<TPixmapPtr, 8> pictures = [] {
        std::array<TPixmapPtr, 8> all;
        for (int i = 0; i < 8; ++i)
            all[static_cast<std::size_t>(i)] = make(i);
        return all;
    }();
    // Values outside 0..7 are refused here before they can index the array.
    if (which < eMarkExpanded || which > eCheckBoxTicked)
        return nullptr;
    return pictures[static_cast<std::size_t>(which)];
}

} // namespace NGrid
