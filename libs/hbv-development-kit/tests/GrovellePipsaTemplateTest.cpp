/*
 * Checks the factory templates of the two Pipsa models: which control belongs to which switch,
 * which MIDI number it has, and how this changes with the selected page. Page set 0 holds the
 * sound pages and set 1 the pad pages, and lookups on the map follow the page selected in them, so
 * some tests call selectPage() first. The other tests write a map to text or to a file, edit that
 * text where needed, and read it into a fresh map to see what survives.
 */
#include "DeckoraMapTestSupport.h"

#include "ConfigTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentColorDef.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMap.h"

#include <gtest/gtest.h>

#include <string>

namespace GrovellePipsaTemplateTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::DJTEST::readTemplateText;
using VX::HWL2::DJTEST::templateText;
namespace Pipsa = VX::HWL2::GrovellePipsa;

ControlId pipsaSwitch(unsigned i)
{
    return makeControlId(ControlIdType::Switch, i);
}

TEST(GrovellePipsaTemplateTest, FactoryGlobals)
{
    Pipsa::Map map;
    EXPECT_EQ(map.getMapName(), "Template 1");
    EXPECT_EQ(map.getTypeName(), "Grovelle");
    EXPECT_STREQ(Pipsa::kHandlerTypeName, "GrovellePipsa");
    EXPECT_EQ(map.getAssignmentCount(), 21u);
    // In both property checks the second argument differs from the expected value, so a call that
    // merely handed it back would fail.
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropVelocityCurve, 0), 3u);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropHandleTransport, 7), 0u);

    const struct
    {
        unsigned nSwitch;
        const char* szName;
        unsigned nCC;
    } cases[] = {{1, "Erase", 110},     {2, "Rec", 109},       {3, "Play", 108},   {7, "Restart", 104},
                 {12, "Repeat", 111},   {13, "Group", 86},     {16, "Enter", 93},  {20, "Main", 92},
                 {28, "Navigate", 115}, {29, "Pad Mode", 114}, {31, "Scene", 112}, {24, "Mute", 119},
                 {11, "Push", 15},      {23, "F1", 89},        {22, "F2", 90},     {21, "F3", 91}};
    for (const auto& c : cases)
    {
        const Assignment* a = map.getAssignmentByID(pipsaSwitch(c.nSwitch));
        ASSERT_NE(a, nullptr) << c.nSwitch;
        EXPECT_EQ(a->getControlID(), c.szName);
        EXPECT_EQ(a->getMidiID(), c.nCC) << c.szName;
        EXPECT_EQ(a->getMidiType(), IMidiAssignment::eControlChange);
        // Name and ID have to lead to the same object, not to two equal ones.
        EXPECT_EQ(map.getAssignmentByName(c.szName), a);
    }
    // Shift, step forward/back and the navigation modifier are not assignable.
    for (unsigned free : {0u, 8u, 9u, 10u, 17u, 18u, 19u})
        EXPECT_EQ(map.getAssignmentByID(pipsaSwitch(free)), nullptr) << free;
    // The dial's push has no LED of its own.
    EXPECT_TRUE(map.getAssignmentByName("Push")->hasControlFlag(IAssignment::eFlagNoOwnLED));
    EXPECT_FALSE(map.getAssignmentByName("F1")->hasControlFlag(IAssignment::eFlagNoOwnLED));
}

TEST(GrovellePipsaTemplateTest, DialAndPushFollowTheCurrentSoundPage)
{
    Pipsa::Map map;
    const ControlId dial = makeControlId(ControlIdType::Encoder, 0);
    const struct
    {
        unsigned nPage;
        unsigned nDial;
        unsigned nPush;
    } cases[] = {{0, 14, 15}, {1, 22, 23}};
    for (const auto& c : cases)
    {
        // The second page lies 8 above the first: 14 + 8 = 22 for the dial and 15 + 8 = 23 for its
        // push.
        map.selectPage(0, 0, c.nPage);
        const Assignment* a = map.getAssignmentByID(dial);
        ASSERT_NE(a, nullptr) << c.nPage;
        EXPECT_EQ(a->getControlID(), "Dial");
        EXPECT_EQ(a->getType(), IAssignment::eWheel);
        EXPECT_EQ(a->getMidiID(), c.nDial);
        EXPECT_EQ(map.getAssignmentByName("Push")->getMidiID(), c.nPush);
    }
    // Even and odd pages beyond the factory two repeat the numbers.
    const Pipsa::SoundPage third(2);
    // Index 2 is even, so the dial is back at 14 instead of going on to 14 + 16 = 30.
    EXPECT_EQ(third.getAssignmentByName("Dial")->getMidiID(), 14u);
    EXPECT_EQ(third.getAssignmentCount(), 5u);
}

TEST(GrovellePipsaTemplateTest, PadPageD)
{
    Pipsa::Map map;
    ASSERT_EQ(map.getPadGroups().getPageCount(), 8u);
    EXPECT_EQ(map.getPages(1, 0)->getPageAtIndex(3)->getPageName(), "Pad Page D");
    map.selectPage(1, 0, 3);
    const Assignment* first = map.getAssignmentByName("Pad1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getMidiID(), 48u);
    // Pad names and pad indices count the rows of four from opposite ends: index 12 is Pad1 and
    // index 3 is Pad16. The notes follow the names, from 48 for Pad1 to 48 + 15 = 63 for Pad16.
    EXPECT_EQ(map.getAssignmentByID(makeControlId(ControlIdType::PadHit, 12)), first);
    EXPECT_EQ(map.getAssignmentByName("Pad16")->getMidiID(), 63u);
    EXPECT_EQ(map.getAssignmentByID(makeControlId(ControlIdType::PadHit, 3))->getControlID(), "Pad16");
    EXPECT_EQ(map.getAssignmentByName("Pressure16")->getMidiType(), IMidiAssignment::ePolyPressure);
}

TEST(GrovellePipsaTemplateTest, DisplayNames)
{
    Pipsa::Map map;
    const struct
    {
        const char* szName;
        const char* szShown;
        bool bRenamed;
    } cases[] = {{"Keyboard", "Pad Mode", true}, {"Navigate", "View", true}, {"F1", "F1", false}};
    for (const auto& c : cases)
    {
        std::string name = c.szName;
        // The name is rewritten in place and the result says whether that happened; for "F1" it is
        // false and the string stays as it was.
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bRenamed) << c.szName;
        EXPECT_EQ(name, c.szShown);
    }
}

TEST(GrovellePipsaTemplateTest, FileTypeIsGrovelleAndGroupControlsSurvive)
{
    Pipsa::Map map;
    map.setPagesOfTypeEnabled(1, false);
    map.selectPage(0, 0, 1);
    const std::string text = templateText(map);
    EXPECT_NE(text.find("type=\"Grovelle\""), std::string::npos);

    Pipsa::Map read;
    ASSERT_TRUE(readTemplateText(read, text));
    EXPECT_FALSE(read.getPagesOfTypeEnabled(1));
    EXPECT_EQ(read.getPages(0, 0)->getPageCount(), 2u);
    // Switching the pad pages off does not drop them: the switch comes back as off, yet all eight
    // pages are there.
    EXPECT_EQ(read.getPages(1, 0)->getPageCount(), 8u);
    EXPECT_EQ(read.getAssignmentByName("Erase")->getMidiID(), 110u);

    std::string renamed = text;
    // The type in the file is the one from getTypeName(), which the first Grovelle uses too, and
    // not kHandlerTypeName. A text that carries the handler's name instead is refused.
    const std::string from = "type=\"Grovelle\"";
    renamed.replace(renamed.find(from), from.size(), "type=\"GrovellePipsa\"");
    Pipsa::Map refused;
    EXPECT_FALSE(readTemplateText(refused, renamed));
}

namespace PipsaMK2 = VX::HWL2::GrovellePipsaMK2;

TEST(GrovellePipsaMK2TemplateTest, FactoryGlobalsAndColourChildren)
{
    PipsaMK2::Map map;
    // This model has a type name of its own, unlike the first Pipsa, which goes by "Grovelle".
    EXPECT_EQ(map.getTypeName(), "GrovellePipsaMK2");
    EXPECT_EQ(map.getAssignmentCount(), 21u + 3u); // with GROUP's three colour children
    // Compared with the first model, some switches keep their number under a new name: switch 20
    // keeps 92 but turns from "Main" into "Control", and switch 16 keeps 93 but turns from "Enter"
    // into "Main". "Group" moves from switch 13 to 15 and takes its 86 along.
    const struct
    {
        unsigned nSwitch;
        const char* szName;
        unsigned nCC;
    } cases[] = {{20, "Control", 92}, {16, "Main", 93},    {14, "Browse", 87}, {13, "Sampling", 88},
                 {15, "Group", 86},   {12, "Repeat", 111}, {1, "Erase", 110},  {24, "Mute", 119},
                 {23, "F1", 89},      {11, "Push", 15}};
    for (const auto& c : cases)
    {
        const Assignment* a = map.getAssignmentByID(pipsaSwitch(c.nSwitch));
        ASSERT_NE(a, nullptr) << c.nSwitch;
        EXPECT_EQ(a->getControlID(), c.szName);
        EXPECT_EQ(a->getMidiID(), c.nCC) << c.szName;
    }
    EXPECT_EQ(map.getAssignmentByName("Enter"), nullptr);
    EXPECT_EQ(map.getAssignmentByName("Group")->getChildren().size(), 3u);
    EXPECT_TRUE(map.getAssignmentByName("Main")->getChildren().empty());
    EXPECT_EQ(map.getAssignmentByName("Pad1")->getChildren().size(), 3u);
    // 9 is the colour a page has before anything sets one. The reading tests use it to recognise a
    // page whose text named no colour.
    EXPECT_EQ(map.getCurrentPadGroup()->getColorIndex(), 9u);
}

/// A pad page element of a template text with `attributes` in place of its own.
std::string withPageAttributes(const std::string& text, const std::string& attributes)
{
    std::string result = text;
    // The closing quote is part of the search, so the new attributes go in right behind the
    // complete name. Nothing is removed, so a caller has to take out an existing colour attribute
    // first. Without a match the text comes back unchanged.
    const std::string from = "<group name=\"Pad Page A\"";
    const std::size_t at = result.find(from);
    if (at != std::string::npos)
        result.insert(at + from.size(), " " + attributes);
    return result;
}

TEST(GrovellePipsaMK2TemplateTest, PagesAreWrittenWithColourIndexAndOlderColoursAreMapped)
{
    PipsaMK2::Map map;
    map.getPadGroup(0)->setColorIndex(12);
    const std::string text = templateText(map);
    EXPECT_NE(text.find("color-index=\"12\""), std::string::npos);

    // Older texts store a colour value instead of an index. Reading looks the value up in this
    // list and takes its position, so entry 4 has to come back as index 4.
    const std::uint32_t yellow = VX::HWL2::DETAIL::getLegacyColorList(AssignmentColorDef::eLegacyPalette4)[4];
    std::string plain = text;
    // The index just written has to go, or the page would carry it beside the attributes under
    // test.
    const std::string index = " color-index=\"12\"";
    plain.erase(plain.find(index), index.size());
    // When both attributes are present, the first one decides: the same pair gives 4 in one order
    // and 7 in the other. An unknown value gives 0, and with neither attribute the colour stays at
    // 9. None of these is the 12 that was taken out, so a leftover would be noticed.
    const struct
    {
        std::string strAttributes;
        unsigned nColour;
    } cases[] = {{"color=\"" + std::to_string(yellow) + "\"", 4},
                 {"color=\"12345\"", 0},
                 {"color=\"" + std::to_string(yellow) + "\" color-index=\"7\"", 4},
                 {"color-index=\"7\" color=\"" + std::to_string(yellow) + "\"", 7},
                 {"", 9}};
    for (const auto& c : cases)
    {
        PipsaMK2::Map read;
        ASSERT_TRUE(readTemplateText(read, withPageAttributes(plain, c.strAttributes))) << c.strAttributes;
        EXPECT_EQ(read.getPadGroup(0)->getColorIndex(), c.nColour) << c.strAttributes;
    }
}

TEST(GrovellePipsaMK2TemplateTest, BothFileWritersKeepThePageColours)
{
    VX::GP::Testing::TempFolder folder;
    PipsaMK2::Map map;
    // 17 differs from the starting colour 9, so a writer that dropped the colour would be caught
    // when the file is read back.
    map.getPadGroup(2)->setColorIndex(17);
    for (bool indented : {true, false})
    {
        const std::string path = folder.path() + (indented ? "/indented.xml" : "/raw.xml");
        ASSERT_TRUE(map.write(VX::HWL2::Testing::fileNameOf(path), indented));
        const std::string text = VX::GP::Testing::readWholeFile(path);
        EXPECT_NE(text.find("color-index=\"17\""), std::string::npos) << indented;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str(), ControllerMap::kParseFlags)) << indented;
        PipsaMK2::Map read;
        // readMap() is given the midi-map element, which lies below the root element, and not the
        // document itself.
        ASSERT_TRUE(read.readMap(doc.child("vx-controller-midi-map").child("midi-map"), false)) << indented;
        EXPECT_EQ(read.getPadGroup(2)->getColorIndex(), 17u) << indented;
    }
}

} // namespace
} // namespace GrovellePipsaTemplateTests
