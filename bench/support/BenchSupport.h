#pragma once

// What the benchmarks share: the generated design they measure on, written through the design database, and the
// small helpers around it.

#include "platform/quarry/Quarry.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>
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

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A directory of this process under the temporary directory, made on first use.
inline std::filesystem::path workDir(const char* prefix) {
    static const std::filesystem::path dir = [prefix] {
        auto d = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A value of /proc/self/status in kB ("VmHWM:" ...), -1 when absent.
inline long statusKB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::string(key).size());
    return -1;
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

// Writes the generated design to file as design databaseName, snapshot "main", in one transaction. Buses are named
// "B<n>" followed by busSuffix.
inline void writeGeneratedDesign(const std::string& file, const std::string& databaseName, const char* busSuffix) {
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
        MutableContainerT<IBlock> top;
        check(s->AddBlock(top, "TOP", true), "AddBlock");
        MutableContainerT<IConfig> cfg;
        check(s->AddDefaultConfig(cfg, "TOP"), "AddDefaultConfig");
        std::vector<MutableContainerT<INet>> nets(kNets);
        for (int i = 0; i < kNets; ++i)
            check(top->AddNet(nets[i], numbered("N", i), {eNetSignal, eNetConnectivity}), "AddNet");
        for (int b = 0; b < kBuses; ++b) {
            MutableContainerT<IBus> bus;
            check(top->AddBus(bus, numbered("B", b) + busSuffix), "AddBus");
            ListT<ContainerT<const INet>> members;
            for (int k = 0; k < kNetsPerBus; ++k)
                members.Add(nets[(b * kNetsPerBus + k) % kNets]);
            check(bus->ReplaceNets(members), "ReplaceNets");
        }
        for (int c = 0; c < kComps; ++c) {
            MutableContainerT<IComp> comp;
            check(top->AddComp(comp, defs[c % kDefs], numbered("U", c)), "AddComp");
            IteratorT<const IPin> pins;
            check(comp->GetIterPins(pins), "GetIterPins");
            int j = 0;
            for (auto p : pins) {
                MutableContainerT<IPin> pin;
                check(LockerT<IPin>::Lock(p, pin), "lock pin");
                check(nets[(c * kPinsPerComp + j) % kNets]->Connect(*pin, -2), "Connect");
                ++j;
            }
        }
    }
    check(snap->CommitTransaction(), "CommitTransaction");
    check(host.CloseQRY(), "CloseQRY");
}

} // namespace NOLBENCH
