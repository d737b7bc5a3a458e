/*
 * Tests the way from a compiled gettext catalogue to a translated string. The catalogues are built
 * with msgfmt at run time, loaded from memory or from a bundle's localization folders, and then
 * queried by key, where a miss returns the key itself. The chosen locale and the library and
 * application domains are state of the whole process, so tests that depend on their first use run
 * in a fresh process. The order matters there: a domain must be used only after initLocale, or it
 * stays untranslated.
 */
#include "vx/gp/GetTextLoader.h"
#include "vx/gp/GetTextDomain.h"
#include "vx/gp/MemoryStream.h"
#include "vx/gp/ResourceBundle.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include "vx/gp/testing/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace GetTextLoaderTests
{

namespace
{

using VX::GP::GetTextLoader;
using VX::GP::IStorage;
using VX::GP::MemoryStream;
using VX::GP::ResourceBundle;
using VX::GP::Testing::ScopedEnv;
using VX::GP::Testing::TempFolder;

// Besides plain entries this holds the header with its empty key, an entry with a context and one
// with a plural. That makes five records in the compiled file, of which four are usable keys.
const char* const s_strPo = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "Open"
msgstr "Öffnen"

msgid "Save"
msgstr "Sichern"

msgctxt "menu"
msgid "Close"
msgstr "Schließen"

msgid "one file"
msgid_plural "%d files"
msgstr[0] "eine Datei"
msgstr[1] "%d Dateien"
)";

/// Compiles the catalogue above with msgfmt in the given byte order and returns the MO bytes.
std::string buildCatalogue(const TempFolder& folder, const char* endianness)
{
    folder.write("lib.po", s_strPo);
    // The byte order is part of the file name, so catalogues of both orders can be built in one
    // folder without overwriting each other.
    const std::string mo = folder.file(std::string("lib-") + endianness + ".mo");
    if (!TempFolder::run(
            {"msgfmt", std::string("--endianness=") + endianness, "-o", mo, folder.file("lib.po")}))
        return {};
    return TempFolder::read(mo);
}

// A missing key comes back unchanged, which lets the tests compare with the key to show that
// nothing was loaded for it.
std::string text(const GetTextLoader& loader, const char* key)
{
    return loader.getLoadedText(key).toString();
}

// Takes the bytes by value, so the buffer behind the stream belongs to this call and lives until
// loadDomain has returned.
bool loadFromBytes(GetTextLoader& loader, std::string bytes)
{
    MemoryStream stream;
    stream.init(IStorage::eAccessRead, bytes.data(), bytes.size());
    return loader.loadDomain(stream);
}

class GetTextCatalogueTest : public testing::TestWithParam<const char*>
{
};

TEST_P(GetTextCatalogueTest, LoadsTranslationsInEitherByteOrder)
{
    TempFolder folder;
    const std::string bytes = buildCatalogue(folder, GetParam());
    ASSERT_FALSE(bytes.empty()) << "msgfmt failed";
    GetTextLoader loader;
    ASSERT_TRUE(loadFromBytes(loader, bytes));
    EXPECT_EQ(loader.getEntryCount(), 4u); // the header entry is never a key
    EXPECT_EQ(text(loader, "Open"), "Öffnen");
    EXPECT_EQ(text(loader, "Save"), "Sichern");
    // The MO format joins context and key with the byte 4. The literal is split because the C of
    // "Close" is itself a hex digit and would be taken into the escape.
    EXPECT_EQ(text(loader, "menu\x04"
                           "Close"),
              "Schließen");
    // The key of a plural entry is its singular text alone, and the lookup gives the first plural
    // form.
    EXPECT_EQ(text(loader, "one file"), "eine Datei");
    EXPECT_EQ(text(loader, "Missing"), "Missing");
    // The empty key must not expose the header text that the catalogue stores under it.
    EXPECT_EQ(text(loader, ""), "");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GetTextCatalogueTest, testing::Values("little", "big"));

TEST(GetTextLoaderTest, BothByteOrdersGiveTheSameEntries)
{
    TempFolder folder;
    GetTextLoader little;
    GetTextLoader big;
    ASSERT_TRUE(loadFromBytes(little, buildCatalogue(folder, "little")));
    ASSERT_TRUE(loadFromBytes(big, buildCatalogue(folder, "big")));
    for (const char* key : {"Open", "Save", "one file",
                            "menu\x04"
                            "Close"})
        EXPECT_EQ(text(little, key), text(big, key)) << key;
}

// Overwrites four bytes in the machine's own byte order, which on a little-endian machine matches
// the "little" catalogues it is used on. The four bytes must lie inside the string.
void putU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// One 32-bit value to overwrite in a good catalogue. An offset of SIZE_MAX means a place that
// depends on the catalogue and is worked out in the test.
struct DamageCase
{
    const char* label;
    std::size_t offset;
    std::uint32_t value;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.label;
}

class GetTextDamageTest : public testing::TestWithParam<DamageCase>
{
};

TEST_P(GetTextDamageTest, DamagedCatalogueFailsWithoutCrash)
{
    TempFolder folder;
    std::string bytes = buildCatalogue(folder, "little");
    ASSERT_FALSE(bytes.empty());
    // The tables in msgfmt's output: sources at 28, translations right after (entries sorted by key).
    std::uint32_t sources;
    // The header field at 12 holds the position of the source table. Its records are eight bytes,
    // a length followed by an offset, so the computed place is the offset field of record 1,
    // "Open": with the table at 28 this is 28 + 8 + 4 = 40.
    std::memcpy(&sources, &bytes[12], 4);
    const std::size_t at = GetParam().offset == SIZE_MAX ? sources + 8 * 1 + 4 : GetParam().offset;
    putU32(bytes, at, GetParam().value);
    GetTextLoader loader;
    EXPECT_FALSE(loadFromBytes(loader, bytes));
    // "Save" comes after the damaged record, so it must not have been loaded in any of the cases.
    EXPECT_EQ(text(loader, "Save"), "Save");
}

// The fixed offsets are header fields of the MO format: 0 is the magic number, 4 the revision, 8
// the number of strings and 16 the position of the translation table. The large values check that
// sizes are tested before they are used for reading.
INSTANTIATE_TEST_SUITE_P(Cases, GetTextDamageTest,
                         testing::Values(DamageCase{"wrong_magic", 0, 0x12345678},
                                         DamageCase{"revision", 4, 1},
                                         DamageCase{"huge_count", 8, 0xFFFFFFFF},
                                         DamageCase{"table_beyond_end", 16, 0x7FFFFFF0},
                                         DamageCase{"string_beyond_end", SIZE_MAX, 0xFFFFFF00}));

TEST(GetTextLoaderTest, TruncatedCatalogueKeepsEntriesReadBefore)
{
    TempFolder folder;
    std::string bytes = buildCatalogue(folder, "little");
    ASSERT_FALSE(bytes.empty());
    // Entries are sorted: "" (header), "Open", "Save", "menu\4Close", "one file". Point "menu\4Close" past
    // the end.
    std::uint32_t sources;
    std::memcpy(&sources, &bytes[12], 4);
    // Without the + 4 this hits the length field of record 3, at 28 + 24 = 52. Loading reports
    // failure there but keeps records 1 and 2, and record 4 is never reached although it is
    // intact.
    putU32(bytes, sources + 8 * 3, 0x7FFFFFFF);
    GetTextLoader loader;
    EXPECT_FALSE(loadFromBytes(loader, bytes));
    EXPECT_EQ(text(loader, "Open"), "Öffnen");
    EXPECT_EQ(text(loader, "Save"), "Sichern");
    EXPECT_EQ(text(loader, "one file"), "one file");
}

struct IdentifierCase
{
    const char* name;
    const char* identifier;
};

void PrintTo(const IdentifierCase& c, std::ostream* os)
{
    *os << c.name;
}

class LocaleIdentifierTest : public testing::TestWithParam<IdentifierCase>
{
};

// Maps a locale name of any spelling to the three-letter identifier used for the localization
// folders.
TEST_P(LocaleIdentifierTest, FirstTwoCharactersDecide)
{
    EXPECT_STREQ(GetTextLoader::localeIdentifierFor(GetParam().name), GetParam().identifier);
}

// Case does not matter and the rest of the name is ignored. "German" starts with "Ge", which is no
// known code, so it falls back to English, as do names with fewer than two characters. Japanese is
// accepted as both "ja" and "jp".
INSTANTIATE_TEST_SUITE_P(Names, LocaleIdentifierTest,
                         testing::Values(IdentifierCase{"de_CH", "DEU"}, IdentifierCase{"German", "ENG"},
                                         IdentifierCase{"Sp", "SPA"}, IdentifierCase{"jp", "JPN"},
                                         IdentifierCase{"ja_JP.UTF-8", "JPN"}, IdentifierCase{"FRA", "FRA"},
                                         IdentifierCase{"it", "ITA"}, IdentifierCase{"es", "SPA"},
                                         IdentifierCase{"", "ENG"}, IdentifierCase{"C", "ENG"}));

TEST(GetTextLocaleTest, NeverInitialisedIsEmptyWithoutBundleIsNull)
{
    // Other tests in this process may already have set the locale, so the untouched state can be
    // seen only in a new process.
    VX_EXPECT_IN_FRESH_PROCESS({
        ASSERT_NE(GetTextLoader::getLocale(), nullptr);
        EXPECT_STREQ(GetTextLoader::getLocale(), "");
        EXPECT_FALSE(GetTextLoader::hasLocale());
    });
    // Three states must stay distinct: an empty string before any initialisation, null after one
    // with neither bundle nor name, and English when the name is given but empty.
    GetTextLoader::initLocale(nullptr, nullptr);
    EXPECT_EQ(GetTextLoader::getLocale(), nullptr);
    EXPECT_FALSE(GetTextLoader::hasLocale());
    GetTextLoader::initLocale(nullptr, "");
    EXPECT_STREQ(GetTextLoader::getLocale(), "ENG");
    GetTextLoader::initLocale(nullptr, "fr_FR");
    EXPECT_STREQ(GetTextLoader::getLocale(), "FRA");
}

// Gives each test a folder laid out like a bundle, to which it adds the localizations it needs.
class GetTextBundleTest : public testing::Test
{
protected:
    // Without a catalogue only the folder is made. That is enough for the localization to count as
    // available, though it has no texts.
    void addLocalization(const std::string& name, const std::string& catalogue = {})
    {
        const std::string dir = m_aFolder.file(name + ".lproj");
        ::mkdir(dir.c_str(), 0755);
        if (!catalogue.empty())
            m_aFolder.write(name + ".lproj/lib.mo", catalogue);
    }

    // The locale keeps the bundle it was set up with; the tests' bundles live on their stacks.
    void TearDown() override { GetTextLoader::initLocale(nullptr, nullptr); }

    TempFolder m_aFolder;
};

TEST_F(GetTextBundleTest, BundleWithoutLocalizationsGivesEnglish)
{
    ResourceBundle bundle(m_aFolder.path());
    // The preference for German has no effect, because the bundle offers no localization to match
    // it with.
    const ScopedEnv language("LANGUAGE", "de");
    GetTextLoader::initLocale(&bundle, nullptr);
    EXPECT_STREQ(GetTextLoader::getLocale(), "ENG");
}

TEST_F(GetTextBundleTest, UserPreferencePicksAnAvailableLocalization)
{
    addLocalization("ENG");
    addLocalization("DEU");
    addLocalization("FRA");
    ResourceBundle bundle(m_aFolder.path());
    // The list is tried in order: Italian is not in the bundle, so French wins although German is
    // available too.
    const ScopedEnv language("LANGUAGE", "it:fr:de");
    GetTextLoader::initLocale(&bundle, nullptr);
    EXPECT_STREQ(GetTextLoader::getLocale(), "FRA");
    // With LANGUAGE out of the way, LANG decides.
    const ScopedEnv noLanguage("LANGUAGE", nullptr);
    const ScopedEnv lang("LANG", "de_DE.UTF-8");
    GetTextLoader::initLocale(&bundle, nullptr);
    EXPECT_STREQ(GetTextLoader::getLocale(), "DEU");
    // A name passed in directly wins over the environment and is not checked against the bundle,
    // which has no Spanish folder.
    GetTextLoader::initLocale(&bundle, "es");
    EXPECT_STREQ(GetTextLoader::getLocale(), "SPA");
}

TEST_F(GetTextBundleTest, LoadsTheCatalogueOfTheLocale)
{
    // Built in a folder of its own, so the bundle receives only the compiled catalogue and none of
    // the intermediate files.
    TempFolder build;
    addLocalization("DEU", buildCatalogue(build, "big"));
    ResourceBundle bundle(m_aFolder.path());
    GetTextLoader::initLocale(&bundle, "de");
    GetTextLoader loader;
    loader.loadLocaleDomain("lib", GetTextLoader::getLocale());
    EXPECT_EQ(text(loader, "Open"), "Öffnen");

    GetTextLoader other;
    // A catalogue that cannot be found is no error: the loader simply stays empty and goes on
    // returning keys.
    other.loadLocaleDomain("lib", "FRA");
    other.loadLocaleDomain("../DEU.lproj/lib", "FRA"); // names never leave their folder
    EXPECT_EQ(other.getEntryCount(), 0u);
}

// The library domain is made once per process: these run where it is made fresh.
TEST_F(GetTextBundleTest, LibraryDomainTranslatesThroughTheLocaleCatalogue)
{
    TempFolder build;
    addLocalization("DEU", buildCatalogue(build, "little"));
    ResourceBundle bundle(m_aFolder.path());
    // The locale has to be set before the domain's first get, which is when the catalogue is
    // looked for. The key is held in one pointer so that both calls pass the same address.
    VX_EXPECT_IN_FRESH_PROCESS({
        GetTextLoader::initLocale(&bundle, "de_DE");
        auto& domain = VX::GP::GetLibraryTextDomain();
        const char* const key = "Open";
        const std::string& first = domain.get(key);
        EXPECT_EQ(first, "Öffnen");
        EXPECT_EQ(&domain.get(key), &first); // cached under the key's address
        const char* const missing = "Not translated";
        EXPECT_EQ(domain.get(missing), "Not translated");
        EXPECT_EQ(VX::GP::GetApplicationTextDomain().get(key), "Open"); // no application.mo
    });
}

TEST_F(GetTextBundleTest, DomainFirstUsedBeforeInitLocaleNeverLoads)
{
    TempFolder build;
    addLocalization("DEU", buildCatalogue(build, "little"));
    ResourceBundle bundle(m_aFolder.path());
    // The first get settles that the domain has no translations, and the later initLocale does not
    // change that. A second key is used afterwards because "Open" could be answered from the cache
    // and would prove nothing.
    VX_EXPECT_IN_FRESH_PROCESS({
        const char* const key = "Open";
        EXPECT_EQ(VX::GP::GetLibraryTextDomain().get(key), "Open");
        GetTextLoader::initLocale(&bundle, "de");
        const char* const again = "Save";
        EXPECT_EQ(VX::GP::GetLibraryTextDomain().get(again), "Save");
    });
}

TEST(GetTextDomainTest, SameTextThroughTwoPointersIsCachedTwiceAndInvalidUtf8IsDropped)
{
    VX::GP::GetTextDomain<const char*, std::string> domain("none");
    // Two arrays are used because equal string literals may be merged into one address. The first
    // result is read again after the second get, so cached strings must not move when another
    // entry is added.
    const char first[] = "Text";
    const char second[] = "Text";
    const std::string& a = domain.get(first);
    const std::string& b = domain.get(second);
    EXPECT_EQ(a, b);
    EXPECT_NE(&a, &b);
    const char bad[] = "A\xFF"
                       "B";
    EXPECT_EQ(domain.get(bad), "AB");
}

} // namespace

} // namespace GetTextLoaderTests
