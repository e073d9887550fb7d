#pragma once

// Windows only. An owned BSTR, and the conversions between wide text and the engine's 8-bit text in the ANSI code
// page, where a character the code page cannot hold becomes "?" (no best-fit look-alikes).

// <windows.h> first: the OLE headers rely on its types.
#include <windows.h>

#include <oleauto.h>
#include <string>
#include <string_view>
#include <utility>

namespace Automation {

std::string ansiFromWide(std::wstring_view wide);
std::wstring wideFromAnsi(std::string_view ansi);

class CBstr {
public:
    CBstr() = default;
    explicit CBstr(std::string_view ansi);
    explicit CBstr(std::wstring_view wide);
    // Takes over a BSTR the caller owns.
    static CBstr attach(BSTR text) {
        CBstr owner;
        owner.m_text = text;
        return owner;
    }
    CBstr(CBstr&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    CBstr& operator=(CBstr&& other) noexcept {
        std::swap(m_text, other.m_text);
        return *this;
    }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    ~CBstr() { SysFreeString(m_text); }

    // Null stands for the empty text, as in COM.
    BSTR get() const { return m_text; }
    BSTR detach() { return std::exchange(m_text, nullptr); }
    BSTR* put() {
        SysFreeString(std::exchange(m_text, nullptr));
        return &m_text;
    }
    std::size_t length() const { return SysStringLen(m_text); }

    std::wstring_view wide() const { return {m_text ? m_text : L"", length()}; }
    std::string toAnsi() const { return ansiFromWide(wide()); }

private:
    BSTR m_text = nullptr;
};

} // namespace Automation
