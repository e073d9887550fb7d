/*
 * Implements device contexts natively over fake devices. A process-wide registry, guarded by one
 * mutex, maps each fake handle to the capabilities it was made with. createFakeDevice steps a
 * counter to get a new handle and records the capabilities, and destroyFakeDevice erases the
 * entry. GetDeviceCaps and DPtoLP look the handle up on every call, so a handle that was destroyed
 * or never made answers 0 or FALSE.
 */
#include "platform/mfc/DC.h"

#include "platform/mfc/Failure.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace {

struct SDevices {
    std::mutex lock;
    std::map<HDC, Mfc::FakeDeviceCaps> devices;
    // Handles count up from far above the GUI layer's headless handles, so that its graphics never know one.
    std::uintptr_t next = std::uintptr_t{0x7FDE0000} << 16;
};

SDevices& devices() {
    static SDevices instance;
    return instance;
}

// Copies the capabilities out under the lock, so callers read their copy after the lock is
// released.
bool capsOf(HDC dc, Mfc::FakeDeviceCaps& caps) noexcept {
    SDevices& d = devices();
    std::lock_guard<std::mutex> guard(d.lock);
    const auto it = d.devices.find(dc);
    if (it == d.devices.end())
        return false;
    caps = it->second;
    return true;
}

} // namespace

int CDC::GetDeviceCaps(int index) const {
    Mfc::FakeDeviceCaps caps;
    if (!capsOf(m_hDC, caps))
        return 0;
    switch (index) {
    case HORZRES:
        return caps.horzRes;
    case VERTRES:
        return caps.vertRes;
    case HORZSIZE:
        return caps.horzSize;
    case VERTSIZE:
        return caps.vertSize;
    case LOGPIXELSX:
        return caps.logPixelsX;
    case LOGPIXELSY:
        return caps.logPixelsY;
    case PHYSICALWIDTH:
        return caps.physicalWidth;
    case PHYSICALHEIGHT:
        return caps.physicalHeight;
    case PHYSICALOFFSETX:
        return caps.physicalOffsetX;
    case PHYSICALOFFSETY:
        return caps.physicalOffsetY;
    default:
        return 0;
    }
}

// A fake device keeps the mapping of a fresh printer context: device and logical units are one.
BOOL CDC::DPtoLP(POINT* points, int count) const {
    Mfc::FakeDeviceCaps caps;
    // The points are left as they are because the mapping is the identity. Success needs only a
    // non-null array, a non-negative count and a live fake device.
    return points != nullptr && count >= 0 && capsOf(m_hDC, caps) ? TRUE : FALSE;
}

namespace Mfc {

HDC createFakeDevice(const FakeDeviceCaps& caps) noexcept {
    try {
        SDevices& d = devices();
        std::lock_guard<std::mutex> guard(d.lock);
        // The counter is stepped before use, so the first handle is the start value plus 16, and
        // each later one is 16 above the one before.
        d.next += 16;
        const HDC dc = reinterpret_cast<HDC>(d.next);
        d.devices.emplace(dc, caps);
        return dc;
    } catch (...) {
        reportFailure("fake device", "no memory for a device");
        return nullptr;
    }
}

void destroyFakeDevice(HDC dc) noexcept {
    SDevices& d = devices();
    std::lock_guard<std::mutex> guard(d.lock);
    d.devices.erase(dc);
}

} // namespace Mfc
