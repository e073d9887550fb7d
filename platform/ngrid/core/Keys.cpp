/*
 * Turns a GUI key event into the engine's key record. The GUI code is looked up in a fixed table
 * of special keys; a match replaces the key with the table's engine code. The character,
 * modifiers, press state and text then come from the same event. The table is rebuilt on every
 * call from the GUI layer's key objects, so their codes are only read once a key event arrives.
 */
#include "platform/ngrid/core/Keys.h"

#include "gui/Event.h"
#include "gui/Key.h"
#include "gui/StringUtils.h"

#include <array>
#include <utility>

namespace NGrid {

namespace {

constexpr std::int32_t kFirstSpecialKey = 0x01000000;

// Read at run time: the GUI layer's keys are built when its module loads.
int engineKeyOf(std::int32_t guiCode) {
    using lt::gui::CKey;
    // Two GUI keys can map to one engine code (Tab and Backtab, Return and Enter). The search
    // stops at the first entry whose GUI code matches.
    const std::array<std::pair<const CKey*, int>, 17> table{{{&CKey::Tab, NKey::tab},
                                                             {&CKey::Backtab, NKey::tab},
                                                             {&CKey::Return, NKey::enter},
                                                             {&CKey::Enter, NKey::enter},
                                                             {&CKey::Space, NKey::space},
                                                             {&CKey::F2, NKey::edit},
                                                             {&CKey::Delete, NKey::del},
                                                             {&CKey::Home, NKey::home},
                                                             {&CKey::End, NKey::end},
                                                             {&CKey::PageUp, NKey::pageUp},
                                                             {&CKey::PageDown, NKey::pageDown},
                                                             {&CKey::Left, NKey::left},
                                                             {&CKey::Right, NKey::right},
                                                             {&CKey::Up, NKey::up},
                                                             {&CKey::Down, NKey::down},
                                                             {&CKey::Escape, NKey::cancelEdit},
                                                             {&CKey::Menu, NKey::contextMenu}}};
    for (const auto& [key, code] : table)
        if (key->code() == guiCode)
            return code;
    // -1 marks an unmapped key, and keyEventData then keeps the GUI code as the key.
    return -1;
}

} // namespace

SKeyEventData keyEventData(const lt::gui::CKeyEvent& event, int viewport) {
    const std::int32_t guiCode = event.key().code();
    const int mapped = engineKeyOf(guiCode);
    SKeyEventData data;
    data.viewport = viewport;
    data.key = mapped != -1 ? mapped : guiCode;
    // Only a code in the character range that is unmapped or Space carries a character. For
    // example, a letter key with code 67 gives key 67 and character 67, and Space gives its engine
    // code with character 32. Tab, being mapped, gives character -1 whatever its GUI code.
    const bool character = guiCode >= 0 && guiCode < kFirstSpecialKey;
    data.character = character && (mapped == -1 || mapped == NKey::space) ? guiCode : NKey::noCharacter;
    // Only Shift and Ctrl are carried, so an Alt press shows no modifier bit.
    data.modifiers = (event.shiftDown() ? NKey::shiftModifier : 0) | (event.controlDown() ? NKey::ctrlModifier : 0);
    data.pressed = event.isPressed();
    // Empty text is returned as is and is not converted.
    data.text = event.text().empty() ? std::string() : lt::toNarrow(event.text());
    return data;
}

} // namespace NGrid
