#pragma once

// The items of the expose dialog's view that tests pick by name.

#include "grid/NOLExtExposeData.h"
#include "views/NOLExExposeItems.h"
#include "views/NOLExExposeView.h"

#include <string>
#include <vector>

namespace NOL::TEST {

// The primary item of the pin of that name in the view, as the grid's exposure collects them; null when there is
// none.
inline NOLVIEWS::CNOLExExposedPrimaryItem* primaryItem(NOLVIEWS::CNOLExExposeView& view, const std::string& pin) {
    int group = 0;
    view.getPrimary(group);
    std::vector<NOLVIEWS::CNOLViewItem*> items;
    GRIDCTRL::CExtExposeData::collectPrimaryItems(items, group, view);
    for (NOLVIEWS::CNOLViewItem* item : items) {
        std::string name;
        item->getName(name);
        if (name == pin)
            return dynamic_cast<NOLVIEWS::CNOLExExposedPrimaryItem*>(item);
    }
    return nullptr;
}

} // namespace NOL::TEST
