#include "history/NOLFunctionDispatcher.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <span>
#include <vector>

namespace NOL::NOLHISTORY {

void CNOLFunctionDispatcher::addCollector(CNOLFunctionCollector* collector) {
    if (!collector) {
        return;
    }
    const auto at = std::lower_bound(m_collectors.begin(), m_collectors.end(), collector, std::less<>());
    if (at == m_collectors.end() || *at != collector) {
        m_collectors.insert(at, collector);
    }
    ++m_changes;
}

void CNOLFunctionDispatcher::removeCollector(CNOLFunctionCollector* collector) {
    const auto at = std::lower_bound(m_collectors.begin(), m_collectors.end(), collector, std::less<>());
    if (at != m_collectors.end() && *at == collector) {
        m_collectors.erase(at);
        ++m_changes;
    }
}

void CNOLFunctionDispatcher::onAfterExecute(CNOLFunction* function) {
    forward(function, &CNOLFunctionCollector::onAfterExecute);
}

void CNOLFunctionDispatcher::onBeforeExecute(CNOLFunction* function) {
    forward(function, &CNOLFunctionCollector::onBeforeExecute);
}

void CNOLFunctionDispatcher::forward(CNOLFunction* function, void (CNOLFunctionCollector::*notice)(CNOLFunction*)) {
    // A copy, not a position kept in the dispatcher: a position left behind by a throwing collector, or moved by
    // a collector registering another, made later notices skip or repeat collectors. A dispatcher holds a handful
    // of collectors and is told twice for every data function, so the copy stays on the stack when it fits.
    constexpr std::size_t kOnStack = 8;
    std::array<CNOLFunctionCollector*, kOnStack> onStack{};
    std::vector<CNOLFunctionCollector*> onHeap;
    CNOLFunctionCollector* const* told = onStack.data();
    const std::size_t count = m_collectors.size();
    if (count <= kOnStack) {
        std::copy(m_collectors.begin(), m_collectors.end(), onStack.begin());
    } else {
        onHeap.assign(m_collectors.begin(), m_collectors.end());
        told = onHeap.data();
    }
    const std::size_t changes = m_changes;
    std::exception_ptr first;
    for (CNOLFunctionCollector* collector : std::span(told, count)) {
        // Removed by an earlier collector of this notice, and perhaps destroyed since.
        if (m_changes != changes &&
            !std::binary_search(m_collectors.begin(), m_collectors.end(), collector, std::less<>())) {
            continue;
        }
        try {
            (collector->*notice)(function);
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

} // namespace NOL::NOLHISTORY
