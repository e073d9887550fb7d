#pragma once

// The row header of a table whose rows form a tree: it will draw the header column (indentation, expand marks,
// pictures, check boxes), expand and collapse rows and resize them.

#include "platform/ngrid/core/PropertySource.h"
#include "platform/ngrid/core/Types.h"

namespace NGridUi {
class KGridWidget;
}

namespace NOL::NOLNGrid {

class KTreeVerticalHeader : public NGrid::IPropertySource {
public:
    // Neither is owned; the widget may be null where a table paints without one.
    KTreeVerticalHeader(NGrid::KController* engine, NGridUi::KGridWidget* widget);

    // The header painting and its pointer handling join later: the header takes part in no code yet.
    bool provides(NGrid::KController& engine, int code) override;

    // The header column it serves; invalid (the default) serves no cell.
    void setHeaderHandle(int column) { m_headerHandle = column; }
    int headerHandle() const { return m_headerHandle; }

private:
    NGrid::KController* m_engine;
    NGridUi::KGridWidget* m_widget;
    int m_headerHandle = NGrid::kInvalidHandle;
};

} // namespace NOL::NOLNGrid
