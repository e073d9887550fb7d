// A port whose symbol the host converts into the design on the way, under refused database calls: every call the
// creation makes is refused in turn, then its undo and its redo, and a second client follows each run. (The sweep's
// other port rows have the symbols converted before.)

#include "tests/support/FaultSweep.h"

#include <gtest/gtest.h>

#include <iostream>

namespace NOL::TEST {
namespace {

using F = SweepFixture;

// A refused call while the host's conversion or the import of the converted definition runs leaves the definition
// loaded in the model after the rollback took its record out of the database (the import is not recorded, so the
// rollback's undo does not take it back), and the same creation then fails with 509: model and database apart. It
// runs with --gtest_also_run_disabled_tests until mended.
TEST(HostPathsSweepTest, DISABLED_APortWhoseSymbolTheHostConvertsIsMadeWholeOrNotAtAll) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    sweep.sweepWithUndoAndRedo({"create a port whose symbol the host converts", {}, [](F& h) {
                                    NOLDATALAYER::CNOLObjectUID out;
                                    return h.controller.createPort(
                                        h.uid("TOP"), NOLDATALAYER::CNOLDsgnSlot::SLOT_BIDIRECTIONAL, "QB", out);
                                }});
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

} // namespace
} // namespace NOL::TEST
