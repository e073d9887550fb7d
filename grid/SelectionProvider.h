#pragma once

// The selection-mode provider every table registers: it hands the engine's keys (131), pointer events (128) and
// edit starts (123) to the strategy in charge (rows, columns or cells; cells at start), switches strategies as
// they ask, and answers the focus frame (27), the selection colours (79, 82), the current and anchor cells (65, 66)
// and the fill target (67) from it.
//
// Switching after a key or an edit start hands the current element over (handOver); after a pointer event the old
// strategy is deactivated, the new one activated, the old one's selection cleared, and the new one hears the same
// event again. Every switch repaints everything. While a cell editor is open (63 not 0) no pointer event reaches a
// strategy. 62 is answered empty while the strategy is idle, so that only a ready cell strategy shows the fill
// handle; otherwise the engine answers it.

#include "grid/SelectionModes.h"
#include "platform/ngrid/core/PropertySource.h"

#include <memory>

namespace NOL::NOLNGrid {

class KSelectionProvider : public NGrid::IPropertySource {
public:
    static constexpr int kRowMode = ISelectionMode::kRowMode;
    static constexpr int kColumnMode = ISelectionMode::kColumnMode;
    static constexpr int kCellMode = ISelectionMode::kCellMode;

    KSelectionProvider();
    ~KSelectionProvider() override;

    // 27, 79 and 82 from the current strategy's presentation; 65 and 66 its current and extent; 67 the fill target
    // while dragging the fill handle (else an invalid cell); 62 an empty block while idle.
    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    // 65 and 66 set the current strategy's current and extent; 67 keeps the fill target; 123, 128 and 131 answer
    // whether the strategy consumed them; 148 reselects the current strategy's rectangle.
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    bool provides(NGrid::KController& engine, int code) override;

    // The current strategy selects everything of its kind; then everything is repainted.
    void selectAll(NGrid::KController& engine);
    // Puts the strategy of the mode (0 row, 1 column, 2 cell) in charge without a hand-over, its current and extent
    // invalid; the selection is left to the caller. An unknown mode changes nothing.
    void setMode(int mode, NGrid::KController& engine);
    int currentMode() const;

    ISelectionMode& strategy(int mode);
    ISelectionMode& currentStrategy();
    NGrid::SCellId fillTarget() const;

private:
    void switchTo(int mode, NGrid::KController& engine);
    bool mouse(NGrid::KController& engine, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace NOL::NOLNGrid
