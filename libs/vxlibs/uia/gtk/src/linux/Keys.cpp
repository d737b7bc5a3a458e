/*
 * Translates X11 key codes and key symbols into the toolkit's key values, through two static
 * tables indexed by key code: one for what a key means on the layout, one for its position as a
 * scan value. initWithLayout fills them in order: fixed keys, US positions, then the characters
 * the reader reports. convertKeyEvent tries the key symbol first and falls back on the tables
 * through toUIA, so those lookups need the tables filled beforehand.
 */
#include "vx/uia/backend/Keys.h"

#include "vx/uia/EventData.h"

#include <glib.h>

namespace VX::UIA::DETAIL
{

std::array<std::uint32_t, Keys::s_nTableSize> Keys::s_aLayout{};
std::array<std::uint32_t, Keys::s_nTableSize> Keys::s_aScan{};
bool Keys::s_bInitialized = false;

namespace
{

struct tKeyEntry
{
    // In s_aSpecialSymbols this holds a key symbol, not a key code.
    unsigned keycode;
    std::uint32_t code;
};

// X11 key codes of a PC keyboard (evdev + 8) that mean the same key on every layout.
constexpr tKeyEntry s_aFixedKeys[] = {
    {9, Keys::eKeyEscape},
    {22, Keys::eKeyBackspace},
    {23, Keys::eKeyTab},
    {36, Keys::eKeyReturn},
    {119, Keys::eKeyDelete},
    {110, Keys::eKeyHome},
    {115, Keys::eKeyEnd},
    {112, Keys::eKeyPageUp},
    {117, Keys::eKeyPageDown},
    {106, s_nKeypadFlag | '/'},
    {63, s_nKeypadFlag | '*'},
    {82, s_nKeypadFlag | '-'},
    {86, s_nKeypadFlag | '+'},
    {91, s_nKeypadFlag | ','},
    {104, s_nKeypadFlag | Keys::eKeyReturn},
    {125, s_nKeypadFlag | '='},
    {111, Keys::eKeyUp},
    {116, Keys::eKeyDown},
    {113, Keys::eKeyLeft},
    {114, Keys::eKeyRight},
    {19, '0'},
    {10, '1'},
    {11, '2'},
    {12, '3'},
    {13, '4'},
    {14, '5'},
    {15, '6'},
    {16, '7'},
    {17, '8'},
    {18, '9'},
    {90, s_nKeypadFlag | '0'},
    {87, s_nKeypadFlag | '1'},
    {88, s_nKeypadFlag | '2'},
    {89, s_nKeypadFlag | '3'},
    {83, s_nKeypadFlag | '4'},
    {84, s_nKeypadFlag | '5'},
    {85, s_nKeypadFlag | '6'},
    {79, s_nKeypadFlag | '7'},
    {80, s_nKeypadFlag | '8'},
    {81, s_nKeypadFlag | '9'},
    {67, Keys::eKeyF1 + 0},
    {68, Keys::eKeyF1 + 1},
    {69, Keys::eKeyF1 + 2},
    {70, Keys::eKeyF1 + 3},
    {71, Keys::eKeyF1 + 4},
    {72, Keys::eKeyF1 + 5},
    {73, Keys::eKeyF1 + 6},
    {74, Keys::eKeyF1 + 7},
    {75, Keys::eKeyF1 + 8},
    {76, Keys::eKeyF1 + 9},
    {95, Keys::eKeyF1 + 10},
    {96, Keys::eKeyF1 + 11},
};

// The keys' positions on a US keyboard (scan values); the grave accent key has none.
constexpr tKeyEntry s_aUSPositions[] = {
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {43, 'H'}, {42, 'G'}, {52, 'Z'}, {53, 'X'},
    {54, 'C'}, {55, 'V'}, {94, '~'}, {56, 'B'}, {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'},
    {29, 'Y'}, {28, 'T'}, {21, '='}, {20, '-'}, {35, ']'}, {32, 'O'}, {30, 'U'}, {34, '['},
    {31, 'I'}, {33, 'P'}, {46, 'L'}, {44, 'J'}, {48, '"'}, {45, 'K'}, {47, ';'}, {51, '\\'},
    {59, ','}, {61, '/'}, {57, 'N'}, {58, 'M'}, {60, '.'}, {65, ' '},
};

// X11 key symbols that stand for the special keys whatever the key code.
constexpr tKeyEntry s_aSpecialSymbols[] = {
    {0xff08, Keys::eKeyBackspace}, {0xff09, Keys::eKeyTab},    {0xfe20, Keys::eKeyTab},
    {0xff0d, Keys::eKeyReturn},    {0xff1b, Keys::eKeyEscape}, {0xff52, Keys::eKeyUp},
    {0xff54, Keys::eKeyDown},      {0xff51, Keys::eKeyLeft},   {0xff53, Keys::eKeyRight},
    {0xff63, Keys::eKeyInsert},    {0xffff, Keys::eKeyDelete}, {0xff50, Keys::eKeyHome},
    {0xff57, Keys::eKeyEnd},       {0xff55, Keys::eKeyPageUp}, {0xff56, Keys::eKeyPageDown},
    {0xff0b, Keys::eKeyClear},
};

constexpr unsigned s_nF1Symbol = 0xffbe;
constexpr unsigned s_nF12Symbol = 0xffc9;
constexpr unsigned s_nFirstKeycode = 8;

} // namespace

bool Keys::initWithLayout(const tLayoutReader& reader)
{
    // A later call keeps the tables as they are, whatever reader it brings; taking up another
    // layout needs deInit first.
    if (s_bInitialized)
        return true;
    s_aLayout.fill(0);
    s_aScan.fill(0);
    // These go in first because the layout loop below skips entries that are not 0: key code 10
    // stays '1' even where the layout types '&' there.
    for (const tKeyEntry& entry : s_aFixedKeys)
        add(entry.code, entry.keycode, true);
    // Written directly, since add would fill the layout table too and keep the reader from
    // deciding: key code 24 has scan 'Q', yet means 'A' where the reader gives 'a'.
    for (const tKeyEntry& entry : s_aUSPositions)
        s_aScan[entry.keycode] = entry.code;
    // Without a reader the character keys keep 0 in the layout table, and convertKeyEvent falls
    // back on the typed ASCII character.
    if (reader)
    {
        for (unsigned keycode = s_nFirstKeycode; keycode < s_nTableSize; ++keycode)
        {
            if (s_aLayout[keycode] != 0)
                continue;
            const char32_t typed = reader(keycode);
            // One UTF-16 unit, no control character: the layout's character, capitalised.
            if (typed >= 0x20 && typed <= 0xFFFF)
                s_aLayout[keycode] =
                    static_cast<std::uint32_t>(g_unichar_toupper(static_cast<gunichar>(typed)));
        }
    }
    s_bInitialized = true;
    return true;
}

void Keys::deInit()
{
    // The tables keep their contents, so lookups still answer from them until the next
    // initWithLayout clears and refills them.
    s_bInitialized = false;
}

void Keys::add(std::uint32_t code, unsigned keycode, bool alsoScan)
{
    if (keycode >= s_nTableSize)
        return;
    s_aLayout[keycode] = code;
    if (alsoScan)
        s_aScan[keycode] = code;
}

// A 0 in the result or in scan means that table has nothing for the key, or that the key code lies
// outside it.
std::uint32_t Keys::toUIA(unsigned keycode, std::uint32_t& scan)
{
    if (keycode >= s_nTableSize)
    {
        scan = 0;
        return 0;
    }
    scan = s_aScan[keycode];
    return s_aLayout[keycode];
}

std::uint32_t Keys::convertKeyEvent(unsigned keyval, char32_t character, unsigned keycode,
                                    std::uint32_t modifiers, std::uint32_t& scan)
{
    std::uint32_t key = 0;
    scan = 0;
    // A listed symbol sets scan as well, so the key code plays no part from here on.
    for (const tKeyEntry& entry : s_aSpecialSymbols)
        if (entry.keycode == keyval)
            key = scan = entry.code;
    // The symbols run in sequence, so the offset picks the key: 0xffc0 gives eKeyF1 + 2.
    if (keyval >= s_nF1Symbol && keyval <= s_nF12Symbol)
        key = scan = eKeyF1 + (keyval - s_nF1Symbol);
    if (key == 0)
    {
        // The key types exactly one UTF-16 unit: the tables decide, its upper-case ASCII form where
        // the layout gave nothing.
        if (character == 0 || character > 0xFFFF || keycode >= s_nTableSize)
            return 0;
        key = toUIA(keycode, scan);
        // Letters come out upper-case as in the table: 'q' gives 'Q', with scan still holding what
        // toUIA found.
        if (key == 0 && character <= 127)
            key = static_cast<std::uint32_t>(g_ascii_toupper(static_cast<gchar>(character)));
    }
    return key | modifiers;
}

} // namespace VX::UIA::DETAIL
