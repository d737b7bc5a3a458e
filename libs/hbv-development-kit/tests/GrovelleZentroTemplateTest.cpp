/*
 * Checks the Zentro templates without a handler or a device: the factory content of a map and its
 * page types, writing and reading the template text, display names, and the host-feedback messages
 * that set values on assignments. A map is built for a unit number, which becomes the MIDI channel
 * of its assignments. The tests then look assignments up by name, either in a given page or
 * through the map, which also finds those of the current pages. Host feedback enters through
 * onSysExEvent, whose result tells whether the message was accepted.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/MidiSysEx.h"
#include "vx/hwl2/maps/Grovelle/ZentroMap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace GrovelleZentroTemplateTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::DJTEST::readTemplateText;
using VX::HWL2::DJTEST::templateText;
namespace Zentro = VX::HWL2::GrovelleZentro;
using Bytes = std::vector<std::uint8_t>;

ControlId sw(unsigned i)
{
    return makeControlId(ControlIdType::Switch, i);
}

// Looks in the set's section 0. A missing name is recorded as a failure and page 0 is returned,
// since a reference needs an object; the set must therefore exist and hold a page.
const AssignmentMap& pageNamed(const Zentro::Map& map, unsigned set, const std::string& name)
{
    for (const auto& page : map.getPages(set, 0)->getPages())
        if (page->getPageName() == name)
            return *page;
    ADD_FAILURE() << "no page " << name;
    return *map.getPages(set, 0)->getPageAtIndex(0);
}

// A function that returns a reference cannot use ASSERT, so a missing name throws; GoogleTest
// reports the exception as a failure and ends that test.
const Assignment& named(const AssignmentMap& page, const char* name)
{
    const Assignment* a = page.getAssignmentByName(name);
    if (a == nullptr)
        throw std::runtime_error(std::string("no assignment ") + name);
    return *a;
}

/// A host-feedback message: the Zentro's header, `command`, then `values`.
MIDI::SysEx hostFeedback(std::uint8_t command, Bytes values, std::uint32_t maker = Zentro::kManufacturerId)
{
    // The values may be empty or too many: the message is built as asked, so that refusals can be
    // tested too.
    Bytes data(std::begin(Zentro::kHostFeedbackHeader), std::end(Zentro::kHostFeedbackHeader));
    data.push_back(command);
    data.insert(data.end(), values.begin(), values.end());
    return MIDI::SysEx(maker, data);
}

TEST(GrovelleZentroTemplateTest, FactoryContentIsOnTheUnitsChannel)
{
    const Zentro::Map map(2);
    const Assignment& scene1 = named(map, "BtnScene1");
    EXPECT_EQ(scene1.getMidiType(), IMidiAssignment::eControlChange);
    EXPECT_EQ(scene1.getMidiID(), 0u);
    // Channels count from 0 and equal the unit number as long as it is in the MIDI range.
    EXPECT_EQ(scene1.getChannel(), 2u);
    EXPECT_EQ(scene1.getControlIndex(), sw(1));
    EXPECT_EQ(scene1.getButtonBehavior(), IButtonAssignment::eGate);
    EXPECT_TRUE(scene1.getLEDOnIfDown());
    ASSERT_EQ(scene1.getChildren().size(), 1u);
    EXPECT_EQ(scene1.getChildren()[0]->getControlID(), "BtnScene1IDX");
    // A button's LED is a child assignment with its own index, apart from the button's switch
    // index: switch 1 has LED 53.
    EXPECT_EQ(getControlIdIndex(scene1.getChildren()[0]->getControlIndex()), 53u);
    EXPECT_EQ(getControlIdIndex(named(map, "BtnGroupH").getChildren().at(0)->getControlIndex()), 132u);
    EXPECT_EQ(named(map, "BtnPlay").getMidiType(), IMidiAssignment::eMackieButton);
    // The assignment exists but is disabled, so looking it up still works.
    EXPECT_FALSE(named(map, "BtnGrid").isEnabled());
    EXPECT_TRUE(named(map, "FswTip").isFootswitchInput());
    EXPECT_EQ(map.getAssignmentByID(sw(105)), nullptr) << "switch 105 is the handler's own";

    const AssignmentMap& matrix1 = pageNamed(map, 0, "Matrix Page 1");
    EXPECT_EQ(map.getPages(0, 0)->getCurrentPage(), &matrix1);
    EXPECT_EQ(named(matrix1, "BtnA8").getMidiType(), IMidiAssignment::eNote);
    EXPECT_EQ(named(matrix1, "BtnA8").getMidiID(), 0u);
    // Notes rise from the bottom row: (8 - row) * 8 + column, with A as column 0. A8 gives 0 and
    // H1 gives 7 * 8 + 7 = 63.
    EXPECT_EQ(named(matrix1, "BtnH1").getMidiID(), 63u);
    EXPECT_EQ(named(matrix1, "BtnH1").getChannel(), 2u);
    EXPECT_EQ(named(matrix1, "BtnA1").getControlIndex(), sw(18));
    // LED indices run on from the scene buttons: 53 + 8 gives 61 for the first matrix button, and
    // 61 + 63 gives 124 for H8.
    EXPECT_EQ(getControlIdIndex(named(matrix1, "BtnH8").getChildren().at(0)->getControlIndex()), 124u);
    const AssignmentMap& stripsB = pageNamed(map, 2, "Touch Strip Page B");
    EXPECT_EQ(named(stripsB, "TstA").getMidiID(), 56u);
    EXPECT_EQ(named(stripsB, "CapTstA").getMidiType(), IMidiAssignment::ePolyPressure);
    EXPECT_EQ(getControlIdIndex(named(stripsB, "TstC").getChildren().at(0)->getControlIndex()), 155u);
    // The five are the meters and the browse controls that the IOLevel test below names one by
    // one.
    EXPECT_EQ(pageNamed(map, 1, "Cue").getAssignmentCount(), 5u);
    EXPECT_EQ(map.getPages(1, 0)->getPageCount(), 4u);
    EXPECT_EQ(map.getPages(2, 0)->getPageCount(), 8u);
    EXPECT_EQ(map.getMapName(), "Template 1");

    // One clamped channel for the global assignments and the pages alike.
    const Zentro::Map high(20);
    EXPECT_EQ(named(high, "BtnScene1").getChannel(), 15u);
    EXPECT_EQ(named(high, "BtnScene1").getChildren().at(0)->getChannel(), 15u);
    for (unsigned set = 0; set < 3; ++set)
        for (const auto& page : high.getPages(set, 0)->getPages())
            page->forEachAssignment([&](Assignment& a)
                                    { EXPECT_EQ(a.getChannel(), 15u) << a.getControlID(); });
}

TEST(GrovelleZentroTemplateTest, MatrixPagesParkTheButtonsPastNote127)
{
    // Each page starts 12 notes above the one before. On page index 6, G2 is 6 * 12 + 54 = 126 and
    // stays in use; H2 comes to 127, the number on which the disabled buttons are parked.
    const Zentro::MatrixButton seventh(6);
    EXPECT_EQ(named(seventh, "BtnG2").getMidiID(), 126u);
    EXPECT_TRUE(named(seventh, "BtnG2").isEnabled());
    for (const char* name : {"BtnH2", "BtnA1", "BtnD1", "BtnH1"})
    {
        EXPECT_EQ(named(seventh, name).getMidiID(), 127u) << name;
        EXPECT_FALSE(named(seventh, name).isEnabled()) << name;
    }
    // Page index 7 starts at 84: C3 is 84 + 42 = 126 and stays enabled, while its neighbour D3
    // reaches 127 and is disabled.
    const Zentro::MatrixButton eighth(7);
    EXPECT_TRUE(named(eighth, "BtnC3").isEnabled());
    EXPECT_FALSE(named(eighth, "BtnD3").isEnabled());
    // The highest button of page index 5 is 60 + 63 = 123, so that page still fits as a whole.
    const Zentro::MatrixButton sixth(5);
    EXPECT_EQ(named(sixth, "BtnH1").getMidiID(), 123u);
    EXPECT_TRUE(named(sixth, "BtnH1").isEnabled());
}

TEST(GrovelleZentroTemplateTest, IOLevelPagesShareOneNumber)
{
    const Zentro::IOLevel cue(3);
    for (const char* name : {"MetLevel1", "MetLevel2", "EncBrowse", "PshBrowse", "CapBrowse"})
        EXPECT_EQ(named(cue, name).getMidiID(), 45u) << name;
    // Being disabled does not change the number: "CapBrowse" keeps 45, unlike the matrix buttons
    // that are parked on 127.
    EXPECT_FALSE(named(cue, "CapBrowse").isEnabled());
    EXPECT_TRUE(named(cue, "PshBrowse").isEnabled());
    EXPECT_EQ(named(cue, "PshBrowse").getMidiType(), IMidiAssignment::eNote);
    EXPECT_EQ(named(cue, "MetLevel2").getControlIndex(), makeControlId(ControlIdType::Poti, 1001));
    EXPECT_EQ(named(cue, "MetLevel2").getKnobKind(), IKnobAssignment::eAbsoluteControl);
}

TEST(GrovelleZentroTemplateTest, BuildingRestoresTheThreadsButtonDefaults)
{
    // Sets defaults that differ from what the template needs. Building must use its own gate
    // default inside and put these back afterwards, or buttons created later on the thread would
    // change their behaviour.
    const ButtonDefaultsGuard outer(IButtonAssignment::eToggle, false);
    const Zentro::Map map(0);
    EXPECT_EQ(named(map, "BtnArrange").getButtonBehavior(), IButtonAssignment::eGate);
    EXPECT_EQ(IButtonAssignment::getDefaultButtonBehaviorInternal(), IButtonAssignment::eToggle);
    EXPECT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());
    // A page built alone, without a map around it, has to set and restore the defaults in the same
    // way.
    const Zentro::Touchstrip strips(0);
    EXPECT_EQ(named(strips, "CapTstH").getButtonBehavior(), IButtonAssignment::eGate);
    EXPECT_EQ(IButtonAssignment::getDefaultButtonBehaviorInternal(), IButtonAssignment::eToggle);
}

TEST(GrovelleZentroTemplateTest, PageSwitchesAndLiveScriptModeRoundTrip)
{
    Zentro::Map map(0);
    map.setPagesOfTypeEnabled(2, false);
    const std::string off = templateText(map);
    EXPECT_NE(off.find("disableTouchstripPages"), std::string::npos);
    EXPECT_EQ(off.find("disableMatrixButtonPages"), std::string::npos);
    EXPECT_NE(off.find("color-index=\"9\""), std::string::npos);

    // A new map has its page types on, so the value false for type 2 can come from the text alone.
    Zentro::Map read(0);
    ASSERT_TRUE(readTemplateText(read, off));
    EXPECT_FALSE(read.getPagesOfTypeEnabled(2));
    EXPECT_TRUE(read.getPagesOfTypeEnabled(0));
    EXPECT_FALSE(read.getLiveScriptMode());
    // Writing what was read gives the identical text, so this template loses nothing on the way.
    EXPECT_EQ(templateText(read), off);

    // A matrix page's colour travels with it; live-script mode is read, never built.
    static_cast<Zentro::MatrixButton*>(map.getPagesWritable(0, 0)->getPageAtIndex(2))->setColorIndex(4);
    std::string live = templateText(map);
    // The element is placed before one known to be a child of the right parent, so no tag has to
    // be searched for.
    const std::string::size_type at = live.find("<disableTouchstripPages");
    ASSERT_NE(at, std::string::npos);
    live.insert(at, "<liveScriptMode/>");
    ASSERT_TRUE(readTemplateText(read, live));
    EXPECT_TRUE(read.getLiveScriptMode());
    EXPECT_EQ(
        static_cast<const Zentro::MatrixButton*>(read.getPages(0, 0)->getPageAtIndex(2))->getColorIndex(),
        4u);
    EXPECT_NE(templateText(read).find("<liveScriptMode"), std::string::npos);
    // Reading replaces the earlier state: the map was in live-script mode with type 2 off, and a
    // text that mentions neither resets both. The unknown element does not make the read fail.
    ASSERT_TRUE(readTemplateText(read, "<midi-map type='GrovelleZentro' name='T'><other/></midi-map>"));
    EXPECT_TRUE(read.getPagesOfTypeEnabled(2));
    EXPECT_FALSE(read.getLiveScriptMode());
    // Types run from 0 to 2; the next index gives false and a null page set.
    EXPECT_FALSE(read.getPagesOfTypeEnabled(3));
    EXPECT_EQ(read.getPages(3, 0), nullptr);
}

TEST(GrovelleZentroTemplateTest, DisplayNames)
{
    const Zentro::Map map(0);
    for (const auto& [name, shown, renamed] :
         {std::tuple<std::string, std::string, bool>{"BtnVariation", "BtnNote", true},
          {"BtnArrange", "BtnSong", true},
          {"BtnStep", "BtnStep", false}})
    {
        std::string text = name;
        // The name is changed in place and the result tells whether it was; a name without a
        // display form stays as it is and gives false.
        EXPECT_EQ(map.getAssignmentDisplayName(text), renamed);
        EXPECT_EQ(text, shown);
    }
}

TEST(GrovelleZentroTemplateTest, HostFeedbackSetsTheAddressedAssignments)
{
    Zentro::Map map(0);
    map.selectPage(0, 0, 1);
    Bytes eighty(80);
    // Values 1 to 80, so an assignment's value shows its position in the message: 8 scene buttons
    // get 1 to 8, 64 matrix buttons 9 to 72 and 8 group buttons 73 to 80.
    for (std::size_t j = 0; j < eighty.size(); ++j)
        eighty[j] = static_cast<std::uint8_t>(j + 1);
    // One value more than the 80 buttons is refused as a whole; none of the values 5 may have been
    // stored before the length is checked.
    EXPECT_FALSE(map.onSysExEvent(hostFeedback(2, Bytes(81, 5))));
    EXPECT_EQ(named(map, "BtnScene1").getExternalMidiValue(), 0) << "a refused message changes nothing";
    ASSERT_TRUE(map.onSysExEvent(hostFeedback(2, eighty)));
    EXPECT_EQ(named(map, "BtnScene1").getExternalMidiValue(), 1);
    EXPECT_EQ(named(map, "BtnScene8").getExternalMidiValue(), 8);
    EXPECT_EQ(named(map, "BtnA1").getExternalMidiValue(), 9);
    EXPECT_EQ(named(map, "BtnH8").getExternalMidiValue(), 72);
    EXPECT_EQ(named(map, "BtnGroupA").getExternalMidiValue(), 73);
    EXPECT_EQ(named(map, "BtnGroupH").getExternalMidiValue(), 80);
    EXPECT_EQ(named(pageNamed(map, 0, "Matrix Page 2"), "BtnA1").getExternalMidiValue(), 9);
    EXPECT_EQ(named(pageNamed(map, 0, "Matrix Page 1"), "BtnA1").getExternalMidiValue(), 0)
        << "only the current matrix page";

    // A message may be shorter than the list it addresses: the one value goes to the first button
    // and the others keep theirs.
    ASSERT_TRUE(map.onSysExEvent(hostFeedback(1, {100})));
    EXPECT_EQ(named(map, "BtnArrange").getExternalMidiValue(), 100);
    EXPECT_EQ(named(map, "BtnStep").getExternalMidiValue(), 0);

    // Command 5 takes a pair per strip, first the pattern and then the colour byte. Strip A gets
    // 0x06 and 0x7A, read back as pattern 2 and colour 17; strip B gets 0x01 and 0x02, read back
    // as 1 and 16.
    ASSERT_TRUE(map.onSysExEvent(hostFeedback(5, {0x06, 0x7A, 0x01, 0x02, 0x03})));
    const Assignment& stripA = named(map, "TstA");
    EXPECT_EQ(stripA.getLEDPattern(), 2u);
    EXPECT_EQ(stripA.getChildren().at(0)->getLEDOnColorIndex(), 17u);
    EXPECT_EQ(named(map, "TstB").getLEDPattern(), 1u);
    EXPECT_EQ(named(map, "TstB").getChildren().at(0)->getLEDOnColorIndex(), 16u);
    EXPECT_EQ(named(map, "TstC").getLEDPattern(), 0u) << "an odd last byte is ignored";

    ASSERT_TRUE(map.onSysExEvent(hostFeedback(4, {90})));
    EXPECT_EQ(named(map, "TstA").getMidiValue(), 90);

    // Refused: no value, another maker, another command, too many values.
    EXPECT_FALSE(map.onSysExEvent(hostFeedback(1, {})));
    EXPECT_FALSE(map.onSysExEvent(hostFeedback(1, {5}, 0x66)));
    EXPECT_FALSE(map.onSysExEvent(hostFeedback(6, {5})));
    EXPECT_FALSE(map.onSysExEvent(hostFeedback(0, {5})));
    // Eight strips with two bytes each make 16, so 17 is too many. The odd count is not the
    // reason, as five bytes were accepted above.
    EXPECT_FALSE(map.onSysExEvent(hostFeedback(5, Bytes(17, 1))));
    Bytes otherModel = hostFeedback(1, {7}).getData();
    // Changes a header byte and leaves maker, command and value valid, so the header comparison
    // alone decides.
    otherModel[1] = 0x01;
    EXPECT_FALSE(map.onSysExEvent(MIDI::SysEx(Zentro::kManufacturerId, otherModel)));
    EXPECT_EQ(named(map, "BtnArrange").getExternalMidiValue(), 100);
}

TEST(GrovelleZentroTemplateTest, HostColourBytesMapToTheColourIndices)
{
    // The cases sit at the edges of groups of four, byte / 4: 3 and 4 part group 0 from group 1,
    // and 120 to 123 are group 30, which gives 17 while 119 and 124 beside it give 18. The bytes
    // are kept as unsigned because a uint8_t would be printed as a character.
    const std::pair<unsigned, unsigned> cases[] = {{0, 16},   {3, 16},   {4, 0},    {7, 0},    {8, 1},
                                                   {79, 18},  {80, 18},  {119, 18}, {120, 17}, {123, 17},
                                                   {124, 18}, {255, 18}, {0x7A, 17}};
    for (const auto& [byte, index] : cases)
        EXPECT_EQ(Zentro::colorIndexOfHostByte(static_cast<std::uint8_t>(byte)), index) << byte;
}

} // namespace
} // namespace GrovelleZentroTemplateTests
