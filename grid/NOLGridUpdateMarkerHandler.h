#pragma once

// The grid's update marker: it will frame the cells whose heads are flagged for attention in the view's highlight
// colour, painting over the cell's content.

#include "platform/ngrid/core/PropertySource.h"

namespace NOL::GRIDCTRL {

class CNOLGridCtrl;

class CNOLGridUpdateMarkerHandler : public NGrid::IPropertySource {
public:
    // The grid is not owned.
    explicit CNOLGridUpdateMarkerHandler(CNOLGridCtrl* grid) : m_grid(grid) {}

    // The framing joins later: the marker takes part in no code yet.
    bool provides(NGrid::KController& engine, int code) override;

protected:
    CNOLGridCtrl* grid() const { return m_grid; }

private:
    CNOLGridCtrl* m_grid;
};

} // namespace NOL::GRIDCTRL
