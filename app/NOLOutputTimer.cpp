/*
 * Holds the installed timer service in one atomic pointer, which setOutputTimerService replaces
 * and getOutputTimerService reads.
 */
#include "app/NOLOutputTimer.h"

#include <atomic>

namespace NOL::NOLOUTPUT {
namespace {

// Null until a service is installed.
std::atomic<Mfc::ITimerService*> installedService{nullptr};

} // namespace

void setOutputTimerService(Mfc::ITimerService* service) {
    installedService.store(service);
}

Mfc::ITimerService* getOutputTimerService() {
    return installedService.load();
}

} // namespace NOL::NOLOUTPUT
