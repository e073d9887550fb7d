#pragma once

// The project's symbol libraries by name, loaded from the project file data.

#include "platform/host/HostExport.h"
#include "platform/host/ProjectFileData.h"

#include <map>
#include <string>

namespace NProjectTools {

class NOL_HOST_API CSymbolLibs {
public:
    // Replaces the libraries by those of the project file, their folders made absolute against the project's
    // folder. False, with nothing loaded, when a library has no name or no folder or a name is listed twice.
    bool Load(const CProjectFileData& data);
    // The folder of the named library (names compare exactly); empty when the project has no such library.
    std::string GetLibPath(const std::string& name) const;

    bool isEmpty() const { return m_paths.empty(); }

private:
    std::map<std::string, std::string> m_paths;
};

} // namespace NProjectTools
