#pragma once

// The selection-mode provider every table registers: it will turn the engine's keys and pointer events into
// selections through the row, column and cell strategies, and colour the selection.

#include "platform/ngrid/core/PropertySource.h"

namespace NOL::NOLNGrid {

class KSelectionProvider : public NGrid::IPropertySource {
public:
    static constexpr int kRowMode = 0;
    static constexpr int kColumnMode = 1;
    static constexpr int kCellMode = 2;

    // The strategies join later: the provider takes part in no code yet.
    bool provides(NGrid::KController& engine, int code) override;

    // Makes the strategy of the mode current.
    void setMode(int mode, NGrid::KController& engine);
    int currentMode() const { return m_mode; }
    // Selects everything in the current mode.
    void selectAll(NGrid::KController& engine);

private:
    int m_mode = kCellMode;
};

} // namespace NOL::NOLNGrid
