// The test printer of the Wine prefix and a CDC on its context: the capabilities follow the PPD, and a document
// printed to a file is PostScript with one page mark per page.

#include "platform/mfc/DC.h"

#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST::PrinterWinTest {

namespace {

// The printer the fixture installs in the Wine prefix; every context here is created on it.
const wchar_t printerName[] = L"StandinPS";

// One PPD ImageableArea entry: its four numbers in the order the file lists them, in points.
struct ImageableArea {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

// The PPD's imageable areas by page size, in points.
std::map<std::string, ImageableArea> imageableAreas() {
    // Without the variable the PPD is looked for under the working folder, after a failed
    // expectation.
    const char* data = std::getenv("NOL_TEST_DATA");
    EXPECT_NE(nullptr, data) << "NOL_TEST_DATA names the test data folder";
    std::ifstream ppd(std::string(data ? data : ".") + "/printer/standin.ppd");
    std::map<std::string, ImageableArea> areas;
    std::string line;
    const std::string key = "*ImageableArea ";
    while (std::getline(ppd, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        // The page size's name runs from just after the key up to the first slash.
        const std::string name = line.substr(key.size(), line.find('/') - key.size());
        std::istringstream numbers(line.substr(line.find('"') + 1));
        ImageableArea area;
        numbers >> area.left >> area.bottom >> area.right >> area.top;
        areas[name] = area;
    }
    return areas;
}

// A context on the test printer for the paper.
HDC printerContext(short paper) {
    // Only the paper size is set; dmFields tells the driver which member to read.
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PAPERSIZE;
    mode.dmPaperSize = paper;
    return CreateDCW(L"WINSPOOL", printerName, nullptr, &mode);
}

// The local printers' names.
std::vector<std::wstring> printers() {
    DWORD needed = 0;
    DWORD count = 0;
    // The first call, with no buffer, only reports the bytes needed; the second fills them.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    // One byte more, so the buffer is never empty even when nothing is needed.
    std::vector<BYTE> buffer(needed + 1);
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count));
    const auto* listed = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    std::vector<std::wstring> names;
    for (DWORD i = 0; i < count; ++i)
        names.emplace_back(listed[i].pPrinterName);
    return names;
}

int countDrivers() {
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrinterDriversW(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 1);
    EXPECT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 1, buffer.data(), needed, &needed, &count));
    return static_cast<int>(count);
}

std::wstring besideProgram(const wchar_t* file) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring program(path, length);
    // Cuts after the last slash of either kind; with none, npos plus one is zero and the file name
    // stands alone.
    return program.substr(0, program.find_last_of(L"\\/") + 1) + file;
}

DWORD runProgram(const std::wstring& program) {
    // The program path quoted as the command line, in a writable string since CreateProcessW may
    // change that buffer.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return GetLastError() | 0x80000000u;
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(PrinterWinTest, TheFixtureInstalledThePrinterAndASecondRunChangesNothing) {
    const std::vector<std::wstring> before = printers();
    EXPECT_NE(before.end(), std::find(before.begin(), before.end(), printerName));
    const int drivers = countDrivers();
    // A second run of the installer must succeed and leave the printer list and the driver count
    // as they were.
    EXPECT_EQ(0u, runProgram(besideProgram(L"nol-test-printer.exe")));
    EXPECT_EQ(before, printers());
    EXPECT_EQ(drivers, countDrivers());
}

TEST(PrinterWinTest, TheContextsCapabilitiesFollowThePpdForEachPaper) {
    const std::map<std::string, ImageableArea> areas = imageableAreas();
    // The PPD is expected to list exactly the two sizes tried below.
    ASSERT_EQ(2u, areas.size());
    const struct {
        const char* name;
        short paper;
    } papers[] = {{"A4", DMPAPER_A4}, {"Letter", DMPAPER_LETTER}};
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.name);
        const ImageableArea& area = areas.at(paper.name);
        const HDC handle = printerContext(paper.paper);
        ASSERT_NE(nullptr, handle);
        CDC dc;
        ASSERT_TRUE(dc.Attach(handle));
        const int width = dc.GetDeviceCaps(HORZRES);
        // Points to dots at 300 dots per inch: an area 540 points wide gives 540 * 300 / 72 = 2250
        // dots, matched within one.
        EXPECT_NEAR((area.right - area.left) * 300 / 72, width, 1.0);
        EXPECT_NEAR((area.top - area.bottom) * 300 / 72, dc.GetDeviceCaps(VERTRES), 1.0);
        // Millimetres from the same width: 2250 * 25.4 / 300 = 190.5.
        EXPECT_NEAR(width * 25.4 / 300, dc.GetDeviceCaps(HORZSIZE), 1.0);

        POINT corners[2] = {{0, 0}, {width, dc.GetDeviceCaps(VERTRES)}};
        // The corners map to themselves, so the context starts at one logical unit per device
        // pixel.
        ASSERT_TRUE(dc.DPtoLP(corners, 2));
        EXPECT_EQ(0, corners[0].x);
        EXPECT_EQ(0, corners[0].y);
        EXPECT_EQ(width, corners[1].x);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), corners[1].y);
        // Detach must hand back the same handle, which is then deleted here.
        EXPECT_EQ(handle, dc.Detach());
        DeleteDC(handle);
    }
}

TEST(PrinterWinTest, ATwoPageDocumentPrintsToAPostScriptFile) {
    wchar_t folder[MAX_PATH];
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, folder));
    const std::wstring output =
        std::wstring(folder) + L"nol-printer-" + std::to_wstring(GetCurrentProcessId()) + L".ps";
    const HDC handle = printerContext(DMPAPER_A4);
    ASSERT_NE(nullptr, handle);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"two pages";
    // lpszOutput sends the print job to this file rather than to the printer's port.
    document.lpszOutput = output.c_str();
    ASSERT_GT(StartDocW(handle, &document), 0);
    for (const wchar_t* text : {L"first", L"second"}) {
        ASSERT_GT(StartPage(handle), 0);
        TextOutW(handle, 100, 100, text, static_cast<int>(wcslen(text)));
        ASSERT_GT(EndPage(handle), 0);
    }
    ASSERT_GT(EndDoc(handle), 0);
    DeleteDC(handle);

    std::ifstream file(std::filesystem::path(output), std::ios::binary);
    ASSERT_TRUE(file.good());
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    // rfind from position 0 tests that the line starts with the prefix.
    EXPECT_EQ(0u, line.rfind("%!PS", 0));
    int pages = 0;
    // A do-while, so the first line read is checked as well.
    do {
        if (line.rfind("%%Page:", 0) == 0)
            ++pages;
    } while (std::getline(file, line));
    EXPECT_EQ(2, pages);
    file.close();
    DeleteFileW(output.c_str());
}

} // namespace

} // namespace NOL::TEST::PrinterWinTest
