#pragma once

// Writing a file whole or not at all: the new text goes to a file beside it, which is then renamed over the old
// one, so a failed write leaves the old file as it was.

#include "platform/host/HostExport.h"

#include <filesystem>
#include <string>

namespace NProjectTools {

// Replaces (or creates) the file with the text; an existing file keeps its permissions. False with the reason in
// `error` when the text cannot be written or the file not replaced.
NOL_HOST_API bool replaceFile(const std::filesystem::path& file, const std::string& text, std::string& error);

} // namespace NProjectTools
