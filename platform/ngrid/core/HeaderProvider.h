#pragma once

// A header row's painting and its sort clicks (provides 128 and 140).
//  - 140 for the cells of its header row (row part equal to its handle): fills with 79 (white when unanswered),
//    draws 94 in font 85 with colour 82 and flags 93 (47, centred on several lines, when unanswered), and, when 107
//    of the cell's column is 1, an ascending triangle 7 wide and 4 high, 4 pixels from the right edge and centred
//    vertically (a descending one for 2); consumed, so no later source paints over it.
//  - 128: a left press on a cell of its header row whose column is valid and not -2 asks 107 of the column (0 when
//    unanswered) and sets the next order, then 110, then repaints the header row; it is not consumed, so the
//    selection still hears the press. Our sort cycles: 1 starts a column ascending (1) and toggles it (1 <-> 2);
//    2 steps 0 -> 1 -> 2 -> 0; 0 (the default) does nothing.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/PropertySource.h"

namespace NGrid {

class NOL_NGRID_API KHeaderProvider : public IPropertySource {
public:
    explicit KHeaderProvider(int headerHandle);

    void setSortCycle(int cycle) { m_sortCycle = cycle; }
    int sortCycle() const { return m_sortCycle; }

    bool setProperty(KController& engine, int code, const TVariant& argument, const TVariant& value) override;
    bool provides(KController& engine, int code) override;

private:
    void paint(const SRenderData& data);
    void sortClick(KController& engine, int column);

    int m_headerHandle;
    int m_sortCycle = 0;
};

} // namespace NGrid
