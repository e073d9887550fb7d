/*
 * Stores, at construction, the number of attribute definitions in the host's project data, or 0
 * when no project-data interface is created. check accepts every code.
 */
#include "grid/NOLProjectDataInfo.h"

#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectData.h"

namespace NOL::GRIDCTRL {

CProjectDataInfo::CProjectDataInfo() {
    if (const std::shared_ptr<SkR::IProjectData> project = SkR::createInterface<SkR::IProjectData>())
        m_value = static_cast<int>(project->getAttributeDefinitions().size());
}

bool CProjectDataInfo::check(int) const {
    return true;
}

} // namespace NOL::GRIDCTRL
