#pragma once

// The host's project object: five strings the engine opens a project with, read from a project description file
// (platform/host/ProjectDescription.h), in this order:
//   1 the project's name (the description's name, or its file's name without the extension);
//   2 the project file that backplane imports open: the description file itself;
//   3 the project path and database name: the design's name of <file>, under which the host opened the design;
//   4 the project file path: the description file itself;
//   5 the snapshot name of <file>.
// A description without <file> gives empty strings 3 and 5.

#include "platform/automation/DispatchTable.h"
#include "platform/host/ProjectDescription.h"

#include <array>
#include <memory>
#include <string>

namespace Kestrel {

class CProjectObject : public Automation::CDispatchObject {
public:
    // Reads the description; the reader's error (file, line and problem) when it cannot.
    static Automation::Result<std::shared_ptr<CProjectObject>> open(const std::string& descriptionPath);

    explicit CProjectObject(std::shared_ptr<const NProjectTools::CProjectDescription> description);

    bool supports(const Automation::Guid& iid) override;

    const std::shared_ptr<const NProjectTools::CProjectDescription>& description() const { return m_description; }
    // The five strings in the order above.
    const std::array<std::string, 5>& strings() const { return m_strings; }

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
    std::array<std::string, 5> m_strings;
};

} // namespace Kestrel
