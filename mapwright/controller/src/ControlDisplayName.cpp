#include "vx/mapwright/ControlDisplayName.h"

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

} // namespace

std::string getControlDisplayName(const std::string& controlName)
{
    std::vector<std::string> words = splitWords(controlName);
    if (words.size() > 1)
        for (std::string_view abbreviation : s_aKindAbbreviations)
            if (words.front() == abbreviation)
            {
                words.erase(words.begin());
                break;
            }
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

} // namespace VX
