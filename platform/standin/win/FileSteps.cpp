/*
 * Runs the script steps that print a block or check files under the work folder. runFileStep picks
 * the step by its name, and each step returns an SFileStepOutcome whose kind, transcript lines and
 * reason the caller reports. The print steps go through PrintSteps: one prints PostScript through
 * the test printer, the other makes page pictures that ImageFile writes. compare, expect-pixel and
 * expect-clipboard only read files, pictures and the clipboard. Paths in a step are UTF-8 and
 * relative to the context's work folder, and the context also finds blocks by name and shapes
 * paths for the transcript.
 */
#include "platform/standin/win/FileSteps.h"

#include "platform/host/Utf8Path.h"
#include "platform/standin/ConnectivityText.h"
#include "platform/standin/win/ImageFile.h"
#include "platform/standin/win/PrintSteps.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <windows.h>

namespace Standin {
namespace {

namespace fs = std::filesystem;
using Kind = SFileStepOutcome::Kind;
using NProjectTools::pathToUtf8;
using NProjectTools::utf8ToPath;

// An outcome with no transcript lines, for a step that failed or could not run.
SFileStepOutcome outcome(Kind kind, std::string why) {
    SFileStepOutcome out;
    out.kind = kind;
    out.why = std::move(why);
    return out;
}

// A done outcome with a single transcript line.
SFileStepOutcome said(std::string line) {
    SFileStepOutcome out;
    out.lines.push_back(std::move(line));
    return out;
}

// Reads the whole file in binary, so CR LF stays as written; none when the file cannot be opened.
std::optional<std::string> fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Six lowercase hex digits, so 0xff0000 becomes "ff0000"; the buffer holds those six digits and
// the terminator.
std::string hex(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(colour));
    return text;
}

// The file of a step that writes one, its folder made.
fs::path writtenFile(const SFileStepContext& context, const std::string& path) {
    const fs::path file = context.work / utf8ToPath(path);
    std::error_code ignored;
    // A folder that cannot be made is not reported here; the write that follows fails instead and
    // gives the reason.
    fs::create_directories(file.parent_path(), ignored);
    return file;
}

// args[0] names the block and args[1] the output file; with four arguments, args[3] is the page
// count expected. The file is read back to count its page comments: 3 pages printed with three
// "%%Page:" lines is done, but with args[3] "2" it fails with "3 pages, not 2".
SFileStepOutcome print(const SStep& step, const SFileStepContext& context) {
    const std::optional<Quarry::Index> block = context.block(step.args[0]);
    if (!block)
        return outcome(Kind::cannotRun, "the design holds no block " + step.args[0]);
    const fs::path file = writtenFile(context, step.args[1]);
    int pages = 0;
    std::string error;
    if (!printToFile(*block, step.args[0], pathToUtf8(file), pages, error))
        return outcome(Kind::cannotRun, error);
    const std::optional<std::string> text = fileBytes(file);
    // -1 both when the file cannot be read back and when it is not PostScript, so both cases
    // report the missing "%!PS".
    const int comments = text ? postScriptPages(*text) : -1;
    SFileStepOutcome out = said("print    " + context.shown(step.args[1]) + "  " + std::to_string(pages) +
                                (pages == 1 ? " page" : " pages") + " on " + kTestPrinter);
    if (comments < 0) {
        out.kind = Kind::failed;
        out.why = "the file does not start with \"%!PS\"";
    } else if (comments != pages) {
        out.kind = Kind::failed;
        out.why = std::to_string(comments) + " page comments for " + std::to_string(pages) + " pages";
    } else if (step.args.size() == 4 && std::to_string(pages) != step.args[3]) {
        out.kind = Kind::failed;
        out.why = std::to_string(pages) + " pages, not " + step.args[3];
    }
    return out;
}

// Writes each page picture as args[1] followed by "-1.png", "-2.png" and so on, and stops at the
// first write that fails. A block with no page is done with a line of its own. Otherwise the line
// gives the first page's size, and the step fails at the first page that is all one colour.
SFileStepOutcome printPages(const SStep& step, const SFileStepContext& context) {
    const std::optional<Quarry::Index> block = context.block(step.args[0]);
    if (!block)
        return outcome(Kind::cannotRun, "the design holds no block " + step.args[0]);
    std::vector<SBitmap> pictures;
    std::string error;
    if (!picturePages(*block, pictures, error))
        return outcome(Kind::cannotRun, error);
    std::string names;
    for (std::size_t page = 0; page < pictures.size(); ++page) {
        const std::string name = step.args[1] + "-" + std::to_string(page + 1) + ".png";
        if (!writePicture(pathToUtf8(writtenFile(context, name)), pictures[page], error))
            return outcome(Kind::cannotRun, error);
        names += (page == 0 ? "" : ", ") + context.shown(name);
    }
    if (pictures.empty())
        return said("pages    none: the block prints no page");
    SFileStepOutcome out = said("pages    " + names + "  " + std::to_string(pictures.front().width) + " x " +
                                std::to_string(pictures.front().height));
    for (std::size_t page = 0; page < pictures.size(); ++page)
        if (pictures[page].singleColour()) {
            out.kind = Kind::failed;
            out.why = "page " + std::to_string(page + 1) + " is of one colour";
            break;
        }
    return out;
}

// With three arguments the files are compared as connectivity text, record by record; with two,
// byte for byte.
SFileStepOutcome compare(const SStep& step, const SFileStepContext& context) {
    const std::optional<std::string> text = fileBytes(context.work / utf8ToPath(step.args[0]));
    const std::optional<std::string> other = fileBytes(context.work / utf8ToPath(step.args[1]));
    if (!text || !other)
        return outcome(Kind::cannotRun, "cannot read " + context.shown(step.args[text ? 1 : 0]));
    const std::string first = context.shown(step.args[0]);
    if (step.args.size() == 3) {
        const SConnectivityComparison result = compareConnectivity(*text, *other);
        if (!result.same)
            return outcome(Kind::failed, result.difference);
        return said("compare  " + first + "  " + std::to_string(result.records) +
                    (result.records == 1 ? " record" : " records") + ", same entries as " + step.args[1]);
    }
    if (*text != *other) {
        // Finds the first byte that differs, or the shorter length when one file begins the other:
        // "abc" against "abd" gives 2, and "ab" against "abc" also gives 2.
        std::size_t at = 0;
        while (at < text->size() && at < other->size() && (*text)[at] == (*other)[at])
            ++at;
        return outcome(Kind::failed, "differs from " + step.args[1] + " at byte " + std::to_string(at) + " (" +
                                         std::to_string(text->size()) + " and " + std::to_string(other->size()) +
                                         " bytes)");
    }
    return said("compare  " + first + "  same bytes as " + step.args[1] + " (" + std::to_string(text->size()) +
                " bytes)");
}

// args[0] is the picture, args[1] and args[2] the column and row counted from the top left, and
// args[3] the colour wanted.
SFileStepOutcome expectPixel(const SStep& step, const SFileStepContext& context) {
    SBitmap picture;
    std::string error;
    if (!readPicture(pathToUtf8(context.work / utf8ToPath(step.args[0])), picture, error))
        return outcome(Kind::failed, error);
    const int x = std::stoi(step.args[1]);
    const int y = std::stoi(step.args[2]);
    if (x >= picture.width || y >= picture.height)
        return outcome(Kind::failed, "the point lies outside the picture of " + std::to_string(picture.width) + " x " +
                                         std::to_string(picture.height));
    // Rows lie one after another, so in a picture 10 wide the point 3, 2 is pixel 23.
    const std::uint32_t seen = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    // A colour that colourOf cannot read is compared as 0.
    const std::uint32_t wanted = colourOf(step.args[3]).value_or(0);
    if (seen != wanted)
        return outcome(Kind::failed, hex(seen) + ", not " + hex(wanted));
    return said("pixel    " + context.shown(step.args[0]) + " at " + step.args[1] + " " + step.args[2] + ": " +
                hex(seen));
}

// The clipboard's plain text; none when it holds no text or cannot be opened.
std::optional<std::string> clipboardText() {
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> text;
    if (const HANDLE block = GetClipboardData(CF_TEXT))
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
            // strnlen keeps the read inside the global block when the text has no terminator
            // within it.
            text.emplace(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    CloseClipboard();
    return text;
}

// The expected file's CR LF pairs become LF before the comparison; the clipboard's text is
// compared as it is.
SFileStepOutcome expectClipboard(const SStep& step, const SFileStepContext& context) {
    std::optional<std::string> wanted = fileBytes(context.work / utf8ToPath(step.args[0]));
    if (!wanted)
        return outcome(Kind::cannotRun, "cannot read " + context.shown(step.args[0]));
    for (std::size_t at = wanted->find("\r\n"); at != std::string::npos; at = wanted->find("\r\n", at))
        wanted->erase(at, 1);
    const std::optional<std::string> text = clipboardText();
    if (!text)
        return outcome(Kind::failed, "the clipboard holds no text");
    if (*text != *wanted)
        return outcome(Kind::failed, std::to_string(text->size()) + " bytes of another text: \"" + text->substr(0, 60) +
                                         (text->size() > 60 ? "...\"" : "\""));
    return said("clipboard the text of " + step.args[0] + " (" + std::to_string(text->size()) + " bytes, LF)");
}

} // namespace

bool isFileStep(const std::string& name) {
    return name == "print" || name == "print-pages" || name == "compare" || name == "expect-pixel" ||
           name == "expect-clipboard";
}

// Any name other than the first four runs expect-pixel, so the caller checks isFileStep first.
SFileStepOutcome runFileStep(const SStep& step, const SFileStepContext& context) {
    if (step.name == "print")
        return print(step, context);
    if (step.name == "print-pages")
        return printPages(step, context);
    if (step.name == "compare")
        return compare(step, context);
    if (step.name == "expect-clipboard")
        return expectClipboard(step, context);
    return expectPixel(step, context);
}

} // namespace Standin
