#pragma once

// The grid's markers: it will paint each cell's status items, track the cell under the mouse, set the cursor over an
// item and forward clicks to it.

#include "platform/ngrid/core/PropertySource.h"

namespace NOL::GRIDCTRL {

class CNOLGridCtrl;

class CNOLGridMarkersHandler : public NGrid::IPropertySource {
public:
    // The grid is not owned.
    explicit CNOLGridMarkersHandler(CNOLGridCtrl* grid) : m_grid(grid) {}

    // The status items join later: the markers take part in no code yet.
    bool provides(NGrid::KController& engine, int code) override;

protected:
    CNOLGridCtrl* grid() const { return m_grid; }

private:
    CNOLGridCtrl* m_grid;
};

} // namespace NOL::GRIDCTRL
