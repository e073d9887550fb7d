#include "platform/host/DescribedProjectData.h"

#include <cassert>

namespace SkR {

CDescribedProjectData::CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description)
    : m_description(std::move(description)) {
    assert(m_description);
}

std::shared_ptr<const NProjectTools::CProjectFileData> CDescribedProjectData::getProjectFileData() const {
    return m_description->getFileData();
}

std::vector<SAttributeDefinition> CDescribedProjectData::getAttributeDefinitions() const {
    return m_description->getAttributeDefinitions();
}

std::map<std::int32_t, std::vector<std::string>> CDescribedProjectData::getConfigurationLists() const {
    return m_description->getConfigurationLists();
}

std::string CDescribedProjectData::getFlowName() const {
    return m_description->getFlowName();
}

std::shared_ptr<const IPropertyDefinitionSource> CDescribedProjectData::getPropertyDefinitions() const {
    return m_description->getPropertyDefinitions();
}

std::shared_ptr<const IPropertyDefinitionSource> CDescribedProjectData::getSecondaryPropertyDefinitions() const {
    return m_description->getSecondaryPropertyDefinitions();
}

CDescribedProjectDataFactory::CDescribedProjectDataFactory(
    std::shared_ptr<const NProjectTools::CProjectDescription> description)
    : m_description(std::move(description)) {
    assert(m_description);
}

std::shared_ptr<IInterface> CDescribedProjectDataFactory::createInterface() {
    return std::make_shared<CDescribedProjectData>(m_description);
}

bool registerProjectDescription(const std::string& path, std::string& error) {
    std::shared_ptr<const NProjectTools::CProjectDescription> description =
        NProjectTools::CProjectDescription::read(path, error);
    if (!description)
        return false;
    InterfaceManager::instance().registerFactory(IProjectData::interfaceName,
                                                 std::make_shared<CDescribedProjectDataFactory>(description));
    return true;
}

} // namespace SkR
