// The engine's symbol converter over the host model: it reaches the application's slot 136 and answers what the
// host's conversion did, throwing nothing.

#include "app/NOLApp.h"
#include "app/NOLOutputTimer.h"
#include "app/NOLSchSym2QRY.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/mfc/ManualTimers.h"
#include "tests/platform/hostapp/SymbolProject.h"

#include <gtest/gtest.h>

namespace NOL::TEST {
namespace {

using NOLAPP::CNOLApp;

TEST(EngineSymbolConversion, ConverterAnswersWhatTheHostDid) {
    // A manual clock drives the output timer service for this test. The service is unset again
    // before the checks, so no other test is left holding it.
    Mfc::CManualClock clock;
    Mfc::CManualTimerService timers{clock};
    NOLOUTPUT::setOutputTimerService(&timers);
    TempDir dir;
    SSymbolProject project(dir, "engine-symbols");
    const auto host = std::make_shared<Kestrel::CHostObject>(dir.path().string());
    host->application().setSymbolConversion(project.conversion);

    // The converter reaches the host through the application instance. The instance is destroyed
    // before the checks, so only what the host recorded is examined.
    CNOLApp::instance()->attachHost(host);
    NOLAPP::CNOLSchSym2QRY converter(CNOLApp::instance());
    EXPECT_TRUE(converter.convert("demo:MCU"));
    EXPECT_FALSE(converter.convert("demo:NOPE"));
    CNOLApp::destroy();
    NOLOUTPUT::setOutputTimerService(nullptr);

    // The successful conversion is expected to leave two pins for MCU in the project.
    EXPECT_EQ(project.pinsOfMcu(), 2);
    const std::vector<std::string> reports = host->application().output().messages("Output");
    // Only the failed conversion writes to the "Output" tab, and its message names the missing
    // symbol. The converter itself answers false rather than throwing.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("has no symbol \"NOPE\""), std::string::npos) << reports[0];
    // The conversion hook is cleared, so the host object no longer refers to the project.
    host->application().setSymbolConversion(nullptr);
}

} // namespace
} // namespace NOL::TEST
