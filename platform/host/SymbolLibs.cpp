/*
 * Loads the project's symbol libraries into a map from name to folder and answers folder lookups
 * from it.
 */
#include "platform/host/SymbolLibs.h"

namespace NProjectTools {

bool CSymbolLibs::Load(const CProjectFileData& data) {
    m_paths.clear();
    std::map<std::string, std::string> paths;
    for (const SSymbolLibrary& library : data.getSymbolLibraries()) {
        if (library.name.empty() || library.path.empty())
            return false;
        if (!paths.emplace(library.name, data.resolvePath(library.path)).second)
            return false;
    }
    // The map is filled locally and moved in only after every entry passed, so a failed load
    // leaves m_paths as cleared above.
    m_paths = std::move(paths);
    return true;
}

std::string CSymbolLibs::GetLibPath(const std::string& name) const {
    const auto it = m_paths.find(name);
    return it == m_paths.end() ? std::string() : it->second;
}

} // namespace NProjectTools
