#pragma once

// Second clients of a design on threads of their own, for the tests of the engine used while another client edits.

#include "platform/quarry/Quarry.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace NOL::TEST {

// A client's thread that writes round after round, as many rounds as the test allows, until it is stopped; then it
// adds the net LAST to its block. The test lets it go on at each of its own steps, so that the changes arrive while
// the engine is used and the engine, which refreshes its views for each batch of changes, keeps up under the
// sanitizers. Its changes reach the engine as any other client's do, through the database's observer and the
// project's notification thread.
class CClientThread {
public:
    CClientThread(const CClientThread&) = delete;
    CClientThread& operator=(const CClientThread&) = delete;

    // Stops after the round under way and answers how many changes were written.
    int stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_written;
    }
    // Lets the client make that many rounds more.
    void allow(int rounds) { m_allowed += rounds; }
    // The record of the net LAST, once stopped.
    const Quarry::Index& last() const { return m_last; }

protected:
    CClientThread() = default;
    // A derived client stops the thread in its own destructor, before its members go.
    ~CClientThread() { stop(); }

    void start(std::function<void()> run) { m_thread = std::thread(std::move(run)); }
    // Waits until the test allows the round; false once the client is stopped.
    bool mayRun(int round) {
        while (round >= m_allowed && !m_stop)
            std::this_thread::yield();
        return !m_stop;
    }
    void count(const Quarry::Result& result) {
        if (result.IsOk())
            ++m_written;
    }
    // Adds the net LAST to the block, trying again for a while when the engine's own edits hold the block.
    void addLast(const Quarry::ContainerT<const Quarry::IBlock>& record) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Quarry::MutableContainerT<Quarry::IBlock> block;
            Quarry::MutableContainerT<Quarry::INet> last;
            if (!record.IsEmpty() && Quarry::LockerT<Quarry::IBlock>::Lock(record, block) &&
                block->AddNet(last, "LAST", {Quarry::eNetSignal})) {
                last->GetIndex(m_last);
                return;
            }
        }
    }

    std::atomic<int> m_written{0};

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_allowed{0};
    Quarry::Index m_last;
    std::thread m_thread;
};

// It edits one block without pause, each change a write of its own (a net added, renamed, removed).
class CEditingClient : public CClientThread {
public:
    // host: the client's connection to the design; block: the record of the block it edits.
    CEditingClient(Quarry::QRYPI& host, const Quarry::Index& block) {
        start([this, &host, block] { run(host, block); });
    }
    ~CEditingClient() { stop(); }

private:
    void run(Quarry::QRYPI& host, const Quarry::Index& top) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        if (!host.GetSnapshotByName(snapshot, "main"))
            return;
        Quarry::IUIDManager records;
        snapshot->GetUIDManager(records);
        Quarry::ContainerT<const Quarry::IBlock> record;
        if (!records.GetBlock(record, top))
            return;
        for (int round = 0; mayRun(round); ++round) {
            // The engine's own edits may hold the block for a moment: that round is tried again.
            Quarry::MutableContainerT<Quarry::IBlock> block;
            if (!Quarry::LockerT<Quarry::IBlock>::Lock(record, block)) {
                std::this_thread::yield();
                continue;
            }
            const std::string name = "OTHER" + std::to_string(round);
            Quarry::MutableContainerT<Quarry::INet> added;
            if (!block->AddNet(added, name, {Quarry::eNetSignal}))
                continue;
            ++m_written;
            Quarry::Index index;
            added->GetIndex(index);
            count(added->SetLabel(name + "_R"));
            if (round % 2 == 0)
                count(block->RemoveNet(index));
        }
        addLast(record);
    }
};

} // namespace NOL::TEST
