#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace NOL::TEST {

// Reads one text as a connectivity file (written into the scratch folder) and checks what must hold for any text:
// a refused text names a line within the text and leaves the given table as it was; an accepted one gives a table
// that, when the writer accepts it, reads back from what was written as the same table. Returns a description of
// the first broken rule, empty when all hold. Shared by the bounded random-input test and the libFuzzer target.
std::string checkConnectivityInput(std::string_view text, const std::filesystem::path& scratch);

} // namespace NOL::TEST
