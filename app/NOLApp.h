#pragma once

// The engine singleton: the root of the dispatcher tree, bound to the host once. Every subsystem reaches the open
// project, the output channel, the settings provider, the host application object and the data-busy lock through
// CNOLApp::instance. Its implementation is its delegate, so every command reaches it first.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "platform/automation/AutomationObject.h"

#include <string>

namespace NOL::NOLOUTPUT {
class CNOLOutput;
}
namespace NOL::NOLSettings {
class CNOLSettingsProvider;
}
namespace NOL::GRIDCTRL {
class CNOLGridIcons;
}
namespace SkR {
class IUpdateRequest;
}
class IDocInstance;
class CViewInstance;

namespace NOL::NOLAPP {

class CNOLActionHandler;
class CNOLProject;
class CNOLViewDocument;
struct SNOLDocRequest;

class NOL_ENGINE_API CNOLApp : public CCmdDispatcherEx {
public:
    class Impl;

    // Builds the singleton on the first call (COM is initialised on this thread first) and answers it.
    static CNOLApp* instance();
    static bool exists();
    // Deletes the singleton, if any; the next instance() builds a fresh one. COM stays initialised.
    static void destroy();

    ~CNOLApp() override;

    // Binds to the host once: a null host or a second call does nothing. A host object that does not offer the
    // host interface is reported and leaves the engine unattached, so a later good host can still attach.
    void attachHost(const Automation::ObjectPtr& host);
    bool isAttached() const;

    NOLOUTPUT::CNOLOutput* getOutput() const;
    NOLSettings::CNOLSettingsProvider* getSettingsProvider() const;
    Automation::ObjectPtr getHostApplication() const;
    CNOLProject* getProject() const;
    // Opens the requested block's document in the open project; null without one.
    IDocInstance* openDocument(const SNOLDocRequest& request);
    CNOLActionHandler* getActionHandler() const;
    IStatusCache* getStatusCache() const;
    // The pictures of the grids; null until the engine is bound to the host.
    GRIDCTRL::CNOLGridIcons* getGridIcons() const;

    // The open project's data-busy lock; false without a project.
    bool dataBusyRequest(int reason);
    bool dataBusyRelease();

    // The read-only viewer of the host's view window; null until the engine is bound to the host.
    CNOLViewDocument* getViewDocument() const;
    // Keeps the host's view wrapper and builds the viewer's tabs in its window.
    void attachViewInstance(CViewInstance* view);
    CViewInstance* getViewInstance() const;
    // The host view's callbacks, for the viewer document: activation or focus, showing, sizing, the host's view
    // activation events. False without a viewer (or, for the events, without a project).
    void onViewActivate(bool active);
    void onViewShow(bool shown);
    void onViewSize(int width, int height);
    bool onHostViewActivate(bool active);

    // WDIR's first ";"-separated entry followed by the path separator; an unset WDIR leaves `dir` as it was.
    static void getWorkDir(std::string& dir);
    // The host's add-in of exactly that name (case counts), or null; host errors answer null.
    Automation::ObjectPtr getHostAddin(const std::string& name) const;
    // Makes the "Properties" add-in visible; false when the host has none.
    bool showPropertiesPane() const;
    // Installs the request as the active one of the process-wide update-request delegate; true.
    bool setActiveUpdateRequest(SkR::IUpdateRequest* request);
    SkR::IUpdateRequest* getActiveUpdateRequest() const;
    static void getProductTitle(std::string& title);

private:
    CNOLApp();

    Impl* m_impl;
};

} // namespace NOL::NOLAPP
