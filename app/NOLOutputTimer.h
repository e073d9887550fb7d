#pragma once

#include <cstdint>
#include <functional>

namespace NOL::NOLOUTPUT {

// The drain timer of an output channel: a thread timer of the calling thread that runs tick every period until
// stopped. Each timer is bound to the channel that started it. Returns 0 when no timer can run here.
std::uintptr_t startOutputTimer(unsigned milliseconds, std::function<void()> tick);
void stopOutputTimer(std::uintptr_t id);

} // namespace NOL::NOLOUTPUT
