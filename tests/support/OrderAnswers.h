#pragma once

// Everything an engine's order answers about one axis: per position the handle, level and ancestor walk step, per
// handle its position. Two orders are the same when these are.

#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Types.h"

#include <cstddef>
#include <ostream>
#include <vector>

namespace NOL::TEST {

struct SOrderAnswers {
    std::vector<int> handles;
    std::vector<unsigned> levels;
    std::vector<unsigned> steps;
    std::vector<int> positions;

    friend bool operator==(const SOrderAnswers&, const SOrderAnswers&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SOrderAnswers& a) {
        out << a.handles.size() << " positions:";
        for (std::size_t p = 0; p < a.handles.size(); ++p)
            out << ' ' << a.handles[p] << '/' << a.levels[p] << '/' << a.steps[p] << '@' << a.positions[p];
        return out;
    }
};

// Asked through the engine: the rows by 48, 40, 45, 46 and 43, the columns by 49, 41, 44, 47 and 42.
inline SOrderAnswers orderAnswersOf(NGrid::KController& engine, bool columns) {
    SOrderAnswers out;
    const unsigned count = engine.property(columns ? 49 : 48).get<unsigned>();
    for (int p = 0; p < static_cast<int>(count); ++p) {
        out.handles.push_back(engine.property(columns ? 41 : 40, p).get<int>());
        out.levels.push_back(engine.property(columns ? 44 : 45, p).get<unsigned>());
        out.steps.push_back(engine.property(columns ? 47 : 46, NGrid::SWalkStep{p, true}).get<unsigned>());
        out.positions.push_back(engine.property(columns ? 42 : 43, out.handles.back()).get<int>());
    }
    return out;
}

} // namespace NOL::TEST
