#pragma once

// Scripted UI services installed for a host-library test, with the failures they tell kept.

#include "platform/mfc/ScriptedUi.h"

#include <gtest/gtest.h>
#include <vector>

namespace NOL::TEST {

class ScriptedHost : public testing::Test {
protected:
    ScriptedHost() {
        m_previous = Mfc::setUiServices(&ui);
        ui.setFailureListener([this](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
        ui.setLogListener([this](const Mfc::ModalRecord& record) { log.push_back(record); });
    }
    ~ScriptedHost() override { Mfc::setUiServices(m_previous); }

    Mfc::CScriptedUiServices ui;
    std::vector<std::string> failures;
    std::vector<Mfc::ModalRecord> log;

private:
    Mfc::IUiServices* m_previous = nullptr;
};

} // namespace NOL::TEST
