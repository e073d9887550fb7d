#pragma once

#include "datastore/NOLDataView.h"
#include "platform/quarry/QuarryValues.h"

#include <string>

namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::NOLVIEWS {

// Told of the blocks that changed in a refresh of the data provider. It is called inside the provider's refresh,
// which may run on the notification thread with the data-busy lock held: an implementation posts its work to the
// user-interface thread rather than touching windows there.
class CNOLTopBlocksObserverReceiver {
public:
    virtual ~CNOLTopBlocksObserverReceiver() = default;
    virtual void onBlockModified(const Quarry::Index& block, const std::string& name) = 0;
    virtual void onBlockDeleted(const Quarry::Index& block) = 0;
};

// Reports every modified or deleted block of each refresh of the data provider to a receiver, in the order of the
// provider's changed set; created blocks and other kinds of objects are passed over.
class CNOLTopBlocksObserver : public NOLDATALAYER::CNOLDataView {
public:
    // receiver: not owned, may be null (then nothing is reported).
    CNOLTopBlocksObserver(const NOLDATALAYER::CNOLData* data, CNOLTopBlocksObserverReceiver* receiver);
    CNOLTopBlocksObserver(const CNOLTopBlocksObserver&) = delete;
    CNOLTopBlocksObserver& operator=(const CNOLTopBlocksObserver&) = delete;
    ~CNOLTopBlocksObserver() override;

    void Refresh() override;
    bool createView() override;

private:
    class Impl;
    Impl* m_impl;
};

} // namespace NOL::NOLVIEWS
