// The "Add nets with ports" dialog's extended exposure when the user also asks for a block port, whose symbol the host
// converts into the design on the way: every call of the database refused in turn (the host's conversion's among
// them), the exposure and its undo and redo, with a second client following.

#include "grid/NOLExtExposeData.h"
#include "tests/support/ExposeItems.h"
#include "tests/support/FaultSweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

namespace NOL::TEST {
namespace {

using F = SweepFixture;
using NOLVIEWS::CNOLExExposedPrimaryItem;

// The dialog over U1, its pin B given what `choose` sets, applied as the grid's command does.
SweepOperation exposureOfB(const std::string& what, const std::function<void(F&, CNOLExExposedPrimaryItem&)>& choose) {
    return {what, {}, [choose](F& h) {
                NOLVIEWS::CNOLExExposeView view(&h.data, h.uid("U1"), {});
                CNOLExExposedPrimaryItem* b = view.createView() ? primaryItem(view, "B") : nullptr;
                EXPECT_NE(b, nullptr);
                if (!b)
                    return false;
                choose(h, *b);
                GRIDCTRL::CExtExposeData run(&view);
                return run.prepareView() && run.apply(&h.controller, &h.data);
            }};
}

TEST(ExposurePortSweep, AnExposureThatAsksForAPortIsWholeOrNotAtAll) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    sweep.sweepWithUndoAndRedo(exposureOfB("extended exposure with a port", [](F&, CNOLExExposedPrimaryItem& b) {
        b.setNetName("EXNET");
        b.setPortName("EXP");
    }));
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

} // namespace
} // namespace NOL::TEST
