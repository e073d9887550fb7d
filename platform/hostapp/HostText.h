#pragma once

// The host's 8-bit text (the ANSI code page on Windows, UTF-8 natively) in the forms the host keeps it in: UTF-8
// for its settings file and wide text for what it hands over as automation strings.

#include <optional>
#include <string>
#include <string_view>

namespace Kestrel {

// UTF-8 of the text; nullopt when the text is not valid in its encoding (only natively: every byte means something
// in an ANSI code page).
std::optional<std::string> utf8FromHostText(std::string_view text);
// The host's text of UTF-8 (read from the settings file); a character the code page cannot hold becomes "?".
std::string hostTextFromUtf8(std::string_view utf8);

// Wide text: a BSTR's on Windows, one code point per character natively.
std::wstring wideFromHostText(std::string_view text);
std::string hostTextFromWide(std::wstring_view wide);

// A wide text the receiver may hold as an automation string (a BSTR on Windows); freed only by freeWideText.
wchar_t* allocWideText(std::wstring_view wide);
void freeWideText(wchar_t* text);

} // namespace Kestrel
