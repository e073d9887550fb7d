#pragma once

// Symbol files: one file per symbol of a symbol library, the host's own format, which the symbol conversion reads
// and the data store's stamp check reads the revision stamp of. A text file of lines of at most 1023 bytes (a
// final "\r" is dropped), blank lines and lines starting with "#" ignored:
//
//   |R 2026-12-01 10:00        the revision stamp: any text after "|R "; the first line of the file
//   |T symbol placeable        the component types, at most one such line (default: symbol placeable)
//   |P VCC POWER               one pin: its name and its direction, one line per pin, in order
//   |G GND                     power and ground symbols: the global signal they stand for
//
// Types are the keywords symbol, hierarchical, global, port, placeable, physical, programmable. Directions are the
// short keywords of the pin directions 1 to 13: IN OUT BI TRI OCL OEM POWER GROUND ANALOG BH ANY DI NC (exact
// case). Anything else (an unknown tag or keyword, a pin without direction or given twice, a second |R, |T or |G,
// a line too long, no |R first) makes the file unreadable; the reason names the file and the line.
//
// Where the file of a symbol lies depends on the design flow: for the NETLIST flow in the library's folder, as
// <library folder>/SYM/<name>; for every other flow under the project's folder, as
// <project folder>/SymbolLibs/<partition>/sym/<name>.

#include "platform/host/HostExport.h"
#include "platform/quarry/QuarryValues.h"

#include <string>
#include <vector>

namespace NProjectTools {

// The longest line a symbol file may hold, in bytes.
inline constexpr std::size_t maxSymbolFileLine = 1023;

struct SSymbolPin {
    std::string name;
    Quarry::EPinType direction = Quarry::ePinNone;
};

struct SSymbolFile {
    std::string stamp;
    std::vector<Quarry::ECompType> types;
    std::vector<SSymbolPin> pins;
    // Empty for a symbol that stands for no global signal.
    std::string globalSignal;
};

// Reads the symbol file at `path` (UTF-8). False with "<path>:<line>: <problem>" (or "<path>: <problem>" when the
// file cannot be read) in `error`.
NOL_HOST_API bool readSymbolFile(const std::string& path, SSymbolFile& out, std::string& error);

// The file of the symbol `name` of the library `partition`, as described above, with "/" between the parts it
// adds. `libraryFolder` is the library's folder (used by the NETLIST flow; empty: the project has no such library,
// and the answer is empty); `projectFile` the project file, whose folder the other flows start from.
NOL_HOST_API std::string symbolFileLocation(bool netlistFlow, const std::string& libraryFolder,
                                            const std::string& projectFile, const std::string& partition,
                                            const std::string& name);

// The direction of a short keyword ("IN" 1 ... "NC" 13); ePinNone for any other word.
NOL_HOST_API Quarry::EPinType pinDirectionOfKeyword(const std::string& keyword);
// The short keyword of a direction 1 to 13; empty for any other value.
NOL_HOST_API std::string keywordOfPinDirection(Quarry::EPinType direction);

} // namespace NProjectTools
