#pragma once

// What a stand-in host run has seen: every pane line in order, with its severity, and the expectations over them.
// An expectation looks at the lines that came since the previous expectation; the next one starts after them.

#include "platform/standin/PaneText.h"

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

namespace Standin {

class CRunRecord {
public:
    struct SLine {
        std::string tab;
        SPaneText text;
        bool expected = false; // an expect-output step matched it
    };

    void add(const std::string& tab, const SPaneText& text);

    // A line since the previous expectation matches; it counts as expected. On failure `seen` says what came.
    bool expectOutput(const std::regex& pattern, std::string& seen);
    // No line of severity 3 since the previous expectation; on failure `seen` lists them.
    bool expectNoError(std::string& seen);

    const std::vector<SLine>& lines() const { return m_lines; }
    int errors() const;
    int expectedErrors() const;
    int warnings() const;

    // "done     6 steps, 1 error (expected), 0 warnings, 1.4 s"
    std::string summary(int steps, double seconds) const;

private:
    // The lines since the previous expectation, and the mark moved past them.
    std::vector<SLine*> takeSinceMark();

    std::vector<SLine> m_lines;
    std::size_t m_mark = 0;
};

// The lines of the list, "; "-separated, or "no pane line".
std::string describeLines(const std::vector<const CRunRecord::SLine*>& lines);

} // namespace Standin
