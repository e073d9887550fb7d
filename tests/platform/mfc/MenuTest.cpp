// Menus as a model: loading a registered table, reading items, removing, deleting, appending and the radio mark.

#include "platform/mfc/Menu.h"
#include "tests/platform/mfc/TestMenus.h"

#include <functional>
#include <gtest/gtest.h>

namespace NOL::TEST::MenuTest {

using namespace NOL::TEST;

namespace {

// The popup of the test menu, loaded as the engine loads a context menu: the resource, then its first sub-menu.
CMenu loadedPopup(LANGID language = 0) {
    // The test menus are registered before loading. On a failed load or a missing popup an empty
    // menu is returned, so the test goes on and fails on its checks.
    registerTestMenus();
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(kTestMenuId, language));
    CMenu* popup = menu.GetSubMenu(0);
    EXPECT_NE(popup, nullptr);
    // The popup is returned by value; ACopyOwnsItsOwnSubMenus shows that a copy owns separate
    // sub-menus.
    return popup ? *popup : CMenu();
}

// A command item has an id, text and no sub-items; a separator is id 0 with empty text.
MenuTableItem command(UINT id, const char* text) {
    return {id, text, {}};
}
const MenuTableItem separator{0, "", {}};

} // namespace

TEST(Menu, ItemsOfATwoLevelMenu) {
    const CMenu popup = loadedPopup();
    EXPECT_EQ(popup.GetMenuItemCount(), 6);
    // Separators report 0 and the sub-menu reports kSubMenuId, the same value given for position
    // 6, past the end.
    const UINT ids[] = {34201, 34202, 0, CMenu::kSubMenuId, 0, 34309};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(popup.GetMenuItemID(i), ids[i]) << i;
    EXPECT_EQ(popup.GetMenuItemID(6), CMenu::kSubMenuId) << "out of range";
    EXPECT_EQ(popup.GetMenuString(3), "&Order");
    ASSERT_NE(popup.GetSubMenu(3), nullptr);
    EXPECT_EQ(popup.GetSubMenu(3)->GetMenuItemID(1), 34207u);
    // A command item has no sub-menu, and the inner menu holds only commands.
    EXPECT_EQ(popup.GetSubMenu(0), nullptr);
    EXPECT_EQ(popup.GetSubMenu(3)->GetSubMenu(0), nullptr) << "a menu without sub-menus";
}

TEST(Menu, LoadsTheLanguageAskedForAndRefusesAnUnknownId) {
    registerTestMenus();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kTestMenuId, kJapanese));
    EXPECT_EQ(menu.toTable(), loadedMenuTable(kJapanese));
    ASSERT_TRUE(menu.LoadMenu(kTestMenuId));
    EXPECT_EQ(menu.toTable(), loadedMenuTable(kEnglish)) << "English when no language is asked for";
    // The id one past kTestMenuId is not registered; the load fails and keeps the table loaded
    // before it.
    EXPECT_FALSE(menu.LoadMenu(kTestMenuId + 1));
    EXPECT_EQ(menu.toTable(), loadedMenuTable(kEnglish)) << "a failed load leaves the menu as it was";
}

TEST(Menu, EditsAsATable) {
    const MenuTableItem order{0, "&Order", {command(34206, "By &Row"), command(34207, "By &Column")}};
    struct Case {
        const char* name;
        std::function<BOOL(CMenu&)> edit;
        BOOL result;
        MenuTable after;
    };
    const Case cases[] = {
        {"remove by position inside a sub-menu",
         [](CMenu& m) { return m.GetSubMenu(3)->RemoveMenu(0, MF_BYPOSITION); },
         TRUE,
         {command(34201, "&Copy"),
          command(34202, "&Paste"),
          separator,
          {0, "&Order", {command(34207, "By &Column")}},
          separator,
          command(34309, "&Import...")}},
        {"remove by position past the end", [](CMenu& m) { return m.RemoveMenu(6, MF_BYPOSITION); }, FALSE,
         testMenuTable(kEnglish)[0].items},
        {"delete by an id found in a sub-menu",
         [](CMenu& m) { return m.DeleteMenu(34207, MF_BYCOMMAND); },
         TRUE,
         {command(34201, "&Copy"),
          command(34202, "&Paste"),
          separator,
          {0, "&Order", {command(34206, "By &Row")}},
          separator,
          command(34309, "&Import...")}},
        {"delete a separator by position",
         [](CMenu& m) { return m.DeleteMenu(2, MF_BYPOSITION); },
         TRUE,
         {command(34201, "&Copy"), command(34202, "&Paste"), order, separator, command(34309, "&Import...")}},
        {"delete an id not held", [](CMenu& m) { return m.DeleteMenu(34999, MF_BYCOMMAND); }, FALSE,
         testMenuTable(kEnglish)[0].items},
        {"delete id 0 matches no separator", [](CMenu& m) { return m.DeleteMenu(0, MF_BYCOMMAND); }, FALSE,
         testMenuTable(kEnglish)[0].items},
        {"append a command and a separator",
         [](CMenu& m) { return m.AppendMenu(MF_SEPARATOR) && m.AppendMenu(MF_STRING, 50000, "GND"); },
         TRUE,
         {command(34201, "&Copy"), command(34202, "&Paste"), separator, order, separator, command(34309, "&Import..."),
          separator, command(50000, "GND")}},
    };
    // Each case edits a freshly loaded popup, so edits never add up from one case to the next;
    // both the return value and the whole resulting table are compared.
    for (const Case& c : cases) {
        CMenu popup = loadedPopup();
        EXPECT_EQ(c.edit(popup), c.result) << c.name;
        EXPECT_EQ(popup.toTable(), c.after) << c.name;
    }
}

TEST(Menu, TheRadioMarkMovesWithinItsRange) {
    CMenu popup = loadedPopup();
    // Marking 34206 in the range 34206 to 34207 sets MF_CHECKED on it; marking 34207 next clears
    // it from 34206.
    ASSERT_TRUE(popup.CheckMenuRadioItem(34206, 34207, 34206, MF_BYCOMMAND));
    EXPECT_TRUE(popup.hasRadioMark(34206, MF_BYCOMMAND));
    EXPECT_EQ(popup.GetMenuState(34206, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    ASSERT_TRUE(popup.CheckMenuRadioItem(34206, 34207, 34207, MF_BYCOMMAND));
    EXPECT_FALSE(popup.hasRadioMark(34206, MF_BYCOMMAND));
    EXPECT_EQ(popup.GetMenuState(34206, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_TRUE(popup.hasRadioMark(34207, MF_BYCOMMAND));

    // By position within the sub-menu; an item outside the range, or not held, is refused and moves nothing.
    CMenu& order = *popup.GetSubMenu(3);
    ASSERT_TRUE(order.CheckMenuRadioItem(0, 1, 0, MF_BYPOSITION));
    EXPECT_TRUE(order.hasRadioMark(0, MF_BYPOSITION));
    EXPECT_FALSE(order.hasRadioMark(1, MF_BYPOSITION));
    // A range of one item that excludes 34207, and an id not held, are both refused; the mark
    // stays on 34206, placed there by position 0 of the sub-menu.
    EXPECT_FALSE(popup.CheckMenuRadioItem(34206, 34206, 34207, MF_BYCOMMAND));
    EXPECT_FALSE(popup.CheckMenuRadioItem(34206, 34207, 34999, MF_BYCOMMAND));
    EXPECT_TRUE(popup.hasRadioMark(34206, MF_BYCOMMAND));
}

TEST(Menu, ACopyOwnsItsOwnSubMenus) {
    const CMenu original = loadedPopup();
    CMenu copy = original;
    // Deleting from the copy's sub-menu leaves the original's table whole, and the copy's sub-menu
    // drops to one item.
    copy.DeleteMenu(34206, MF_BYCOMMAND);
    EXPECT_EQ(original.toTable(), testMenuTable(kEnglish)[0].items);
    EXPECT_EQ(copy.GetSubMenu(3)->GetMenuItemCount(), 1);
}

} // namespace NOL::TEST::MenuTest
