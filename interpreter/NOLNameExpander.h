#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NOL::NOLINTERPRETER {

// Builds every name made of one part per group, in order: groups {A, B} and {1, 2} give A1, A2, B1, B2 (the
// first group varies slowest). This is how CLK_[1:0]_EN or A[1:0]B[0:1] stand for several signals.
class CNOLNameExpander {
public:
    // Forgets every group.
    void reset() { m_groups.clear(); }
    // Opens a new, empty group after the current one.
    void beginGroup() { m_groups.emplace_back(); }
    // Adds a part to the current group, opening the first group when there is none.
    void addPart(const std::string& part);

    std::size_t getGroupCount() const { return m_groups.size(); }
    // How many names expand gives: the product of the group sizes (0 when a group is empty or there is none),
    // saturating at SIZE_MAX.
    std::size_t getNameCount() const;
    // Appends every name to out. False, appending nothing, when there are more than limit names, so that a text
    // such as A[0:99999]B[0:99999] is refused instead of exhausting memory.
    bool expand(std::vector<std::string>& out, std::size_t limit = SIZE_MAX) const;

private:
    std::vector<std::vector<std::string>> m_groups;
};

} // namespace NOL::NOLINTERPRETER
