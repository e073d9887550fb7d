#pragma once

// What the stand-in host sends the engine as a host's other tools do: a selection on the design's toolkit bus, and
// the navigator add-in's events for a block's item. Both go through the host's own objects (the design it holds as
// its client, its navigator add-in), never through the engine.

#include "platform/automation/AutomationValue.h"
#include "platform/hostapp/Addins.h"
#include "platform/quarry/QRYPI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

// The objects of the block by name: instances by their labels, nets and ports by their names, in the order named.
// False, with the first name the block does not hold, when one names nothing.
bool objectsByName(const Quarry::ContainerT<const Quarry::IBlock>& block, const std::vector<std::string>& names,
                   std::vector<Quarry::Index>& objects, std::string& missing);

// The objects sent on the design's bus as the host's selection: one element with the empty path, the host's tag
// "SkR". False when the design has no bus or a listener failed.
bool sendHostSelection(const Quarry::QRYPI& design, const std::vector<Quarry::Index>& objects);

// "OnUpdateConvertToZELBlock" for the item of the block (its index, the empty path): the words the sinks wrote into
// the status record (-1 where none wrote) and the sinks' failures.
struct SConvertStatus {
    std::int32_t enabled = -1; // word 0
    std::int32_t visible = -1; // word 2
    std::vector<Automation::Error> failures;
};
SConvertStatus askConvertStatus(Kestrel::CNavigatorAddin& navigator, const Quarry::Index& block);
// "OnConvertToZELBlock" for the same item: the sinks' failures.
std::vector<Automation::Error> askConvert(Kestrel::CNavigatorAddin& navigator, const Quarry::Index& block);

} // namespace Standin
