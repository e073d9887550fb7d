#pragma once

// The grid's update marker: it frames the heads flagged for attention (special-status bit 16) in the view's highlight
// colour, two pixels wide, over the cell's content. It never consumes the cell, so later sources still paint it.

#include "app/NOLExport.h"
#include "platform/ngrid/core/PropertySource.h"

namespace NOL::GRIDCTRL {

class CNOLGridCtrl;

class NOL_ENGINE_API CNOLGridUpdateMarkerHandler : public NGrid::IPropertySource {
public:
    // The grid is not owned.
    explicit CNOLGridUpdateMarkerHandler(CNOLGridCtrl* owner) : grid(owner) {}

    // Frames the cell of 140 when its head is flagged; false in every case.
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    // 140 only.
    bool provides(NGrid::KController& engine, int code) override;

    CNOLGridCtrl* grid;
};

} // namespace NOL::GRIDCTRL
