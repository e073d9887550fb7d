/*
 * Builds and runs one sheet of a block window. CNOLHeadBlock owns an Impl that holds the project,
 * the path record and a history, plus a controller and an update request on editing sheets;
 * CNOLSheetGrid holds the view, adapter and executor made for the window kind. Construction makes
 * the controller first, then builds the grid objects under the project's data-busy lock, then sets
 * the executor as delegate. Destruction runs the other way: it clears the active update request
 * and the data-control bindings, drops the grid objects, then the controller. Commands reach two
 * visitors: CVoyager handles layout saving, settings, undo and redo, and CStatusVoyager enables
 * undo and redo from the history.
 */
#include "app/NOLHeadBlock.h"

#include "app/NOLApp.h"
#include "app/NOLCommandVoyager.h"
#include "app/NOLCommands.h"
#include "app/NOLLayouts.h"
#include "app/NOLProject.h"
#include "app/NOLQRYUpdateRequest.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/NOLGridExecutor.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLIsType.h"
#include "services/IDMDataCtrl.h"
#include "views/NOLCellSortType.h"
#include "views/NOLFlatView.h"
#include "views/NOLGView.h"
#include "views/NOLViewItem.h"

#include <memory>

namespace NOL::NOLAPP {

namespace {

// The project's data-busy lock for the scope; nothing is taken when the project failed or is absent.
class CBusyScope {
public:
    // m_held records whether the request succeeded, so the destructor releases only a lock that
    // was actually taken; a null project or a refused request leaves it nothing to do.
    CBusyScope(CNOLProject* project, int reason) : m_project(project) {
        m_held = project && project->dataBusyRequest(reason);
    }
    ~CBusyScope() {
        if (m_held)
            m_project->dataBusyRelease();
    }
    // Copying is deleted so one request can never be released twice.
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    CNOLProject* m_project;
    bool m_held = false;
};

// Heads of both axes by type: the attribute collection takes the design's rank, ports and nets swap theirs.
NOLDATALAYER::CNOLObjectTypeOrder sheetTypeOrder() {
    using namespace NOLDATALAYER;
    // setOrder copies the design's current rank to the attribute collection, so both sort as
    // equals; swapOrder runs afterwards and exchanges the ranks ports and nets had in the default
    // order.
    CNOLObjectTypeOrder order;
    order.setOrder(CNOLDsgnAttrs::isType, order[CNOLDsgnDesign::isType.getId()]);
    order.swapOrder(CNOLDsgnPort::isType, CNOLDsgnNet::isType);
    return order;
}

} // namespace

// The engine's output channel; a sheet made without an engine (over its caller's parts) makes none.
NOLOUTPUT::CNOLOutput* applicationOutput() {
    // exists is checked before instance, so code running without an engine gets null instead of
    // asking for an instance.
    return CNOLApp::exists() ? CNOLApp::instance()->getOutput() : nullptr;
}

// The block's grid objects: the view of the window's kind, its adapter, the executor when a grid widget shows it.
class CNOLSheetGrid {
public:
    CNOLSheetGrid(GRIDCTRL::CNOLGridCtrl* gridCtrl, int kind, bool readOnly, CNOLHeadBlock* headBlock,
                  NOLDATALAYER::CNOLData* data);
    ~CNOLSheetGrid();
    CNOLSheetGrid(const CNOLSheetGrid&) = delete;
    CNOLSheetGrid& operator=(const CNOLSheetGrid&) = delete;

    bool saveLayout();

    std::unique_ptr<GRIDCTRL::CNOLGridAdapter> adapter;
    CNOLHeadBlock* headBlock;
    std::unique_ptr<NOLVIEWS::CNOLGView> view;
    std::unique_ptr<GRIDCTRL::CNOLGridExecutor> executor;
    ENOLLayoutKind layoutKind = ENOLLayoutKind::eDoc;
    GRIDCTRL::CNOLGridCtrl* gridCtrl;
};

// Unlike applicationOutput, this requires a running application: instance is called unchecked, and
// its settings provider and grid icons are used.
CNOLSheetGrid::CNOLSheetGrid(GRIDCTRL::CNOLGridCtrl* gridCtrl, int kind, bool readOnly, CNOLHeadBlock* headBlock,
                             NOLDATALAYER::CNOLData* data)
    : headBlock(headBlock), gridCtrl(gridCtrl) {
    CNOLApp* application = CNOLApp::instance();
    NOLSettings::CNOLSettingsProvider* settings = application->getSettingsProvider();
    const NOLDATALAYER::CNOLObjectUID topBlock = headBlock->getTopBlockUID();
    const Quarry::ListT<Quarry::Index>& path = headBlock->getPath();
    // The matrix kind gets the plain view keyed by top block and path. Both flat kinds get a flat
    // view named by the hierarchical name, nets by default and instances for the symbol kind, and
    // the layout kind follows so each table stores its own layout.
    if (kind == CNOLHeadBlock::kindMatrix) {
        view = std::make_unique<NOLVIEWS::CNOLGView>(data, settings, topBlock, path, false);
    } else {
        const std::string name = headBlock->getHierarchicalName();
        NOLVIEWS::CNOLFlatView::enumAttrs attrs = NOLVIEWS::CNOLFlatView::ATTRS_SIGNALS;
        layoutKind = ENOLLayoutKind::eFlatNets;
        if (kind == CNOLHeadBlock::kindFlatSymbols) {
            // The symbol view reads the configuration of the block that holds the paths: it is loaded first.
            Quarry::Index index;
            NOLDATALAYER::CNOLObjectUID uid;
            // index and uid only receive the call's outputs; what matters is that the block is
            // loaded before the flat view is made.
            data->openBlock(name, index, uid);
            attrs = NOLVIEWS::CNOLFlatView::ATTRS_INSTANCES;
            layoutKind = ENOLLayoutKind::eFlatSyms;
        }
        view = std::make_unique<NOLVIEWS::CNOLFlatView>(data, settings, topBlock, attrs, name, path);
    }
    if (readOnly)
        view->setReadOnly(true);
    // The view is built and bound to the grid widget before sorting and before the adapter and
    // executor are made over it; a null widget is passed on as the observer as it is.
    view->createView();
    view->assignObserver(gridCtrl);
    if (kind == CNOLHeadBlock::kindMatrix && !readOnly) {
        // A block drawn only for reading keeps its table read-only as well.
        NOLVIEWS::CNOLViewBase::ItemIters items;
        // The top block's first item decides: when its editor is read-only, the whole view turns
        // read-only even though the sheet was asked to edit, and the controller made for it stays.
        if (view->findItemsForObject(topBlock, items) && items.current != items.last &&
            items.current->second->getEditor() == NOLVIEWS::CNOLViewItem::EDITOR_READ_ONLY)
            view->setReadOnly(true);
    }
    // One sorter serves both axes, so instances and signals follow the same type ranks.
    const NOLVIEWS::CCellSortByType byType(sheetTypeOrder());
    view->sortInstances(byType);
    view->sortSignals(byType);
    // The adapter is told whether the widget is a viewer; a missing widget counts as not a viewer.
    adapter = std::make_unique<GRIDCTRL::CNOLGridAdapter>(view.get(), application->getGridIcons(), kind,
                                                          gridCtrl && gridCtrl->isViewer());
    // Without a grid widget there is no executor, so the sheet gets no delegate and activate has
    // no replace-symbol handler to switch.
    if (gridCtrl)
        executor = std::make_unique<GRIDCTRL::CNOLGridExecutor>(gridCtrl, headBlock, view.get(), adapter.get());
    // The saved layout, keyed by block index and layout kind, is applied after sorting, and
    // Refresh comes last so the grid shows the final state.
    if (CNOLProject* project = headBlock->getProject())
        loadViewLayout(project->getLayoutsProject(), headBlock->getBlockIndex(), layoutKind, *view);
    view->Refresh();
}

// Each destruction writes the layout when a project and a view exist, then unbinds the widget so
// the view no longer reports to it.
CNOLSheetGrid::~CNOLSheetGrid() {
    saveLayout();
    if (view)
        view->assignObserver(nullptr);
}

bool CNOLSheetGrid::saveLayout() {
    CNOLProject* project = headBlock->getProject();
    // Needs both a project and a view; otherwise false without touching the layouts file.
    return project && view &&
           saveViewLayout(project->getLayoutsProject(), headBlock->getBlockIndex(), layoutKind, *view);
}

class CNOLHeadBlock::Impl {
public:
    // What the sheet does with the commands it handles itself.
    class CVoyager : public CNOLCommandVoyager {
    public:
        explicit CVoyager(Impl& impl) : m_impl(impl) {}
        // Unlike the other visits, this one marks the command handled and returns true.
        bool visit(CNOLCmdSheetSerialize& command) override {
            if (m_impl.sheetGrid)
                m_impl.sheetGrid->saveLayout();
            command.setHandled();
            return true;
        }
        bool visit(CNOLCmdApplySettings&) override {
            // Only editing sheets react: the project reloads its bus contents first, then the
            // controller applies the settings.
            if (m_impl.controller) {
                m_impl.project->loadBusContents();
                m_impl.controller->onApplySettings();
            }
            return false;
        }
        bool visit(CNOLCmdEditRedo&) override {
            // Redo and undo differ only in the busy reason and the direction flag.
            m_impl.walkHistory(busyRedo, false);
            return false;
        }
        bool visit(CNOLCmdEditUndo&) override {
            m_impl.walkHistory(busyUndo, true);
            return false;
        }

    private:
        Impl& m_impl;
    };

    class CStatusVoyager : public CNOLCommandVoyager {
    public:
        explicit CStatusVoyager(Impl& impl) : m_impl(impl) {}
        bool visit(CNOLCmdEditRedo&) override {
            // target must have been set by handleUpdate before accept; the enabled state follows
            // the history's own ability to step.
            target->enable(m_impl.history->canRedo());
            return true;
        }
        bool visit(CNOLCmdEditUndo&) override {
            target->enable(m_impl.history->canUndo());
            return true;
        }

        IActionUpdate* target = nullptr;

    private:
        Impl& m_impl;
    };

    // Every sheet gets a history, read-only ones included, reporting to the engine's output when
    // there is one; the controller and update request come later, from the editing constructor
    // only.
    Impl(CNOLHeadBlock* owner, CNOLProject* project, const SNOLPathRecord& record)
        : owner(owner), project(project), history(std::make_unique<NOLHISTORY::CNOLHistory>(applicationOutput())),
          record(record), voyager(*this), statusVoyager(*this) {}

    // Undo or redo as one transaction of the controller: a refused step leaves the history and the design as they
    // were and is reported by the controller. A read-only sheet has nothing to walk.
    void walkHistory(int reason, bool undo) {
        if (!controller)
            return;
        // The busy lock is held across the step and the refreshes, and it is released at scope end
        // even when the step throws.
        CBusyScope busy(project, reason);
        try {
            if (undo)
                controller->undo();
            else
                controller->redo();
            // After a successful step the controller's data is refreshed, then the grid widget; a
            // throw skips both.
            controller->RefreshData();
            if (GRIDCTRL::CNOLGridCtrl* grid = gridCtrl())
                grid->refresh();
        } catch (...) {
            // The walk reported its failure; the command goes on down the tree.
        }
    }

    // A sheet over given objects has no sheetGrid, so it has no grid widget.
    GRIDCTRL::CNOLGridCtrl* gridCtrl() const { return sheetGrid ? sheetGrid->gridCtrl : nullptr; }

    CNOLHeadBlock* owner;
    CNOLProject* project;
    std::unique_ptr<NOLCTRL::CNOLController> controller;
    std::unique_ptr<CNOLQRYUpdateRequest> updateRequest;
    std::unique_ptr<NOLHISTORY::CNOLHistory> history;
    SNOLPathRecord record;
    std::unique_ptr<CNOLSheetGrid> sheetGrid;
    CVoyager voyager;
    CStatusVoyager statusVoyager;
    // A sheet over its caller's grid objects.
    NOLVIEWS::CNOLGView* givenView = nullptr;
    GRIDCTRL::CNOLGridAdapter* givenAdapter = nullptr;
    GRIDCTRL::CNOLGridExecutor* givenExecutor = nullptr;
};

CNOLHeadBlock::CNOLHeadBlock(bool readOnly, int kind, GRIDCTRL::CNOLGridCtrl* gridCtrl, const SNOLPathRecord& record,
                             CNOLProject* project)
    : m_impl(new Impl(this, project, record)) {
    // project must not be null here: its data is read whatever the flags.
    NOLDATALAYER::CNOLData* data = project->getData();
    // Bus contents are loaded and the controller exists before the grid objects are built, so the
    // executor can be handed a sheet that already edits.
    if (!readOnly) {
        m_impl->controller = std::make_unique<NOLCTRL::CNOLController>(
            data, CNOLApp::instance()->getSettingsProvider(), CNOLApp::instance()->getOutput(), m_impl->history.get());
        project->loadBusContents();
        // The database-update requests of the host are served by the navigator's events once they join.
        m_impl->updateRequest = std::make_unique<CNOLQRYUpdateRequest>(m_impl->controller.get(), data);
    }
    {
        // The lock covers only the building of the grid objects, including view creation and
        // layout loading; it is released at the closing brace, before the delegate is set.
        CBusyScope busy(project, busyBuild);
        m_impl->sheetGrid = std::make_unique<CNOLSheetGrid>(gridCtrl, kind, readOnly, this, data);
    }
    // Only a sheet with a grid widget gets a delegate.
    if (m_impl->sheetGrid->executor)
        setDelegate(m_impl->sheetGrid->executor.get());
}

// A sheet built this way has no controller, update request or sheetGrid. The getters return the
// given objects, and the destructor leaves them to their caller.
CNOLHeadBlock::CNOLHeadBlock(const SNOLPathRecord& record, CNOLProject* project, NOLVIEWS::CNOLGView* view,
                             GRIDCTRL::CNOLGridAdapter* adapter, GRIDCTRL::CNOLGridExecutor* executor)
    : m_impl(new Impl(this, project, record)) {
    m_impl->givenView = view;
    m_impl->givenAdapter = adapter;
    m_impl->givenExecutor = executor;
}

CNOLHeadBlock::~CNOLHeadBlock() {
    CNOLApp* application = CNOLApp::exists() ? CNOLApp::instance() : nullptr;
    // The active update request is cleared only when it is this sheet's, so another sheet's active
    // request survives.
    if (application && m_impl->updateRequest &&
        application->getActiveUpdateRequest() == static_cast<SkR::IUpdateRequest*>(m_impl->updateRequest.get()))
        application->setActiveUpdateRequest(nullptr);
    // The update request goes before the controller it was made over.
    m_impl->updateRequest.reset();
    // The data-access edit interfaces bound to the controller let go of it: their edits answer false afterwards.
    NOL::IDM_API::detachDataCtrls(m_impl->controller.get());
    // The sheet's grid objects go before the controller they were handed: the executor's edit session and status
    // visitor keep a pointer to it until they are destroyed.
    if (m_impl->sheetGrid && m_impl->sheetGrid->executor)
        removeChild(m_impl->sheetGrid->executor.get());
    // The sheet grid's destructor saves the layout, so the layouts file is written while the
    // project is still reachable.
    m_impl->sheetGrid.reset();
    m_impl->controller.reset();
    // m_impl is a raw pointer, deleted last, after its interdependent members have been released
    // in the order above.
    delete m_impl;
}

GRIDCTRL::CNOLGridAdapter* CNOLHeadBlock::getGridAdapter() {
    // Each of these getters prefers the sheet's own objects and falls back to the given ones,
    // which may be null.
    return m_impl->sheetGrid ? m_impl->sheetGrid->adapter.get() : m_impl->givenAdapter;
}

NOLVIEWS::CNOLGView* CNOLHeadBlock::getView() {
    return m_impl->sheetGrid ? m_impl->sheetGrid->view.get() : m_impl->givenView;
}

GRIDCTRL::CNOLGridExecutor* CNOLHeadBlock::getExecutor() {
    return m_impl->sheetGrid ? m_impl->sheetGrid->executor.get() : m_impl->givenExecutor;
}

CNOLHeadBlock* CNOLHeadBlock::getOwner() {
    return this;
}

void CNOLHeadBlock::handle(CNOLCommand& command) {
    command.accept(m_impl->voyager);
}

void CNOLHeadBlock::handleUpdate(CNOLCommand& command, IActionUpdate* target) {
    // The target is stored on the visitor because the visit carries only the command; it stays set
    // after the call.
    m_impl->statusVoyager.target = target;
    command.accept(m_impl->statusVoyager);
}

NOLCTRL::CNOLController* CNOLHeadBlock::getController() const {
    return m_impl->controller.get();
}

NOLHISTORY::CNOLHistory* CNOLHeadBlock::getHistory() const {
    return m_impl->history.get();
}

CNOLQRYUpdateRequest* CNOLHeadBlock::getUpdateRequest() const {
    return m_impl->updateRequest.get();
}

CNOLProject* CNOLHeadBlock::getProject() const {
    return m_impl->project;
}

const SNOLPathRecord& CNOLHeadBlock::getPathRecord() const {
    return m_impl->record;
}

const Quarry::ListT<Quarry::Index>& CNOLHeadBlock::getPath() const {
    return m_impl->record.path;
}

const Quarry::Index& CNOLHeadBlock::getBlockIndex() const {
    return m_impl->record.blockIndex;
}

const NOLDATALAYER::CNOLObjectUID& CNOLHeadBlock::getTopBlockUID() const {
    return m_impl->record.topBlockUID;
}

GRIDCTRL::CNOLGridCtrl* CNOLHeadBlock::getGridCtrl() const {
    return m_impl->gridCtrl();
}

std::string CNOLHeadBlock::getBlockName() const {
    const NOLDATALAYER::CNOLData* data = m_impl->project ? m_impl->project->getData() : nullptr;
    const NOLDATALAYER::CNOLDsgnObj* object = data ? data->getObject(m_impl->record.topBlockUID) : nullptr;
    return object ? object->getName() : "?";
}

std::string CNOLHeadBlock::getHierarchicalName() const {
    if (m_impl->record.path.IsEmpty())
        return getBlockName();
    const NOLDATALAYER::CNOLData* data = m_impl->project ? m_impl->project->getData() : nullptr;
    std::string name;
    // A path that cannot be resolved gives "", unlike the "?" that getBlockName gives for a
    // missing object.
    if (!data || !data->getTopNameFromPathOrBlk(m_impl->record.path, m_impl->record.topBlockUID, name))
        return {};
    return name;
}

std::string CNOLHeadBlock::getCurrentHeadName() const {
    // ISheetInfo's getters are not const, so they are reached through a const_cast; they do not
    // change the sheet.
    CNOLHeadBlock& self = const_cast<CNOLHeadBlock&>(*this);
    GRIDCTRL::CNOLGridCtrl* grid = getGridCtrl();
    GRIDCTRL::CNOLSelectionHandler* selection = grid ? grid->getSelectionHandler() : nullptr;
    GRIDCTRL::CNOLGridAdapter* adapter = self.getGridAdapter();
    // getSingleHead answers 0 when there is no single head; a missing widget or selection handler
    // counts the same.
    const int head = selection ? selection->getSingleHead() : 0;
    if (head == 0 || !adapter)
        return {};
    // The head is mapped through the adapter to its block head before the view lookup, whereas
    // getCurrentObjectIndex looks the raw head up directly.
    const NOLVIEWS::CNOLGViewCell* block = self.getView()->getHeadId(adapter->getBlockHeadId(head));
    return block ? block->getPureName() : std::string();
}

Quarry::Index CNOLHeadBlock::getCurrentObjectIndex() const {
    CNOLHeadBlock& self = const_cast<CNOLHeadBlock&>(*this);
    GRIDCTRL::CNOLGridCtrl* grid = getGridCtrl();
    GRIDCTRL::CNOLSelectionHandler* selection = grid ? grid->getSelectionHandler() : nullptr;
    const int head = selection ? selection->getSingleHead() : 0;
    const NOLVIEWS::CNOLGViewCell* cell = head != 0 ? self.getView()->getHeadId(head) : nullptr;
    Quarry::Index index;
    // index stays empty when the head has no cell; otherwise the adapter maps the cell's design
    // object to its source index.
    if (cell)
        self.getGridAdapter()->getSourceIndex(index, cell->getDsgnObjUID());
    return index;
}

bool CNOLHeadBlock::isPath(const Quarry::ListT<Quarry::Index>& path, bool exact) const {
    // With exact false the argument is not read.
    if (!exact)
        return m_impl->record.path.empty();
    return m_impl->record.path == path;
}

void CNOLHeadBlock::activate(bool on) {
    // Only switching on sets the active request; switching off leaves it, and the destructor
    // clears it.
    if (on && m_impl->updateRequest)
        CNOLApp::instance()->setActiveUpdateRequest(m_impl->updateRequest.get());
    // The executor, whether owned or given, gets the flag in both directions.
    if (GRIDCTRL::CNOLGridExecutor* executor = getExecutor())
        executor->registerReplaceSymbolHandler(on);
}

void CNOLHeadBlock::setFocus() {
    // Without a grid widget nothing happens.
    if (GRIDCTRL::CNOLGridCtrl* grid = getGridCtrl())
        grid->setActive(true, false);
}

bool CNOLHeadBlock::saveLayout() {
    // A sheet over given objects stores nothing and answers false.
    return m_impl->sheetGrid && m_impl->sheetGrid->saveLayout();
}

} // namespace NOL::NOLAPP
