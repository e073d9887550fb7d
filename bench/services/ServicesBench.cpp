// The data-access API's reads on the generated design scaled to 50,000 pins (2,500 instances of 20 pins, 12,500
// nets), TOP loaded before timing: every net of TOP and every pin on each net (UID, name, slot type, and each net's
// name) through the provider's wrappers, against the database substitute reading the same records through its own
// interface on the same open design, in the same run. Limit: 3 times. Exits non-zero past the limit.

#include "bench/support/DesignFixture.h"
#include "services/IDMDataProv.h"
#include "services/IDMObjects.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace NOLBENCH;
using namespace NOL::IDM_API;

namespace {

constexpr const char* kDesign = "services-bench";
constexpr int kRounds = 5;
constexpr double kLimit = 3.0;

// Through the API: what a sibling tool reads.
std::size_t readThroughApi(const CIDMDataProv& prov, unsigned top) {
    std::size_t touched = 0;
    std::unique_ptr<CIDMObject> block;
    if (!prov.GetIDMObject(top, block))
        throw std::runtime_error("no wrapper of TOP");
    std::set<unsigned> nets;
    block->GetAllLinkedType(nets, CIDMNet::isType);
    std::unique_ptr<CIDMObject> net, pin;
    std::string name;
    for (unsigned netUID : nets) {
        if (!prov.GetIDMObject(netUID, net) || !net->GetName(name))
            continue;
        touched += name.size();
        std::set<unsigned> pins;
        net->GetAllLinkedType(pins, CIDMPin::isType);
        for (unsigned pinUID : pins) {
            if (!prov.GetIDMObject(pinUID, pin))
                continue;
            unsigned uid = 0;
            ESlotType type = eSlotAny;
            pin->GetUID(uid);
            pin->GetName(name);
            static_cast<CIDMPin*>(pin.get())->GetSlotType(type);
            touched += uid != 0 && type != eSlotMax;
        }
    }
    return touched;
}

// The same records straight from the database: the block's nets, each net's pins, their names and types.
std::size_t readThroughDatabase(Quarry::QRYPI& host) {
    std::size_t touched = 0;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    check(host.GetSnapshotByName(snapshot, "main"), "GetSnapshotByName");
    Quarry::IUIDManager records;
    snapshot->GetUIDManager(records);
    Quarry::ListT<Quarry::BlockInfo> found;
    check(snapshot->FindBlock("TOP", {}, found), "FindBlock");
    Quarry::ContainerT<const Quarry::IBlock> block;
    check(records.GetBlock(block, found.GetHead().GetIndex()), "GetBlock");
    Quarry::IteratorT<const Quarry::INet> nets;
    block->GetIterNets(nets);
    Quarry::String name;
    for (std::size_t i = 0; i < nets.GetCount(); ++i) {
        const Quarry::ContainerT<const Quarry::INet> net = nets.GetAt(i);
        Quarry::Index index;
        net->GetIndex(index);
        net->GetLabel(name);
        touched += name.size();
        Quarry::ListT<Quarry::Index> connected;
        net->GetListConnected(connected);
        for (const Quarry::Index& pinIndex : connected) {
            Quarry::ContainerT<const Quarry::IPin> pin;
            if (!records.GetPin(pin, pinIndex))
                continue;
            Quarry::Index own;
            Quarry::EPinType type = Quarry::ePinNone;
            pin->GetIndex(own);
            pin->GetName(name);
            pin->GetType(type);
            touched += !own.IsEmpty() && type != Quarry::ePinNone;
        }
    }
    return touched;
}

double best(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

} // namespace

int main() {
    try {
        const DesignShape shape = DesignShape().scaled(4);
        CDesignFixture fixture(writtenDesign((workDir("services-bench-") / "design.qdb").string(), kDesign, shape));
        fixture.openInEngine(kDesign);
        handOverData(fixture.data.get());
        CIDMDataProv prov;
        if (!prov.Init())
            throw std::runtime_error("the provider cannot take the data store");
        unsigned top = 0;
        if (!prov.OpenBlockByName("TOP", top))
            throw std::runtime_error("the provider cannot open TOP");

        std::vector<double> api, database;
        std::size_t apiTouched = 0, databaseTouched = 0;
        for (int round = 0; round < kRounds; ++round) {
            api.push_back(seconds([&] { apiTouched = readThroughApi(prov, top); }));
            database.push_back(seconds([&] { databaseTouched = readThroughDatabase(fixture.host); }));
        }
        std::printf("services: %d nets, %d instances of %d pins; %zu records through the API, %zu from the database\n",
                    shape.nets, shape.comps, kPinsPerComp, apiTouched, databaseTouched);
        const bool ok = reportRatio("ReadNetsAndPins (best of 5)", best(api), best(database), kLimit);
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_services: %s\n", error.what());
        return 2;
    }
}
