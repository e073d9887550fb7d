/*
 * Sends a function's before- and after-notices to its collector, when one is set, and keeps the
 * flags the history reads.
 */
#include "history/NOLFunction.h"

namespace NOL::NOLHISTORY {

CNOLFunction::~CNOLFunction() = default;

CNOLFunction::CNOLFunction(const CNOLFunction& other) : m_name(other.m_name), m_doNotRecord(other.m_doNotRecord) {}

bool CNOLFunction::isValid() {
    return true;
}

void CNOLFunction::notifyBefore() {
    if (m_collector) {
        m_collector->onBeforeExecute(this);
    }
}

void CNOLFunction::notifyAfter() {
    // Set first, so a collector that reads isExecuted during the notice sees true.
    m_executed = true;
    if (m_collector) {
        m_collector->onAfterExecute(this);
    }
}

void CNOLFunction::resetFlags() {
    m_executed = false;
    m_doNotRecord = false;
}

} // namespace NOL::NOLHISTORY
