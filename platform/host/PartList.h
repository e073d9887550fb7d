#pragma once

// The project's part list: which parts (by part number) the project knows, the symbol each one places and, per
// slot, the pin numbers of the symbol's pins. The project description names the file (<partLibrary path="..."/>
// inside <file>). An XML file:
//
//   <parts>
//     <part number="RN-2" symbol="demo:RN" slots="2">
//       <slot index="0"><pin name="A" number="1"/><pin name="B" number="8"/></slot>
//       <slot index="1"><pin name="A" number="2"/><pin name="B" number="7"/></slot>
//     </part>
//   </parts>
//
// `number` and `symbol` ("library:name", or a bare name) are required and not empty; part numbers are unique.
// `slots` is the part's number of slots, 1 to 1024 (default 1); a <slot>'s `index` runs from 0 to slots - 1 and is
// given once per part; pin names are unique within a slot and pin numbers are any text that is not empty. Anything
// else is malformed, as a project description is (ProjectDescription.h): reading fails with the file, the line
// and what is wrong.

#include "platform/host/HostExport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NProjectTools {

struct SPartPin {
    std::string name;
    std::string number;

    friend bool operator==(const SPartPin&, const SPartPin&) = default;
};

struct SPart {
    std::string number;
    std::string symbol;
    int slots = 1;
    // Slot index to its pins, in file order; a slot the file does not list has none.
    std::map<int, std::vector<SPartPin>> pins;
};

class NOL_HOST_API CPartList {
public:
    // Reads and checks the file (a UTF-8 path); null with "<file>:<line>: <problem>" in `error` when it cannot.
    static std::shared_ptr<const CPartList> read(const std::string& path, std::string& error);

    // The part of that number (exact); null when the list has none.
    const SPart* find(const std::string& number) const;
    const std::vector<SPart>& parts() const { return m_parts; }

private:
    friend class CPartListReader;
    std::vector<SPart> m_parts;
};

} // namespace NProjectTools
