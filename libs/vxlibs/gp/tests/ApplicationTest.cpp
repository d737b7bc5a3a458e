/*
 * Checks the name and signature that Application keeps for the whole process. Both are static
 * state that outlives a test, so the defaults are read in a fresh process where no setter has run.
 * The table-driven cases then set a name and read it back, which shows the limit of 255 bytes and
 * that a UTF-8 character crossing it is dropped whole.
 */
#include "vx/gp/Application.h"

#include "vx/gp/testing/FreshProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace ApplicationTests
{

namespace
{

using VX::GP::Application;
using VX::GP::makeFourCC;

// In a fresh process the defaults are seen before any setter ran.
TEST(ApplicationTest, DefaultsBeforeAnySetter)
{
    VX_EXPECT_IN_FRESH_PROCESS({
        EXPECT_STREQ(Application::getName(), "Velmora");
        EXPECT_EQ(Application::getSignature(), makeFourCC("????"));
    });
}

TEST(ApplicationTest, SignatureIsStored)
{
    Application::setSignature(makeFourCC("HBVS"));
    // The first character lands in the highest byte: 'H' 0x48, 'B' 0x42, 'V' 0x56, 'S' 0x53.
    EXPECT_EQ(Application::getSignature(), 0x48425653u);
}

struct NameCase
{
    const char* label;
    std::string name;
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class ApplicationNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(ApplicationNameTest, CopiesWithinCapacityWithoutSplittingSequences)
{
    Application::setName(GetParam().name.c_str());
    EXPECT_EQ(std::string(Application::getName()), GetParam().expected);
}

// With the three bytes of `kEuro` this makes 256, one too many, so the result falls back to 253
// bytes and not to 255.
const std::string k253(253, 'a');
const std::string kEuro = "\xE2\x82\xAC";

INSTANTIATE_TEST_SUITE_P(
    Names, ApplicationNameTest,
    testing::Values(NameCase{"Short", "Hubvane", "Hubvane"},
                    NameCase{"Editor", "Velmora Mapwright", "Velmora Mapwright"},
                    NameCase{"Long ASCII keeps 255 bytes", std::string(300, 'x'), std::string(255, 'x')},
                    NameCase{"Three-byte char at 254 is dropped", k253 + kEuro + "zz", k253},
                    NameCase{"Three-byte char at 253 fits", std::string(252, 'a') + kEuro + "zz",
                             std::string(252, 'a') + kEuro},
                    NameCase{"Two-byte char at 255 is dropped", std::string(254, 'a') + "\xC3\xA4",
                             std::string(254, 'a')},
                    NameCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<NameCase>& info)
    {
        // GoogleTest takes only letters, digits and underscores here, so "Two-byte char" becomes
        // "Two_byte_char"; labels must still differ after this replacement.
        std::string n;
        for (char c : std::string(info.param.label))
            n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

} // namespace

} // namespace ApplicationTests
