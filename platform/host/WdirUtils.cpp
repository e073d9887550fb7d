/*
 * Splits the WDIR environment variable at semicolons into the work directory entries.
 */
#include "platform/host/WdirUtils.h"

#include <cstdlib>

namespace SkR {

std::vector<std::string> WdirUtils::GetWDIRs() {
    std::vector<std::string> directories;
    const char* value = std::getenv("WDIR");
    if (!value)
        return directories;
    const std::string text = value;
    std::size_t start = 0;
    // The <= lets the piece after a final ';' be looked at; start then passes the size and ends
    // the loop, and empty pieces are skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            directories.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return directories;
}

} // namespace SkR
