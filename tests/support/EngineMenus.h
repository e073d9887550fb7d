#pragma once

// The engine's menu resources as tables: the same menus the Windows build compiles from app/win/NOLEngine.rc, in
// English and Japanese. Natively a test registers them for the framework's LoadMenu; under Wine a test compares the
// compiled resources with them.

#include "platform/mfc/Menu.h"

#include <vector>

namespace NOL::TEST {

constexpr LANGID kMenuEnglish = 1033;
constexpr LANGID kMenuJapanese = 1041;

// The menus of the corner's status icons: hidden objects and filters. Japanese holds the same texts.
constexpr UINT kStatHiddenMenu = 34101;
constexpr UINT kStatFiltersMenu = 34102;

// The table of an engine menu in a language; empty for an id the engine does not hold.
inline MenuTable engineMenuTable(UINT id, LANGID) {
    switch (id) {
    case kStatHiddenMenu:
        return {{0, "StatHidden", {{34214, "Show Hidden", {}}, {34215, "Unhide All", {}}}}};
    case kStatFiltersMenu:
        return {{0, "StatFilters", {{34200, "&Reset All Filters", {}}}}};
    default:
        return {};
    }
}

inline std::vector<UINT> engineMenuIds() {
    return {kStatHiddenMenu, kStatFiltersMenu};
}

inline void registerEngineMenus() {
    for (UINT id : engineMenuIds())
        for (LANGID language : {kMenuEnglish, kMenuJapanese})
            Mfc::registerMenuTable(id, language, engineMenuTable(id, language));
}

} // namespace NOL::TEST
