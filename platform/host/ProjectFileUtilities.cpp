/*
 * Answers the engine's project-file questions from one parsed project description held in
 * m_description, which openProjectFile replaces and closeProjectFile drops. Each query reads that
 * description and gives an empty string when nothing is open or the entry is absent.
 * setLayoutTemplate is the only writer. It rereads the file, changes one design entry, writes it
 * back through CProjectDescription::updateDesign, and rereads again to refresh the held
 * description. Failures of reading and writing leave their message in m_lastError.
 */
#include "platform/host/ProjectFileUtilities.h"

namespace NProjectTools {

bool CProjectFileUtilitiesLight::openProjectFile(const std::string& path) {
    // A failed read assigns null, so the file open before is closed as well, and read has already
    // put its message in m_lastError.
    m_description = CProjectDescription::read(path, m_lastError);
    return m_description != nullptr;
}

void CProjectFileUtilitiesLight::closeProjectFile() {
    m_description.reset();
}

std::string CProjectFileUtilitiesLight::getProjectFilePath() const {
    return m_description ? m_description->getPath() : std::string();
}

std::string CProjectFileUtilitiesLight::getQuarryDir(bool resolved) const {
    const CProjectFileData* data = m_description ? m_description->getFileData().get() : nullptr;
    if (!data)
        return {};
    // An empty database folder stays empty either way, since resolvePath returns empty for empty.
    return resolved ? data->resolvePath(data->getDatabaseDirectory()) : data->getDatabaseDirectory();
}

std::string CProjectFileUtilitiesLight::getFrontEndSnapshot() const {
    const CProjectFileData* data = m_description ? m_description->getFileData().get() : nullptr;
    return data ? data->getSnapshotName() : std::string();
}

std::string CProjectFileUtilitiesLight::getQuarryDesignName(const std::string& blockName) const {
    const SProjectDesign* design = m_description ? m_description->findDesignOfBlock(blockName) : nullptr;
    return design ? design->name : std::string();
}

std::string CProjectFileUtilitiesLight::getLayoutTemplate(const std::string& designName) const {
    const SProjectDesign* design = m_description ? m_description->findDesign(designName) : nullptr;
    return design ? design->layoutTemplate : std::string();
}

bool CProjectFileUtilitiesLight::setLayoutTemplate(const std::string& designName, const std::string& layoutTemplate) {
    if (!m_description) {
        m_lastError = "no project file is open";
        return false;
    }
    const std::string path = m_description->getPath();
    // The entry is taken from the file as it is now, so that a change made to it meanwhile is kept.
    std::shared_ptr<const CProjectDescription> now = CProjectDescription::read(path, m_lastError);
    const SProjectDesign* design = now ? now->findDesign(designName) : nullptr;
    if (!design) {
        if (now)
            m_lastError = path + ": lists no design \"" + designName + "\"";
        return false;
    }
    SProjectDesign changed = *design;
    changed.layoutTemplate = layoutTemplate;
    if (!CProjectDescription::updateDesign(path, changed, m_lastError))
        return false;
    now = CProjectDescription::read(path, m_lastError);
    if (now)
        m_description = std::move(now);
    return true;
}

} // namespace NProjectTools
