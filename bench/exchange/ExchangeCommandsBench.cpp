// The connectivity import and export commands through the grid command executor of a document of TOP, on a
// generated block of 25 instances with 2,000 pins each (50,000 pins) and 10,000 nets that exist already, each
// against its baseline in the same run:
//   Import / Connect   limit 1.5 x: a plain import from the clipboard of 2,000 "pin TAB net" lines onto the 25
//                      selected instances (50,000 connections) against the controller making the same connections
//                      with connectSignalToSlot in one transaction
//   Export / Walk      limit 3 x: the export of the 25 connected instances to the clipboard against walking the same
//                      pins and nets with getConnect and writing the same table with the clipboard writer
// Each connecting round is taken back before the next. Run it from a Release build without sanitizers:
// bench_exchange_commands.

#include "bench/support/DesignFixture.h"
#include "bench/support/DocumentFixture.h"
#include "controller/NOLController.h"
#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLConnectivityStream.h"
#include "gridcmd/NOLFindConnectedNet.h"
#include "gui/NativeSystem.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace NOLBENCH;
namespace DL = NOL::NOLDATALAYER;

constexpr int kInstances = 25;
constexpr int kPins = 2000;
constexpr int kNetCount = 10000;
constexpr int kRounds = 3;

std::filesystem::path benchDir() {
    return workDir("exchange-commands-bench-");
}

// TOP: the nets N0 to N9999 and the instances U0 to U24 of one definition with the pins P0 to P1999, unconnected.
void writeDesign(const std::string& file, const std::string& name) {
    using namespace Quarry;
    QRYPI host;
    const ContainerT<const ISnapshot> snap = createDesign(host, file, name);
    check(snap->BeginTransaction(), "BeginTransaction");
    {
        MutableContainerT<ISnapshot> s;
        check(LockerT<ISnapshot>::Lock(snap, s), "lock snapshot");
        MutableContainerT<IComp> definition;
        check(s->AddCompDefinition(definition, "lib", "WIDE", {eCompSymbol, eCompPlaceable}), "AddCompDefinition");
        for (int p = 0; p < kPins; ++p) {
            MutableContainerT<IPin> pin;
            check(definition->AddPin(pin, numbered("P", p), ePinBidirectional), "AddPin");
        }
        MutableContainerT<IBlock> block;
        check(s->AddBlock(block, "TOP", true), "AddBlock");
        MutableContainerT<IConfig> config;
        check(s->AddDefaultConfig(config, "TOP"), "AddDefaultConfig");
        for (int n = 0; n < kNetCount; ++n) {
            MutableContainerT<INet> net;
            check(block->AddNet(net, numbered("N", n), {eNetSignal, eNetConnectivity}), "AddNet");
        }
        for (int c = 0; c < kInstances; ++c) {
            MutableContainerT<IComp> comp;
            check(block->AddComp(comp, definition, numbered("U", c)), "AddComp");
        }
    }
    check(snap->CommitTransaction(), "CommitTransaction");
    check(host.CloseQRY(), "CloseQRY");
}

// Pin Pk of every instance goes to net N(5k): 2,000 of the nets, each on 25 pins.
std::string netOfPin(int pin) {
    return numbered("N", pin * 5 % kNetCount);
}

class CExchangeDocument : public CDocumentFixture {
public:
    CExchangeDocument(const std::string& file, const std::string& name)
        : CDocumentFixture(file, name, benchDir() / "settings", 1000, 700) {
        if (selectInstances(sheet(), kInstances) != kInstances)
            throw std::runtime_error("fewer than 25 instance heads");
        std::vector<int> heads;
        sheet().getGridCtrl()->getSelectionHandler()->getSelectedHeads(1, heads);
        sheet().getGridAdapter()->getHeadUIDs(m_instances, heads);
        sheet().getGridAdapter()->getCommonBlockUID(m_block, heads);
        for (int p = 0; p < kPins; ++p)
            m_text += numbered("P", p) + "\t" + netOfPin(p) + "\n";
    }

    NOL::NOLCTRL::CNOLController& controller() const { return *sheet().getController(); }
    DL::CNOLData& data() const { return *sheet().getProject()->getData(); }
    // Takes the connections back: every instance disconnected, as one operation.
    void disconnect() const {
        const bool done = controller().runAsOne([&] {
            for (const DL::CNOLObjectUID& instance : m_instances)
                if (!controller().disconnectNetsFromInstance(instance))
                    return false;
            return true;
        });
        if (!done)
            throw std::runtime_error("the disconnection failed");
        controller().RefreshData();
    }

    double import() const {
        NOL::NOLClipboard::putClipboardText(m_text);
        const double time = seconds([&] {
            NOL::NOLAPP::CNOLCmdImportConnectionsClip command;
            sheet().execute(command);
        });
        expectConnected();
        return time;
    }
    double connect() const {
        const double time = seconds([&] {
            const DL::CNOLDsgnObj* top = data().getObject(m_block);
            const bool done = controller().runAsOne([&] {
                for (int p = 0; p < kPins; ++p) {
                    const DL::CNOLDsgnNet* net = NOL::GRIDCTRL::findConnectedNetByName(&data(), top, netOfPin(p));
                    if (!net)
                        return false;
                    for (const DL::CNOLObjectUID& instance : m_instances)
                        if (!controller().connectSignalToSlot(net->getUID(), instance, numbered("P", p)))
                            return false;
                }
                return true;
            });
            if (!done)
                throw std::runtime_error("the connections failed");
            controller().RefreshData();
        });
        expectConnected();
        return time;
    }
    double exportTable() const {
        return seconds([&] {
            NOL::NOLAPP::CNOLCmdExportConnectionsClip command;
            sheet().execute(command);
        });
    }
    // The pins and nets walked with getConnect into the same table, written with the clipboard writer.
    double walk() const {
        return seconds([&] {
            NOL::CNOLConnectivityTable table;
            for (const DL::CNOLObjectUID& uid : m_instances) {
                const DL::CNOLDsgnObj* instance = data().getObject(uid);
                const int record = table.addRecord();
                DL::CNOLDsgnObjIters pins;
                instance->getConnect(pins, DL::CNOLDsgnPin::isType);
                for (; pins.current != pins.last; ++pins.current) {
                    DL::CNOLDsgnObjIters nets;
                    (*pins.current)->getConnect(nets, DL::CNOLDsgnNet::isType);
                    for (; nets.current != nets.last; ++nets.current)
                        table.addEntry(record, {(*nets.current)->getName(), (*pins.current)->getName(), 0});
                }
                table.setHeader(record, NOL::connectivitySymbolName, "WIDE");
                table.setHeader(record, NOL::connectivityPartition, "lib");
            }
            NOL::CNOLConnectivityClipWriter writer;
            if (!writer.write(table) || !writer.publish())
                throw std::runtime_error("the writer refused the table");
        });
    }

private:
    void expectConnected() const {
        DL::CNOLDsgnObjIters nets;
        data().getObject(m_instances.back())->getConnect(nets, DL::CNOLDsgnPin::isType);
        int connected = 0;
        for (; nets.current != nets.last; ++nets.current) {
            DL::CNOLDsgnObjIters on;
            (*nets.current)->getConnect(on, DL::CNOLDsgnNet::isType);
            connected += on.current != on.last;
        }
        if (connected != kPins)
            throw std::runtime_error("the last instance has " + std::to_string(connected) + " connected pins");
    }

    std::vector<DL::CNOLObjectUID> m_instances;
    DL::CNOLObjectUID m_block;
    std::string m_text;
};

} // namespace

int main() {
    int status = 0;
    const std::string workDirectory = benchDir().string();
    setenv("WDIR", workDirectory.c_str(), 1);
    try {
        if (!lt::gui::native::startControlsAndOle())
            throw std::runtime_error("no clipboard");
        const std::string file = (benchDir() / "wide.qdb").string();
        writeDesign(file, "exchange-wide");
        CExchangeDocument document(file, "exchange-wide");
        std::vector<double> imports, connects, exports, walks;
        // A round of each first fills the caches and the allocator's pools.
        for (int round = 0; round <= kRounds; ++round) {
            const double imported = document.import();
            const double exported = document.exportTable();
            const double walked = document.walk();
            document.disconnect();
            const double connected = document.connect();
            document.disconnect();
            if (round == 0)
                continue;
            imports.push_back(imported);
            exports.push_back(exported);
            walks.push_back(walked);
            connects.push_back(connected);
        }
        std::printf("\nSummary (means of %d rounds, same run; %d instances, %d pins, %d nets):\n", kRounds, kInstances,
                    kInstances * kPins, kNetCount);
        if (!reportRatio("plain import / connectSignalToSlot in one transaction", mean(imports), mean(connects), 1.5))
            status = 1;
        if (!reportRatio("export / getConnect walk and writer", mean(exports), mean(walks), 3))
            status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    lt::gui::native::stopOle();
    std::error_code ec;
    std::filesystem::remove_all(benchDir(), ec);
    return status;
}
