#pragma once

// The stand-in host's sample project, written into a folder:
//   demo.prj          a project description of the design "demo", snapshot "main", symbol library "demo"
//   missing.prj       a description whose design file does not exist (design "missing")
//   design/demo.qdb   the design: top block TOP with a microcontroller, a memory, a connector, two resistors,
//                     two unconnected eight-pin headers J2 and J3 and a child block SUB; nets with the bus DATA[7:0],
//                     the differential pair USB_P/USB_N, global VCC and GND; ports on both blocks. With `large`, the
//                     benchmarks' generated design instead (GeneratedDesign.h).
//   symbols/SYM/      the symbol library the description names: one symbol file per definition of the design and
//                     the supply symbols VCC and GND (platform/host/SymbolFile.h)
//   parts.xml         the part list the description names: a part of each definition, the resistor a two-slot
//                     part "RN-2" (platform/host/PartList.h); not with `large`
//   KestrelSettings.xml  the host's settings file
//   connect.nfs       connectivity text of one record without headers: pin k to net IOk for k = 1 to 8, the lines
//                     "k<TAB>IOk"; imported onto the free headers J2 and J3. Not with `large`
// The same records and bytes every time. Everything is written into a temporary folder beside the target and moved
// in afterwards, demo.prj last: a run that was cut short leaves no demo.prj, and the next run starts over.

#include <string>
#include <utility>
#include <vector>

namespace Standin {

// What a design holds, as the transcript tells it.
struct SDesignCounts {
    int topBlocks = 0;
    int childBlocks = 0;
    int instances = 0;
    int pins = 0; // pins of placed instances
    int nets = 0;
    int buses = 0;
    int diffPairs = 0;

    // "1 top block, 1 child block, 8 instances, 63 pins, 27 nets, 1 bus, 1 diff pair"
    std::string describe() const;
    friend bool operator==(const SDesignCounts&, const SDesignCounts&) = default;
};

struct SSampleResult {
    bool generated = false; // false: a complete sample was there and is reused
    SDesignCounts counts;
};

class CSampleProject {
public:
    static constexpr const char* descriptionFile = "demo.prj";
    static constexpr const char* missingDescriptionFile = "missing.prj";
    static constexpr const char* designFile = "design/demo.qdb";
    static constexpr const char* designName = "demo";
    static constexpr const char* partListFile = "parts.xml";
    static constexpr const char* connectivityFile = "connect.nfs";

    // Writes the sample into `folder` (UTF-8) unless demo.prj is there; counts the design either way. A sample
    // reused without connect.nfs (made before the file was part of it) gains the file. False with the reason in
    // `error` when it cannot.
    static bool generate(const std::string& folder, bool large, SSampleResult& result, std::string& error);

    // The bytes of connect.nfs.
    static std::string connectivityText();

    // The settings file's keys and values (one item each).
    static const std::vector<std::pair<std::string, std::string>>& settings();

    // Counts the records of a design file, opened read-only for this call.
    static bool countDesign(const std::string& file, SDesignCounts& counts, std::string& error);
};

} // namespace Standin
