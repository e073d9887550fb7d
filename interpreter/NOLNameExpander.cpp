/*
 * Implements the group product: getNameCount multiplies the group sizes with saturation, and
 * expand checks that count against the limit before building anything, then walks an odometer of
 * positions.
 */
#include "interpreter/NOLNameExpander.h"

namespace NOL::NOLINTERPRETER {

void CNOLNameExpander::addPart(const std::string& part) {
    if (m_groups.empty())
        beginGroup();
    m_groups.back().push_back(part);
}

std::size_t CNOLNameExpander::getNameCount() const {
    if (m_groups.empty())
        return 0;
    std::size_t count = 1;
    for (const auto& group : m_groups) {
        if (group.empty())
            return 0;
        // Once the product would pass SIZE_MAX it sticks there instead of wrapping to a small
        // number that could slip under the limit.
        count = count > SIZE_MAX / group.size() ? SIZE_MAX : count * group.size();
    }
    return count;
}

bool CNOLNameExpander::expand(std::vector<std::string>& out, std::size_t limit) const {
    const std::size_t count = getNameCount();
    if (count > limit)
        return false;
    // Covers no groups and any empty group; nothing is appended and the call still succeeds.
    if (count == 0)
        return true;
    // An odometer over the groups, the last group turning fastest.
    std::vector<std::size_t> position(m_groups.size(), 0);
    for (;;) {
        std::string name;
        for (std::size_t g = 0; g < m_groups.size(); ++g)
            name += m_groups[g][position[g]];
        out.push_back(std::move(name));
        // Groups {A,B},{1,2}: positions 0,0 give A1; the last group steps to give A2, wraps to 0
        // while the first steps to give B1, then B2; then both wrap, g reaches 0 and the walk
        // ends.
        std::size_t g = m_groups.size();
        for (;;) {
            if (g == 0)
                return true;
            --g;
            if (++position[g] < m_groups[g].size())
                break;
            position[g] = 0;
        }
    }
}

} // namespace NOL::NOLINTERPRETER
