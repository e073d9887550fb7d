#include "tests/support/OperationHarness.h"

#include "model/NOLBusContents.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace NOL::TEST {
OperationHarness::OperationHarness(bool shareDesign) : ControllerFixture(shareDesign) {
    m_queue.addListener(&data);
    m_queue.start();
    EXPECT_TRUE(data.getSnapshot()->AddEventObserver(&m_observer));
    EXPECT_TRUE(data.getQRYPI().AddBroadcastObserver(&m_observer, 1));
}

OperationHarness::~OperationHarness() {
    // The thread first, then the observers: callbacks in between are queued and freed with the queue.
    m_queue.stop();
    data.getSnapshot()->RemoveEventObserver(&m_observer);
    data.getQRYPI().RemoveBroadcastObserver(&m_observer, 1);
}

void OperationHarness::sync() {
    // A broadcast sent after the changes is delivered after their events; once the queue is empty, the batch that
    // took the last one ends when the data-busy lock is free.
    const std::string mark = "sync " + std::to_string(++m_syncs);
    ASSERT_TRUE(host.SendBroadcast(1, 0, 0, mark));
    ASSERT_TRUE(m_queue.waitMark(mark));
    const auto deadline = std::chrono::steady_clock::now() + notificationTimeLimit;
    while (m_queue.getEventCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(m_queue.getEventCount(), 0u);
    const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
}

void OperationHarness::run(const OperationRow& row) {
    SCOPED_TRACE(row.what);
    if (row.prepare)
        row.prepare(*this);
    controller.RefreshData();
    sync();
    takeOutput();
    ModelState start;
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        start = modelOf(data);
    }

    // 1. The operation. The notification thread waits until the result is taken: the echo comes in step 2.
    ModelState result;
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        EXPECT_EQ(row.operation(*this), row.answer);
        EXPECT_EQ(takeOutput(), row.output);
        if (row.changes)
            row.changes(*this);
        controller.RefreshData();
        result = modelOf(data);
    }

    // 2. The database's echo changes nothing.
    sync();
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        EXPECT_EQ(differences(modelOf(data), result), "") << "the echo changed the model";
        if (compareWithDatabase)
            expectDatabaseAgrees(*this, "after the operation");
    }

    // 3. Undo, 4. redo: what a failed operation left is nothing to undo.
    const auto step = [&](bool (NOLHISTORY::CNOLHistory::*walk)() noexcept, const ModelState& expected,
                          const char* when) {
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
            // As the application's commands do: in the controller's transaction, whose end gives back the
            // records the walk wrote.
            if (row.answer) {
                EXPECT_TRUE(controller.beginTransaction());
                (history.*walk)();
                EXPECT_TRUE(controller.commitTransaction());
            }
        }
        controller.RefreshData();
        sync();
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        EXPECT_EQ(differences(modelOf(data), expected), "") << when;
        if (compareWithDatabase)
            expectDatabaseAgrees(*this, when);
    };
    step(&NOLHISTORY::CNOLHistory::undo, start, "undone");
    step(&NOLHISTORY::CNOLHistory::redo, result, "redone");
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

namespace {

NOLDATALAYER::CNOLData::SNOLInit secondInit(const std::string& design) {
    NOLDATALAYER::CNOLData::SNOLInit init;
    init.databaseName = design;
    init.clientName = "NOL-SECOND";
    init.snapshotName = "main";
    return init;
}

} // namespace

SecondClient::SecondClient(LoadFixture& first) : SecondClient(first.designName, first.idx.at("TOP"), first.host) {}

SecondClient::SecondClient(const std::string& designName, const Quarry::Index& top, Quarry::QRYPI& host)
    : data(secondInit(designName), nullptr, &output), m_host(host) {
    const NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
    EXPECT_TRUE(data.openProject()) << testing::PrintToString(output.drain());
    data.getBusContents().load(TestProject::busContents());
    NOLDATALAYER::CNOLObjectUID topUID;
    EXPECT_TRUE(data.openTopBlock(top, topUID)) << testing::PrintToString(output.drain());
    m_queue.addListener(&data);
    m_queue.start();
    EXPECT_TRUE(data.getSnapshot()->AddEventObserver(&m_observer));
    EXPECT_TRUE(data.getQRYPI().AddBroadcastObserver(&m_observer, 1));
}

SecondClient::~SecondClient() {
    m_queue.stop();
    data.getSnapshot()->RemoveEventObserver(&m_observer);
    data.getQRYPI().RemoveBroadcastObserver(&m_observer, 1);
    data.closeProject();
}

ModelState SecondClient::follow() {
    const std::string mark = "second client " + std::to_string(++m_follows);
    EXPECT_TRUE(m_host.SendBroadcast(1, 0, 0, mark));
    EXPECT_TRUE(m_queue.waitMark(mark));
    const auto deadline = std::chrono::steady_clock::now() + notificationTimeLimit;
    while (m_queue.getEventCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(m_queue.getEventCount(), 0u);
    const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
    return databaseViewOf(data);
}

} // namespace NOL::TEST
