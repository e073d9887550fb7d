#pragma once

// The host's project data taken from a project description file, for tests and the stand-in host.

#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectData.h"
#include "platform/host/ProjectDescription.h"

#include <memory>
#include <string>

namespace SkR {

class CDescribedProjectData : public IProjectData {
public:
    explicit CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description);

    std::shared_ptr<const NProjectTools::CProjectFileData> getProjectFileData() const override;
    std::vector<SAttributeDefinition> getAttributeDefinitions() const override;
    std::map<std::int32_t, std::vector<std::string>> getConfigurationLists() const override;
    std::string getFlowName() const override;
    std::shared_ptr<const IPropertyDefinitionSource> getPropertyDefinitions() const override;
    std::shared_ptr<const IPropertyDefinitionSource> getSecondaryPropertyDefinitions() const override;

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
};

// Makes project data over one description; every interface it makes shares the description.
class CDescribedProjectDataFactory : public IInterfaceFactory {
public:
    explicit CDescribedProjectDataFactory(std::shared_ptr<const NProjectTools::CProjectDescription> description);
    std::shared_ptr<IInterface> createInterface() override;

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
};

// Reads the description file and registers it as the process's "IProjectData". A malformed file gives false, the
// reason in `error`, and leaves what was registered before.
bool registerProjectDescription(const std::string& path, std::string& error);

} // namespace SkR
