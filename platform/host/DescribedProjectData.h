#pragma once

// The host's project data taken from a project description file, for tests and the stand-in host.

#include "platform/host/HostExport.h"
#include "platform/host/InterfaceManager.h"
#include "platform/host/ProjectData.h"
#include "platform/host/ProjectDescription.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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

// What tells one state of a file from another without reading it: its size and modification time.
struct SFileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    // False when the file was written so shortly before the stamp was taken that a further write within the same
    // tick of the file system's clock could keep size and time: such a stamp cannot tell that the file is unchanged.
    bool settled = false;

    // The same size and modification time.
    bool sameAs(const SFileStamp& other) const { return size == other.size && modified == other.modified; }
};

// The stamp of the file (a UTF-8 path) as it is now; none when it is not a file or cannot be looked at.
std::optional<SFileStamp> fileStampOf(const std::string& path);

// A description as its file says now. The file is read again only when its stamp (size and modification time)
// differs from the one it had when last read, or cannot tell (a file written in the last seconds), so that
// questions between changes cost a look at the stamp, not a reading. A description parsed from memory stays as it
// is. Thread-safe.
class CCurrentDescription {
public:
    // `stamp` is the file's, taken before `description` was read from it; without one the first question reads the
    // file again.
    explicit CCurrentDescription(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                                 std::optional<SFileStamp> stamp = std::nullopt);
    // Null when the file no longer reads as a description.
    std::shared_ptr<const NProjectTools::CProjectDescription> get() const;
    // After a write of ours: the next question reads the file whatever its stamp says.
    void forget();
    // The description's file; empty for one parsed from memory.
    const std::string& getPath() const { return m_first->getPath(); }

private:
    const std::shared_ptr<const NProjectTools::CProjectDescription> m_first;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const NProjectTools::CProjectDescription> m_current;
    // The stamp m_current was read at; none when the next question must read the file.
    mutable std::optional<SFileStamp> m_stamp;
};

// The design object of a described project: it answers what the description file says now (a description without
// a file answers from its text and cannot be changed). A file that no longer reads as a description answers
// nothing.
class CDescribedDesign : public IProjectDesign {
public:
    explicit CDescribedDesign(std::shared_ptr<const NProjectTools::CProjectDescription> description);
    // Sharing the file's last reading with the other design objects of one project.
    explicit CDescribedDesign(std::shared_ptr<CCurrentDescription> current);
    BusDefinitions readBusDefinitions(int source) const override;
    std::string getDesignName(const std::string& blockName) const override;
    bool renameDesignBlock(const std::string& blockName, const std::string& newBlockName) override;

private:
    std::shared_ptr<CCurrentDescription> m_current;
};

class NOL_HOST_API CDescribedProjectData : public IProjectData {
public:
    // With a configuration source of its own.
    explicit CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description);
    // Sharing the configuration source with the other project data of one host project.
    CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                          std::shared_ptr<IProjectConfigSource> configSource);
    // Sharing the configuration source, the HDL options and the file's last reading (a fresh one when null) with
    // the other project data of one host project.
    CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                          std::shared_ptr<IProjectConfigSource> configSource,
                          std::shared_ptr<NHwLangTools::IHdlOptionsSource> hdlOptions,
                          std::shared_ptr<CCurrentDescription> current = nullptr);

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
    std::shared_ptr<CCurrentDescription> m_current;
};

// Makes project data over one description; every interface it makes shares the description, one configuration
// source and the file's last reading, as the interfaces of one host project do.
class NOL_HOST_API CDescribedProjectDataFactory : public IInterfaceFactory {
public:
    // `stamp`: the description file's, taken before the description was read (CCurrentDescription).
    explicit CDescribedProjectDataFactory(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                                          std::optional<SFileStamp> stamp = std::nullopt);
    std::shared_ptr<IInterface> createInterface() override;

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
    std::shared_ptr<IProjectConfigSource> m_configSource;
    std::shared_ptr<NHwLangTools::IHdlOptionsSource> m_hdlOptions;
    std::shared_ptr<CCurrentDescription> m_current;
};

// Reads the description file and registers it as the process's "IProjectData". A malformed file gives false, the
// reason in `error`, and leaves what was registered before.
NOL_HOST_API bool registerProjectDescription(const std::string& path, std::string& error);

} // namespace SkR
