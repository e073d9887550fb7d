/*
 * Builds the project object from a project description. open reads the file and fails with the
 * reader's error. The constructor derives the five strings once, then registers one read-only
 * string property for each slot-table row of the project interface, in the order the rows appear.
 */
#include "platform/hostapp/ProjectObject.h"
#include "platform/hostapp/HostIds.h"

#include <cassert>

namespace Kestrel {

using namespace Automation;

namespace {

std::array<std::string, 5> projectStrings(const NProjectTools::CProjectDescription& description) {
    const auto& file = description.getFileData();
    // Strings 2 and 4 are both the description's path; without file data, strings 3 and 5 are
    // empty.
    return {description.getProjectName(), description.getPath(), file ? file->getDesignName() : std::string(),
            description.getPath(), file ? file->getSnapshotName() : std::string()};
}

} // namespace

Result<std::shared_ptr<CProjectObject>> CProjectObject::open(const std::string& descriptionPath) {
    std::string error;
    auto description = NProjectTools::CProjectDescription::read(descriptionPath, error);
    if (!description)
        return Error{Codes::kInvalidArgument, error, -1};
    return std::make_shared<CProjectObject>(std::move(description));
}

CProjectObject::CProjectObject(std::shared_ptr<const NProjectTools::CProjectDescription> description)
    : m_description(std::move(description)), m_strings(projectStrings(*m_description)) {
    // The project's rows of the slot table are its five strings in slot order, which is the strings' order.
    std::size_t next = 0;
    for (const SSlotMember& member : slotMembers()) {
        if (*member.iid != Ids::kProject)
            continue;
        // These asserts check that the table has exactly five project rows. More rows would index
        // past the array, and fewer would leave strings without a property.
        assert(next < m_strings.size());
        table().property(member.name, member.id, Value::Kind::String,
                         [text = m_strings[next]]() -> Result<Value> { return Value(text); });
        ++next;
    }
    assert(next == m_strings.size());
}

bool CProjectObject::supports(const Guid& iid) {
    return iid == Ids::kProject;
}

} // namespace Kestrel
