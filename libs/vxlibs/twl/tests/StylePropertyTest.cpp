/*
 * Checks how one written style value becomes a typed value with a unit, how a property prints, and
 * how it reads as a boolean. The parsing tests wrap their text in a one-rule sheet and take the
 * stored property out of it, while the printing test builds properties directly. A malformed
 * colour does not make the sheet fail, so it is seen only through an ErrorSink that is alive
 * during the parse.
 */
#include "StyleTestSupport.h"
#include "vx/twl/Property.h"
#include "vx/twl/StyleSheet.h"

#include <gtest/gtest.h>

#include <sstream>

namespace StylePropertyTests
{
namespace
{

using StyleTestSupport::ErrorSink;
using StyleTestSupport::rulesOf;
using VX::TWL::Property;
using VX::TWL::StyleSheet;

/// The value of "v" in "W { v: <text>; }" read through a built-in sheet.
Property valueOf(const std::string& text)
{
    StyleSheet sheet(nullptr);
    EXPECT_TRUE(sheet.createDirect("W { v: " + text + "; }"));
    const auto& rules = rulesOf(sheet, "v");
    EXPECT_EQ(rules.size(), 1u) << text;
    // Returned by value because the sheet that owns the rule ends with this function. An empty
    // list gives a default property, so a failed parse shows up as a failed check and not as a
    // read of a missing element.
    return rules.empty() ? Property() : rules.front().second;
}

struct tValueCase
{
    const char* text;
    Property::tValue value;
    Property::eUnit unit;
};

TEST(StylePropertyValues, EachWrittenFormGivesItsValueAndUnit)
{
    // The type counts as well as the number, since values of different alternatives never compare
    // equal. Colours are 0xAARRGGBB: a # form always ends up opaque, and #fff is read as the plain
    // number 0xFFF. Each rgb part keeps its low byte, so 300, which is 0x12C, gives 0x2C. The
    // words rgb and url ignore case, but True stays a string.
    const tValueCase cases[] = {
        {"#ff0000", std::uint32_t{0xFFFF0000}, Property::eUnitColor},
        {"#80ff0000", std::uint32_t{0xFFFF0000}, Property::eUnitColor},
        {"#fff", std::uint32_t{0xFF000FFF}, Property::eUnitColor},
        {"rgba(255, 0, 0, 128)", std::uint32_t{0x80FF0000}, Property::eUnitColor},
        {"rgb(300,0,0)", std::uint32_t{0xFF2C0000}, Property::eUnitColor},
        {"RGB ( 1 , 2 , 3 )", std::uint32_t{0xFF010203}, Property::eUnitColor},
        {"12px", std::int32_t{12}, Property::eUnitPixel},
        {"12 px", std::int32_t{12}, Property::eUnitPixel},
        {"-3", std::int32_t{-3}, Property::eUnitNone},
        {"50%", std::int32_t{50}, Property::eUnitPercent},
        {"1.5", 1.5f, Property::eUnitNone},
        {".5px", 0.5f, Property::eUnitPixel},
        {"true", true, Property::eUnitBool},
        {"false", false, Property::eUnitBool},
        {"True", std::string("True"), Property::eUnitString},
        {"url('a.png')", std::string("a.png"), Property::eUnitURL},
        {"URL( \"a.png\" )", std::string("a.png"), Property::eUnitURL},
        {"left", std::string("left"), Property::eUnitString},
    };
    for (const tValueCase& c : cases)
    {
        const Property property = valueOf(c.text);
        EXPECT_EQ(property.getValue(), c.value) << c.text;
        EXPECT_EQ(property.getUnit(), c.unit) << c.text;
        EXPECT_EQ(property.getName().str(), "v");
    }
}

TEST(StylePropertyValues, RgbWithTwoNumbersIsReportedAndGivesZero)
{
    // The sink has to be registered before the parse, because the error is sent while the sheet is
    // being created. The rule is still stored, with colour 0.
    ErrorSink sink;
    const Property property = valueOf("rgb(1, 2)");
    EXPECT_EQ(property.getValue(), Property::tValue(std::uint32_t{0}));
    EXPECT_EQ(property.getUnit(), Property::eUnitColor);
    ASSERT_EQ(sink.m_vecTexts.size(), 1u);
    EXPECT_EQ(sink.m_vecTexts[0], "Stylesheet error: :1 - PARSER ERROR at line 1: invalid color declaration");
}

TEST(StylePropertyValues, TextFormOfColoursUrlsAndUnits)
{
    auto text = [](const Property& p)
    {
        std::ostringstream out;
        out << p;
        return out.str();
    };
    VX::TWL::Name name("n");
    // Alpha is the top byte of the number but the last part of the text: 0x80 is printed as 128.
    EXPECT_EQ(text(Property(std::uint32_t{0x80FF0000}, name, Property::eUnitColor)), "rgba(255, 0, 0, 128)");
    EXPECT_EQ(text(Property(std::string("a.png"), name, Property::eUnitURL)), "url(\"a.png\")");
    EXPECT_EQ(text(Property(std::int32_t{12}, name, Property::eUnitPixel)), "12px");
    EXPECT_EQ(text(Property(std::int32_t{5}, name, Property::eUnitPercent)), "5%");
    EXPECT_EQ(text(Property(true, name, Property::eUnitBool)), "1");
    EXPECT_EQ(text(Property(VX::GP::Point{2, 3}, name, Property::eUnitPoint)), "2, 3");
}

TEST(StylePropertyValues, BooleanReading)
{
    struct
    {
        const char* text;
        int expected; // 0 false, 1 true, -1 none
    } const cases[] = {{"yes", 1},  {"no", 0},   {"maybe", -1}, {"0", 0},     {"5", 1},
                       {"5px", -1}, {"true", 1}, {"false", 0},  {"#fff", -1}, {"url('true')", -1}};
    for (const auto& c : cases)
    {
        const Property property = valueOf(c.text);
        const bool* reading = property.getBoolValue();
        // A null reading means the value has no boolean meaning and is mapped to -1. A bare number
        // reads as nonzero, but a unit rules it out, so 5 is true and 5px is none.
        EXPECT_EQ(reading == nullptr ? -1 : (*reading ? 1 : 0), c.expected) << c.text;
    }
    // The reading points at one of two shared booleans.
    EXPECT_EQ(valueOf("yes").getBoolValue(), valueOf("1").getBoolValue());
}

} // namespace
} // namespace StylePropertyTests
