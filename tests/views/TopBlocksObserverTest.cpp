// The top-blocks observer: block changes made by the host's session reach the receiver through the notification
// thread's refresh; other changes and created blocks are passed over.

#include "model/NOLDsgnBlock.h"
#include "tests/support/HostEvents.h"
#include "tests/support/LoadFixture.h"
#include "views/NOLTopBlocksObserver.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace NOL::TEST::TopBlocksObserverTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLVIEWS::CNOLTopBlocksObserver;
using NOL::NOLVIEWS::CNOLTopBlocksObserverReceiver;
using NOL::TEST::HostEvents;
using NOL::TEST::LoadFixture;

namespace {

// Called on the notification thread, read by the test's thread.
class RecordingReceiver : public CNOLTopBlocksObserverReceiver {
public:
    // Runs on the notification thread, so each push is taken under the mutex.
    void onBlockModified(const Quarry::Index& block, const std::string& name) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back("modified " + block.ToString() + " " + name);
    }
    void onBlockDeleted(const Quarry::Index& block) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back("deleted " + block.ToString());
    }
    // Returns a copy taken under the lock, so the test thread never reads the vector while it is
    // being changed.
    std::vector<std::string> calls() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class TopBlocksObserver : public LoadFixture, public testing::Test {
protected:
    TopBlocksObserver() {
        openTop();
        CNOLObjectUID uid;
        // OTHER is opened as a second top block, so that the snapshot can remove a block the
        // observer watches.
        EXPECT_TRUE(data.openTopBlock(idx.at("OTHER"), uid));
    }

    RecordingReceiver receiver;
};

TEST_F(TopBlocksObserver, HostRenamesAndDeletionsOfBlocksReachTheReceiverOnceEachInSetOrder) {
    CNOLTopBlocksObserver observer(&data, &receiver);
    EXPECT_TRUE(observer.createView());
    ASSERT_NE(loaded("CHILD"), nullptr);
    ASSERT_NE(loaded("OTHER"), nullptr);
    // Reports arrive in the order of the UIDs, so the expected order is worked out from how
    // CHILD's and OTHER's UIDs compare.
    const bool childFirst = loaded("CHILD")->getUID() < loaded("OTHER")->getUID();
    const std::string renamed = "modified " + idx.at("CHILD").ToString() + " CHILD2";
    const std::string deleted = "deleted " + idx.at("OTHER").ToString();

    HostEvents host(*this);
    {
        // The notification thread waits meanwhile, so that the host's locks, changes and unlocks make one batch.
        const CNOLDataBusyGuard busy(&data);
        host.block("CHILD")->SetName("CHILD2");
        // The net and component relabels are changes to objects other than blocks, and must
        // produce no call.
        host.net("B")->SetLabel("B2");
        host.comp("U1")->SetLabel("U7");
        host.snapshot()->RemoveBlock(idx.at("OTHER"));
        ASSERT_TRUE(host.queued());
    }
    // Waits until the notification thread has applied the batch, so the receiver's calls are
    // complete before they are read.
    ASSERT_TRUE(host.sync());

    const std::vector<std::string> inSetOrder =
        childFirst ? std::vector<std::string>{renamed, deleted} : std::vector<std::string>{deleted, renamed};
    EXPECT_EQ(receiver.calls(), inSetOrder);
}

TEST_F(TopBlocksObserver, CreatedBlocksAndAMissingReceiverReportNothing) {
    CNOLTopBlocksObserver observer(&data, &receiver);
    // An observer without a receiver must refresh without failing and report nothing.
    CNOLTopBlocksObserver silent(&data, nullptr);
    {
        const CNOLSrcUpdateGuard modelOnly(false);
        // The new block is created and named inside the same batch as the rename, yet only the
        // rename of OTHER is expected.
        auto* block = new CNOLDsgnBlock(&data);
        registerNewObject(block, &data);
        block->setName("NEWBLOCK");
        loaded("OTHER")->setName("OTHER2");
    }
    const CNOLDataBusyGuard busy(&data);
    // The refresh runs here on the test thread under the busy guard. The single expected call
    // shows that the silent observer added nothing.
    data.Refresh(false);
    EXPECT_EQ(receiver.calls(), std::vector<std::string>{"modified " + idx.at("OTHER").ToString() + " OTHER2"});
}

} // namespace

} // namespace NOL::TEST::TopBlocksObserverTest
