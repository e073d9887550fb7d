#pragma once

#include "datastore/NOLData.h"
#include "datastore/NOLDataView.h"
#include "model/NOLDsgnObj.h"

#include <map>
#include <set>
#include <vector>

namespace NOL::TEST {

// A view that records, at each refresh, the edit state of every changed object as it sees it (-1 for an identity
// that names no object).
class RecordingView : public NOLDATALAYER::CNOLDataView {
public:
    explicit RecordingView(const NOLDATALAYER::CNOLData* data) : CNOLDataView(data) {}
    void Refresh() override {
        std::set<NOLDATALAYER::CNOLObjectUID> changed;
        getDataProvider()->getChangedObject(changed);
        std::map<NOLDATALAYER::CNOLObjectUID, int> states;
        for (const NOLDATALAYER::CNOLObjectUID& uid : changed) {
            const NOLDATALAYER::CNOLDsgnObj* object = getDataProvider()->getObject(uid);
            states[uid] = object ? object->getStateEdit() : -1;
        }
        refreshes.push_back(states);
    }
    bool createView() override {
        setIsCreate();
        return true;
    }
    std::vector<std::map<NOLDATALAYER::CNOLObjectUID, int>> refreshes;
};

} // namespace NOL::TEST
