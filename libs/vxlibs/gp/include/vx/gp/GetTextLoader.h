#pragma once

#include "vx/gp/CharSequence.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace VX::GP
{

class Stream;

/// The loaded catalogue of one text domain: source text to translation, read from a GNU gettext MO file.
/// The locale is chosen once at start-up and shared by every domain.
class GetTextLoader
{
public:
    static constexpr std::size_t s_nLocaleCapacity = 16;
    static constexpr std::uint32_t s_nMagic = 0x950412de;
    static constexpr std::uint32_t s_nMagicSwapped = 0xde120495;

    /// `bundle` is a `ResourceBundle*` (or null); `locale` a preferred localisation name (may be null or
    /// empty). Called once at start-up, before any domain is first used.
    static void initLocale(void* bundle, const char* locale);
    /// The locale identifier ("ENG", "DEU", ...); null when no locale is set, "" before `initLocale`.
    static const char* getLocale();
    /// Whether a locale identifier is set (neither the state before `initLocale` nor "no locale").
    static bool hasLocale();
    /// The three-letter identifier of a localisation name: "de_CH" gives "DEU", anything unknown "ENG".
    static const char* localeIdentifierFor(const std::string& name);

    /// Finds the catalogue `domain.mo` in the sub-folder `locale.lproj` of the bundle and loads it.
    void loadLocaleDomain(const char* domain, const char* locale);
    /// Reads one MO catalogue. False when the catalogue is damaged or not one at all; the entries read
    /// before the damage are kept.
    bool loadDomain(Stream& stream);

    /// The translation of `key`, or `key` itself when the catalogue lacks it.
    CharSequence<char> getLoadedText(const char* key) const;

    std::size_t getEntryCount() const { return m_mapTexts.size(); }

    static char s_Locale[s_nLocaleCapacity];
    static void* s_hInstance;

private:
    std::map<std::string, std::string> m_mapTexts;
};

} // namespace VX::GP
