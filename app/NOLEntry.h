#pragma once

// The engine's exported C entry points. Each is a short guard around a call into the engine singleton: nothing
// escapes (a failure is reported and answered false, null or nothing), and an engine that was created but never
// bound to a host counts as absent.

#include "app/NOLExport.h"
#include "app/NOLHostLink.h"
#include "platform/mfc/CmdUI.h"
#include "platform/quarry/QuarryValues.h"

#include <string>

class CWnd;
class IDocInstance;
namespace SkR {
class IUpdateRequest;
}
namespace NOL::IND {
class CNOLIndZEL;
}

extern "C" {

// Builds the singleton, then binds it to the host unless a standalone document is present.
NOL_ENGINE_API void nol_create_instance(IDispatch* host);
// Does nothing: the host view wrapper deletes the singleton.
NOL_ENGINE_API void nol_destroy_instance();
// Code -1: a status request, `extra` the host's CCmdUI; code 0: runs the command; other codes: true. False for an
// id the engine does not hold.
NOL_ENGINE_API bool nol_cmd_msg(unsigned id, int code, void* extra, AFX_CMDHANDLERINFO* info);
NOL_ENGINE_API bool nol_run_cmd(int id);
NOL_ENGINE_API IDocInstance* nol_create_doc_instance(CWnd* hostWindow, const Quarry::ListT<Quarry::Index>& path,
                                                     const Quarry::Index& blockIndex, const std::string& blockName,
                                                     bool flag);
NOL_ENGINE_API void nol_destroy_doc_instance(IDocInstance* document);
NOL_ENGINE_API void nol_select(const std::string& source, const Quarry::ListT<Quarry::Index>& path,
                               const Quarry::ListT<Quarry::Index>& objects);
NOL_ENGINE_API void nol_unselectAll();
NOL_ENGINE_API void nol_refreshSymbols();
NOL_ENGINE_API void nolApplySettings();
NOL_ENGINE_API SkR::IUpdateRequest* getUpdateRequest4Block(const std::string& blockName);
NOL_ENGINE_API void nolInitIDMApi();
// The standalone block document over the design: null while the engine is bound to a host; otherwise made once and
// the same one answered until destroyIndZEL deletes it. While it exists the engine binds to no host.
NOL_ENGINE_API NOL::IND::CNOLIndZEL* createIndZEL(const std::string& projectPath, const std::string& projectName,
                                                  const std::string& snapshotName);
NOL_ENGINE_API void destroyIndZEL();
}
