#pragma once

#include "datastore/NOLDSNotify.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/MarkingQueue.h"
#include "tests/support/ModelState.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NOL::TEST {

class OperationHarness;

// One row of an operation table: the starting state made from the shared design, the operation, its answer, the
// exact output-pane lines and a check of the changes it made.
struct OperationRow {
    const char* what;
    std::function<void(OperationHarness&)> prepare; // may be empty
    std::function<bool(OperationHarness&)> operation;
    bool answer;
    std::vector<std::string> output;
    std::function<void(OperationHarness&)> changes; // may be empty
};

// ControllerFixture with the database observer registered and the notification thread running, as the project
// opener sets them up, so that the database's echo of every edit reaches the model. run(row):
//   1. runs the operation and checks the answer, the output and the changes;
//   2. lets the echo of the database arrive and checks that the model did not change;
//   3. undoes, and checks that model and database equal the start;
//   4. redoes, and checks that model and database equal the result.
// Rows of one table share the fixture: each starts where the one before left off.
class OperationHarness : public ControllerFixture {
public:
    // shareDesign: see LoadFixture.
    explicit OperationHarness(bool shareDesign = false);
    ~OperationHarness();

    void run(const OperationRow& row);
    // Off for rows whose changes a second load does not give back as the model holds them (a port's link to its
    // signal, which a load makes through the port symbol's pin): they are checked against the model alone.
    bool compareWithDatabase = true;
    // Waits until the database's events so far are applied.
    void sync();

private:
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore = std::make_shared<NOLTHREAD::CNOLSemaphore>(0, 1000000);
    MarkingQueue m_queue{data.getDataBusy(), m_semaphore};
    NOLDATALAYER::CNOLQRYObserver m_observer{&m_queue, m_semaphore};
    int m_syncs = 0;
};

// A second client of the fixture's design, as another user's engine: its own data provider with TOP open, the
// database observer registered and its notification thread running, so that it follows the first client's edits
// as they are committed.
class SecondClient {
public:
    explicit SecondClient(LoadFixture& first);
    // Of the design of that name, with the block at `top` open; `host` is a client of the design that sends marks.
    SecondClient(const std::string& designName, const Quarry::Index& top, Quarry::QRYPI& host);
    ~SecondClient();
    SecondClient(const SecondClient&) = delete;
    SecondClient& operator=(const SecondClient&) = delete;

    // Waits until the database's events so far are applied, and answers the model as the database can give it back
    // (databaseViewOf).
    ModelState follow();

    CapturingOutput output;
    NOLDATALAYER::CNOLData data;

private:
    Quarry::QRYPI& m_host;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore = std::make_shared<NOLTHREAD::CNOLSemaphore>(0, 1000000);
    MarkingQueue m_queue{data.getDataBusy(), m_semaphore};
    NOLDATALAYER::CNOLQRYObserver m_observer{&m_queue, m_semaphore};
    int m_follows = 0;
};

} // namespace NOL::TEST
