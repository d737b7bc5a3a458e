/*
 * Checks that version text is packed into a 32-bit number, one byte for each of up to four
 * components with the first in the highest byte, and that the version of a bundle is read from its
 * Info.txt in the same form.
 */
#include "vx/gp/FileManager.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace FileVersionTests
{

namespace
{

using VX::GP::FileManager;

struct VersionCase
{
    const char* text;
    unsigned expected;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class VersionStringTest : public testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionStringTest, ParsesUpToFourNumbers)
{
    EXPECT_EQ(FileManager::parseVersionString(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, VersionStringTest,
                         testing::Values(VersionCase{"v1.12.3.4", 0x010C0304u}, VersionCase{"7", 0x07000000u},
                                         VersionCase{"2.3.0", 0x02030000u}, VersionCase{"no digits", 0u},
                                         VersionCase{"1.2.", 0x01020000u}, VersionCase{"1.2b3", 0x01020000u},
                                         VersionCase{"300.1", 0x2C010000u},
                                         VersionCase{"1.2.3.4.5", 0x01020304u}, VersionCase{"", 0u}));

TEST(FileVersionTest, ReadsTheBundlesVersionLine)
{
    const VX::GP::Testing::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.path() + "/";
    // Starts at a nonzero value, so the zero after the failed call proves that failure resets the
    // output.
    unsigned version = 1;
    VX::GP::ResourceBundle bundle(path);
    EXPECT_FALSE(FileManager::getFileVersion(&bundle, version)) << "no Info.txt";
    EXPECT_EQ(version, 0u);
    {
        // The inner scope closes the file, so its text is on disk before the bundle is asked
        // again. The first line is a decoy whose key merely resembles the right one.
        std::ofstream info(path + "Info.txt");
        info << "CFBundleShortVersionString=9.9\nCFBundleVersion=2.3.1\n";
    }
    EXPECT_TRUE(FileManager::getFileVersion(&bundle, version));
    EXPECT_EQ(version, 0x02030100u);
    EXPECT_FALSE(FileManager::getFileVersion(nullptr, version));
    EXPECT_EQ(version, 0u);
}

} // namespace

} // namespace FileVersionTests
