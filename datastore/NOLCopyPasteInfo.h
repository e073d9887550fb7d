#pragma once

#include "model/NOLDsgnSlot.h"
#include "model/NOLObjectUID.h"
#include "platform/quarry/QuarryValues.h"

#include <map>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

// One copied instance, as copy fills it and paste reads it back: its definition, attributes, name and hierarchy
// path, its pins, and for a functional block its own name, attributes, ports, definition kind and block.
struct CNOLCopyPasteInfo {
    // A copied pin or port.
    struct SPin {
        std::string name;
        CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_MAX; // unset
        std::map<std::string, std::string> attributes;
        std::map<std::string, std::string> secondAttributes;
        std::vector<std::string> netNames;
    };
    // The functional-block share of a copied instance.
    struct SFub {
        std::string name;
        std::map<std::string, std::string> attributes;
        std::vector<SPin> ports;
        CNOLObjectType definitionKind; // none when the copied instance is no functional block
        CNOLObjectUID block;
    };

    Quarry::Index definition;
    std::map<std::string, std::string> attributes;       // attributes of the instance in its block
    std::map<std::string, std::string> secondAttributes; // attributes of its occurrence on the path
    std::string name;
    Quarry::ListT<Quarry::Index> path;
    std::vector<SPin> pins;
    SFub fub;
};

using CNOLCopyPasteInfos = std::vector<CNOLCopyPasteInfo>;
using CNOLCopyPasteIters = ContainerItersT<CNOLCopyPasteInfos::const_iterator, CNOLCopyPasteInfos>;

} // namespace NOL::NOLDATALAYER
