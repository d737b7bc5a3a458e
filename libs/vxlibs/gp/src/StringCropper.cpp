/*
 * Shortens texts to a given width, which callbacks measure for the caller's font. cropString picks
 * a strategy by mode: cut the end, the start or the middle, keep the outer parts of a
 * colon-separated path, or squeeze out the letters that matter least. The strategies that cut
 * start from an estimated position and mostly correct it by measuring real candidates, since the
 * estimate alone may be off. The path strategy can first replace a known folder by an alias; the
 * alias map is shared by all croppers, guarded by a mutex and filled once.
 */
#include "vx/gp/StringCropper.h"

#include "vx/gp/FileManager.h"
#include "vx/gp/FileName.h"
#include "vx/gp/Format.h"
#include "vx/gp/StringUtil.h"

#include "Utf8Strict.h"
#include "linux/FileSystemOSImpl.h"

#include <boost/tokenizer.hpp>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace VX::GP
{
namespace
{

/// Folder aliases: colon-form folder path without its trailing ':' -> "[name]". Guarded, because
/// display drawers crop on several update threads.
std::mutex s_mtxSymbolicFolders;
// The sorted order matters: applyFolderAlias stops at the first key that sorts after the text.
std::map<std::string, std::string> s_mapSymbolicFolders;

// Pairs that cropStringShrink removes whole, before it turns to single vowels.
const char* const s_DoubleVocals[] = {"ei", "ie", "ou", "ue"};
// The order counts in cropStringShrink, which measures after each vowel and stops as soon as the
// text fits: "e" is given up first, "u" last.
const char s_Vocals[] = {'e', 'a', 'i', 'o', 'u'};

/// The width callbacks read NUL-terminated texts, so every candidate is measured as a std::string.
class Measure
{
public:
    // Keeps references only, so both callbacks must outlive this object; the methods below create
    // it on the stack for one call.
    Measure(const StringCropper::tWidthFunction& widthFn, const StringCropper::tCharPosFunction& charPosFn)
        : m_widthFn(widthFn), m_charPosFn(charPosFn)
    {
    }

    int width(const std::string& text) const { return m_widthFn(text.c_str()); }

    /// The fitting prefix's length, kept inside the text whatever the callback answers.
    std::size_t fit(const std::string& text, int maxWidth) const
    {
        // For a text of 5 bytes an answer of 9 becomes 5, and -1 becomes 0.
        const int position = m_charPosFn(text.c_str(), maxWidth);
        return position <= 0 ? 0 : std::min(static_cast<std::size_t>(position), text.size());
    }

private:
    const StringCropper::tWidthFunction& m_widthFn;
    const StringCropper::tCharPosFunction& m_charPosFn;
};

// Steps by characters instead of bytes, so that moving a cut does not stop inside a multi-byte
// character.
std::size_t nextChar(const std::string& s, std::size_t pos)
{
    return static_cast<std::size_t>(DETAIL::stepUtf8Strict(s.data() + pos, s.data() + s.size()) - s.data());
}

std::size_t previousChar(const std::string& s, std::size_t pos)
{
    return static_cast<std::size_t>(DETAIL::stepBackUtf8Strict(s.data(), s.data() + pos) - s.data());
}

/// True while `pos` is before the text's end (its terminating NUL, or an embedded one).
bool beforeEnd(const std::string& s, std::size_t pos)
{
    return pos < s.size() && s[pos] != '\0';
}

// Bytes of multi-byte UTF-8 characters lie outside these ranges, so removeNonAlnum drops such
// characters completely.
bool isAsciiAlnum(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void removeNonAlnum(std::string& s)
{
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return !isAsciiAlnum(c); }), s.end());
}

// Compares bytes with regard to case: "Hello" becomes "Helo", while "Aa" stays.
void collapseRuns(std::string& s)
{
    s.erase(std::unique(s.begin(), s.end()), s.end());
}

/// Removes `vowel` from every position but the first.
void removeVowelAfterFirst(std::string& s, char vowel)
{
    // begin() + 1 needs at least one byte. The comparison is exact, so capital vowels stay:
    // "bAnana" without "a" is "bAnn".
    if (s.size() > 1)
        s.erase(std::remove(s.begin() + 1, s.end(), vowel), s.end());
}

std::string join(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += word;
    return joined;
}

/// The first `count` characters of `s`.
std::string firstChars(const std::string& s, std::size_t count)
{
    // A count beyond the text's length gives the whole text.
    std::size_t end = 0;
    for (; count > 0 && end < s.size(); --count)
        end = nextChar(s, end);
    return s.substr(0, end);
}

} // namespace

StringCropper::StringCropper(eCropMode mode, const CharSequence<char>& cropString)
    : m_eCropMode(mode), m_strCropString(cropString.m_pData, cropString.m_nLength)
{
}

// True means that the text really changed; setCropMode answers in the same way.
bool StringCropper::setCropString(const CharSequence<char>& cropString)
{
    const std::string text(cropString.m_pData, cropString.m_nLength);
    if (text == m_strCropString)
        return false;
    m_strCropString = text;
    return true;
}

bool StringCropper::setCropMode(eCropMode mode)
{
    if (mode == m_eCropMode)
        return false;
    m_eCropMode = mode;
    return true;
}

std::string StringCropper::cropString(const CharSequence<char>& text, int maxWidth,
                                      const tWidthFunction& widthFn, const tCharPosFunction& charPosFn) const
{
    // The four path modes share one method, which looks at the mode again. A mode without a case
    // returns the text uncropped.
    switch (m_eCropMode)
    {
    case eCropAppend:
        return cropStringAppend(text, widthFn, charPosFn, maxWidth);
    case eCropPrepend:
        return cropStringPrepend(text, widthFn, charPosFn, maxWidth);
    case eCropFileName:
    case eCropFileNameAlias:
    case eCropFolderName:
    case eCropFolderNameAlias:
        return cropStringFileName(text, widthFn, charPosFn, maxWidth);
    case eCropShrink:
        return cropStringShrink(text, widthFn, charPosFn, maxWidth);
    case eCropShrink2:
        return cropStringShrink2(text, widthFn, charPosFn, maxWidth);
    case eCropShrink3:
        return cropStringShrink3(text, widthFn, charPosFn, maxWidth);
    case eCropMiddle:
        return cropStringMiddle(text, widthFn, charPosFn, maxWidth);
    case eCropMiddle2:
        return cropStringMiddle2(text, widthFn, charPosFn, maxWidth);
    default:
        return text.toString();
    }
}

// Keeps the start of the text and ends it with the crop string. With one unit per character,
// "Saxophone", a width of 6 and "...", 3 units remain for the text and the result is "Sax...".
std::string StringCropper::cropStringAppend(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                            const tCharPosFunction& charPosFn, int maxWidth) const
{
    const Measure measure(widthFn, charPosFn);
    const std::string s = text.toString();
    if (measure.width(s) <= maxWidth)
        return s;
    int cropWidth = measure.width(m_strCropString);
    // A crop string wider than the whole room is left out, and the result is a plain prefix.
    if (cropWidth > maxWidth)
        cropWidth = 0;
    const std::size_t n = measure.fit(s, maxWidth - cropWidth);
    if (cropWidth == 0)
        return s.substr(0, n);

    // Shrink from the estimate while the candidate is too wide ...
    std::size_t cut = n;
    // The width of a joined text can differ from the sum of its parts, for example through
    // kerning, so the joined candidate itself is measured.
    if (n > 0)
    {
        bool moved = false;
        while (measure.width(s.substr(0, cut) + m_strCropString) > maxWidth)
        {
            cut = previousChar(s, cut);
            moved = true;
            if (cut == 0)
                return m_strCropString;
        }
        // The next longer candidate has just proved too wide, so there is no point in growing
        // again.
        if (moved)
            return s.substr(0, cut) + m_strCropString;
    }
    // ... or grow it while the next character still fits.
    while (beforeEnd(s, cut))
    {
        const std::size_t next = nextChar(s, cut);
        if (measure.width(s.substr(0, next) + m_strCropString) > maxWidth)
            break;
        cut = next;
    }
    return s.substr(0, cut) + m_strCropString;
}

// Keeps the end of the text behind the crop string. With one unit per character, "Saxophone", a
// width of 6 and "...", leading characters go until "...one" is left.
std::string StringCropper::cropStringPrepend(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                             const tCharPosFunction& charPosFn, int maxWidth) const
{
    const Measure measure(widthFn, charPosFn);
    const std::string s = text.toString();
    const int w = measure.width(s);
    if (w <= maxWidth)
        return s;
    int cropWidth = measure.width(m_strCropString);
    const std::string crop = cropWidth > maxWidth ? std::string() : m_strCropString;
    if (cropWidth > maxWidth)
        cropWidth = 0;
    // The estimate keeps more of the text than fits; drop leading characters until the rest fits. This
    // also holds without crop string, where a proportional font can leave the estimate too wide.
    std::size_t start = measure.fit(s, std::max(0, w - maxWidth - cropWidth));
    while (measure.width(crop + s.substr(start)) > maxWidth && beforeEnd(s, start))
        start = nextChar(s, start);
    return crop + s.substr(start);
}

// Replaces the start of a path by its alias: with "A:Docs" known as "[Docs]", "A:Docs:x" becomes
// "[Docs]:x". An empty result means that no alias matched.
std::string StringCropper::applyFolderAlias(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(s_mtxSymbolicFolders);
    for (const auto& [key, alias] : s_mapSymbolicFolders)
    {
        // Compares the key with an equally long start of the text. Once a key is greater, later
        // keys are greater too and none of them can match.
        const int order = key.compare(0, key.size(), text, 0, key.size());
        if (order > 0)
            break;
        // Only a whole folder matches: "A:Docs" stands for "A:Docs:x", not for "A:DocsOld:x".
        if (order == 0 && (text.size() == key.size() || text[key.size()] == ':'))
            return alias + text.substr(key.size());
    }
    return std::string();
}

// Keeps the outer components of a path and puts the crop string in place of inner ones.
// "Disk:Music:Songs:Takes:a.wav" starts as "Disk:...:a.wav" and, given room, grows to
// "Disk:...:Takes:a.wav" and then "Disk:Music:...:Takes:a.wav". Whenever this form is impossible,
// cropStringPrepend takes over.
std::string StringCropper::cropStringFileName(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                              const tCharPosFunction& charPosFn, int maxWidth) const
{
    const Measure measure(widthFn, charPosFn);
    std::string s;
    if (m_eCropMode == eCropFileNameAlias || m_eCropMode == eCropFolderNameAlias)
    {
        // Must come before the lookup takes the mutex: filling the map locks the same mutex, which
        // is not recursive.
        initFileNameAliasMap();
        s = applyFolderAlias(text.toString());
    }
    if (s.empty())
        s = text.toString();
    // The folder modes show no closing colon, even when the text would fit with it.
    if ((m_eCropMode == eCropFolderName || m_eCropMode == eCropFolderNameAlias) && !s.empty() &&
        s.back() == ':')
        s.pop_back();

    if (measure.width(s) <= maxWidth)
        return s;
    const CharSequence<char> path(s);
    // cropStringPrepend leaves out a crop string that is too wide by itself.
    if (measure.width(m_strCropString) > maxWidth)
        return cropStringPrepend(path, widthFn, charPosFn, maxWidth);

    std::size_t first = s.find(':');
    std::size_t last = s.rfind(':');
    // With fewer than two colons there is no inner component to replace. Without a colon both
    // searches give npos, which is equal as well.
    if (first == last)
        return cropStringPrepend(path, widthFn, charPosFn, maxWidth);
    // A closing colon belongs to the last folder, so the tail starts one colon earlier: for
    // "A:B:C:" it is ":C:".
    if (last == s.size() - 1)
    {
        last = s.rfind(':', last - 1);
        if (first == last)
            return cropStringPrepend(path, widthFn, charPosFn, maxWidth);
    }

    // The head includes its colon and the tail starts with one, so the crop string stands like a
    // component of its own.
    auto candidateFor = [&](std::size_t head, std::size_t tail)
    { return s.substr(0, head + 1) + m_strCropString + s.substr(tail); };
    std::string candidate = candidateFor(first, last);
    int w = measure.width(candidate);
    if (w > maxWidth)
        return cropStringPrepend(path, widthFn, charPosFn, maxWidth);

    // Add inner components, from the end and from the start in turn, while they fit; a candidate within
    // 10 units of the width is close enough.
    bool toggle = true;
    for (;;)
    {
        if (w >= maxWidth - 10)
            return candidate;
        // Kept because the next candidate may be too wide, and this one is known to fit.
        std::string previous = candidate;
        toggle = !toggle;
        if (toggle)
            first = s.find(':', first + 1);
        else
            last = s.rfind(':', last - 1);
        // The two ends have met, so no inner component is left for the crop string to stand for.
        if (first == last)
            return previous;
        candidate = candidateFor(first, last);
        w = measure.width(candidate);
        if (w > maxWidth)
            return previous;
    }
}

// Gives up more and more of the text and returns the first form that fits, without a crop string.
// With one unit per character and a width of 5, "Bass Drum" goes through "BassDrum", "BasDrum" and
// "BsDrum" to "BsDrm".
std::string StringCropper::cropStringShrink(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                            const tCharPosFunction& charPosFn, int maxWidth) const
{
    if (maxWidth < 1)
        return std::string();
    const Measure measure(widthFn, charPosFn);
    std::string s = text.toString();
    auto fits = [&] { return measure.width(s) <= maxWidth; };
    if (fits())
        return s;

    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    if (fits())
        return s;
    removeNonAlnum(s);
    if (fits())
        return s;
    collapseRuns(s);
    if (fits())
        return s;
    for (const char* pair : s_DoubleVocals)
    {
        // The search begins at index 1 to keep the first byte, and starts over after each erasure
        // because the letters that now meet can form the pair again.
        for (std::size_t pos = s.find(pair, 1); pos != std::string::npos; pos = s.find(pair, 1))
            s.erase(pos, 2);
        if (fits())
            return s;
    }
    for (char vowel : s_Vocals)
    {
        removeVowelAfterFirst(s, vowel);
        if (fits())
            return s;
    }
    // The last resort is a plain cut at the estimated position, which is not measured again.
    s.erase(measure.fit(s, maxWidth));
    return s;
}

// Shortens word by word and marks the word starts with capitals instead of spaces. With one unit
// per character and a width of 9, "kick drum left" becomes "KickDrumLeft", which is too wide, and
// then "KckDrmLft".
std::string StringCropper::cropStringShrink2(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                             const tCharPosFunction& charPosFn, int maxWidth) const
{
    const Measure measure(widthFn, charPosFn);
    const int m = std::max(0, maxWidth);
    const std::string source = text.toString();
    if (measure.width(source) <= m)
        return source;

    std::vector<std::string> words;
    const boost::char_separator<char> separator(" ");
    for (const std::string& word : boost::tokenizer<boost::char_separator<char>>(source, separator))
        words.push_back(word);

    std::string joined;
    // Rebuilds the joined text on each call, so after a hit joined holds exactly the text that was
    // measured.
    auto fits = [&]
    {
        joined = join(words);
        return measure.width(joined) <= m;
    };

    for (std::string& word : words)
    {
        // A word made of punctuation alone becomes empty here, hence the test before its first
        // byte is used.
        removeNonAlnum(word);
        if (!word.empty())
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
    if (fits())
        return joined;
    for (std::string& word : words)
        collapseRuns(word);
    if (fits())
        return joined;
    // All vowels go before the next measurement, whereas cropStringShrink measures after each of
    // them.
    for (std::string& word : words)
        for (char vowel : s_Vocals)
            removeVowelAfterFirst(word, vowel);
    if (fits())
        return joined;
    // Words are cut to 5, then 4, 3 and 2 bytes, measuring after each round. Words with a digit
    // stay whole, so "Track12" keeps its number. Only ASCII is left by now, so resize cannot split
    // a character.
    for (std::size_t length : {5, 4, 3, 2})
    {
        for (std::string& word : words)
            if (word.find_first_of("0123456789") == std::string::npos && word.size() > length)
                word.resize(length);
        if (fits())
            return joined;
    }
    joined.erase(measure.fit(joined, m));
    return joined;
}

// Applies the abbreviations one occurrence at a time and stops as soon as the text fits. If they
// are not enough, the abbreviated text goes on to cropStringShrink2.
std::string StringCropper::cropStringShrink3(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                             const tCharPosFunction& charPosFn, int maxWidth) const
{
    const Measure measure(widthFn, charPosFn);
    const int m = std::max(0, maxWidth);
    std::string s = text.toString();
    if (measure.width(s) <= m)
        return s;
    for (const auto& [key, replacement] : m_mapAbbreviations)
    {
        std::size_t pos = StringUtil::findPosOfSubStringNoCase(s, key, 0);
        // Only a position inside the text counts as a hit; npos ends the loop too.
        while (pos < s.size())
        {
            s.erase(pos, std::min(key.size(), s.size() - pos));
            s.insert(pos, replacement);
            if (measure.width(s) <= m)
                return s;
            // Searching on behind the replacement keeps a replacement that contains its own key
            // from being replaced again without end.
            pos = StringUtil::findPosOfSubStringNoCase(s, key, pos + replacement.size());
        }
    }
    return cropStringShrink2(CharSequence<char>(s), widthFn, charPosFn, m);
}

// Keeps both ends of the text around the crop string. With one unit per character, "Saxophone", a
// width of 7 and "...", the head is "Sa", the tail starts as "phone" and shrinks to "ne", giving
// "Sa...ne".
std::string StringCropper::cropStringMiddle(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                            const tCharPosFunction& charPosFn, int maxWidth) const
{
    const Measure measure(widthFn, charPosFn);
    const std::string s = text.toString();
    const int w = measure.width(s);
    if (w <= maxWidth)
        return s;
    // cropStringAppend makes the same test and then cuts without a crop string.
    const int cropWidth = measure.width(m_strCropString);
    if (cropWidth > maxWidth)
        return cropStringAppend(text, widthFn, charPosFn, maxWidth);

    const std::size_t head = measure.fit(s, std::max(0, (maxWidth - cropWidth) / 2));
    // The tail estimate is wider than the room left for it; drop characters from its start until it fits.
    // It never starts inside the head.
    std::size_t tail = std::max(head, measure.fit(s, std::max(0, w - (maxWidth + cropWidth) / 2)));
    const std::string headText = s.substr(0, head) + m_strCropString;
    for (;;)
    {
        if (measure.width(headText + s.substr(tail)) <= maxWidth)
            return headText + s.substr(tail);
        // With no tail character left, the head and the crop string are the result.
        if (!beforeEnd(s, tail))
            return headText;
        tail = nextChar(s, tail);
        if (!beforeEnd(s, tail))
            return headText;
    }
}

// Like cropStringMiddle, but it favours the tail and can shorten the crop string. With one unit
// per character, "Saxophone", a width of 7 and "...", it starts from "Sax" and "ophone", trims the
// tail to "hone", cuts the crop string to ".." and the head to "S", and returns "S..hone".
std::string StringCropper::cropStringMiddle2(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                             const tCharPosFunction& charPosFn, int maxWidth) const
{
    const Measure measure(widthFn, charPosFn);
    const std::string s = text.toString();
    const int b = std::max(0, maxWidth);
    const int w = measure.width(s);
    if (w <= b)
        return s;

    const int half = b / 2;
    const std::size_t length = s.size();
    // The callback is asked for at least 1 unit, even when half the width is 0.
    const std::size_t c = measure.fit(s, w - half > 0 ? w - half : 1);
    const std::size_t e = measure.fit(s, half > 0 ? half : 1);
    // The tail gets at least 4 bytes if the text has them. All that the head does not take goes
    // into the tail at first, and the loop below trims it.
    const std::size_t tailLength = std::min(length, std::max<std::size_t>(4, length - c));
    const std::size_t headEnd = std::min(length - tailLength, e);

    std::string head = s.substr(0, headEnd);
    std::string tail = s.substr(headEnd);
    std::size_t h = DETAIL::countUtf8Strict(head.data(), head.data() + head.size());
    std::size_t t = DETAIL::countUtf8Strict(tail.data(), tail.data() + tail.size());
    std::size_t k =
        DETAIL::countUtf8Strict(m_strCropString.data(), m_strCropString.data() + m_strCropString.size());

    // Each pass takes one character from the head, the tail or the crop string, so the loop ends
    // at the latest when all three are empty.
    while (h + t + k != 0)
    {
        if (measure.width(head + firstChars(m_strCropString, k) + tail) <= b)
            break;
        const std::size_t n = h + t;
        // The crop string shrinks only when little text remains: down to two characters once 7 are
        // left, to one at 3 and to none at 2.
        if ((n <= 7 && k >= 3) || (n <= 3 && k == 2) || (n <= 2 && k == 1))
        {
            --k;
        }
        else if (h >= t || (h > 0 && t <= 4))
        {
            head.erase(previousChar(head, head.size()));
            --h;
        }
        else
        {
            tail.erase(0, nextChar(tail, 0));
            --t;
        }
    }

    // Spaces next to the crop string are dropped on both sides, so "Kick .. Left" becomes
    // "Kick..Left".
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    tail.erase(0,
               tail.find_first_not_of(' ') == std::string::npos ? tail.size() : tail.find_first_not_of(' '));
    return head + firstChars(m_strCropString, k) + tail;
}

// Stores the folder without its closing colon, the form applyFolderAlias compares with:
// "Disk:Home:Music:" gives the key "Disk:Home:Music" and the alias "[Music]".
void StringCropper::addAlias(const FileName& folder)
{
    std::string key = folder.getVolume() + folder.getPath();
    if (!key.empty() && key.back() == ':')
        key.pop_back();
    // A key without a colon is a bare volume and gets no alias.
    const std::size_t lastColon = key.rfind(':');
    if (lastColon == std::string::npos)
        return;
    const std::string alias = format("[%1%]", key.substr(lastColon + 1));
    std::lock_guard<std::mutex> lock(s_mtxSymbolicFolders);
    // Adding the same folder again replaces its entry.
    s_mapSymbolicFolders[key] = alias;
}

void StringCropper::initFileNameAliasMap()
{
    // Once per process, and safe when several threads crop at the same time. Linux has no counterpart
    // of the Applications folder or of the shared user-data folder; the other special folders are the
    // ones FileManager names. A folder that does not exist now gets no alias.
    static std::once_flag s_onceInitialized;
    // Callers that arrive during the first run wait for it to finish, so none of them looks into a
    // half-filled map.
    std::call_once(s_onceInitialized,
                   []
                   {
                       using Lookup = bool (*)(std::string&);
                       using DETAIL::SpecialFoldersOSImpl;
                       const Lookup lookups[] = {
                           &SpecialFoldersOSImpl::sharedProgramFilesFolder, &SpecialFoldersOSImpl::homeFolder,
                           &SpecialFoldersOSImpl::documentsFolder, &SpecialFoldersOSImpl::musicFolder,
                           &SpecialFoldersOSImpl::picturesFolder};
                       for (Lookup lookup : lookups)
                       {
                           std::string posix;
                           // A folder that cannot be found or converted is skipped, and the others
                           // still get their aliases.
                           if (!lookup(posix))
                               continue;
                           const std::string colon = FileName::POSIX2HFSPath(posix + "/");
                           if (colon.empty())
                               continue;
                           const FileName folder(colon);
                           if (FileManager::existsDir(folder))
                               addAlias(folder);
                       }
                   });
}

} // namespace VX::GP
