#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace NOL::TEST {

// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        const auto base = std::filesystem::temp_directory_path();
        do
            m_path = base / ("nol_host_" + std::to_string(seed()) + std::to_string(seed()));
        while (!std::filesystem::create_directory(m_path));
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes the text to the file (relative to the folder, folders made as needed); gives its full path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        const std::u8string full = file.u8string();
        return std::string(full.begin(), full.end());
    }

private:
    std::filesystem::path m_path;
};

} // namespace NOL::TEST
