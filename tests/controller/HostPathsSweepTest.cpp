// A port whose symbol the host converts into the design on the way, under refused database calls: every call the
// creation makes is refused in turn, then its undo and its redo, and a second client follows each run. (The sweep's
// other port rows have the symbols converted before.)

#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLTypePredicates.h"
#include "tests/support/FaultSweep.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

namespace NOL::TEST {
namespace {

using F = SweepFixture;
using NOLDATALAYER::CNOLDsgnSlot;

bool createQB(F& h) {
    NOLDATALAYER::CNOLObjectUID out;
    return h.controller.createPort(h.uid("TOP"), CNOLDsgnSlot::SLOT_BIDIRECTIONAL, "QB", out);
}

// The definitions of that name the provider holds, by record ("none" for one bound to no record).
std::vector<std::string> definitionsNamed(const NOLDATALAYER::CNOLData& data, const std::string& name) {
    std::vector<std::string> out;
    NOLDATALAYER::CNOLDsgnObjIters range;
    data.getObjectIter(NOLDATALAYER::CNOLDsgnSymbolDef::isType, range);
    for (auto it = range.first; it != range.last; ++it)
        if ((*it)->getName() == name && (*it)->getStateEdit() != NOLDATALAYER::CNOLDsgnObj::EDIT_DELETED) {
            const auto* source = NOLDATALAYER::CNOLIsSourceObject(*it).getObject();
            out.push_back(source && !source->getUIDSrc().IsEmpty() ? source->getUIDSrc().ToString() : "none");
        }
    return out;
}

// The host converts the port symbol and the engine imports it; then the port's own record is refused. The host's
// definition stays in the database, outside the rolled-back work: the model keeps it once, bound to its record,
// instead of a definition bound to nothing beside a second one the host's echo loads. The same creation then works,
// and a second client follows all of it.
TEST(HostPathsSweepTest, APortRefusedAfterItsSymbolWasConvertedKeepsTheDefinitionOnceAndBound) {
    F h;
    SecondClient second(h);
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("IBlock::AddPort");
        EXPECT_FALSE(createQB(h));
        EXPECT_EQ(Quarry::Faults::GetHits("IBlock::AddPort"), 1);
    }
    h.controller.RefreshData();
    h.sync();
    h.takeOutput();
    const std::vector<std::string> bound = definitionsNamed(h.data, "BI");
    ASSERT_EQ(bound.size(), 1u) << testing::PrintToString(bound);
    EXPECT_NE(bound.front(), "none");
    expectDatabaseAgrees(h, "refused");
    EXPECT_EQ(differencesFromFreshLoad(second.follow(), h.database()), "") << "the second client, refused";

    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        EXPECT_TRUE(createQB(h)) << testing::PrintToString(h.takeOutput());
    }
    h.controller.RefreshData();
    h.sync();
    EXPECT_EQ(definitionsNamed(h.data, "BI"), bound);
    expectDatabaseAgrees(h, "again");
    EXPECT_EQ(differencesFromFreshLoad(second.follow(), h.database()), "") << "the second client, again";
}

TEST(HostPathsSweepTest, APortWhoseSymbolTheHostConvertsIsMadeWholeOrNotAtAll) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    sweep.sweepWithUndoAndRedo({"create a port whose symbol the host converts", {}, createQB});
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

} // namespace
} // namespace NOL::TEST
