/*
 * Tests the conversion between colon-separated file names and file URLs in both directions. A URI
 * is built from a FileName, a string or a checked canonical location, and then asked for the file
 * name again, which fails if the URL does not name a local file. Each test runs with
 * FileTypeManager set up by the fixture and shut down afterwards.
 */
#include "vx/gp/URI.h"
#include "vx/gp/FileTypeManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace URITests
{

namespace
{

using VX::GP::FileName;
using VX::GP::FileTypeManager;
using VX::GP::URI;

class URITest : public testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }
};

struct UrlCase
{
    const char* label;
    std::string colon;
    std::string url;
};

void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << c.label;
}

// Adds the parameter to the existing fixture, so each case also gets its SetUp and TearDown.
class URIRoundTripTest : public URITest, public testing::WithParamInterface<UrlCase>
{
};

TEST_P(URIRoundTripTest, FileNameToUrlAndBack)
{
    const URI uri{FileName(GetParam().colon)};
    EXPECT_EQ(uri.get(), GetParam().url);
    std::string colon;
    ASSERT_TRUE(uri.getFileNameString(colon));
    EXPECT_EQ(colon, GetParam().colon);
}

// The two separators trade places: a colon becomes a slash, and a slash inside a component becomes
// a colon, so "a/b" stays one component as "a:b". A trailing colon marks a folder and becomes a
// trailing slash. The percent sign is itself escaped as %25, which keeps decoding unambiguous, and
// a byte that is not UTF-8 still survives as %FF.
INSTANTIATE_TEST_SUITE_P(
    Urls, URIRoundTripTest,
    testing::Values(UrlCase{"File", "Root:vx-missing:set.mws", "file:///vx-missing/set.mws"},
                    UrlCase{"Folder", "Root:vx-missing:Live:", "file:///vx-missing/Live/"},
                    UrlCase{"RootFolder", "Root:", "file:///"},
                    UrlCase{"Escaped", "Root:vx-missing:a b#%.mws", "file:///vx-missing/a%20b%23%25.mws"},
                    UrlCase{"SlashInComponent", "Root:vx-missing:a/b", "file:///vx-missing/a:b"},
                    UrlCase{"Utf8",
                            "Root:vx-missing:Gr\xc3\xb6\xc3\x9f"
                            "e",
                            "file:///vx-missing/Gr%C3%B6%C3%9Fe"},
                    UrlCase{"NotUtf8", "Root:vx-missing:\xff", "file:///vx-missing/%FF"}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.label; });

TEST_F(URITest, CanonicalLocationsAreCheckedAndDecoded)
{
    URI uri;
    // The host localhost counts as local, and the query and fragment are left out of the name. The
    // escaped slash is decoded before the path is split, so "x%2Fy.xml" yields two components.
    ASSERT_TRUE(uri.createCanonicalLocation("file://localhost/tmp/x%2Fy.xml?q=1#frag"));
    std::string colon;
    ASSERT_TRUE(uri.getFileNameString(colon));
    EXPECT_EQ(colon, "Root:tmp:x:y.xml");

    ASSERT_TRUE(uri.createCanonicalLocation("file:/tmp/a.xml"));
    ASSERT_TRUE(uri.getFileNameString(colon));
    EXPECT_EQ(colon, "Root:tmp:a.xml");

    // The URI still holds the location accepted above, so these checks also show that a refusal
    // clears the old value. The inputs are an empty string, a raw space, a cut escape, an escape
    // without hex digits and a raw non-ASCII byte.
    for (const char* bad : {"", "file:///a b", "file:///a%2", "file:///a%zz", "file:///\xc3\xa4"})
    {
        EXPECT_FALSE(uri.createCanonicalLocation(bad)) << bad;
        EXPECT_TRUE(uri.empty());
        EXPECT_EQ(uri.get(), "");
    }
}

TEST_F(URITest, OnlyLocalFileUrlsGiveFileNames)
{
    FileName name("Root:kept.xml");
    // In turn: another scheme, another host, an escaped NUL, a scheme without files and a path
    // that does not start at the root.
    for (const char* url : {"http://example.com/a.xml", "file://otherhost/a.xml", "file:///a%00b",
                            "mailto:x@y", "file:relative"})
    {
        const URI uri{std::string(url)};
        std::string colon;
        EXPECT_FALSE(uri.getFileNameString(colon)) << url;
        EXPECT_FALSE(uri.getFileName(name)) << url;
    }
    // Failed calls leave the caller's name as it was.
    EXPECT_EQ(name.getFull(), "Root:kept.xml");
    EXPECT_FALSE(URI().getFileName(name));
}

TEST_F(URITest, NameWithoutPosixPathGivesNoUrl)
{
    const URI uri{FileName("Data:Projects:set.mws")};
    EXPECT_TRUE(uri.empty());
}

TEST_F(URITest, GetFileNameParsesTheName)
{
    const URI uri{std::string("file:///vx-missing/Live/")};
    FileName name;
    ASSERT_TRUE(uri.getFileName(name));
    // The trailing slash of the URL comes back as a trailing colon, and the parsed name reports
    // directory mode.
    EXPECT_EQ(name.getFull(), "Root:vx-missing:Live:");
    EXPECT_EQ(name.getMode(), FileName::eModeDirectory);
}

} // namespace

} // namespace URITests
