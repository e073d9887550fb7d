#pragma once

// What both bodies of the OLE clipboard share.

#include "platform/WinTypes.h"

#include <string_view>

namespace Mfc::clipboard {

// A new shareable block holding a copy of the block's bytes, never read past its size; an empty block copies as one
// NUL byte, so that a text read from it is empty rather than missing. Null when the block cannot be read or the
// memory cannot be had.
HGLOBAL copyBlock(HGLOBAL block) noexcept;

// Reports a clipboard failure through the framework's reporter.
void report(std::string_view what) noexcept;

} // namespace Mfc::clipboard
