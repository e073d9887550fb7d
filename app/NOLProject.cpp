// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLProject.h"

#include "app/NOLApp.h"
#include "app/NOLCommandVoyager.h"
#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLLayouts.h"
#include "app/NOLOutput.h"
#include "app/NOLQRYUpdateRequest.h"
#include "app/NOLSchSym2QRY.h"
#include "app/NOLSelectionSync.h"
#include "app/NOLViewDocument.h"
#include "controller/NOLController.h"
#include "datastore/NOLDSNotify.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectData.h"
#include "platform/host/PropertyMangler.h"
#include "platform/host/SelectionToolkit.h"
#include "platform/mfc/UiServices.h"
#include "services/IDMDataProv.h"
#include "services/NOLPrinting.h"
#include "views/NOLTopBlocksObserver.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <ctime>

namespace NOL::NOLAPP {

namespace {
// The notification queue's semaphore: no count at first, room for every event a burst of changes can queue.
constexpr std::int64_t semaphoreMaximum = 1000000;
constexpr int busyReasonCommand = 10;
constexpr int busyReasonRollback = 56;
// The rollback commands' ids: the n-th id of the range goes back to the block's n-th savepoint.
constexpr int firstRollbackId = 35425;
// The design flow in which no block converts to a table block.
constexpr int boardFlow = 3;
// MB_YESNO | MB_DEFBUTTON2: the conversion's question defaults to No.
constexpr UINT convertQuestionStyle = 260;

int askUser(const std::string& text, UINT style) {
    std::string title;
    CNOLApp::getProductTitle(title);
    return Mfc::uiServices().messageBox(text, title, style);
}
} // namespace

class CNOLProject::Impl : public NOLVIEWS::CNOLTopBlocksObserverReceiver, public CCmdDispatcherEx {
public:
    Impl(CNOLProject* project, CNOLApp* application, const CNOLCmdOpenProject& command,
         NOLSettings::CNOLSettingsProvider* settings, CNOLViewDocument* viewDocument);
    ~Impl() override;

    void handle(CNOLCommand& command) override;
    void handleUpdate(CNOLCommand& command, IActionUpdate* target) override;

    // Block changes reported by the top-blocks observer, on the thread that refreshes the data provider while it
    // holds the data-busy lock: the documents are told without touching their windows.
    void onBlockModified(const Quarry::Index& block, const std::string& name) override;
    void onBlockDeleted(const Quarry::Index& block) override;

    IDocInstance* openBlockDocument(const SNOLDocRequest& request);
    bool removeDocument(CNOLEditDocument* document);
    void activateDocument(CNOLEditDocument* document);
    void deactivateDocuments();
    void closeDocumentSheets();
    // Deletes every open document.
    void deleteDocuments();

    bool dataBusyRequest(int reason) { return opened && data->dataBusyRequest(reason); }
    bool dataBusyRelease() { return opened && data->dataBusyRelease(); }
    bool startNotifications();
    bool stopNotifications();
    bool loadBusContents();
    // Turns a drawn block into a table block after the user agreed; the model and the viewer follow.
    void convertToTableBlock(const Quarry::Index& block);
    // Puts the active document's block back to its savepoint of that number; true once it is restored.
    bool rollBack(int savepoint);

    // Reports a rollback refused by a step that does not report its own failure.
    void reportRollbackFailure(const std::string& detail) const;

    // The data store's transaction for a scope: rolled back on every way out but its commit.
    class CTransactionHold {
    public:
        explicit CTransactionHold(NOLDATALAYER::CNOLData& data) : m_data(data), m_open(data.beginTransaction()) {}
        ~CTransactionHold() {
            if (m_open)
                m_data.rollbackTransaction();
        }
        CTransactionHold(const CTransactionHold&) = delete;
        CTransactionHold& operator=(const CTransactionHold&) = delete;
        bool isOpen() const { return m_open; }
        // A refused commit is rolled back and reported by the data store.
        bool commit() {
            m_open = false;
            return m_data.commitTransaction();
        }

    private:
        NOLDATALAYER::CNOLData& m_data;
        bool m_open;
    };

    // Holds the data-busy lock for a scope, when it was asked for and granted.
    class CBusyHold {
    public:
        CBusyHold(Impl& impl, int reason, bool wanted = true)
            : m_impl(impl), m_held(wanted && impl.dataBusyRequest(reason)) {}
        ~CBusyHold() {
            if (m_held)
                m_impl.dataBusyRelease();
        }
        CBusyHold(const CBusyHold&) = delete;
        CBusyHold& operator=(const CBusyHold&) = delete;

    private:
        Impl& m_impl;
        bool m_held;
    };

    // The project's command visitor.
    class CVoyager : public CNOLCommandVoyager {
    public:
        explicit CVoyager(Impl& impl) : m_impl(impl) {}
        bool visit(CNOLCmdBeforeCloseProject& command) override {
            m_impl.closeDocumentSheets();
            m_impl.stopNotifications();
            command.setHandled();
            return true;
        }
        bool visit(CNOLCmdApplySettings&) override {
            m_impl.data->onApplySettings();
            return false; // the broadcast goes on to the documents
        }
        bool visit(CNOLCmdUnselectAll& command) override {
            if (m_impl.viewDocument)
                m_impl.viewDocument->execute(command);
            command.setHandled();
            return true;
        }
        bool visit(CNOLCmdSelectObject& command) override {
            // A selection the viewer cannot place stays unhandled for the documents.
            if (!command.elements.empty()) {
                const auto& [path, objects] = command.elements.front();
                m_impl.project->resolveSelection(path, objects, command.blockIndex, command.topIndex);
            }
            if (command.blockIndex.IsEmpty() || command.topIndex.IsEmpty())
                return false;
            // The editor's own selections reach the viewer as they are broadcast.
            if (command.source != "NOL" && m_impl.viewDocument && m_impl.viewDocument->selectObjects(command))
                m_impl.startNotifications();
            command.setHandled();
            return true;
        }
        bool visit(CNOLCmdConvertToZELBlock& command) override {
            // The navigator's caller goes on with the command: it is never marked handled.
            if (!command.objects.empty())
                m_impl.convertToTableBlock(command.objects.GetHead());
            return false;
        }
        bool visit(CNOLCmdRollback& command) override {
            if (!m_impl.rollBack(command.getId() - firstRollbackId))
                return false;
            command.setHandled();
            return true;
        }

    private:
        Impl& m_impl;
    };

    // The project's status visitor: whether the navigator's block converts to a table block.
    class CStatusVoyager : public CNOLCommandVoyager {
    public:
        explicit CStatusVoyager(Impl& impl) : m_impl(impl) {}
        bool visit(CNOLCmdConvertToZELBlock& command) override {
            target->enable(false);
            NOLDATALAYER::CNOLData& data = *m_impl.data;
            if (data.getFlowType() != boardFlow && !command.objects.empty()) {
                const Quarry::Index& block = command.objects.GetHead();
                if (!data.isAlterableByNOL(block) && data.canBeConvertedToZEL(block))
                    target->enable(true);
            }
            command.setHandled();
            return true;
        }

        IActionUpdate* target = nullptr;

    private:
        Impl& m_impl;
    };

    CNOLProject* project;
    CNOLApp* application;
    NOLSettings::CNOLSettingsProvider* settingsProvider;
    CNOLViewDocument* viewDocument;
    // Read by the documents on the user-interface thread while the notification thread sets it.
    std::atomic<bool> closingBlock{false};
    std::unique_ptr<NOLDATALAYER::CNOLDSNotifyQueue> notifyQueue;
    std::unique_ptr<NOLDATALAYER::CNOLQRYObserver> observer;
    std::shared_ptr<SkR::IProjectData> projectData;
    std::unique_ptr<NOLVIEWS::CNOLTopBlocksObserver> topBlocksObserver;
    std::shared_ptr<SkR::IProjectConfigSource> projectConfig;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> semaphore;
    std::unique_ptr<NOLDATALAYER::CNOLData> data;
    std::unique_ptr<NOLCTRL::CNOLController> controller;
    std::unique_ptr<NOLHISTORY::CNOLHistory> history;
    std::unique_ptr<CNOLQRYUpdateRequest> updateRequest;
    std::unique_ptr<CNOLSelectionSync> selectionSync;
    std::string projectUID;
    std::string param1, param2, param3, param4, param5;
    std::string clientName;
    std::string layoutsFilePath;
    CNOLLayoutsReport layoutsReport;
    bool observersRegistered = false;
    CNOLSchSym2QRY symbolConverter;
    // The open editor documents, owned. The set changes under the data-busy lock, under which the notification
    // thread walks it.
    std::set<CNOLEditDocument*> documents;
    CNOLEditDocument* activeDocument = nullptr;
    CNOLEditDocument* currentDocument = nullptr;
    CVoyager voyager;
    CStatusVoyager statusVoyager;
    // Set once the data provider opened the project: the later open steps ran.
    bool opened = false;
};

CNOLProject::Impl::Impl(CNOLProject* project, CNOLApp* application, const CNOLCmdOpenProject& command,
                        NOLSettings::CNOLSettingsProvider* settings, CNOLViewDocument* viewDocument)
    : project(project), application(application), settingsProvider(settings), viewDocument(viewDocument),
      layoutsReport(application->getOutput()), symbolConverter(application), voyager(*this), statusVoyager(*this) {
    clientName = "NOL";
    param3 = command.param3;
    param2 = command.param2;
    param5 = command.param5;
    param1 = command.param1;
    application->getWorkDir(layoutsFilePath);
    layoutsFilePath += "ZELsLayouts.xml";
    param4 = command.param4;

    NOLDATALAYER::CNOLData::SNOLInit init;
    init.converter = &symbolConverter;
    init.projectPath = param3;
    init.databaseName = param3;
    init.projectFile = param4;
    init.clientName = clientName;
    init.snapshotName = param5;
    data = std::make_unique<NOLDATALAYER::CNOLData>(init, settingsProvider, application->getOutput());
    semaphore = std::make_shared<NOLTHREAD::CNOLSemaphore>(0, semaphoreMaximum);
    notifyQueue = std::make_unique<NOLDATALAYER::CNOLDSNotifyQueue>(data->getDataBusy(), semaphore);
    observer = std::make_unique<NOLDATALAYER::CNOLQRYObserver>(notifyQueue.get(), semaphore);
    // The provider has reported why it cannot open; the project stays failed.
    if (!data->openProject())
        return;

    projectUID = data->getProjectUID();
    // A failed registration is reported by the layouts file and never stops the open.
    registerProject(SNOLLayoutsProject{layoutsFilePath, projectUID, param1, &layoutsReport},
                    static_cast<std::int64_t>(std::time(nullptr)));
    topBlocksObserver = std::make_unique<NOLVIEWS::CNOLTopBlocksObserver>(data.get(), this);
    data->Refresh(false);
    notifyQueue->addListener(data.get());
    selectionSync = std::make_unique<CNOLSelectionSync>(data->getQRYPI(), data->getSnapshot(), application);
    if (NOLOUTPUT::CNOLOutput* output = application->getOutput())
        output->enable(true);
    if (viewDocument)
        addChild(viewDocument);
    history = std::make_unique<NOLHISTORY::CNOLHistory>(application->getOutput());
    controller = std::make_unique<NOLCTRL::CNOLController>(data.get(), settingsProvider, application->getOutput(),
                                                           history.get());
    updateRequest = std::make_unique<CNOLQRYUpdateRequest>(controller.get(), data.get());
    opened = true;
}

CNOLProject::Impl::~Impl() {
    if (viewDocument)
        removeChild(viewDocument);
    {
        // A print job the host left open keeps views over the data store: they let go of it before it goes, under
        // the lock the notification thread refreshes views under.
        const NOLDATALAYER::CNOLDataBusyGuard busy(data.get());
        detachPrintJobs(data.get());
    }
    deleteDocuments();
    // No data-access provider may outlive the data store it borrows, nor the hand-over slot keep it.
    NOL::IDM_API::detachDataProviders(data.get());
    stopNotifications();
    topBlocksObserver.reset();
    notifyQueue.reset();
    observer.reset();
    // Before the controller it works on: a request the host still holds as its active one takes itself out.
    updateRequest.reset();
    selectionSync.reset();
    history.reset();
    controller.reset();
    // A provider attached since the detach above would outlive the data store it reads.
    assert(!NOL::IDM_API::hasDataProviders(data.get()));
    data.reset();
}

void CNOLProject::Impl::handle(CNOLCommand& command) {
    if (!opened)
        return;
    const CBusyHold bracket(*this, busyReasonCommand, command.needsBusyBracket());
    command.accept(voyager);
}

void CNOLProject::Impl::handleUpdate(CNOLCommand& command, IActionUpdate* target) {
    if (!opened)
        return;
    statusVoyager.target = target;
    command.accept(statusVoyager);
}

bool CNOLProject::Impl::startNotifications() {
    if (observersRegistered)
        return true;
    if (!data->isOpen())
        return false;
    notifyQueue->start();
    if (!data->getSnapshot()->AddEventObserver(observer.get()))
        return false;
    if (!data->getQRYPI().AddBroadcastObserver(observer.get(), 1))
        return false;
    observersRegistered = true;
    return true;
}

bool CNOLProject::Impl::stopNotifications() {
    if (!data || !data->isOpen())
        return true;
    // The viewer's sheets go before the model they show.
    if (viewDocument && viewDocument->getProject() == project)
        viewDocument->setProject(nullptr);
    // The host's close comes as a command that holds the data-busy lock: a worker waiting for that lock ends at the
    // stop request, and the events it had not applied are applied here, before the model goes.
    notifyQueue->stop();
    if (observersRegistered) {
        data->getSnapshot()->RemoveEventObserver(observer.get());
        data->getQRYPI().RemoveBroadcastObserver(observer.get(), 1);
    }
    notifyQueue->applyPending();
    data->closeProject();
    return true;
}

void CNOLProject::Impl::convertToTableBlock(const Quarry::Index& block) {
    if (data->isAlterableByNOL(block))
        return;
    startNotifications();
    NOLDATALAYER::CNOLObjectUID uid;
    // The data store reports its own failure.
    if (!data->openTopBlock(block, uid))
        return;
    const NOLDATALAYER::CNOLDsgnObj* object = data->getObject(uid);
    if (object && object->isLocked() != NOLDATALAYER::CNOLDsgnObj::LOCK_NONE) {
        askUser("Cannot convert!\nThe block is in the ReadOnly mode.", MB_OK);
        return;
    }
    // Asked inside the command's busy bracket: the data-busy lock is recursive, so painting during the box's modal
    // loop still works on this thread, while the notification thread waits for the answer.
    if (askUser("If you convert block to ZEL all the graphical information will be lost. Proceed?",
                convertQuestionStyle) != IDYES)
        return;
    // Destroyed in reverse order: the controller before the history it writes to.
    NOLHISTORY::CNOLHistory temporaryHistory(application->getOutput());
    NOLCTRL::CNOLController temporaryController(data.get(), settingsProvider, application->getOutput(),
                                                &temporaryHistory);
    const bool converted = temporaryController.setEditor(uid, NOLDATALAYER::CNOLDsgnObj::EDITOR_TABLE);
    temporaryController.RefreshData();
    if (!converted)
        return;
    if (viewDocument)
        viewDocument->removeHeadBlocks(block);
    selectionSync->broadcastPush(CNOLSelectionSync::IndexList(), block);
}

bool CNOLProject::Impl::rollBack(int savepoint) {
    if (!activeDocument || savepoint < 0)
        return false;
    const CBusyHold busy(*this, busyReasonRollback);
    // Destroyed in reverse order: the controller before the history it writes to.
    NOLHISTORY::CNOLHistory temporaryHistory(application->getOutput());
    NOLCTRL::CNOLController temporaryController(data.get(), settingsProvider, application->getOutput(),
                                                &temporaryHistory);
    const CNOLHeadBlock* sheet = activeDocument->getHeadBlock();
    if (!sheet)
        return false;
    // Copied: the rollback takes the block out of the model, and the sheet may go with it.
    const CNOLSelectionSync::IndexList path = sheet->getPath();
    const Quarry::Index block = sheet->getBlockIndex();
    const std::string current = sheet->getBlockName();
    std::vector<std::string> stamps;
    if (!data->getRollbackNames4Block(block, stamps) || static_cast<std::size_t>(savepoint) >= stamps.size())
        return false;
    const std::string& stamp = stamps[static_cast<std::size_t>(savepoint)];
    std::string savedName;
    if (!data->getBlkName4Rollback(block, stamp, savedName))
        return false;
    const std::shared_ptr<SkR::IProjectData> host = SkR::createInterface<SkR::IProjectData>();
    const std::shared_ptr<SkR::IProjectDesign> design = host ? host->getDesign() : nullptr;
    if (!design)
        return false;
    const bool renamed = current != savedName;
    // The swap, the savepoints' move, the restored block's load and its design name are one transaction: a refusal
    // anywhere leaves the database, the model and the project file as they were, and the step that failed says so
    // (the data store and the controller report their own failures).
    CTransactionHold transaction(*data);
    if (!transaction.isOpen()) {
        reportRollbackFailure(NOLDATALAYER::LBL_QUARRY_SNAPSHOT);
        return false;
    }
    Quarry::Index restored;
    if (!data->doRollbackBlock(block, stamp, restored) || restored.IsEmpty())
        return false;
    std::string property;
    SkR::Utils::CPropertyMangler::Mangle("Design_Name", 4, property);
    if (!temporaryController.setObjectAttributeOnBlock(data->getObjectBySourceUID(restored), property,
                                                       design->getDesignName(current), true))
        return false;
    // The project file's design entry follows the block to the savepoint's name, and goes back when the commit is
    // refused.
    if (renamed && !design->renameDesignBlock(current, savedName)) {
        reportRollbackFailure(NOLDATALAYER::LBL_DESIGN + current);
        return false;
    }
    if (!transaction.commit()) {
        if (renamed)
            design->renameDesignBlock(savedName, current);
        return false;
    }
    data->Refresh(false);
    selectionSync->broadcastPush(path, restored);
    return true;
}

void CNOLProject::Impl::reportRollbackFailure(const std::string& detail) const {
    // The window system's headers define SEVERITY_ERROR as a macro: the error's severity is named by its type.
    data->reportError(NOLDATALAYER::CNOLDataLayerError(353, NOLDATALAYER::MSG_CANNOT_ROLLBACK_BLOCK, detail,
                                                       NOLDATALAYER::SrcUIDPath(), NOLDATALAYER::enumSeverity{2},
                                                       false));
}

IDocInstance* CNOLProject::Impl::openBlockDocument(const SNOLDocRequest& request) {
    if (!opened || !data->isOpen())
        return nullptr;
    selectionSync->setCrossProbing(false);
    CNOLEditDocument* made = nullptr;
    try {
        // The document lays its sheet out over the view (filter row, orders, widths, heights), which the
        // notification thread rebuilds at each refresh: the whole open runs under the lock it refreshes under.
        const NOLDATALAYER::CNOLDataBusyGuard busy(data.get());
        Quarry::Index index;
        NOLDATALAYER::CNOLObjectUID uid;
        if (!data->openBlock(request.blockName, index, uid)) {
            selectionSync->setCrossProbing(true);
            return nullptr;
        }
        // A block loaded only now reaches the model's views at the provider's refresh: without it the new
        // document's view would show none of its heads.
        data->Refresh(false);
        auto document = std::make_unique<CNOLEditDocument>(project, request.hostWindow, request.readOnly);
        if (document->open(request.path, index, uid)) {
            made = document.release();
            documents.insert(made);
        }
    } catch (...) {
        selectionSync->setCrossProbing(true);
        throw;
    }
    selectionSync->setCrossProbing(true);
    if (made) {
        addChild(made);
        activateDocument(made);
    }
    startNotifications();
    return made;
}

bool CNOLProject::Impl::removeDocument(CNOLEditDocument* document) {
    if (activeDocument == document)
        activeDocument = nullptr;
    if (currentDocument == document)
        currentDocument = nullptr;
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(data.get());
        if (documents.erase(document) == 0)
            return false;
    }
    removeChild(document);
    return true;
}

void CNOLProject::Impl::activateDocument(CNOLEditDocument* document) {
    if (viewDocument)
        viewDocument->deactivate();
    for (CNOLEditDocument* other : documents)
        if (other != document && other->isActive())
            other->deactivate();
    if (!document->isActive())
        document->CCmdDispatcherEx::activate();
    activeDocument = currentDocument = document;
}

void CNOLProject::Impl::deactivateDocuments() {
    deactivateChildren();
    if (viewDocument)
        viewDocument->activate();
    currentDocument = nullptr;
}

void CNOLProject::Impl::closeDocumentSheets() {
    const std::set<CNOLEditDocument*> open = documents;
    for (CNOLEditDocument* document : open)
        document->closeSheet();
}

void CNOLProject::Impl::deleteDocuments() {
    std::set<CNOLEditDocument*> open;
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(data.get());
        open.swap(documents);
    }
    activeDocument = currentDocument = nullptr;
    for (CNOLEditDocument* document : open) {
        removeChild(document);
        delete document;
    }
}

void CNOLProject::Impl::onBlockModified(const Quarry::Index&, const std::string&) {
    for (CNOLEditDocument* document : documents)
        document->postViewMessage();
}

void CNOLProject::Impl::onBlockDeleted(const Quarry::Index& block) {
    closingBlock = true;
    if (viewDocument)
        viewDocument->removeHeadBlocks(block);
    for (CNOLEditDocument* document : documents)
        if (document->hasSheet() && document->getHeadBlock()->getBlockIndex() == block)
            document->setDeleted();
    closingBlock = false;
}

bool CNOLProject::Impl::loadBusContents() {
    if (!projectConfig)
        return false;
    data->getBusContents().load(projectConfig->getBusDefinitions());
    return true;
}

CNOLProject::CNOLProject(CNOLApp* application, const CNOLCmdOpenProject& command,
                         NOLSettings::CNOLSettingsProvider* settings, CNOLViewDocument* viewDocument)
    : m_impl(new Impl(this, application, command, settings, viewDocument)) {
    setDelegate(m_impl);
}

CNOLProject::~CNOLProject() {
    removeChild(m_impl);
    delete m_impl;
}

bool CNOLProject::initProjectData() {
    if (!m_impl->opened)
        return false;
    m_impl->projectData = SkR::createInterface<SkR::IProjectData>();
    if (!m_impl->projectData)
        return false;
    m_impl->projectConfig = m_impl->projectData->getConfigSource();
    m_impl->loadBusContents();
    return true;
}

bool CNOLProject::loadBusContents() {
    return m_impl->opened && m_impl->loadBusContents();
}

SNOLLayoutsProject CNOLProject::getLayoutsProject() const {
    return SNOLLayoutsProject{m_impl->layoutsFilePath, m_impl->projectUID, m_impl->param1, &m_impl->layoutsReport};
}

bool CNOLProject::reloadBusContents() {
    if (!m_impl->opened)
        return false;
    const std::shared_ptr<SkR::IProjectData> fresh = SkR::createInterface<SkR::IProjectData>();
    if (!fresh)
        return false;
    const std::shared_ptr<SkR::IProjectDesign> design = fresh->getDesign();
    if (!design || !m_impl->projectConfig)
        return false;
    m_impl->projectConfig->storeBusDefinitions(design->readBusDefinitions(1));
    return m_impl->loadBusContents();
}

bool CNOLProject::isOpen() const {
    return m_impl->opened;
}

const std::string& CNOLProject::getProjectUID() const {
    return m_impl->projectUID;
}

bool CNOLProject::hasProjectUID(const std::string& uid) const {
    return m_impl->projectUID == uid;
}

const std::string& CNOLProject::getProjectParam1() const {
    return m_impl->param1;
}

const std::string& CNOLProject::getProjectParam2() const {
    return m_impl->param2;
}

std::string CNOLProject::getProjectParam4() const {
    return m_impl->param4;
}

const std::string& CNOLProject::getLayoutsFilePath() const {
    return m_impl->layoutsFilePath;
}

std::shared_ptr<SkR::IProjectConfigSource> CNOLProject::getProjectConfig() const {
    return m_impl->projectConfig;
}

NOLDATALAYER::CNOLData* CNOLProject::getData() const {
    return m_impl->data.get();
}

NOLHISTORY::CNOLHistory* CNOLProject::getHistory() const {
    return m_impl->history.get();
}

NOLCTRL::CNOLController* CNOLProject::getController() const {
    return m_impl->controller.get();
}

CNOLQRYUpdateRequest* CNOLProject::getUpdateRequest() const {
    return m_impl->updateRequest.get();
}

SkR::IUpdateRequest* CNOLProject::getUpdateRequestForBlock(const std::string& blockName) {
    NOLDATALAYER::CNOLData* data = m_impl->data.get();
    if (!m_impl->opened || !data->isOpen())
        return nullptr;
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(data);
        Quarry::Index index;
        NOLDATALAYER::CNOLObjectUID uid;
        if (!data->openBlock(blockName, index, uid))
            return nullptr;
    }
    // The first active editor document of the block serves it with its sheet's request.
    for (CNOLEditDocument* document : m_impl->documents) {
        CNOLHeadBlock* sheet = document->getHeadBlock();
        if (document->isActive() && sheet && sheet->getUpdateRequest() && sheet->getBlockName() == blockName)
            return sheet->getUpdateRequest();
    }
    return m_impl->updateRequest.get();
}

void CNOLProject::resolveSelection(const Quarry::ListT<Quarry::Index>& path,
                                   const Quarry::ListT<Quarry::Index>& objects, Quarry::Index& blockIndex,
                                   Quarry::Index& topIndex) const {
    blockIndex.Clear();
    topIndex.Clear();
    if (!m_impl->opened)
        return;
    const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot = m_impl->data->getSnapshot();
    topIndex = QuarrieToolkit::GetTopLevelIndex(snapshot, path, objects);
    const auto block = std::find_if(objects.begin(), objects.end(),
                                    [](const Quarry::Index& index) { return index.GetType() == Quarry::eObjectBlock; });
    blockIndex = block != objects.end()
                     ? *block
                     : QuarrieToolkit::GetTopLevelIndex(snapshot, Quarry::ListT<Quarry::Index>(), objects);
}

CNOLSelectionSync* CNOLProject::getSelectionSync() const {
    return m_impl->selectionSync.get();
}

bool CNOLProject::isClosingBlock() const {
    return m_impl->closingBlock;
}

bool CNOLProject::openBlock(const std::string& name) {
    if (!m_impl->opened)
        return false;
    Quarry::Index index;
    NOLDATALAYER::CNOLObjectUID uid;
    return m_impl->data->openBlock(name, index, uid);
}

bool CNOLProject::dataBusyRequest(int reason) {
    return m_impl->dataBusyRequest(reason);
}

bool CNOLProject::dataBusyRelease() {
    return m_impl->dataBusyRelease();
}

bool CNOLProject::startNotifications() {
    return m_impl->startNotifications();
}

bool CNOLProject::stopNotifications() {
    return m_impl->stopNotifications();
}

IDocInstance* CNOLProject::openBlockDocument(const SNOLDocRequest& request) {
    return m_impl->openBlockDocument(request);
}

bool CNOLProject::removeDocument(CNOLEditDocument* document) {
    return m_impl->removeDocument(document);
}

void CNOLProject::activateDocument(CNOLEditDocument* document) {
    m_impl->activateDocument(document);
}

void CNOLProject::deactivateDocuments() {
    m_impl->deactivateDocuments();
}

void CNOLProject::setDocumentActive(CNOLEditDocument* document, bool active) {
    if (active) {
        m_impl->activateDocument(document);
        CNOLHeadBlock* sheet = document->getHeadBlock();
        if (m_impl->viewDocument && sheet)
            m_impl->viewDocument->showBlock(sheet->getPath(), sheet->getBlockIndex(), true);
        return;
    }
    m_impl->currentDocument = nullptr;
    if (m_impl->viewDocument)
        m_impl->viewDocument->showTabWindow(false);
}

void CNOLProject::serializeDocuments() {
    const std::set<CNOLEditDocument*> open = m_impl->documents;
    for (CNOLEditDocument* document : open)
        document->serializeSheet();
}

const std::set<CNOLEditDocument*>& CNOLProject::getDocuments() const {
    return m_impl->documents;
}

CNOLEditDocument* CNOLProject::getActiveDocument() const {
    return m_impl->currentDocument;
}

void CNOLProject::onTopBlockModified(const Quarry::Index& block, const std::string& name) {
    m_impl->onBlockModified(block, name);
}

void CNOLProject::onTopBlockDeleted(const Quarry::Index& block) {
    m_impl->onBlockDeleted(block);
}

} // namespace NOL::NOLAPP
