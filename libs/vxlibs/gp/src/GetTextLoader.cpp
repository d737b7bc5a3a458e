/*
 * Picks the interface language and turns a compiled gettext catalogue into a map of texts.
 * initLocale stores the resource bundle and a three-letter identifier in static members, so it has
 * to run before a domain is loaded. loadLocaleDomain finds the domain's .mo file in the bundle,
 * reads it into memory and hands it to loadDomain, which parses it into m_mapTexts. getLoadedText
 * falls back to the key itself, so a failed load shows untranslated text.
 */
#include "vx/gp/GetTextLoader.h"

#include "vx/gp/MemoryStream.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/gp/Stream.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace VX::GP
{

char GetTextLoader::s_Locale[GetTextLoader::s_nLocaleCapacity] = {};
// Set by initLocale and not owned: the bundle has to outlive the last loadLocaleDomain call, which
// dereferences it.
void* GetTextLoader::s_hInstance = nullptr;

namespace
{

// Tells a locale set to none from one that was never set, where the first byte is 0.
constexpr char s_cNoLocaleMarker = 1;

void setLocale(const char* identifier)
{
    // Zeroing the whole buffer keeps the text terminated, because strncpy below copies at most
    // capacity - 1 characters and adds no terminator to a longer name.
    std::memset(GetTextLoader::s_Locale, 0, sizeof GetTextLoader::s_Locale);
    if (!identifier || !*identifier)
    {
        GetTextLoader::s_Locale[0] = s_cNoLocaleMarker;
        return;
    }
    std::strncpy(GetTextLoader::s_Locale, identifier, GetTextLoader::s_nLocaleCapacity - 1);
}

/// The user's language preferences, most wanted first: `LANGUAGE` (a colon-separated list), then
/// `LC_ALL`, `LC_MESSAGES` and `LANG`, as gettext looks at them.
std::vector<std::string> userPreferences()
{
    std::vector<std::string> prefs;
    if (const char* language = std::getenv("LANGUAGE"); language && *language)
    {
        std::string list = language;
        std::size_t start = 0;
        while (start <= list.size())
        {
            // Without a further colon find gives npos, which min turns into the end of the list.
            // For "de::fr" this yields "de" and "fr": the empty item at 3 is skipped, and start
            // ends at 7, past the size of 6.
            const std::size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start)
                prefs.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        if (const char* value = std::getenv(name); value && *value)
        {
            prefs.push_back(value);
            break;
        }
    }
    return prefs;
}

/// The first of the bundle's localisations in the order of the user's preferences; "ENG" when nothing fits.
const char* preferredIdentifier(const ResourceBundle& bundle)
{
    const std::vector<std::string> localizations = bundle.getLocalizations();
    if (localizations.empty())
        return "ENG";
    for (const std::string& pref : userPreferences())
    {
        // Both sides go through the same mapping, so "de_DE.UTF-8" matches a localisation named
        // "de". The result points to a string literal and stays valid after the lists are gone.
        const char* wanted = GetTextLoader::localeIdentifierFor(pref);
        for (const std::string& localization : localizations)
            if (std::strcmp(GetTextLoader::localeIdentifierFor(localization), wanted) == 0)
                return wanted;
    }
    return "ENG";
}

} // namespace

// Looks at the first two letters alone, so "fr_CA" gives "FRA". The identifiers map to themselves,
// which is why "jp" and "sp" are accepted for "JPN" and "SPA". Names shorter than two letters,
// such as "C", and other languages give "ENG".
const char* GetTextLoader::localeIdentifierFor(const std::string& name)
{
    if (name.size() < 2)
        return "ENG";
    const std::string two = {char(std::tolower(static_cast<unsigned char>(name[0]))),
                             char(std::tolower(static_cast<unsigned char>(name[1])))};
    if (two == "ja" || two == "jp")
        return "JPN";
    if (two == "fr")
        return "FRA";
    if (two == "de")
        return "DEU";
    if (two == "it")
        return "ITA";
    if (two == "es" || two == "sp")
        return "SPA";
    return "ENG";
}

void GetTextLoader::initLocale(void* bundle, const char* locale)
{
    s_hInstance = bundle;
    if (!bundle)
    {
        // Without a bundle there are no localisations to match preferences against: null means no
        // locale, while an empty string maps to "ENG".
        if (!locale)
            setLocale(nullptr);
        else
            setLocale(localeIdentifierFor(locale));
        return;
    }
    if (locale && *locale)
        setLocale(localeIdentifierFor(locale));
    else
        setLocale(preferredIdentifier(*static_cast<ResourceBundle*>(bundle)));
}

const char* GetTextLoader::getLocale()
{
    return s_Locale[0] == s_cNoLocaleMarker ? nullptr : s_Locale;
}

bool GetTextLoader::hasLocale()
{
    // False for both 0 (never set) and the marker 1; the cast keeps bytes above 127 from counting
    // as negative.
    return static_cast<unsigned char>(s_Locale[0]) >= 2;
}

void GetTextLoader::loadLocaleDomain(const char* domain, const char* locale)
{
    if (!s_hInstance || !domain)
        return;
    const auto* bundle = static_cast<const ResourceBundle*>(s_hInstance);
    const std::string path =
        bundle->getResourcePath(domain, "mo", locale ? std::string(locale) + ".lproj" : "");
    if (path.empty())
        return;
    // Catalogues are small: read the file whole and parse it from memory.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return;
    MemoryStream stream;
    stream.init(IStorage::eAccessRead, bytes.data(), bytes.size());
    loadDomain(stream);
}

bool GetTextLoader::loadDomain(Stream& stream)
{
    IStorage* storage = stream.getStorage();
    if (!storage || !storage->isGood())
        return false;
    // Every offset and length is checked against the size of the data before anything is read or
    // allocated, so a damaged catalogue costs neither a crash nor a huge allocation.
    const s64 start = storage->getPos64();
    storage->seek64(0, IStorage::eSeekEnd);
    const s64 end = storage->getPos64();
    storage->seek64(start, IStorage::eSeekStart);
    if (start < 0 || end < start || !storage->isGood())
        return false;
    const u64 size = static_cast<u64>(end);

    stream.setByteOrder(Endian::eLittleEndian);
    // The magic is first read as little-endian; its swapped form means the catalogue was written
    // big-endian, and the later reads follow that order.
    const std::uint32_t magic = stream.readU32();
    if (magic == s_nMagicSwapped)
        stream.setByteOrder(Endian::eBigEndian);
    else if (magic != s_nMagic)
        return false;
    if (stream.readU32() != 0)
        return false;
    const u64 count = stream.readU32();
    const u64 sources = stream.readU32();
    const u64 translations = stream.readU32();
    if (!storage->isGood())
        return false;
    // A table entry takes 8 bytes, a length and an offset. Dividing avoids an overflow of count *
    // 8: with 100 bytes and a table at 28, at most 9 entries are accepted.
    if (sources > size || translations > size || count > (size - sources) / 8 ||
        count > (size - translations) / 8)
        return false;

    auto readString = [&](u64 descriptor, std::string& out)
    {
        storage->seek64(static_cast<s64>(descriptor), IStorage::eSeekStart);
        const u64 length = stream.readU32();
        const u64 offset = stream.readU32();
        if (!storage->isGood() || offset > size || length > size - offset)
            return false;
        std::string text(static_cast<std::size_t>(length), '\0');
        storage->seek64(static_cast<s64>(offset), IStorage::eSeekStart);
        if (length && stream.readRaw(text.data(), text.size()) != text.size())
            return false;
        // Keeps the text up to its first NUL, so of an entry with plural forms only the first one
        // stays.
        text.resize(std::strlen(text.c_str()));
        out = std::move(text);
        return true;
    };

    for (u64 i = 0; i < count; ++i)
    {
        storage->seek64(static_cast<s64>(sources + 8 * i), IStorage::eSeekStart);
        const std::uint32_t length = stream.readU32();
        if (!storage->isGood())
            return false;
        if (length == 0)
            continue; // the header entry
        std::string key;
        std::string value;
        if (!readString(sources + 8 * i, key) || !readString(translations + 8 * i, value))
            return false;
        m_mapTexts[key] = std::move(value);
    }
    return true;
}

CharSequence<char> GetTextLoader::getLoadedText(const char* key) const
{
    const auto found = m_mapTexts.find(key);
    if (found == m_mapTexts.end())
        return CharSequence<char>(key);
    return CharSequence<char>(found->second);
}

} // namespace VX::GP
