#pragma once

// One run of the extended pin exposure: after the user arranged the expose-pins view, the view is read into the
// records the controller takes, the global-net symbols the view chose are imported, and the pins are exposed.

#include "app/NOLExport.h"
#include "controller/NOLController.h"
#include "model/NOLObjectUID.h"

#include <map>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {
class CNOLData;
}
namespace NOL::NOLVIEWS {
class CNOLExExposeView;
class CNOLViewItem;
} // namespace NOL::NOLVIEWS

namespace NOL::GRIDCTRL {

class NOL_ENGINE_API CExtExposeData {
public:
    using PrimaryPins = std::map<NOLDATALAYER::CNOLObjectUID, NOLCTRL::SNOLExExPrimaryPin>;
    using FrozenMatches = std::map<NOLDATALAYER::CNOLObjectUID, NOLCTRL::UIDList>;
    using DynamicPins = std::map<NOLDATALAYER::CNOLObjectUID, std::vector<NOLCTRL::SNOLExExDynamicPin>>;

    // The view is not owned and must outlive the run.
    explicit CExtExposeData(NOLVIEWS::CNOLExExposeView* view);

    // Reads the view: one record per visible primary item with a net name, the frozen pins matched to each primary
    // pin, and the bus command; the visible primary items and every frozen item end up selected. False when the
    // view has no primary group.
    bool prepareView();
    // Imports the chosen global-net symbols the host can bring in, then exposes the pins under the data-busy
    // bracket, all as one operation of the controller. True without calling the controller when nothing was
    // recorded; otherwise the controller's answer.
    bool apply(NOLCTRL::CNOLController* controller, NOLDATALAYER::CNOLData* data);

    // The view items of a group's item IDs, in the group's order.
    static void collectPrimaryItems(std::vector<NOLVIEWS::CNOLViewItem*>& out, int primaryGroup,
                                    NOLVIEWS::CNOLExExposeView& view);
    static void collectAuxFrozenItems(std::vector<NOLVIEWS::CNOLViewItem*>& out, int frozenGroup,
                                      NOLVIEWS::CNOLExExposeView& view);

    const PrimaryPins& getPrimaryPins() const { return m_primaryPins; }
    const FrozenMatches& getFrozenMatches() const { return m_frozenMatches; }
    const DynamicPins& getDynamicPins() const { return m_dynamicPins; }
    const std::string& getBusCommand() const { return m_busCommand; }

    // Data-busy reason of the exposure.
    static constexpr int busyExpose = 43;

private:
    NOLVIEWS::CNOLExExposeView* m_view;
    PrimaryPins m_primaryPins;
    FrozenMatches m_frozenMatches;
    DynamicPins m_dynamicPins;
    std::string m_busCommand;
};

} // namespace NOL::GRIDCTRL
