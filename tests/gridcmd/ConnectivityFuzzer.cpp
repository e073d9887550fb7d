// libFuzzer entry point for the connectivity text reader, built with clang only and run by hand, for example:
//   fuzz_connectivity -max_total_time=300 -max_len=4096 <scratch folder> tests/data/connectivity
#include "tests/gridcmd/ConnectivityFuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// One folder per process for the texts the check reads as files.
const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("nol_fuzz_connectivity_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken =
        NOL::TEST::checkConnectivityInput(std::string_view(reinterpret_cast<const char*>(data), size), scratchFolder());
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
