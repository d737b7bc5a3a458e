#pragma once

#include "vx/gp/CharSequence.h"

#include <functional>
#include <map>
#include <string>

namespace VX::GP
{

class FileName;

/// Shortens a UTF-8 text to fit a width, in one of eleven ways chosen by the crop mode. The cropper knows
/// no fonts: callers pass a width callback (the width of a NUL-terminated text) and a position callback
/// (the byte offset, on a code point boundary, of the end of the longest prefix not wider than a width;
/// 0 for a width of 0 or less). Cropping is const and may run on several threads at once when the
/// callbacks allow it. Modes that step through characters throw std::out_of_range on invalid UTF-8.
class StringCropper
{
public:
    enum eCropMode : int
    {
        eCropNone = 0,            ///< unchanged
        eCropAppend = 1,          ///< keep the head, crop string after it
        eCropPrepend = 2,         ///< keep the tail, crop string before it
        eCropFileName = 3,        ///< colon path: first and last components around the crop string
        eCropFileNameAlias = 4,   ///< as 3, special folders first replaced by their alias
        eCropFolderName = 5,      ///< as 3, one trailing ':' removed first
        eCropFolderNameAlias = 6, ///< as 4 and 5 together
        eCropShrink = 7,          ///< abbreviate the whole text in stages, then cut
        eCropShrink2 = 8,         ///< abbreviate word by word into camel case, then cut
        eCropShrink3 = 9,         ///< apply the abbreviation table, then as 8
        eCropMiddle = 10,         ///< head and tail halves around the crop string
        eCropMiddle2 = 11,        ///< remove characters around the cut one at a time
    };

    using tWidthFunction = std::function<int(const char*)>;
    using tCharPosFunction = std::function<int(const char*, int)>;

    /// Orders longer keys first, keys of equal length by byte order.
    struct AbbreviationCompare
    {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        }
    };
    using tAbbreviationMap = std::map<std::string, std::string, AbbreviationCompare>;

    StringCropper() = default;
    StringCropper(eCropMode mode, const CharSequence<char>& cropString);

    /// False (and no change) when the text equals the current crop string.
    bool setCropString(const CharSequence<char>& cropString);
    /// False when the mode is the current one.
    bool setCropMode(eCropMode mode);

    eCropMode getCropMode() const { return m_eCropMode; }
    const std::string& getCropString() const { return m_strCropString; }

    /// Crops by the current mode; mode 0 and unknown modes return the text unchanged.
    std::string cropString(const CharSequence<char>& text, int maxWidth, const tWidthFunction& widthFn,
                           const tCharPosFunction& charPosFn) const;

    std::string cropStringAppend(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                 const tCharPosFunction& charPosFn, int maxWidth) const;
    std::string cropStringPrepend(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                  const tCharPosFunction& charPosFn, int maxWidth) const;
    std::string cropStringFileName(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                   const tCharPosFunction& charPosFn, int maxWidth) const;
    std::string cropStringShrink(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                 const tCharPosFunction& charPosFn, int maxWidth) const;
    std::string cropStringShrink2(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                  const tCharPosFunction& charPosFn, int maxWidth) const;
    std::string cropStringShrink3(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                  const tCharPosFunction& charPosFn, int maxWidth) const;
    std::string cropStringMiddle(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                 const tCharPosFunction& charPosFn, int maxWidth) const;
    std::string cropStringMiddle2(const CharSequence<char>& text, const tWidthFunction& widthFn,
                                  const tCharPosFunction& charPosFn, int maxWidth) const;

    /// Adds the alias "[name]" for a folder (its volume and folder part, for example
    /// "Root:home:ann:Documents:" gives "[Documents]"); a volume root gets none. Replaces an earlier alias
    /// of the same folder. Modes 4 and 6 show the folder, and what lies in it, by its alias.
    static void addAlias(const FileName& folder);
    /// Adds the aliases of the special folders that exist now (shared program files, home, Documents,
    /// Music, Pictures), once per process; the first crop in mode 4 or 6 calls it.
    static void initFileNameAliasMap();

private:
    std::string applyFolderAlias(const std::string& text) const;

    eCropMode m_eCropMode = eCropNone;
    std::string m_strCropString;
    tAbbreviationMap m_mapAbbreviations;
};

} // namespace VX::GP
