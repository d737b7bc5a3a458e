/*
 * Checks how a map handler turns assignments and pages into LED levels and level meter values on a
 * fake controller. Each test sets up assignments or page buttons, calls one of the handler's
 * animate methods and reads the levels back from the controller. The fixture must describe the LED
 * layout first, because the methods find the LEDs of a control through it. Levels stay on the
 * controller between calls, so later steps of a test build on earlier ones.
 */
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestMapHandler.h"

#include <gtest/gtest.h>

namespace MapLEDFeedbackTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;
using VX::HWL2::TESTING::TestDeviceMap;
using VX::HWL2::TESTING::TestMapHandler;

/// The test device's handler over a controller whose page buttons (switches 10-13) light LEDs 20-23 and
/// whose LED-strip knob ("Knob4", potentiometer 3) drives the chain of LEDs 0-9.
class MapLEDFeedbackTest : public testing::Test
{
protected:
    MapLEDFeedbackTest()
    {
        for (unsigned i = 0; i < 4; ++i)
        {
            LEDInfo info;
            info.index = 20 + i;
            m_aController.setControlLED(eControlTypeSwitch, 10 + i, info);
        }
        // The ten LEDs form one chain: each entry repeats the group size and gives its own
        // position, 0 to 9.
        for (std::uint8_t k = 0; k < 10; ++k)
        {
            LEDInfo info;
            info.index = k;
            info.groupType = LEDInfo::eGroupChain;
            info.groupSize = 10;
            info.groupPosition = k;
            m_aController.setLEDLayout(info);
        }
        m_aHandler.setActive(true, true);
    }

    TestDeviceMap& map() { return m_aHandler.getTemplate(0); }
    Assignment& assignment(const std::string& name) { return *map().getAssignmentByName(name); }

    FakeController m_aController{32};
    // The controller is declared above because the handler is made with its address, and the
    // reference below needs the handler to exist.
    VX::HWL2::MapHandler::tHandle<TestMapHandler> m_pHandler =
        VX::HWL2::MapHandler::make<TestMapHandler>(&m_aController);
    TestMapHandler& m_aHandler = *m_pHandler;
};

TEST_F(MapLEDFeedbackTest, PageButtonsShowTheirPagesOthersTheirState)
{
    // Button1 selects page 1 (the current and only page), Button2 page 2 (missing).
    PageSetNavigation first;
    first.m_eAction = PageSetNavigation::eActionSelectPage;
    first.m_nPage = 0;
    PageSetNavigation second = first;
    // Page indexes count from 0. With the page added below, indexes 0 and 1 exist, so 2 still has
    // no page.
    second.m_nPage = 2;
    m_aHandler.setPageSetButton(10, first);
    m_aHandler.setPageSetButton(11, second);
    map().getPageSet().add("Page 2", false, 0);
    assignment("Button3").setEnabled(true);
    assignment("Button4").setEnabled(false);

    EXPECT_TRUE(m_aHandler.animateButtonLeds(&map(), &m_aController, 16));
    // Four cases in a row: the button of the current page is at 0xE4, one for a missing page is
    // off, an enabled plain button is at 0x80 and a disabled one is off.
    EXPECT_EQ(m_aController.getLEDLevel(20), 0xE4);
    EXPECT_EQ(m_aController.getLEDLevel(21), 0x00);
    EXPECT_EQ(m_aController.getLEDLevel(22), 0x80);
    EXPECT_EQ(m_aController.getLEDLevel(23), 0x00);

    // Page 2 becomes current: Button1's page is shown dim; with pages disabled it is a plain button.
    map().selectPage(0, 0, 1);
    m_aHandler.animateButtonLeds(&map(), &m_aController, 16);
    EXPECT_EQ(m_aController.getLEDLevel(20), 0x80);
    map().setPagesOfTypeEnabled(0, false);
    // Disabled so that the two readings differ: as a page button it would stay at 0x80, as a plain
    // button it goes dark.
    assignment("Button1").setEnabled(false);
    m_aHandler.animateButtonLeds(&map(), &m_aController, 16);
    EXPECT_EQ(m_aController.getLEDLevel(20), 0x00);
    // Switches beyond the count are left alone.
    assignment("Button3").setEnabled(false);
    // The count is an exclusive limit: 12 ends the pass after switch 11. Button3 is switch 12, so
    // its LED keeps the 0x80 from before although it is now disabled.
    EXPECT_FALSE(m_aHandler.animateButtonLeds(&map(), &m_aController, 12));
    EXPECT_EQ(m_aController.getLEDLevel(22), 0x80);
}

TEST_F(MapLEDFeedbackTest, TemplateFormsLookTheAssignmentUp)
{
    Assignment& knob = assignment("Knob4");
    knob.setEnabled(true);
    // The highest MIDI value fills the chain, so all ten LEDs are expected at 0xE4.
    ASSERT_TRUE(knob.setExternalMidiValue(127));
    const unsigned id = makeControlId(ControlIdType::Poti, 3);
    EXPECT_TRUE(m_aHandler.animateLedChain(&map(), &m_aController, id, 0, false));
    for (std::uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(m_aController.getLEDLevel(i), 0xE4) << i;
    // Knob1 has no value LEDs; an unknown control and no template change nothing.
    EXPECT_FALSE(
        m_aHandler.animateLedChain(&map(), &m_aController, makeControlId(ControlIdType::Poti, 0), 0, false));
    EXPECT_FALSE(m_aHandler.animateLedRing(&map(), &m_aController, 0x7777, 0, false));
    EXPECT_FALSE(m_aHandler.animateLedChain(nullptr, &m_aController, id, 0, false));

    m_aController.setLevelMeterCount(2);
    m_aHandler.animateLevelMeterLeds(&map(), id, m_aController.getLevelMeterInterface(), 1);
    EXPECT_FLOAT_EQ(m_aController.getFakeLevelMeter()->getMeters()[1].m_fLevel, 1.0f);
    EXPECT_TRUE(m_aController.getFakeLevelMeter()->getMeters()[1].m_bPeak);
    // Unlike the chain and ring forms, an unknown control does change something here: the meter
    // falls from 1.0 to 0.
    m_aHandler.animateLevelMeterLeds(&map(), 0x7777, m_aController.getLevelMeterInterface(), 1);
    EXPECT_FLOAT_EQ(m_aController.getFakeLevelMeter()->getMeters()[1].m_fLevel, 0.0f);
    EXPECT_TRUE(m_aHandler.supportsHSBFeedbackMode());
}

TEST_F(MapLEDFeedbackTest, TouchStripFormDrivesTheBoundController)
{
    m_aController.setLevelMeterCount(2);
    // Works on a copy, so the assignment in the map stays as it was.
    Assignment strip = assignment("Knob4");
    strip.setEnabled(true);
    strip.setTypeSetting(4, 1);
    ASSERT_TRUE(strip.setExternalMidiValue(127));
    // This form takes the assignment itself and no controller; the level arrives at meter 0 of the
    // controller the handler was made with.
    EXPECT_TRUE(m_aHandler.animateTouchStripLeds(strip, 0, 1, 0, 10, 5, false));
    EXPECT_FLOAT_EQ(m_aController.getFakeLevelMeter()->getMeters()[0].m_fLevel, 1.0f);
}

} // namespace

} // namespace MapLEDFeedbackTests
