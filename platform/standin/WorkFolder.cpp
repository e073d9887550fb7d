/*
 * Decides whether a path written by a step stays inside the run's work folder, by comparing
 * normalised names only.
 */
#include "platform/standin/WorkFolder.h"

namespace Standin {

bool staysUnder(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::filesystem::path relative =
        (folder / path).lexically_normal().lexically_relative(folder.lexically_normal());
    // An empty result means no relative path exists, e.g. on another root. "out/../a.ps"
    // normalises to a.ps, which stays under the folder.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

} // namespace Standin
