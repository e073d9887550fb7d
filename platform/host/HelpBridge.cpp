/*
 * Records help requests in one process-wide list behind a mutex instead of opening a viewer;
 * taking them swaps the list out, so each request is returned once.
 */
#include "platform/host/HelpBridge.h"

#include <mutex>

namespace {

struct SHelpRecord {
    std::mutex mutex;
    std::vector<SOlhHelpCall> calls;
};

SHelpRecord& record() {
    static SHelpRecord instance;
    return instance;
}

} // namespace

bool OlhHelpCall(const std::string& book, const std::string& topic, int flags) {
    SHelpRecord& help = record();
    const std::lock_guard<std::mutex> lock(help.mutex);
    help.calls.push_back({book, topic, flags});
    return true;
}

std::vector<SOlhHelpCall> OlhTakeHelpCalls() {
    SHelpRecord& help = record();
    const std::lock_guard<std::mutex> lock(help.mutex);
    std::vector<SOlhHelpCall> calls;
    // The swap empties the record in one step under the lock.
    calls.swap(help.calls);
    return calls;
}
