// The edits of the data-access edit interface under refused database calls: each edit goes through an interface
// bound to the sweep fixture's controller, as the edit document binds its sheet's, and every call of the database
// it makes is refused in turn; the design stays whole or changes whole, and the edit's undo and redo are swept too.

#include "services/IDMDataCtrl.h"
#include "services/IDMDataProv.h"
#include "tests/services/ReuseSource.h"
#include "tests/support/FaultSweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using F = SweepFixture;
using NOL::IDM_API::CIDMDataCtrl;
using NOL::IDM_API::CIDMDataProv;

// Runs the edit through an interface over the fixture's controller.
bool throughInterface(F& h, const std::function<bool(CIDMDataCtrl&)>& edit) {
    IDM_API::handOverData(&h.data);
    CIDMDataProv prov;
    if (!prov.Init())
        return false;
    IDM_API::handOverController(&h.controller);
    CIDMDataCtrl ctrl(&prov);
    if (!ctrl.Init())
        return false;
    const bool answer = edit(ctrl);
    IDM_API::detachDataCtrls(&h.controller);
    IDM_API::detachDataProviders(&h.data);
    return answer;
}

unsigned key(F& h, const char* name) {
    return h.uid(name).getKey();
}

// The other design of the reuse placement, written once per kind of block: a drawn block is copied through the
// merge library.
const std::string& sourceProject(bool drawn) {
    static const TempDir folder;
    static const std::string table = writeReuseSource(folder, "SUB");
    static const std::string drawing = writeReuseSource(folder, "DSUB", true);
    return drawn ? drawing : table;
}

// A hierarchical definition HB without a block or pins, brought in as the importer does, with an instance H0 on TOP
// (so that a fresh load of TOP holds it too).
void importHB(F& h) {
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        h.host.GetSnapshotByName(snapshot, "main");
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IComp> definition;
        ASSERT_TRUE(writable->AddCompDefinition(definition, "lib", "HB", Quarry::eCompHierarchical));
        definition->GetIndex(h.idx["HB"]);
    }
    NOLDATALAYER::CNOLObjectUID definition, placed;
    ASSERT_TRUE(h.controller.importComponent("lib", "HB", "", definition));
    ASSERT_TRUE(h.controller.putComponentOnBlock("H0", h.uid("TOP"), definition, placed, false, false));
}

std::vector<SweepOperation> edits() {
    return {
        {"add net",
         {},
         [](F& h) {
             return throughInterface(h, [&](CIDMDataCtrl& c) {
                 unsigned net = 0;
                 return c.AddNetOnBlock(key(h, "TOP"), "APINET", net);
             });
         }},
        {"place instance",
         {},
         [](F& h) {
             return throughInterface(h, [&](CIDMDataCtrl& c) {
                 unsigned instance = 0;
                 return c.PlaceInstanceOnBlock("U77", key(h, "TOP"), key(h, "R"), instance);
             });
         }},
        {"set property",
         {},
         [](F& h) {
             return throughInterface(
                 h, [&](CIDMDataCtrl& c) { return c.SetAttrForObject(key(h, "U1"), "VALUE", "10k", false, false); });
         }},
        {"remove property",
         [](F& h) { ASSERT_TRUE(h.controller.setObjectAttributeOnBlock(h.uid("U1"), "VALUE", "10k", false)); },
         [](F& h) {
             return throughInterface(
                 h, [&](CIDMDataCtrl& c) { return c.RemoveObjectAttribute(key(h, "U1"), "VALUE", false); });
         }},
        {"set path property",
         {},
         [](F& h) {
             return throughInterface(
                 h, [&](CIDMDataCtrl& c) { return c.SetAttrForObject(key(h, "U1"), "VALUE", "22k", true, true); });
         }},
    };
}

TEST(IDMDataCtrlSweep, EveryRefusedCallLeavesTheDesignWholeOrChangedWhole) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    for (const SweepOperation& operation : edits())
        sweep.sweepWithUndoAndRedo(operation);
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

SweepOperation placeReuse(bool drawn) {
    return {drawn ? "place drawn reuse block" : "place reuse block", importHB, [drawn](F& h) {
                return throughInterface(h, [&](CIDMDataCtrl& c) {
                    unsigned instance = 0;
                    return c.PlaceReuseOnBlock("RB1", key(h, "TOP"), key(h, "HB"), sourceProject(drawn), "TOP",
                                               instance);
                });
            }};
}

// The reuse placement: the other design's block copied in, the instance placed and the constraints copied, whole
// or not at all, and a second client follows it.
TEST(IDMDataCtrlSweep, AReuseBlockIsPlacedWholeOrNotAtAll) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    sweep.sweep(placeReuse(false));
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

bool databaseHasBlock(F& h, const char* name) {
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    h.host.GetSnapshotByName(snapshot, "main");
    Quarry::ListT<Quarry::BlockInfo> found;
    snapshot->FindBlock(name, {}, found);
    return !found.IsEmpty();
}

// One reuse placement undone and redone without any refusal: after each walk the model, a fresh load and a second
// client's view agree, the copied block gone from the design after the undo and back after the redo.
TEST(IDMDataCtrlSweep, AnUndoneAndRedoneReusePlacementLeavesModelAndDatabaseTogether) {
    F h;
    SecondClient second(h);
    const auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        h.controller.RefreshData();
        h.sync();
        expectDatabaseAgrees(h, when);
        EXPECT_EQ(differencesFromFreshLoad(second.follow(), h.database()), "") << "the second client";
    };
    const SweepOperation placement = placeReuse(false);
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        placement.prepare(h);
    }
    h.controller.RefreshData();
    h.sync();
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&h.data);
        ASSERT_TRUE(placement.operation(h)) << testing::PrintToString(h.takeOutput());
    }
    agree("placed");
    ASSERT_TRUE(h.controller.undo()) << testing::PrintToString(h.takeOutput());
    agree("undone");
    EXPECT_FALSE(databaseHasBlock(h, "SUB"));
    ASSERT_TRUE(h.controller.redo()) << testing::PrintToString(h.takeOutput());
    agree("redone");
    EXPECT_TRUE(databaseHasBlock(h, "SUB"));
}

// A drawn block, copied through the merge library: a copy that cannot be bound goes again whoever edits it.
TEST(IDMDataCtrlSweep, ADrawnReuseBlockIsPlacedWholeOrNotAtAll) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    sweep.sweep(placeReuse(true));
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

// The undo of a reuse placement takes the copied block out again, and its redo brings it back, whatever call of
// either is refused.
TEST(IDMDataCtrlSweep, AReuseBlockPlacementIsUndoneAndRedoneWhole) {
    FaultSweep sweep;
    sweep.followWithSecondClient();
    sweep.sweepUndoAndRedo(placeReuse(false));
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

} // namespace
} // namespace NOL::TEST
