#pragma once

// The other design of a reuse placement: a design file whose one top-level block holds the net S, described by a
// project file of its own. A drawn block (block type drawn) is copied through the merge library.

#include "platform/quarry/Quarry.h"
#include "tests/platform/host/TempDir.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace NOL::TEST {

// Writes the design under folder/blockName and answers the path of its project file.
inline std::string writeReuseSource(const TempDir& folder, const std::string& blockName, bool drawn = false) {
    static std::atomic<int> counter{0};
    const std::string location = folder.write(blockName + "/db/src.qdb", "");
    std::filesystem::remove(location);
    Quarry::QRYPI client;
    Quarry::ProjectData data;
    data.location = location;
    data.databaseName = "reuse-source-" + std::to_string(++counter);
    EXPECT_TRUE(client.CreateQRY(data));
    EXPECT_TRUE(client.CreateSnapshot("main"));
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        client.GetSnapshotByName(snapshot, "main");
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IBlock> block;
        EXPECT_TRUE(writable->AddBlock(block, blockName, true));
        if (drawn) {
            EXPECT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}));
        }
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(block->AddNet(net, "S", Quarry::eNetSignal));
    }
    EXPECT_TRUE(client.CloseQRY());
    return folder.write(blockName + "/source.xml",
                        "<project flow=\"NETLIST\" name=\"Source\">\n  <file database=\"db\" design=\"" +
                            data.databaseName + "\" snapshot=\"main\"/>\n</project>\n");
}

} // namespace NOL::TEST
