/*
 * Checks that a pressed key event, built from a real Windows virtual key through the GUI layer's
 * keyboard map, gives the engine's key code and character through keyEventData.
 */
#include "gui/Event.h"
#include "gui/Key.h"
#include "platform/ngrid/core/Keys.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace NOL::TEST::KeysWinTest {

using namespace NGrid;

namespace {

// Real virtual keys, through the GUI layer's keyboard map, give the engine's codes.
TEST(KeysWinTest, VirtualKeysMapToEngineCodes) {
    // Printable keys (letters, digits, space) give their own value as both code and character;
    // every other key gives only a code and the character -1.
    const struct {
        int virtualKey;
        int code;
        int character;
    } cases[] = {{'A', 65, 65},       {'7', 55, 55},       {VK_SPACE, 32, 32},   {VK_RETURN, 13, -1},
                 {VK_TAB, 9, -1},     {VK_F2, 258, -1},    {VK_DELETE, 270, -1}, {VK_HOME, 271, -1},
                 {VK_END, 272, -1},   {VK_PRIOR, 273, -1}, {VK_NEXT, 274, -1},   {VK_LEFT, 275, -1},
                 {VK_RIGHT, 276, -1}, {VK_UP, 277, -1},    {VK_DOWN, 278, -1},   {VK_ESCAPE, 279, -1},
                 {VK_APPS, 283, -1}};
    for (const auto& c : cases) {
        lt::gui::CKeyEvent event;
        event.setKey(lt::gui::keyFromVirtualKey(c.virtualKey));
        event.setPressed(true);
        const SKeyEventData data = keyEventData(event, 3);
        EXPECT_EQ(data.key, c.code) << c.virtualKey;
        EXPECT_EQ(data.character, c.character) << c.virtualKey;
    }
}

} // namespace

} // namespace NOL::TEST::KeysWinTest
