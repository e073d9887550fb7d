#pragma once

// The host's project data taken from a project description file, for tests and the stand-in host.

#include "platform/host/HostExport.h"
#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectData.h"
#include "platform/host/ProjectDescription.h"

#include <memory>
#include <mutex>
#include <string>

namespace SkR {

// The configuration source of a described project: it starts with the description's bus definitions and keeps
// what is stored into it in memory. Thread-safe.
class CDescribedConfigSource : public IProjectConfigSource {
public:
    explicit CDescribedConfigSource(BusDefinitions definitions) : m_definitions(std::move(definitions)) {}
    BusDefinitions getBusDefinitions() const override;
    BusDefinitions getActiveBusDefinitions() const override;
    bool storeBusDefinitions(const BusDefinitions& definitions) override;

private:
    mutable std::mutex m_mutex;
    BusDefinitions m_definitions;
};

// The design object of a described project: it reads the description file anew for each question, so that it
// answers what the file says now (a description without a file answers from its text and cannot be changed). A
// file that no longer reads as a description answers nothing.
class CDescribedDesign : public IProjectDesign {
public:
    explicit CDescribedDesign(std::shared_ptr<const NProjectTools::CProjectDescription> description);
    BusDefinitions readBusDefinitions(int source) const override;
    std::string getDesignName(const std::string& blockName) const override;
    bool renameDesignBlock(const std::string& blockName, const std::string& newBlockName) override;

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> current() const;

    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
};

class NOL_HOST_API CDescribedProjectData : public IProjectData {
public:
    // With a configuration source of its own.
    explicit CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description);
    // Sharing the configuration source with the other project data of one host project.
    CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                          std::shared_ptr<IProjectConfigSource> configSource);
    // Sharing the configuration source and the HDL options with the other project data of one host project.
    CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                          std::shared_ptr<IProjectConfigSource> configSource,
                          std::shared_ptr<NHwLangTools::IHdlOptionsSource> hdlOptions);

    std::shared_ptr<const NProjectTools::CProjectFileData> getProjectFileData() const override;
    std::vector<SAttributeDefinition> getAttributeDefinitions() const override;
    std::map<std::int32_t, std::vector<std::string>> getConfigurationLists() const override;
    std::string getFlowName() const override;
    std::shared_ptr<const IPropertyDefinitionSource> getPropertyDefinitions() const override;
    std::shared_ptr<const IPropertyDefinitionSource> getSecondaryPropertyDefinitions() const override;
    // The names of the description's primary and secondary property definitions.
    std::shared_ptr<const IPropertyNameSource> getPropertyNameSource() const override;
    std::shared_ptr<IProjectConfigSource> getConfigSource() const override;
    std::shared_ptr<IProjectDesign> getDesign() const override;
    // The options of the session, kept in memory.
    std::shared_ptr<NHwLangTools::IHdlOptionsSource> getHdlOptionsSource() const override;
    // The description file.
    std::string getProjectFilePath() const override;
    // The design named in the description's <file>.
    std::string getHdlFurtherText() const override;

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
    std::shared_ptr<IProjectConfigSource> m_configSource;
    std::shared_ptr<NHwLangTools::IHdlOptionsSource> m_hdlOptions;
};

// Makes project data over one description; every interface it makes shares the description and one
// configuration source, as the interfaces of one host project do.
class NOL_HOST_API CDescribedProjectDataFactory : public IInterfaceFactory {
public:
    explicit CDescribedProjectDataFactory(std::shared_ptr<const NProjectTools::CProjectDescription> description);
    std::shared_ptr<IInterface> createInterface() override;

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
    std::shared_ptr<IProjectConfigSource> m_configSource;
    std::shared_ptr<NHwLangTools::IHdlOptionsSource> m_hdlOptions;
};

// Reads the description file and registers it as the process's "IProjectData". A malformed file gives false, the
// reason in `error`, and leaves what was registered before.
NOL_HOST_API bool registerProjectDescription(const std::string& path, std::string& error);

} // namespace SkR
