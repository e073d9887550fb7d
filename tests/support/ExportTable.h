/*
 * Walks a loaded module's headers to its export directory and gathers each exported name; a module
 * without an export directory gives an empty set.
 */
#pragma once

// The names a loaded DLL exports, read from its image's export directory (Windows only).

#include <set>
#include <string>
#include <windows.h>

namespace NOL::TEST {

inline std::set<std::string> exportedNames(HMODULE module) {
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::set<std::string> names;
    if (entry.VirtualAddress == 0)
        return names;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    // Every address here is an offset from the module base; functions exported by ordinal alone
    // have no name entry and are not listed.
    const auto* nameTable = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(base + nameTable[i]));
    return names;
}

} // namespace NOL::TEST
