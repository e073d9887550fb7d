#pragma once

// Millisecond ticks of 32 bits, as the system's tick count gives them: they wrap about every 49.7 days, so two
// ticks are compared by their difference, never by their size. A tick is later than another when it lies less than
// half the range (2^31 ms, about 24.8 days) ahead of it.

#include "platform/mfc/MfcExport.h"

#include <cstdint>

namespace Mfc {

using Tick = std::uint32_t;

// The signed distance from `from` to `to` in milliseconds, across the wrap.
constexpr std::int32_t tickDistance(Tick from, Tick to) {
    return static_cast<std::int32_t>(to - from);
}

// True when `a` is later than `b`.
constexpr bool tickAfter(Tick a, Tick b) {
    return tickDistance(b, a) > 0;
}

// The source of the current tick: the system's tick count on Windows, a manual clock natively and in tests.
class ITickSource {
public:
    virtual ~ITickSource() = default;
    virtual Tick tickCount() = 0;
};

// Installs the tick source (null restores the default) and answers the one it replaces; the caller keeps it alive
// while it is installed.
NOL_MFC_API ITickSource* setTickSource(ITickSource* source) noexcept;

// The current tick of the installed source.
NOL_MFC_API Tick tickCount() noexcept;

} // namespace Mfc
