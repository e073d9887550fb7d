#pragma once

#include "datastore/NOLDataLayerError.h"

#include <cstdint>

namespace NOL::NOLDATALAYER {

// The exception of the database loaders: the object being loaded (0 when none), the provider's count of blocks
// loaded so far, and the error itself.
class CNOLLoadException {
public:
    CNOLLoadException(std::int32_t object, std::int32_t blocksLoaded, CNOLDataLayerError error)
        : m_object(object), m_blocksLoaded(blocksLoaded), m_error(std::move(error)) {}

    [[noreturn]] void raise() const { throw *this; }

    std::int32_t getObject() const { return m_object; }
    std::int32_t getBlocksLoaded() const { return m_blocksLoaded; }
    const CNOLDataLayerError& getError() const { return m_error; }
    // Whether the failed read met a record another client removed during the load.
    bool isRecordGone() const { return m_recordGone; }
    void setRecordGone(bool gone) { m_recordGone = gone; }

private:
    std::int32_t m_object;
    std::int32_t m_blocksLoaded;
    CNOLDataLayerError m_error;
    bool m_recordGone = false;
};

} // namespace NOL::NOLDATALAYER
