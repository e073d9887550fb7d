/*
 * Tests key lookups against the key table, both by numeric key code and by Windows virtual-key
 * code, and how keys compare with each other. Each lookup case gives an input together with the
 * code and name it must produce; an input with no row gives code 0 and an empty name. Virtual keys
 * first go through a keyboard map and fall back to the code lookup when the map has no entry for
 * them. Equality checks both code and name, while ordering uses the code alone.
 */
#include "gui/Key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace NOL::TEST::KeyTest {

using namespace lt::gui;

namespace {

// One lookup: the value passed in, and the key code and name it must give.
struct SLookup {
    std::int32_t input;
    std::int32_t code;
    const wchar_t* name;
};

// Each case runs through the given lookup function, with its input traced in hex so a failure
// names the case.
void expectLookups(CKey (*lookup)(std::int32_t), std::initializer_list<SLookup> cases) {
    for (const SLookup& c : cases) {
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.input);
        const CKey key = lookup(c.input);
        EXPECT_EQ(key.code(), c.code);
        EXPECT_EQ(key.name(), c.name);
    }
}

// Inputs with no row, 0 among them, give code 0 and an empty name, while -1 has its own row, None.
TEST(KeyTest, CodeLookupFindsTheTableRow) {
    expectLookups(keyFromCode, {
                                   {-1, -1, L"None"},
                                   {0x20, 0x20, L"Any"}, // the later of the two rows of 0x20
                                   {0x41, 0x41, L"A"},
                                   {0x60, 0x60, L"QuoteLeft"},
                                   {0x7E, 0x7E, L"AsciiTilde"},
                                   {0xBA, 0xBA, L"masculine"},
                                   {0xDF, 0xDF, L"ssharp"},
                                   {0xF7, 0xF7, L"division"},
                                   {0xFF, 0xFF, L"ydiaeresis"},
                                   {0x01000004, 0x01000004, L"Return"},
                                   {0x01000005, 0x01000005, L"Enter"},
                                   {0x01001103, 0x01001103, L"AltGr"},
                                   {0x01000060, 0x01000060, L"Direction_R"},
                                   {0x01000052, 0x01000052, L"F35"},
                                   {0x0100125E, 0x0100125E, L"Deam_Voicem_Sound"},
                                   {0x0100125F, 0x0100125F, L"Deam_Semivoicem_Sound"},
                                   {0x01001136, 0x01001136, L"Hangul_Romaja"},
                                   {0x0100FFFF, 0x0100FFFF, L"MediaLast"},
                                   {0x01FFFFFF, 0x01FFFFFF, L"unknown"},
                                   {0x01020001, 0x01020001, L"Cancel"},
                                   {0x01010001, 0x01010001, L"Yes"},
                                   // No row has these codes.
                                   {5, 0, L""},
                                   {0x7F, 0, L""},
                                   {0xF8, 0, L""},
                                   {0x0100005A, 0, L""},
                                   {0, 0, L""},
                               });
}

TEST(KeyTest, VirtualKeysComeFromTheKeyboardMapOrTheCodeTable) {
    // Mapped keys can take other codes: virtual keys 0x60 to 0x69 give the digit codes 0x30 to
    // 0x39, and both 0x5B and 0x5C give Meta. Codes 0x03 and 0x88 are in neither the map nor the
    // table, so both give code 0.
    expectLookups(keyFromVirtualKey, {
                                         {0x08, 0x01000003, L"Backspace"},
                                         {0x0D, 0x01000004, L"Return"}, // also the keypad's Enter: never "Enter"
                                         {0x1B, 0x01000000, L"Escape"},
                                         {0x12, 0x01000023, L"Alt"},
                                         {0x21, 0x01000016, L"PageUp"},
                                         {0x23, 0x01000011, L"End"},
                                         {0x24, 0x01000010, L"Home"},
                                         {0x28, 0x01000015, L"Down"},
                                         {0x2C, 0x01000009, L"Print"},
                                         {0x2E, 0x01000007, L"Delete"},
                                         {0x5A, 0x5A, L"Z"},
                                         {0x5B, 0x01000022, L"Meta"},
                                         {0x5C, 0x01000022, L"Meta"},
                                         {0x5D, 0x01000055, L"Menu"},
                                         {0x60, 0x30, L"0"},
                                         {0x69, 0x39, L"9"},
                                         {0x6A, 0x2A, L"Asterisk"},
                                         {0x6C, 0x2C, L"Comma"},
                                         {0x6E, 0x2E, L"Period"},
                                         {0x6F, 0x2F, L"Slash"},
                                         {0x70, 0x01000030, L"F1"},
                                         {0x87, 0x01000047, L"F24"},
                                         {0x90, 0x01000025, L"NumLock"},
                                         {0x91, 0x01000026, L"ScrollLock"},
                                         // Not in the keyboard map: looked up as key codes.
                                         {0x20, 0x20, L"Any"},
                                         {0x30, 0x30, L"0"},
                                         {0xBA, 0xBA, L"masculine"},
                                         {0x03, 0, L""},
                                         {0x88, 0, L""},
                                         {0x5E, 0x5E, L"AsciiCircum"},
                                     });
    // The results equal the named constants, so they carry the same name as well as the same code.
    EXPECT_EQ(keyFromVirtualKey(0x0D), CKey::Return);
    EXPECT_EQ(keyFromVirtualKey(0x1B), CKey::Escape);
}

TEST(KeyTest, EqualityComparesCodeAndNameOrderingTheCodeAlone) {
    EXPECT_EQ(CKey::Space.code(), 0x20);
    EXPECT_EQ(CKey::Space.name(), L"Space");
    // Same code 0x20 but a different name, so the keys are not equal: equality checks the name
    // too.
    EXPECT_FALSE(keyFromCode(0x20) == CKey::Space);
    EXPECT_EQ(keyFromCode(0x20), CKey::Any);
    EXPECT_FALSE(CKey(0x41, L"A") == CKey(0x41, L"a"));
    EXPECT_TRUE(CKey::A < CKey::Escape);
    // Neither key orders before the other, because ordering uses the code alone.
    EXPECT_FALSE(CKey::Space < CKey::Any);
    EXPECT_FALSE(CKey::Any < CKey::Space);

    // Copy construction and assignment carry the name along with the code.
    CKey copy = CKey::Deam_Grave;
    EXPECT_EQ(copy.name(), L"Deam_Grave");
    copy = CKey::Digit7;
    EXPECT_EQ(copy, CKey(0x37, L"7"));
    EXPECT_EQ(CKey::None.code(), -1);
    EXPECT_EQ(CKey::ydiaeresis.code(), 0xFF);
    EXPECT_EQ(CKey::Hangul_Special.code(), 0x0100113F);
    EXPECT_EQ(CKey::Zoom.code(), 0x01020006);
}

} // namespace

} // namespace NOL::TEST::KeyTest
