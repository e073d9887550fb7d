#pragma once

// The engine bound to the host model, with the shared fixture design described as the host's project: a test opens
// it through the host's project events and reads what reached the host's output pane.

#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "app/NOLOutput.h"
#include "app/NOLOutputTimer.h"
#include "app/NOLProject.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/mfc/ManualTimers.h"
#include "tests/app/EngineHost.h"
#include "tests/support/MarkingQueue.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST {

// Whether another thread can take the lock now.
inline bool freeForOtherThreads(NOL::NOLTHREAD::CNOLBusyLock& lock) {
    return std::async(std::launch::async,
                      [&] {
                          if (!lock.try_lock())
                              return false;
                          lock.unlock();
                          return true;
                      })
        .get();
}

class ProjectHostTest : public ::testing::Test {
protected:
    // Binds the engine to `face` (the host model's own face when null).
    void bind(Automation::IObject* face = nullptr) {
        NOLOUTPUT::setOutputTimerService(&timers);
        nol_create_instance(face ? face : env.face.get());
        engine = NOLAPP::CNOLApp::instance();
    }
    ~ProjectHostTest() override {
        NOLAPP::CNOLApp::destroy();
        NOLOUTPUT::setOutputTimerService(nullptr);
    }

    // Writes the description of the fixture design in that flow, with the lines given inside the project, and
    // registers it as the host's project data.
    std::string describe(const std::string& flow = "NETLIST", const std::string& inside = {}) {
        const std::string path = env.folder.write(
            "board.xml", "<project flow=\"" + flow + "\" name=\"Board\">\n" + "  <file database=\"db\" design=\"" +
                             design.designName + "\" snapshot=\"main\"/>\n" + inside + "</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(path, error);
        EXPECT_TRUE(description) << error;
        registration.reset();
        registration = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        return path;
    }

    Kestrel::CHostApplication& host() { return env.host->application(); }

    // The host makes the project of the description current.
    NOLAPP::CNOLProject* open(const std::string& path) {
        const auto failures = host().openProject(path);
        EXPECT_TRUE(failures) << failures.error().text;
        if (failures) {
            EXPECT_TRUE(failures.value().empty());
        }
        return engine->getProject();
    }

    // What reached the host's pane so far.
    std::vector<std::string> pane() {
        while (engine->getOutput()->getQueuedCount() > 0)
            engine->getOutput()->flush();
        return host().output().messages("Output");
    }

    ProjectFixture design;
    SEngineHost env;
    Mfc::CManualClock clock;
    Mfc::CManualTimerService timers{clock};
    std::unique_ptr<SkR::CInterfaceRegistration> registration;
    NOLAPP::CNOLApp* engine = nullptr;
};

} // namespace NOL::TEST
