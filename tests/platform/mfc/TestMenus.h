#pragma once

// The tests' own menu resource, in English and Japanese: the same table the Windows build compiles from
// TestMenus.rc. A popup holding commands, separators and a sub-menu.

#include "platform/mfc/Menu.h"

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

inline void registerTestMenus() {
    Mfc::registerMenuTable(kTestMenuId, kEnglish, testMenuTable(kEnglish));
    Mfc::registerMenuTable(kTestMenuId, kJapanese, testMenuTable(kJapanese));
}

} // namespace NOL::TEST
