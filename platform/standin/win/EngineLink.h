#pragma once

// Windows only. The stand-in host's hold on the engine DLL, which it links through its import library: the C
// entry points looked up by their plain names in the loaded module, the host handed over, and the singleton ended
// at shut-down. Kept apart from the program's Windows code: the engine's headers and <windows.h> disagree on names
// (SEVERITY_ERROR is a macro there and an enumerator here).

#include <string>

struct IDispatch;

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

} // namespace Standin
