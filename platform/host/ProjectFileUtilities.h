#pragma once

// The host's light project-file utility: opens one project file (a project description, ProjectDescription.h) and
// answers what the engine asks of it: where the design database lies, the front end's snapshot, the design that
// stands for a block and the designs' layout templates. A template set here is written to the file at once.

#include "platform/host/HostExport.h"
#include "platform/host/ProjectDescription.h"

#include <memory>
#include <string>

namespace NProjectTools {

class NOL_HOST_API CProjectFileUtilitiesLight {
public:
    CProjectFileUtilitiesLight() = default;

    // Opens the file (a UTF-8 path), closing the one open before. False, with nothing open, when the file is
    // missing or not a well-formed description; getLastError says why.
    bool openProjectFile(const std::string& path);
    bool isProjectFileOpened() const { return m_description != nullptr; }
    void closeProjectFile();

    // The path given to openProjectFile; empty when nothing is open.
    std::string getProjectFilePath() const;
    // The database folder: as the file writes it, or with `resolved` made absolute against the file's folder.
    // Empty when nothing is open or the file names no database.
    std::string getQuarryDir(bool resolved) const;
    // The snapshot the front end opens; empty when nothing is open or the file names none.
    std::string getFrontEndSnapshot() const;
    // The name of the design standing for the block; empty when none does.
    std::string getQuarryDesignName(const std::string& blockName) const;
    // The layout template of the design; empty when it has none or there is no such design.
    std::string getLayoutTemplate(const std::string& designName) const;
    // Gives the design that template (an empty one removes it) and writes the file; the open description
    // follows. False, nothing changed, when nothing is open, there is no such design or the file cannot be
    // written (read-only, gone, malformed meanwhile).
    bool setLayoutTemplate(const std::string& designName, const std::string& layoutTemplate);

    // Why the last open or write failed.
    const std::string& getLastError() const { return m_lastError; }

private:
    std::shared_ptr<const CProjectDescription> m_description;
    std::string m_lastError;
};

} // namespace NProjectTools
