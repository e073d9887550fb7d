#include "platform/host/ProjectFileData.h"

#include "platform/host/Utf8Path.h"

namespace NProjectTools {

std::string CProjectFileData::resolvePath(const std::string& path) const {
    if (path.empty())
        return {};
    std::filesystem::path resolved = utf8ToPath(path);
    if (resolved.is_relative()) {
        resolved = utf8ToPath(m_projectDirectory) / resolved;
        // Without a current folder (it was removed) the joined path stays relative rather than failing.
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(resolved, error);
        if (!error)
            resolved = std::move(absolute);
    }
    return pathToUtf8(resolved.lexically_normal().make_preferred());
}

} // namespace NProjectTools
