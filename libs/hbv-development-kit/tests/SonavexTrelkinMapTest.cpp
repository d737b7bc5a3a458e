/*
 * Checks the factory template of the Trelkin keyboard map, its XML reading and writing, and the
 * behaviour of its handler on a fake keyboard. The map tests use the map directly and look up
 * assignments by name, by control id and through the knob pages. The handler tests send in switch
 * presses, property changes, knob events and zone edits, then look at the template, the LEDs, the
 * MIDI output or the callbacks. One rule runs through them: switches and knobs handled here send
 * no MIDI.
 */
#include "DeckoraModelTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"
#include "vx/hwl2/models/SonavexTrelkin.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace SonavexTrelkinMapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace Keys = VX::HWL2::Sonavex::Trelkin;

// Names count from 1 and control ids from 0, so EndlessKnob1 is Poti 0 with controller
// firstController. Both lookups must give the same object. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void expectKnobs(const AssignmentMap& page, unsigned firstController)
{
    ASSERT_EQ(page.getAssignmentCount(), 8u);
    for (unsigned knob = 0; knob < 8; ++knob)
    {
        const std::string name = "EndlessKnob" + std::to_string(knob + 1);
        const Assignment* a = page.getAssignmentByName(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->getMidiID(), firstController + knob) << name;
        EXPECT_EQ(a->getMidiType(), IMidiAssignment::eControlChange) << name;
        EXPECT_EQ(page.getAssignmentByID(makeControlId(ControlIdType::Poti, knob)), a) << name;
    }
}

/// A keyboard handler on a fake keyboard laid out by its LED table.
using SonavexTrelkinHandlerTest = ModelHandlerTest<Keys::MapHandler, SonavexTrelkin::s_aLEDTable>;

} // namespace

// The ten assignments of the map leave out the knobs, which belong to the two pages: controllers
// 14 to 21 on the first and 22 to 29 on the second.
TEST(SonavexTrelkinMapTest, FactoryTemplate)
{
    const Keys::Map map(0);
    EXPECT_EQ(map.getMapName(), "Template 1");
    EXPECT_EQ(map.getTypeName(), "SonavexTrelkin");
    EXPECT_EQ(map.getAssignmentCount(), 10u);
    const AssignmentMapCollBase& pages = *map.getPages(0, 0);
    EXPECT_EQ(pages.getElementName(), "KnobsPages");
    ASSERT_EQ(pages.getPageCount(), 2u);
    EXPECT_EQ(pages.getCurrentPageIndex(), 0u);
    EXPECT_EQ(pages.getPageAtIndex(0)->getPageName(), "Page 1");
    EXPECT_EQ(pages.getPageAtIndex(1)->getPageName(), "Page 2");
    expectKnobs(*pages.getPageAtIndex(0), 14);
    expectKnobs(*pages.getPageAtIndex(1), 22);

    EXPECT_EQ(map.getAssignmentByName("TouchstripTstLeft")->getMidiType(), IMidiAssignment::ePitchBend);
    EXPECT_FALSE(map.getAssignmentByName("ButtonKeys")->isEnabled());
    EXPECT_FALSE(map.getAssignmentByName("ButtonArp")->isEnabled());
    EXPECT_EQ(map.getAssignmentByName("FSwTip")->getMidiID(), 64);
    EXPECT_EQ(map.getAssignmentByName("Pedal")->getMidiID(), 11);
    // The current knob page answers after the globals.
    EXPECT_EQ(map.getAssignmentByName("EndlessKnob1")->getMidiID(), 14);

    ASSERT_EQ(map.getKeyZones().size(), 1u);
    const Keys::KeyZone zone = map.getKeyZones().getKeyZoneAtIndex(0);
    EXPECT_EQ(zone.id, "Key Zone 1");
    EXPECT_EQ(zone.getLabel(), "C-2 - G8");
    // Starts at 7 so that the 0 checked below must have been filled in by the map.
    MapProperty footswitch = MapProperty::makeInteger(kMapPropFootswitchContinuous, 7, 0);
    ASSERT_TRUE(map.getTemplateProperty(footswitch));
    EXPECT_EQ(footswitch.getInteger(), 0u);
}

// Only the low byte picks the page: 0x300 gives page 0 and 0x201 gives page 1. Low bytes 2 and
// 0xFF have no page and leave it without assignments.
TEST(SonavexTrelkinMapTest, KnobPagesByTheLowByte)
{
    expectKnobs(Keys::KnobsPage(0x300), 14);
    expectKnobs(Keys::KnobsPage(0x201), 22);
    EXPECT_EQ(Keys::KnobsPage(2).getAssignmentCount(), 0u);
    EXPECT_EQ(Keys::KnobsPage(0x1FF).getAssignmentCount(), 0u);
}

// The leading "Endless", "Button" or "Touchstrip" is cut off in place, and the result tells
// whether the name changed. A name made up of the prefix alone stays whole, as nothing would be
// left to show.
TEST(SonavexTrelkinMapTest, DisplayNames)
{
    const Keys::Map map(0);
    const struct
    {
        const char* strIn;
        const char* strOut;
        bool bChanged;
    } cases[] = {
        {"EndlessKnob8", "Knob8", true},        {"ButtonArp", "Arp", true},  {"ButtonKeys", "Keys", true},
        {"TouchstripTstLeft", "TstLeft", true}, {"FSwTip", "FSwTip", false}, {"Button", "Button", false},
        {"Endless", "Endless", false},
    };
    for (const auto& c : cases)
    {
        std::string name = c.strIn;
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bChanged) << c.strIn;
        EXPECT_EQ(name, c.strOut) << c.strIn;
    }
}

// Enabling the two buttons before writing shows that the read switches them off again. The changed
// Pedal number and the second zone prove that the rest does come from the XML and not from the
// factory template.
TEST(SonavexTrelkinMapTest, ReadKeepsKeysAndArpDisabledAndReadsTheZones)
{
    Keys::Map written(0);
    written.getKeyZones().appendKeyZone();
    written.getAssignmentByName("ButtonKeys")->setEnabled(true);
    written.getAssignmentByName("ButtonArp")->setEnabled(true);
    written.getAssignmentByName("Pedal")->setMidiID(7);
    pugi::xml_document doc;
    written.writeMap(doc, false);
    EXPECT_TRUE(doc.first_child().child("KeyZones"));

    Keys::Map read(0);
    ASSERT_TRUE(read.readMap(doc.first_child(), false));
    EXPECT_FALSE(read.getAssignmentByName("ButtonKeys")->isEnabled());
    EXPECT_FALSE(read.getAssignmentByName("ButtonArp")->isEnabled());
    EXPECT_EQ(read.getAssignmentByName("Pedal")->getMidiID(), 7);
    EXPECT_EQ(read.getKeyZones().size(), 2u);
    EXPECT_EQ(read.getPages(0, 0)->getPageCount(), 2u);
}

TEST_F(SonavexTrelkinHandlerTest, SwitchesNavigateOnlyAndMakeNoMIDI)
{
    // Gives the switches a second template to move to, while the first stays current.
    handler().addTemplate("Template 2", false);
    const std::string before = templateText(handler().map());
    for (unsigned s : {2u, 17u, 18u, 34u})
    {
        handler().press(s, true);
        handler().press(s, false);
    }
    EXPECT_TRUE(m_aController.getMidiSends().empty());
    EXPECT_EQ(templateText(handler().map()), before);
    EXPECT_EQ(handler().getCurrentTemplateIndex(), 0u);
    // The press alone moves on, with no release needed: switch 3 goes to the next template and
    // switch 1 to the previous one.
    handler().press(3, true);
    EXPECT_EQ(handler().getCurrentTemplateIndex(), 1u);
    handler().press(1, true);
    EXPECT_EQ(handler().getCurrentTemplateIndex(), 0u);
}

// At first all four navigation LEDs are bright at 228, even with a single template. After the wrap
// mode is set to 1, a direction with nowhere to go dims to 128.
TEST_F(SonavexTrelkinHandlerTest, NavigationLEDsFollowTheWrapMode)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    for (unsigned l : {9u, 10u, 12u, 14u})
        EXPECT_EQ(led(l), 228) << "LED " << l;
    for (unsigned l : {0u, 1u, 21u, 24u})
        EXPECT_EQ(led(l), 0) << "LED " << l;

    {
        // The map is changed under the handler's write lock, and the inner scope releases it
        // before the redraw.
        Probe<Keys::MapHandler>::tAutoLock lock(handler(), Probe<Keys::MapHandler>::eLockWrite);
        handler().map().setTemplateProperty(MapProperty::makeInteger(kMapPropWrapMode, 1, 0));
    }
    handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(led(12), 128); // first template: no previous one
    EXPECT_EQ(led(14), 128); // and no next one
    EXPECT_EQ(led(9), 128);  // first page
    EXPECT_EQ(led(10), 228); // "Page 2" follows
}

// With two pages the valid indices are 0 and 1, so a page number of 2 from the device is ignored
// and the current page stays.
TEST_F(SonavexTrelkinHandlerTest, CurrentPageFromTheDevice)
{
    handler().onUIntPropertyChanged(VX::GP::makeFourCC("CPag"), 2);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 0u);
    handler().onUIntPropertyChanged(VX::GP::makeFourCC("CPag"), 1);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 1u);
    handler().onUIntPropertyChanged(VX::GP::makeFourCC("FS0C"), 1);
    // Starts at 0, so the 1 below shows that the device's value reached the template.
    MapProperty footswitch = MapProperty::makeInteger(kMapPropFootswitchContinuous, 0, 0);
    ASSERT_TRUE(handler().map().getTemplateProperty(footswitch));
    EXPECT_EQ(footswitch.getInteger(), 1u);
}

TEST_F(SonavexTrelkinHandlerTest, KeyZoneEditsMarkTheKeyboardOutdated)
{
    int signals = 0;
    handler().setUnsyncedChangesHandler([&signals] { ++signals; });
    EXPECT_FALSE(handler().hasUnsyncedChanges());
    handler().appendKeyZone();
    EXPECT_EQ(handler().getKeyZones().size(), 2u);
    EXPECT_TRUE(handler().hasUnsyncedChanges());
    // At least one signal is asked for, not an exact number per edit.
    EXPECT_GE(signals, 1);
    // kNoKey leaves that limit as it is, so one call can move a single border.
    handler().changeKeyZoneLimit(0, Keys::MapHandler::kNoKey, 30);
    EXPECT_EQ(handler().getKeyZoneAtIndex(0).upperKey, 30u);
    // Zone 0 follows the move: its upper key falls from 30 to 9 to stay next to the new lower key
    // 10.
    handler().changeKeyZoneLimit(1, 10, Keys::MapHandler::kNoKey);
    EXPECT_EQ(handler().getKeyZoneAtIndex(1).lowerKey, 10u);
    EXPECT_EQ(handler().getKeyZoneAtIndex(0).upperKey, 9u);
    handler().deleteKeyZone(1);
    EXPECT_EQ(handler().getKeyZones().size(), 1u);

    const int before = signals;
    handler().resetUnsyncedChanges();
    EXPECT_FALSE(handler().hasUnsyncedChanges());
    // Clearing the mark signals exactly once too, so a listener hears of both directions.
    EXPECT_EQ(signals, before + 1);
}

// The callback receives control ids, not plain knob numbers, and the MIDI list stays empty because
// the handler only observes the knobs.
TEST_F(SonavexTrelkinHandlerTest, TurnedKnobsAreReportedTouchedInTheEditorOnly)
{
    std::vector<unsigned> touched;
    handler().m_fnControlTouched = [&touched](unsigned id, bool, bool) { touched.push_back(id); };
    // Packs the given knobs, counted from 0, into one record with a small movement apiece and
    // hands it over as a device event.
    const auto turn = [this](std::initializer_list<unsigned> knobs)
    {
        ControlEventsRecord<MsgPotisChanged> record{Timestamp()};
        for (unsigned knob : knobs)
            record.addEntry({knob, 0.01f});
        handler().onPotiEvents(record);
    };

    // Knob 3, again knob 3 (reported once), a knob the keyboard does not have, then knob 8.
    turn({2});
    turn({2, 20});
    turn({7});
    EXPECT_EQ(touched, (std::vector<unsigned>{makeControlId(ControlIdType::Poti, 2),
                                              makeControlId(ControlIdType::Poti, 7)}));
    EXPECT_TRUE(m_aController.getMidiSends().empty()) << "the keyboard plays its knobs itself";

    // The service's mapping client reports nothing.
    touched.clear();
    handler().setRunsInService(true);
    // Knob 4 has not been turned before, so the silence comes from running in the service and not
    // from holding back a repeated knob.
    turn({4});
    EXPECT_TRUE(touched.empty());
}

} // namespace SonavexTrelkinMapTests
