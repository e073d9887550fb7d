/*
 * Maps key codes and virtual-key codes to CKey values that carry a code and a wide name, and
 * defines the named key and mouse-button constants. A single X-macro table of identifier, code and
 * name feeds two things: the constexpr row array used for lookups and the CKey static constants,
 * so each key is written only once. keyFromCode searches a map built lazily from those rows.
 * keyFromVirtualKey first translates through a table of virtual-key ranges and then hands the
 * resulting code to keyFromCode. Two static_asserts pin the number of rows and of mapped virtual
 * keys, so any edit to either table must also update its count.
 */
#include "gui/Key.h"

#include <iterator>
#include <map>

namespace lt::gui {

namespace {

// The key table, in its order: identifier, code, name.
// clang-format off
#define LT_GUI_KEY_TABLE(KEY) \
    KEY(None, -1, "None") \
    KEY(Escape, 0x01000000, "Escape") \
    KEY(Tab, 0x01000001, "Tab") \
    KEY(Backtab, 0x01000002, "Backtab") \
    KEY(Backspace, 0x01000003, "Backspace") \
    KEY(Return, 0x01000004, "Return") \
    KEY(Enter, 0x01000005, "Enter") \
    KEY(Insert, 0x01000006, "Insert") \
    KEY(Delete, 0x01000007, "Delete") \
    KEY(Pause, 0x01000008, "Pause") \
    KEY(Print, 0x01000009, "Print") \
    KEY(SysReq, 0x0100000A, "SysReq") \
    KEY(Clear, 0x0100000B, "Clear") \
    KEY(Home, 0x01000010, "Home") \
    KEY(End, 0x01000011, "End") \
    KEY(Left, 0x01000012, "Left") \
    KEY(Up, 0x01000013, "Up") \
    KEY(Right, 0x01000014, "Right") \
    KEY(Down, 0x01000015, "Down") \
    KEY(PageUp, 0x01000016, "PageUp") \
    KEY(PageDown, 0x01000017, "PageDown") \
    KEY(Shift, 0x01000020, "Shift") \
    KEY(Control, 0x01000021, "Control") \
    KEY(Meta, 0x01000022, "Meta") \
    KEY(Alt, 0x01000023, "Alt") \
    KEY(AltGr, 0x01001103, "AltGr") \
    KEY(CapsLock, 0x01000024, "CapsLock") \
    KEY(NumLock, 0x01000025, "NumLock") \
    KEY(ScrollLock, 0x01000026, "ScrollLock") \
    KEY(F1, 0x01000030, "F1") \
    KEY(F2, 0x01000031, "F2") \
    KEY(F3, 0x01000032, "F3") \
    KEY(F4, 0x01000033, "F4") \
    KEY(F5, 0x01000034, "F5") \
    KEY(F6, 0x01000035, "F6") \
    KEY(F7, 0x01000036, "F7") \
    KEY(F8, 0x01000037, "F8") \
    KEY(F9, 0x01000038, "F9") \
    KEY(F10, 0x01000039, "F10") \
    KEY(F11, 0x0100003A, "F11") \
    KEY(F12, 0x0100003B, "F12") \
    KEY(F13, 0x0100003C, "F13") \
    KEY(F14, 0x0100003D, "F14") \
    KEY(F15, 0x0100003E, "F15") \
    KEY(F16, 0x0100003F, "F16") \
    KEY(F17, 0x01000040, "F17") \
    KEY(F18, 0x01000041, "F18") \
    KEY(F19, 0x01000042, "F19") \
    KEY(F20, 0x01000043, "F20") \
    KEY(F21, 0x01000044, "F21") \
    KEY(F22, 0x01000045, "F22") \
    KEY(F23, 0x01000046, "F23") \
    KEY(F24, 0x01000047, "F24") \
    KEY(F25, 0x01000048, "F25") \
    KEY(F26, 0x01000049, "F26") \
    KEY(F27, 0x0100004A, "F27") \
    KEY(F28, 0x0100004B, "F28") \
    KEY(F29, 0x0100004C, "F29") \
    KEY(F30, 0x0100004D, "F30") \
    KEY(F31, 0x0100004E, "F31") \
    KEY(F32, 0x0100004F, "F32") \
    KEY(F33, 0x01000050, "F33") \
    KEY(F34, 0x01000051, "F34") \
    KEY(F35, 0x01000052, "F35") \
    KEY(Super_L, 0x01000053, "Super_L") \
    KEY(Super_R, 0x01000054, "Super_R") \
    KEY(Menu, 0x01000055, "Menu") \
    KEY(Hyper_L, 0x01000056, "Hyper_L") \
    KEY(Hyper_R, 0x01000057, "Hyper_R") \
    KEY(Help, 0x01000058, "Help") \
    KEY(Direction_L, 0x01000059, "Direction_L") \
    KEY(Direction_R, 0x01000060, "Direction_R") \
    KEY(Space, 0x20, "Space") \
    KEY(Any, 0x20, "Any") \
    KEY(Exclam, 0x21, "Exclam") \
    KEY(QuoteDbl, 0x22, "QuoteDbl") \
    KEY(NumberSign, 0x23, "NumberSign") \
    KEY(Dollar, 0x24, "Dollar") \
    KEY(Percent, 0x25, "Percent") \
    KEY(Ampersand, 0x26, "Ampersand") \
    KEY(Apostrophe, 0x27, "Apostrophe") \
    KEY(ParenLeft, 0x28, "ParenLeft") \
    KEY(ParenRight, 0x29, "ParenRight") \
    KEY(Asterisk, 0x2A, "Asterisk") \
    KEY(Plus, 0x2B, "Plus") \
    KEY(Comma, 0x2C, "Comma") \
    KEY(Minus, 0x2D, "Minus") \
    KEY(Period, 0x2E, "Period") \
    KEY(Slash, 0x2F, "Slash") \
    KEY(Digit0, 0x30, "0") \
    KEY(Digit1, 0x31, "1") \
    KEY(Digit2, 0x32, "2") \
    KEY(Digit3, 0x33, "3") \
    KEY(Digit4, 0x34, "4") \
    KEY(Digit5, 0x35, "5") \
    KEY(Digit6, 0x36, "6") \
    KEY(Digit7, 0x37, "7") \
    KEY(Digit8, 0x38, "8") \
    KEY(Digit9, 0x39, "9") \
    KEY(Colon, 0x3A, "Colon") \
    KEY(Semicolon, 0x3B, "Semicolon") \
    KEY(Less, 0x3C, "Less") \
    KEY(Equal, 0x3D, "Equal") \
    KEY(Greater, 0x3E, "Greater") \
    KEY(Question, 0x3F, "Question") \
    KEY(At, 0x40, "At") \
    KEY(A, 0x41, "A") \
    KEY(B, 0x42, "B") \
    KEY(C, 0x43, "C") \
    KEY(D, 0x44, "D") \
    KEY(E, 0x45, "E") \
    KEY(F, 0x46, "F") \
    KEY(G, 0x47, "G") \
    KEY(H, 0x48, "H") \
    KEY(I, 0x49, "I") \
    KEY(J, 0x4A, "J") \
    KEY(K, 0x4B, "K") \
    KEY(L, 0x4C, "L") \
    KEY(M, 0x4D, "M") \
    KEY(N, 0x4E, "N") \
    KEY(O, 0x4F, "O") \
    KEY(P, 0x50, "P") \
    KEY(Q, 0x51, "Q") \
    KEY(R, 0x52, "R") \
    KEY(S, 0x53, "S") \
    KEY(T, 0x54, "T") \
    KEY(U, 0x55, "U") \
    KEY(V, 0x56, "V") \
    KEY(W, 0x57, "W") \
    KEY(X, 0x58, "X") \
    KEY(Y, 0x59, "Y") \
    KEY(Z, 0x5A, "Z") \
    KEY(BracketLeft, 0x5B, "BracketLeft") \
    KEY(Backslash, 0x5C, "Backslash") \
    KEY(BracketRight, 0x5D, "BracketRight") \
    KEY(AsciiCircum, 0x5E, "AsciiCircum") \
    KEY(Underscore, 0x5F, "Underscore") \
    KEY(QuoteLeft, 0x60, "QuoteLeft") \
    KEY(BraceLeft, 0x7B, "BraceLeft") \
    KEY(Bar, 0x7C, "Bar") \
    KEY(BraceRight, 0x7D, "BraceRight") \
    KEY(AsciiTilde, 0x7E, "AsciiTilde") \
    KEY(nobreakspace, 0xA0, "nobreakspace") \
    KEY(exclamdown, 0xA1, "exclamdown") \
    KEY(cent, 0xA2, "cent") \
    KEY(sterling, 0xA3, "sterling") \
    KEY(currency, 0xA4, "currency") \
    KEY(yen, 0xA5, "yen") \
    KEY(brokenbar, 0xA6, "brokenbar") \
    KEY(section, 0xA7, "section") \
    KEY(diaeresis, 0xA8, "diaeresis") \
    KEY(copyright, 0xA9, "copyright") \
    KEY(ordfeminine, 0xAA, "ordfeminine") \
    KEY(guillemotleft, 0xAB, "guillemotleft") \
    KEY(notsign, 0xAC, "notsign") \
    KEY(hyphen, 0xAD, "hyphen") \
    KEY(registered, 0xAE, "registered") \
    KEY(macron, 0xAF, "macron") \
    KEY(degree, 0xB0, "degree") \
    KEY(plusminus, 0xB1, "plusminus") \
    KEY(twosuperior, 0xB2, "twosuperior") \
    KEY(threesuperior, 0xB3, "threesuperior") \
    KEY(acute, 0xB4, "acute") \
    KEY(mu, 0xB5, "mu") \
    KEY(paragraph, 0xB6, "paragraph") \
    KEY(periodcentered, 0xB7, "periodcentered") \
    KEY(cedilla, 0xB8, "cedilla") \
    KEY(onesuperior, 0xB9, "onesuperior") \
    KEY(masculine, 0xBA, "masculine") \
    KEY(guillemotright, 0xBB, "guillemotright") \
    KEY(onequarter, 0xBC, "onequarter") \
    KEY(onehalf, 0xBD, "onehalf") \
    KEY(threequarters, 0xBE, "threequarters") \
    KEY(questiondown, 0xBF, "questiondown") \
    KEY(Agrave, 0xC0, "Agrave") \
    KEY(Aacute, 0xC1, "Aacute") \
    KEY(Acircumflex, 0xC2, "Acircumflex") \
    KEY(Atilde, 0xC3, "Atilde") \
    KEY(Adiaeresis, 0xC4, "Adiaeresis") \
    KEY(Aring, 0xC5, "Aring") \
    KEY(AE, 0xC6, "AE") \
    KEY(Ccedilla, 0xC7, "Ccedilla") \
    KEY(Egrave, 0xC8, "Egrave") \
    KEY(Eacute, 0xC9, "Eacute") \
    KEY(Ecircumflex, 0xCA, "Ecircumflex") \
    KEY(Ediaeresis, 0xCB, "Ediaeresis") \
    KEY(Igrave, 0xCC, "Igrave") \
    KEY(Iacute, 0xCD, "Iacute") \
    KEY(Icircumflex, 0xCE, "Icircumflex") \
    KEY(Idiaeresis, 0xCF, "Idiaeresis") \
    KEY(ETH, 0xD0, "ETH") \
    KEY(Ntilde, 0xD1, "Ntilde") \
    KEY(Ograve, 0xD2, "Ograve") \
    KEY(Oacute, 0xD3, "Oacute") \
    KEY(Ocircumflex, 0xD4, "Ocircumflex") \
    KEY(Otilde, 0xD5, "Otilde") \
    KEY(Odiaeresis, 0xD6, "Odiaeresis") \
    KEY(multiply, 0xD7, "multiply") \
    KEY(Ooblique, 0xD8, "Ooblique") \
    KEY(Ugrave, 0xD9, "Ugrave") \
    KEY(Uacute, 0xDA, "Uacute") \
    KEY(Ucircumflex, 0xDB, "Ucircumflex") \
    KEY(Udiaeresis, 0xDC, "Udiaeresis") \
    KEY(Yacute, 0xDD, "Yacute") \
    KEY(THORN, 0xDE, "THORN") \
    KEY(ssharp, 0xDF, "ssharp") \
    KEY(division, 0xF7, "division") \
    KEY(ydiaeresis, 0xFF, "ydiaeresis") \
    KEY(Multi_key, 0x01001120, "Multi_key") \
    KEY(Codeinput, 0x01001137, "Codeinput") \
    KEY(SingleCandidate, 0x0100113C, "SingleCandidate") \
    KEY(MultipleCandidate, 0x0100113D, "MultipleCandidate") \
    KEY(PreviousCandidate, 0x0100113E, "PreviousCandidate") \
    KEY(Mode_switch, 0x0100117E, "Mode_switch") \
    KEY(Kanji, 0x01001121, "Kanji") \
    KEY(Muhenkan, 0x01001122, "Muhenkan") \
    KEY(Henkan, 0x01001123, "Henkan") \
    KEY(Romaji, 0x01001124, "Romaji") \
    KEY(Hiragana, 0x01001125, "Hiragana") \
    KEY(Katakana, 0x01001126, "Katakana") \
    KEY(Hiragana_Katakana, 0x01001127, "Hiragana_Katakana") \
    KEY(Zenkaku, 0x01001128, "Zenkaku") \
    KEY(Hankaku, 0x01001129, "Hankaku") \
    KEY(Zenkaku_Hankaku, 0x0100112A, "Zenkaku_Hankaku") \
    KEY(Touroku, 0x0100112B, "Touroku") \
    KEY(Massyo, 0x0100112C, "Massyo") \
    KEY(Kana_Lock, 0x0100112D, "Kana_Lock") \
    KEY(Kana_Shift, 0x0100112E, "Kana_Shift") \
    KEY(Eisu_Shift, 0x0100112F, "Eisu_Shift") \
    KEY(Eisu_toggle, 0x01001130, "Eisu_toggle") \
    KEY(Hangul, 0x01001131, "Hangul") \
    KEY(Hangul_Start, 0x01001132, "Hangul_Start") \
    KEY(Hangul_End, 0x01001133, "Hangul_End") \
    KEY(Hangul_Hanja, 0x01001134, "Hangul_Hanja") \
    KEY(Hangul_Jamo, 0x01001135, "Hangul_Jamo") \
    KEY(Hangul_Romaja, 0x01001136, "Hangul_Romaja") \
    KEY(Hangul_Jeonja, 0x01001138, "Hangul_Jeonja") \
    KEY(Hangul_Banja, 0x01001139, "Hangul_Banja") \
    KEY(Hangul_PreHanja, 0x0100113A, "Hangul_PreHanja") \
    KEY(Hangul_PostHanja, 0x0100113B, "Hangul_PostHanja") \
    KEY(Hangul_Special, 0x0100113F, "Hangul_Special") \
    KEY(Deam_Grave, 0x01001250, "Deam_Grave") \
    KEY(Deam_Acute, 0x01001251, "Deam_Acute") \
    KEY(Deam_Circumflex, 0x01001252, "Deam_Circumflex") \
    KEY(Deam_Tilde, 0x01001253, "Deam_Tilde") \
    KEY(Deam_Macron, 0x01001254, "Deam_Macron") \
    KEY(Deam_Breve, 0x01001255, "Deam_Breve") \
    KEY(Deam_Abovedot, 0x01001256, "Deam_Abovedot") \
    KEY(Deam_Diaeresis, 0x01001257, "Deam_Diaeresis") \
    KEY(Deam_Abovering, 0x01001258, "Deam_Abovering") \
    KEY(Deam_Doubleacute, 0x01001259, "Deam_Doubleacute") \
    KEY(Deam_Caron, 0x0100125A, "Deam_Caron") \
    KEY(Deam_Cedilla, 0x0100125B, "Deam_Cedilla") \
    KEY(Deam_Ogonek, 0x0100125C, "Deam_Ogonek") \
    KEY(Deam_Iota, 0x0100125D, "Deam_Iota") \
    KEY(Deam_Voicem_Sound, 0x0100125E, "Deam_Voicem_Sound") \
    KEY(Deam_Semivoicem_Sound, 0x0100125F, "Deam_Semivoicem_Sound") \
    KEY(Deam_Belowdot, 0x01001260, "Deam_Belowdot") \
    KEY(Deam_Hook, 0x01001261, "Deam_Hook") \
    KEY(Deam_Horn, 0x01001262, "Deam_Horn") \
    KEY(Back, 0x01000061, "Back") \
    KEY(Forward, 0x01000062, "Forward") \
    KEY(Stop, 0x01000063, "Stop") \
    KEY(Refresh, 0x01000064, "Refresh") \
    KEY(VolumeDown, 0x01000070, "VolumeDown") \
    KEY(VolumeMute, 0x01000071, "VolumeMute") \
    KEY(VolumeUp, 0x01000072, "VolumeUp") \
    KEY(BassBoost, 0x01000073, "BassBoost") \
    KEY(BassUp, 0x01000074, "BassUp") \
    KEY(BassDown, 0x01000075, "BassDown") \
    KEY(TrebleUp, 0x01000076, "TrebleUp") \
    KEY(TrebleDown, 0x01000077, "TrebleDown") \
    KEY(MediaPlay, 0x01000080, "MediaPlay") \
    KEY(MediaStop, 0x01000081, "MediaStop") \
    KEY(MediaPrevious, 0x01000082, "MediaPrevious") \
    KEY(MediaNext, 0x01000083, "MediaNext") \
    KEY(MediaRecord, 0x01000084, "MediaRecord") \
    KEY(HomePage, 0x01000090, "HomePage") \
    KEY(Favorites, 0x01000091, "Favorites") \
    KEY(Search, 0x01000092, "Search") \
    KEY(Standby, 0x01000093, "Standby") \
    KEY(OpenUrl, 0x01000094, "OpenUrl") \
    KEY(LaunchMail, 0x010000A0, "LaunchMail") \
    KEY(LaunchMedia, 0x010000A1, "LaunchMedia") \
    KEY(Launch0, 0x010000A2, "Launch0") \
    KEY(Launch1, 0x010000A3, "Launch1") \
    KEY(Launch2, 0x010000A4, "Launch2") \
    KEY(Launch3, 0x010000A5, "Launch3") \
    KEY(Launch4, 0x010000A6, "Launch4") \
    KEY(Launch5, 0x010000A7, "Launch5") \
    KEY(Launch6, 0x010000A8, "Launch6") \
    KEY(Launch7, 0x010000A9, "Launch7") \
    KEY(Launch8, 0x010000AA, "Launch8") \
    KEY(Launch9, 0x010000AB, "Launch9") \
    KEY(LaunchA, 0x010000AC, "LaunchA") \
    KEY(LaunchB, 0x010000AD, "LaunchB") \
    KEY(LaunchC, 0x010000AE, "LaunchC") \
    KEY(LaunchD, 0x010000AF, "LaunchD") \
    KEY(LaunchE, 0x010000B0, "LaunchE") \
    KEY(LaunchF, 0x010000B1, "LaunchF") \
    KEY(MediaLast, 0x0100FFFF, "MediaLast") \
    KEY(unknown, 0x01FFFFFF, "unknown") \
    KEY(Call, 0x01100004, "Call") \
    KEY(Context1, 0x01100000, "Context1") \
    KEY(Context2, 0x01100001, "Context2") \
    KEY(Context3, 0x01100002, "Context3") \
    KEY(Context4, 0x01100003, "Context4") \
    KEY(Flip, 0x01100006, "Flip") \
    KEY(Hangup, 0x01100005, "Hangup") \
    KEY(No, 0x01010002, "No") \
    KEY(Select, 0x01010000, "Select") \
    KEY(Yes, 0x01010001, "Yes") \
    KEY(Execute, 0x01020003, "Execute") \
    KEY(Printer, 0x01020002, "Printer") \
    KEY(Play, 0x01020005, "Play") \
    KEY(Sleep, 0x01020004, "Sleep") \
    KEY(Zoom, 0x01020006, "Zoom") \
    KEY(Cancel, 0x01020001, "Cancel")
// clang-format on

struct SKeyRow {
    // The key code as the table gives it. None uses -1, the character keys use single-byte values,
    // and every other key uses a value from 0x01000000 up.
    std::int32_t code;
    // Points at a wide string literal produced by the row macro. The literal has static storage,
    // so the pointer stays valid for the lookup map and for every CKey made from it.
    const wchar_t* name;
};

// Expands one table entry into a row: the identifier is dropped and the name gets an L prefix to
// become a wide literal. For example, KEY(Tab, 0x01000001, "Tab") becomes SKeyRow{0x01000001,
// L"Tab"}.
#define LT_GUI_KEY_ROW(identifier, code, name) SKeyRow{code, L##name},
// Keeps the table's order, which decides which name survives in keyFromCode when two rows share a
// code.
constexpr SKeyRow keyRows[] = {LT_GUI_KEY_TABLE(LT_GUI_KEY_ROW)};
#undef LT_GUI_KEY_ROW
// Breaks the build if a row is added to or removed from the table without this count being updated
// to match.
static_assert(std::size(keyRows) == 318);

// The keyboard map: virtual-key codes (first and last) to key codes rising by one along the range.
struct SVirtualKeyRange {
    // First and last virtual key of the range, both inclusive. The ranges are listed in rising
    // order of virtual key and none overlaps another.
    std::int32_t firstVirtualKey;
    std::int32_t lastVirtualKey;
    // The key code for firstVirtualKey; each later virtual key in the range adds one. For example,
    // in {0x25, 0x28, 0x01000012} the virtual key 0x27 gives 0x01000012 + 2 = 0x01000014, which is
    // Right.
    std::int32_t firstCode;
};

// Virtual keys absent here are passed unchanged to keyFromCode by keyFromVirtualKey. That is how
// the digit row 0x30 to 0x39 resolves, since those virtual-key codes equal their key codes. Both
// Windows keys map to the same Meta code, so left and right cannot be told apart once translated.
constexpr SVirtualKeyRange virtualKeyRanges[] = {
    {0x08, 0x08, 0x01000003}, // Backspace
    {0x09, 0x09, 0x01000001}, // Tab
    {0x0C, 0x0C, 0x0100000B}, // Clear
    {0x0D, 0x0D, 0x01000004}, // Return, also the keypad's Enter
    {0x10, 0x10, 0x01000020}, // Shift
    {0x11, 0x11, 0x01000021}, // Control
    {0x12, 0x12, 0x01000023}, // Alt
    {0x13, 0x13, 0x01000008}, // Pause
    {0x14, 0x14, 0x01000024}, // CapsLock
    {0x1B, 0x1B, 0x01000000}, // Escape
    {0x21, 0x22, 0x01000016}, // PageUp, PageDown
    {0x23, 0x23, 0x01000011}, // End
    {0x24, 0x24, 0x01000010}, // Home
    {0x25, 0x28, 0x01000012}, // Left, Up, Right, Down
    {0x2C, 0x2C, 0x01000009}, // Print
    {0x2D, 0x2E, 0x01000006}, // Insert, Delete
    {0x41, 0x5A, 0x41},       // A to Z
    {0x5B, 0x5B, 0x01000022}, // the left Windows key: Meta
    {0x5C, 0x5C, 0x01000022}, // the right one: Meta
    {0x5D, 0x5D, 0x01000055}, // Menu
    {0x60, 0x69, 0x30},       // the keypad's 0 to 9
    {0x6A, 0x6F, 0x2A},       // the keypad's Asterisk, Plus, Comma (separator), Minus, Period, Slash
    {0x70, 0x87, 0x01000030}, // F1 to F24
    {0x90, 0x90, 0x01000025}, // NumLock
    {0x91, 0x91, 0x01000026}, // ScrollLock
};

// Counts the virtual keys the ranges cover, adding lastVirtualKey - firstVirtualKey + 1 for each
// range. It is constexpr so the static_assert below can check the total at compile time.
constexpr std::int32_t mappedVirtualKeys() {
    std::int32_t count = 0;
    for (const SVirtualKeyRange& range : virtualKeyRanges)
        count += range.lastVirtualKey - range.firstVirtualKey + 1;
    return count;
}
// The 92 breaks down as ten single keys up to Escape, eleven for the page, end, home, arrow,
// print, insert and delete block, and 26 letters. Then come three for the two Windows keys and
// Menu, ten plus six for the keypad, 24 function keys and the two lock keys. A range written with
// its last key below its first would add zero or less and trip this check.
static_assert(mappedVirtualKeys() == 92);

} // namespace

// Defines one CKey static constant per table row, named by the identifier and holding the row's
// code and wide name. Shared codes still yield separate constants, so CKey::Space and CKey::Any
// both exist with code 0x20 but carry different names.
#define LT_GUI_KEY_CONSTANT(identifier, code, name) const CKey CKey::identifier{code, L##name};
LT_GUI_KEY_TABLE(LT_GUI_KEY_CONSTANT)
#undef LT_GUI_KEY_CONSTANT

CKey keyFromCode(std::int32_t code) {
    // Built from the constant rows on first use, so a lookup never waits for the key constants. A later row
    // replaces an earlier one of the same code.
    static const std::map<std::int32_t, const wchar_t*> byCode = [] {
        // The lambda runs only on the first call. The language guarantees this function-local
        // static is initialised exactly once, even when first calls arrive concurrently; after
        // that every lookup only reads the map.
        std::map<std::int32_t, const wchar_t*> map;
        // Rows are inserted in table order. Space and Any both have code 0x20, so Any, coming
        // later, is kept and keyFromCode(0x20) returns the name Any. Likewise
        // keyFromVirtualKey(0x20) falls through to this and also yields Any.
        for (const SKeyRow& row : keyRows)
            map.insert_or_assign(row.code, row.name);
        return map;
    }();
    const auto found = byCode.find(code);
    // A code found in no row yields code 0 with an empty name, which is not the None row (None has
    // code -1). A hit returns the stored code with its row's name; for example, 0x01000030 gives
    // F1 and -1 gives None.
    return found == byCode.end() ? CKey(0, std::wstring()) : CKey(found->first, found->second);
}

// Translates a virtual-key code through the ranges, then looks up the resulting key code's name
// with keyFromCode. For example, 0x6D lies in {0x6A, 0x6F, 0x2A}, so it becomes 0x2A + 3 = 0x2D,
// which is Minus. Likewise 0x87 becomes 0x01000030 + 0x17 = 0x01000047, which is F24. A keypad
// digit such as 0x63 becomes 0x30 + 3 = 0x33, named 3, the same key as the top-row digit.
CKey keyFromVirtualKey(std::int32_t virtualKey) {
    // A linear scan in listed order. Because the ranges are disjoint, at most one can match, so
    // their order never changes the result; only the first match is used.
    for (const SVirtualKeyRange& range : virtualKeyRanges) {
        if (virtualKey >= range.firstVirtualKey && virtualKey <= range.lastVirtualKey)
            return keyFromCode(range.firstCode + (virtualKey - range.firstVirtualKey));
    }
    // Outside every range, the virtual key is taken as a key code itself. For example, 0x35 gives
    // the key named 5. A value found in neither a range nor a row, such as 0x01, gives code 0 and
    // an empty name.
    return keyFromCode(virtualKey);
}

// Each mouse-button constant is built from its name alone; unlike the keys, no code is stored and
// no lookup table exists for buttons.
const CMouseButton CMouseButton::Button{"Button"};
const CMouseButton CMouseButton::Left{"Left"};
const CMouseButton CMouseButton::Right{"Right"};
const CMouseButton CMouseButton::Middle{"Middle"};

} // namespace lt::gui
