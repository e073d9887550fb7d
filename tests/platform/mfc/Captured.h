#pragma once

// Collects what the framework reports while it lives, and restores the reporter it replaced.

#include "platform/mfc/Failure.h"

#include <string>
#include <vector>

namespace NOL::TEST {

class CapturedFailures {
public:
    CapturedFailures()
        : m_previous(Mfc::setFailureReporter([this](const std::string& text) { texts.push_back(text); })) {}
    ~CapturedFailures() { Mfc::setFailureReporter(std::move(m_previous)); }
    CapturedFailures(const CapturedFailures&) = delete;
    CapturedFailures& operator=(const CapturedFailures&) = delete;

    std::vector<std::string> texts;

private:
    Mfc::FailureReporter m_previous;
};

} // namespace NOL::TEST
