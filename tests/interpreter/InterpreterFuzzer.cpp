// libFuzzer entry point for the name interpreter, built with clang only and run by hand, for example:
//   fuzz_interpreter -max_total_time=300 -max_len=256 <scratch folder> tests/data/interpreter/corpus
#include "tests/interpreter/InterpreterFuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken =
        NOL::TEST::checkInterpreterInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
