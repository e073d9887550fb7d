/*
 * Builds the engine fonts for the cells the grid paints and caches them by the painted cell's font
 * description.
 */
#include "grid/NOLGridCellInfo.h"

#include "gui/Font.h"
#include "platform/ngrid/core/Convert.h"

namespace NOL::GRIDCTRL {

namespace {

// The weight every cell font carries; the native weight follows the bold flag.
constexpr int kCellFontWeight = 50;

} // namespace

CNOLGridCellInfo::CNOLGridCellInfo(CNOLGridAdapter* adapter) : m_adapter(adapter) {}

// A cache miss makes a GUI font at the fixed cell weight, converts it to an engine font and keeps
// it. Later cells with the same face, bold, italic and size then share that one object.
std::shared_ptr<NGrid::IFont> CNOLGridCellInfo::getFont() {
    const NOLVIEWS::SNOLGFont& font = m_graph.m_font;
    const FontKey key(font.m_face, font.m_bold, font.m_italic, font.m_size);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        const lt::gui::CFont made(font.m_face, font.m_size, font.m_bold, font.m_italic, false, false, kCellFontWeight,
                                  0);
        found = m_fonts.emplace(key, NGridUi::convertFont(made)).first;
    }
    return found->second;
}

} // namespace NOL::GRIDCTRL
