/*
 * Checks which blocks the data layer may alter and which it may convert. The fixture adds a drawn
 * block with two sheet groups to the host's snapshot before the data is opened. The first test
 * compares that block with TOP and with a record that is not a block. The second test checks
 * conversion of the drawn block against a sheet locked by this session, a sheet locked by a second
 * sub-client and a sheet marked read-only, and then with write-through off.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/host/PropertyMangler.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::EditingRightsTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::ProjectFixture;

namespace {

// A drawn block with two sheets, made by the host.
struct DrawnBlock : ProjectFixture {
    // Locks the host's snapshot and adds the block DRAWN, typed both logical and drawn, keeping
    // its index in drawn. It then adds SHEET1 and SHEET2 as sheet groups owned by it, keeping
    // their indexes in sheets in that order. The tests call open() only after construction, so the
    // loaded data already holds these records.
    DrawnBlock() {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot);
        Quarry::MutableContainerT<Quarry::IBlock> block;
        EXPECT_TRUE(snapshot->AddBlock(block, "DRAWN", false).IsOk());
        block->GetIndex(drawn);
        EXPECT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}).IsOk());
        for (const char* name : {"SHEET1", "SHEET2"}) {
            Quarry::MutableContainerT<Quarry::IGroup> group;
            EXPECT_TRUE(snapshot->AddGroup(group, name, Quarry::eGroupSheet).IsOk());
            EXPECT_TRUE(group->SetOwner(drawn).IsOk());
            Quarry::Index index;
            group->GetIndex(index);
            sheets.push_back(index);
        }
    }
    // Finds the sheet in the given client's "main" snapshot and locks it for that client. Callers
    // hold the lock by keeping the returned container in scope, or drop it with Release().
    Quarry::MutableContainerT<Quarry::IGroup> lockSheet(Quarry::QRYPI& client, const Quarry::Index& sheet) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        client.GetSnapshotByName(snapshot, "main");
        Quarry::ContainerT<const Quarry::IGroup> group;
        snapshot->GetGroup(group, sheet);
        Quarry::MutableContainerT<Quarry::IGroup> locked;
        EXPECT_TRUE(Quarry::LockerT<Quarry::IGroup>::Lock(group, locked).IsOk());
        return locked;
    }
    Quarry::Index drawn;
    std::vector<Quarry::Index> sheets;
};

} // namespace

TEST(EditingRights, TableBlocksAreAlterableDrawnOnesAreNot) {
    DrawnBlock f;
    f.open();
    // TOP comes from the project fixture; only the drawn block is refused, and neither answer
    // writes any output.
    EXPECT_TRUE(f.data.isAlterableByNOL(f.top));
    EXPECT_FALSE(f.data.isAlterableByNOL(f.drawn));
    EXPECT_TRUE(f.output.drain().empty());
    // A record that is not a block is reported and refused.
    EXPECT_FALSE(f.data.isAlterableByNOL(f.n1));
    EXPECT_EQ(f.output.drain(),
              std::vector<std::string>{"Error: (325) [Block ] Cannot read objects from Quarry UID Manager. "
                                       "<!#!><severity>3</severity>"});
}

TEST(EditingRights, DrawnBlockConvertsWhenNoSheetIsReadOnlyOrHeldByOthers) {
    DrawnBlock f;
    f.open();
    // Write-through stays on for the whole test until the nested guard below turns it off.
    const CNOLSrcUpdateGuard writing(true);
    EXPECT_TRUE(f.data.canBeConvertedToZEL(f.top));
    EXPECT_TRUE(f.data.canBeConvertedToZEL(f.drawn));

    // A sheet held by this session does not stand in the way; one held by another client does.
    {
        // The lock is taken through the data layer's own client, so it counts as this session's.
        auto mine = f.lockSheet(f.data.getQRYPI(), f.sheets[0]);
        EXPECT_TRUE(f.data.canBeConvertedToZEL(f.drawn));
    }
    {
        Quarry::QRYPI other;
        // A second sub-client on the same design, so its lock is held by someone else.
        ASSERT_TRUE(other.AttachSubClient(f.designName, "OTHER").IsOk());
        auto theirs = f.lockSheet(other, f.sheets[1]);
        EXPECT_FALSE(f.data.canBeConvertedToZEL(f.drawn));
        // Once the other client's lock is released, the same query succeeds again, so the refusal
        // came only from that lock.
        theirs.Release();
        EXPECT_TRUE(f.data.canBeConvertedToZEL(f.drawn));
        other.DetachSubClient();
    }

    // A read-only sheet keeps the block drawn.
    std::string readOnly;
    // The attribute name is built with the host's mangler rather than written out, so it matches
    // the name the host stores.
    SkR::Utils::CPropertyMangler::Mangle("__ReadOnlySheet", 4, readOnly);
    {
        // The host's lock ends with this scope, before the query, so only the attribute can refuse
        // the conversion.
        auto sheet = f.lockSheet(f.host, f.sheets[1]);
        ASSERT_TRUE(sheet->SetAttribute(Quarry::String(readOnly), "1").IsOk());
    }
    EXPECT_FALSE(f.data.canBeConvertedToZEL(f.drawn));

    // With write-through off (following the database) nothing is refused.
    const CNOLSrcUpdateGuard following(false);
    EXPECT_TRUE(f.data.canBeConvertedToZEL(f.drawn));
}

} // namespace NOL::TEST::EditingRightsTest
