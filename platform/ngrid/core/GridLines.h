#pragma once

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/PropertySource.h"

#include <map>

namespace NGrid {

// Grid lines by border style. It answers 80 (argument a cell, answer its SBorderStyle), a code of the engine's own:
// a header cell (either part -2) takes style 3; a body cell style 2 when it is defined, else style 3; with no
// defined style there is no answer and no line. This rule is ours: every table defines style 3 (the frame) and
// plain tables define style 2 (the light lines between body cells). Lines 0 to 3 are the left, top, right and bottom
// edges; 4 and 5 are not drawn.
class NOL_NGRID_API KGridLineProvider : public IPropertySource {
public:
    static constexpr int kFrameStyle = 3;
    static constexpr int kBodyStyle = 2;

    void defineBorderStyle(int handle, const SBorderStyle& style);

    bool getProperty(KController& engine, int code, const TVariant& argument, TVariant& result) override;
    bool provides(KController& engine, int code) override;

private:
    std::map<int, SBorderStyle> m_styles;
};

} // namespace NGrid
