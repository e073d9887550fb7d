#pragma once

// The documents of the engine: what the host holds for a block it shows in one of its windows. An editor document
// is a node of the dispatcher tree below the project; it owns the block window with its grid widget and, while
// open, the one head block that carries the block's view, controller, history and executor. It is the host's
// IDocInstance.

#include "app/CmdDispatcher.h"
#include "app/NOLDocInstance.h"
#include "app/NOLExport.h"
#include "app/NOLWindow.h"

#include <atomic>
#include <memory>
#include <string>

class CWnd;

namespace NOL::NOLSettings {
class CNOLSettingsProvider;
}
namespace NOL::NOLVIEWS {
class CNOLGView;
}
namespace NOL::NOLDATALAYER {
class CNOLData;
}

namespace NOL::NOLAPP {

class CNOLApp;
class CNOLHeadBlock;
class CNOLProject;
class CNOLViewDocument;

// What the host asks a document for: the block of that name under the hierarchy path, shown in the host's window,
// read-only when the flag is set.
struct SNOLDocRequest {
    CWnd* hostWindow = nullptr;
    Quarry::ListT<Quarry::Index> path;
    Quarry::Index blockIndex;
    std::string blockName;
    bool readOnly = false;
};

class NOL_ENGINE_API CNOLBaseDocument : public CCmdDispatcherEx {};

class NOL_ENGINE_API CNOLDocument : public CNOLBaseDocument {
public:
    CNOLDocument(CNOLApp* application, CNOLProject* project, CWnd* hostWindow,
                 NOLSettings::CNOLSettingsProvider* settings, bool readOnly);

    virtual bool isViewer() const { return false; }
    virtual bool hasSheet() const = 0;
    virtual bool closeSheet() = 0;
    virtual bool isStandalone() const { return false; }

    // Posts the refresh message (1224) to the host window when that window is a framework view; false otherwise.
    bool postViewMessage();
    CNOLProject* getProject() const { return m_project; }
    CWnd* getHostWindow() const { return m_hostWindow; }
    bool isDeleted() const { return m_deleted; }
    // The document's block was deleted in the database: from now on it enables nothing.
    void setDeleted() { m_deleted = true; }
    bool isDocumentReadOnly() const { return m_readOnly; }

    // A deleted document answers every status query itself (handled, nothing enabled).
    void handleUpdate(CNOLCommand& command, IActionUpdate* target) override;

    // The message a document posts to its host view when its block changed.
    static constexpr unsigned refreshMessage = 0x0400 + 200;

protected:
    CNOLApp* m_application;
    NOLSettings::CNOLSettingsProvider* m_settingsProvider;
    CWnd* m_hostWindow;
    // Set by the project, possibly on the notification thread.
    std::atomic<bool> m_deleted{false};
    bool m_readOnly;
    CNOLProject* m_project;
};

// The grid's orientation over one view. A turn rebuilds the view, which the notification thread rebuilds too at each
// refresh of the data store: it runs under the store's data-busy lock, as the refresh does.
class NOL_ENGINE_API CGridViewImpl : public IGridView {
public:
    // data: the store the view reads (not owned; it outlives the view).
    CGridViewImpl(NOLVIEWS::CNOLGView* view, NOLDATALAYER::CNOLData* data) : m_view(view), m_data(data) {}
    virtual ~CGridViewImpl() = default;
    void showSignals() override;
    void showInstances() override;
    bool isInstanceView() override;

private:
    // Sets the orientation under the lock and refreshes the view.
    template <class Turn>
    void turn(const char* operation, Turn&& set);

    NOLVIEWS::CNOLGView* m_view;
    NOLDATALAYER::CNOLData* m_data;
};

class NOL_ENGINE_API CNOLEditDocument : public CNOLDocument, public IDocInstance {
public:
    // Data-busy reasons of the document's operations.
    static constexpr int busyRelease = 39;
    static constexpr int busyBlockName = 40;
    static constexpr int busyHeadName = 41;
    static constexpr int busySheetName = 42;
    static constexpr int busyObjectIndex = 43;
    static constexpr int busyHierarchicalName = 44;
    static constexpr int busyTopBlockUID = 45;
    static constexpr int busyAddPorts = 46;
    static constexpr int busyRollbackNames = 71;

    // A read-only document's sheet has no controller and no update request, and its view is read-only.
    CNOLEditDocument(CNOLProject* project, CWnd* hostWindow, bool readOnly);
    ~CNOLEditDocument() override;

    // Builds the sheet of the record {path, block index, top block} in the window and makes it the document's
    // delegate; the data-access provider takes the project's data store. Never fails once the sheet is built. The
    // caller holds the data-busy lock: the sheet lays itself out over a view that refreshes rebuild.
    bool open(const Quarry::ListT<Quarry::Index>& path, const Quarry::Index& blockIndex,
              const NOLDATALAYER::CNOLObjectUID& topBlock);
    // Ends the sheet; false when the data-busy lock is refused.
    bool releaseSheet();
    bool hasSheet() const override { return m_headBlock != nullptr; }
    bool closeSheet() override;

    CNOLHeadBlock* getHeadBlock() const { return m_headBlock; }
    CNOLWindow& getWindow() { return m_window; }

    // The document that released its sheet last through releaseView; null once any editor document is destroyed.
    static CNOLEditDocument* lastReleasedDocument();
    // Whether the interface is that of an editor document not destroyed yet.
    static bool isAlive(const IDocInstance* document);

    void activate(bool active) override;
    using CCmdDispatcherEx::activate;
    void setFocus(bool focus) override;
    void suspendCrossProbing(bool suspend) override;
    void publishSelection() override;
    void selectObjects(int mode, const std::set<int>& objects) override;
    bool selectByIndexes(const IndexList& path, const IndexList& objects) override;
    bool getSelectedObjects(std::set<int>& objects) override;
    bool clearSelection() override;
    IndexList getPath() override;
    bool isPath(const IndexList& path, bool exact) override;
    bool close() override;
    bool releaseView() override;
    Quarry::Index getBlockIndex() override;
    std::string getBlockName() override;
    std::string getCurrentHeadName() override;
    std::string getSheetName() override;
    Quarry::Index getCurrentObjectIndex() override;
    Quarry::ContainerT<const Quarry::ISnapshot> getSnapshot() override;
    bool getHierarchicalName(std::string& name) override;
    bool getTopBlockUID(int& uid) override;
    bool addPorts(const std::map<std::string, Quarry::EPinType>& ports) override;
    bool isEditActive() override;
    bool isReadOnly() override;
    std::string getExtraText() override;
    std::string getTableText() override;
    bool saveTableText(const std::string& path) override;
    bool serializeSheet() override;
    IGridView* getGridView() override;
    NOL::IDM_API::CIDMDataCtrl* getDataCtrl() override;
    NOL::IDM_API::CIDMDataProv* getDataProv() override;
    bool getProjectParam4(std::string& param) override;
    bool getRollbackNames(std::list<std::string>& names) override;

private:
    // Runs the body under the project's data-busy lock with the reason; the failure value when it is refused.
    template <class Result, class Body>
    Result underBusy(int reason, Result failure, Body&& body);
    // The engine's viewer, which mirrors the editor; null before the engine is bound.
    CNOLViewDocument* viewDocument() const;

    CNOLWindow m_window;
    CNOLHeadBlock* m_headBlock = nullptr;
    CGridViewImpl* m_gridView = nullptr;
    NOL::IDM_API::CIDMDataCtrl* m_dataCtrl = nullptr;
    std::unique_ptr<NOL::IDM_API::CIDMDataProv> m_dataProv;
};

} // namespace NOL::NOLAPP
