#pragma once

// Late change reports: the design database's event thread really waits before it hands each stored change to the
// observers, until the test lets that report pass, while the clients go on. What was queued behind a held report
// (later brackets, locks, broadcasts) waits behind it, in order.

#include <condition_variable>
#include <memory>
#include <mutex>

namespace NOL::TEST {

class HeldReports {
public:
    // Every change report from now on is held.
    HeldReports();
    // Lets every report through and hands them on at once again.
    ~HeldReports();
    HeldReports(const HeldReports&) = delete;
    HeldReports& operator=(const HeldReports&) = delete;

    // Lets the next report through and waits until it is handed on whole, which the event thread shows by arriving
    // at the report after it: there must be one. False when that does not happen within the notification time
    // limit.
    bool passOne();
    // Lets every report through from now on.
    void passAll();

private:
    // Shared with the event thread's hook, which may outlive this object by one call.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0; // reports that reached the hold
        int passed = 0;  // reports let through
        int allowed = 0; // reports the test let through
        bool all = false;
        void hold();
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace NOL::TEST
