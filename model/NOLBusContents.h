#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER {

// The project's bus definitions: bus name to the member items of its definition, each item one normalised text
// ("A", "B[3]", "DATA[7:0]"; a range stays one item). Loaded from the host's map of bus name to member-list text;
// a member list that does not parse, or holds a direction, an assignment, a bare number or a bare range, leaves its
// bus undefined without a report. Names are compared exactly, case and blanks included.
class CNOLBusContents {
public:
    CNOLBusContents();
    ~CNOLBusContents();
    CNOLBusContents(const CNOLBusContents&) = delete;
    CNOLBusContents& operator=(const CNOLBusContents&) = delete;

    // Replaces the whole table.
    void load(const std::map<std::string, std::string>& definitions);
    // False, out untouched, when the bus is not defined; else out becomes its items.
    bool getContents(const std::string& busName, std::vector<std::string>& out) const;
    // False when the bus is not defined; else appends each item followed by one blank (out is not cleared).
    bool getContentsText(const std::string& busName, std::string& out) const;
    bool isDefined(const std::string& busName) const;
    // Changes with every load: what was read from the table before is stale when it differs.
    std::uint64_t getGeneration() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The member signals of a bus of that name as a load gives them: from the bus contents where they define the name
// ("DATA[1],DATA[0]"), else (or without contents) from the name itself. False, out empty, when neither gives
// members.
bool busMemberSignals(const CNOLBusContents* contents, const std::string& name, std::vector<std::string>& out);

} // namespace NOL::NOLDATALAYER
