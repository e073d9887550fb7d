#pragma once

// The column header of the connectivity grid: it will draw the header row in coloured bands per level, expand and
// collapse columns, tick check boxes and resize columns.

#include "platform/ngrid/core/PropertySource.h"
#include "platform/ngrid/core/Types.h"

namespace NGridUi {
class KGridWidget;
}

namespace NOL::NOLNGrid {

class KMulticolorHorizontalHeader : public NGrid::IPropertySource {
public:
    // Neither is owned; the widget may be null where a header paints without one (printing).
    KMulticolorHorizontalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget);

    // The header painting and its pointer handling join later: the header takes part in no code yet.
    bool provides(NGrid::KController& engine, int code) override;

    // The header row it serves; invalid (the default) serves no cell.
    void setHeaderHandle(int row) { m_headerHandle = row; }
    int headerHandle() const { return m_headerHandle; }

private:
    NGrid::KController* m_engine;
    NGridUi::KGridWidget* m_widget;
    int m_headerHandle = NGrid::kInvalidHandle;
};

} // namespace NOL::NOLNGrid
