#pragma once

// File paths travel as UTF-8 strings; std::filesystem would read a narrow string in the ANSI code page on Windows.

#include <filesystem>
#include <string>

namespace NProjectTools {

inline std::filesystem::path utf8ToPath(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace NProjectTools
