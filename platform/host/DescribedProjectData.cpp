/*
 * Serves the host's project data from a project description file. CCurrentDescription keeps the
 * last parsed description together with the file's size-and-time stamp, and reads the file again
 * only when the stamp differs or cannot be trusted. The design objects of one project share it, so
 * a rename written through one is seen by all of them after forget(). The factory builds one
 * configuration source, one HDL options source and one CCurrentDescription and hands them to every
 * CDescribedProjectData it creates. Attribute, flow and property queries answer from the
 * description as first read. registerProjectDescription stamps and reads the file, then registers
 * the factory.
 */
#include "platform/host/DescribedProjectData.h"

#include "platform/host/HwLangTools.h"
#include "platform/host/Utf8Path.h"

#include <cassert>
#include <chrono>

namespace SkR {

BusDefinitions CDescribedConfigSource::getBusDefinitions() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_definitions;
}

// There is no separate active set: the stored definitions are the active ones.
BusDefinitions CDescribedConfigSource::getActiveBusDefinitions() const {
    return getBusDefinitions();
}

// Definitions are kept in memory only and nothing is written to the file, so storing always
// succeeds.
bool CDescribedConfigSource::storeBusDefinitions(const BusDefinitions& definitions) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_definitions = definitions;
    return true;
}

std::optional<SFileStamp> fileStampOf(const std::string& path) {
    const std::filesystem::path file = NProjectTools::utf8ToPath(path);
    // Two looks at the file, one per question: its size (which a folder or a missing file refuses) and its time.
    std::error_code code;
    SFileStamp stamp;
    // The error_code overloads report a missing file or a folder through code instead of throwing.
    stamp.size = std::filesystem::file_size(file, code);
    if (code)
        return std::nullopt;
    stamp.modified = std::filesystem::last_write_time(file, code);
    if (code)
        return std::nullopt;
    // A write stamps the file with the clock of its file system, which moves in ticks (two seconds on FAT): a
    // second write of the same size in the tick of the first leaves the stamp as it was. Only a stamp older than
    // the coarsest tick proves that any later write changes it; a time ahead of the clock proves nothing.
    constexpr std::chrono::seconds coarsestTick{2};
    // A file modified 1 second ago gives settled false; one modified 3 seconds ago gives true. A
    // modification time in the future gives a negative difference and false.
    stamp.settled = std::filesystem::file_time_type::clock::now() - stamp.modified > coarsestTick;
    return stamp;
}

CCurrentDescription::CCurrentDescription(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                                         std::optional<SFileStamp> stamp)
    : m_first(std::move(description)), m_stamp(std::move(stamp)) {
    assert(m_first);
    m_current = m_first;
}

std::shared_ptr<const NProjectTools::CProjectDescription> CCurrentDescription::get() const {
    // A description parsed from memory has no path and is returned as it is, without taking the
    // lock.
    const std::string& path = getPath();
    if (path.empty())
        return m_first;
    // The lock covers both the stamp check and the reading, so two threads never parse at once and
    // m_current and m_stamp always change together.
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Taken before the reading: a write while the file is read changes the stamp after it.
    const std::optional<SFileStamp> now = fileStampOf(path);
    // Reuse needs both stamps present, the stored one settled, and equal size and time. A file
    // that can no longer be stamped (now empty) forces a reading.
    if (now && m_stamp && m_stamp->settled && now->sameAs(*m_stamp))
        return m_current;
    std::string error;
    // A failed reading gives null, which is stored and returned; the error text is dropped.
    m_current = NProjectTools::CProjectDescription::read(path, error);
    // A file that does not read as a description is not read again either until it changes.
    m_stamp = now;
    return m_current;
}

void CCurrentDescription::forget() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // With the stamp gone, the next get() fails the reuse test and reads the file.
    m_stamp.reset();
}

CDescribedDesign::CDescribedDesign(std::shared_ptr<const NProjectTools::CProjectDescription> description)
    : CDescribedDesign(std::make_shared<CCurrentDescription>(std::move(description))) {}

CDescribedDesign::CDescribedDesign(std::shared_ptr<CCurrentDescription> current) : m_current(std::move(current)) {
    assert(m_current);
}

BusDefinitions CDescribedDesign::readBusDefinitions(int source) const {
    // Only source 1 is answered, from the file's current reading; any other source gives no
    // definitions.
    if (source != 1)
        return {};
    const auto description = m_current->get();
    return description ? description->getBusDefinitions() : BusDefinitions();
}

std::string CDescribedDesign::getDesignName(const std::string& blockName) const {
    const auto description = m_current->get();
    const NProjectTools::SProjectDesign* design = description ? description->findDesignOfBlock(blockName) : nullptr;
    return design ? design->name : std::string();
}

bool CDescribedDesign::renameDesignBlock(const std::string& blockName, const std::string& newBlockName) {
    const auto description = m_current->get();
    const std::string& path = m_current->getPath();
    // A description held only in memory, or a file that no longer reads, cannot be renamed.
    if (path.empty() || !description)
        return false;
    const NProjectTools::SProjectDesign* design = description->findDesignOfBlock(blockName);
    if (!design)
        return false;
    // An unchanged name succeeds without a write, but only once the block has been found.
    if (blockName == newBlockName)
        return true;
    NProjectTools::SProjectDesign renamed = *design;
    renamed.block = newBlockName;
    std::string error;
    const bool written = NProjectTools::CProjectDescription::updateDesign(path, renamed, error);
    // After a successful write the next question reads the file again rather than relying on a
    // stamp comparison.
    if (written)
        m_current->forget();
    return written;
}

CDescribedProjectData::CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description)
    : CDescribedProjectData(description, std::make_shared<CDescribedConfigSource>(description->getBusDefinitions())) {}

CDescribedProjectData::CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                                             std::shared_ptr<IProjectConfigSource> configSource)
    : CDescribedProjectData(std::move(description), std::move(configSource),
                            std::make_shared<NHwLangTools::CHdlOptionsSource>()) {}

CDescribedProjectData::CDescribedProjectData(std::shared_ptr<const NProjectTools::CProjectDescription> description,
                                             std::shared_ptr<IProjectConfigSource> configSource,
                                             std::shared_ptr<NHwLangTools::IHdlOptionsSource> hdlOptions,
                                             std::shared_ptr<CCurrentDescription> current)
    : m_description(std::move(description)), m_configSource(std::move(configSource)),
      m_hdlOptions(std::move(hdlOptions)), m_current(std::move(current)) {
    assert(m_description && m_configSource && m_hdlOptions);
    // Without a shared reading, a fresh one is made with no stamp, so its first get() reads the
    // file again.
    if (!m_current)
        m_current = std::make_shared<CCurrentDescription>(m_description);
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

namespace {

// The property names of a description: those of its primary definitions, then those of its secondary ones.
class CDescribedPropertyNames : public IPropertyNameSource {
public:
    explicit CDescribedPropertyNames(std::shared_ptr<const NProjectTools::CProjectDescription> description)
        : m_description(std::move(description)) {}

    // Names are appended without clearing out, primary definitions first, and a missing definition
    // source is skipped.
    void fillPropertyNames(std::vector<std::string>& out) const override {
        for (const auto& definitions :
             {m_description->getPropertyDefinitions(), m_description->getSecondaryPropertyDefinitions()})
            if (definitions)
                for (const auto& [name, definition] : definitions->getDefinitions())
                    out.push_back(name);
    }

private:
    std::shared_ptr<const NProjectTools::CProjectDescription> m_description;
};

} // namespace

std::shared_ptr<const IPropertyNameSource> CDescribedProjectData::getPropertyNameSource() const {
    // Each call makes a new name source over the description as first read, not over a later
    // reading of the file.
    return std::make_shared<CDescribedPropertyNames>(m_description);
}

std::shared_ptr<IProjectConfigSource> CDescribedProjectData::getConfigSource() const {
    return m_configSource;
}

std::shared_ptr<IProjectDesign> CDescribedProjectData::getDesign() const {
    // Each design object is new but shares m_current, so readings and forget() apply to all of
    // them.
    return std::make_shared<CDescribedDesign>(m_current);
}

std::shared_ptr<NHwLangTools::IHdlOptionsSource> CDescribedProjectData::getHdlOptionsSource() const {
    return m_hdlOptions;
}

std::string CDescribedProjectData::getProjectFilePath() const {
    return m_description->getPath();
}

std::string CDescribedProjectData::getHdlFurtherText() const {
    const auto& data = m_description->getFileData();
    // When there is no file data, the text is empty.
    return data ? data->getDesignName() : std::string();
}

CDescribedProjectDataFactory::CDescribedProjectDataFactory(
    std::shared_ptr<const NProjectTools::CProjectDescription> description, std::optional<SFileStamp> stamp)
    : m_description(std::move(description)) {
    assert(m_description);
    // These three are made once here, so every interface the factory creates shares the same
    // instances.
    m_configSource = std::make_shared<CDescribedConfigSource>(m_description->getBusDefinitions());
    m_hdlOptions = std::make_shared<NHwLangTools::CHdlOptionsSource>();
    m_current = std::make_shared<CCurrentDescription>(m_description, std::move(stamp));
}

std::shared_ptr<IInterface> CDescribedProjectDataFactory::createInterface() {
    return std::make_shared<CDescribedProjectData>(m_description, m_configSource, m_hdlOptions, m_current);
}

bool registerProjectDescription(const std::string& path, std::string& error) {
    // The stamp is taken before the reading, so a write during the reading leaves a stamp that
    // differs later and forces a new reading.
    std::optional<SFileStamp> stamp = fileStampOf(path);
    std::shared_ptr<const NProjectTools::CProjectDescription> description =
        NProjectTools::CProjectDescription::read(path, error);
    if (!description)
        return false;
    // This point is reached only after a successful reading, so a malformed file leaves the
    // earlier registration in place.
    InterfaceManager::instance().registerFactory(
        IProjectData::interfaceName, std::make_shared<CDescribedProjectDataFactory>(description, std::move(stamp)));
    return true;
}

} // namespace SkR
