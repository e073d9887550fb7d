#pragma once

// One open project of the host: the engine's data provider over the design the host made current, with its
// notification machinery, its history and controller. A node of the dispatcher tree between the application and
// the documents; its implementation is its delegate, so every command that reaches the project reaches it.
//
// A project whose data provider could not open stays current until the next open or close, but it is marked failed:
// it has nothing of the later open steps, leaves every command unhandled, answers no status and takes no data-busy
// lock.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "platform/quarry/QuarryValues.h"

#include <memory>
#include <set>
#include <string>

namespace NOL::NOLDATALAYER {
class CNOLData;
}
namespace NOL::NOLHISTORY {
class CNOLHistory;
}
namespace NOL::NOLSettings {
class CNOLSettingsProvider;
}
namespace NOL::NOLCTRL {
class CNOLController;
}
class IDocInstance;
namespace SkR {
class IProjectConfigSource;
class IUpdateRequest;
} // namespace SkR

namespace NOL::NOLAPP {

class CNOLApp;
class CNOLCmdOpenProject;
class CNOLEditDocument;
struct SNOLDocRequest;
class CNOLQRYUpdateRequest;
class CNOLSelectionSync;
class CNOLViewDocument;
struct SNOLLayoutsProject;

class NOL_ENGINE_API CNOLProject : public CCmdDispatcherEx {
public:
    class Impl;

    // Runs the open sequence with the command's five host strings.
    CNOLProject(CNOLApp* application, const CNOLCmdOpenProject& command, NOLSettings::CNOLSettingsProvider* settings,
                CNOLViewDocument* viewDocument);
    // Stops the notifications, closes the provider and frees the project's parts.
    ~CNOLProject() override;

    // Binds the host's project data and loads the bus contents from its configuration source. False when the
    // project failed or the host has no project data.
    bool initProjectData();
    // Reads the bus definitions anew from the project's design object, stores them into the configuration source
    // and loads them. False when the host has no project data, no design object or no configuration source.
    bool reloadBusContents();
    // Loads the bus contents from the configuration source as they stand; false without a source.
    bool loadBusContents();

    // False when the data provider could not open the project.
    bool isOpen() const;
    const std::string& getProjectUID() const;
    bool hasProjectUID(const std::string& uid) const;
    const std::string& getProjectParam1() const;
    const std::string& getProjectParam2() const;
    std::string getProjectParam4() const;
    const std::string& getLayoutsFilePath() const;
    // The project as the layouts file's operations take it, reporting to the output channel.
    SNOLLayoutsProject getLayoutsProject() const;
    std::shared_ptr<SkR::IProjectConfigSource> getProjectConfig() const;
    NOLDATALAYER::CNOLData* getData() const;
    // The project's own history and controller; null when the project failed.
    NOLHISTORY::CNOLHistory* getHistory() const;
    NOLCTRL::CNOLController* getController() const;
    // The project's database-update request over its controller; null when the project failed.
    CNOLQRYUpdateRequest* getUpdateRequest() const;
    // The request that serves the host's changes to the block of that name, which is loaded when it is not yet:
    // the project's own. Null when the project's data provider is not open or holds no block of the name.
    SkR::IUpdateRequest* getUpdateRequestForBlock(const std::string& blockName);
    // The project's selection cross-probing channel; null when the project failed.
    CNOLSelectionSync* getSelectionSync() const;
    bool isClosingBlock() const;
    // A selection element's top-level block and its block: the first block among the objects, else the top-level
    // block of the objects. Each is the empty index when there is none.
    void resolveSelection(const Quarry::ListT<Quarry::Index>& path, const Quarry::ListT<Quarry::Index>& objects,
                          Quarry::Index& blockIndex, Quarry::Index& topIndex) const;
    // Loads the named block into the model, as the first document of it does. False when the project failed or
    // the design holds no such block.
    bool openBlock(const std::string& name);

    // The data provider's data-busy lock; false (nothing taken) when the project failed.
    bool dataBusyRequest(int reason);
    bool dataBusyRelease();

    // Starts the notification thread and registers the observer with the database, once per project: later calls
    // answer true at once. False when a registration is refused.
    bool startNotifications();
    // Stops the thread, removes the observer and closes the provider; true at once when the provider is not open.
    bool stopNotifications();
    // The viewer's enabling concerns nothing of the project.
    void setViewerEnabled(bool) {}

    // Editor documents. Opens the named block in a document over the request's host window, made the active one;
    // null when the project failed or holds no such block. Cross-probing is off while the document opens.
    IDocInstance* openBlockDocument(const SNOLDocRequest& request);
    // Forgets a document that closes; false when the project does not hold it.
    bool removeDocument(CNOLEditDocument* document);
    void activateDocument(CNOLEditDocument* document);
    void deactivateDocuments();
    void setDocumentActive(CNOLEditDocument* document, bool active);
    // Every open document stores its sheet's layout.
    void serializeDocuments();
    const std::set<CNOLEditDocument*>& getDocuments() const;
    // The document made active last, null once it went inactive or away.
    CNOLEditDocument* getActiveDocument() const;
    // A top block of the design changed or was deleted in the database (on the notification thread).
    void onTopBlockModified(const Quarry::Index& block, const std::string& name);
    void onTopBlockDeleted(const Quarry::Index& block);

private:
    Impl* m_impl;
};

} // namespace NOL::NOLAPP
