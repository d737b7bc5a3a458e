/*
 * Builds the text shown for a control: its own label if it has one, otherwise a default made from
 * the MIDI kind, the number and the control type. getDisplayLabel() asks getLabel(), which falls
 * back to getDefaultLabel(), and then hands the text to shortenLabel() when a length limit is
 * given. Shortening splits the text into words, strips vowels and then other characters from the
 * back of the words, and joins the rest without separators. The assignment itself is not changed
 * by any of this.
 */
#include "vx/hwl2/Assignment.h"

#include "vx/gp/UtfConversion.h"
#include "vx/uia/MidiStrings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace VX::HWL2
{

namespace
{

using IA = IAssignment;
using IM = IMidiAssignment;

// Mackie Control button names by number: a run of numbered buttons ("Record %d" for 0..7, counting from
// `first`) or single names, in number order.
struct tMackieName
{
    int nFrom;
    int nTo;
    const char* strText;
    int nFirst; ///< the number the run's first button shows; 0 for single names
};

constexpr tMackieName s_aMackieNames[] = {
    {0, 7, "Record %d", 1},    {8, 15, "Solo %d", 1},      {16, 23, "Mute %d", 1},
    {24, 31, "Select %d", 1},  {32, 39, "V-Pot %d", 1},    {40, 40, "Assign.1", 0},
    {41, 41, "Assign.2", 0},   {42, 42, "Pan", 0},         {43, 43, "Plug-In", 0},
    {44, 44, "EQ", 0},         {45, 45, "Dyn.", 0},        {46, 46, "< Bank", 0},
    {47, 47, "Bank >", 0},     {48, 48, "< Chn.", 0},      {49, 49, "Chn. >", 0},
    {50, 50, "Flip", 0},       {51, 51, "Edit", 0},        {52, 52, "Name", 0},
    {53, 53, "SMPTE", 0},      {54, 69, "F%d", 1},         {70, 70, "Ctrl", 0},
    {71, 71, "Option", 0},     {72, 72, "Snapshot", 0},    {73, 73, "Shift", 0},
    {74, 74, "Read/Off", 0},   {75, 75, "Write", 0},       {76, 76, "Undo", 0},
    {77, 77, "Save", 0},       {78, 78, "Touch", 0},       {79, 79, "Redo", 0},
    {80, 80, "FDR Group", 0},  {81, 81, "CLR Solo", 0},    {82, 82, "MRKR", 0},
    {83, 83, "MIXR", 0},       {84, 84, "< From", 0},      {85, 85, "From >", 0},
    {86, 86, "Loop", 0},       {87, 87, "PI", 0},          {88, 88, "PO", 0},
    {89, 89, "Click", 0},      {90, 90, "Home", 0},        {91, 91, "Rewind", 0},
    {92, 92, "Fast Fwd.", 0},  {93, 93, "Stop", 0},        {94, 94, "Play", 0},
    {95, 95, "Record", 0},     {96, 96, "Arrow Up", 0},    {97, 97, "Arrow Down", 0},
    {98, 98, "Arrow Left", 0}, {99, 99, "Arrow Right", 0}, {100, 100, "Zoom", 0},
    {101, 101, "Scrub", 0},
};

/// `format` with its one "%d" filled in. Default labels are made on every control event for the device
/// screens, so they are printed directly rather than through the positional formatter.
std::string printNumber(const char* format, int n)
{
    // snprintf returns the length the whole text would have had, so it is capped at the 31
    // characters that fit beside the terminator. A negative result, an encoding error, gives an
    // empty string.
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, format, n);
    return std::string(buffer, length > 0 ? std::min(std::size_t(length), sizeof buffer - 1) : 0);
}

// The first row whose range holds `n` gives the name. 5 lies in 0..7 and shows 5 - 0 + 1, "Record
// 6"; 54 gives "F1" and 69 gives "F16". A number past the table, such as 102, becomes "Button
// 103".
std::string mackieButtonName(int n)
{
    for (const tMackieName& name : s_aMackieNames)
    {
        if (n < name.nFrom || n > name.nTo)
            continue;
        // A single name has no "%d" to fill in, so it is returned as it stands.
        if (name.nFirst == 0)
            return name.strText;
        return printNumber(name.strText, n - name.nFrom + name.nFirst);
    }
    return printNumber("Button %d", n + 1);
}

// The last fallback of getDefaultLabel(), used when neither the MIDI kind nor the control id gives
// a text.
const char* typeName(IA::eType type)
{
    switch (type)
    {
    case IA::eKnob:
        return "Knob";
    case IA::ePedal:
        return "Pedal";
    case IA::eButton:
        return "Button";
    case IA::eFootswitch:
        return "Footswitch";
    case IA::eWheel:
        return "Wheel";
    case IA::ePadTrigger:
    case IA::ePadPressure:
        return "Pad";
    case IA::eLED:
        return "LED";
    case IA::eTouchStrip:
        return "Touchstrip";
    default:
        return "Unknown";
    }
}

// The character sets of the shortener, made once.
struct tShortenSets
{
    std::u16string strDelimiter = u" :,.;(){}[]";
    std::u16string strVocalLowerCase = u"aeiou";
    std::u16string strVocalUpperCase = u"AEIOU";
    std::u16string strAllLowerCase = u"abcdefghijklmnopqrstuvwxyz";
    std::u16string strAllUpperCase = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
};

const tShortenSets& shortenSets()
{
    static const tShortenSets s_aSets;
    return s_aSets;
}

// Once this many words are collected, shortenLabel() drops the rest of the text.
constexpr std::size_t kMaxWords = 32;

bool contains(const std::u16string& set, char16_t c)
{
    return set.find(c) != std::u16string::npos;
}

// One removal pass: from the second-to-last position of the longest word down to the second character,
// and at each position from the last word to the first, removes characters of `set` (any character when
// `set` is null) until the surplus is gone. Returns the number of characters left.
std::size_t nameConvertHelper(std::vector<std::u16string>& words, std::size_t total, std::size_t maxLength,
                              const std::u16string* set)
{
    // Unsigned: `total` must be larger than `maxLength`, or the difference wraps. The caller
    // checks this before each pass.
    std::size_t surplus = total - maxLength;
    std::size_t longest = 0;
    for (const auto& word : words)
        longest = std::max(longest, word.size());
    // For a longest word of 9 characters `pos` runs from 8 down to 1, so the first character of a
    // word is kept. Going down also means that the characters an erase moves to the left have been
    // looked at already.
    for (std::size_t pos = longest; pos-- > 1;)
    {
        for (auto it = words.rbegin(); it != words.rend(); ++it)
        {
            if (surplus == 0)
                break;
            if (pos < it->size() && (set == nullptr || contains(*set, (*it)[pos])))
            {
                it->erase(pos, 1);
                --surplus;
            }
        }
    }
    std::size_t left = 0;
    for (const auto& word : words)
        left += word.size();
    return left;
}

} // namespace

// True when `out` is the label given to this control, false when it is a default one.
bool Assignment::getLabel(std::string& out) const
{
    if (!m_strLabel.empty())
    {
        out = m_strLabel;
        return true;
    }
    getDefaultLabel(out);
    return false;
}

// The number is turned into the count printed on the device: V-Pot number 16 reads "V-Pot 1",
// channel number 0 reads "Channel 1". Controller numbers are shown unchanged.
void Assignment::getDefaultLabel(std::string& out) const
{
    if (!m_bEnabled)
    {
        out = "Off";
        return;
    }
    const int n = m_nMidiID;
    switch (m_eMidiType)
    {
    case IM::eMackieButton:
        out = mackieButtonName(n);
        break;
    case IM::eMackieVPot:
        out = printNumber("V-Pot %d", n - 15);
        break;
    case IM::eMackieChannel:
        out = printNumber("Channel %d", n + 1);
        break;
    case IM::eMackieMaster:
        out = "Master";
        break;
    case IM::eMackieWheel:
        out = "Wheel";
        break;
    case IM::eNote:
        // A number beyond the note table has no name; the fallback below names the control instead.
        out = m_eType == IA::eWheel ? std::string("Note") : UIA::MidiStrings::getMidiNoteName(n);
        break;
    case IM::ePolyPressure:
        out = "Poly Press.";
        break;
    case IM::eControlChange:
        out = printNumber("CC %d", n);
        break;
    case IM::eProgramChange:
        out = "PC";
        // The behaviour is asked for only on button-like types. The sign of the step then picks
        // the suffix; a step of 0 leaves plain "PC".
        if ((m_eType == IA::eButton || m_eType == IA::eFootswitch || m_eType == IA::ePadTrigger ||
             m_eType == IA::ePadPressure) &&
            getButtonBehavior() == IButtonAssignment::eIncrement)
        {
            if (m_nInc >= 1)
                out += " Inc";
            else if (m_nInc < 0)
                out += " Dec";
        }
        break;
    case IM::eChannelPressure:
        out = "Chan. Press.";
        break;
    case IM::ePitchBend:
        out = "Pitchbend";
        break;
    case IM::eSongPosition:
        out = "Position";
        break;
    case IM::eStart:
        out = "Start";
        break;
    case IM::eContinue:
        out = "Cont.";
        break;
    case IM::eStop:
        out = "Stop";
        break;
    default:
        out.clear();
        break;
    }
    // Reached with an empty text for a MIDI kind without a case above, or for a note without a
    // name.
    if (out.empty())
        out = m_strControlID.empty() ? std::string(typeName(m_eType)) : m_strControlID;
}

// A `maxLength` of 0 means no limit here, whereas shortenLabel() would cut the text to nothing.
void Assignment::getDisplayLabel(std::string& out, std::size_t maxLength) const
{
    getLabel(out);
    if (maxLength != 0)
        shortenLabel(out, maxLength);
}

// Delimiters go even if the text fits already. "Cutoff Frequency" with a limit of 8 gives two
// words of 15 characters together; the lower-case vowel pass leaves "Ctff" and "Frqncy", the
// upper-case pass finds nothing, and the last pass takes "y" and "c": "CtffFrqn".
void Assignment::shortenLabel(std::u16string& text, std::size_t maxLength)
{
    const tShortenSets& sets = shortenSets();

    std::vector<std::u16string> words;
    std::u16string current;
    bool dropRest = false;
    // Ends the current word; false when the word limit drops the rest of the text.
    auto endWord = [&]()
    {
        // Delimiters in a row, or one at the start, make no empty word.
        if (current.empty())
            return true;
        words.push_back(std::move(current));
        current.clear();
        return words.size() < kMaxWords;
    };
    char16_t previous = 0;
    for (char16_t c : text)
    {
        if (contains(sets.strDelimiter, c))
        {
            if (!endWord())
            {
                dropRest = true;
                break;
            }
        }
        else
        {
            // A capital right after a small letter starts a new word, so "FilterCutoff" splits
            // like "Filter Cutoff". Only the letters a-z and A-Z count for this.
            if (contains(sets.strAllUpperCase, c) && contains(sets.strAllLowerCase, previous) && !endWord())
            {
                dropRest = true;
                break;
            }
            current.push_back(c);
        }
        previous = c;
    }
    if (!dropRest && !current.empty())
        words.push_back(std::move(current));

    std::size_t total = 0;
    for (const auto& word : words)
        total += word.size();
    // Least needed characters go first: small vowels, capital vowels, then anything.
    const std::u16string* passes[] = {&sets.strVocalLowerCase, &sets.strVocalUpperCase, nullptr};
    for (const std::u16string* set : passes)
    {
        if (total <= maxLength)
            break;
        total = nameConvertHelper(words, total, maxLength, set);
    }

    std::u16string result;
    for (const auto& word : words)
        result += word;
    // Every word keeps its first character, so many short words can still exceed the limit: 12
    // words with a limit of 8 leave 12 letters, cut to 8 here.
    if (result.size() > maxLength)
        result.resize(maxLength);
    text = std::move(result);
}

// The limit counts UTF-16 units, not bytes: an umlaut takes two bytes in UTF-8 but counts as one.
void Assignment::shortenLabel(std::string& text, std::size_t maxLength)
{
    std::u16string wide = GP::utf_to_utf<char16_t>(text);
    shortenLabel(wide, maxLength);
    text = GP::utf_to_utf<char>(wide);
}

} // namespace VX::HWL2
