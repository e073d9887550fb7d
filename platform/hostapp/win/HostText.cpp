// The Windows build's host text is in the ANSI code page; wide text is a BSTR's.

#include "platform/hostapp/HostText.h"
#include "platform/automation/win/Bstr.h"

namespace Kestrel {

namespace {

// Converts in two passes: the first call, with no buffer, asks for the length in wide characters,
// and the second fills a string of exactly that size. Because the size is given explicitly, no
// terminating null is converted, so the result has no trailing zero. An empty input returns before
// any system call.
std::wstring wideFromUtf8(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

// Mirrors wideFromUtf8: one call to measure the UTF-8 length, then one to fill a string of that
// size, with no terminating null converted.
std::string utf8FromWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

} // namespace

// Host text reaches UTF-8 through UTF-16: ANSI to wide in the automation layer, then wide to UTF-8
// here.
std::optional<std::string> utf8FromHostText(std::string_view text) {
    return utf8FromWide(Automation::wideFromAnsi(text));
}

std::string hostTextFromUtf8(std::string_view utf8) {
    return Automation::ansiFromWide(wideFromUtf8(utf8));
}

std::wstring wideFromHostText(std::string_view text) {
    return Automation::wideFromAnsi(text);
}

std::string hostTextFromWide(std::wstring_view wide) {
    return Automation::ansiFromWide(wide);
}

// The length is passed explicitly, so the BSTR keeps every character of the view, embedded nulls
// included. Release it with freeWideText.
wchar_t* allocWideText(std::wstring_view wide) {
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

void freeWideText(wchar_t* text) {
    SysFreeString(text);
}

} // namespace Kestrel
