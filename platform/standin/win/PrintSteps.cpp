/*
 * Prints a block through the engine's printing manager onto a test printer, either as a PostScript
 * file or as page pictures. CPrinterContext opens an A4 context on the printer, and CPrintJob
 * brackets one manager job with beginPrinting and endPrinting. printToFile wraps each printPage in
 * the spooler's document and page calls. picturePages records each page into a metafile against
 * the printer's context and plays it onto a bitmap at 100 dots per inch. postScriptPages counts
 * the pages a PostScript file declares.
 */
#include "platform/standin/win/PrintSteps.h"

// The engine's printing header before the Windows headers, whose macros would replace its names.
#include "services/NOLPrinting.h"

#include "platform/host/Utf8Path.h"
#include "platform/mfc/DC.h"

#include <cstring>
#include <sstream>
#include <windows.h>

namespace Standin {
namespace {

// The resolution of the pictures that picturePages makes.
constexpr int kPictureDotsPerInch = 100;
constexpr int kHundredthsOfMillimetrePerInch = 2540;

const wchar_t kPrinterName[] = L"StandinPS";

// A context on the test printer for A4 paper, attached to a CDC for the manager; deleted with it.
class CPrinterContext {
public:
    // The mode sets only the paper size. When the printer is missing the handle stays null, and
    // each caller checks it before use.
    CPrinterContext() {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_PAPERSIZE;
        mode.dmPaperSize = DMPAPER_A4;
        m_handle = CreateDCW(L"WINSPOOL", kPrinterName, nullptr, &mode);
    }
    ~CPrinterContext() {
        if (m_handle)
            DeleteDC(m_handle);
    }
    CPrinterContext(const CPrinterContext&) = delete;
    CPrinterContext& operator=(const CPrinterContext&) = delete;

    HDC handle() const { return m_handle; }
    int caps(int index) const { return GetDeviceCaps(m_handle, index); }

private:
    HDC m_handle = nullptr;
};

std::string noPrinter() {
    return std::string("the printer ") + kTestPrinter +
           " is missing from the Wine prefix (nol-test-printer.exe adds it; ./dev demo runs it)";
}

// One job of the manager on a context: begun on construction, ended on destruction, whatever happens between.
class CPrintJob {
public:
    // The handle is attached for the job and detached in the destructor, so it stays with whoever
    // made it, and endPrinting runs even when the job ends early.
    explicit CPrintJob(HDC dc) : m_manager(NOL::IPrintingManager::getPrintingManager()) {
        m_dc.Attach(dc);
        m_manager->beginPrinting(&m_dc, 0, false);
    }
    ~CPrintJob() {
        m_manager->endPrinting(0, 0);
        m_dc.Detach();
    }
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    NOL::IPrinting* printing(const Quarry::Index& block) { return m_manager->getPrinting(block); }

private:
    NOL::IPrintingManager* m_manager;
    CDC m_dc;
};

std::string noPrintable() {
    return "the printing manager gives no printable object for the block (no open project, or not a top block)";
}

// The metafile of one page, recorded against the printer's context.
HENHMETAFILE recordPage(const CPrinterContext& printer, const Quarry::Index& block, int page, int& pages,
                        std::string& error) {
    // The frame CreateEnhMetaFileW takes is in hundredths of a millimetre: 4800 printable dots at
    // 600 per inch give 20320, that is 203.2 mm.
    const RECT frame{0, 0, MulDiv(printer.caps(HORZRES), kHundredthsOfMillimetrePerInch, printer.caps(LOGPIXELSX)),
                     MulDiv(printer.caps(VERTRES), kHundredthsOfMillimetrePerInch, printer.caps(LOGPIXELSY))};
    const HDC recorder = CreateEnhMetaFileW(printer.handle(), nullptr, &frame, nullptr);
    if (!recorder) {
        error = "no enhanced metafile can be made on the printer's context";
        return nullptr;
    }
    {
        CPrintJob job(recorder);
        NOL::IPrinting* printing = job.printing(block);
        if (!printing)
            error = noPrintable();
        else {
            // A page past the count is not printed and its metafile stays empty. picturePages
            // relies on this on its first pass, before it knows the count.
            pages = printing->getPageCount();
            if (page <= pages)
                printing->printPage(0, 0, page);
        }
    }
    // The recorder is closed even on failure so its handle is not left open, and the metafile is
    // then deleted.
    const HENHMETAFILE recorded = CloseEnhMetaFile(recorder);
    if (!error.empty()) {
        DeleteEnhMetaFile(recorded);
        return nullptr;
    }
    if (!recorded)
        error = "the page's metafile does not close";
    return recorded;
}

// The paper at 100 dots per inch, white, with the metafile played onto the printable area.
bool playPage(const CPrinterContext& printer, HENHMETAFILE page, SBitmap& picture, std::string& error) {
    const int dpiX = printer.caps(LOGPIXELSX);
    const int dpiY = printer.caps(LOGPIXELSY);
    // Covers the whole sheet, not only the printable area: 4960 printer dots across at 600 per
    // inch become 827 picture dots.
    const int width = MulDiv(printer.caps(PHYSICALWIDTH), kPictureDotsPerInch, dpiX);
    const int height = MulDiv(printer.caps(PHYSICALHEIGHT), kPictureDotsPerInch, dpiY);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // The screen's context only serves as the pattern for the memory context, so it is released at
    // once.
    ReleaseDC(nullptr, screen);
    const HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap || !bits) {
        if (memory)
            DeleteDC(memory);
        error = "no bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " for a page";
        return false;
    }
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT paper{0, 0, width, height};
    // The sheet starts white, so the margins outside the printable area and anything the metafile
    // leaves untouched read as white.
    FillRect(memory, &paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The printable area is moved in by the printer's unprintable margins, scaled like the sheet.
    const int left = MulDiv(printer.caps(PHYSICALOFFSETX), kPictureDotsPerInch, dpiX);
    const int top = MulDiv(printer.caps(PHYSICALOFFSETY), kPictureDotsPerInch, dpiY);
    const RECT area{left, top, left + MulDiv(printer.caps(HORZRES), kPictureDotsPerInch, dpiX),
                    top + MulDiv(printer.caps(VERTRES), kPictureDotsPerInch, dpiY)};
    const bool played = PlayEnhMetaFile(memory, page, &area) != FALSE;
    // GDI may batch drawing, so it is flushed before the section's bits are read.
    GdiFlush();
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<const std::uint32_t*>(bits),
                          static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(width) * height);
    // The fourth byte of each 32-bit pixel is cleared so pixels hold 0x00RRGGBB.
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0x00FFFFFFu;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    if (!played)
        error = "the page's metafile does not play";
    return played;
}

} // namespace

bool printToFile(const Quarry::Index& block, const std::string& title, const std::string& file, int& pages,
                 std::string& error) {
    CPrinterContext printer;
    if (!printer.handle()) {
        error = noPrinter();
        return false;
    }
    // lpszOutput sends the spooled output to this file instead of the printer's port.
    const std::wstring output = NProjectTools::utf8ToPath(file).wstring();
    const std::wstring name = NProjectTools::utf8ToPath(title).wstring();
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    document.lpszOutput = output.c_str();
    if (StartDocW(printer.handle(), &document) <= 0) {
        error = "the printer does not start a document on " + file;
        return false;
    }
    // The job sits in its own scope so that endPrinting runs before AbortDoc or EndDoc closes the
    // document.
    bool printed = true;
    {
        CPrintJob job(printer.handle());
        NOL::IPrinting* printing = job.printing(block);
        if (!printing) {
            error = noPrintable();
            printed = false;
        } else {
            pages = printing->getPageCount();
            // Printing stops at the first page the printer refuses, and the error names that page.
            for (int page = 1; printed && page <= pages; ++page) {
                printed = StartPage(printer.handle()) > 0;
                if (printed) {
                    printing->printPage(0, 0, page);
                    printed = EndPage(printer.handle()) > 0;
                }
                if (!printed)
                    error = "the printer refused page " + std::to_string(page);
            }
        }
    }
    if (!printed) {
        AbortDoc(printer.handle());
        return false;
    }
    if (EndDoc(printer.handle()) <= 0) {
        error = "the printer does not end the document";
        return false;
    }
    return true;
}

bool picturePages(const Quarry::Index& block, std::vector<SBitmap>& pictures, std::string& error) {
    CPrinterContext printer;
    if (!printer.handle()) {
        error = noPrinter();
        return false;
    }
    pictures.clear();
    // pages starts at 1 so the first pass can learn the real count. For a block of 3 pages the
    // loop runs pages 1 to 3. For a block of none, page 1 is recorded blank and not kept, and the
    // result is empty.
    int pages = 1;
    for (int page = 1; page <= pages; ++page) {
        const HENHMETAFILE recorded = recordPage(printer, block, page, pages, error);
        if (!recorded)
            return false;
        SBitmap picture;
        const bool played = playPage(printer, recorded, picture, error);
        DeleteEnhMetaFile(recorded);
        if (!played)
            return false;
        if (page <= pages)
            pictures.push_back(std::move(picture));
    }
    return true;
}

// -1 when the text does not begin with "%!PS"; otherwise the number of lines beginning "%%Page:",
// so a file with three such lines gives 3.
int postScriptPages(const std::string& text) {
    if (text.rfind("%!PS", 0) != 0)
        return -1;
    int pages = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        pages += line.rfind("%%Page:", 0) == 0 ? 1 : 0;
    return pages;
}

} // namespace Standin
