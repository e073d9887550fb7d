#pragma once

// The work folder of a run: every step that writes a file writes under it.

#include <filesystem>

namespace Standin {

// Whether `path` (relative to `folder`, or absolute) names something inside `folder`, by the names alone (links
// are not followed): "out/a.ps" does, "../a.ps" and the folder itself do not.
bool staysUnder(const std::filesystem::path& folder, const std::filesystem::path& path);

} // namespace Standin
