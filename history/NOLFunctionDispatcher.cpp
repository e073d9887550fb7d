#include "history/NOLFunctionDispatcher.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

namespace NOL::NOLHISTORY {

void CNOLFunctionDispatcher::addCollector(CNOLFunctionCollector* collector) {
    if (collector) {
        m_collectors.insert(collector);
    }
}

void CNOLFunctionDispatcher::removeCollector(CNOLFunctionCollector* collector) {
    m_collectors.erase(collector);
}

void CNOLFunctionDispatcher::onAfterExecute(CNOLFunction* function) {
    forward(function, &CNOLFunctionCollector::onAfterExecute);
}

void CNOLFunctionDispatcher::onBeforeExecute(CNOLFunction* function) {
    forward(function, &CNOLFunctionCollector::onBeforeExecute);
}

void CNOLFunctionDispatcher::forward(CNOLFunction* function, void (CNOLFunctionCollector::*notice)(CNOLFunction*)) {
    // A copy, not a position kept in the dispatcher: a position left behind by a throwing collector, or moved by
    // a collector registering another, made later notices skip or repeat collectors.
    // A few collectors are the rule; they are copied to the stack, for every notice of every function would
    // otherwise allocate one list.
    std::array<CNOLFunctionCollector*, 8> few;
    std::vector<CNOLFunctionCollector*> many;
    CNOLFunctionCollector* const* told = few.data();
    const std::size_t count = m_collectors.size();
    if (count <= few.size()) {
        std::copy(m_collectors.begin(), m_collectors.end(), few.begin());
    } else {
        many.assign(m_collectors.begin(), m_collectors.end());
        told = many.data();
    }
    std::exception_ptr first;
    for (std::size_t i = 0; i < count; ++i) {
        CNOLFunctionCollector* const collector = told[i];
        // Removed by an earlier collector of this notice, and perhaps destroyed since.
        if (!m_collectors.contains(collector)) {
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
