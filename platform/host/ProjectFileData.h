#pragma once

// What the host's project file says about a project: where its design lives, the bus bracket pair and the symbol
// libraries. Filled from a project description (ProjectDescription.h) or built directly by a stand-in host.

#include "platform/host/HostExport.h"

#include <string>
#include <vector>

namespace NProjectTools {

// One symbol library as the project file lists it: its name and its folder (absolute, or relative to the folder
// of the project file).
struct SSymbolLibrary {
    std::string name;
    std::string path;

    friend bool operator==(const SSymbolLibrary&, const SSymbolLibrary&) = default;
};

class NOL_HOST_API CProjectFileData {
public:
    // The folder that relative paths of the project file start from; empty for the current folder. UTF-8.
    const std::string& getProjectDirectory() const { return m_projectDirectory; }
    void setProjectDirectory(const std::string& directory) { m_projectDirectory = directory; }

    // The two characters that open and close a bus range ("[]", "()"); empty when the project names none.
    const std::string& getBusBrackets() const { return m_busBrackets; }
    void setBusBrackets(const std::string& brackets) { m_busBrackets = brackets; }

    // The design database: its folder (as written), the design's name and the snapshot the front end opens.
    const std::string& getDatabaseDirectory() const { return m_databaseDirectory; }
    void setDatabaseDirectory(const std::string& directory) { m_databaseDirectory = directory; }
    const std::string& getDesignName() const { return m_designName; }
    void setDesignName(const std::string& name) { m_designName = name; }
    const std::string& getSnapshotName() const { return m_snapshotName; }
    void setSnapshotName(const std::string& name) { m_snapshotName = name; }

    // The symbol libraries in the order the project lists them.
    const std::vector<SSymbolLibrary>& getSymbolLibraries() const { return m_symbolLibraries; }
    void addSymbolLibrary(const SSymbolLibrary& library) { m_symbolLibraries.push_back(library); }

    // A path of the project file made absolute against the project folder, in the platform's own form
    // (backslashes on Windows). Empty stays empty.
    std::string resolvePath(const std::string& path) const;

private:
    std::string m_projectDirectory;
    std::string m_busBrackets;
    std::string m_databaseDirectory;
    std::string m_designName;
    std::string m_snapshotName;
    std::vector<SSymbolLibrary> m_symbolLibraries;
};

} // namespace NProjectTools
