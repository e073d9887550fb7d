// nol-test-printer: gives the Wine prefix the test printer "StandinPS", Wine's PostScript driver with our own PPD
// (standin.ppd, beside this program unless a path is given) printing on port FILE:. Does nothing and answers 0 when
// the printer exists, so it runs before every job that prints; otherwise answers 0 once the printer is added, or the
// error code of the call that failed.

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t printerName[] = L"StandinPS";
const wchar_t driverName[] = L"Standin PostScript";

bool printerExists() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName), &printer, nullptr))
        return false;
    ClosePrinter(printer);
    return true;
}

// The PPD beside the program.
std::wstring defaultPpd() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"standin.ppd";
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"standin.ppd";
}

// Exit codes arrive modulo 256: a code that would read as success is answered as 1 (the full code is printed).
int fail(const char* call) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "nol-test-printer: %s failed with error %lu\n", call, static_cast<unsigned long>(error));
    return (error & 0xFF) != 0 ? static_cast<int>(error) : 1;
}

std::wstring wide(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), size);
    out.resize(wcslen(out.c_str()));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (printerExists())
        return 0;
    std::wstring ppd = argc > 1 ? wide(argv[1]) : defaultPpd();
    if (GetFileAttributesW(ppd.c_str()) == INVALID_FILE_ATTRIBUTES)
        return fail("finding the PPD");

    // The driver and its configuration are Wine's PostScript driver; the PPD is copied from its folder into the
    // driver folder, where the driver reads it.
    wchar_t driverFile[] = L"wineps.drv";
    wchar_t dataType[] = L"RAW";
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<wchar_t*>(driverName);
    driver.pDriverPath = driverFile;
    driver.pConfigFile = driverFile;
    driver.pDataFile = ppd.data();
    driver.pDefaultDataType = dataType;
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver),
                             APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY) &&
        GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
        return fail("AddPrinterDriverExW");

    wchar_t port[] = L"FILE:";
    wchar_t processor[] = L"WinPrint";
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<wchar_t*>(printerName);
    info.pPortName = port;
    info.pDriverName = const_cast<wchar_t*>(driverName);
    info.pPrintProcessor = processor;
    info.pDatatype = dataType;
    const HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (printer == nullptr)
        return fail("AddPrinterW");
    ClosePrinter(printer);
    return 0;
}
