#include "platform/automation/win/Bstr.h"

#include <new>

namespace Automation {

std::string ansiFromWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int length = static_cast<int>(wide.size());
    // Without best fit, a character the code page lacks turns into the default "?" instead of a look-alike; some
    // code pages refuse the flag, and then convert without it.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, "?", nullptr);
    if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
    }
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), length, ansi.data(), size, flags ? "?" : nullptr, nullptr);
    return ansi;
}

std::wstring wideFromAnsi(std::string_view ansi) {
    if (ansi.empty())
        return {};
    const int length = static_cast<int>(ansi.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), size);
    return wide;
}

CBstr::CBstr(std::string_view ansi) : CBstr(std::wstring_view(wideFromAnsi(ansi))) {}

CBstr::CBstr(std::wstring_view wide) {
    m_text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!m_text)
        throw std::bad_alloc();
}

} // namespace Automation
