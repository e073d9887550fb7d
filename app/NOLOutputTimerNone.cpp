#include "app/NOLOutputTimer.h"

namespace NOL::NOLOUTPUT {

// Without a Windows message loop there is no thread timer; the channel is drained by flush().
std::uintptr_t startOutputTimer(unsigned, std::function<void()>) {
    return 0;
}

void stopOutputTimer(std::uintptr_t) {}

} // namespace NOL::NOLOUTPUT
