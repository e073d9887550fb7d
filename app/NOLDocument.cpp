// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLDocument.h"

#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLCommands.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "app/NOLSelectionSync.h"
#include "app/NOLViewDocument.h"
#include "controller/NOLController.h"
#include "datastore/NOLLoadException.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "model/NOLDsgnSlot.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/Wnd.h"
#include "services/IDMDataCtrl.h"
#include "services/IDMDataProv.h"
#include "views/NOLGView.h"

#include <fstream>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

// Both interface destructors are defined here, out of line; IGridView's stays protected, so code
// holding only an IGridView pointer cannot delete the grid view through it.
IDocInstance::~IDocInstance() = default;
IGridView::~IGridView() = default;

namespace NOL::NOLAPP {

namespace {

// The editor documents alive in the process, and the one that released its sheet last through releaseView. The
// host's user-interface thread makes and destroys them; the lock only keeps a stray check from another thread safe.
struct SDocuments {
    std::mutex lock;
    // Addresses only, never dereferenced: isAlive compares a pointer the host passes against this
    // set before anything uses it.
    std::set<const CNOLEditDocument*> alive;
    // Set only by releaseView and cleared by the destructor of any document, not only the one
    // recorded, so activate never reads the address of a deleted document.
    CNOLEditDocument* lastReleased = nullptr;
};

// A function-local static is built on its first call, so the registry exists before the first
// document's constructor uses it, whatever the order of static initialisation.
SDocuments& documents() {
    static SDocuments registry;
    return registry;
}

// A null window and a window object with no window behind it both give a null handle, so callers
// test one value.
HWND handleOf(CWnd* window) {
    return window ? window->GetSafeHwnd() : nullptr;
}

} // namespace

// ---- CNOLDocument ----

CNOLDocument::CNOLDocument(CNOLApp* application, CNOLProject* project, CWnd* hostWindow,
                           NOLSettings::CNOLSettingsProvider* settings, bool readOnly)
    : m_application(application), m_settingsProvider(settings), m_hostWindow(hostWindow), m_readOnly(readOnly),
      m_project(project) {}

// Posts refreshMessage only to a host window that exists and is a framework view. The post returns
// without waiting for the view to handle it, and a failed post answers false.
bool CNOLDocument::postViewMessage() {
    const HWND window = handleOf(m_hostWindow);
    if (!window || !Mfc::isFrameworkView(window))
        return false;
    return Mfc::postMessage(window, refreshMessage, 0, 0);
}

// Once m_deleted is set, every command reaching its update is marked handled; otherwise the
// command is left as it came.
void CNOLDocument::handleUpdate(CNOLCommand& command, IActionUpdate*) {
    if (m_deleted)
        command.setHandled();
}

// ---- CGridViewImpl ----

template <class Turn>
void CGridViewImpl::turn(const char* operation, Turn&& set) {
    // The busy guard holds the data layer across both steps, and the refresh comes after the
    // switch so the grid redraws in the new orientation. An exception from either step is reported
    // by guardedVoid and goes no further.
    NOLAPP::guardedVoid(operation, [&] {
        const NOLDATALAYER::CNOLDataBusyGuard busy(m_data);
        set();
        m_view->Refresh();
    });
}

void CGridViewImpl::showSignals() {
    turn("IGridView::showSignals", [this] { m_view->setViewSignals(); });
}

void CGridViewImpl::showInstances() {
    turn("IGridView::showInstances", [this] { m_view->setViewInstances(); });
}

// Any view other than INSTANCES_IN_COLUMNS answers false, as does a failure.
bool CGridViewImpl::isInstanceView() {
    return NOLAPP::guarded("IGridView::isInstanceView", false,
                           [this] { return m_view->getCurrView() == NOLVIEWS::CNOLGView::INSTANCES_IN_COLUMNS; });
}

// ---- CNOLEditDocument ----

CNOLEditDocument::CNOLEditDocument(CNOLProject* project, CWnd* hostWindow, bool readOnly)
    : CNOLDocument(CNOLApp::instance(), project, hostWindow, CNOLApp::instance()->getSettingsProvider(), readOnly),
      m_window(handleOf(hostWindow), false, CNOLHeadBlock::kindMatrix, project),
      m_dataProv(std::make_unique<NOL::IDM_API::CIDMDataProv>()) {
    // The edit interface keeps the provider's raw pointer, so the destructor deletes it before
    // resetting the provider.
    m_dataCtrl = new NOL::IDM_API::CIDMDataCtrl(m_dataProv.get());
    // Registered under the lock, so isAlive answers true as soon as the constructor ends.
    const std::lock_guard<std::mutex> lock(documents().lock);
    documents().alive.insert(this);
}

CNOLEditDocument::~CNOLEditDocument() {
    {
        // Unregistered first, so isAlive answers false for this document while the rest of the
        // teardown runs.
        const std::lock_guard<std::mutex> lock(documents().lock);
        documents().alive.erase(this);
        documents().lastReleased = nullptr;
    }
    // A document the host deletes without closing it first leaves the project all the same.
    m_project->removeDocument(this);
    releaseSheet();
    // The empty selection goes out only after the sheet is gone, and only when the project has a
    // selection channel.
    if (CNOLSelectionSync* selection = m_project->getSelectionSync())
        selection->broadcastClear();
    // The edit interface before the provider it was built over; the provider lets go of its data store.
    delete m_dataCtrl;
    m_dataCtrl = nullptr;
    m_dataProv.reset();
}

// The static_cast is used only to compare addresses. A pointer to a document already destroyed is
// no longer in the set and answers false.
bool CNOLEditDocument::isAlive(const IDocInstance* document) {
    const std::lock_guard<std::mutex> lock(documents().lock);
    return documents().alive.count(static_cast<const CNOLEditDocument*>(document)) != 0;
}

CNOLEditDocument* CNOLEditDocument::lastReleasedDocument() {
    const std::lock_guard<std::mutex> lock(documents().lock);
    return documents().lastReleased;
}

// Asks the project to mark the data busy for reason. A refusal returns failure without running
// body, for example "" from getBlockName. Otherwise SRelease ends the busy state on every exit
// from body, including an exception, which then reaches the caller's guarded.
template <class Result, class Body>
Result CNOLEditDocument::underBusy(int reason, Result failure, Body&& body) {
    if (!m_project->dataBusyRequest(reason))
        return failure;
    struct SRelease {
        CNOLProject* project;
        ~SRelease() { project->dataBusyRelease(); }
    } release{m_project};
    return std::forward<Body>(body)();
}

bool CNOLEditDocument::open(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& blockIndex,
                            const NOLDATALAYER::CNOLObjectUID& topBlock) {
    // The head block is built from the path, block index and top block, then made the window's
    // active head block and the document's delegate. The grid view is built over its view
    // afterwards.
    m_headBlock = new CNOLHeadBlock(m_readOnly, m_window.getKind(), m_window.getGridCtrl(),
                                    {path, blockIndex, topBlock}, m_project);
    m_window.setActiveHeadBlock(m_headBlock);
    setDelegate(m_headBlock);
    m_gridView = new CGridViewImpl(m_headBlock->getView(), m_project->getData());
    // The data store is handed over before the provider's Init, whose result is tested next.
    NOL::IDM_API::handOverData(m_project->getData());
    // A provider that cannot take the data store leaves the document open without the data-access interfaces.
    if (!m_dataProv->Init())
        return true;
    // The edit interface borrows the sheet's controller (none for a read-only sheet: it stays uninitialised).
    NOL::IDM_API::handOverController(m_headBlock->getController());
    if (m_dataCtrl->Init()) {
        // The path is copied into a vector in the same order: a path of three indexes gives a
        // context path of the same three. This happens only when the edit interface initialised;
        // open answers true in every case.
        std::vector<Quarry::Index> indexes;
        for (std::size_t i = 0; i < path.GetCount(); ++i)
            indexes.push_back(path.GetAt(i));
        m_dataCtrl->SetContextPath(indexes);
    }
    return true;
}

// Null when the document has no application.
CNOLViewDocument* CNOLEditDocument::viewDocument() const {
    return m_application ? m_application->getViewDocument() : nullptr;
}

// A refused busy request answers false and releases nothing. The grid view goes first because it
// works on the head block's view. The viewer is told the path record while the head block still
// exists, and only then is the head block deleted. A second call finds both pointers null and
// releases nothing more.
bool CNOLEditDocument::releaseSheet() {
    if (!m_project->dataBusyRequest(busyRelease))
        return false;
    delete m_gridView;
    m_gridView = nullptr;
    if (m_headBlock) {
        m_window.getGridCtrl()->shutdown();
        m_window.setActiveHeadBlock(nullptr);
        removeChild(m_headBlock);
        if (CNOLViewDocument* viewer = viewDocument())
            viewer->removeHeadBlock(m_headBlock->getPathRecord());
        delete m_headBlock;
        m_headBlock = nullptr;
    }
    return m_project->dataBusyRelease();
}

// Hides the viewer's tab window before releasing the sheet; releaseView releases first and hides
// afterwards.
bool CNOLEditDocument::closeSheet() {
    if (CNOLViewDocument* viewer = viewDocument())
        viewer->showTabWindow(false);
    return releaseSheet();
}

// Without a sheet nothing changes. When activated after another document released its sheet
// through releaseView, this document publishes its own selection: A releases, then B is activated,
// and B publishes. When A is activated again, or nothing is recorded, nothing is published.
void CNOLEditDocument::activate(bool active) {
    guardedVoid("IDocInstance::activate", [&] {
        if (!hasSheet())
            return;
        m_project->setDocumentActive(this, active);
        m_headBlock->activate(active);
        CNOLEditDocument* last = lastReleasedDocument();
        if (active && last && last != this)
            publishSelection();
    });
}

// Losing focus is ignored. Gaining it first makes the document the project's active one if it is
// not already, then focuses the head block.
void CNOLEditDocument::setFocus(bool focus) {
    guardedVoid("IDocInstance::setFocus", [&] {
        if (!hasSheet() || !focus)
            return;
        if (!isActive())
            m_project->activateDocument(this);
        m_headBlock->setFocus();
    });
}

// The flag is inverted: suspend true turns cross-probing off.
void CNOLEditDocument::suspendCrossProbing(bool suspend) {
    guardedVoid("IDocInstance::suspendCrossProbing", [&] {
        if (CNOLSelectionSync* selection = m_project->getSelectionSync())
            selection->setCrossProbing(!suspend);
    });
}

// Uses the grid control's selection handler, which exists independently of a sheet; without a
// handler nothing is published.
void CNOLEditDocument::publishSelection() {
    guardedVoid("IDocInstance::publishSelection", [&] {
        if (GRIDCTRL::CNOLSelectionHandler* selection = m_window.getGridCtrl()->getSelectionHandler())
            selection->publish();
    });
}

// Objects the view has no head for are skipped. An instance head becomes cell (head, 0) and a
// signal head (0, head); any other type becomes (0, 0). For example, packed 42 found as signal
// head 5 gives cell (0, 5). The command runs even when no cell was added.
void CNOLEditDocument::selectObjects(int, const std::set<int>& objects) {
    guardedVoid("IDocInstance::selectObjects", [&] {
        NOLVIEWS::CNOLGView* view = m_headBlock ? m_headBlock->getView() : nullptr;
        if (!view)
            return;
        CNOLCmdSelectObjectInternal command(1, "");
        for (const int packed : objects) {
            // The int is reinterpreted as the unsigned key, the reverse of the cast in
            // getSelectedObjects, so a negative int maps to a large key.
            const NOLDATALAYER::CNOLObjectUID uid(static_cast<std::uint32_t>(packed));
            int head = 0;
            if (!view->findItemForObject(uid, head))
                continue;
            NOLVIEWS::CNOLGView::enumHeadType type = NOLVIEWS::CNOLGView::HEAD_NONE;
            view->getTypeHead(uid, type);
            if (type == NOLVIEWS::CNOLGView::HEAD_INSTANCE)
                command.cells.emplace_back(head, 0);
            else if (type == NOLVIEWS::CNOLGView::HEAD_SIGNAL)
                command.cells.emplace_back(0, head);
            else
                command.cells.emplace_back(0, 0);
        }
        execute(command);
    });
}

// Without a selection channel the answer is false. An empty path stays empty, while the objects
// are always resolved. A load failure is reported with its message and detail and answers false.
// The resolved pair goes into the command as one element, and the answer is true once it has run.
bool CNOLEditDocument::selectByIndexes(const IndexList& path, const IndexList& objects) {
    return guarded("IDocInstance::selectByIndexes", false, [&] {
        CNOLSelectionSync* channel = m_project ? m_project->getSelectionSync() : nullptr;
        if (!channel)
            return false;
        CNOLCmdSelectObject command(1, "");
        IndexList resolvedPath;
        IndexList resolvedObjects;
        try {
            if (!path.empty())
                channel->resolveIndexes(path, resolvedPath);
            channel->resolveIndexes(objects, resolvedObjects);
        } catch (const NOLDATALAYER::CNOLLoadException& e) {
            reportEngineError("IDocInstance::selectByIndexes", e.getError().getMessage() + e.getError().getDetail());
            return false;
        }
        command.elements.emplace_back(std::move(resolvedPath), std::move(resolvedObjects));
        execute(command);
        return true;
    });
}

// A missing handler or adapter answers true with the set unchanged. Identities are added to what
// the caller passed, never cleared. The adapter maps the selected heads to object identities, and
// each key is cast to int.
bool CNOLEditDocument::getSelectedObjects(std::set<int>& objects) {
    return guarded("IDocInstance::getSelectedObjects", false, [&] {
        GRIDCTRL::CNOLSelectionHandler* selection = m_window.getGridCtrl()->getSelectionHandler();
        GRIDCTRL::CNOLGridAdapter* adapter = m_headBlock ? m_headBlock->getGridAdapter() : nullptr;
        if (!selection || !adapter)
            return true;
        std::vector<int> heads;
        selection->getSelectedHeads(3, heads);
        GRIDCTRL::CNOLGridAdapter::UIDSet uids;
        adapter->getHeadUIDSet(uids, heads);
        for (const NOLDATALAYER::CNOLObjectUID& uid : uids)
            objects.insert(static_cast<int>(uid.getKey()));
        return true;
    });
}

// No handler answers false; otherwise the handler's own result.
bool CNOLEditDocument::clearSelection() {
    return guarded("IDocInstance::clearSelection", false, [&] {
        GRIDCTRL::CNOLSelectionHandler* selection = m_window.getGridCtrl()->getSelectionHandler();
        return selection && selection->clear();
    });
}

// Without a head block, before open or after release, the path is empty.
IDocInstance::IndexList CNOLEditDocument::getPath() {
    return guarded("IDocInstance::getPath", IndexList(),
                   [&] { return m_headBlock ? m_headBlock->getPath() : IndexList(); });
}

bool CNOLEditDocument::isPath(const IndexList& path, bool exact) {
    return guarded("IDocInstance::isPath", false, [&] { return m_headBlock && m_headBlock->isPath(path, exact); });
}

// The project forgets the document first, so it stops addressing it even when the busy request
// refuses the release. The answer is releaseSheet's.
bool CNOLEditDocument::close() {
    return guarded("IDocInstance::close", false, [&] {
        m_project->removeDocument(this);
        return releaseSheet();
    });
}

// The document is recorded as last released even when releaseSheet was refused and answered false.
bool CNOLEditDocument::releaseView() {
    return guarded("IDocInstance::releaseView", false, [&] {
        const bool released = releaseSheet();
        if (CNOLViewDocument* viewer = viewDocument())
            viewer->showTabWindow(false);
        const std::lock_guard<std::mutex> lock(documents().lock);
        documents().lastReleased = this;
        return released;
    });
}

// Read without a busy request, unlike the name and index getters below.
Quarry::Index CNOLEditDocument::getBlockIndex() {
    return guarded("IDocInstance::getBlockIndex", Quarry::Index(),
                   [&] { return m_headBlock ? m_headBlock->getBlockIndex() : Quarry::Index(); });
}

// While the project is deleting a block, the name is not read and "" is answered.
std::string CNOLEditDocument::getBlockName() {
    return guarded("IDocInstance::getBlockName", std::string(), [&] {
        if (m_project->isClosingBlock() || !hasSheet())
            return std::string();
        return underBusy(busyBlockName, std::string(), [&] { return m_headBlock->getBlockName(); });
    });
}

std::string CNOLEditDocument::getCurrentHeadName() {
    return guarded("IDocInstance::getCurrentHeadName", std::string(), [&] {
        if (!hasSheet())
            return std::string();
        return underBusy(busyHeadName, std::string(), [&] { return m_headBlock->getCurrentHeadName(); });
    });
}

std::string CNOLEditDocument::getSheetName() {
    return guarded("IDocInstance::getSheetName", std::string(), [&] {
        if (!hasSheet())
            return std::string();
        // The same block name as getBlockName, under its own busy reason and without the
        // block-deletion check.
        return underBusy(busySheetName, std::string(), [&] { return m_headBlock->getBlockName(); });
    });
}

Quarry::Index CNOLEditDocument::getCurrentObjectIndex() {
    return guarded("IDocInstance::getCurrentObjectIndex", Quarry::Index(), [&] {
        if (!hasSheet())
            return Quarry::Index();
        return underBusy(busyObjectIndex, Quarry::Index(), [&] { return m_headBlock->getCurrentObjectIndex(); });
    });
}

// Needs no sheet: the snapshot comes from the project's data store.
Quarry::ContainerT<const Quarry::ISnapshot> CNOLEditDocument::getSnapshot() {
    using Snapshot = Quarry::ContainerT<const Quarry::ISnapshot>;
    return guarded("IDocInstance::getSnapshot", Snapshot(), [&] { return m_project->getData()->getSnapshot(); });
}

bool CNOLEditDocument::getHierarchicalName(std::string& name) {
    return guarded("IDocInstance::getHierarchicalName", false, [&] {
        // The host asks only while the document is open; a closed one has no sheet to name.
        if (!hasSheet())
            return false;
        return underBusy(busyHierarchicalName, false, [&] {
            name = m_headBlock->getHierarchicalName();
            return true;
        });
    });
}

bool CNOLEditDocument::getTopBlockUID(int& uid) {
    return guarded("IDocInstance::getTopBlockUID", false, [&] {
        if (!hasSheet())
            return false;
        return underBusy(busyTopBlockUID, false, [&] {
            // The packed identity is cast to int, the same form selectObjects and
            // getSelectedObjects use.
            uid = static_cast<int>(m_headBlock->getTopBlockUID().getKey());
            return true;
        });
    });
}

bool CNOLEditDocument::addPorts(const std::map<std::string, Quarry::EPinType>& ports) {
    return guarded("IDocInstance::addPorts", false, [&] {
        // A closed document has no sheet, a read-only one no controller to edit with.
        NOLCTRL::CNOLController* controller = m_headBlock ? m_headBlock->getController() : nullptr;
        if (!controller)
            return false;
        // The map is ordered by name, so directions are checked in name order. The first name
        // whose direction has no slot type is reported and answers false before anything is
        // created. For example, {"a": known, "b": unknown} reports "b" and creates neither port.
        return underBusy(busyAddPorts, false, [&] {
            std::vector<std::pair<std::string, NOLDATALAYER::CNOLDsgnSlot::enumSlotType>> wanted;
            for (const auto& [name, direction] : ports) {
                NOLDATALAYER::CNOLDsgnSlot::enumSlotType type = NOLDATALAYER::CNOLDsgnSlot::SLOT_ANY;
                if (!NOLDATALAYER::CNOLDsgnSlot::dirQuarry2NOL.lookup(direction, type)) {
                    reportEngineError("IDocInstance::addPorts",
                                      "port " + name + " has no direction " + std::to_string(direction));
                    return false;
                }
                wanted.emplace_back(name, type);
            }
            // All ports or none: one operation of the controller, undone as one.
            NOLCTRL::UIDList created;
            const bool added = controller->createPorts(m_headBlock->getTopBlockUID(), wanted, created);
            // The controller refreshes its data whether or not the ports were created.
            controller->RefreshData();
            return added;
        });
    });
}

// False without a sheet, even if the grid control has an edit open.
bool CNOLEditDocument::isEditActive() {
    return guarded("IDocInstance::isEditActive", false,
                   [&] { return hasSheet() && m_window.getGridCtrl()->isEditActive(); });
}

// A document with no sheet answers false even when it was opened read-only. Otherwise the
// document's flag wins, then the view's own state.
bool CNOLEditDocument::isReadOnly() {
    return guarded("IDocInstance::isReadOnly", false, [&] {
        if (!hasSheet())
            return false;
        if (m_readOnly)
            return true;
        NOLVIEWS::CNOLGView* view = m_headBlock->getView();
        return view && view->isReadOnly();
    });
}

// Always the empty string.
std::string CNOLEditDocument::getExtraText() {
    return {};
}

std::string CNOLEditDocument::getTableText() {
    return guarded("IDocInstance::getTableText", std::string(),
                   [&] { return hasSheet() ? m_window.getGridCtrl()->getTableText(false) : std::string(); });
}

// The file is truncated and written in binary, so the text goes out without newline translation.
// With no sheet the text is "" and the file is left empty.
bool CNOLEditDocument::saveTableText(const std::string& path) {
    return guarded("IDocInstance::saveTableText", false, [&] {
        std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
        // A file that cannot be written is the caller's error, reported and answered; nothing is thrown at the host.
        if (!out) {
            reportEngineError("Open error", path);
            return false;
        }
        out << getTableText();
        // Closing flushes the stream, so a failed write shows in its state only after this call.
        out.close();
        if (!out) {
            reportEngineError("Write error", path);
            return false;
        }
        return true;
    });
}

// The answer is whether some handler marked the command handled, not whether the layout was
// written.
bool CNOLEditDocument::serializeSheet() {
    return guarded("IDocInstance::serializeSheet", false, [&] {
        CNOLCmdSheetSerialize command;
        execute(command);
        return command.isHandled();
    });
}

// Null before open and after the sheet is released; the document keeps ownership.
IGridView* CNOLEditDocument::getGridView() {
    return m_gridView;
}

// Non-null from construction until the destructor, but initialised only when open's Init calls
// succeed.
NOL::IDM_API::CIDMDataCtrl* CNOLEditDocument::getDataCtrl() {
    return m_dataCtrl;
}

NOL::IDM_API::CIDMDataProv* CNOLEditDocument::getDataProv() {
    return m_dataProv.get();
}

// Needs no sheet and answers true whenever the project's call returns.
bool CNOLEditDocument::getProjectParam4(std::string& param) {
    return guarded("IDocInstance::getProjectParam4", false, [&] {
        param = m_project->getProjectParam4();
        return true;
    });
}

// The names are appended to what the caller passed, in the data layer's order. When the data layer
// answers false, the list is left unchanged.
bool CNOLEditDocument::getRollbackNames(std::list<std::string>& names) {
    return guarded("IDocInstance::getRollbackNames", false, [&] {
        if (!hasSheet())
            return false;
        return underBusy(busyRollbackNames, false, [&] {
            std::vector<std::string> stamps;
            if (!m_project->getData()->getRollbackNames4Block(m_headBlock->getBlockIndex(), stamps))
                return false;
            names.insert(names.end(), stamps.begin(), stamps.end());
            return true;
        });
    });
}

} // namespace NOL::NOLAPP
