/*
 * Paints and measures cells from the answers of property sources. On a render record,
 * KStandardRenderers fills the cell's rectangle, draws its picture, and draws the text beside the
 * picture. It never consumes the record, so later sources can paint over it. On the renderer code
 * it answers the process-wide KTextRenderer. cellTextExtent and columnTextExtent measure with
 * whichever renderer the engine answers, falling back to that standard one.
 */
#include "platform/ngrid/core/Renderers.h"

#include "gui/Painter.h"
#include "gui/Pixmap.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/Painter.h"

#include <algorithm>

namespace NGrid {

using lt::gui::CRect;
using lt::gui::CSize;

namespace {

constexpr int kBackground = 79;
constexpr int kTextColor = 82;
constexpr int kFont = 85;
constexpr int kPicture = 86;
constexpr int kTextFlags = 93;
constexpr int kText = 94;
constexpr int kMeasureHeader = 99;
constexpr int kRender = 140;
constexpr int kRenderer = 150;
// 1 | 4 | 8 = 13: centred vertically, left, clipped, with the 2-pixel margin.
constexpr int kBodyTextFlags = NAlign::vCenter | NAlign::clip | NAlign::margin;

class KTextRenderer : public IRenderer {
public:
    // m_pixmap is declared before m_painter, so the pixmap exists before the painter is bound to
    // it.
    KTextRenderer() : m_pixmap(1, 1), m_painter(&m_pixmap) {}

    CSize textSize(const IFont* font, const std::string& text) const override {
        const CSize size = measureText(m_painter, font, text);
        // Nothing is drawn here: a recording engine (the headless build's) would otherwise keep every measurement
        // ever asked, each with its state, and copy them all as they grow.
        if (auto* recording = dynamic_cast<lt::gui::CRecordingPaintEngine*>(m_pixmap.paintEngine()))
            recording->clearOps();
        return size;
    }
    int textWidth(const IFont* font, const std::string& text) const override { return textSize(font, text).width(); }

private:
    // Mutable because measuring through the const textSize still uses the painter and its device.
    mutable lt::gui::CPixmap m_pixmap;
    mutable lt::gui::CPainter m_painter;
};

// A source that answers with a null renderer gets the standard one, the same as no answer.
TRendererPtr rendererOf(KController& engine) {
    TRendererPtr renderer;
    if (!askAs(engine, kRenderer, lt::gui::CSize(), renderer) || !renderer)
        renderer = standardRenderer();
    return renderer;
}

// With a rect left of 10 and a picture 16 wide, the picture takes x 12 to 28 and the text area
// starts at 28. The text then applies its own margin flag.
void paintCell(const SRenderData& data) {
    KController& engine = *data.engine;
    fillCell(data);
    CRect textArea = data.rect;
    TPixmapPtr picture;
    if (askAs(engine, kPicture, data.cell, picture) && picture) {
        const int left = data.rect.left() + NAlign::kMargin;
        data.painter->drawPixmap(CRect(left, data.rect.top(), left + picture->width(), data.rect.bottom()), *picture,
                                 NAlign::vCenter);
        textArea.setCoords(left + picture->width(), data.rect.top(), data.rect.right(), data.rect.bottom());
    }
    drawCellText(data, textArea, kBodyTextFlags);
}

} // namespace

// The brush starts white and stays white when no source answers the background code.
void fillCell(const SRenderData& data) {
    TBrush background(NCol::white);
    askAs(*data.engine, kBackground, data.cell, background);
    data.painter->fillRect(data.rect, background);
}

// The colour is asked before the text, so it is answered even when there is no text to draw.
TRgbColor drawCellText(const SRenderData& data, const CRect& area, int defaultFlags) {
    KController& engine = *data.engine;
    const TVariant cell = data.cell;
    TRgbColor color = NCol::black;
    askAs(engine, kTextColor, cell, color);
    std::string text;
    // With empty or unanswered text, the font and flags are not asked and nothing is drawn.
    if (!askAs(engine, kText, cell, text) || text.empty())
        return color;
    const IFont* font = nullptr;
    askAs(engine, kFont, cell, font);
    int flags = defaultFlags;
    askAs(engine, kTextFlags, cell, flags);
    data.painter->drawText(area, text, font, color, flags);
    return color;
}

// A function-local static, built on the first call and shared by every caller afterwards.
TRendererPtr standardRenderer() {
    static const TRendererPtr renderer = std::make_shared<KTextRenderer>();
    return renderer;
}

// The flags default to 0 here, not 13: only their upright bit matters for size. For text 40 by 14
// with a 16-wide picture: 40 + 16 + 2 = 58, then the margins give 62 by 16.
CSize cellTextExtent(KController& engine, const SCellId& cell) {
    const TVariant argument = cell;
    std::string text;
    askAs(engine, kText, argument, text);
    const IFont* font = nullptr;
    askAs(engine, kFont, argument, font);
    int flags = 0;
    askAs(engine, kTextFlags, argument, flags);
    CSize size = rendererOf(engine)->textSize(font, text);
    if (flags & NAlign::upright)
        size = CSize(size.height(), size.width());
    TPixmapPtr picture;
    if (askAs(engine, kPicture, argument, picture) && picture)
        size.add(picture->width() + NAlign::kMargin, 0);
    return size.add(2 * NAlign::kMargin, 2);
}

// Walks every position of the row order, header included; an empty order gives 0.
unsigned columnTextExtent(KController& engine, int column) {
    KGridGeometry& geometry = engine.geometry();
    int widest = 0;
    for (int position = 0; position < geometry.rowCount(); ++position) {
        const SCellId cell(geometry.rowHandle(position), column);
        CSize size;
        // Only the header row's cell tries the header measurement, and falls back to the cell
        // measurement when nothing answers.
        if (cell.row != kHeaderHandle || !askAs(engine, kMeasureHeader, SMeasureData{cell, 0, false}, size))
            size = cellTextExtent(engine, cell);
        widest = std::max(widest, size.width());
    }
    return static_cast<unsigned>(widest);
}

bool KStandardRenderers::getProperty(KController&, int code, const TVariant&, TVariant& result) {
    if (code != kRenderer)
        return false;
    result = standardRenderer();
    return true;
}

// Always returns false, so the record still reaches the later sources in the 140 chain.
bool KStandardRenderers::setProperty(KController&, int code, const TVariant&, const TVariant& value) {
    const SRenderData* data = value.getIf<SRenderData>();
    if (code != kRender || !data || !data->painter || !data->engine)
        return false;
    // A record whose row or column is kInvalidHandle is passed on unpainted.
    if (data->cell.row != kInvalidHandle && data->cell.col != kInvalidHandle)
        paintCell(*data);
    return false;
}

bool KStandardRenderers::provides(KController&, int code) {
    return code == kRender || code == kRenderer;
}

} // namespace NGrid
