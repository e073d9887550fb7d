// libFuzzer entry point for design files, built with clang only and run by hand, for example:
//   fuzz_design_file -max_total_time=300 -max_len=65536 <scratch folder> <folder of design files>
// Each input is written as a design file and opened as a user would (checkDesignFile).
#include "tests/platform/quarry/DesignFuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("design-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "design.qdb").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::string broken = QuarryTest::checkDesignFile(file);
    std::filesystem::remove_all(folder);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
