#include "platform/standin/win/EngineLink.h"

// The engine's headers first: the Windows headers' macros would replace their names.
#include "app/NOLApp.h"
#include "app/NOLDocInstance.h"
#include "app/NOLEntry.h"
#include "app/NOLProject.h"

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
    return nol_cmd_msg(id, -1, &cmdUI, nullptr);
}

IDocInstance* engineOpenDocument(CWnd& view, const Quarry::Index& block, const std::string& name, bool readOnly) {
    return nol_create_doc_instance(&view, {}, block, name, readOnly);
}

void engineCloseDocument(IDocInstance* document) {
    nol_destroy_doc_instance(document);
}

void engineActivateDocument(IDocInstance* document, bool active) {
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

} // namespace Standin
