#pragma once

// The engine's dialog resources as tables: what the Windows build compiles from app/win/NOLEngine.rc, the same in
// English and Japanese. A Windows test compares the compiled templates with them.

#include "platform/WinTypes.h"

#include <cctype>
#include <string>
#include <vector>

namespace NOL::TEST {

// One control: its id (-1 for a static text without one), its window class, its text and its place in dialog units.
struct SDialogControl {
    int id;
    std::string windowClass;
    std::string text;
    int x, y, width, height;

    friend bool operator==(const SDialogControl&, const SDialogControl&) = default;
};

struct SDialogTable {
    std::string caption;
    std::string font;
    int pointSize;
    int width, height;
    std::vector<SDialogControl> controls;

    friend bool operator==(const SDialogTable&, const SDialogTable&) = default;
};

// One line for the dialog and one per control, for a readable difference. Window classes are named without regard
// to case (the resource compiler writes them in capitals): they are written in small letters.
inline std::string describe(const SDialogTable& table) {
    const auto small = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::string out = table.caption + " | " + table.font + " " + std::to_string(table.pointSize) + " | " +
                      std::to_string(table.width) + " x " + std::to_string(table.height) + "\n";
    for (const SDialogControl& c : table.controls)
        out += std::to_string(c.id) + " " + small(c.windowClass) + " \"" + c.text + "\" " + std::to_string(c.x) + "," +
               std::to_string(c.y) + "," + std::to_string(c.width) + "," + std::to_string(c.height) + "\n";
    return out;
}

// The "Add nets with ports" dialog.
constexpr UINT kExposeDialog = 664;

inline SDialogTable exposeDialogTable() {
    return {"Add nets with ports ...",
            "MS Shell Dlg",
            8,
            264,
            273,
            {{1710, "Button", "Generate nets", 7, 16, 75, 13},
             {-1, "Static", "Names filter", 83, 6, 39, 8},
             {1708, "Edit", "", 83, 16, 77, 13},
             {-1, "Static", "Directions filter", 160, 6, 49, 8},
             {1709, "ComboBox", "", 160, 16, 51, 77},
             {1706, "SysListView32", "", 7, 32, 250, 199},
             {1707, "Button", "Exclude already connected", 7, 238, 102, 10},
             {1, "Button", "OK", 83, 252, 50, 14},
             {2, "Button", "Cancel", 145, 252, 50, 14},
             {57670, "Button", "Help", 207, 252, 50, 14}}};
}

} // namespace NOL::TEST
