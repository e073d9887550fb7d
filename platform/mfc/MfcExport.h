#pragma once

// Marks what the framework DLL exports to other modules (a class, a function, a variable): put the macro on every
// declaration that another DLL, the stand-in host or a test program reaches, and on nothing else.
// Empty until the build turns explicit exports on for this module.
#ifndef NOL_MFC_API
#define NOL_MFC_API
#endif
