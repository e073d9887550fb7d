#pragma once

#include "history/NOLFunction.h"

#include <cstddef>
#include <vector>

namespace NOL::NOLHISTORY {

// The one collector a controller points its functions at; it forwards every notice to each registered collector.
// Collectors hear a notice in ascending order of their addresses, an order that means nothing: none may rely on
// another having been told first.
//
// Each notice walks a copy of the registrations taken when the notice starts, so the walk cannot be derailed by
// what the collectors do meanwhile:
// - a collector that throws does not keep the others from hearing the notice, nor from hearing the next one (a
//   history recorder that missed an after-notice would leave a change that cannot be undone); the first exception
//   reaches the caller once every collector has been told;
// - a collector added during a notice first hears the next one, and one removed during a notice is not told
//   any more; nobody hears one notice twice.
class CNOLFunctionDispatcher final : public CNOLFunctionCollector {
public:
    CNOLFunctionDispatcher() = default;
    CNOLFunctionDispatcher(const CNOLFunctionDispatcher&) = delete;
    CNOLFunctionDispatcher& operator=(const CNOLFunctionDispatcher&) = delete;
    ~CNOLFunctionDispatcher() = default;

    // Registers a collector (not owned); one already registered stays registered once. Null is ignored.
    void addCollector(CNOLFunctionCollector* collector);
    // Unregisters a collector if it is registered.
    void removeCollector(CNOLFunctionCollector* collector);

    void onAfterExecute(CNOLFunction* function) override;
    void onBeforeExecute(CNOLFunction* function) override;

private:
    void forward(CNOLFunction* function, void (CNOLFunctionCollector::*notice)(CNOLFunction*));

    // In ascending order, each once. A sorted list rather than a set: every notice copies it, and the copy of a
    // set walks its nodes.
    std::vector<CNOLFunctionCollector*> m_collectors;
    // Counts registrations and removals: a notice during which it did not move needs no check of its copy.
    std::size_t m_changes = 0;
};

} // namespace NOL::NOLHISTORY
