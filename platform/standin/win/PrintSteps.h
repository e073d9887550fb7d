#pragma once

// Windows only. The host printing a block's table as a host does, through the engine's exported printing manager on
// the test printer "StandinPS" (Wine's PostScript driver; tests/support/TestPrinter.cpp adds it to the prefix): to a
// PostScript file, and page by page into pictures. Kept apart from the program's Windows code, which does not
// include the engine's printing header.

#include "platform/quarry/QuarryValues.h"
#include "platform/standin/Bitmap.h"

#include <string>
#include <vector>

namespace Standin {

inline constexpr const char* kTestPrinter = "StandinPS";

// The block printed to the PostScript file (UTF-8 path) on A4 paper: StartDoc with the file, the manager's job,
// StartPage, printPage and EndPage per page, EndDoc. False with the reason when the printer, the job or the block is
// missing.
bool printToFile(const Quarry::Index& block, const std::string& title, const std::string& file, int& pages,
                 std::string& error);

// The printed pages as pictures of the whole paper at 100 dots per inch: each page recorded into an enhanced
// metafile made on the printer's context (so the engine paginates exactly as for paper), then played onto a white
// bitmap at the printable area's place.
bool picturePages(const Quarry::Index& block, std::vector<SBitmap>& pages, std::string& error);

// How many page comments ("%%Page:" lines) a PostScript text holds; -1 when it does not start with "%!PS".
int postScriptPages(const std::string& text);

} // namespace Standin
