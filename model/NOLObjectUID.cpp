#include "model/NOLObjectUID.h"

#include <atomic>

namespace NOL::NOLDATALAYER {
namespace {

constexpr std::uint32_t serialMask = 0x00FFFFFFu;

// The serial counter only grows while the process lives. Design objects are made under the data provider's
// data-busy lock; the counter is atomic anyway so that two providers on two threads never share a serial.
std::atomic<std::int32_t> serialCounter{0};
// Per thread: a reservation is made and consumed under one provider's data-busy lock on one thread, while another
// provider's notification thread may make objects of its own meanwhile; a shared one would be taken by them.
thread_local CNOLObjectUID pendingUID;

} // namespace

CNOLObjectUID::CNOLObjectUID(const CNOLObjectType& type) {
    std::uint32_t serial = 0;
    if (pendingUID != nullObjectUID) {
        serial = pendingUID.getSerial();
        pendingUID = nullObjectUID;
    } else {
        // Past 24 bits the serial wraps; nothing in a session comes near 16 million objects.
        serial = static_cast<std::uint32_t>(serialCounter.fetch_add(1) + 1) & serialMask;
    }
    m_key = (serial << 8) | type.getId();
}

std::string CNOLObjectUID::toString() const {
    return std::to_string(getSerial()) + "." + std::to_string(getType().getId());
}

void CNOLObjectUID::setPending(const CNOLObjectUID& uid) {
    pendingUID = uid;
}

CNOLObjectUID CNOLObjectUID::getPending() {
    return pendingUID;
}

bool CNOLObjectUID::isNewestSerial(std::uint32_t serial) {
    const std::int32_t last = serialCounter.load(std::memory_order_relaxed);
    return last >= 0 && static_cast<std::uint32_t>(last) <= serialMask && static_cast<std::uint32_t>(last) == serial;
}

} // namespace NOL::NOLDATALAYER
