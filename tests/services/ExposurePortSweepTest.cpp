// The "Add nets with ports" dialog's extended exposure when the user also asks for a block port, whose symbol the host
// converts into the design on the way, or for a global-net symbol, whose definition the host checks and the engine
// imports before the pins are exposed: every call of the database refused in turn (the host's among them), the
// exposure and its undo and redo, with a second client following.

#include "app/NOLApp.h"
#include "datastore/NOLDataConfig.h"
#include "grid/NOLExtExposeData.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/SymbolConversion.h"
#include "tests/app/EngineHost.h"
#include "tests/support/ExposeItems.h"
#include "tests/support/FaultSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using F = SweepFixture;
using NOLVIEWS::CNOLExExposedPrimaryItem;

// The dialog over U1, its pin B given what `choose` sets, applied as the grid's command does.
SweepOperation exposureOfB(const std::string& what, const std::function<void(F&, CNOLExExposedPrimaryItem&)>& choose,
                           const std::function<void(F&)>& prepare = {}) {
    return {what, prepare, [choose](F& h) {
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

// The stand-in host attached to the engine for a test, its symbol check answering over the design of the run at
// hand (each run's preparation points it there): CheckSymbol finds the definitions that design holds.
class AttachedHost {
public:
    AttachedHost() {
        std::string error;
        m_project = NProjectTools::CProjectDescription::parse(
            R"(<project flow="SK" name="Sweep"><file design="NOL" snapshot="main"/></project>)", "sweep project", ".",
            error);
        EXPECT_TRUE(m_project) << error;
        NOLAPP::CNOLApp::instance()->attachHost(m_env.face);
    }
    ~AttachedHost() {
        m_env.host->application().setSymbolConversion(nullptr);
        NOLAPP::CNOLApp::destroy();
    }
    AttachedHost(const AttachedHost&) = delete;
    AttachedHost& operator=(const AttachedHost&) = delete;

    void checkSymbolsOf(F& h) {
        m_env.host->application().setSymbolConversion(
            std::make_shared<NProjectTools::CSymbolConversion>(m_project, h.host));
    }

private:
    SEngineHost m_env;
    std::shared_ptr<const NProjectTools::CProjectDescription> m_project;
};

// The global-net symbol GSYM of the library "lib" as a host client brings it in: a definition naming the global
// signal GNET, with the power pin G, imported, and its instance GS0 on TOP naming GNET too, so that the dialog lists
// it among the global nets.
void bringInGlobalNetSymbol(F& h) {
    const std::string global = h.data.getDataConfig().getGlobalSignalAttrName();
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        h.host.GetSnapshotByName(snapshot, "main");
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IComp> definition;
        ASSERT_TRUE(
            writable->AddCompDefinition(definition, "lib", "GSYM", {Quarry::eCompSymbol, Quarry::eCompGlobalSignal}));
        ASSERT_TRUE(definition->SetAttribute(global, "GNET", Quarry::eAttrDefinition));
        Quarry::MutableContainerT<Quarry::IPin> pin;
        ASSERT_TRUE(definition->AddPin(pin, "G", Quarry::ePinPower));
        definition->GetIndex(h.idx["GSYM"]);
    }
    NOLDATALAYER::CNOLObjectUID definition, placed;
    ASSERT_TRUE(h.controller.importComponent("lib", "GSYM", "", definition));
    ASSERT_TRUE(h.controller.putComponentOnBlock("GS0", h.uid("TOP"), definition, placed, false, false));
    ASSERT_TRUE(h.controller.setObjectAttributeOnBlock(placed, global, "GNET", true));
    std::vector<NOLDATALAYER::GlobalNet2SymbolDef> listed;
    h.data.getGlobalNets2SymDef(listed);
    ASSERT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const NOLDATALAYER::GlobalNet2SymbolDef& entry) {
        return entry.net == "GNET" && entry.partition == "lib" && entry.symbol == "GSYM" &&
               entry.definition == definition;
    }));
}

// B given the new net GNET and, as the dialog's global-net command fills the row from that list, the symbol GSYM: the
// host checks the symbol, the engine imports its definition and then exposes B, placing an instance of GSYM on the
// net. A symbol whose definition cannot be imported, or which cannot be placed or joined to the net, is reported and
// the pin is exposed all the same, without it.
SweepOperation exposureWithGlobalNetSymbol(AttachedHost& host) {
    const auto onGNET = [](F&, CNOLExExposedPrimaryItem& b) { b.setNetName("GNET"); };
    SweepOperation operation = exposureOfB(
        "extended exposure with a global-net symbol",
        [onGNET](F& h, CNOLExExposedPrimaryItem& b) {
            b.setGlobalPinSymbol({true, "lib", "GSYM", h.uid("GSYM")});
            onGNET(h, b);
        },
        [&host](F& h) {
            host.checkSymbolsOf(h);
            bringInGlobalNetSymbol(h);
        });
    operation.withoutStep = exposureOfB("", onGNET).operation;
    // The controller's report of an import that gave no definition; the connection's that could not join the
    // symbol's pin to the net.
    operation.stepReports = {"(101) ", "(100) "};
    return operation;
}

TEST(ExposurePortSweep, AnExposureWithAGlobalNetSymbolIsWholeOrWithoutTheSymbolOrNotAtAll) {
    AttachedHost host;
    FaultSweep sweep;
    sweep.followWithSecondClient();
    sweep.sweepWithUndoAndRedo(exposureWithGlobalNetSymbol(host));
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
}

} // namespace
} // namespace NOL::TEST
