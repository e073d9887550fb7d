#pragma once

// Marks what the engine DLL exports to other modules (a class, a function, a variable): put the macro on every
// declaration that another DLL, the stand-in host or a test program reaches, and on nothing else.
// With EXPORTS NOL_ENGINE in the DLL's nol_add_library, its own sources see NOL_ENGINE_BUILD (dllexport) and its users
// NOL_ENGINE_DLL (dllimport) in the Windows build; a static library linked into the DLL sees neither, so only the DLL's
// own sources may carry the macro. Otherwise, and natively, the macro is empty.
#if defined(_WIN32) && defined(NOL_ENGINE_BUILD)
#define NOL_ENGINE_API __declspec(dllexport)
#elif defined(_WIN32) && defined(NOL_ENGINE_DLL)
#define NOL_ENGINE_API __declspec(dllimport)
#else
#define NOL_ENGINE_API
#endif
