// The stand-in host's menu bar under Wine: the engine's commands in their popups with their texts, the host's own
// ids apart, and a status request's answers landing on the menu item as a user sees it.

#include "platform/standin/win/MenuBar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads an item's text by command id, searching nested popups too; the text keeps its & markers
// and is cut at 127 characters.
std::string itemText(HMENU menu, UINT id) {
    char text[128] = {};
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// Owns a freshly built bar and destroys it, with its popups, when the test ends.
struct SMenuBar {
    SMenuBar() : bar(Standin::buildMenuBar()) {}
    ~SMenuBar() { DestroyMenu(bar); }
    HMENU bar;
};

TEST(MenuBarTest, HoldsTheEnginesCommandsInTheirPopupsApartFromTheHostsOwn) {
    SMenuBar menu;
    struct SCase {
        UINT id;
        const char* text;
        const char* popup; // the popup's text in the bar, or the nested popup's
    };
    // Each case names a command, its item text as stored, and the text that labels its popup; &&
    // is how a literal ampersand is stored.
    const SCase cases[] = {
        {57643, "&Undo", "&Edit"},
        {34324, "Copy Entire Table", "&Edit"},
        {34198, "Slice && Dice", "&View"},
        {34309, "From file", "Import connectivity"},
        {34312, "To clipboard", "Export connectivity"},
        {35096, "&Disconnect", "&Structure"},
    };
    for (const SCase& c : cases) {
        int position = -1;
        const HMENU popup = Standin::popupHolding(menu.bar, c.id, position);
        ASSERT_NE(popup, nullptr) << c.id;
        EXPECT_EQ(GetMenuItemID(popup, position), c.id);
        EXPECT_EQ(itemText(popup, c.id), c.text);
        EXPECT_FALSE(Standin::isHostCommand(c.id)) << c.id;
        // The popup is the one the bar (or the Connectivity popup) names so.
        bool named = false;
        // Both the bar and its fourth popup are searched, because that popup's items are popups
        // themselves; a match under either parent counts.
        for (const HMENU parent : {menu.bar, GetSubMenu(menu.bar, 3)})
            for (int i = 0; i < GetMenuItemCount(parent); ++i)
                if (GetSubMenu(parent, i) == popup) {
                    char text[64] = {};
                    GetMenuStringA(parent, i, text, sizeof text, MF_BYPOSITION);
                    named = named || std::string(text) == c.popup;
                }
        EXPECT_TRUE(named) << c.id << " in " << c.popup;
    }
    int position = -1;
    // An id that no popup holds yields null.
    EXPECT_EQ(Standin::popupHolding(menu.bar, 12345, position), nullptr);
    // Host ids count as the host's own whether or not a popup holds them.
    for (const UINT own : {Standin::kCloseProjectCommand, Standin::kExitCommand, Standin::kFirstWindowCommand}) {
        EXPECT_TRUE(Standin::isHostCommand(own)) << own;
        EXPECT_NE(Standin::popupHolding(menu.bar, own, position) == nullptr, own != Standin::kFirstWindowCommand)
            << "File holds the host's commands; the Window menu starts empty";
    }
}

TEST(MenuBarTest, AStatusAnswerGreysMarksAndRenamesTheItem) {
    SMenuBar menu;
    int position = -1;
    const HMENU edit = Standin::popupHolding(menu.bar, 57643, position);
    ASSERT_NE(edit, nullptr);
    Standin::CMenuItemCmdUI cmdUI(edit, 57643);
    // Reads the item's state flags by command; MF_GRAYED marks a disabled item.
    auto state = [&] { return GetMenuState(edit, 57643, MF_BYCOMMAND); };
    auto radio = [&] {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(edit, 57643, FALSE, &info);
        return (info.fType & MFT_RADIOCHECK) != 0;
    };

    cmdUI.Enable(FALSE);
    EXPECT_NE(state() & MF_GRAYED, 0u);
    cmdUI.Enable(TRUE);
    EXPECT_EQ(state() & (MF_GRAYED | MF_DISABLED), 0u);
    cmdUI.SetCheck(1);
    EXPECT_NE(state() & MF_CHECKED, 0u);
    EXPECT_FALSE(radio());
    cmdUI.SetRadio(TRUE);
    EXPECT_NE(state() & MF_CHECKED, 0u);
    EXPECT_TRUE(radio()) << "a bullet";
    // Unchecking also drops the bullet style that SetRadio set.
    cmdUI.SetCheck(0);
    EXPECT_EQ(state() & MF_CHECKED, 0u);
    EXPECT_FALSE(radio());
    cmdUI.SetText("&Undo Typing");
    EXPECT_EQ(itemText(edit, 57643), "&Undo Typing");
    // A null text leaves the item in place with empty text.
    cmdUI.SetText(nullptr);
    EXPECT_EQ(itemText(edit, 57643), "");
    EXPECT_EQ(GetMenuItemID(edit, position), 57643u) << "still the same item";
}

} // namespace
