// The framework on Windows, under Wine: connections through a COM event source, thread timers on the message loop
// of their thread, and a DLL's application object started while the DLL loads, in the process's one registry.

#include "platform/automation/win/ComClient.h"
#include "platform/mfc/TimerService.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/win/ComFace.h"
#include "tests/platform/mfc/EventSinkProbe.h"
#include "tests/platform/mfc/WinSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace NOL::TEST::MfcWinTest {

using namespace NOL::TEST;
using namespace Automation;

namespace {

// Each test runs in a single-threaded COM apartment that TearDown leaves again.
class ComApartment : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

} // namespace

TEST_F(ComApartment, AdviseFireUnadviseThroughACOMEventSource) {
    EventSinkProbe sink;
    auto source = std::make_shared<EventSourceProbe>();
    {
        // The source as a COM client sees it: advising goes through its real connection point.
        const ObjectPtr comSource = std::make_shared<CComClientObject>(dispatchFromObject(source));
        Cookie cookie = 0;
        // Advising goes through the COM connection point of the wrapped source, holds one
        // reference on the sink and gives a nonzero cookie.
        ASSERT_TRUE(AfxConnectionAdvise(comSource, kSinkEventsIid, &sink, true, &cookie));
        EXPECT_NE(cookie, 0u);
        EXPECT_EQ(sink.referenceCount(), 1);

        // The sink's Update adds 1 to item and sets status to 1, so 1 and 0 become 2 and 1 through
        // the by-reference arguments.
        std::int32_t item = 1, status = 0;
        const Value args[] = {Value::reference(&item), Value::reference(&status)};
        EXPECT_TRUE(source->events->fire(kUpdate, args).empty());
        const Value project[] = {Value(ObjectPtr(source))};
        EXPECT_TRUE(source->events->fire(kChanged, project).empty());
        EXPECT_EQ(sink.updates, 1);
        EXPECT_EQ(item, 2);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(sink.changed.size(), 1u);

        EXPECT_TRUE(AfxConnectionUnadvise(comSource, kSinkEventsIid, cookie));
        // A cookie that was already used is refused the second time, and the sink's reference
        // count drops back to 0.
        EXPECT_FALSE(AfxConnectionUnadvise(comSource, kSinkEventsIid, cookie));
        EXPECT_EQ(sink.referenceCount(), 0);
    }
    // The source's shutdown then reaches no sink, because the connection was removed.
    sink.changed.clear();
    source->events->fire(kShutdown);
    EXPECT_EQ(sink.shutdowns, 0);
}

TEST_F(ComApartment, TheCOMFaceAnswersTheInterfaceMapAndTheDispatchMap) {
    EventSinkProbe sink;
    ComPtr<IDispatch> dispatch = comDispatchOf(sink);
    ASSERT_TRUE(dispatch);
    ComPtr<IUnknown> unknown;
    // The sink answers its mapped event interface and IDispatch; an interface that is not in its
    // map gives E_NOINTERFACE.
    EXPECT_EQ(dispatch->QueryInterface(toGUID(kSinkEventsIid), unknown.putVoid()), S_OK);
    EXPECT_EQ(dispatch->QueryInterface(IID_IDispatch, unknown.putVoid()), S_OK);
    EXPECT_EQ(dispatch->QueryInterface(toGUID(guidOf("{8EA46587-E195-4513-BBB2-1673926F1517}")), unknown.putVoid()),
              E_NOINTERFACE);

    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(dispatch->Invoke(kShutdown, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sink.shutdowns, 1);
    // A dispid missing from the dispatch map gives DISP_E_MEMBERNOTFOUND, and a CCmdTarget without
    // automation has no dispatch face.
    EXPECT_EQ(dispatch->Invoke(77, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    CCmdTarget plain;
    EXPECT_FALSE(comDispatchOf(plain));
}

TEST(ThreadTimer, FiresOnTheMessageLoopOfTheThreadThatStartedIt) {
    std::atomic<int> ticks{0};
    DWORD firedOn = 0, startedOn = 0;
    bool settled = false;
    std::atomic<bool> finished{false};
    std::thread ui([&] {
        startedOn = GetCurrentThreadId();
        Mfc::CUiTimer timer;
        // The timer fires every 50 ms, and the thread pumps until two ticks have come, then stops
        // the timer.
        ASSERT_TRUE(timer.start(50, [&] {
            firedOn = GetCurrentThreadId();
            ++ticks;
        }));
        settled = pumpUntil([&] { return ticks >= 2; });
        timer.stop();
        finished = true;
    });
    // This thread pumps too: a timer of the other thread must not fire here.
    pumpUntil([&] { return finished.load(); });
    ui.join();
    EXPECT_TRUE(settled);
    EXPECT_GE(ticks.load(), 2);
    EXPECT_EQ(firedOn, startedOn);
}

TEST(ModuleDll, InitInstanceRunsWhileTheDllLoadsInTheOneRegistry) {
    const HMODULE module = LoadLibraryW(L"mfc_probe_module.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    const auto initRuns = exported<int (*)()>(module, "probeInitRuns");
    const auto startedAs = exported<HINSTANCE (*)()>(module, "probeStartedAs");
    const auto registry = exported<const void* (*)()>(module, "probeRegistry");
    ASSERT_TRUE(initRuns && startedAs && registry);

    // The module's application has started before any export is called, and its init count stays 1
    // over repeated calls.
    EXPECT_TRUE(Mfc::isModuleStarted(module)) << "started before the first exported call";
    EXPECT_EQ(initRuns(), 1);
    EXPECT_EQ(initRuns(), 1);
    EXPECT_EQ(startedAs(), module);
    // The DLL sees the same registry as the test process.
    EXPECT_EQ(registry(), Mfc::registryIdentity());
    ASSERT_NE(Mfc::appOfModule(module), nullptr);
    EXPECT_EQ(Mfc::appOfModule(module)->moduleHandle(), module);

    // Unloading the DLL removes its application from the registry.
    FreeLibrary(module);
    EXPECT_EQ(Mfc::appOfModule(module), nullptr);
}

} // namespace NOL::TEST::MfcWinTest
