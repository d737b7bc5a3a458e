/*
 * Checks the factory templates of the two Grovelle models and what they keep when written and read
 * back. A map has sound pages in set 0 and pad pages in set 1, and each set has its own current
 * page. Lookups on the map by ID or name reach the controls of those current pages, while a lookup
 * on a single page or pad group stays within it. Tests that concern both models run the same steps
 * on either map type, through a template or a table of base-class pointers.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/gp/FileName.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GrovelleTemplateTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::DJTEST::readTemplateText;
using VX::HWL2::DJTEST::templateText;
namespace MK1 = VX::HWL2::Grovelle;
namespace MK2 = VX::HWL2::GrovelleMK2;

ControlId sw(unsigned i)
{
    return makeControlId(ControlIdType::Switch, i);
}
ControlId pad(unsigned i)
{
    return makeControlId(ControlIdType::PadHit, i);
}

std::string pageName(const ControllerMap& map, unsigned set, unsigned long index)
{
    // Neither step is checked: getPages() gives null for a set that does not exist, as set 2 shows
    // in the factory test, so callers must pass an existing set and index.
    return map.getPages(set, 0)->getPageAtIndex(index)->getPageName();
}

TEST(GrovelleTemplateTest, MK1FactoryTemplate)
{
    MK1::Map map;
    EXPECT_EQ(map.getMapName(), "Template 1");
    EXPECT_EQ(map.getTypeName(), "Grovelle");
    EXPECT_EQ(map.getAssignmentCount(), 33u);
    const Assignment* control = map.getAssignmentByName("Control");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getMidiID(), 85u);
    EXPECT_EQ(map.getAssignmentByID(sw(24)), control);
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropVelocityCurve, 0), 3u);

    ASSERT_EQ(map.getPages(0, 0)->getPageCount(), 2u);
    EXPECT_EQ(pageName(map, 0, 0), "Page 1");
    EXPECT_EQ(pageName(map, 0, 1), "Page 2");
    ASSERT_EQ(map.getPages(1, 0)->getPageCount(), 8u);
    EXPECT_EQ(pageName(map, 1, 0), "Pad Page A");
    EXPECT_EQ(pageName(map, 1, 7), "Pad Page H");
    EXPECT_EQ(map.getPages(2, 0), nullptr);

    const struct
    {
        unsigned nPage;
        const char* szKnob;
        // The number expected for szKnob itself, whichever knob that is: Knob8 on the second page
        // has 29, which is that page's 22 for Knob1 plus 7.
        unsigned nFirstKnob;
    } pages[] = {{0, "Knob1", 14}, {1, "Knob8", 29}};
    for (const auto& c : pages)
    {
        const AssignmentMap* page = map.getPages(0, 0)->getPageAtIndex(c.nPage);
        const Assignment* knob = page->getAssignmentByName(c.szKnob);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->getMidiID(), c.nFirstKnob) << c.nPage;
    }
    // Knobs on the current sound page: "Knob1" is potentiometer 3, "Button1" switch 39.
    EXPECT_EQ(map.getAssignmentByID(makeControlId(ControlIdType::Poti, 3))->getMidiID(), 14u);
    EXPECT_EQ(map.getAssignmentByID(sw(39))->getControlID(), "Button1");
    EXPECT_EQ(map.getAssignmentByID(sw(11)), nullptr); // Shift has no assignment
}

TEST(GrovelleTemplateTest, PadGroupsPlayTwelveNotesHigherPerPage)
{
    // The lowest note is 12 + 12 * (group % 8): group 7 gives 12 + 84 = 96, and group 8 starts
    // again at 12. Sixteen pads reach 15 notes higher, so neighbouring pages overlap by four
    // notes; 24 to 27 are on both of the first two.
    const struct
    {
        unsigned nGroup;
        unsigned nLowest;
        unsigned nHighest;
    } cases[] = {{0, 12, 27}, {1, 24, 39}, {7, 96, 111}, {8, 12, 27}};
    for (const auto& c : cases)
    {
        const MK1::PadGroup group(c.nGroup);
        // Sixteen pads and sixteen pressures, one of each per pad.
        EXPECT_EQ(group.getAssignmentCount(), 32u);
        // "Pad1" is pad index 12, "Pad13" index 0; "Pressure16" index 3.
        EXPECT_EQ(group.getAssignmentByID(pad(12))->getControlID(), "Pad1") << c.nGroup;
        EXPECT_EQ(group.getAssignmentByID(pad(0))->getControlID(), "Pad13");
        EXPECT_EQ(group.getAssignmentByID(makeControlId(ControlIdType::PadPressure, 3))->getControlID(),
                  "Pressure16");
        EXPECT_EQ(group.getAssignmentByName("Pad1")->getMidiID(), c.nLowest) << c.nGroup;
        EXPECT_EQ(group.getAssignmentByName("Pad16")->getMidiID(), c.nHighest) << c.nGroup;
        EXPECT_EQ(group.getAssignmentByName("Pad1")->getMidiType(), IMidiAssignment::eNote);
        EXPECT_EQ(group.getAssignmentByName("Pressure1")->getMidiType(), IMidiAssignment::ePolyPressure);
    }
}

TEST(GrovelleTemplateTest, PadsAreFoundOnTheCurrentPadPageOnly)
{
    MK1::Map map;
    // Page index 7 puts Pad1 at 12 + 7 * 12 = 96, and the lookup by name has to follow the
    // selection just as the one by ID does.
    map.selectPage(1, 0, 7);
    EXPECT_EQ(map.getAssignmentByID(pad(12))->getMidiID(), 96u);
    EXPECT_EQ(map.getAssignmentByName("Pad1")->getMidiID(), 96u);
    // Set 0 is selected separately from set 1; its second page lifts Knob1 from 14 to 14 + 8 = 22.
    map.selectPage(0, 0, 1);
    EXPECT_EQ(map.getAssignmentByName("Knob1")->getMidiID(), 22u);
}

TEST(GrovelleTemplateTest, DisplayNames)
{
    MK1::Map mk1;
    MK2::Map mk2;
    // The shown name depends on the model too: "Tap" stays as it is on the first model and becomes
    // "Enter" on the MK2, while "Keyboard" is renamed on the first model alone.
    const struct
    {
        const ControllerMap* pMap;
        const char* szName;
        const char* szShown;
        bool bRenamed;
    } cases[] = {{&mk1, "Keyboard", "Pad Mode", true}, {&mk1, "F1", "Snap", true},
                 {&mk1, "F2", "Auto Write", true},     {&mk1, "Tap", "Tap", false},
                 {&mk2, "Tap", "Enter", true},         {&mk2, "Keyboard", "Keyboard", false}};
    for (const auto& c : cases)
    {
        std::string name = c.szName;
        EXPECT_EQ(c.pMap->getAssignmentDisplayName(name), c.bRenamed) << c.szName;
        EXPECT_EQ(name, c.szShown);
    }
}

// Follows the switch for the pad pages from the factory state through a write and a read. TMap has
// to be default-constructible, as fresh maps serve both as the reader and as the source of an
// unswitched template.
template <class TMap>
void checkPageTypeSwitch()
{
    TMap map;
    EXPECT_EQ(map.getNumPageSets(), 2u);
    EXPECT_TRUE(map.getPagesOfTypeEnabled(0));
    EXPECT_TRUE(map.getPagesOfTypeEnabled(1));
    // Set 2 does not exist and counts as disabled.
    EXPECT_FALSE(map.getPagesOfTypeEnabled(2));
    // The element appears in the text once the pad pages are off; a factory template does without
    // it.
    EXPECT_EQ(templateText(map).find("handleGroupControls"), std::string::npos);

    // The sound pages cannot be switched off: the call has no effect on either set.
    map.setPagesOfTypeEnabled(0, false);
    EXPECT_TRUE(map.getPagesOfTypeEnabled(0));
    EXPECT_TRUE(map.getPagesOfTypeEnabled(1));
    map.setPagesOfTypeEnabled(1, false);
    EXPECT_FALSE(map.getPagesOfTypeEnabled(1));
    const std::string text = templateText(map);
    EXPECT_NE(text.find("<handleGroupControls"), std::string::npos);

    TMap read;
    ASSERT_TRUE(readTemplateText(read, text));
    EXPECT_FALSE(read.getPagesOfTypeEnabled(1));
    // The pages themselves are written and read although their set is off, so switching it on
    // again loses nothing.
    EXPECT_EQ(read.getPages(1, 0)->getPageCount(), 8u);
    // A file without the element turns the pad pages back on.
    ASSERT_TRUE(readTemplateText(read, templateText(TMap())));
    // This map was switched off by the read before, so a missing element has to reset the switch
    // and not leave it alone.
    EXPECT_TRUE(read.getPagesOfTypeEnabled(1));
}

TEST(GrovelleTemplateTest, PageTypeSwitchOfBothModels)
{
    // A failed ASSERT in the helper returns from the helper and not from this test, so the second
    // model is still checked when the first one fails.
    checkPageTypeSwitch<MK1::Map>();
    checkPageTypeSwitch<MK2::Map>();
}

TEST(GrovelleTemplateTest, ReadingSetsTheMidiPortOnTheMK1Only)
{
    const struct
    {
        std::unique_ptr<ControllerMap> pMap;
        unsigned nAfterRead;
    } cases[] = {{std::make_unique<MK1::Map>(), 1u}, {std::make_unique<MK2::Map>(), 2u}};
    for (const auto& c : cases)
    {
        // Both maps go into the read with port 2, and the text is read back into the map that
        // wrote it. Afterwards the MK1 has port 1 and the MK2 still has 2.
        c.pMap->setTemplateIntegerProperty(kMapPropMidiPort, 2, 1);
        const std::string text = templateText(*c.pMap);
        ASSERT_TRUE(readTemplateText(*c.pMap, text));
        EXPECT_EQ(c.pMap->getTemplateIntegerProperty(kMapPropMidiPort, 0), c.nAfterRead)
            << c.pMap->getTypeName();
    }
}

TEST(GrovelleTemplateTest, MK2FactoryTemplate)
{
    MK2::Map map;
    EXPECT_EQ(map.getTypeName(), "GrovelleMK2");
    EXPECT_EQ(map.getAssignmentByID(sw(28))->getControlID(), "GroupE");
    EXPECT_EQ(map.getAssignmentByName("GroupE")->getMidiID(), 91u);
    EXPECT_EQ(map.getAssignmentByID(makeControlId(ControlIdType::Encoder, 0))->getControlID(), "Dial");
    // Control indices belong to a model: "Button1" is switch 0 here but switch 39 on the MK1.
    EXPECT_EQ(map.getAssignmentByID(sw(0))->getControlID(), "Button1");
    EXPECT_EQ(map.getAssignmentByID(makeControlId(ControlIdType::Poti, 7))->getMidiID(), 21u);
    // The 0 passed in differs from the expected 1, so handing it back would not satisfy the check.
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropHandleTransportWork, 0), 1u);
    EXPECT_EQ(map.getPadGroups().getPageCount(), 8u);
}

TEST(GrovelleTemplateTest, MK2PageColourAttributes)
{
    const struct
    {
        const char* szAttributes;
        unsigned nExpected;
    } cases[] = {
        {R"(color-index="5" color="4294901760")", 5}, // the first of the two decides
        {R"(color="4278222712" color-index="5")", 8}, // legacy cyan
        {R"(color="1" color-index="5")", 0},          // an unknown legacy colour is 0
        {"", 9},                                      // without either the colour stays
    };
    for (const auto& c : cases)
    {
        pugi::xml_document doc;
        const std::string text = std::string("<group ") + c.szAttributes + "/>";
        ASSERT_TRUE(doc.load_string(text.c_str()));
        // A new group per case makes the 9 of the last case the starting colour and not a
        // remainder of the case before.
        MK2::PadGroup group(0);
        // Reading succeeds in all four cases: an unknown or missing colour is not an error.
        EXPECT_TRUE(group.readSpecific(doc.first_child(), false));
        EXPECT_EQ(group.getColorIndex(), c.nExpected) << c.szAttributes;
    }
}

TEST(GrovelleTemplateTest, MK2PageColourSurvivesWriteAndRead)
{
    MK2::Map map;
    map.getPadGroup(3)->setColorIndex(14);
    const std::string text = templateText(map);
    EXPECT_NE(text.find("color-index=\"14\""), std::string::npos);
    MK2::Map read;
    ASSERT_TRUE(readTemplateText(read, text));
    EXPECT_EQ(read.getPadGroup(3)->getColorIndex(), 14u);
    // The neighbouring page keeps its starting colour, so the index is stored per page and not for
    // the whole map.
    EXPECT_EQ(read.getPadGroup(2)->getColorIndex(), 9u);

    // Through a template file as well.
    VX::GP::Testing::TempFolder folder;
    // FileName is built from an HFS path here, so the POSIX path of the folder is converted first.
    const VX::GP::FileName file(VX::GP::FileName::POSIX2HFSPath(folder.path() + "/colours.xml"));
    ASSERT_TRUE(map.write(file));
    MK2::Map fromFile;
    ASSERT_TRUE(fromFile.read(file));
    EXPECT_EQ(fromFile.getPadGroup(3)->getColorIndex(), 14u);
}

TEST(GrovelleTemplateTest, PadGroupSetCreatesPadGroupsOfTheGivenType)
{
    MK1::Map map;
    AssignmentMap* page = map.getPadGroups().createNewItem(2);
    // createNewItem() hands back a bare pointer and the caller owns the page. Wrapping it before
    // the first ASSERT frees it even when that check ends the test.
    std::unique_ptr<AssignmentMap> owned(page);
    ASSERT_NE(dynamic_cast<MK1::PadGroup*>(page), nullptr);
    // The argument 2 is the page index: 12 + 2 * 12 = 36.
    EXPECT_EQ(page->getAssignmentByName("Pad1")->getMidiID(), 36u);
}

} // namespace
} // namespace GrovelleTemplateTests
