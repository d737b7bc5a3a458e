/*
 * Converts MIDI note numbers from 0 to 127 to names and back, with note 60 as C3. Names come from
 * a table of translations built on first use, while the parser knows only the letters A to G, '#'
 * and a one-digit octave, and does not consult that table.
 */
#include "vx/uia/MidiStrings.h"

#include "vx/gp/GetTextDomain.h"

#include <array>

namespace VX::UIA
{
namespace
{

constexpr const char* s_aPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

/// The untranslated names, built once; they also serve as the translation keys.
const std::array<std::string, 128>& noteKeys()
{
    static const std::array<std::string, 128> s_aKeys = []
    {
        std::array<std::string, 128> keys;
        for (int note = 0; note < 128; ++note)
            keys[note] = std::string(s_aPitchNames[note % 12]) + std::to_string(note / 12 - 2);
        return keys;
    }();
    return s_aKeys;
}

/// The names as the library's text domain gives them, looked up once and kept for the process.
const std::array<const std::string*, 128>& translatedNames()
{
    static const std::array<const std::string*, 128> s_aNames = []
    {
        std::array<const std::string*, 128> names{};
        auto& domain = GP::GetLibraryTextDomain();
        for (int note = 0; note < 128; ++note)
        {
            const char* key = noteKeys()[note].c_str();
            // Only the address is kept, so the text domain's strings must stay where they are for
            // the life of the process.
            names[note] = &domain.get(key);
        }
        return names;
    }();
    return s_aNames;
}

} // namespace

const std::string& MidiStrings::getMidiNoteName(int note)
{
    static const std::string s_strEmpty;
    // An invalid number gets a static empty string, so the returned reference is valid in either
    // case.
    if (note < 0 || note > 127)
        return s_strEmpty;
    return *translatedNames()[note];
}

int MidiStrings::parseMidiNoteName(const GP::CharSequence<char>& sequence)
{
    const char* text = sequence.getData();
    const std::size_t length = sequence.getLength();
    std::size_t pos = 0;
    // Past the end this yields a zero character, which matches nothing below, so cut-off text ends
    // as an invalid note and is not read beyond its length.
    auto peek = [&]() -> char { return pos < length ? text[pos] : '\0'; };
    auto skipSpaces = [&]()
    {
        while (peek() == ' ')
            ++pos;
    };

    skipSpaces();
    const char letter = peek();
    int pitch = 0;
    switch (letter)
    {
    case 'C':
    case 'c':
        pitch = 0;
        break;
    case 'D':
    case 'd':
        pitch = 2;
        break;
    case 'E':
    case 'e':
        pitch = 4;
        break;
    case 'F':
    case 'f':
        pitch = 5;
        break;
    case 'G':
    case 'g':
        pitch = 7;
        break;
    case 'A':
    case 'a':
        pitch = 9;
        break;
    case 'B':
    case 'b':
        pitch = 11;
        break;
    default:
        return s_nInvalidNote;
    }
    ++pos;
    skipSpaces();
    if (peek() == '#')
    {
        // E# and B# are refused; they have to be written as F and C.
        if (pitch == 4 || pitch == 11)
            return s_nInvalidNote;
        ++pitch;
        ++pos;
        skipSpaces();
    }
    int sign = 1;
    if (peek() == '-')
    {
        sign = -1;
        ++pos;
        skipSpaces();
    }
    const char digit = peek();
    if (digit < '0' || digit > '8')
        return s_nInvalidNote;
    // The 24 moves octave -2 to zero. F#-1 gives 6 - 12 + 24 = 18, while G#8 gives 8 + 96 + 24 =
    // 128 and is refused. Text after the digit is ignored.
    const int note = pitch + 12 * sign * (digit - '0') + 24;
    if (note < 0 || note > 127)
        return s_nInvalidNote;
    return note;
}

} // namespace VX::UIA
