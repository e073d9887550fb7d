#include "platform/mfc/WinApp.h"

#include "platform/mfc/Defaults.h"
#include "platform/mfc/Failure.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Mfc {
namespace {

enum class Start { NotYet, Running, Started, Failed };

struct Module {
    CWinApp* app = nullptr;
    Start start = Start::NotYet;
    // The thread running InitInstance while the start is Running.
    std::thread::id starter;
};

// One per process: this library is a DLL of its own on Windows, shared by every module of ours.
struct Registry {
    std::mutex lock;
    // Signalled when a start ends.
    std::condition_variable started;
    std::map<HINSTANCE, Module> modules;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Null while no scope is open on the thread.
thread_local HINSTANCE currentScopeModule = nullptr;

} // namespace

bool startModule(HINSTANCE module) noexcept {
    Registry& reg = registry();
    std::unique_lock<std::mutex> guard(reg.lock);
    auto it = reg.modules.find(module);
    // Another thread entering a module that is starting waits until it has started; the thread that starts it
    // (InitInstance opening a scope on its own module) goes on.
    while (it != reg.modules.end() && it->second.start == Start::Running &&
           it->second.starter != std::this_thread::get_id()) {
        reg.started.wait(guard);
        it = reg.modules.find(module);
    }
    if (it == reg.modules.end())
        return true;
    Module& entry = it->second;
    if (entry.start != Start::NotYet)
        return entry.start != Start::Failed;
    entry.start = Start::Running;
    entry.starter = std::this_thread::get_id();
    CWinApp* app = entry.app;
    // InitInstance runs without the registry's lock, so that it may wait on a thread that enters another module.
    guard.unlock();
    bool started = false;
    // The module's resources are current while it starts.
    const HINSTANCE previous = std::exchange(currentScopeModule, module);
    const bool returned = runReported("module start-up", [&] { started = app->InitInstance() != FALSE; });
    currentScopeModule = previous;
    if (returned && !started)
        reportFailure("module start-up", "the application object refused to start");
    guard.lock();
    // The entry may have gone if InitInstance destroyed its own application object.
    const auto after = reg.modules.find(module);
    if (after != reg.modules.end())
        after->second.start = started ? Start::Started : Start::Failed;
    guard.unlock();
    reg.started.notify_all();
    return started;
}

bool isModuleStarted(HINSTANCE module) noexcept {
    Registry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    const auto it = reg.modules.find(module);
    return it == reg.modules.end() || it->second.start == Start::Started;
}

CWinApp* appOfModule(HINSTANCE module) noexcept {
    Registry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    const auto it = reg.modules.find(module);
    return it == reg.modules.end() ? nullptr : it->second.app;
}

HINSTANCE currentModule() noexcept {
    return currentScopeModule ? currentScopeModule : Defaults::programModule();
}

HINSTANCE moduleOfAddress(const void* address) noexcept {
    return Defaults::moduleOfAddress(address);
}

const void* registryIdentity() noexcept {
    return &registry();
}

CModuleStateScope::CModuleStateScope(HINSTANCE module) noexcept : m_previous(currentScopeModule) {
    startModule(module);
    currentScopeModule = module;
}

CModuleStateScope::~CModuleStateScope() {
    currentScopeModule = m_previous;
}

} // namespace Mfc

CWinApp::CWinApp(HINSTANCE module) : m_module(module ? module : Mfc::moduleOfAddress(this)) {
    Mfc::Registry& reg = Mfc::registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    if (reg.modules.count(m_module) != 0) {
        Mfc::reportFailure("application object", "the module already has one; the second is not registered");
        return;
    }
    try {
        reg.modules[m_module].app = this;
        m_registered = true;
    } catch (...) {
        // Built while a module loads: nothing may escape into the loader.
        Mfc::reportFailure("application object", "no memory to register it");
    }
}

CWinApp::~CWinApp() {
    if (!m_registered)
        return;
    Mfc::Registry& reg = Mfc::registry();
    std::lock_guard<std::mutex> guard(reg.lock);
    reg.modules.erase(m_module);
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}
