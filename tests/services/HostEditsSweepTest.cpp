// The edits the host and the "Add nets with ports" dialog make through the engine, under refused database calls:
// each of the host's update requests over the sweep fixture's controller, and the dialog's extended exposure as the
// grid applies it, with every call of the database refused in turn; the design stays whole or changes whole, a
// second client following it sees what a fresh load gives, and each edit's undo and redo are swept too.

#include "app/NOLQRYUpdateRequest.h"
#include "model/NOLDsgnPort.h"
#include "tests/support/ExposeItems.h"
#include "tests/support/FaultSweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using F = SweepFixture;
using NOLAPP::CNOLQRYUpdateRequest;

SkR::IndexVector indices(F& h, std::initializer_list<const char*> names) {
    SkR::IndexVector out;
    for (const char* name : names)
        out.push_back(h.idx.at(name));
    return out;
}

// The record of the port of that name on the functional block's inner block FBBLK.
Quarry::Index innerPort(F& h, const std::string& name) {
    NOLDATALAYER::CNOLDsgnObjIters ports;
    h.data.getObject(h.uid("FBBLK"))->getConnect(ports, NOLDATALAYER::CNOLDsgnPort::isType);
    for (auto it = ports.first; it != ports.last; ++it)
        if ((*it)->getName() == name)
            return static_cast<const NOLDATALAYER::CNOLDsgnSrcObj*>(*it)->getUIDSrc();
    ADD_FAILURE() << "no port " << name;
    return {};
}

// Runs the call on an update request bound to the fixture's controller, as a block sheet's is.
bool byHost(F& h, const std::function<bool(CNOLQRYUpdateRequest&)>& call) {
    CNOLQRYUpdateRequest request(&h.controller, &h.data);
    return call(request);
}

std::vector<SweepOperation> hostRequests() {
    return {
        {"host sets a property of two instances",
         {},
         [](F& h) {
             return byHost(h, [&](auto& r) { return r.setAttribute(indices(h, {"U1", "X1"}), "VALUE", "10k"); });
         }},
        {"host removes a property of two instances",
         [](F& h) {
             ASSERT_TRUE(h.controller.setObjectAttributeOnBlock(h.uid("U1"), "VALUE", "10k", false));
             ASSERT_TRUE(h.controller.setObjectAttributeOnBlock(h.uid("X1"), "VALUE", "22k", false));
         },
         [](F& h) { return byHost(h, [&](auto& r) {
                        return r.removeAttribute(indices(h, {"U1", "X1"}), "VALUE");
                    }); }},
        {"host sets a property on a path",
         {},
         [](F& h) {
             SkR::IndexPath path;
             path.Add(h.idx.at("X1"));
             return byHost(h,
                           [&](auto& r) { return r.setAttributeOnPath(indices(h, {"U9"}), path, "VALUE", 0, "4k7"); });
         }},
        {"host renames a net",
         {},
         [](F& h) { return byHost(h, [&](auto& r) { return r.renameObjects(indices(h, {"N1"}), "N1X"); }); }},
        {"host inverts two labels",
         {},
         [](F& h) {
             return byHost(h, [&](auto& r) { return r.setLabelInversion(indices(h, {"CLK_P", "B"}), true); });
         }},
        {"host pairs two nets",
         {},
         [](F& h) { return byHost(h, [&](auto& r) { return r.setDiffPairPartner(h.idx.at("DATA[1]"), "data[0]"); }); }},
        {"host unpairs two nets",
         {},
         [](F& h) { return byHost(h, [&](auto& r) { return r.setDiffPairPartner(h.idx.at("A"), ""); }); }},
        // A port of a block that implements a functional block turns with the block's pin (a port of a top block
        // turns with nothing and is refused). The inner port P2 is made before, with its pins and outer net, and
        // so is a port of the new direction, whose symbol the host's conversion makes outside any transaction (the
        // conversion under refused calls is swept on its own).
        {"host turns a port round",
         [](F& h) {
             NOLDATALAYER::CNOLObjectUID out;
             ASSERT_TRUE(h.controller.createPort(h.uid("TOP"), NOLDATALAYER::CNOLDsgnSlot::SLOT_OUTPUT, "Z2", out));
             ASSERT_TRUE(h.controller.createPort(h.uid("FBBLK"), NOLDATALAYER::CNOLDsgnSlot::SLOT_INPUT, "P2", out));
         },
         [](F& h) {
             const int output = NOLDATALAYER::CNOLDsgnSlot::SLOT_OUTPUT;
             return byHost(h, [&](auto& r) { return r.setPortDirection({innerPort(h, "P2")}, &output); });
         }},
        {"host forwards two instances to the board",
         {},
         [](F& h) { return byHost(h, [&](auto& r) {
                        return r.setForwardToPCB(indices(h, {"U1", "X1"}), 0);
                    }); }},
    };
}

// The dialog over U1: its pin B gets the new net EXNET, as the user typed it, and the choice is applied as the
// grid's command does. (A port asked for on the way converts its symbol, which the port sweep of the controller's
// program shows apart.)
SweepOperation extendedExposure() {
    return {"extended exposure", {}, [](F& h) {
                NOLVIEWS::CNOLExExposeView view(&h.data, h.uid("U1"), {});
                NOLVIEWS::CNOLExExposedPrimaryItem* b = view.createView() ? primaryItem(view, "B") : nullptr;
                EXPECT_NE(b, nullptr);
                if (!b)
                    return false;
                b->setNetName("EXNET");
                GRIDCTRL::CExtExposeData run(&view);
                return run.prepareView() && run.apply(&h.controller, &h.data);
            }};
}

void sweepAll(const std::vector<SweepOperation>& operations) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    for (const SweepOperation& operation : operations)
        sweep.sweepWithUndoAndRedo(operation);
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

TEST(HostEditsSweep, EveryRefusedCallLeavesAHostRequestWholeOrUndone) {
    sweepAll(hostRequests());
}

TEST(HostEditsSweep, TheExtendedExposureIsWholeOrNotAtAll) {
    sweepAll({extendedExposure()});
}

} // namespace
} // namespace NOL::TEST
