// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLViewDocument.h"

#include "app/NOLBoundary.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "app/NOLSelectionSync.h"
#include "app/NOLWindow.h"
#include "datastore/NOLLoadException.h"

#include <algorithm>

namespace NOL::NOLAPP {

namespace {
// Source tag that marks a selection as coming from the host; OnSelect first unselects everything
// when it arrives with this tag.
constexpr const char* kHostTag = "SkR";
// The tag the selection sync is asked about through isLastSource, so the viewer can recognise its
// own broadcast coming back to it.
constexpr const char* kViewerTag = "NOLVIEWER";
// The busy reasons handed to the project's dataBusyRequest: this one by showTabWindow, the next by
// the host's unselect in OnSelect.
constexpr int busyShowTabs = 62;
constexpr int busyHostUnselect = 70;
} // namespace

// The owned windows are removed as children and deleted here.
CNOLGrids::~CNOLGrids() {
    deleteWindows();
}

CNOLWindow* CNOLGrids::getWindow(int tab) const {
    const auto found = m_windows.find(tab);
    return found == m_windows.end() ? nullptr : found->second;
}

// When createWindow gives null because the tab has no page, nothing is stored, so getWindow keeps
// answering null for that tab.
void CNOLGrids::addWindow(int tab) {
    CNOLWindow* window = createWindow(tab);
    if (!window)
        return;
    m_windows[tab] = window;
    addChild(window);
}

void CNOLGrids::deleteWindows() {
    // Swapping the map out first leaves m_windows empty before any window is removed or deleted.
    std::map<int, CNOLWindow*> windows;
    windows.swap(m_windows);
    for (auto& [tab, window] : windows) {
        removeChild(window);
        delete window;
    }
}

// Each window gets its own copy, so one window marking its copy handled does not stop the next
// window. The original is marked handled only after all have run.
bool CNOLViewDocument::CVoyager::visit(CNOLCmdSelectObject& command) {
    // Every window selects, whether or not one before it took the command.
    for (const auto& [tab, window] : m_document.getWindows()) {
        CNOLCmdSelectObject copy = command;
        window->execute(copy);
    }
    command.setHandled();
    return true;
}

CNOLViewDocument::CNOLViewDocument(CNOLApp* application)
    : m_application(application), m_voyager(std::make_unique<CVoyager>(*this)) {}

CNOLViewDocument::~CNOLViewDocument() = default;

// The release object is built from the request's answer. With no project, or a refused request, it
// holds null and releases nothing. Otherwise its destructor releases the lock after body, also
// when body throws.
template <class Body>
void CNOLViewDocument::underBusy(int reason, Body&& body) {
    struct SRelease {
        CNOLProject* project;
        ~SRelease() {
            if (project)
                project->dataBusyRelease();
        }
    } release{m_project && m_project->dataBusyRequest(reason) ? m_project : nullptr};
    body();
}

// A second call does nothing. The windows are made only after m_tabs exists, because createWindow
// takes each page from it. m_windows is keyed by tab id, so later loops go 0, 1, 2 whatever the
// creation order.
void CNOLViewDocument::createTabs(HWND hostWindow, int width, int height) {
    if (m_tabs)
        return;
    m_tabs = std::make_unique<CZELViewerTabs>(this, hostWindow, width, height);
    for (int tab : {CZELViewerTabs::tabHierarchy, CZELViewerTabs::tabNets, CZELViewerTabs::tabSymbols})
        addWindow(tab);
    m_tabs->activate();
}

// Null without a tab set or without a page for the id. The window gets the current project, which
// may be null.
CNOLWindow* CNOLViewDocument::createWindow(int tab) {
    const HWND page = m_tabs ? m_tabs->getPage(tab) : nullptr;
    if (!page)
        return nullptr;
    return new CNOLWindow(page, true, tab, m_project, this);
}

// Windows lose their head blocks only when an existing project is replaced by a different one.
// Passing the same project, or going from none, keeps them. Every window is then given the new
// project, null included.
void CNOLViewDocument::setProject(CNOLProject* project) {
    if (m_project && project != m_project)
        for (const auto& [tab, window] : m_windows)
            window->removeAllHeadBlocks();
    m_project = project;
    for (const auto& [tab, window] : m_windows)
        window->setProject(project);
}

// All windows are deactivated before the chosen one is activated, so at most one stays active. An
// id with no window is still remembered for onActivate.
void CNOLViewDocument::onTabChanged(int tab) {
    m_currentTab = tab;
    deactivateTabs();
    if (CNOLWindow* window = getWindow(tab))
        window->activate();
}

void CNOLViewDocument::deactivateTabs() {
    for (const auto& [tab, window] : m_windows)
        window->deactivate();
}

bool CNOLViewDocument::activateTab(int position) {
    return m_tabs && m_tabs->activateTabPosition(position);
}

void CNOLViewDocument::resize(int width, int height) {
    if (m_tabs)
        m_tabs->resize(width, height);
}

// Deactivation and a missing project are ignored. Activation deactivates the project's documents,
// then reactivates the remembered tab.
void CNOLViewDocument::onActivate(bool active) {
    if (!m_project || !active)
        return;
    m_project->deactivateDocuments();
    onTabChanged(m_currentTab);
}

// Enabling replays m_lastSelection with its handled mark cleared, even when the viewer was already
// enabled. selectObjects then stores the same selection again.
void CNOLViewDocument::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (m_project)
        m_project->setViewerEnabled(enabled);
    if (!enabled)
        return;
    CNOLCmdSelectObject again = m_lastSelection;
    again.clearHandled();
    selectObjects(again);
}

// On deactivation the tab window stays visible while the selection sync is broadcasting; otherwise
// it is hidden. Either way, deactivate follows.
bool CNOLViewDocument::onHostViewActivate(bool active) {
    if (!m_project)
        return false;
    if (active) {
        m_viewState = 2;
        showTabWindow(true);
        return true;
    }
    m_viewState = 3;
    const CNOLSelectionSync* channel = m_project->getSelectionSync();
    if (!channel || !channel->isBroadcasting())
        showTabWindow(false);
    deactivate();
    return true;
}

// Skipped without tabs or while the viewer's own broadcast echoes back. The show or hide runs
// under the data-busy lock.
void CNOLViewDocument::showTabWindow(bool show) {
    if (!m_tabs || !isNotViewerEcho())
        return;
    underBusy(busyShowTabs, [&] {
        if (show)
            m_tabs->show();
        else
            m_tabs->hide();
    });
}

void CNOLViewDocument::setHierarchyTabVisible(bool visible) {
    if (m_tabs)
        m_tabs->setHierarchyTabVisible(visible);
}

bool CNOLViewDocument::isNotViewerEcho() const {
    if (!m_project)
        return true;
    const CNOLSelectionSync* channel = m_project->getSelectionSync();
    return !channel || !channel->isLastSource(kViewerTag);
}

// Refused while echoing, while disabled or without a project. Every window is asked to show the
// block, and only then is the tab window shown for an open request.
bool CNOLViewDocument::showBlock(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& blockIndex, bool open) {
    if (!isNotViewerEcho() || !m_enabled || !m_project)
        return false;
    m_project->startNotifications();
    SNOLPathRecord record;
    record.path = path;
    record.blockIndex = blockIndex;
    for (const auto& [tab, window] : m_windows)
        window->showBlock(record, open);
    if (open)
        showTabWindow(true);
    return true;
}

// The pair's first list is the hierarchical path and its second the selected objects.
// resolveSelection fills both indexes, and an empty top index means there is nothing to show.
bool CNOLViewDocument::showSelectionElement(const std::pair<CNOLIndexList, CNOLIndexList>& element, bool open) {
    if (!m_project)
        return false;
    Quarry::Index blockIndex;
    Quarry::Index topIndex;
    m_project->resolveSelection(element.first, element.second, blockIndex, topIndex);
    if (topIndex.IsEmpty())
        return false;
    return showBlock(element.first, blockIndex, open);
}

// Example: a command with two elements shows two blocks and executes two copies, each with its
// handled mark cleared. The result is true if either block was shown.
bool CNOLViewDocument::selectObjects(const CNOLCmdSelectObject& command) {
    m_lastSelection = command;
    bool shown = false;
    for (const auto& element : command.elements) {
        if (showSelectionElement(element, command.openDocuments))
            shown = true;
        CNOLCmdSelectObject run = command;
        run.clearHandled();
        execute(run);
    }
    return shown;
}

void CNOLViewDocument::clearLastSelection() {
    // Leaves exactly one element, an empty path with a single default index, rather than no
    // elements.
    m_lastSelection.elements.assign(1, {CNOLIndexList(), CNOLIndexList{Quarry::Index()}});
}

void CNOLViewDocument::removeHeadBlock(const SNOLPathRecord& record) {
    for (const auto& [tab, window] : m_windows)
        window->removeHeadBlock(record);
}

void CNOLViewDocument::removeHeadBlocks(const Quarry::Index& blockIndex) {
    for (const auto& [tab, window] : m_windows)
        window->removeHeadBlocks(blockIndex);
}

void CNOLViewDocument::OnSelect(const QuarrieToolkit::SelectionT& selection, const std::string& tag) {
    // Nothing of a failure reaches the toolkit, which would only count it against the other tools' delivery.
    guardedVoid("selection from another tool", [&] {
        // A host selection first unselects everything under the data-busy lock, even when the
        // selection then turns out empty.
        if (tag == kHostTag) {
            underBusy(busyHostUnselect, [&] {
                CNOLCmdUnselectAll unselect;
                unselect.source = tag;
                execute(unselect);
            });
        }
        // An empty selection returns here, after any unselect and without touching
        // m_lastSelection.
        CNOLCmdSelectObject command(1, tag);
        if (selection.empty())
            return;
        const CNOLSelectionSync* channel = m_project ? m_project->getSelectionSync() : nullptr;
        for (const QuarrieToolkit::SelectionElement& element : selection) {
            // The not-open flag on any element turns off opening for the whole command. Without a
            // selection sync every element is skipped but the flag still counts, and selectObjects
            // then runs with no elements.
            if (element.HasFlag(QuarrieToolkit::notOpenDocumentFlag))
                command.openDocuments = false;
            if (!channel)
                continue;
            CNOLIndexList path;
            CNOLIndexList objects;
            try {
                // An element without a hierarchical path keeps an empty path list.
                if (!element.GetHierarchicalPath().empty())
                    channel->resolveIndexes(element.GetHierarchicalPath(), path);
                channel->resolveIndexes(element.GetSelection(), objects);
            } catch (const NOLDATALAYER::CNOLLoadException&) {
                // An object the design cannot tell the type of is not shown.
                continue;
            }
            command.elements.emplace_back(std::move(path), std::move(objects));
        }
        selectObjects(command);
    });
}

// Commands go to the voyager, whose visit for a selection fans it out to every window.
void CNOLViewDocument::handle(CNOLCommand& command) {
    command.accept(*m_voyager);
}

} // namespace NOL::NOLAPP
