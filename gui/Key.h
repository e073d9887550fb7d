#pragma once

#include "gui/GuiExport.h"
#include "gui/StringEnum.h"

#include <cstdint>
#include <string>

namespace lt::gui {

// A key: its code and its name. Printable keys carry the code of their character (letters that of the capital);
// the others codes from 0x01000000 up. Equal when code and name are equal; ordered by code alone.
class NOL_GUI_API CKey {
public:
    CKey(std::int32_t code, const std::wstring& name) : m_code(code), m_name(name) {}

    std::int32_t code() const { return m_code; }
    const std::wstring& name() const { return m_name; }

    friend bool operator==(const CKey& a, const CKey& b) { return a.m_code == b.m_code && a.m_name == b.m_name; }
    friend bool operator<(const CKey& a, const CKey& b) { return a.m_code < b.m_code; }

    // The 318 named keys, in the order of the key table. Identifiers are the names, except the digit keys
    // (Digit0 for "0"). None (-1) is the key of a new key event, unknown is 0x01FFFFFF. Space and Any share the
    // code 0x20, and the code lookup answers Any for it. The names keep their odd spellings ("Deam_Grave",
    // "Deam_Voicem_Sound"). Built when the module is loaded: read them at run time, not from another static
    // initialiser.
    static const CKey None;
    static const CKey Escape, Tab, Backtab, Backspace, Return, Enter, Insert, Delete, Pause, Print, SysReq, Clear;
    static const CKey Home, End, Left, Up, Right, Down, PageUp, PageDown;
    static const CKey Shift, Control, Meta, Alt;
    static const CKey AltGr;
    static const CKey CapsLock, NumLock, ScrollLock;
    static const CKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16, F17, F18, F19, F20, F21,
        F22, F23, F24, F25, F26, F27, F28, F29, F30, F31, F32, F33, F34, F35, Super_L, Super_R, Menu, Hyper_L, Hyper_R,
        Help, Direction_L;
    static const CKey Direction_R;
    static const CKey Space;
    static const CKey Any, Exclam, QuoteDbl, NumberSign, Dollar, Percent, Ampersand, Apostrophe, ParenLeft, ParenRight,
        Asterisk, Plus, Comma, Minus, Period, Slash, Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7,
        Digit8, Digit9, Colon, Semicolon, Less, Equal, Greater, Question, At, A, B, C, D, E, F, G, H, I, J, K, L, M, N,
        O, P, Q, R, S, T, U, V, W, X, Y, Z, BracketLeft, Backslash, BracketRight, AsciiCircum, Underscore, QuoteLeft;
    static const CKey BraceLeft, Bar, BraceRight, AsciiTilde;
    static const CKey nobreakspace, exclamdown, cent, sterling, currency, yen, brokenbar, section, diaeresis, copyright,
        ordfeminine, guillemotleft, notsign, hyphen, registered, macron, degree, plusminus, twosuperior, threesuperior,
        acute, mu, paragraph, periodcentered, cedilla, onesuperior, masculine, guillemotright, onequarter, onehalf,
        threequarters, questiondown, Agrave, Aacute, Acircumflex, Atilde, Adiaeresis, Aring, AE, Ccedilla, Egrave,
        Eacute, Ecircumflex, Ediaeresis, Igrave, Iacute, Icircumflex, Idiaeresis, ETH, Ntilde, Ograve, Oacute,
        Ocircumflex, Otilde, Odiaeresis, multiply, Ooblique, Ugrave, Uacute, Ucircumflex, Udiaeresis, Yacute, THORN,
        ssharp;
    static const CKey division;
    static const CKey ydiaeresis;
    static const CKey Multi_key;
    static const CKey Codeinput;
    static const CKey SingleCandidate, MultipleCandidate, PreviousCandidate;
    static const CKey Mode_switch;
    static const CKey Kanji, Muhenkan, Henkan, Romaji, Hiragana, Katakana, Hiragana_Katakana, Zenkaku, Hankaku,
        Zenkaku_Hankaku, Touroku, Massyo, Kana_Lock, Kana_Shift, Eisu_Shift, Eisu_toggle, Hangul, Hangul_Start,
        Hangul_End, Hangul_Hanja, Hangul_Jamo, Hangul_Romaja;
    static const CKey Hangul_Jeonja, Hangul_Banja, Hangul_PreHanja, Hangul_PostHanja;
    static const CKey Hangul_Special;
    static const CKey Deam_Grave, Deam_Acute, Deam_Circumflex, Deam_Tilde, Deam_Macron, Deam_Breve, Deam_Abovedot,
        Deam_Diaeresis, Deam_Abovering, Deam_Doubleacute, Deam_Caron, Deam_Cedilla, Deam_Ogonek, Deam_Iota,
        Deam_Voicem_Sound, Deam_Semivoicem_Sound, Deam_Belowdot, Deam_Hook, Deam_Horn;
    static const CKey Back, Forward, Stop, Refresh;
    static const CKey VolumeDown, VolumeMute, VolumeUp, BassBoost, BassUp, BassDown, TrebleUp, TrebleDown;
    static const CKey MediaPlay, MediaStop, MediaPrevious, MediaNext, MediaRecord;
    static const CKey HomePage, Favorites, Search, Standby, OpenUrl;
    static const CKey LaunchMail, LaunchMedia, Launch0, Launch1, Launch2, Launch3, Launch4, Launch5, Launch6, Launch7,
        Launch8, Launch9, LaunchA, LaunchB, LaunchC, LaunchD, LaunchE, LaunchF;
    static const CKey MediaLast;
    static const CKey unknown;
    static const CKey Call;
    static const CKey Context1, Context2, Context3, Context4;
    static const CKey Flip;
    static const CKey Hangup;
    static const CKey No;
    static const CKey Select, Yes;
    static const CKey Execute;
    static const CKey Printer;
    static const CKey Play;
    static const CKey Sleep;
    static const CKey Zoom;
    static const CKey Cancel;

private:
    std::int32_t m_code;
    std::wstring m_name;
};

// The key of a key code: a copy of the table's key, the last row of the code when two share it (0x20 gives Any);
// code 0 with an empty name when no row has the code.
NOL_GUI_API CKey keyFromCode(std::int32_t code);

// The key of a native virtual-key code (the wParam of a key-down or key-up message). Keys the keyboard map knows
// come from it (0x0D, also the keypad's Enter, gives Return; the numeric keypad gives the digits and operators);
// any other code is looked up as a key code, so the main keyboard's digits give "0" to "9", the space bar Any and
// 0xBA "masculine", and a code in no table gives code 0 with an empty name.
NOL_GUI_API CKey keyFromVirtualKey(std::int32_t virtualKey);

// The button a mouse event is about: Button when none in particular.
class NOL_GUI_API CMouseButton : public CStringEnum<CMouseButton> {
public:
    using CStringEnum::CStringEnum;
    static const CMouseButton Button, Left, Right, Middle;
};

} // namespace lt::gui
