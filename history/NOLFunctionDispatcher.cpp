#include "history/NOLFunctionDispatcher.h"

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
    const std::vector<CNOLFunctionCollector*> told(m_collectors.begin(), m_collectors.end());
    std::exception_ptr first;
    for (CNOLFunctionCollector* collector : told) {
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
