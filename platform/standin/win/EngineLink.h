#pragma once

// Windows only. The stand-in host's hold on the engine DLL, which it links through its import library: the C
// entry points looked up by their plain names in the loaded module, the host handed over, and the singleton ended
// at shut-down. Kept apart from the program's Windows code: the engine's headers and <windows.h> disagree on names
// (SEVERITY_ERROR is a macro there and an enumerator here).

#include "platform/quarry/QuarryValues.h"

#include <string>
#include <vector>

struct HWND__;
struct IDispatch;
class CCmdUI;
class CWnd;
class IDocInstance;

namespace Standin {

// The engine's exported C entry points, by name.
constexpr int kEngineEntryPoints = 14;

// How many of the entry points the loaded engine module exports; 0 when the module is not loaded.
int engineEntryPointsFound();
// nol_create_instance with the host object.
void engineCreate(IDispatch* host);
// Ends the engine's singleton; nothing when there is none.
void engineEnd();
// Has the engine's open project load the named block into its model, as a document of it would first; false when
// the engine has no open project or the block cannot be loaded.
bool engineOpenBlock(const std::string& name);

// nol_cmd_msg for a command (code 0) and for its status (code -1, answered through the CCmdUI); false when the
// engine holds no handler for the id.
bool engineRunCommand(unsigned id);
bool engineCommandStatus(unsigned id, CCmdUI& cmdUI);

// A block document in the host's view: nol_create_doc_instance with the empty path; null when the engine made none.
IDocInstance* engineOpenDocument(CWnd& view, const Quarry::Index& block, const std::string& name, bool readOnly);
void engineCloseDocument(IDocInstance* document);
// activate (the flag) and, when it is set, setFocus (true).
void engineActivateDocument(IDocInstance* document, bool active);
std::string engineTableText(IDocInstance* document);
// True when the document shows instances in the columns; false without a grid view.
bool engineInstanceView(IDocInstance* document);
bool engineSelect(IDocInstance* document, const std::vector<Quarry::Index>& objects);
// setFocus (true): the document's grid viewport that takes the keyboard focus.
void engineFocusDocument(IDocInstance* document);
// The window of the body viewport of the viewer's active tab (the one whose page shows); null without a viewer or a
// grid there.
HWND__* engineViewerViewport();

} // namespace Standin
