/*
 * Builds a fresh in-memory design for each fixture through a host client, then lets an engine data
 * provider open it. The constructor creates the design, the snapshot "main" and the top block with
 * its nets and port, keeping their indexes. Tests open the provider with open(), and hostBlock
 * gives them a writable block. The destructor closes the provider before the host.
 */
#include "tests/support/ProjectFixture.h"

#include "tests/support/FixtureSupport.h"

#include "model/NOLDsgnSrcObj.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace NOL::TEST {
namespace {

// Atomic and process-wide, so fixtures built on different threads still get distinct names; the
// first is "engine-test-1".
std::string uniqueDesignName() {
    static std::atomic<int> counter{0};
    return "engine-test-" + std::to_string(++counter);
}

// The provider joins as client "NOL" on snapshot "main", which the constructor creates.
NOLDATALAYER::CNOLData::SNOLInit initFor(const std::string& design) {
    NOLDATALAYER::CNOLData::SNOLInit init;
    init.databaseName = design;
    init.clientName = "NOL";
    init.snapshotName = "main";
    return init;
}

} // namespace

// Flushes until nothing is queued; delivered is never cleared, so each call answers earlier
// messages again.
std::vector<std::string> CapturingOutput::drain() {
    while (getQueuedCount() > 0)
        flush();
    std::vector<std::string> messages;
    for (const auto& item : delivered)
        messages.push_back(item.second);
    return messages;
}

// designName is declared before data, so it is already set when data's init copies it.
ProjectFixture::ProjectFixture() : designName(uniqueDesignName()), data(initFor(designName), nullptr, &output) {
    Quarry::ProjectData project;
    project.databaseName = designName;
    project.application = "test host";
    project.create = true;
    must(host.CreateQRY(project), "create design");
    must(host.CreateSnapshot("main"), "create snapshot");
    Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
    // The snapshot is locked for writing before TOP is added; the same net container is then
    // reused for N2 once N1's index is taken.
    must(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot), "lock snapshot");
    Quarry::MutableContainerT<Quarry::IBlock> block;
    must(snapshot->AddBlock(block, "TOP", true), "add block");
    top = indexOf(block);
    Quarry::MutableContainerT<Quarry::INet> net;
    must(block->AddNet(net, "N1", Quarry::eNetSignal), "add net");
    n1 = indexOf(net);
    must(block->AddNet(net, "N2", Quarry::eNetSignal), "add net");
    n2 = indexOf(net);
    Quarry::MutableContainerT<Quarry::IPort> port;
    must(block->AddPort(port, "IN", Quarry::ePinInput), "add port");
    in = indexOf(port);
}

// The provider closes before the host closes the design it reads.
ProjectFixture::~ProjectFixture() {
    data.closeProject();
    host.CloseQRY();
}

void ProjectFixture::open() {
    ASSERT_TRUE(data.openProject()) << testing::PrintToString(output.drain());
}

Quarry::ContainerT<const Quarry::ISnapshot> ProjectFixture::hostSnapshot() const {
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    must(host.GetSnapshotByName(snapshot, "main"), "get snapshot");
    return snapshot;
}

// Finds the block read-only in "main", then locks it so that the caller can change it.
Quarry::MutableContainerT<Quarry::IBlock> ProjectFixture::hostBlock(const Quarry::Index& index) const {
    Quarry::ContainerT<const Quarry::IBlock> block;
    must(hostSnapshot()->GetBlock(block, index), "get block");
    Quarry::MutableContainerT<Quarry::IBlock> locked;
    must(Quarry::LockerT<Quarry::IBlock>::Lock(block, locked), "lock block");
    return locked;
}

} // namespace NOL::TEST
