#pragma once

// The tests' own menu resource, in English and Japanese: the same table the Windows build compiles from
// TestMenus.rc. A popup holding commands, separators and a sub-menu.

#include "platform/mfc/Menu.h"

#include <functional>
#include <string>

namespace NOL::TEST {

constexpr UINT kTestMenuId = 700;
constexpr LANGID kEnglish = 1033;
constexpr LANGID kJapanese = 1041;

inline MenuTable testMenuTable(LANGID language) {
    const bool ja = language == kJapanese;
    return {{0,
             ja ? "コンテキスト" : "Context",
             {{34201, ja ? "コピー(&C)" : "&Copy", {}},
              {34202, ja ? "貼り付け(&P)" : "&Paste", {}},
              {0, "", {}},
              {0,
               ja ? "並べ替え(&O)" : "&Order",
               {{34206, ja ? "行順(&R)" : "By &Row", {}}, {34207, ja ? "列順(&C)" : "By &Column", {}}}},
              {0, "", {}},
              {34309, ja ? "インポート(&I)..." : "&Import...", {}}}}};
}

// The table as LoadMenu answers it in this build. The Windows build reads the compiled resource and holds its texts
// in the ANSI code page ("?" for what it cannot hold), as the engine holds them; natively the table comes back as it
// was registered.
inline MenuTable loadedMenuTable(LANGID language) {
    MenuTable table = testMenuTable(language);
#ifdef _WIN32
    const auto toAnsi = [](const std::string& utf8) {
        std::wstring wide(utf8.size() + 1, L'\0');
        wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                                 wide.data(), static_cast<int>(wide.size()))));
        std::string ansi(wide.size() * 2 + 1, '\0');
        ansi.resize(
            static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                                         ansi.data(), static_cast<int>(ansi.size()), "?", nullptr)));
        return ansi;
    };
    const std::function<void(MenuTable&)> convert = [&](MenuTable& items) {
        for (MenuTableItem& item : items) {
            item.text = toAnsi(item.text);
            convert(item.items);
        }
    };
    convert(table);
#endif
    return table;
}

inline void registerTestMenus() {
    Mfc::registerMenuTable(kTestMenuId, kEnglish, testMenuTable(kEnglish));
    Mfc::registerMenuTable(kTestMenuId, kJapanese, testMenuTable(kJapanese));
}

} // namespace NOL::TEST
