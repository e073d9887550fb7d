/*
 * Keeps every pane line of a run, with a mark that divides the lines already judged from those not
 * yet judged. add appends a line. expectOutput and expectNoError each take the lines after the
 * mark and move the mark to the end, whether they pass or fail, so no line is judged by more than
 * one expectation. The counts and the summary look at all lines, not only those after the mark.
 */
#include "platform/standin/RunRecord.h"

#include <algorithm>
#include <cstdio>

namespace Standin {
namespace {

std::string counted(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

void CRunRecord::add(const std::string& tab, const SPaneText& text) {
    m_lines.push_back({tab, text, false});
}

std::vector<CRunRecord::SLine*> CRunRecord::takeSinceMark() {
    std::vector<SLine*> out;
    for (std::size_t i = m_mark; i < m_lines.size(); ++i)
        out.push_back(&m_lines[i]);
    m_mark = m_lines.size();
    return out;
}

bool CRunRecord::expectOutput(const std::regex& pattern, std::string& seen) {
    const std::vector<SLine*> since = takeSinceMark();
    // The pattern is searched in the "[tab] text" form, so it may match the tab name. Only the
    // first matching line is marked expected, and the lines before it are used up as well.
    for (SLine* line : since)
        if (std::regex_search(paneLine(line->tab, line->text.text), pattern)) {
            line->expected = true;
            return true;
        }
    seen = describeLines({since.begin(), since.end()});
    return false;
}

bool CRunRecord::expectNoError(std::string& seen) {
    std::vector<const SLine*> found;
    for (const SLine* line : takeSinceMark())
        if (line->text.severity == 3)
            found.push_back(line);
    // seen is set on success too, then to "no pane line".
    seen = describeLines(found);
    return found.empty();
}

int CRunRecord::errors() const {
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [](const SLine& l) { return l.text.severity == 3; }));
}

int CRunRecord::expectedErrors() const {
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                          [](const SLine& l) { return l.text.severity == 3 && l.expected; }));
}

int CRunRecord::warnings() const {
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [](const SLine& l) { return l.text.severity == 2; }));
}

std::string CRunRecord::summary(int steps, double seconds) const {
    const int errorCount = errors();
    const int expected = expectedErrors();
    std::string errorText = counted(errorCount, "error");
    // Example: 2 errors of which 1 was expected give "2 errors (1 expected)", and 1 error of which
    // 1 was expected gives "1 error (expected)".
    if (expected > 0)
        errorText += expected == errorCount ? " (expected)" : " (" + std::to_string(expected) + " expected)";
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    return "done     " + counted(steps, "step") + ", " + errorText + ", " + counted(warnings(), "warning") + ", " +
           time;
}

std::string describeLines(const std::vector<const CRunRecord::SLine*>& lines) {
    if (lines.empty())
        return "no pane line";
    std::string out;
    for (const CRunRecord::SLine* line : lines) {
        if (!out.empty())
            out += "; ";
        out += paneLine(line->tab, line->text.text);
    }
    return out;
}

} // namespace Standin
