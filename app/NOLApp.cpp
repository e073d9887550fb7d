#include "app/NOLApp.h"

#include "app/NOLActionHandler.h"
#include "app/NOLAppProperties.h"
#include "app/NOLBoundary.h"
#include "app/NOLCommands.h"
#include "app/NOLHostLink.h"
#include "app/NOLKsOutput.h"
#include "app/NOLKstlEvents.h"
#include "app/NOLNavAddinEvents.h"
#include "app/NOLOutputTimer.h"
#include "app/NOLProject.h"
#include "app/NOLSkSettingsProvider.h"
#include "app/NOLViewDocument.h"
#include "app/NOLViewInstance.h"
#include "grid/NOLGridBitmaps.h"
#include "grid/NOLGridIcons.h"
#include "gui/NativeWindow.h"
#include "platform/host/UpdateRequest.h"
#include "platform/hostapp/HostIds.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/TimerService.h"
#include "platform/mfc/Wnd.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace NOL::NOLAPP {
namespace {

// The product title, built when the library loads.
const std::string productTitle = "Wirefold Studio";

CNOLApp* theApp = nullptr;

// The call's value; its error as an exception, caught where the engine meets its caller.
Automation::Value checked(Automation::Result<Automation::Value> result) {
    if (!result)
        throw Automation::AutomationException(result.error().code, result.error().text);
    return std::move(result).value();
}

Automation::Value getProperty(Automation::IObject& object, const char* name) {
    return checked(Automation::invokeByName(object, name, Automation::InvokeKind::PropertyGet));
}

} // namespace

class CNOLApp::Impl : public CCmdDispatcherEx, public IStatusCache {
public:
    explicit Impl(CNOLApp* application) : application(application), visitor(*this) {}
    ~Impl() override;

    void handle(CNOLCommand& command) override { command.accept(visitor); }
    void handleUpdate(CNOLCommand& command, IActionUpdate* target) override;
    void invalidate(bool now) override;

    void attach(const Automation::ObjectPtr& host);
    void openProject(const CNOLCmdOpenProject& command);
    void closeProject();

    // The application's command visitor: opening, closing, settings.
    class CVoyager : public CNOLCommandVoyager {
    public:
        explicit CVoyager(Impl& impl) : m_impl(impl) {}
        bool visit(CNOLCmdCloseProject&) override {
            m_impl.closeProject();
            return false;
        }
        bool visit(CNOLCmdOpenProject& command) override {
            m_impl.openProject(command);
            return true;
        }
        bool visit(CNOLCmdApplySettings&) override {
            if (m_impl.settings)
                m_impl.settings->refresh();
            return false; // the broadcast goes on to the project and its documents
        }

    private:
        Impl& m_impl;
    };

    CNOLApp* application;
    CNOLProject* project = nullptr; // owned
    Automation::ObjectPtr hostApplication;
    bool attached = false;
    CNOLStatusCache statusCache;
    // The drain timers' service this engine installed, taken out again when it goes.
    Mfc::ITimerService* installedTimers = nullptr;
    std::unique_ptr<NOLOUTPUT::CNOLOutput> output;
    std::unique_ptr<CNOLAppProperties> properties;
    std::unique_ptr<NOLSettings::CNOLSettingsProvider> settings;
    std::unique_ptr<CNOLKstlEvents> hostEvents;
    std::unique_ptr<CNOLNavAddinEvents> navigatorEvents;
    // Deleted with the Impl, so a fresh engine in the same process builds its own table over itself.
    std::unique_ptr<CNOLActionHandler> commandTable;
    // The pictures every grid shows; made when the engine binds to the host.
    std::unique_ptr<GRIDCTRL::CNOLGridIcons> gridIcons;
    CViewInstance* viewInstance = nullptr; // the host view wrapper, when one exists
    std::shared_ptr<CNOLViewDocument> viewDocument;
    CVoyager visitor;
};

CNOLApp::Impl::~Impl() {
    closeProject();
    CNOLCmdCloseProject close;
    execute(close);
    output.reset();
    if (installedTimers && NOLOUTPUT::getOutputTimerService() == installedTimers)
        NOLOUTPUT::setOutputTimerService(nullptr);
    properties.reset();
    settings.reset();
    navigatorEvents.reset();
    hostEvents.reset();
    viewDocument.reset();
    hostApplication.reset();
    commandTable.reset();
}

void CNOLApp::Impl::openProject(const CNOLCmdOpenProject& command) {
    // The navigator's sink, made once: a host without the add-in leaves none, so a later open looks again, and a
    // sink that cannot connect is reported and left absent until the next open.
    if (!navigatorEvents) {
        guardedVoid("navigator events", [this] {
            auto sink = std::make_unique<CNOLNavAddinEvents>(application);
            if (sink->isConnected())
                navigatorEvents = std::move(sink);
        });
    }
    closeProject();
    auto opened = std::make_unique<CNOLProject>(application, command, settings.get(), viewDocument.get());
    project = opened.release();
    if (viewDocument)
        viewDocument->setProject(project);
    addChild(project);
    project->activate();
    project->initProjectData();
}

void CNOLApp::Impl::closeProject() {
    if (!project)
        return;
    removeChild(project);
    if (viewDocument)
        viewDocument->setProject(nullptr);
    CNOLProject* closing = project;
    project = nullptr;
    delete closing;
}

void CNOLApp::Impl::handleUpdate(CNOLCommand& command, IActionUpdate* target) {
    const SStatusLock lock{[this](int reason) { return application->dataBusyRequest(reason); },
                           [this] { application->dataBusyRelease(); }};
    updateThroughCache(statusCache, lock, command, target,
                       [&](CActionUpdate& record) { updateChildren(command, &record); });
    // Without the data-busy lock (no project, or one that failed to open) nothing below may be asked: the walk
    // ends here unanswered, and the host's item shows disabled.
    command.setHandled();
}

void CNOLApp::Impl::invalidate(bool now) {
    if (!application->dataBusyRequest(303))
        return;
    statusCache.invalidate(now);
    application->dataBusyRelease();
}

void CNOLApp::Impl::attach(const Automation::ObjectPtr& host) {
    if (attached || !host)
        return;
    // 1. The host application object behind the host interface. A host object without that interface leaves the
    // engine unattached, so a later good host can still attach.
    if (!host->supports(Kestrel::Ids::kHostInterface))
        throw std::runtime_error("the host object offers no host interface");
    const Automation::Value application = getProperty(*host, "Application");
    if (application.kind() != Automation::Value::Kind::Object || !application.asObject())
        throw std::runtime_error("the host object gives no application object");
    attached = true;
    hostApplication = application.asObject();
    // 2. The command table over the singleton.
    commandTable = std::make_unique<CNOLActionHandler>(this->application);
    // 3. The sink on the host application's events.
    hostEvents = std::make_unique<CNOLKstlEvents>(this->application);
    // 4. The grid icon table, masked, over the engine's bitmaps.
    GRIDCTRL::registerGridBitmaps();
    gridIcons = std::make_unique<GRIDCTRL::CNOLGridIcons>(true);
    // 5. The settings provider over the host application.
    settings = std::make_unique<NOLSettings::CNOLSkSettingsProvider>(hostApplication);
    // 6. The application's preference reader over it.
    properties = std::make_unique<CNOLAppProperties>(settings.get());
    // 7. The output channel into the host's pane, drained on the framework's UI timers unless a service is
    // installed already (a test's manual clock).
    if (!NOLOUTPUT::getOutputTimerService()) {
        installedTimers = &Mfc::timerService();
        NOLOUTPUT::setOutputTimerService(installedTimers);
    }
    output = std::make_unique<NOLOUTPUT::CNOLKsOutput>(hostApplication);
    output->enable(true);
    // 8. The viewer document, for the engine's life.
    viewDocument = std::make_shared<CNOLViewDocument>(this->application);
}

CNOLApp::CNOLApp() : m_impl(new Impl(this)) {
    setDelegate(m_impl);
}

CNOLApp::~CNOLApp() {
    removeChild(m_impl);
    delete m_impl;
    if (theApp == this)
        theApp = nullptr;
}

CNOLApp* CNOLApp::instance() {
    if (!theApp) {
        initialiseHostCom();
        theApp = new CNOLApp();
    }
    return theApp;
}

bool CNOLApp::exists() {
    return theApp != nullptr;
}

void CNOLApp::destroy() {
    delete theApp;
    theApp = nullptr;
}

void CNOLApp::attachHost(const Automation::ObjectPtr& host) {
    m_impl->attach(host);
}

bool CNOLApp::isAttached() const {
    return m_impl->attached;
}

NOLOUTPUT::CNOLOutput* CNOLApp::getOutput() const {
    return m_impl->output.get();
}

NOLSettings::CNOLSettingsProvider* CNOLApp::getSettingsProvider() const {
    return m_impl->settings.get();
}

Automation::ObjectPtr CNOLApp::getHostApplication() const {
    return m_impl->hostApplication;
}

CNOLProject* CNOLApp::getProject() const {
    return m_impl->project;
}

IDocInstance* CNOLApp::openDocument(const SNOLDocRequest& request) {
    return m_impl->project ? m_impl->project->openBlockDocument(request) : nullptr;
}

CNOLActionHandler* CNOLApp::getActionHandler() const {
    return m_impl->commandTable.get();
}

GRIDCTRL::CNOLGridIcons* CNOLApp::getGridIcons() const {
    return m_impl->gridIcons.get();
}

IStatusCache* CNOLApp::getStatusCache() const {
    return m_impl;
}

bool CNOLApp::dataBusyRequest(int reason) {
    return m_impl->project && m_impl->project->dataBusyRequest(reason);
}

bool CNOLApp::dataBusyRelease() {
    return m_impl->project && m_impl->project->dataBusyRelease();
}

CNOLViewDocument* CNOLApp::getViewDocument() const {
    return m_impl->viewDocument.get();
}

void CNOLApp::attachViewInstance(CViewInstance* view) {
    m_impl->viewInstance = view;
    CNOLViewDocument* viewer = m_impl->viewDocument.get();
    if (!view || !viewer)
        return;
    int width = 0;
    int height = 0;
    view->getSize(width, height);
    const HWND window = view->getWindow() ? view->getWindow()->GetSafeHwnd() : nullptr;
    // A wrapper not sized yet fills its window as the window stands.
    if (window && width == 0 && height == 0) {
        const lt::gui::CRect client = lt::gui::native::clientRect(window);
        width = client.width();
        height = client.height();
    }
    viewer->createTabs(window, width, height);
}

CViewInstance* CNOLApp::getViewInstance() const {
    return m_impl->viewInstance;
}

void CNOLApp::onViewActivate(bool active) {
    if (CNOLViewDocument* viewer = m_impl->viewDocument.get())
        viewer->onActivate(active);
}

void CNOLApp::onViewShow(bool shown) {
    if (CNOLViewDocument* viewer = m_impl->viewDocument.get())
        viewer->setEnabled(shown);
    m_impl->invalidate(false);
}

void CNOLApp::onViewSize(int width, int height) {
    if (CNOLViewDocument* viewer = m_impl->viewDocument.get())
        viewer->resize(width, height);
}

bool CNOLApp::onHostViewActivate(bool active) {
    CNOLViewDocument* viewer = m_impl->viewDocument.get();
    return viewer && viewer->onHostViewActivate(active);
}

void CNOLApp::getWorkDir(std::string& dir) {
    const char* wdir = std::getenv("WDIR");
    if (!wdir)
        return;
    const std::string entries = wdir;
    dir = entries.substr(0, entries.find(';')) + workDirSeparator;
}

Automation::ObjectPtr CNOLApp::getHostAddin(const std::string& name) const {
    const Automation::ObjectPtr host = m_impl->hostApplication;
    if (!host)
        return nullptr;
    return guarded("add-in lookup", Automation::ObjectPtr(), [&]() -> Automation::ObjectPtr {
        const Automation::Value addins = getProperty(*host, "Addins");
        if (addins.kind() != Automation::Value::Kind::Object || !addins.asObject())
            return nullptr;
        Automation::IObject& collection = *addins.asObject();
        const int count = checked(getProperty(collection, "Count").to(Automation::Value::Kind::Int)).asInt();
        for (int i = 1; i <= count; ++i) {
            const Automation::Value index(i);
            const Automation::Value item =
                checked(Automation::invokeByName(collection, "Item", Automation::InvokeKind::PropertyGet, {&index, 1}));
            if (item.kind() != Automation::Value::Kind::Object || !item.asObject())
                continue;
            const Automation::Value itemName = getProperty(*item.asObject(), "Name");
            if (itemName.kind() == Automation::Value::Kind::String && itemName.asString() == name)
                return item.asObject();
        }
        return nullptr;
    });
}

bool CNOLApp::showPropertiesPane() const {
    const Automation::ObjectPtr addin = getHostAddin("Properties");
    if (!addin)
        return false;
    return guarded("properties pane", false, [&] {
        const bool visible = checked(getProperty(*addin, "Visible").to(Automation::Value::Kind::Bool)).asBool();
        if (!visible) {
            const Automation::Value on(true);
            checked(Automation::invokeByName(*addin, "Visible", Automation::InvokeKind::PropertyPut, {&on, 1}));
        }
        return true;
    });
}

bool CNOLApp::setActiveUpdateRequest(SkR::IUpdateRequest* request) {
    SkR::QUARRYUpdateRequestDelegate::instance().reset(request);
    return true;
}

SkR::IUpdateRequest* CNOLApp::getActiveUpdateRequest() const {
    return SkR::QUARRYUpdateRequestDelegate::instance().getActiveHandler();
}

void CNOLApp::getProductTitle(std::string& title) {
    title = productTitle;
}

} // namespace NOL::NOLAPP
