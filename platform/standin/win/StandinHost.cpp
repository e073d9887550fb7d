// standin-host.exe: a host application of our own for the engine DLL. It holds the host's objects over COM, hands
// the engine the host object, opens projects from description files (the design opened in the database as the
// host's client), shows the output pane and the engine's block documents in windows of its frame, and runs the
// engine's menu commands and their status through the C entry points. Mouse, keys and typed text reach the
// documents as posted input through the real message loop. A script, the built-in demo, or a user (the interactive
// mode) says what to do. Exit codes: 0 every step ran and every expectation held, 1 an expectation failed, 2 a step
// could not run, 3 a crash.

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
#include "platform/mfc/Wnd.h"
#include "platform/quarry/Quarry.h"
#include "platform/standin/Bitmap.h"
#include "platform/standin/PaneText.h"
#include "platform/standin/RunRecord.h"
#include "platform/standin/SampleProject.h"
#include "platform/standin/Script.h"
#include "platform/standin/TableText.h"
#include "platform/standin/WorkFolder.h"
#include "platform/standin/win/FileSteps.h"
#include "platform/standin/win/HostEventSteps.h"
#include "platform/standin/win/ImageFile.h"
#include "platform/standin/win/MenuBar.h"
#include "platform/standin/win/ViewerWindow.h"
#include "platform/standin/win/WindowPicture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Posted to the frame to run the next script step. A step that ends "next" posts it again at once;
// one that waits leaves the posting to a timer or to the action queue. The loop does not count it
// as activity, so the host's own step posts never hold off settling.
constexpr UINT kRunStep = WM_APP + 1;
// runNextAction takes one queued action per message and then posts this message again. When the
// queue is empty it posts kRunStep instead, so the step that queued input resumes only after every
// queued message has been posted and dispatched. Unlike kRunStep, it counts as activity for
// settling.
constexpr UINT kRunAction = WM_APP + 2; // the next posted input
// Timer id of a settle step. It ticks every 20 ms on the frame while m_settling is set;
// onSettleTimer kills it once the step ends either way.
constexpr UINT_PTR kSettleTimer = 1;
// Timer id of waitUntil. It ticks every 10 ms on the frame until the polled condition holds, the
// limit passes, a modal fails or the run stops.
constexpr UINT_PTR kWaitTimer = 2;
// A settle step ends at the first 20 ms tick that finds this quiet span behind the last activity.
// For example, with the last pane line at tick 1000, the tick at 1140 is not quiet (140 ms), and
// the tick at 1160 ends the step.
constexpr UINT kSettleQuiet = 150;   // ms without a message or a pane line
// Reached only while still busy: a tick that is not quiet after more than 10000 ms reports "still
// busy after 10 s" (the limit divided by 1000) and stops the run.
constexpr UINT kSettleLimit = 10000; // ms before settling is a step that cannot run
constexpr DWORD kStatusLimit = 1000; // ms a status step polls: the engine's status cache lags up to 300 ms
// How long runCommand waits for the frame's WM_COMMAND handler to mark the command as run. Past
// it, the late branch reports that the frame never handled the command.
constexpr DWORD kCommandLimit = 5000;
// Child id of the first output pane's list box. Each new tab takes the base plus the count of
// panes so far, so the third tab seen gets 102.
constexpr int kPaneIdBase = 100;
// Ids of document views count up from here, one per openDocument attempt that reaches window
// creation. An id is not reused after its document closes.
constexpr int kDocumentIdBase = 1000;
// The document windows' client area, above the output pane.
constexpr int kDocumentWidth = 1200;
// Every document view is moved to this fixed 1200 by 800 size at the frame's origin, whatever the
// frame's size.
constexpr int kDocumentHeight = 800;
// The frame is created for a client area of kDocumentWidth by kDocumentHeight plus this height,
// 1200 by 960. The pane's top then falls exactly at 800.
constexpr int kPaneHeight = 160;
// The engine's refresh message to a view.
constexpr UINT kRefreshMessage = WM_USER + 200;

// m_exit starts at kDone. expectationFailed raises it to 1 only from 0, while cannotRun sets 2
// whatever it held, so 2 outranks 1. kCrashed comes only from the crash handlers, which end the
// process with it directly.
enum ExitCode { kDone = 0, kExpectationFailed = 1, kCannotRun = 2, kCrashed = 3 };

// Each transcript line is written and flushed at once, so the lines already said survive when a
// crash handler terminates the process.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// ---- crashes ---------------------------------------------------------------------------------------------------

LONG WINAPI reportCrash(EXCEPTION_POINTERS* info) {
    // A null info, or a null record, reports code 0 at a null address instead of dereferencing it.
    const DWORD code = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
    const void* where = info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionAddress : nullptr;
    // stdout is flushed before the report goes to stderr, so the transcript's lines come before
    // the crash line when both streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "stand-in host: unhandled exception 0x%08lx at %p\n", static_cast<unsigned long>(code), where);
    std::fflush(stderr);
    // The process ends with exit code 3. When termination succeeds, the return below is not
    // reached.
    TerminateProcess(GetCurrentProcess(), kCrashed);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Installed as the terminate handler. It recovers the message of a std::exception in flight. With
// no exception in flight, or one of another type, it keeps the generic text before ending the
// process with code 3.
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
    // Reached only if TerminateProcess returns, which keeps the [[noreturn]] promise.
    std::abort();
}

// ---- the host's own record of its application's events ----------------------------------------------------------

// A sink on the application's events that writes each event's name, one line each, to a log file in the work folder.
class CEventLog : public Automation::IObject {
public:
    // The temporary stream truncates the log and closes at once, so each run starts with an empty
    // host-events.log.
    explicit CEventLog(const fs::path& file) : m_file(file) { std::ofstream(m_file, std::ios::trunc); }

    // The sink exposes no named members, so every name lookup fails with kUnknownName. Events
    // arrive only through invoke by dispatch id.
    Automation::Result<Automation::DispId> idOfName(std::string_view) override {
        return Automation::Error{Automation::Codes::kUnknownName, "no members"};
    }
    Automation::Result<Automation::Value> invoke(Automation::DispId id, Automation::InvokeKind,
                                                 std::span<const Automation::Value>) override {
        // Each event opens the file for appending, writes one line and closes it again, so the log
        // can be read while the host runs. Arguments and the invoke kind are ignored, and an empty
        // Value is returned.
        std::ofstream(m_file, std::ios::app) << nameOf(id) << "\n";
        return Automation::Value();
    }
    // Only the application-events interface id is reported as supported.
    bool supports(const Automation::Guid& iid) override { return iid == Kestrel::Ids::kApplicationEvents; }

private:
    // Known dispatch ids map to their event names. Any other id is written as "event" plus its
    // number, for example "event 7".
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

// ---- documents ---------------------------------------------------------------------------------------------------

// The window of a block document: a framework view, so that the engine recognises it and posts its refresh to it.
class CDocumentView : public CView {
public:
    // The handler for the engine's refresh message only writes a transcript line, such as "view
    // TOP: refresh asked (1224)", where 1224 is WM_USER (1024) plus 200. It returns 0 without
    // repainting anything.
    explicit CDocumentView(std::string block) : m_block(std::move(block)) {
        OnMessage(kRefreshMessage, [this](WPARAM, LPARAM) -> LRESULT {
            say("view     " + m_block + ": refresh asked (" + std::to_string(kRefreshMessage) + ")");
            return 0;
        });
    }

private:
    // The block name, used only in the refresh line.
    std::string m_block;
};

// One open block document. It owns its view window object, and instance holds the engine's
// document handle from engineOpenDocument, set to null when the engine closes it.
struct SDocument {
    std::string block;
    std::unique_ptr<CDocumentView> view;
    IDocInstance* instance = nullptr;

    // Dereferences view. openDocument sets view before an SDocument goes into m_documents, so
    // every listed document has one.
    HWND window() const { return view->GetSafeHwnd(); }
};

// The lParam of a key message: one press, the key's scan code, the extended flag of the keys off the main block.
LPARAM keyParameter(UINT key, bool up) {
    // Bits 0–15 carry a repeat count of 1, and bits 16–23 carry the scan code MapVirtualKeyA gives
    // for the key. For example, VK_LEFT gets its scan code plus the extended bit 24 set by the
    // switch below.
    LPARAM value = 1 | (static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16);
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DELETE:
    case VK_APPS:
        // Bit 24 marks the keys that a keyboard has outside the main block: the arrows, the
        // navigation keys, Delete and the menu key.
        value |= 1 << 24;
        break;
    default:
        break;
    }
    // A release adds bit 30, the key was down before, and bit 31, the key is going up.
    if (up)
        value |= static_cast<LPARAM>(0xC0000000u);
    return value;
}

// The key as the script wrote it, repeated in the transcript line; keyPressOf turns it into the
// virtual key.
std::string keyName(const Standin::SStep& step) {
    return step.args[0];
}

// ---- the program -----------------------------------------------------------------------------------------------

struct SOptions {
    // The folder as typed, kept for shown(), which prefixes transcript paths with it. m_work holds
    // its absolute form.
    std::string workFolder; // as given
    std::string script;     // empty for the demo
    std::string project;    // the interactive mode's project
    // Only with a project: the interactive mode then quits once its two steps ran, instead of
    // waiting for the frame to close.
    bool quitAfterOpen = false;
    // Set by --demo, whose value is also the work folder.
    bool demo = false;
    // Shortens the built-in demo to generating the sample, opening it and quitting.
    bool openOnly = false;
    // Makes openProject load TOP and append the milliseconds since process creation to its line.
    bool timing = false;
    // The transcript then shows each pane message as it arrived, instead of its decoded text.
    bool rawOutput = false;
};

// Walks the arguments once. An option that takes a value consumes the next argument, and the first
// bare argument is the project. A second bare argument, anything starting with '-' that is not
// known, or a missing value is an error. The result must name exactly one mode.
std::optional<SOptions> parseOptions(int argc, char** argv, std::string& error) {
    SOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value it takes, so the loop does not see that value as an argument
        // of its own. Gives nullopt when the option is last.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        // --data writes the same field as --demo's folder, so whichever of the two comes later
        // decides the work folder.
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
        } else if (arg == "--quit-after-open") {
            options.quitAfterOpen = true;
        } else if (!arg.empty() && arg[0] != '-' && options.project.empty()) {
            options.project = arg;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    // Counts the modes given. For example, "--demo d --script s" counts 2 and no mode at all
    // counts 0; both are refused.
    const int modes = (options.demo ? 1 : 0) + (options.script.empty() ? 0 : 1) + (options.project.empty() ? 0 : 1);
    if (modes != 1) {
        error = "give --demo DIR, --script FILE or a project";
        return std::nullopt;
    }
    // With a script or the demo there is nothing to quit after, so the flag is refused there.
    if (options.quitAfterOpen && options.project.empty()) {
        error = "--quit-after-open goes with a project";
        return std::nullopt;
    }
    // The project mode returns before the check that ties --open-only and --timing to --demo, so
    // both pass with a project. --timing then still times the open. With no --data, the folder is
    // the project's own, and "a.prj" alone has an empty parent, which becomes ".".
    if (!options.project.empty()) {
        if (options.workFolder.empty())
            options.workFolder = pathToUtf8(utf8ToPath(options.project).parent_path());
        if (options.workFolder.empty())
            options.workFolder = ".";
        return options;
    }
    // Reached only for the demo and script modes, because the project mode returned above.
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

// The built-in demo script, the main job; the folder is the work folder. The viewer opens beside the frame and
// follows the document of TOP, a table block (no Hierarchy tab). The sample's free headers J2 and J3 take
// the connections of connect.nfs by the import command with the file dialog answered; the table, its picture, the
// printed pages and the export go under out/, and the export is checked against the imported file.
std::string demoScript(bool openOnly) {
    // "quit" ends the run without counting as a step, so the summary counts two.
    if (openOnly)
        return "generate-sample .\nopen-project demo.prj\nquit\n";
    // The full demo: it opens missing.prj and expects a pane line matching "Error: " before it
    // opens demo.prj. Each answer-file is queued before the run-command whose file dialog takes
    // it, since queued answers go to modals in order. The export then goes through the compare
    // step against the imported file.
    return "generate-sample .\n"
           "open-project missing.prj\n"
           "settle\n"
           "expect-output \"Error: \"\n"
           "open-project demo.prj\n"
           "settle\n"
           "expect-no-error\n"
           "open-viewer\n"
           "expect-tabs Hierarchy \"Net Properties\" \"Symbol Properties\"\n"
           "open-document TOP\n"
           "activate-document TOP\n"
           "settle\n"
           "expect-tabs \"Net Properties\" \"Symbol Properties\"\n"
           "select TOP J2 J3\n"
           "answer-file connect.nfs\n"
           "run-command 34309\n"
           "settle\n"
           "expect-no-error\n"
           "write-table TOP out/TOP.txt\n"
           "write-image TOP out/TOP.png\n"
           "print TOP out/TOP.ps\n"
           "print-pages TOP out/TOP-page\n"
           "answer-file out/TOP-export.nfs\n"
           "run-command 34311\n"
           "settle\n"
           "compare out/TOP-export.nfs connect.nfs connectivity\n"
           "close-document TOP\n"
           "close-project\n";
}

// One instance per process, reached from the window procedure through theHost. Script steps run
// one per kRunStep message on the frame. Each handler's Outcome says whether the next step is
// posted at once, later, or never.
class CStandinHost {
public:
    // Options are parsed and checked by parseOptions before the host exists.
    explicit CStandinHost(SOptions options) : m_options(std::move(options)) {}

    // Runs start, the message loop and shutDown, and returns the exit code.
    int run();

private:
    // next means runNextStep posts kRunStep at once. wait means a timer (settle or waitUntil) or
    // the end of the action queue posts it later. stop ends the loop.
    enum class Outcome { next, wait, stop };
    using Condition = std::function<bool()>;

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
    // Reports the modal that was not answered as scripted against the step, and forgets it.
    void modalFailed(const Standin::SStep& step);
    void expectationFailed(const Standin::SStep& step, const std::string& seen);

    // Documents.
    Outcome openDocument(const Standin::SStep& step);
    Outcome activateDocument(const Standin::SStep& step);
    Outcome closeDocument(const Standin::SStep& step);
    void closeDocuments();
    void closeDocument(SDocument& document);
    void activate(SDocument& document);
    void layoutWindows();
    void updateWindowMenu();
    SDocument* document(const std::string& block);
    // The document a step names, or none after the step was reported as one that cannot run.
    SDocument* documentOf(const Standin::SStep& step);
    // The block's index in the host's design, or none.
    std::optional<Quarry::Index> blockIndex(const std::string& block, Quarry::ContainerT<const Quarry::IBlock>* found);

    // Menus and commands.
    void onInitMenuPopup(HMENU popup);
    void onCommand(UINT id);
    Outcome runCommand(const Standin::SStep& step);
    Outcome commandStatus(const Standin::SStep& step);

    // Input through the loop.
    Outcome click(const Standin::SStep& step);
    Outcome key(const Standin::SStep& step);
    Outcome type(const Standin::SStep& step);
    void queuePress(UINT key, bool shift, bool ctrl);
    void queuePost(std::function<HWND()> target, UINT message, WPARAM wParam, LPARAM lParam);
    void runNextAction();

    // What a document shows.
    Outcome expectCell(const Standin::SStep& step);
    Outcome writeTable(const Standin::SStep& step);
    Outcome writeImage(const Standin::SStep& step);
    Outcome expectImage(const Standin::SStep& step);
    Outcome select(const Standin::SStep& step);
    Outcome gridMessage(const Standin::SStep& step);
    // Printing and the checks of files (FileSteps.h).
    Outcome fileStep(const Standin::SStep& step);

    // The viewer window and what the host's other tools send the engine.
    Outcome openViewer(const Standin::SStep& step);
    Outcome expectTabs(const Standin::SStep& step);
    Outcome hostSelect(const Standin::SStep& step);
    Outcome hostEvent(const Standin::SStep& step);
    Outcome viewEvent(const Standin::SStep& step);
    Outcome navigatorEvent(const Standin::SStep& step);
    // Tells each dialog the driver plays and how it ended.
    static void tellDialog(const Mfc::ModalRecord& record);

    Outcome answer(const Standin::SStep& step);
    // Answers queued and never taken fail the run, each named with its line.
    void checkUnusedAnswers();

    // Polls the condition, pumping messages, until it holds (the next step) or the time is up (`late` says what
    // then).
    Outcome waitUntil(Condition condition, DWORD limit, std::function<Outcome()> late);
    void onWaitTimer();

    void onPaneMessage(const std::string& tab, const std::string& message);
    HWND paneWindow(const std::string& tab);

    // A path of a step, relative to the work folder.
    fs::path resolve(const std::string& path) const { return m_work / utf8ToPath(path); }
    // The same as the transcript shows it: under the work folder as it was given.
    std::string shown(const std::string& path) const;

    // Options as parsed. The mode decides which script start builds and whether scripted modals
    // are installed.
    SOptions m_options;
    // The absolute, lexically normal work folder that start creates; resolve joins step paths to
    // it.
    fs::path m_work;
    // The whole script, parsed in start before any window or COM object exists.
    std::vector<Standin::SStep> m_steps;
    // Index of the next step. runNextStep advances it before running, so while a step runs, or
    // waits, the step is m_steps[m_next - 1]; the timers and onCommand use that to name it.
    std::size_t m_next = 0;
    // Steps counted for the summary; quit takes its count back.
    int m_stepsRun = 0;
    std::chrono::steady_clock::time_point m_started;
    int m_exit = kDone;
    // Once set, runNextStep, runNextAction and the wait timer do nothing, so kRunStep or
    // kRunAction messages still in the queue after a stop are ignored.
    bool m_stopped = false;

    // The class registrations stay held until shutDown releases them after the host object.
    std::unique_ptr<Automation::CClassRegistration> m_stringLists;
    std::unique_ptr<Automation::CClassRegistration> m_partLibraries;
    // The host's current object: a schematic push completes on it; the stand-in host only counts them.
    std::shared_ptr<Kestrel::CCurrentObject> m_currentObject = std::make_shared<Kestrel::CCurrentObject>();
    // Pushes already told. releaseProject reports only the difference, e.g. 5 completed with 3
    // told prints "2 schematic push(es) completed".
    int m_pushesTold = 0;
    // Count of the application's opened files already told; releaseProject prints only entries
    // from this index on.
    std::size_t m_filesTold = 0;
    // The host object made in start with the work folder. Its application holds the project,
    // settings, output and events that the steps use.
    std::shared_ptr<Kestrel::CHostObject> m_host;
    // The host object's COM face, handed to engineCreate and to the viewer window.
    Automation::ComPtr<IDispatch> m_hostDispatch;
    // The id addListener returned, needed to remove the pane listener in shutDown.
    std::uint64_t m_paneListener = 0;
    std::shared_ptr<CEventLog> m_eventLog;
    // 0 when advising the event log failed; shutDown then does not unadvise.
    Automation::Cookie m_eventCookie = 0;
    // The top-level window whose procedure drives the run; stays null until CreateWindowExA
    // returns, so messages sent during creation go to DefWindowProcA.
    HWND m_frame = nullptr;
    // One list box per output tab, made on the tab's first message.
    std::map<std::string, HWND> m_panes;
    // Installed as the UI services only outside the interactive mode. Answer steps queue onto it,
    // and modals take the answers in order.
    Mfc::CScriptedUiServices m_scripted;
    // The first modal that was not answered as scripted. Later ones are dropped until modalFailed
    // reports this one and clears it.
    std::optional<Mfc::ModalRecord> m_modalFailure;
    // Set right after engineCreate, so shutDown calls engineEnd only for an engine that was made.
    bool m_engineCreated = false;

    // Every pane line, checked by expect-output and expect-no-error, and the source of the final
    // summary.
    Standin::CRunRecord m_record;
    // Tick of the last message other than a timer or kRunStep, or of the last pane line; settling
    // measures quiet from it.
    DWORD m_lastActivity = 0;
    // Tick at which the current settle step began, for kSettleLimit.
    DWORD m_settleStarted = 0;
    // True only between startSettling and the tick that ends the step; a stale settle tick does
    // nothing.
    bool m_settling = false;

    // The open project: the design the host holds as its client and the project data it offers the engine.
    std::string m_projectName;
    // The snapshot blockIndex looks blocks up in, taken from the description's file data on open.
    std::string m_snapshotName;
    // The design the host opened itself. Null when the description named none or it failed to
    // open; steps that need blocks then cannot run.
    std::unique_ptr<Quarry::QRYPI> m_design;
    // Registration of the described project data under "IProjectData", replaced on each open and
    // dropped by releaseProject.
    std::unique_ptr<SkR::CInterfaceRegistration> m_projectData;

    // Documents in the order they opened; the active one is on top.
    std::vector<std::unique_ptr<SDocument>> m_documents;
    // The document shown on top and checked in the Window menu. It is null after its close until
    // another is activated.
    SDocument* m_active = nullptr;
    // The next child id for a document view.
    int m_nextDocumentId = kDocumentIdBase;
    // Built in start and given to the frame. The Window menu inside it is rebuilt on each
    // activation or close.
    HMENU m_menuBar = nullptr;
    // A command step's WM_COMMAND: whether the frame's handler ran it and whether the engine held it.
    std::optional<UINT> m_commandAwaited;
    // Set by onCommand when the awaited id arrives; the wait's condition reads it.
    bool m_commandRan = false;
    // Whether the frame's handler held the command. A false value has already stopped the run as a
    // step that cannot run.
    bool m_commandHeld = false;
    // Posted input still to come, one message per turn of the loop.
    std::deque<std::function<void()>> m_actions;
    // The polled wait.
    Condition m_waitCondition;
    // Called once the limit passes; its Outcome decides how the wait ends.
    std::function<Outcome()> m_waitLate;
    // Start tick and limit of the wait, compared with unsigned tick arithmetic so a wrap of
    // GetTickCount still gives the elapsed time.
    DWORD m_waitStarted = 0;
    DWORD m_waitLimit = 0;
    // The queued answers' steps, in the order the modals take them.
    std::deque<Standin::SStep> m_answerSteps;
    // Each picture written, by its full path: the size of the document window it shows.
    std::map<std::string, std::pair<int, int>> m_pictures;
    // The viewer window with the engine's wrapper over it; deleting it ends the engine.
    std::unique_ptr<Standin::CViewerWindow> m_viewer;
};

// main sets it before run and clears it after, so the static window procedure reaches the instance
// for the whole of the frame's life; it is null outside that.
CStandinHost* theHost = nullptr;

// Relative paths get the work folder as typed in front, normalised. For example, folder "demo" and
// "out/../out/TOP.txt" give "demo/out/TOP.txt", while folder "." gives "out/TOP.txt". Absolute
// paths come back unchanged.
std::string CStandinHost::shown(const std::string& path) const {
    const fs::path given = utf8ToPath(m_options.workFolder);
    const fs::path relative = utf8ToPath(path);
    if (relative.is_absolute())
        return path;
    return pathToUtf8((given == "." ? relative : given / relative).lexically_normal().generic_string());
}

// The script is read and parsed before OLE starts, so a bad script fails before anything needs
// undoing. Any false return leads run to call shutDown, which checks each part before releasing
// it.
bool CStandinHost::start() {
    std::error_code ignored;
    // Errors are swallowed here; a folder that cannot be made shows up as failing steps later.
    m_work = fs::absolute(utf8ToPath(m_options.workFolder), ignored).lexically_normal();
    fs::create_directories(m_work, ignored);

    std::string scriptText;
    if (m_options.demo) {
        scriptText = demoScript(m_options.openOnly);
    } else if (!m_options.project.empty()) {
        // The project from the command line and the document of its first top block ("*").
        scriptText =
            "open-project \"" + pathToUtf8(utf8ToPath(m_options.project).filename()) + "\"\nopen-document \"*\"\n";
    } else {
        // Read in binary so the text reaches parseScript byte for byte.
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
    // A non-empty error rejects the whole script before any step runs.
    m_steps = Standin::parseScript(scriptText, error);
    if (!error.empty()) {
        say("script   " + (m_options.demo ? std::string("(built-in)") : m_options.script) + ": " + error);
        return false;
    }

    // OLE has to be up before the COM classes are registered and before the host object is offered
    // over COM.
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
    // The host object receives the work folder as UTF-8; it is made only after both class
    // registrations succeeded.
    m_host = std::make_shared<Kestrel::CHostObject>(pathToUtf8(m_work));
    Kestrel::CHostApplication& application = m_host->application();
    // The shared current object is given to the application, so pushes made through it are counted
    // by the host.
    application.setCurrentObject(m_currentObject);
    m_eventLog = std::make_shared<CEventLog>(m_work / "host-events.log");
    // The event log is advised on the first of the application's event sources. A failed advise
    // leaves the cookie at 0 and the log empty.
    if (auto cookie = application.eventSources().front()->advise(m_eventLog))
        m_eventCookie = cookie.value();

    WNDCLASSA frameClass{};
    // Every message of the class goes through frameProc, which forwards to the instance held by
    // theHost.
    frameClass.lpfnWndProc = &CStandinHost::frameProc;
    frameClass.hInstance = GetModuleHandleA(nullptr);
    frameClass.lpszClassName = "StandinHostFrame";
    frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&frameClass);
    // The frame holds the documents' client area above the output pane.
    m_menuBar = Standin::buildMenuBar();
    // TRUE accounts for the menu bar, so AdjustWindowRect turns the wanted 1200 by 960 client area
    // into the outer size including the caption, border and menu.
    RECT outer{0, 0, kDocumentWidth, kDocumentHeight + kPaneHeight};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
    m_frame = CreateWindowExA(0, "StandinHostFrame", "stand-in host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, m_menuBar,
                              frameClass.hInstance, nullptr);
    if (!m_frame) {
        say("stand-in host: cannot create the main window");
        return false;
    }
    // The framework needs the main window, which it uses as the owner of the modals the engine
    // raises.
    Mfc::setMainWindow(m_frame);
    ShowWindow(m_frame, SW_SHOW);
    layoutWindows();

    // Headless: a modal nobody answered ends the run as a step that cannot run. A user answers the system's own.
    if (m_options.project.empty()) {
        // Keeps only the first unanswered or failed modal. runNextStep, the settle timer and the
        // wait timer each check for it and report it against the running step.
        m_scripted.setFailureListener([this](const Mfc::ModalRecord& record) {
            if (!m_modalFailure)
                m_modalFailure = record;
        });
        m_scripted.setLogListener(&CStandinHost::tellDialog);
        Mfc::setUiServices(&m_scripted);
    }
    // Framework failures become transcript lines instead of boxes.
    Mfc::setFailureReporter([](const std::string& text) { say("framework: " + text); });

    // Each output line, from any tab, passes through onPaneMessage, which shows it, records it and
    // marks activity.
    m_paneListener = application.output().addListener(
        [this](const std::string& tab, const std::string& message) { onPaneMessage(tab, message); });

    // The count of exported C entry points found is printed first. A count other than the expected
    // one ends start, since steps call through those entry points.
    const int found = Standin::engineEntryPointsFound();
    say("stand-in host: engine loaded, " + std::to_string(found) + " C entry points exported");
    if (found != Standin::kEngineEntryPoints)
        return false;
    m_hostDispatch = Automation::dispatchFromObject(m_host);
    if (!m_hostDispatch) {
        say("stand-in host: the host object cannot be shown over COM");
        return false;
    }
    // The engine is created last, with the host's COM face, once the frame, panes and scripted UI
    // are in place.
    Standin::engineCreate(m_hostDispatch.get());
    m_engineCreated = true;
    return true;
}

// Undoes start in reverse, and each part is checked first, so it also follows a start that stopped
// halfway.
void CStandinHost::shutDown() {
    // The documents go before the project, the project before the engine.
    closeDocuments();
    if (m_host && m_host->application().project())
        closeProject();
    // With a viewer, its wrapper ends the engine; the engine's end then finds nothing left.
    m_viewer.reset();
    if (m_engineCreated)
        Standin::engineEnd();
    m_engineCreated = false;
    // The project data registration goes only after the engine has ended.
    m_projectData.reset();
    if (m_host)
        m_host->application().setSymbolConversion(nullptr);
    // The host's own design closes after the engine, which attached to it by name.
    if (m_design)
        m_design->CloseQRY();
    m_design.reset();
    m_hostDispatch = nullptr;
    if (m_host) {
        // The pane listener and the event sink are removed before the host object goes, since both
        // are held by its application.
        m_host->application().output().removeListener(m_paneListener);
        if (m_eventCookie)
            m_host->application().eventSources().front()->unadvise(m_eventCookie);
    }
    // The global UI services, failure reporter and main window are cleared before the frame is
    // destroyed.
    Mfc::setUiServices(nullptr);
    Mfc::setFailureReporter({});
    if (m_frame) {
        Mfc::setMainWindow(nullptr);
        DestroyWindow(m_frame);
        m_frame = nullptr;
    }
    m_host.reset();
    m_stringLists.reset();
    // What the engine left on the clipboard stays readable after the host ends.
    OleFlushClipboard();
    // Balances OleInitialize in start; reached even when start failed early.
    OleUninitialize();
}

// A failed start returns 2 without a summary. Otherwise the loop runs until a quit message, and
// unused answers are checked before the summary so they count as failed expectations. The duration
// is taken before shutDown, so the summary does not include shutting down.
int CStandinHost::run() {
    m_started = std::chrono::steady_clock::now();
    if (!start()) {
        shutDown();
        return kCannotRun;
    }
    // The first step runs from the loop, like every other step.
    PostMessageA(m_frame, kRunStep, 0, 0);
    loop();
    checkUnusedAnswers();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    shutDown();
    say(m_record.summary(m_stepsRun, seconds));
    return m_exit;
}

void CStandinHost::loop() {
    // Settling measures quiet from here until the first step marks its own start.
    m_lastActivity = GetTickCount();
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 on failure; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Timers (the engine's drain among them) tick for ever; anything else is activity that settling waits out.
        if (msg.message != WM_TIMER && msg.message != kRunStep)
            m_lastActivity = GetTickCount();
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Messages that arrive while theHost is null go to the default procedure.
LRESULT CALLBACK CStandinHost::frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (theHost)
        return theHost->onMessage(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Only messages to the frame are handled here; everything else, and any frame message not listed,
// goes to DefWindowProcA.
LRESULT CStandinHost::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == m_frame) {
        // kRunStep and kRunAction are handled on the frame, so steps and input run inside the same
        // loop that dispatches the engine's own messages.
        if (message == kRunStep) {
            runNextStep();
            return 0;
        }
        if (message == kRunAction) {
            runNextAction();
            return 0;
        }
        if (message == WM_TIMER && wParam == kSettleTimer) {
            onSettleTimer();
            return 0;
        }
        if (message == WM_TIMER && wParam == kWaitTimer) {
            onWaitTimer();
            return 0;
        }
        // Each resize of the frame lays out the documents and panes again.
        if (message == WM_SIZE) {
            layoutWindows();
            return 0;
        }
        if (message == WM_GETMINMAXINFO) {
            // The frame holds documents larger than the screen of a headless display.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            // Raises the maximum track and maximised sizes, so the frame may be made larger than
            // the screen.
            limits->ptMaxTrackSize = {32000, 32000};
            limits->ptMaxSize = {32000, 32000};
            return 0;
        }
        if (message == WM_INITMENUPOPUP) {
            onInitMenuPopup(reinterpret_cast<HMENU>(wParam));
            return 0;
        }
        // lParam 0 means a menu or accelerator command, which is also how runCommand posts its
        // command; control notifications carry a window and are left to the default procedure.
        if (message == WM_COMMAND && lParam == 0) {
            onCommand(LOWORD(wParam));
            return 0;
        }
        if (message == WM_CLOSE) {
            // The documents, the project and the frame go in shutDown, after the loop.
            m_stopped = true;
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs exactly one step per kRunStep message. Exceptions from the handler become "cannot run" and
// stop the run; a modal failure during the step overrides whatever outcome the step gave.
void CStandinHost::runNextStep() {
    // Messages posted before the stop took effect are ignored.
    if (m_stopped)
        return;
    if (m_next >= m_steps.size()) {
        // The interactive mode runs on until the frame closes.
        if (!m_options.project.empty() && !m_options.quitAfterOpen && m_exit == kDone) {
            m_stopped = true;
            return;
        }
        m_stopped = true;
        PostQuitMessage(0);
        return;
    }
    // m_next is advanced before the step runs, so m_next - 1 names this step while it runs and
    // while it waits.
    const Standin::SStep& step = m_steps[m_next++];
    ++m_stepsRun;
    // Starts at stop, so a step that throws stops the run after cannotRun reports it.
    Outcome outcome = Outcome::stop;
    try {
        outcome = runStep(step);
    } catch (const std::exception& e) {
        cannotRun(step, e.what());
    }
    if (m_modalFailure) {
        modalFailed(step);
        outcome = Outcome::stop;
    }
    // A wait outcome posts nothing here; the settle timer, the wait timer or the end of the action
    // queue posts kRunStep later.
    if (outcome == Outcome::next)
        PostMessageA(m_frame, kRunStep, 0, 0);
    else if (outcome == Outcome::stop) {
        m_stopped = true;
        PostQuitMessage(0);
    }
}

// Dispatch order: the steps that touch the host's own state, then the check of any written path,
// then the file steps, then the table. A name found nowhere cannot run.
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
        // args[0] is an ECMAScript pattern. An invalid one throws std::regex_error, which
        // runNextStep turns into a step that cannot run.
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
        // The box goes through whatever UI services are installed: in a script a queued answer-box
        // answers it, and in the interactive mode the user does.
        const int answer = Mfc::uiServices().messageBox(step.args[0], "stand-in host", MB_OK | MB_ICONSTOP);
        // With a failure recorded, the answer line is left out; runNextStep reports the failure
        // instead.
        if (!m_modalFailure)
            say("box      \"" + step.args[0] + "\" answered " + std::to_string(answer));
        return Outcome::next;
    }
    if (step.name == "quit") {
        // quit takes back the count runNextStep just added, so it does not appear in the summary.
        --m_stepsRun;
        return Outcome::stop;
    }
    // When writtenArgument names an argument the step writes to, that path must pass staysUnder
    // against the work folder before any handler runs; otherwise the step cannot run and nothing
    // is written.
    if (const std::optional<std::size_t> written = Standin::writtenArgument(step);
        written && !Standin::staysUnder(m_work, utf8ToPath(step.args[*written]))) {
        cannotRun(step, step.args[*written] + " lies outside the work folder " + pathToUtf8(m_work));
        return Outcome::stop;
    }
    if (Standin::isFileStep(step.name))
        return fileStep(step);
    using Handler = Outcome (CStandinHost::*)(const Standin::SStep&);
    // Built once on first use. answer-box, answer-file, answer-popup and dialog share answer,
    // which branches on step.name.
    static const std::map<std::string, Handler> handlers{
        {"open-document", &CStandinHost::openDocument},
        {"activate-document", &CStandinHost::activateDocument},
        {"close-document", &CStandinHost::closeDocument},
        {"run-command", &CStandinHost::runCommand},
        {"command-status", &CStandinHost::commandStatus},
        {"click", &CStandinHost::click},
        {"key", &CStandinHost::key},
        {"type", &CStandinHost::type},
        {"answer-box", &CStandinHost::answer},
        {"answer-file", &CStandinHost::answer},
        {"answer-popup", &CStandinHost::answer},
        {"select", &CStandinHost::select},
        {"expect-cell", &CStandinHost::expectCell},
        {"write-table", &CStandinHost::writeTable},
        {"write-image", &CStandinHost::writeImage},
        {"expect-image", &CStandinHost::expectImage},
        {"grid-message", &CStandinHost::gridMessage},
        {"open-viewer", &CStandinHost::openViewer},
        {"expect-tabs", &CStandinHost::expectTabs},
        {"host-select", &CStandinHost::hostSelect},
        {"event", &CStandinHost::hostEvent},
        {"dialog", &CStandinHost::answer},
    };
    if (const auto handler = handlers.find(step.name); handler != handlers.end())
        return (this->*handler->second)(step);
    cannotRun(step, "this host does not run it");
    return Outcome::stop;
}

// Two arguments ask for the large sample. The result says whether the sample was generated or an
// existing one was reused, and counts what it holds.
CStandinHost::Outcome CStandinHost::generateSample(const Standin::SStep& step) {
    const bool large = step.args.size() == 2;
    Standin::SSampleResult result;
    std::string error;
    if (!Standin::CSampleProject::generate(pathToUtf8(resolve(step.args[0])), large, result, error)) {
        cannotRun(step, error);
        return Outcome::stop;
    }
    // The host read its settings before the sample wrote them into its folder: it takes the sample's now.
    std::error_code ignored;
    // Settings are taken over only when the sample was just generated in the work folder itself.
    // fs::equivalent gives false on any error, which skips them.
    if (result.generated && fs::equivalent(resolve(step.args[0]), m_work, ignored))
        for (const auto& [key, value] : Standin::CSampleProject::settings())
            m_host->application().settings().set(key, {value});
    // The transcript names the sample's description file under the folder as the script gave it.
    say("sample   " + shown(pathToUtf8(utf8ToPath(step.args[0]) / Standin::CSampleProject::descriptionFile)) + " " +
        (result.generated ? "generated" : "reused") + ": " + result.counts.describe());
    return Outcome::next;
}

// The description is read first, and a failure there cannot run. The host then closes any current
// project, opens the design itself, registers the project data, and only then lets the application
// open the project and fire ProjectChanged.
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
        closeDocuments();
        for (const Automation::Error& failure : application.closeProject())
            say("event    BeforeProjectChanged: a sink failed: " + failure.text);
        releaseProject();
    }

    // The host opens the project's design as its client; the engine attaches to it by name.
    std::string problem;
    // The design's file is the database folder, if any, plus the design name plus ".qdb": for
    // example "db" and "core" give "db/core.qdb", and an empty folder gives "core.qdb". The file
    // data resolves it to a location.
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
        // A design that fails to open still lets the project become current, but with the problem
        // in its line; document and selection steps then find no design.
        if (const Quarry::Result opened = design->OpenQRY(data); opened.IsOk()) {
            m_design = std::move(design);
            // Symbol conversion is set only with an open design; releaseProject clears it.
            application.setSymbolConversion(std::make_shared<NProjectTools::CSymbolConversion>(description, *m_design));
        } else
            problem = "the host could not open " + written;
    }
    // The project data is registered before the application opens the project, even when no design
    // could be opened.
    m_projectData = std::make_unique<SkR::CInterfaceRegistration>(
        "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
    // An error fails the step as one that cannot run; failures of single sinks are only reported,
    // and the step goes on.
    const auto failures = application.openProject(path);
    if (!failures) {
        cannotRun(step, failures.error().text);
        return Outcome::stop;
    }
    for (const Automation::Error& failure : failures.value())
        say("event    ProjectChanged: a sink failed: " + failure.text);
    m_projectName = description->getProjectName();
    // An empty snapshot name without file data; blockIndex then looks the blocks up under that
    // name.
    m_snapshotName = file ? file->getSnapshotName() : std::string();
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

// Closing with no project open is only reported, not a failure. Otherwise the documents close
// first, then BeforeProjectChanged and Shutdown fire, and the host's design and data are released.
CStandinHost::Outcome CStandinHost::closeProject() {
    Kestrel::CHostApplication& application = m_host->application();
    if (!application.project()) {
        say("close    no project is open");
        return Outcome::next;
    }
    closeDocuments();
    for (const Automation::Error& failure : application.closeProject())
        say("event    BeforeProjectChanged: a sink failed: " + failure.text);
    for (const Automation::Error& failure : application.fireShutdown())
        say("event    Shutdown: a sink failed: " + failure.text);
    releaseProject();
    say("close    project \"" + m_projectName + "\"");
    // The name is cleared for the next project's lines.
    m_projectName.clear();
    return Outcome::next;
}

// Called both on close-project and when another project replaces the current one.
void CStandinHost::releaseProject() {
    m_host->application().setSymbolConversion(nullptr);
    // Pushes and opened files are recorded, not carried out: the transcript tells them.
    const int pushes = m_currentObject->completedPushes();
    if (pushes > m_pushesTold)
        say("push     " + std::to_string(pushes - m_pushesTold) + " schematic push(es) completed");
    m_pushesTold = pushes;
    // Only files opened since the last release are printed, one line each, in the order the
    // application records them.
    const std::vector<std::string> opened = m_host->application().documents().opened();
    for (std::size_t file = m_filesTold; file < opened.size(); ++file)
        say("open     " + opened[file]);
    m_filesTold = opened.size();
    // The host's own design is closed and dropped, so blockIndex and the document steps find none
    // until the next open.
    if (m_design)
        m_design->CloseQRY();
    m_design.reset();
    m_projectData.reset();
}

// Activity is reset to now, so the quiet span counts from the step itself and not from an earlier
// message.
CStandinHost::Outcome CStandinHost::startSettling(const Standin::SStep&) {
    m_settling = true;
    m_settleStarted = GetTickCount();
    m_lastActivity = m_settleStarted;
    SetTimer(m_frame, kSettleTimer, 20, nullptr);
    return Outcome::wait;
}

// Checks in order a modal failure, then busy past the limit, then quiet. Only a quiet tick within
// the limit posts the next step.
void CStandinHost::onSettleTimer() {
    if (!m_settling)
        return;
    const DWORD now = GetTickCount();
    const bool quiet = now - m_lastActivity >= kSettleQuiet;
    std::string problem;
    if (m_modalFailure) { // the engine asked a modal while the loop ran, and it was not answered as scripted
        KillTimer(m_frame, kSettleTimer);
        m_settling = false;
        modalFailed(m_steps[m_next - 1]);
        m_stopped = true;
        PostQuitMessage(0);
        return;
    }
    // Unsigned tick differences stay right across a wrap of GetTickCount. Busy within the limit
    // returns to wait for the next tick.
    if (!quiet && now - m_settleStarted > kSettleLimit)
        problem = "still busy after " + std::to_string(kSettleLimit / 1000) + " s";
    else if (!quiet)
        return;
    KillTimer(m_frame, kSettleTimer);
    m_settling = false;
    if (problem.empty()) {
        PostMessageA(m_frame, kRunStep, 0, 0);
        return;
    }
    // The settling step is still m_steps[m_next - 1], since the next step has not been taken yet.
    cannotRun(m_steps[m_next - 1], problem);
    m_stopped = true;
    PostQuitMessage(0);
}

// Writes "line N: step: cannot run: why" and sets exit code 2. The caller decides whether the run
// stops.
void CStandinHost::cannotRun(const Standin::SStep& step, const std::string& why) {
    say("line " + std::to_string(step.line) + ": " + step.describe() + ": cannot run: " + why);
    m_exit = kCannotRun;
}

void CStandinHost::modalFailed(const Standin::SStep& step) {
    // The record is copied and cleared first, so a later modal can be caught again.
    const Mfc::ModalRecord record = *m_modalFailure;
    m_modalFailure.reset();
    // A dialog's script that ran and met another state than it expected is a failed expectation of the step that
    // opened the dialog; any other failure means the step could not run as written.
    if (record.expectationFailed)
        expectationFailed(step, record.describe());
    else if (record.scripted)
        cannotRun(step, "a dialog's script could not run: " + record.describe());
    else
        cannotRun(step, "a modal window nobody answered: " + record.describe());
}

// Writes "line N: step: failed; seen: …". The run continues, and exit code 1 is set only when no
// worse code is already set.
void CStandinHost::expectationFailed(const Standin::SStep& step, const std::string& seen) {
    say("line " + std::to_string(step.line) + ": " + step.describe() + ": failed; seen: " + seen);
    if (m_exit == kDone)
        m_exit = kExpectationFailed;
}

void CStandinHost::onPaneMessage(const std::string& tab, const std::string& message) {
    // Every pane line is activity, so a settle step waits until the engine stops writing.
    m_lastActivity = GetTickCount();
    const Standin::SPaneText text = Standin::decodePaneMessage(message);
    const HWND pane = paneWindow(tab);
    // A clear empties the tab's list box first. A clear with empty text shows and prints nothing,
    // while clear plus "x" leaves just "x".
    if (text.clear && pane)
        SendMessageA(pane, LB_RESETCONTENT, 0, 0);
    const bool printed = !(text.clear && text.text.empty());
    if (printed && pane)
        SendMessageA(pane, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.text.c_str()));
    // Every message is recorded, clears included, for the expectations and the summary.
    m_record.add(tab, text);
    // Raw mode prints even the clears that have no text.
    if (m_options.rawOutput)
        say(Standin::paneLine(tab, message));
    else if (printed)
        say(Standin::paneLine(tab, text.text));
}

// List boxes are made on demand, one per tab, as children of the frame over its whole client area;
// later WM_SIZE layouts move them to the pane's place. The third tab made gets id 102.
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

// ---- documents -------------------------------------------------------------------------------------------------

SDocument* CStandinHost::document(const std::string& block) {
    // A linear search by exact block name; names are unique among open documents because
    // openDocument refuses a second one.
    for (const auto& open : m_documents)
        if (open->block == block)
            return open.get();
    return nullptr;
}

// The failure is reported here, so callers only return stop when it gives none.
SDocument* CStandinHost::documentOf(const Standin::SStep& step) {
    SDocument* found = document(step.args[0]);
    if (!found)
        cannotRun(step, "no document of " + step.args[0] + " is open");
    return found;
}

// Gives no index without a design or without the snapshot named by the description. "*" matches
// the first top-level block in the snapshot's own order, and found is written only on a match.
std::optional<Quarry::Index> CStandinHost::blockIndex(const std::string& block,
                                                      Quarry::ContainerT<const Quarry::IBlock>* found) {
    if (!m_design)
        return std::nullopt;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    if (!m_design->GetSnapshotByName(snapshot, m_snapshotName).IsOk())
        return std::nullopt;
    for (auto each : snapshot->GetIterBlocks()) {
        Quarry::String name;
        bool top = false;
        each->GetName(name);
        each->IsTopLevel(top);
        // "*": the first top block.
        if (block == "*" ? top : name.str() == block) {
            Quarry::Index index;
            if (!each->GetIndex(index).IsOk())
                return std::nullopt;
            if (found)
                *found = each;
            return index;
        }
    }
    return std::nullopt;
}

// Needs a current project with the host's design. args[0] may be "*", so the block's real name is
// read back and used for the duplicate check, the window title and the transcript.
CStandinHost::Outcome CStandinHost::openDocument(const Standin::SStep& step) {
    if (!m_host->application().project() || !m_design) {
        cannotRun(step, "no project with a design is open");
        return Outcome::stop;
    }
    Quarry::ContainerT<const Quarry::IBlock> found;
    const std::optional<Quarry::Index> index = blockIndex(step.args[0], &found);
    if (!index) {
        cannotRun(step, "the design holds no block " + step.args[0]);
        return Outcome::stop;
    }
    Quarry::String name;
    found->GetName(name);
    const std::string block = name.str();
    if (document(block)) {
        cannotRun(step, "a document of " + block + " is open already");
        return Outcome::stop;
    }
    // Any second argument makes the document read-only; its value is not read.
    const bool readOnly = step.args.size() == 2;

    auto opened = std::make_unique<SDocument>();
    opened->block = block;
    opened->view = std::make_unique<CDocumentView>(block);
    // The class is registered or reused with double-click style, an arrow cursor and the window
    // colour as background.
    const char* viewClass =
        AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
    const RECT area{0, 0, kDocumentWidth, kDocumentHeight};
    if (!viewClass ||
        !opened->view->CreateEx(0, viewClass, block.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                area, m_frame, static_cast<UINT>(m_nextDocumentId++))) {
        cannotRun(step, "the document window cannot be made");
        return Outcome::stop;
    }
    // The new view goes on top at once, before the engine attaches to it.
    SetWindowPos(opened->window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    opened->instance = Standin::engineOpenDocument(*opened->view, *index, block, readOnly);
    // Without an engine document the window is destroyed and nothing is listed.
    if (!opened->instance) {
        opened->view->DestroyWindow();
        cannotRun(step, "the engine made no document of " + block);
        return Outcome::stop;
    }
    // Listed before activate, so activation hides the others and the Window menu shows the new
    // entry.
    m_documents.push_back(std::move(opened));
    SDocument& shown = *m_documents.back();
    activate(shown);

    // The transcript gives the view's client size, the table's body rows and columns, and whether
    // the engine shows instances or signals in columns.
    const Standin::CTableText table(Standin::engineTableText(shown.instance));
    RECT client{};
    GetClientRect(shown.window(), &client);
    say("document " + block + ": " + std::to_string(client.right) + " x " + std::to_string(client.bottom) + ", " +
        std::to_string(table.bodyRows()) + " rows x " + std::to_string(table.bodyColumns()) + " columns, " +
        (Standin::engineInstanceView(shown.instance) ? "instances" : "signals") + " in columns" +
        (readOnly ? ", read-only" : ""));
    return Outcome::next;
}

// The engine first hears that every other document is inactive, then the window order and
// visibility change, and last the new active document is announced; the Window menu's check then
// follows.
void CStandinHost::activate(SDocument& shown) {
    for (const auto& other : m_documents)
        if (other.get() != &shown)
            Standin::engineActivateDocument(other->instance, false);
    SetWindowPos(shown.window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    for (const auto& other : m_documents)
        if (other.get() != &shown)
            ShowWindow(other->window(), SW_HIDE);
    m_active = &shown;
    Standin::engineActivateDocument(shown.instance, true);
    updateWindowMenu();
}

CStandinHost::Outcome CStandinHost::activateDocument(const Standin::SStep& step) {
    SDocument* doc = documentOf(step);
    if (!doc)
        return Outcome::stop;
    activate(*doc);
    say("activate document " + doc->block);
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::closeDocument(const Standin::SStep& step) {
    SDocument* closing = documentOf(step);
    if (!closing)
        return Outcome::stop;
    // The name is copied, because closeDocument destroys the SDocument.
    const std::string block = closing->block;
    closeDocument(*closing);
    say("close    document " + block);
    return Outcome::next;
}

// The engine lets go of its document before the window goes, and the SDocument is destroyed by the
// erase, so closing is not used after it. When the active one closes, the last one opened among
// those left becomes active.
void CStandinHost::closeDocument(SDocument& closing) {
    Standin::engineCloseDocument(closing.instance);
    closing.instance = nullptr;
    closing.view->DestroyWindow();
    const bool wasActive = m_active == &closing;
    m_documents.erase(std::find_if(m_documents.begin(), m_documents.end(),
                                   [&](const std::unique_ptr<SDocument>& open) { return open.get() == &closing; }));
    // Cleared in every case; only a close of the active document activates another. Closing an
    // inactive one leaves no document active.
    m_active = nullptr;
    if (wasActive && !m_documents.empty())
        activate(*m_documents.back());
    updateWindowMenu();
}

// Closing from the back means each close of the active one activates the new last one, so the
// engine sees activations while tearing down.
void CStandinHost::closeDocuments() {
    while (!m_documents.empty())
        closeDocument(*m_documents.back());
}

// Documents keep their fixed size at the origin. Panes span the width below the documents, with
// their top at the smaller of 800 and the client height minus 160. At 960 high that gives top 800
// and height 160; at 600, top 440 and height 160; at 1100, top 800 and height 300.
void CStandinHost::layoutWindows() {
    RECT area{};
    GetClientRect(m_frame, &area);
    for (const auto& open : m_documents)
        MoveWindow(open->window(), 0, 0, kDocumentWidth, kDocumentHeight, FALSE);
    const int paneTop = std::min<int>(kDocumentHeight, std::max<LONG>(0, area.bottom - kPaneHeight));
    for (const auto& entry : m_panes)
        MoveWindow(entry.second, 0, paneTop, area.right, std::max<LONG>(0, area.bottom - paneTop), FALSE);
}

void CStandinHost::updateWindowMenu() {
    // The Window menu is emptied and rebuilt. Items take ids from kFirstWindowCommand in document
    // order, stop at kLastWindowCommand, and the active document's item is checked.
    const HMENU menu = Standin::windowMenu(m_menuBar);
    while (GetMenuItemCount(menu) > 0)
        DeleteMenu(menu, 0, MF_BYPOSITION);
    UINT id = Standin::kFirstWindowCommand;
    for (const auto& open : m_documents) {
        if (id > Standin::kLastWindowCommand)
            break;
        AppendMenuA(menu, MF_STRING | (open.get() == m_active ? MF_CHECKED : 0), id++, open->block.c_str());
    }
    DrawMenuBar(m_frame);
}

// ---- menus and commands ----------------------------------------------------------------------------------------

// Each engine item asks the engine; an item it holds no handler for is greyed, as a framework greys a command
// nobody handles.
void CStandinHost::onInitMenuPopup(HMENU popup) {
    // Separators (id 0), submenus (id -1) and the host's own commands are skipped. The engine's
    // status call fills the item through the CmdUI, and its result decides the grey.
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(popup, i);
        if (id == 0 || id == static_cast<UINT>(-1) || Standin::isHostCommand(id))
            continue;
        Standin::CMenuItemCmdUI cmdUI(popup, id);
        if (!Standin::engineCommandStatus(id, cmdUI))
            EnableMenuItem(popup, id, MF_BYCOMMAND | MF_GRAYED);
    }
}

// The host answers Exit, Close project and the Window items itself; everything else goes to the
// engine, whose return says whether it held the command. An exception from the engine becomes a
// transcript line and counts as not held.
void CStandinHost::onCommand(UINT id) {
    bool held = false;
    if (id == Standin::kExitCommand) {
        PostMessageA(m_frame, WM_CLOSE, 0, 0);
        held = true;
    } else if (id == Standin::kCloseProjectCommand) {
        if (m_host->application().project())
            closeProject();
        held = true;
    } else if (id >= Standin::kFirstWindowCommand && id <= Standin::kLastWindowCommand) {
        // A Window item's offset from the first window command is the document's index in
        // m_documents, the same order updateWindowMenu used.
        const std::size_t at = id - Standin::kFirstWindowCommand;
        if (at < m_documents.size())
            activate(*m_documents[at]);
        held = true;
    } else {
        try {
            held = Standin::engineRunCommand(id);
        } catch (const std::exception& e) {
            say("command  " + std::to_string(id) + ": " + e.what());
        }
    }
    // A command a step posted is marked as run whatever happened. A command the engine did not
    // hold ends the run as a step that cannot run, and the wait timer then finds m_stopped and
    // stops itself.
    if (m_commandAwaited && *m_commandAwaited == id) {
        m_commandRan = true;
        m_commandHeld = held;
        if (!held) {
            cannotRun(m_steps[m_next - 1], "the engine holds no command " + std::to_string(id));
            m_stopped = true;
            PostQuitMessage(0);
        }
    }
}

CStandinHost::Outcome CStandinHost::runCommand(const Standin::SStep& step) {
    // std::stoul throws on a non-number, and runNextStep reports that as a step that cannot run.
    const UINT id = static_cast<UINT>(std::stoul(step.args[0]));
    say("command  " + step.args[0]);
    m_commandAwaited = id;
    m_commandRan = false;
    m_commandHeld = false;
    // Posted rather than sent, so the command travels through the loop as a menu pick would;
    // waitUntil's first check therefore finds it not yet run and starts the 10 ms timer.
    PostMessageA(m_frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return waitUntil([this] { return m_commandRan; }, kCommandLimit,
                     [this, &step, id] {
                         m_commandAwaited.reset();
                         cannotRun(step, "the frame never handled command " + std::to_string(id));
                         return Outcome::stop;
                     });
}

CStandinHost::Outcome CStandinHost::commandStatus(const Standin::SStep& step) {
    const UINT id = static_cast<UINT>(std::stoul(step.args[0]));
    // Any word other than "enabled" asks for a disabled item. A fourth argument also asks for the
    // check, "checked" or anything else meaning unchecked.
    const bool wantEnabled = step.args[2] == "enabled";
    const std::optional<bool> wantChecked =
        step.args.size() == 4 ? std::optional<bool>(step.args[3] == "checked") : std::nullopt;
    // Asked as the menu asks it: WM_INITMENUPOPUP for the popup that holds the item (a popup of its own for a
    // command the menu bar lacks), then read back from the item.
    auto state = std::make_shared<std::string>();
    auto matches = [this, id, wantEnabled, wantChecked, state] {
        int position = 0;
        // A command the menu bar lacks is asked through a one-item popup made for the poll and
        // destroyed after it.
        HMENU popup = Standin::popupHolding(m_menuBar, id, position);
        HMENU own = nullptr;
        if (!popup) {
            own = popup = CreatePopupMenu();
            AppendMenuA(own, MF_STRING, id, "status");
        }
        // Sent, not posted, so onInitMenuPopup has asked the engine before the state is read back.
        SendMessageA(m_frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, FALSE));
        const UINT flags = GetMenuState(popup, id, MF_BYCOMMAND);
        if (own)
            DestroyMenu(own);
        // An item is enabled only when neither grey nor disabled is set.
        const bool enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
        const bool checked = (flags & MF_CHECKED) != 0;
        *state = std::string(enabled ? "enabled" : "disabled") + (checked ? " checked" : " unchecked");
        return enabled == wantEnabled && (!wantChecked || *wantChecked == checked);
    };
    const std::string shownWanted = step.args[2] + (wantChecked ? " " + step.args[3] : std::string());
    return waitUntil(
        [this, matches, id, shownWanted] {
            if (!matches())
                return false;
            say("status   " + std::to_string(id) + " " + shownWanted);
            return true;
        },
        kStatusLimit,
        [this, &step, state] {
            // A wrong status is a failed expectation, not a stop, for example "disabled unchecked
            // after 1000 ms".
            expectationFailed(step, *state + " after " + std::to_string(kStatusLimit) + " ms");
            return Outcome::next;
        });
}

// ---- input -----------------------------------------------------------------------------------------------------

// Each input message is posted in a turn of the loop of its own, after what the previous one set off was
// dispatched: a key's character, which TranslateMessage posts, comes before the key's release.
void CStandinHost::queuePost(std::function<HWND()> target, UINT message, WPARAM wParam, LPARAM lParam) {
    // The target is found when the action runs, so a window destroyed in between gets nothing.
    m_actions.push_back([target = std::move(target), message, wParam, lParam] {
        if (const HWND window = target())
            PostMessageA(window, message, wParam, lParam);
    });
}

// Each call runs one action and posts kRunAction again, so the messages one action posts are
// dispatched before the next action runs. An empty queue posts kRunStep and resumes the script.
void CStandinHost::runNextAction() {
    if (m_stopped)
        return;
    if (m_actions.empty()) {
        PostMessageA(m_frame, kRunStep, 0, 0);
        return;
    }
    // Taken out of the queue before it runs, so an action may queue more.
    const std::function<void()> action = std::move(m_actions.front());
    m_actions.pop_front();
    try {
        action();
    } catch (const std::exception& e) {
        // A failing action drops the rest of the input and stops the run against the step that
        // queued it.
        m_actions.clear();
        cannotRun(m_steps[m_next - 1], e.what());
        m_stopped = true;
        PostQuitMessage(0);
        return;
    }
    PostMessageA(m_frame, kRunAction, 0, 0);
}

CStandinHost::Outcome CStandinHost::click(const Standin::SStep& step) {
    // Points are in the active document's client coordinates; only the right and bottom edges are
    // checked.
    if (!m_active) {
        cannotRun(step, "no document is open");
        return Outcome::stop;
    }
    POINT at{std::stoi(step.args[0]), std::stoi(step.args[1])};
    RECT client{};
    GetClientRect(m_active->window(), &client);
    if (at.x >= client.right || at.y >= client.bottom) {
        cannotRun(step, "the point lies outside the document window");
        return Outcome::stop;
    }
    // The deepest visible child window under the point.
    HWND target = m_active->window();
    for (;;) {
        const HWND child = ChildWindowFromPointEx(target, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == target)
            break;
        // The point moves into each child's client coordinates as the search goes deeper, so the
        // posted mouse messages carry coordinates local to the target.
        MapWindowPoints(target, child, &at, 1);
        target = child;
    }
    const LPARAM where = MAKELPARAM(at.x, at.y);
    const std::string how = step.args.size() == 3 ? step.args[2] : std::string();
    // Yields null once the target is destroyed, and queuePost then posts nothing.
    auto window = [target] { return IsWindow(target) ? target : nullptr; };
    queuePost(window, WM_MOUSEMOVE, 0, where);
    // A plain click posts move, down and up. "double" adds a double-click message and a second up,
    // and "right" uses the right button instead.
    if (how == "right") {
        queuePost(window, WM_RBUTTONDOWN, MK_RBUTTON, where);
        queuePost(window, WM_RBUTTONUP, 0, where);
    } else {
        queuePost(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
        queuePost(window, WM_LBUTTONUP, 0, where);
        if (how == "double") {
            queuePost(window, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
            queuePost(window, WM_LBUTTONUP, 0, where);
        }
    }
    say("click    " + m_active->block + " " + step.args[0] + " " + step.args[1] + (how.empty() ? "" : " " + how));
    // Starts the action chain; the step resumes when the queue empties.
    PostMessageA(m_frame, kRunAction, 0, 0);
    return Outcome::wait;
}

// A press of the focused window's key: the modifiers held in the thread's key state from the press to the release,
// so that TranslateMessage and the handlers' key-state questions see them.
void CStandinHost::queuePress(UINT key, bool shift, bool ctrl) {
    // Each press queues three actions: set the modifiers and press the key in the focused window,
    // release it in that same window, then clear the key state. The shared handle makes the
    // release go to the window that got the press.
    auto focused = std::make_shared<HWND>(nullptr);
    m_actions.push_back([focused, key, shift, ctrl] {
        BYTE state[256];
        GetKeyboardState(state);
        // The generic and left-hand shift and control entries are set together. Bit 0x80 marks the
        // key as down.
        state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
        state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
        state[key] = 0x80;
        SetKeyboardState(state);
        *focused = GetFocus();
        if (*focused)
            PostMessageA(*focused, WM_KEYDOWN, key, keyParameter(key, false));
    });
    m_actions.push_back([focused, key] {
        if (*focused && IsWindow(*focused))
            PostMessageA(*focused, WM_KEYUP, key, keyParameter(key, true));
    });
    m_actions.push_back([key] {
        BYTE state[256];
        GetKeyboardState(state);
        // Clears the modifiers and the key itself once the release has been dispatched.
        state[VK_SHIFT] = state[VK_LSHIFT] = state[VK_CONTROL] = state[VK_LCONTROL] = 0;
        state[key] = 0;
        SetKeyboardState(state);
    });
}

CStandinHost::Outcome CStandinHost::key(const Standin::SStep& step) {
    // The focus is checked when the step runs; the press itself goes to whichever window holds the
    // focus when its action runs.
    if (!GetFocus()) {
        cannotRun(step, "no window has the keyboard focus");
        return Outcome::stop;
    }
    const Standin::SKeyPress press = Standin::keyPressOf(step);
    // Three presses queue nine actions, each in its own turn of the loop.
    for (int i = 0; i < press.times; ++i)
        queuePress(static_cast<UINT>(press.virtualKey), press.shift, press.ctrl);
    say("key      " + keyName(step) + (press.shift ? " shift" : "") + (press.ctrl ? " ctrl" : "") +
        (press.times > 1 ? " x " + std::to_string(press.times) : ""));
    PostMessageA(m_frame, kRunAction, 0, 0);
    return Outcome::wait;
}

CStandinHost::Outcome CStandinHost::type(const Standin::SStep& step) {
    if (!GetFocus()) {
        cannotRun(step, "no window has the keyboard focus");
        return Outcome::stop;
    }
    std::vector<std::pair<UINT, bool>> presses;
    for (const char c : step.args[0]) {
        // VkKeyScanA gives the virtual key in the low byte and the needed modifiers in the high
        // byte, where bit 1 is shift. On a US layout "a" gives 0x41 without shift and "A" gives
        // 0x41 with shift.
        const SHORT scan = VkKeyScanA(c);
        // A character the keyboard has no key for, or one it needs more than shift for.
        if (scan == -1 || (HIBYTE(scan) & ~1) != 0) {
            // The whole text is checked before anything is queued, so a refused character sends
            // none of the text.
            cannotRun(step, "the keyboard has no key for \"" + std::string(1, c) + "\"");
            return Outcome::stop;
        }
        presses.emplace_back(LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
    }
    // Each character becomes one press, with shift held for it alone and never control.
    for (const auto& [key, shift] : presses)
        queuePress(key, shift, false);
    say("type     \"" + step.args[0] + "\"");
    PostMessageA(m_frame, kRunAction, 0, 0);
    return Outcome::wait;
}

// ---- what a document shows -------------------------------------------------------------------------------------

CStandinHost::Outcome CStandinHost::expectCell(const Standin::SStep& step) {
    SDocument* doc = documentOf(step);
    if (!doc)
        return Outcome::stop;
    // The table text comes from the engine at this moment; a cell is found by row and column
    // names.
    const Standin::CTableText table(Standin::engineTableText(doc->instance));
    std::string problem;
    const std::optional<std::string> text = table.cell(step.args[1], step.args[2], problem);
    if (!text) {
        expectationFailed(step, problem);
        return Outcome::next;
    }
    say("cell     " + step.args[1] + " / " + step.args[2] + ": \"" + *text + "\"");
    // A search, not a whole match: the pattern needs to match only part of the cell, and an
    // invalid pattern throws and cannot run.
    if (!std::regex_search(*text, std::regex(step.args[3], std::regex::ECMAScript)))
        expectationFailed(step, "\"" + *text + "\"");
    return Outcome::next;
}

// Missing folders are made first. The stream is checked after closing, so a failed write is caught
// as well as a failed open.
CStandinHost::Outcome CStandinHost::writeTable(const Standin::SStep& step) {
    SDocument* doc = documentOf(step);
    if (!doc)
        return Outcome::stop;
    const std::string text = Standin::engineTableText(doc->instance);
    const fs::path file = resolve(step.args[1]);
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        cannotRun(step, "cannot write " + pathToUtf8(file));
        return Outcome::stop;
    }
    // The line count comes from parsing the written text again.
    say("table    " + shown(step.args[1]) + "  " + std::to_string(Standin::CTableText(text).lines()) + " lines");
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::writeImage(const Standin::SStep& step) {
    SDocument* shownDocument = documentOf(step);
    if (!shownDocument)
        return Outcome::stop;
    Standin::SBitmap picture;
    std::string error;
    const fs::path file = resolve(step.args[1]);
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    // The picture of the window is taken, then written; either failure gives its error to the
    // step.
    if (!Standin::pictureOfWindow(shownDocument->window(), picture, error) ||
        !Standin::writePicture(pathToUtf8(file), picture, error)) {
        cannotRun(step, error);
        return Outcome::stop;
    }
    // The size is keyed by the normalised full path, the same key expectImage builds, so a later
    // check compares with the window it came from.
    m_pictures[pathToUtf8(file.lexically_normal())] = {picture.width, picture.height};
    say("image    " + shown(step.args[1]) + "  " + std::to_string(picture.width) + " x " +
        std::to_string(picture.height));
    return Outcome::next;
}

// Checks the picture's size, that it is not of one colour, and, with a third argument, that it
// differs from another picture. Each failure is an expectation, so the run goes on.
CStandinHost::Outcome CStandinHost::expectImage(const Standin::SStep& step) {
    const std::string file = pathToUtf8(resolve(step.args[0]).lexically_normal());
    Standin::SBitmap picture;
    std::string error;
    if (!Standin::readPicture(file, picture, error)) {
        expectationFailed(step, error);
        return Outcome::next;
    }
    // The size of the window it shows: the one it was written from, else the active document's.
    std::pair<int, int> wanted{kDocumentWidth, kDocumentHeight};
    // Without a record, the active document's current client size is wanted, and with no document
    // the fixed 1200 by 800.
    if (const auto written = m_pictures.find(file); written != m_pictures.end())
        wanted = written->second;
    else if (m_active) {
        RECT client{};
        GetClientRect(m_active->window(), &client);
        wanted = {client.right, client.bottom};
    }
    const std::string size = std::to_string(picture.width) + " x " + std::to_string(picture.height);
    if (std::pair{picture.width, picture.height} != wanted) {
        expectationFailed(step, size + ", not " + std::to_string(wanted.first) + " x " + std::to_string(wanted.second));
        return Outcome::next;
    }
    if (picture.singleColour()) {
        expectationFailed(step, "a picture of one colour");
        return Outcome::next;
    }
    std::string line = "image    " + shown(step.args[0]) + "  " + size + ", not of one colour";
    if (step.args.size() == 3) {
        Standin::SBitmap other;
        if (!Standin::readPicture(pathToUtf8(resolve(step.args[2])), other, error)) {
            expectationFailed(step, error);
            return Outcome::next;
        }
        // Pictures differ unless width, height and every pixel are equal.
        if (other.width == picture.width && other.height == picture.height && other.pixels == picture.pixels) {
            expectationFailed(step, "the same pixels as " + step.args[2]);
            return Outcome::next;
        }
        line += ", differs from " + shown(step.args[2]);
    }
    say(line);
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::select(const Standin::SStep& step) {
    SDocument* shownDocument = documentOf(step);
    if (!shownDocument)
        return Outcome::stop;
    // The block of the named document, from the host's own design.
    Quarry::ContainerT<const Quarry::IBlock> block;
    if (!blockIndex(shownDocument->block, &block)) {
        cannotRun(step, "the host's design holds no block " + shownDocument->block);
        return Outcome::stop;
    }
    std::vector<Quarry::Index> objects;
    std::string missing;
    // The names after the block name are looked up in it, and the first one missing fails the
    // step.
    if (!Standin::objectsByName(block, {step.args.begin() + 1, step.args.end()}, objects, missing)) {
        cannotRun(step, shownDocument->block + " holds no object " + missing);
        return Outcome::stop;
    }
    // A refusal by the document is only noted in the line, not counted as a failure.
    const bool selected = Standin::engineSelect(shownDocument->instance, objects);
    std::string names;
    for (std::size_t i = 1; i < step.args.size(); ++i)
        names += " " + step.args[i];
    say("select   " + shownDocument->block + names + (selected ? "" : " (the document refused)"));
    return Outcome::next;
}

// The clipboard's plain text; none when it holds no text or cannot be opened.
std::optional<std::string> clipboardText(HWND owner) {
    // No text when the clipboard cannot be opened or holds no CF_TEXT.
    if (!OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::string> text;
    if (const HANDLE block = GetClipboardData(CF_TEXT)) {
        const auto* bytes = static_cast<const char*>(GlobalLock(block));
        if (bytes) {
            // The text ends at the first NUL inside the block, or at the block's size when it has
            // none.
            const SIZE_T size = GlobalSize(block);
            const void* nul = std::memchr(bytes, 0, size);
            text.emplace(bytes, nul ? static_cast<const char*>(nul) : bytes + size);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

// A text on one line of the transcript: line ends and tabs written as escapes, a long text cut.
std::string oneLine(const std::string& text) {
    constexpr std::size_t kShown = 120;
    std::string out;
    for (const char c : text.substr(0, kShown))
        out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : std::string(1, c);
    if (text.size() > kShown)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

// The message goes to the viewer's grid viewport or to the window a document focuses. The send is
// synchronous, and a nonzero result counts as handled. The clipboard is read afterwards, and an
// optional expectation compares it with a text or a file's bytes.
CStandinHost::Outcome CStandinHost::gridMessage(const Standin::SStep& step) {
    const Standin::SGridMessage message = Standin::gridMessageOf(step);
    HWND viewport = nullptr;
    if (message.target == "viewer") {
        viewport = m_viewer ? Standin::engineViewerViewport() : nullptr;
        // The viewport must lie inside the viewer window this host opened.
        if (!viewport || !IsChild(m_viewer->window(), viewport)) {
            cannotRun(step, "the host shows no viewer with a grid in its active tab");
            return Outcome::stop;
        }
    } else {
        SDocument* shownDocument = documentOf(step);
        if (!shownDocument)
            return Outcome::stop;
        Standin::engineFocusDocument(shownDocument->instance);
        // The engine focuses the document, and whichever of the document's windows took the focus
        // receives the message.
        viewport = GetFocus();
        if (!viewport || !IsChild(shownDocument->window(), viewport)) {
            cannotRun(step, "no window of the document " + shownDocument->block + " took the focus");
            return Outcome::stop;
        }
    }
    const bool handled = SendMessageA(viewport, message.code, static_cast<WPARAM>(static_cast<INT_PTR>(message.first)),
                                      static_cast<LPARAM>(message.second)) != 0;
    const std::optional<std::string> text = clipboardText(m_frame);
    const std::string shownText = text ? "\"" + oneLine(*text) + "\"" : std::string("no text");
    say("message  " + message.target + " " + step.args[1] + " " + step.args[2] + " " + step.args[3] + ": " +
        (handled ? "handled" : "not handled") + ", clipboard " + shownText);
    if (message.expectation.empty())
        return Outcome::next;
    std::string expected = message.expected;
    if (message.expectation == "expect-file") {
        std::ifstream in(resolve(message.expected), std::ios::binary);
        if (!in) {
            cannotRun(step, "cannot read " + shown(message.expected));
            return Outcome::stop;
        }
        std::ostringstream read;
        read << in.rdbuf();
        expected = read.str();
    }
    // An unhandled message fails before the text is compared, and a clipboard without text never
    // equals the expected text.
    if (!handled)
        expectationFailed(step, "the message was not handled");
    else if (text != expected)
        expectationFailed(step, shownText + ", not \"" + oneLine(expected) + "\"");
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::fileStep(const Standin::SStep& step) {
    // The file steps get the work folder, the way paths are shown, and the block lookup in the
    // host's design.
    const Standin::SFileStepContext context{m_work, [this](const std::string& path) { return shown(path); },
                                            [this](const std::string& block) { return blockIndex(block, nullptr); }};
    const Standin::SFileStepOutcome outcome = Standin::runFileStep(step, context);
    // Every line the file step produced is printed before its outcome is judged.
    for (const std::string& line : outcome.lines)
        say(line);
    if (outcome.kind == Standin::SFileStepOutcome::Kind::cannotRun) {
        cannotRun(step, outcome.why);
        return Outcome::stop;
    }
    if (outcome.kind == Standin::SFileStepOutcome::Kind::failed)
        expectationFailed(step, outcome.why);
    return Outcome::next;
}

// ---- the viewer and the host's other tools ---------------------------------------------------------------------

std::string joined(const std::vector<std::string>& names) {
    // Names joined with ", ", e.g. "A, B, C"; empty for no names.
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

CStandinHost::Outcome CStandinHost::openViewer(const Standin::SStep& step) {
    if (m_viewer) {
        cannotRun(step, "the viewer is open already");
        return Outcome::stop;
    }
    // Two arguments give the viewer's width and height; otherwise the viewer's defaults apply.
    const bool sized = step.args.size() == 2;
    const int width = sized ? std::stoi(step.args[0]) : Standin::CViewerWindow::kDefaultWidth;
    const int height = sized ? std::stoi(step.args[1]) : Standin::CViewerWindow::kDefaultHeight;
    std::string why;
    // The viewer gets the host's COM face and the frame as its owner. Deleting it later ends the
    // engine, which is why shutDown resets it before engineEnd.
    m_viewer = Standin::CViewerWindow::open(m_hostDispatch.get(), m_frame, width, height, why);
    if (!m_viewer) {
        cannotRun(step, why);
        return Outcome::stop;
    }
    const std::vector<std::string> tabs = m_viewer->tabNames();
    if (tabs.empty()) {
        cannotRun(step, "the engine put no tabs into the viewer window");
        return Outcome::stop;
    }
    say("viewer   tabs " + joined(tabs));
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::expectTabs(const Standin::SStep& step) {
    if (!m_viewer) {
        cannotRun(step, "the host shows no viewer");
        return Outcome::stop;
    }
    const std::vector<std::string> tabs = m_viewer->tabNames();
    // The tabs must match the arguments exactly, same names in the same order.
    if (tabs != step.args)
        expectationFailed(step, "tabs " + joined(tabs));
    return Outcome::next;
}

// The selection goes through the design's selection bus, as another host tool would send it, not
// through a document. blockIndex finds nothing without a design, so m_design is set when the bus
// is used.
CStandinHost::Outcome CStandinHost::hostSelect(const Standin::SStep& step) {
    Quarry::ContainerT<const Quarry::IBlock> block;
    if (!blockIndex(step.args[0], &block)) {
        cannotRun(step, "the host's design holds no block " + step.args[0]);
        return Outcome::stop;
    }
    const std::vector<std::string> names(step.args.begin() + 1, step.args.end());
    std::vector<Quarry::Index> objects;
    std::string missing;
    if (!Standin::objectsByName(block, names, objects, missing)) {
        cannotRun(step, step.args[0] + " holds no object " + missing);
        return Outcome::stop;
    }
    if (!Standin::sendHostSelection(*m_design, objects)) {
        cannotRun(step, "the design's selection bus did not take the selection");
        return Outcome::stop;
    }
    say("host     selects " + joined(names) + " of " + step.args[0]);
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::hostEvent(const Standin::SStep& step) {
    // The two view events go to the viewer; any other word is a navigator event on the block in
    // args[1].
    if (step.args[0] == "ActivateView" || step.args[0] == "DeactivateView")
        return viewEvent(step);
    return navigatorEvent(step);
}

CStandinHost::Outcome CStandinHost::viewEvent(const Standin::SStep& step) {
    if (!m_viewer) {
        cannotRun(step, "the host shows no viewer");
        return Outcome::stop;
    }
    Kestrel::CHostApplication& application = m_host->application();
    const std::string& name = step.args[0];
    for (const Automation::Error& failure :
         name == "ActivateView" ? application.fireActivateView() : application.fireDeactivateView())
        say("event    " + name + ": a sink failed: " + failure.text);
    // The transcript then shows whether the event left the viewer's tab window shown or hidden.
    say("event    " + name + ": the viewer's tab window " + (m_viewer->tabWindowVisible() ? "shown" : "hidden"));
    return Outcome::next;
}

CStandinHost::Outcome CStandinHost::navigatorEvent(const Standin::SStep& step) {
    const std::string& block = step.args[1];
    const std::optional<Quarry::Index> index = blockIndex(block, nullptr);
    if (!index) {
        cannotRun(step, "the host's design holds no block " + block);
        return Outcome::stop;
    }
    Kestrel::CNavigatorAddin& navigator = m_host->application().navigator();
    // "convert" asks the navigator to convert the block; any other word asks for its convert
    // status.
    if (step.args[0] == "convert") {
        for (const Automation::Error& failure : Standin::askConvert(navigator, *index))
            say("event    convert " + block + ": a sink failed: " + failure.text);
        say("event    convert " + block + ": asked");
        return Outcome::next;
    }
    const Standin::SConvertStatus status = Standin::askConvertStatus(navigator, *index);
    for (const Automation::Error& failure : status.failures)
        say("event    convert-status " + block + ": a sink failed: " + failure.text);
    // The two words of the status the navigator returned are printed by position.
    say("event    convert " + block + ": word 0 = " + std::to_string(status.enabled) +
        ", word 2 = " + std::to_string(status.visible));
    return Outcome::next;
}

// The log listener prints only finished dialogs with no failure, either with the action its script
// took or with how it ended. Boxes, file dialogs and popups print nothing here.
void CStandinHost::tellDialog(const Mfc::ModalRecord& record) {
    // A dialog nobody answered, or whose script failed, is the failure listener's: the step that met it cannot run.
    if (record.kind != Mfc::ModalKind::dialog || !record.failure.empty())
        return;
    const std::string dialog = std::to_string(record.templateId) + " \"" + record.caption + "\"";
    if (!record.action.empty())
        say("dialog   " + dialog + " " + record.action);
    else
        say("dialog   " + dialog + " ended " +
            (record.result == IDOK       ? std::string("with OK")
             : record.result == IDCANCEL ? std::string("cancelled")
                                         : "with " + std::to_string(record.result)));
}

// ---- scripted answers --------------------------------------------------------------------------------------------

CStandinHost::Outcome CStandinHost::answer(const Standin::SStep& step) {
    const std::string& word = step.args[0];
    if (step.name == "answer-box") {
        // An unknown button word makes at() throw std::out_of_range, which runNextStep reports as
        // a step that cannot run.
        static const std::map<std::string, int> buttons{
            {"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
        m_scripted.queue(Mfc::ScriptedAnswer::box(buttons.at(word)));
    } else if (step.name == "dialog") {
        Standin::SDialogAnswer dialog = Standin::dialogAnswerOf(step);
        m_scripted.queue(Mfc::ScriptedAnswer::dialog(dialog.templateId, std::move(dialog.script)));
    } else if (step.name == "answer-file") {
        // "cancel" cancels the file dialog, and any other word is a path resolved against the work
        // folder.
        m_scripted.queue(word == "cancel" ? Mfc::ScriptedAnswer::fileCancel()
                                          : Mfc::ScriptedAnswer::file(pathToUtf8(resolve(word))));
    } else {
        // A popup answer is the chosen command id; "cancel" answers 0.
        m_scripted.queue(Mfc::ScriptedAnswer::popup(word == "cancel" ? 0 : static_cast<UINT>(std::stoul(word))));
    }
    // Each answer step is kept in queue order, for the check at the end.
    m_answerSteps.push_back(step);
    return Outcome::next;
}

// Modals take answers from the front of the queue, so the unused ones are the last ones queued.
// With three answer steps and one still pending, only the third fails, named with its line. min
// keeps the start index from going below 0.
void CStandinHost::checkUnusedAnswers() {
    const std::size_t unused = m_scripted.pending().size();
    m_scripted.clear();
    for (std::size_t i = m_answerSteps.size() - std::min(unused, m_answerSteps.size()); i < m_answerSteps.size(); ++i)
        expectationFailed(m_answerSteps[i], "no modal window took the answer");
    m_answerSteps.clear();
}

// ---- waiting -----------------------------------------------------------------------------------------------------

CStandinHost::Outcome CStandinHost::waitUntil(Condition condition, DWORD limit, std::function<Outcome()> late) {
    // A condition that holds at once needs no timer, and the step goes on directly.
    if (condition())
        return Outcome::next;
    m_waitCondition = std::move(condition);
    m_waitLate = std::move(late);
    m_waitStarted = GetTickCount();
    m_waitLimit = limit;
    SetTimer(m_frame, kWaitTimer, 10, nullptr);
    return Outcome::wait;
}

// Ends the wait on a modal failure (stop), on the condition holding (next), or on the limit
// passing (the late branch decides). Any end clears the wait and the awaited command, and either
// posts the next step or quits.
void CStandinHost::onWaitTimer() {
    // A wait with no condition, or one outliving a stop, only kills its timer.
    if (!m_waitCondition || m_stopped) {
        KillTimer(m_frame, kWaitTimer);
        return;
    }
    Outcome outcome = Outcome::wait;
    if (m_modalFailure) {
        modalFailed(m_steps[m_next - 1]);
        outcome = Outcome::stop;
    } else if (m_waitCondition()) {
        outcome = Outcome::next;
    } else if (GetTickCount() - m_waitStarted > m_waitLimit) {
        outcome = m_waitLate();
    }
    if (outcome == Outcome::wait)
        return;
    KillTimer(m_frame, kWaitTimer);
    m_waitCondition = nullptr;
    m_waitLate = nullptr;
    m_commandAwaited.reset();
    if (outcome == Outcome::next) {
        PostMessageA(m_frame, kRunStep, 0, 0);
    } else {
        m_stopped = true;
        PostQuitMessage(0);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The error mode turns off the system's error boxes, so a crash or a missing file never waits
    // for someone to click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(&reportCrash);
    // Crashes and escaped exceptions both end the process with exit code 3 and a line on stderr.
    std::set_terminate(&reportEscapedException);
    NOL::TEST::runSelfCheck();

    std::string error;
    const std::optional<SOptions> options = parseOptions(argc, argv, error);
    // Bad arguments print the reason and the usage, and end with code 2.
    if (!options) {
        std::fprintf(stderr,
                     "stand-in host: %s\nusage: standin-host --demo DIR [--open-only] [--timing] [--raw-output]\n"
                     "       standin-host --script FILE [--data DIR] [--raw-output]\n"
                     "       standin-host PROJECT [--quit-after-open]\n",
                     error.c_str());
        return kCannotRun;
    }
    CStandinHost host(*options);
    // The window procedure reaches this instance only while run is executing.
    theHost = &host;
    const int code = host.run();
    theHost = nullptr;
    return code;
}
