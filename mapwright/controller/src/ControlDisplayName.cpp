#include "vx/mapwright/ControlDisplayName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace VX
{

namespace
{

/// The kind abbreviations that lead control names and say nothing a person needs: the words after them
/// name the control.
constexpr std::array<std::string_view, 12> s_aKindAbbreviations = {"Btn", "Knb", "Enc", "End", "Fad", "Xfd",
                                                                   "Tst", "Psh", "Cap", "Fsw", "Jgw", "Pot"};

/// The kinds some ids start with, written out.
constexpr std::array<std::string_view, 6> s_aKindWords = {"Button",  "Poti",     "Dial",
                                                          "Encoder", "Jogwheel", "Ledchain"};

bool isUpper(char c)
{
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

bool isLower(char c)
{
    return std::islower(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// A new word starts at `i`: lower to upper case, letter to digit and back, and the last capital of a run
/// of capitals that a lower-case letter follows ("XFCurve": "XF", "Curve").
bool startsWord(const std::string& name, std::size_t i)
{
    const char previous = name[i - 1];
    const char current = name[i];
    if (current == '_' || current == ' ' || previous == '_' || previous == ' ')
        return false;
    if (isDigit(previous) != isDigit(current))
        return true;
    if (isLower(previous) && isUpper(current))
        return true;
    return isUpper(previous) && isUpper(current) && i + 1 < name.size() && isLower(name[i + 1]);
}

std::vector<std::string> splitWords(const std::string& name)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        if (c == '_' || c == ' ')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            continue;
        }
        if (i > 0 && !word.empty() && startsWord(name, i))
        {
            words.push_back(word);
            word.clear();
        }
        word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

/// The words of a control name, its leading kind abbreviation left out (unless it is the only word).
std::vector<std::string> displayWords(const std::string& controlName)
{
    std::vector<std::string> words = splitWords(controlName);
    if (words.size() > 1)
        for (std::string_view abbreviation : s_aKindAbbreviations)
            if (words.front() == abbreviation)
            {
                words.erase(words.begin());
                break;
            }
    return words;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

bool isSide(const std::string& word)
{
    return word == "Left" || word == "Right";
}

} // namespace

std::string getControlDisplayName(const std::string& controlName)
{
    return joined(displayWords(controlName));
}

std::string getReadableControlName(const std::string& controlName, const std::string& templateName)
{
    const std::string& source = templateName.empty() ? controlName : templateName;
    std::vector<std::string> words = displayWords(source);
    // A kind written out leads many ids ("ButtonPlayA", "PotiFx1Dw"): the words after it name the control,
    // unless they are only a letter or a number ("ButtonA", "Knob1").
    if (words.size() > 1 && (words.size() > 2 || (words[1].size() > 1 && !isDigit(words[1].front()))) &&
        std::find(s_aKindWords.begin(), s_aKindWords.end(), words.front()) != s_aKindWords.end())
        words.erase(words.begin());
    for (std::string& word : words)
    {
        if (word == "Ac")
            word = "A/C";
        else if (word == "Bd")
            word = "B/D";
        else if (word == "Fx")
            word = "FX";
    }
    // "Button" after a name says nothing more ("PlayButton" is the play button).
    if (words.size() > 1 && words.back() == "Button")
        words.pop_back();
    // The side leads: the one the name ends with, else the one the control name ends with.
    std::string side;
    if (!words.empty() && isSide(words.back()) && words.size() > 1)
    {
        side = words.back();
        words.pop_back();
    }
    else
    {
        const std::vector<std::string> idWords = splitWords(controlName);
        if (!idWords.empty() && isSide(idWords.back()) &&
            std::find(words.begin(), words.end(), idWords.back()) == words.end())
            side = idWords.back();
    }
    if (!side.empty())
        words.insert(words.begin(), side);
    return joined(words);
}

std::string getPictureCaption(const std::string& readableName)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= readableName.size())
    {
        const std::size_t space = std::min(readableName.find(' ', start), readableName.size());
        if (space > start)
            words.push_back(readableName.substr(start, space - start));
        start = space + 1;
    }
    if (words.size() > 1 && isSide(words.front()))
        words.erase(words.begin());
    // The kind of control the drawing shows says the rest.
    for (const char* kind : {"Knob", "Button", "Led"})
        if (words.size() > 1)
            words.erase(std::remove(words.begin() + 1, words.end(), std::string(kind)), words.end());
    for (std::string& word : words)
        if (word == "Levelmeter")
            word = "Meter";
    return joined(words);
}

} // namespace VX
