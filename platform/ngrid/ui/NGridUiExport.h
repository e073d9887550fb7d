#pragma once

// Marks what the grid widget layer's DLL exports to other modules (a class, a function, a variable): put the macro on
// every declaration that another DLL, the stand-in host or a test program reaches, and on nothing else.
// With EXPORTS NOL_NGRID_UI in the DLL's nol_add_library, its own sources see NOL_NGRID_UI_BUILD (dllexport) and its
// users NOL_NGRID_UI_DLL (dllimport) in the Windows build; a static library linked into the DLL sees neither, so only
// the DLL's own sources may carry the macro. Otherwise, and natively, the macro is empty.
#if defined(_WIN32) && defined(NOL_NGRID_UI_BUILD)
#define NOL_NGRID_UI_API __declspec(dllexport)
#elif defined(_WIN32) && defined(NOL_NGRID_UI_DLL)
#define NOL_NGRID_UI_API __declspec(dllimport)
#else
#define NOL_NGRID_UI_API
#endif
