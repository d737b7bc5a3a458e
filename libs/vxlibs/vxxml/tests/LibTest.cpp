#include "vx/xml/Lib.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/xml/Document.h"

#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace VX::XML::LibTests
{
namespace
{

struct InitCase
{
    const char* m_strName;
    int m_nVersion;
    int m_nFlavour;
    const char* m_strExpected;
};

void PrintTo(const InitCase& c, std::ostream* os)
{
    *os << c.m_strName;
}

class XmlLibTest : public ::testing::TestWithParam<InitCase>
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Each precondition of `init` has a fixed check number that the failure names after the unit ("Error
// <unit>:<number>"): 48 for a second start, 106 for the version, 109 and 112 for the flavour. They are the
// codes a user reports, fixed whatever the source file looks like, not the lines where the checks stand.
//
// The test program has initialised the layer already (see XmlEnvironment.cpp): another call fails first
// for that, whatever its arguments, and the layer stays as it was.
TEST(XmlLibInitTest, SecondInitEndsTheProcessNamingTheStartCheck)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(Lib::isInitialized());
    EXPECT_EXIT(Lib::init(Lib::s_nVersion, Lib::s_nFlavour), ::testing::ExitedWithCode(1),
                "Error libs/vxlibs/vxxml/src/Init_XML:48\n");
    EXPECT_EXIT(Lib::init(0x2030000, 70), ::testing::ExitedWithCode(1),
                "Error libs/vxlibs/vxxml/src/Init_XML:48\n");
    EXPECT_TRUE(Lib::isInitialized());
    Document document;
    EXPECT_TRUE(document.create("still-usable"));
}

TEST_P(XmlLibTest, WrongVersionOrFlavourEndsTheProcessNamingItsCheck)
{
    const InitCase& c = GetParam();
    EXPECT_EXIT(
        {
            Lib::deInit();
            Lib::init(c.m_nVersion, c.m_nFlavour);
        },
        ::testing::ExitedWithCode(1), c.m_strExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, XmlLibTest,
    ::testing::Values(
        InitCase{"foundation_version", 0x2030000, 69, "Error libs/vxlibs/vxxml/src/Init_XML:106\n"},
        InitCase{"other_flavour", 0x2000000, 70, "Error libs/vxlibs/vxxml/src/Init_XML:109\n"},
        InitCase{"flavour_upper_half", 0x2000000, 0x10045, "Error libs/vxlibs/vxxml/src/Init_XML:112\n"}),
    [](const ::testing::TestParamInfo<InitCase>& info) { return std::string(info.param.m_strName); });

TEST(XmlFileTest, WritesTheTextWithoutHeaderIntoAFile)
{
    GP::Testing::TempFolder folder;
    Document document;
    document.create("settings");
    Node root;
    document.getRoot(root);
    root.addChild("a", "1", nullptr);

    GP::FileName name(GP::FileName::POSIX2HFSPath(folder.file("out.xml")));
    EXPECT_FALSE(document.write(name)) << "a file is written only under a name with a file type";
    GP::FileTypeManager::determineType(name);
    ASSERT_TRUE(document.write(name));
    EXPECT_EQ(GP::Testing::TempFolder::read(folder.file("out.xml")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
              "<settings>\n\n  <a>1</a>\n\n</settings>\n");

    GP::FileName missing(GP::FileName::POSIX2HFSPath(folder.file("no/such/folder/out.xml")));
    GP::FileTypeManager::determineType(missing);
    EXPECT_FALSE(document.write(missing));
}

} // namespace
} // namespace VX::XML::LibTests
