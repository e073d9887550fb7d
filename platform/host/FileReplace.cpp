/*
 * Writes the text to the file's name with ".writing" appended, copies the old file's permissions
 * onto it, then renames it over the file; if either step fails, the temporary file is removed and
 * the reason goes into `error`.
 */
#include "platform/host/FileReplace.h"
#include "platform/host/Utf8Path.h"

#include <fstream>

namespace NProjectTools {

bool replaceFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::error_code code;
    // Read before writing; for a missing file the status is not found, so no permissions are
    // copied.
    const std::filesystem::file_status status = std::filesystem::status(file, code);
    std::filesystem::path temporary = file;
    temporary += ".writing";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
        stream.close();
        if (!stream) {
            std::filesystem::remove(temporary, code);
            error = "cannot write " + pathToUtf8(temporary);
            return false;
        }
    }
    if (std::filesystem::exists(status))
        std::filesystem::permissions(temporary, status.permissions(), code);
    std::filesystem::rename(temporary, file, code);
    if (code) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = "cannot replace the file: " + code.message();
        return false;
    }
    return true;
}

} // namespace NProjectTools
