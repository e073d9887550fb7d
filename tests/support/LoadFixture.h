#pragma once

#include "datastore/NOLData.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/ProjectFixture.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace NOL::TEST {

// A design file written by a host client with the database substitute, then opened again from the file, and a data
// provider of the engine attached to it ("NOL", snapshot "main"), open. The design:
//
// - TOP (top level): nets CLK_P and CLK_N (partners), A and B (partners), N1 (global), DATA[1] and DATA[0]; the bus
//   DATA[1:0] over DATA[1] and DATA[0], with the sub-bus DATA[0:0] over DATA[0]; nets DP_P and DP_N (partners)
//   and the buses BP over DP_P and BN over DP_N; the port IN on N1; instances U1 of
//   the symbol definition R (pins A, B; U1.A on N1), X1 and X2 of the component definition CPU (child block CHILD),
//   FU1 of the FUB definition F.
// - CHILD: the net CN and the instance U9 of R, its pin A on CN; the instance M1 of the component definition MID
//   (pin M, child block LEAF, which holds U7 of the symbol definition RL, pin A): TOP > X1 > M1 > U7 is three levels
//   deep.
// - On TOP as well: UD of the component definition DUP (two pins named P), the power symbol PW1 of PWR (pin V)
//   naming the global signal VCC, and FB1 and FB2 of the FUB definition FB (pin Y, child block FBBLK holding the
//   net FN).
// - OTHER, DRAWN (block type {1, 8} and the read-only sheet attribute), RO (the attribute only).
// - KINDS: one instance per component type set, labelled by the set ("T2", "T2_10", "T2_9_10", "T1", "T1_9",
//   "T1_9_10", "T10_4", "T1_3").
// - Groups: G1 (user group owned by TOP: CLK_P), G2 (user group owned by G1: N1), GI (user group owned by TOP: U1
//   and X1), GX (user group owned by OTHER), GEN (a general group owned by TOP).
//
// idx maps every name above to its record's index ("TOP", "CLK_P", "U1", "U1.A", "G1" ...). Write-through is off
// while the fixture lives.
// Brings a symbol ("library:name") into the design as the host's converter does: a port component definition of
// that name with one pin P, whose direction the name gives (IN, OUT, BI, TRI, OCL, OEM, ANALOG; any other: Any),
// written in one transaction of the host's session; a definition the design holds already is not written again.
class PortSymbolConverter : public NOLDATALAYER::CNOLData::CSymbolConverter {
public:
    explicit PortSymbolConverter(Quarry::QRYPI& host) : m_host(host) {}
    bool convert(const std::string& symbol) override;

private:
    Quarry::QRYPI& m_host;
    std::set<std::string> m_converted;
};

class LoadFixture {
public:
    LoadFixture();
    // With shareDesign the design is written once per process and each fixture opens a copy of that file: the
    // same records under the same indexes, without writing them again (a sweep makes thousands of fixtures).
    explicit LoadFixture(bool shareDesign);
    ~LoadFixture();
    LoadFixture(const LoadFixture&) = delete;
    LoadFixture& operator=(const LoadFixture&) = delete;

    // The model object bound to the record of that name; null when none is loaded.
    NOLDATALAYER::CNOLDsgnObj* loaded(const std::string& name);
    // Opens TOP; fails the test when it cannot.
    NOLDATALAYER::CNOLDsgnObj* openTop();
    // Every registered object not in edit state 0.
    std::vector<std::string> changedObjects();
    std::size_t objectCount();

    std::filesystem::path file;
    std::string designName;
    Quarry::QRYPI host;
    std::map<std::string, Quarry::Index> idx;
    CapturingOutput output;
    PortSymbolConverter converter{host};
    NOLDATALAYER::CNOLData data;

private:
    NOLDATALAYER::CNOLSrcUpdateGuard m_modelOnly{false};
};

} // namespace NOL::TEST
