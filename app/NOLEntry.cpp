/*
 * Implements the exported C entry points. Each body runs inside guarded or guardedVoid, so a
 * failure inside answers the given fallback (false, null or nothing) instead of escaping. Most
 * entries first ask presentEngine for an engine bound to a host and do nothing without one. A
 * process-wide slot holds the standalone block document, and the engine and that document exclude
 * each other: nol_create_instance binds no host while the slot is filled, and createIndZEL and
 * nol_create_doc_instance each refuse while the other side exists. Editor documents are handed out
 * by nol_create_doc_instance and closed and deleted by nol_destroy_doc_instance.
 */
#include "app/NOLEntry.h"

#include "app/NOLActionHandler.h"
#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLProject.h"
#include "services/IDMDataProv.h"
#include "services/NOLIndZEL.h"

#include <utility>

using NOL::NOLAPP::CNOLApp;
using NOL::NOLAPP::guarded;
using NOL::NOLAPP::guardedVoid;

namespace {

// The engine counts as present once it is bound to a host: a singleton built while a standalone document exists
// has no command table, output channel or settings.
CNOLApp* presentEngine() {
    // exists() is asked first so that this query does not reach instance() when no singleton has
    // been made yet.
    if (!CNOLApp::exists())
        return nullptr;
    CNOLApp* app = CNOLApp::instance();
    return app->isAttached() ? app : nullptr;
}

// The one standalone block document of the process; the engine and it exclude each other.
NOL::IND::CNOLIndZEL*& standaloneDocument() {
    // A function-local static, set up on first use; callers get a reference to the slot itself, so
    // destroyIndZEL can clear it in place.
    static NOL::IND::CNOLIndZEL* document = nullptr;
    return document;
}

bool standaloneDocumentPresent() {
    return standaloneDocument() != nullptr;
}

// Runs a default-constructed command of the given type on the bound engine; without one the call
// does nothing, and a failure is reported under the where label.
template <class Command>
void runOnEngine(const char* where) {
    guardedVoid(where, [] {
        if (CNOLApp* app = presentEngine()) {
            Command command;
            app->execute(command);
        }
    });
}

} // namespace

extern "C" {

void nol_create_instance(IDispatch* host) {
    guardedVoid("nol_create_instance", [host] {
        CNOLApp* app = CNOLApp::instance();
        // With a standalone document present, the singleton is still built by instance() but stays
        // unbound, so presentEngine keeps treating it as absent.
        if (!standaloneDocumentPresent())
            app->attachHost(NOL::NOLAPP::hostObjectOf(host));
    });
}

void nol_destroy_instance() {}

bool nol_cmd_msg(unsigned id, int code, void* extra, AFX_CMDHANDLERINFO* /*info*/) {
    return guarded("nol_cmd_msg", false, [&] {
        CNOLApp* app = presentEngine();
        // An id outside the action handler's table is answered false, so the host can route the
        // message elsewhere.
        if (!app || !app->getActionHandler()->hasCommand(static_cast<int>(id)))
            return false;
        // Code -1 wraps the host's CCmdUI in an update target and lets the action handler set its
        // state; true tells the host the engine took the request.
        if (code == -1) {
            NOL::NOLAPP::CKsActionUpdate target(static_cast<CCmdUI*>(extra));
            app->getActionHandler()->updateCommand(static_cast<int>(id), &target, app);
            return true;
        }
        // Code 0 runs the command; any other code for a known id is claimed with true without
        // doing anything.
        if (code == 0)
            return nol_run_cmd(static_cast<int>(id));
        return true;
    });
}

bool nol_run_cmd(int id) {
    return guarded("nol_run_cmd", false, [id] {
        CNOLApp* app = presentEngine();
        if (!app || !app->getActionHandler()->hasCommand(id))
            return false;
        app->getActionHandler()->executeCommand(id);
        return true;
    });
}

IDocInstance* nol_create_doc_instance(CWnd* hostWindow, const Quarry::ListT<Quarry::Index>& path,
                                      const Quarry::Index& blockIndex, const std::string& blockName, bool flag) {
    return guarded("nol_create_doc_instance", static_cast<IDocInstance*>(nullptr), [&]() -> IDocInstance* {
        CNOLApp* app = presentEngine();
        // No editor document is opened while the standalone document holds the design.
        if (!app || standaloneDocumentPresent())
            return nullptr;
        NOL::NOLAPP::SNOLDocRequest request;
        request.hostWindow = hostWindow;
        request.path = path;
        request.blockIndex = blockIndex;
        request.blockName = blockName;
        request.readOnly = flag;
        return app->openDocument(request);
    });
}

void nol_destroy_doc_instance(IDocInstance* document) {
    guardedVoid("nol_destroy_doc_instance", [document] {
        // A document its project already deleted (the project closed first) is not deleted twice.
        if (!document || !presentEngine() || !NOL::NOLAPP::CNOLEditDocument::isAlive(document))
            return;
        // close() runs on the still-live object before it is deleted.
        document->close();
        delete document;
    });
}

void nol_select(const std::string&, const Quarry::ListT<Quarry::Index>&, const Quarry::ListT<Quarry::Index>&) {}

void nol_unselectAll() {
    runOnEngine<NOL::NOLAPP::CNOLCmdUnselectAll>("nol_unselectAll");
}

void nol_refreshSymbols() {
    runOnEngine<NOL::NOLAPP::CNOLCmdAfterUpdateSymbol>("nol_refreshSymbols");
}

void nolApplySettings() {
    runOnEngine<NOL::NOLAPP::CNOLCmdApplySettings>("nolApplySettings");
}

SkR::IUpdateRequest* getUpdateRequest4Block(const std::string& blockName) {
    // Unlike most entries, this asks the singleton directly instead of going through
    // presentEngine, so it does not require the engine to be bound.
    return guarded("getUpdateRequest4Block", static_cast<SkR::IUpdateRequest*>(nullptr), [&]() -> SkR::IUpdateRequest* {
        // Without an open project there is no data store to open the block in.
        NOL::NOLAPP::CNOLProject* project = CNOLApp::instance()->getProject();
        return project ? project->getUpdateRequestForBlock(blockName) : nullptr;
    });
}

void nolInitIDMApi() {
    guardedVoid("nolInitIDMApi", [] {
        // Without an open project the data API's slot stays empty.
        if (NOL::NOLAPP::CNOLProject* project = CNOLApp::instance()->getProject())
            NOL::IDM_API::handOverData(project->getData());
    });
}

NOL::IND::CNOLIndZEL* createIndZEL(const std::string& projectPath, const std::string& projectName,
                                   const std::string& snapshotName) {
    return guarded("createIndZEL", static_cast<NOL::IND::CNOLIndZEL*>(nullptr), [&]() -> NOL::IND::CNOLIndZEL* {
        // Refused only while the engine is bound to a host; an unbound singleton does not block
        // it.
        if (presentEngine())
            return nullptr;
        NOL::IND::CNOLIndZEL*& document = standaloneDocument();
        // Made only on the first call; later calls return the same document and ignore their
        // arguments.
        if (!document)
            document = new NOL::IND::CNOLIndZEL(projectPath, projectName, snapshotName);
        return document;
    });
}

void destroyIndZEL() {
    guardedVoid("destroyIndZEL", [] {
        // Forgotten first: the engine may attach again even if the deletion fails.
        NOL::IND::CNOLIndZEL* document = std::exchange(standaloneDocument(), nullptr);
        delete document;
    });
}
}
