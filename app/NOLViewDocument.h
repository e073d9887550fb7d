#pragma once

// The read-only viewer of the host's view window: three tabs, each a viewer block window ("Hierarchy" the
// connectivity matrix, "Symbol Properties" and "Net Properties" the flat attribute tables). It follows the editor
// (an activated editor document's block is shown here) and the selections of other tools (the blocks of the
// selected objects are shown and the objects selected). One for the engine's life; the project it follows comes and
// goes.

#include "app/CmdDispatcher.h"
#include "app/NOLCommandVoyager.h"
#include "app/NOLCommands.h"
#include "app/NOLExport.h"
#include "app/NOLViewerTabs.h"
#include "platform/WinTypes.h"
#include "platform/host/SelectionToolkit.h"

#include <map>
#include <memory>

namespace NOL::NOLAPP {

class CNOLApp;
class CNOLProject;
class CNOLWindow;
struct SNOLPathRecord;

// Block windows by tab number, owned.
class NOL_ENGINE_API CNOLGrids : public CCmdDispatcherEx {
public:
    ~CNOLGrids() override;

    virtual CNOLWindow* createWindow(int tab) = 0;

    // The window of the tab; null when it has none.
    CNOLWindow* getWindow(int tab) const;
    const std::map<int, CNOLWindow*>& getWindows() const { return m_windows; }

protected:
    // Makes the tab's window, keeps it and adds it as child.
    void addWindow(int tab);
    void deleteWindows();

    std::map<int, CNOLWindow*> m_windows;
};

class NOL_ENGINE_API CNOLViewDocument : public ITabControlNotify,
                                        public CNOLGrids,
                                        public QuarrieToolkit::SelectionListener::sink_i {
public:
    explicit CNOLViewDocument(CNOLApp* application);
    ~CNOLViewDocument() override;

    // Once: the tab set over the host window with that size, then the windows of tabs 0, 2 and 1.
    void createTabs(HWND hostWindow, int width, int height);
    CNOLWindow* createWindow(int tab) override;

    // A different project empties every window first.
    void setProject(CNOLProject* project);
    CNOLProject* getProject() const { return m_project; }

    void onTabChanged(int tab) override;
    void deactivateTabs() override;
    bool activateTab(int position);
    void resize(int width, int height);
    // The host view took (true) the activation or the focus.
    void onActivate(bool active);
    // Disabled, the viewer shows nothing; enabled again it repeats the last selection.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The host's view activation; false without a project.
    bool onHostViewActivate(bool active);
    void showTabWindow(bool show);
    void setHierarchyTabVisible(bool visible);
    // False exactly while the viewer's own broadcast is delivered.
    bool isNotViewerEcho() const;

    bool showBlock(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& blockIndex, bool open);
    bool showSelectionElement(const std::pair<CNOLIndexList, CNOLIndexList>& element, bool open);
    // Shows each element's block, then selects the command's objects in the windows, once per element. True when a
    // block was shown.
    bool selectObjects(const CNOLCmdSelectObject& command);
    void clearLastSelection();
    void removeHeadBlock(const SNOLPathRecord& record);
    // Every window drops its sheets of the block.
    void removeHeadBlocks(const Quarry::Index& blockIndex);

    // A selection of another tool on the project's bus.
    void OnSelect(const QuarrieToolkit::SelectionT& selection, const std::string& tag) override;

    void handle(CNOLCommand& command) override;

    int getViewState() const { return m_viewState; }
    int getCurrentTab() const { return m_currentTab; }
    CZELViewerTabs* getTabs() const { return m_tabs.get(); }
    const CNOLCmdSelectObject& getLastSelection() const { return m_lastSelection; }

private:
    // Passes a selection to every window, whatever a window answered.
    class CVoyager : public CNOLCommandVoyager {
    public:
        explicit CVoyager(CNOLViewDocument& document) : m_document(document) {}
        bool visit(CNOLCmdSelectObject& command) override;

    private:
        CNOLViewDocument& m_document;
    };

    // Runs the body with the project's data-busy lock (when there is a project), released on every way out.
    template <class Body>
    void underBusy(int reason, Body&& body);

    CNOLApp* m_application;
    std::unique_ptr<CVoyager> m_voyager;
    int m_viewState = 0;
    bool m_enabled = false;
    int m_currentTab = 0;
    CNOLProject* m_project = nullptr;
    std::unique_ptr<CZELViewerTabs> m_tabs;
    CNOLCmdSelectObject m_lastSelection{1, ""};
};

} // namespace NOL::NOLAPP
