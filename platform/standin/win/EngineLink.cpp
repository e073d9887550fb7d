#include "platform/standin/win/EngineLink.h"

// The engine's headers first: the Windows headers' macros would replace their names. The view (and with it the data
// layer) before all, as the window system's SEVERITY_ERROR macro would meet its error header.
#include "views/NOLGView.h"

#include "app/NOLApp.h"
#include "app/NOLDocInstance.h"
#include "app/NOLEntry.h"
#include "app/NOLProject.h"
#include "app/NOLViewDocument.h"
#include "app/NOLWindow.h"
#include "grid/NOLGridCtrl.h"
#include "gui/WidgetImpl.h"

#include <windows.h>

namespace Standin {
namespace {

const char* const entryPoints[kEngineEntryPoints] = {
    "nol_create_instance", "nol_destroy_instance",    "nol_cmd_msg",
    "nol_run_cmd",         "nol_create_doc_instance", "nol_destroy_doc_instance",
    "nol_select",          "nol_unselectAll",         "nol_refreshSymbols",
    "nolApplySettings",    "getUpdateRequest4Block",  "nolInitIDMApi",
    "createIndZEL",        "destroyIndZEL",
};

} // namespace

int engineEntryPointsFound() {
    // GetModuleHandleA finds only a module already loaded, so 0 means the engine is not in the
    // process. Otherwise the result is the number of names GetProcAddress resolves.
    const HMODULE engine = GetModuleHandleA("nol_engine.dll");
    if (!engine)
        return 0;
    int found = 0;
    for (const char* name : entryPoints)
        found += GetProcAddress(engine, name) != nullptr ? 1 : 0;
    return found;
}

void engineCreate(IDispatch* host) {
    nol_create_instance(host);
}

void engineEnd() {
    NOL::NOLAPP::CNOLApp::destroy();
}

bool engineOpenBlock(const std::string& name) {
    if (!NOL::NOLAPP::CNOLApp::exists())
        return false;
    NOL::NOLAPP::CNOLProject* project = NOL::NOLAPP::CNOLApp::instance()->getProject();
    return project && project->openBlock(name);
}

bool engineRunCommand(unsigned id) {
    return nol_cmd_msg(id, 0, nullptr, nullptr);
}

bool engineCommandStatus(unsigned id, CCmdUI& cmdUI) {
    // Calls the same entry point as engineRunCommand, but passes -1 and the CCmdUI for the engine
    // to fill in, instead of 0 and no CCmdUI.
    return nol_cmd_msg(id, -1, &cmdUI, nullptr);
}

IDocInstance* engineOpenDocument(CWnd& view, const Quarry::Index& block, const std::string& name, bool readOnly) {
    return nol_create_doc_instance(&view, {}, block, name, readOnly);
}

void engineCloseDocument(IDocInstance* document) {
    nol_destroy_doc_instance(document);
}

void engineActivateDocument(IDocInstance* document, bool active) {
    // Focus follows activation only; deactivating leaves the focus where it is.
    document->activate(active);
    if (active)
        document->setFocus(true);
}

std::string engineTableText(IDocInstance* document) {
    return document->getTableText();
}

bool engineInstanceView(IDocInstance* document) {
    IGridView* view = document->getGridView();
    return view && view->isInstanceView();
}

bool engineSelect(IDocInstance* document, const std::vector<Quarry::Index>& objects) {
    Quarry::ListT<Quarry::Index> list;
    for (const Quarry::Index& object : objects)
        list.Add(object);
    return document->selectByIndexes({}, list);
}

void engineFocusDocument(IDocInstance* document) {
    document->setFocus(true);
}

HWND engineViewerViewport() {
    if (!NOL::NOLAPP::CNOLApp::exists())
        return nullptr;
    const NOL::NOLAPP::CNOLViewDocument* viewer = NOL::NOLAPP::CNOLApp::instance()->getViewDocument();
    if (!viewer || !viewer->getTabs())
        return nullptr;
    // The active tab is the one whose page shows: hiding the Hierarchy tab moves the strip to its neighbour.
    const NOL::NOLAPP::CNOLWindow* window = nullptr;
    // If several pages show, the last one found wins; if none shows, the viewport is null.
    for (const auto& [tab, each] : viewer->getWindows())
        if (IsWindowVisible(viewer->getTabs()->getPage(tab)))
            window = each;
    NOL::GRIDCTRL::CNOLGridCtrl* grid = window ? window->getGridCtrl() : nullptr;
    lt::gui::CWidget* body = grid ? grid->getViewPort(NGrid::NViewport::body) : nullptr;
    // Null when the grid, its body viewport or that viewport's implementation is missing.
    return body && body->impl() ? body->impl()->hwnd() : nullptr;
}

} // namespace Standin
