// standin-host.exe: a host application of our own for the engine DLL. It holds the host's objects over COM, hands
// the engine the host object, opens projects from description files (the design opened in the database as the
// host's client) and shows the output pane; a script, or the built-in demo, says what to do. Exit codes: 0 every
// step ran and every expectation held, 1 an expectation failed, 2 a step could not run, 3 a crash.

#include "platform/standin/win/EngineLink.h"
#include "platform/standin/win/ProcessClock.h"
#include "tests/support/CrashGuard.h"

#include "platform/automation/win/Variant.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/Utf8Path.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/hostapp/HostIds.h"
#include "platform/hostapp/win/PartLibraryClass.h"
#include "platform/hostapp/win/StringListClass.h"
#include "platform/mfc/Failure.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "platform/quarry/Quarry.h"
#include "platform/standin/PaneText.h"
#include "platform/standin/RunRecord.h"
#include "platform/standin/SampleProject.h"
#include "platform/standin/Script.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

#include <ole2.h>

namespace {

namespace fs = std::filesystem;
using NProjectTools::pathToUtf8;
using NProjectTools::utf8ToPath;

constexpr UINT kRunStep = WM_APP + 1;
constexpr UINT_PTR kSettleTimer = 1;
constexpr UINT kSettleQuiet = 150;   // ms without a message or a pane line
constexpr UINT kSettleLimit = 10000; // ms before settling is a step that cannot run
constexpr int kPaneIdBase = 100;

enum ExitCode { kDone = 0, kExpectationFailed = 1, kCannotRun = 2, kCrashed = 3 };

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// ---- crashes ---------------------------------------------------------------------------------------------------

LONG WINAPI reportCrash(EXCEPTION_POINTERS* info) {
    const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
    const void* where = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionAddress : nullptr;
    std::fflush(stdout);
    std::fprintf(stderr, "stand-in host: unhandled exception 0x%08lx at %p\n", static_cast<unsigned long>(code), where);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashed);
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void reportEscapedException() {
    std::string what = "an exception that is not a standard one";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    }
    std::fflush(stdout);
    std::fprintf(stderr, "stand-in host: escaped exception: %s\n", what.c_str());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kCrashed);
    std::abort();
}

// ---- the host's own record of its application's events ----------------------------------------------------------

// A sink on the application's events that writes each event's name, one line each, to a log file in the work folder.
class CEventLog : public Automation::IObject {
public:
    explicit CEventLog(const fs::path& file) : m_file(file) { std::ofstream(m_file, std::ios::trunc); }

    Automation::Result<Automation::DispId> idOfName(std::string_view) override {
        return Automation::Error{Automation::Codes::kUnknownName, "no members"};
    }
    Automation::Result<Automation::Value> invoke(Automation::DispId id, Automation::InvokeKind,
                                                 std::span<const Automation::Value>) override {
        std::ofstream(m_file, std::ios::app) << nameOf(id) << "\n";
        return Automation::Value();
    }
    bool supports(const Automation::Guid& iid) override { return iid == Kestrel::Ids::kApplicationEvents; }

private:
    static std::string nameOf(Automation::DispId id) {
        namespace D = Kestrel::DispIds;
        switch (id) {
        case D::kProjectChanged:
            return "ProjectChanged";
        case D::kBeforeProjectChanged:
            return "BeforeProjectChanged";
        case D::kShutdown:
            return "Shutdown";
        case D::kActivateView:
            return "ActivateView";
        case D::kDeactivateView:
            return "DeactivateView";
        default:
            return "event " + std::to_string(id);
        }
    }

    fs::path m_file;
};

// ---- the program -----------------------------------------------------------------------------------------------

struct SOptions {
    std::string workFolder; // as given
    std::string script;     // empty for the demo
    bool demo = false;
    bool openOnly = false;
    bool timing = false;
    bool rawOutput = false;
};

std::optional<SOptions> parseOptions(int argc, char** argv, std::string& error) {
    SOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--demo" || arg == "--script" || arg == "--data") {
            const std::optional<std::string> given = value();
            if (!given) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            if (arg == "--demo") {
                options.demo = true;
                options.workFolder = *given;
            } else if (arg == "--script") {
                options.script = *given;
            } else {
                options.workFolder = *given;
            }
        } else if (arg == "--open-only") {
            options.openOnly = true;
        } else if (arg == "--timing") {
            options.timing = true;
        } else if (arg == "--raw-output") {
            options.rawOutput = true;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    if (options.demo == !options.script.empty()) {
        error = "give --demo DIR or --script FILE (the interactive mode is not here yet)";
        return std::nullopt;
    }
    if ((options.openOnly || options.timing) && !options.demo) {
        error = "--open-only and --timing go with --demo";
        return std::nullopt;
    }
    if (options.workFolder.empty())
        options.workFolder = options.demo ? "demo" : pathToUtf8(utf8ToPath(options.script).parent_path());
    if (options.workFolder.empty())
        options.workFolder = ".";
    return options;
}

// The built-in demo script; the folder is the work folder.
std::string demoScript(bool openOnly) {
    if (openOnly)
        return "generate-sample .\nopen-project demo.prj\nquit\n";
    return "generate-sample .\n"
           "open-project missing.prj\n"
           "settle\n"
           "expect-output \"Error: \"\n"
           "open-project demo.prj\n"
           "settle\n"
           "expect-no-error\n"
           "close-project\n";
}

class CStandinHost {
public:
    explicit CStandinHost(SOptions options) : m_options(std::move(options)) {}

    int run();

private:
    enum class Outcome { next, wait, stop };

    bool start();
    void shutDown();
    void loop();
    static LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void runNextStep();
    Outcome runStep(const Standin::SStep& step);
    Outcome generateSample(const Standin::SStep& step);
    Outcome openProject(const Standin::SStep& step);
    Outcome closeProject();
    // The design closed and the project data withdrawn.
    void releaseProject();
    Outcome startSettling(const Standin::SStep& step);
    void onSettleTimer();
    void cannotRun(const Standin::SStep& step, const std::string& why);
    void expectationFailed(const Standin::SStep& step, const std::string& seen);

    void onPaneMessage(const std::string& tab, const std::string& message);
    HWND paneWindow(const std::string& tab);

    // A path of a step, relative to the work folder.
    fs::path resolve(const std::string& path) const { return m_work / utf8ToPath(path); }
    // The same as the transcript shows it: under the work folder as it was given.
    std::string shown(const std::string& path) const;

    SOptions m_options;
    fs::path m_work;
    std::vector<Standin::SStep> m_steps;
    std::size_t m_next = 0;
    int m_stepsRun = 0;
    std::chrono::steady_clock::time_point m_started;
    int m_exit = kDone;
    bool m_stopped = false;

    std::unique_ptr<Automation::CClassRegistration> m_stringLists;
    std::unique_ptr<Automation::CClassRegistration> m_partLibraries;
    // The host's current object: a schematic push completes on it; the stand-in host only counts them.
    std::shared_ptr<Kestrel::CCurrentObject> m_currentObject = std::make_shared<Kestrel::CCurrentObject>();
    int m_pushesTold = 0;
    std::size_t m_filesTold = 0;
    std::shared_ptr<Kestrel::CHostObject> m_host;
    Automation::ComPtr<IDispatch> m_hostDispatch;
    std::uint64_t m_paneListener = 0;
    std::shared_ptr<CEventLog> m_eventLog;
    Automation::Cookie m_eventCookie = 0;
    HWND m_frame = nullptr;
    std::map<std::string, HWND> m_panes;
    Mfc::CScriptedUiServices m_scripted;
    std::optional<std::string> m_modalFailure;
    bool m_engineCreated = false;

    Standin::CRunRecord m_record;
    DWORD m_lastActivity = 0;
    DWORD m_settleStarted = 0;
    bool m_settling = false;

    // The open project: the design the host holds as its client and the project data it offers the engine.
    std::string m_projectName;
    std::unique_ptr<Quarry::QRYPI> m_design;
    std::unique_ptr<SkR::CInterfaceRegistration> m_projectData;
};

CStandinHost* theHost = nullptr;

std::string CStandinHost::shown(const std::string& path) const {
    const fs::path given = utf8ToPath(m_options.workFolder);
    const fs::path relative = utf8ToPath(path);
    if (relative.is_absolute())
        return path;
    return pathToUtf8((given == "." ? relative : given / relative).lexically_normal().generic_string());
}

bool CStandinHost::start() {
    std::error_code ignored;
    m_work = fs::absolute(utf8ToPath(m_options.workFolder), ignored).lexically_normal();
    fs::create_directories(m_work, ignored);

    std::string scriptText;
    if (m_options.demo) {
        scriptText = demoScript(m_options.openOnly);
    } else {
        std::ifstream in(utf8ToPath(m_options.script), std::ios::binary);
        if (!in) {
            say("stand-in host: cannot read the script " + m_options.script);
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        scriptText = text.str();
    }
    std::string error;
    m_steps = Standin::parseScript(scriptText, error);
    if (!error.empty()) {
        say("script   " + (m_options.demo ? std::string("(built-in)") : m_options.script) + ": " + error);
        return false;
    }

    if (FAILED(OleInitialize(nullptr))) {
        say("stand-in host: OLE does not start");
        return false;
    }
    auto registered = Kestrel::registerStringListClass();
    if (!registered) {
        say("stand-in host: cannot register the string-list class: " + registered.error().text);
        return false;
    }
    m_stringLists = std::move(registered.value());
    auto parts = Kestrel::registerPartLibraryClass();
    if (!parts) {
        say("stand-in host: cannot register the part-library class: " + parts.error().text);
        return false;
    }
    m_partLibraries = std::move(parts.value());
    m_host = std::make_shared<Kestrel::CHostObject>(pathToUtf8(m_work));
    Kestrel::CHostApplication& application = m_host->application();
    application.setCurrentObject(m_currentObject);
    m_eventLog = std::make_shared<CEventLog>(m_work / "host-events.log");
    if (auto cookie = application.eventSources().front()->advise(m_eventLog))
        m_eventCookie = cookie.value();

    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = &CStandinHost::frameProc;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.lpszClassName = "StandinHostFrame";
    frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&frameClass);
    m_frame = CreateWindowExA(0, "StandinHostFrame", "stand-in host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              900, 600, nullptr, nullptr, frameClass.hInstance, nullptr);
    if (!m_frame) {
        say("stand-in host: cannot create the main window");
        return false;
    }
    Mfc::setMainWindow(m_frame);

    // Headless: a modal nobody answered ends the run as a step that cannot run.
    m_scripted.setFailureListener([this](const Mfc::ModalRecord& record) {
        if (!m_modalFailure)
            m_modalFailure = record.describe();
    });
    Mfc::setUiServices(&m_scripted);
    Mfc::setFailureReporter([](const std::string& text) { say("framework: " + text); });

    m_paneListener = application.output().addListener(
        [this](const std::string& tab, const std::string& message) { onPaneMessage(tab, message); });

    const int found = Standin::engineEntryPointsFound();
    say("stand-in host: engine loaded, " + std::to_string(found) + " C entry points exported");
    if (found != Standin::kEngineEntryPoints)
        return false;
    m_hostDispatch = Automation::dispatchFromObject(m_host);
    if (!m_hostDispatch) {
        say("stand-in host: the host object cannot be shown over COM");
        return false;
    }
    Standin::engineCreate(m_hostDispatch.get());
    m_engineCreated = true;
    return true;
}

void CStandinHost::shutDown() {
    if (m_host && m_host->application().project())
        closeProject();
    if (m_engineCreated)
        Standin::engineEnd();
    m_engineCreated = false;
    m_projectData.reset();
    if (m_host)
        m_host->application().setSymbolConversion(nullptr);
    if (m_design)
        m_design->CloseQRY();
    m_design.reset();
    m_hostDispatch = nullptr;
    if (m_host) {
        m_host->application().output().removeListener(m_paneListener);
        if (m_eventCookie)
            m_host->application().eventSources().front()->unadvise(m_eventCookie);
    }
    Mfc::setUiServices(nullptr);
    Mfc::setFailureReporter({});
    if (m_frame) {
        Mfc::setMainWindow(nullptr);
        DestroyWindow(m_frame);
        m_frame = nullptr;
    }
    m_host.reset();
    m_stringLists.reset();
    OleUninitialize();
}

int CStandinHost::run() {
    m_started = std::chrono::steady_clock::now();
    if (!start()) {
        shutDown();
        return kCannotRun;
    }
    PostMessageA(m_frame, kRunStep, 0, 0);
    loop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    shutDown();
    say(m_record.summary(m_stepsRun, seconds));
    return m_exit;
}

void CStandinHost::loop() {
    m_lastActivity = GetTickCount();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Timers (the engine's drain among them) tick for ever; anything else is activity that settling waits out.
        if (msg.message != WM_TIMER && msg.message != kRunStep)
            m_lastActivity = GetTickCount();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

LRESULT CALLBACK CStandinHost::frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (theHost)
        return theHost->onMessage(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CStandinHost::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == m_frame) {
        if (message == kRunStep) {
            runNextStep();
            return 0;
        }
        if (message == WM_TIMER && wParam == kSettleTimer) {
            onSettleTimer();
            return 0;
        }
        if (message == WM_SIZE) {
            RECT area;
            GetClientRect(window, &area);
            for (const auto& entry : m_panes)
                MoveWindow(entry.second, 0, 0, area.right, area.bottom, FALSE);
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CStandinHost::runNextStep() {
    if (m_stopped)
        return;
    if (m_next >= m_steps.size()) {
        m_stopped = true;
        PostQuitMessage(0);
        return;
    }
    const Standin::SStep& step = m_steps[m_next++];
    ++m_stepsRun;
    Outcome outcome = Outcome::stop;
    try {
        outcome = runStep(step);
    } catch (const std::exception& e) {
        cannotRun(step, e.what());
    }
    if (m_modalFailure) {
        cannotRun(step, "a modal window nobody answered: " + *m_modalFailure);
        m_modalFailure.reset();
        outcome = Outcome::stop;
    }
    if (outcome == Outcome::next)
        PostMessageA(m_frame, kRunStep, 0, 0);
    else if (outcome == Outcome::stop) {
        m_stopped = true;
        PostQuitMessage(0);
    }
}

CStandinHost::Outcome CStandinHost::runStep(const Standin::SStep& step) {
    if (step.name == "generate-sample")
        return generateSample(step);
    if (step.name == "open-project")
        return openProject(step);
    if (step.name == "close-project")
        return closeProject();
    if (step.name == "settle")
        return startSettling(step);
    if (step.name == "expect-output") {
        std::string seen;
        if (!m_record.expectOutput(std::regex(step.args[0], std::regex::ECMAScript), seen))
            expectationFailed(step, seen);
        return Outcome::next;
    }
    if (step.name == "expect-no-error") {
        std::string seen;
        if (!m_record.expectNoError(seen))
            expectationFailed(step, seen);
        return Outcome::next;
    }
    if (step.name == "raise-box") {
        const int answer = Mfc::uiServices().messageBox(step.args[0], "stand-in host", MB_OK | MB_ICONSTOP);
        if (!m_modalFailure)
            say("box      \"" + step.args[0] + "\" answered " + std::to_string(answer));
        return Outcome::next;
    }
    if (step.name == "quit") {
        --m_stepsRun;
        return Outcome::stop;
    }
    cannotRun(step, "this host does not run it");
    return Outcome::stop;
}

CStandinHost::Outcome CStandinHost::generateSample(const Standin::SStep& step) {
    const bool large = step.args.size() == 2;
    Standin::SSampleResult result;
    std::string error;
    if (!Standin::CSampleProject::generate(pathToUtf8(resolve(step.args[0])), large, result, error)) {
        cannotRun(step, error);
        return Outcome::stop;
    }
    say("sample   " + shown(pathToUtf8(utf8ToPath(step.args[0]) / Standin::CSampleProject::descriptionFile)) + " " +
        (result.generated ? "generated" : "reused") + ": " + result.counts.describe());
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::openProject(const Standin::SStep& step) {
    const std::string path = pathToUtf8(resolve(step.args[0]));
    std::string error;
    const auto description = NProjectTools::CProjectDescription::read(path, error);
    if (!description) {
        cannotRun(step, error);
        return Outcome::stop;
    }
    Kestrel::CHostApplication& application = m_host->application();
    // Another project: "BeforeProjectChanged" for the one that goes, its design closed, then the new one.
    if (application.project()) {
        for (const Automation::Error& failure : application.closeProject())
            say("event    BeforeProjectChanged: a sink failed: " + failure.text);
        releaseProject();
    }

    // The host opens the project's design as its client; the engine attaches to it by name.
    std::string problem;
    const std::shared_ptr<const NProjectTools::CProjectFileData>& file = description->getFileData();
    if (!file || file->getDesignName().empty()) {
        problem = "the description names no design";
    } else {
        const std::string written =
            (file->getDatabaseDirectory().empty() ? std::string() : file->getDatabaseDirectory() + "/") +
            file->getDesignName() + ".qdb";
        Quarry::ProjectData data;
        data.application = "stand-in host";
        data.location = file->resolvePath(written);
        auto design = std::make_unique<Quarry::QRYPI>();
        if (const Quarry::Result opened = design->OpenQRY(data); opened.IsOk()) {
            m_design = std::move(design);
            application.setSymbolConversion(std::make_shared<NProjectTools::CSymbolConversion>(description, *m_design));
        } else
            problem = "the host could not open " + written;
    }
    m_projectData = std::make_unique<SkR::CInterfaceRegistration>(
        "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
    const auto failures = application.openProject(path);
    if (!failures) {
        cannotRun(step, failures.error().text);
        return Outcome::stop;
    }
    for (const Automation::Error& failure : failures.value())
        say("event    ProjectChanged: a sink failed: " + failure.text);
    m_projectName = description->getProjectName();
    if (!problem.empty()) {
        say("project  \"" + m_projectName + "\" made current; " + problem);
    } else {
        std::string line = "project  \"" + m_projectName + "\" opened (snapshot \"" + file->getSnapshotName() + "\")";
        // Timed to the point the benchmark's baselines reach: the project open and its top block in the model.
        if (m_options.timing)
            line += Standin::engineOpenBlock("TOP")
                        ? ", TOP loaded in " + std::to_string(Standin::millisecondsSinceStart()) + " ms"
                        : ", TOP not loaded";
        say(line);
    }
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::closeProject() {
    Kestrel::CHostApplication& application = m_host->application();
    if (!application.project()) {
        say("close    no project is open");
        return Outcome::next;
    }
    for (const Automation::Error& failure : application.closeProject())
        say("event    BeforeProjectChanged: a sink failed: " + failure.text);
    for (const Automation::Error& failure : application.fireShutdown())
        say("event    Shutdown: a sink failed: " + failure.text);
    releaseProject();
    say("close    project \"" + m_projectName + "\"");
    m_projectName.clear();
    return Outcome::next;
}

void CStandinHost::releaseProject() {
    m_host->application().setSymbolConversion(nullptr);
    // Pushes and opened files are recorded, not carried out: the transcript tells them.
    const int pushes = m_currentObject->completedPushes();
    if (pushes > m_pushesTold)
        say("push     " + std::to_string(pushes - m_pushesTold) + " schematic push(es) completed");
    m_pushesTold = pushes;
    const std::vector<std::string> opened = m_host->application().documents().opened();
    for (std::size_t file = m_filesTold; file < opened.size(); ++file)
        say("open     " + opened[file]);
    m_filesTold = opened.size();
    if (m_design)
        m_design->CloseQRY();
    m_design.reset();
    m_projectData.reset();
}

CStandinHost::Outcome CStandinHost::startSettling(const Standin::SStep&) {
    m_settling = true;
    m_settleStarted = GetTickCount();
    m_lastActivity = m_settleStarted;
    SetTimer(m_frame, kSettleTimer, 20, nullptr);
    return Outcome::wait;
}

void CStandinHost::onSettleTimer() {
    if (!m_settling)
        return;
    const DWORD now = GetTickCount();
    const bool quiet = now - m_lastActivity >= kSettleQuiet;
    std::string problem;
    if (m_modalFailure) // the engine asked a modal while the loop ran, and nobody answered it
        problem = "a modal window nobody answered: " + *m_modalFailure;
    else if (!quiet && now - m_settleStarted > kSettleLimit)
        problem = "still busy after " + std::to_string(kSettleLimit / 1000) + " s";
    else if (!quiet)
        return;
    KillTimer(m_frame, kSettleTimer);
    m_settling = false;
    if (problem.empty()) {
        PostMessageA(m_frame, kRunStep, 0, 0);
        return;
    }
    cannotRun(m_steps[m_next - 1], problem);
    m_stopped = true;
    PostQuitMessage(0);
}

void CStandinHost::cannotRun(const Standin::SStep& step, const std::string& why) {
    say("line " + std::to_string(step.line) + ": " + step.describe() + ": cannot run: " + why);
    m_exit = kCannotRun;
}

void CStandinHost::expectationFailed(const Standin::SStep& step, const std::string& seen) {
    say("line " + std::to_string(step.line) + ": " + step.describe() + ": failed; seen: " + seen);
    if (m_exit == kDone)
        m_exit = kExpectationFailed;
}

void CStandinHost::onPaneMessage(const std::string& tab, const std::string& message) {
    m_lastActivity = GetTickCount();
    const Standin::SPaneText text = Standin::decodePaneMessage(message);
    const HWND pane = paneWindow(tab);
    if (text.clear && pane)
        SendMessageA(pane, LB_RESETCONTENT, 0, 0);
    const bool printed = !(text.clear && text.text.empty());
    if (printed && pane)
        SendMessageA(pane, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.text.c_str()));
    m_record.add(tab, text);
    if (m_options.rawOutput)
        say(Standin::paneLine(tab, message));
    else if (printed)
        say(Standin::paneLine(tab, text.text));
}

HWND CStandinHost::paneWindow(const std::string& tab) {
    const auto found = m_panes.find(tab);
    if (found != m_panes.end())
        return found->second;
    RECT area{};
    GetClientRect(m_frame, &area);
    const HWND pane = CreateWindowExA(0, "LISTBOX", tab.c_str(), WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                                      area.right, area.bottom, m_frame,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPaneIdBase + m_panes.size())),
                                      GetModuleHandleA(nullptr), nullptr);
    m_panes.emplace(tab, pane);
    return pane;
}

} // namespace

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&reportCrash);
    std::set_terminate(&reportEscapedException);
    NOL::TEST::runSelfCheck();

    std::string error;
    const std::optional<SOptions> options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr,
                     "stand-in host: %s\nusage: standin-host --demo DIR [--open-only] [--timing] [--raw-output]\n"
                     "       standin-host --script FILE [--data DIR] [--raw-output]\n",
                     error.c_str());
        return kCannotRun;
    }
    CStandinHost host(*options);
    theHost = &host;
    const int code = host.run();
    theHost = nullptr;
    return code;
}
