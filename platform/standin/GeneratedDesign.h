#pragma once

// The generated design the benchmarks measure on, written through the design database. Portable (no POSIX or
// process headers): the benchmarks and the stand-in host's sample generator ("generate-sample DIR large") both
// write it, so both measure the same design.

#include "platform/quarry/Quarry.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOLBENCH {

// The generated design: a top block of kComps instances of kDefs definitions of kPinsPerComp pins, each pin on one
// of kNets nets, and kBuses buses of kNetsPerBus nets.
constexpr int kNets = 50000;
constexpr int kComps = 10000;
constexpr int kPinsPerComp = 20;
constexpr int kBuses = 2000;
constexpr int kNetsPerBus = 8;
constexpr int kDefs = 10;

// Names with a number: "N" 12 -> "N12". (Built by appending: GCC 12 warns wrongly on "literal" + std::string
// chains at -O3.)
inline std::string numbered(const char* prefix, int n) {
    std::string s(prefix);
    s.append(std::to_string(n));
    return s;
}

inline void check(const Quarry::Result& r, const char* what) {
    if (!r)
        throw std::runtime_error(std::string(what) + ": " + r.GetMessage());
}

// Creates the design databaseName in file, with its snapshot "main", through host; the snapshot.
inline Quarry::ContainerT<const Quarry::ISnapshot> createDesign(Quarry::QRYPI& host, const std::string& file,
                                                                const std::string& databaseName) {
    using namespace Quarry;
    ProjectData data;
    data.databaseName = databaseName;
    data.location = file;
    data.create = true;
    check(host.CreateQRY(data), "CreateQRY");
    check(host.CreateSnapshot("main"), "CreateSnapshot");
    ContainerT<const ISnapshot> snap;
    check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
    return snap;
}

// The size of a generated design and what it holds beside the top block's instances, nets and buses: the default is
// the design above.
struct DesignShape {
    int nets = kNets;
    int comps = kComps;
    int buses = kBuses;
    // Pin P0 of every instance on the one net "GND" instead of its own.
    bool groundNet = false;
    // A drawn block "TOP_DRAWN" holding a copy of the top block's nets, buses and instances.
    bool drawnCopy = false;

    // The same design divided by a factor: nets, instances and buses.
    DesignShape scaled(int divisor) const {
        DesignShape out = *this;
        out.nets /= divisor;
        out.comps /= divisor;
        out.buses /= divisor;
        return out;
    }
};

// The project's bus contents for the generated buses: "B<n>" followed by busSuffix, to its member nets.
inline std::map<std::string, std::string> generatedBusContents(const char* busSuffix,
                                                               const DesignShape& shape = DesignShape()) {
    std::map<std::string, std::string> contents;
    for (int b = 0; b < shape.buses; ++b) {
        std::string members;
        for (int k = 0; k < kNetsPerBus; ++k) {
            if (k)
                members += ",";
            members += numbered("N", (b * kNetsPerBus + k) % shape.nets);
        }
        contents[numbered("B", b) + busSuffix] = members;
    }
    return contents;
}

// Writes the generated design of that shape to file as design databaseName, snapshot "main", in one transaction.
// Buses are named "B<n>" followed by busSuffix.
inline void writeGeneratedDesign(const std::string& file, const std::string& databaseName, const char* busSuffix,
                                 const DesignShape& shape = DesignShape()) {
    using namespace Quarry;
    QRYPI host;
    const ContainerT<const ISnapshot> snap = createDesign(host, file, databaseName);
    check(snap->BeginTransaction(), "BeginTransaction");
    {
        MutableContainerT<ISnapshot> s;
        check(LockerT<ISnapshot>::Lock(snap, s), "lock snapshot");
        std::vector<MutableContainerT<IComp>> defs(kDefs);
        for (int d = 0; d < kDefs; ++d) {
            check(s->AddCompDefinition(defs[d], "lib", numbered("DEF", d), {eCompSymbol, eCompPlaceable}),
                  "AddCompDefinition");
            for (int p = 0; p < kPinsPerComp; ++p) {
                MutableContainerT<IPin> pin;
                check(defs[d]->AddPin(pin, numbered("P", p), ePinBidirectional), "AddPin");
            }
        }
        const auto fill = [&](const char* blockName, bool top) {
            MutableContainerT<IBlock> block;
            check(s->AddBlock(block, blockName, top), "AddBlock");
            MutableContainerT<IConfig> cfg;
            check(s->AddDefaultConfig(cfg, blockName), "AddDefaultConfig");
            std::vector<MutableContainerT<INet>> nets(shape.nets);
            for (int i = 0; i < shape.nets; ++i)
                check(block->AddNet(nets[i], numbered("N", i), {eNetSignal, eNetConnectivity}), "AddNet");
            MutableContainerT<INet> ground;
            if (shape.groundNet)
                check(block->AddNet(ground, "GND", {eNetSignal, eNetConnectivity}), "AddNet");
            for (int b = 0; b < shape.buses; ++b) {
                MutableContainerT<IBus> bus;
                check(block->AddBus(bus, numbered("B", b) + busSuffix), "AddBus");
                ListT<ContainerT<const INet>> members;
                for (int k = 0; k < kNetsPerBus; ++k)
                    members.Add(nets[(b * kNetsPerBus + k) % shape.nets]);
                check(bus->ReplaceNets(members), "ReplaceNets");
            }
            for (int c = 0; c < shape.comps; ++c) {
                MutableContainerT<IComp> comp;
                check(block->AddComp(comp, defs[c % kDefs], numbered("U", c)), "AddComp");
                IteratorT<const IPin> pins;
                check(comp->GetIterPins(pins), "GetIterPins");
                int j = 0;
                for (auto p : pins) {
                    MutableContainerT<IPin> pin;
                    check(LockerT<IPin>::Lock(p, pin), "lock pin");
                    MutableContainerT<INet>& net =
                        shape.groundNet && j == 0 ? ground : nets[(c * kPinsPerComp + j) % shape.nets];
                    check(net->Connect(*pin, -2), "Connect");
                    ++j;
                }
            }
            return block;
        };
        fill("TOP", true);
        if (shape.drawnCopy) {
            MutableContainerT<IBlock> drawn = fill("TOP_DRAWN", true);
            check(drawn->SetType({eBlockLogical, eBlockDrawn}), "drawn block type");
        }
    }
    check(snap->CommitTransaction(), "CommitTransaction");
    check(host.CloseQRY(), "CloseQRY");
}

} // namespace NOLBENCH
