#pragma once

#include "platform/mfc/TimerService.h"

namespace NOL::NOLOUTPUT {

// The timer service that runs the output channels' drain timers, installed by the application (the framework's
// UI timers: thread timers on Windows, the manual clock natively). Each timer is bound to the channel that started
// it. Without a service no timer runs, and a channel is drained by flush(). The caller keeps the service alive
// while it is installed and while channels it started timers for are enabled.
void setOutputTimerService(Mfc::ITimerService* service);
Mfc::ITimerService* getOutputTimerService();

} // namespace NOL::NOLOUTPUT
