#pragma once

#include "datastore/NOLData.h"

namespace NOL::NOLDATALAYER {

// Test access to the data provider's open flag, until a project can be opened from a design file.
struct CNOLDataTestAccess {
    static void setOpen(CNOLData& data, bool open);
};

} // namespace NOL::NOLDATALAYER

namespace NOL::TEST {

// A data provider with no settings and no output channel, and a way to make registered objects it owns.
// Write-through starts off, whatever an earlier test on this thread left.
struct DataFixture {
    DataFixture();

    NOLDATALAYER::CNOLData data{NOLDATALAYER::CNOLData::SNOLInit(), nullptr, nullptr};

    template <class T, class... Args>
    T* make(Args&&... args) {
        T* object = new T(&data, std::forward<Args>(args)...);
        NOLDATALAYER::registerNewObject(object, &data);
        return object;
    }
};

} // namespace NOL::TEST
