#pragma once

#include <string>

namespace QuarryTest {

// Opens the design file at path for writing and checks what a user may rely on, whatever the file holds: the open
// either fails cleanly (the file is refused as not a design, damaged or newer, or storage reports an error, with a
// message) or the design reads whole, takes an edit in every snapshot (or refuses it with a storage error, for
// damage in the storage's own pages that no read met), closes, and opens again showing the edits it took.
// Empty when every rule held, else what broke. The sanitizers watch the reads.
std::string checkDesignFile(const std::string& path);

} // namespace QuarryTest
