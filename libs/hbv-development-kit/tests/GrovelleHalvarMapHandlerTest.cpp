/*
 * Drives the Halvar map handler with simulated switches, knob turns and MIDI feedback, and
 * compares what comes out: sent events, LED levels, current page indices and the values held by
 * the screen thread. Input passes from the fixture's controller through the handler into the
 * current map, and from there to the LEDs and the thread. Tests that edit the map directly take
 * the handler's lock in a block of its own and leave it before the next refresh, page change or
 * input. Sent events pile up in the controller's log, so a test clears it before the step it wants
 * to judge.
 */
#include "GrovelleHalvarTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/LEDInfo.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/models/GrovelleHalvar.h"

#include "vx/gp/testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <mutex>

namespace GrovelleHalvarMapHandlerTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::Testing::HalvarFixture;
using T = MapHandlerUpdateThread;

// The expected levels have three states: this one for lit, kAvailable for off but still visible,
// and 0 for dark. The checks compare for exact equality, so a dark LED does not pass as an
// available one.
constexpr std::uint8_t kLit = 228;
constexpr std::uint8_t kAvailable = 128;
constexpr unsigned kShiftSwitch = 26; // SHIFT

// keepPages takes the write lock itself. masterEncoder takes none, so a test that changes the
// assignment it returns has to hold the lock for as long as it uses the reference.
class GrovelleHalvarMapHandlerTest : public HalvarFixture
{
protected:
    /// The master encoder of the current master page.
    Assignment& masterEncoder()
    {
        Assignment* a = handler().currentMap().getAssignmentByID(makeControlId(ControlIdType::Poti, 8));
        EXPECT_NE(a, nullptr);
        return *a;
    }
    /// Keeps `count` pages of a page set, the first current.
    void keepPages(unsigned set, unsigned count)
    {
        // One lock spans both loops and the final selection, so nobody else holding the handler's
        // lock sees the page set half trimmed or half filled.
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        GrovelleHalvar::Map& map = handler().currentMap();
        // deletePage is given no page index, so the last page is made current before each call.
        // Going from 5 pages to 3 removes index 4 and then index 3, and pages 0 to 2 keep their
        // places. The count is read again on each round because the deletion changes it.
        while (map.getPages(set, 0)->getPageCount() > count)
        {
            map.selectPage(set, 0, map.getPages(set, 0)->getPageCount() - 1);
            map.deletePage(set, 0);
        }
        // Has work to do only if the set was too small from the start, since the loop above stops
        // at exactly `count`.
        while (map.getPages(set, 0)->getPageCount() < count)
            map.getPagesWritable(set, 0)->add("Extra", false, 0);
        // Trimming leaves the selection near the end of the set, while the tests count their page
        // steps from index 0.
        map.selectPage(set, 0, 0);
    }
};

TEST_F(GrovelleHalvarMapHandlerTest, ShiftKeepsButtonsAndKnobsQuietButNotTheJogWheel)
{
    press(26, true);
    EXPECT_EQ(handler().getScreen(), T::eMenu);
    EXPECT_EQ(led(149), kLit);
    click(13);     // "ButtonAll"
    click(40);     // an ordinary button
    turn(0, 0.3f); // "EncoderKnob1"
    turn(8, 0.6f); // "EncoderLevel"
    // One check covers the four inputs above, because the log is not cleared between them. The jog
    // wheel has to come after it, as its event stays in the log.
    EXPECT_TRUE(sentEvents().empty());
    encoder(0, 3); // the jog wheel's turn
    EXPECT_FALSE(sentEvents().empty());
    press(26, false);
    EXPECT_EQ(handler().getScreen(), T::eMapping);
    EXPECT_EQ(led(149), kAvailable);
    // Without SHIFT the same button sends.
    m_aController.clearLog();
    press(40, true);
    EXPECT_FALSE(sentEvents().empty());
}

TEST_F(GrovelleHalvarMapHandlerTest, ShiftOnTheInstanceListOnlyRefreshesAndPageForwardWaitsOnCalibration)
{
    handler().changeScreen(T::eInstances, true);
    press(26, true);
    // Unlike on the mapping screen, SHIFT does not open the menu from here; its LED still follows
    // the key.
    EXPECT_EQ(handler().getScreen(), T::eInstances);
    EXPECT_EQ(led(149), kLit);
    press(26, false);

    handler().changeScreen(T::eCalibration, true);
    m_aController.clearLog();
    // Switch 3 is page forward: in the next test the same click moves the index from 0 to 1. On
    // the calibration screen it neither changes the page nor sends, and both page LEDs stay at the
    // unlit level.
    click(3);
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(0, 0), 0u);
    EXPECT_TRUE(sentEvents().empty());
    EXPECT_EQ(led(46), kAvailable);
    EXPECT_EQ(led(47), kAvailable);
}

TEST_F(GrovelleHalvarMapHandlerTest, PageButtonLEDsFollowCountPositionAndWrapping)
{
    // With a single page there is nowhere to go in either direction, so neither page LED may
    // light.
    keepPages(0, 1);
    handler().refresh();
    EXPECT_EQ(led(46), kAvailable);
    EXPECT_EQ(led(47), kAvailable);

    keepPages(0, 3);
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        // With this wrap mode the first page has no neighbour behind it: at index 0 of 3, LED 46
        // stays unlit while LED 47 lights for the way forward.
        handler().currentMap().setTemplateProperty(MapProperty::makeInteger(kMapPropWrapMode, 1, 0));
    }
    handler().refresh();
    EXPECT_EQ(led(46), kAvailable);
    EXPECT_EQ(led(47), kLit);
    click(3);
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(0, 0), 1u);
    // Index 1 of 3 has a page before it, so LED 46 lights now. There is no refresh() in between:
    // the click itself has to bring the LED up to date.
    EXPECT_EQ(led(46), kLit);
}

TEST_F(GrovelleHalvarMapHandlerTest, MenuLightsScreenButtonsThreeToEight)
{
    handler().changeScreen(T::eMenu, true);
    // LEDs 32 to 39 belong to screen buttons one to eight, so the first two (32 and 33) are dark
    // and 34 to 39 are lit.
    for (unsigned l = 32; l <= 39; ++l)
        EXPECT_EQ(led(l), l < 34 ? 0 : kLit) << l;
}

TEST_F(GrovelleHalvarMapHandlerTest, GroupButtonCSelectsItsPageOrSendsItsMidi)
{
    click(20); // "ButtonGroupC"
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), 2u);
    // No pad of the old page was down: nothing to release, and the button itself sends nothing.
    EXPECT_TRUE(sentEvents().empty());

    // Button C stands for page index 2, which a set of two pages does not have. The switch still
    // counts as handled, and the selection stays at 0.
    keepPages(1, 2);
    handler().refresh();
    EXPECT_TRUE(handler().handleNavigationSwitch(20, true));
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), 0u);

    LEDInfo rgb;
    // Declares an RGB LED that starts at index 112. Its red, green and blue levels are then read
    // back at 112, 113 and 114.
    rgb.index = 112;
    rgb.colorType = LEDInfo::eColorTypeRGB;
    m_aController.setLEDLayout(rgb);
    // With the group page type disabled, the button no longer selects a page and sends its own
    // MIDI instead. The log is cleared afterwards so that the single event counted below can come
    // only from the press.
    handler().setPagesOfTypeEnabled(1, false);
    m_aController.clearLog();
    press(20, true);
    const auto events = sentEvents();
    ASSERT_EQ(events.size(), 1u);
    // 0xB0 is the status byte of a control change on the first MIDI channel, and 0x7F is the
    // highest data value, 127.
    EXPECT_EQ(events[0].status, 0xB0);
    EXPECT_EQ(events[0].data1, 0x53);
    EXPECT_EQ(events[0].data2, 0x7F);
    // The button is on: its colour at half brightness, the single LED dark.
    const Assignment* c = handler().currentMap().getAssignmentByID(makeControlId(ControlIdType::Switch, 20));
    ASSERT_NE(c, nullptr);
    // Ends the test here if there are no children, because front() on an empty container is
    // undefined.
    ASSERT_FALSE(c->getChildren().empty());
    const std::uint32_t half =
        ColorDB::s_arrDeviceToColors[4][c->getChildren().front()->getLEDOnColorIndex()].m_nLit;
    EXPECT_EQ(led(112), ColorRGBTuple::red(half));
    EXPECT_EQ(led(113), ColorRGBTuple::green(half));
    EXPECT_EQ(led(114), ColorRGBTuple::blue(half));
    EXPECT_EQ(led(132), 0);
}

TEST_F(GrovelleHalvarMapHandlerTest, GroupButtonInHSBModeShowsItsChildrensValues)
{
    LEDInfo rgb;
    rgb.index = 112;
    rgb.colorType = LEDInfo::eColorTypeRGB;
    m_aController.setLEDLayout(rgb);
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        Assignment* c = handler().currentMap().getAssignmentByID(makeControlId(ControlIdType::Switch, 20));
        ASSERT_NE(c, nullptr);
        ASSERT_GE(c->getChildren().size(), 3u);
        // The colour mode is set on the first child alone; the three children then supply hue,
        // saturation and brightness in that order.
        c->getChildren()[0]->setLEDColorMode(ILEDProperties::eHSB);
        // setValue needs a list for the events it produces. This test looks at LEDs only and
        // leaves the list unread.
        Assignment::EventList out;
        c->getChildren()[0]->setValue(0.5f, out);
        c->getChildren()[1]->setValue(1.0f, out);
        c->getChildren()[2]->setValue(1.0f, out);
    }
    handler().setPagesOfTypeEnabled(1, false);
    // The same bytes through the LED interface of another controller of the layout.
    VX::HWL2::TESTING::FakeController expected(213);
    expected.setLEDLayout(rgb);
    // The children's values on the 0 to 127 scale: 0.5 gives 63.5, cut to 63, and 1.0 gives 127.
    // The second controller does the colour conversion, so the test need not repeat it, but it
    // needs the same RGB layout at 112 first.
    expected.setLEDHSB(112, 63, 127, 127);
    for (unsigned l = 112; l <= 114; ++l)
        EXPECT_EQ(led(l), expected.getLEDLevel(l)) << l;
    // The comparison above would also hold if both controllers were dark, so at least one of the
    // three levels has to be above 0.
    EXPECT_NE(led(112) + led(113) + led(114), 0);
}

TEST_F(GrovelleHalvarMapHandlerTest, MasterButtonsSelectMasterPages)
{
    click(76); // "ButtonPrehear"
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(2, 0), 7u);
    // The LED follows the page index counted from 54: page 7 lights 54 + 7 = 61, and page 1 below
    // lights 55. The LED of the page just left has to fall back to the unlit level.
    EXPECT_EQ(led(61), kLit);
    EXPECT_EQ(led(54), kAvailable);
    // This LED is compared with 1 and 0 instead of the two usual levels: it is on for page 7 and
    // off again for page 1.
    EXPECT_EQ(led(190), 1);
    click(73); // "ButtonIn2"
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(2, 0), 1u);
    EXPECT_EQ(led(55), kLit);
    EXPECT_EQ(led(61), kAvailable);
    EXPECT_EQ(led(190), 0);
    EXPECT_TRUE(sentEvents().empty());
}

TEST_F(GrovelleHalvarMapHandlerTest, MasterEncoderShowsItsValueOnTheMeters)
{
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        masterEncoder().setMidiType(IMidiAssignment::eMackieVPot);
        masterEncoder().feedbackMidiValue(0x16); // ring mode 1, position 6: the centre
    }
    handler().refresh();
    // The range holds two rows of 16 LEDs, 158 to 173 and 174 to 189. The centre lights the eighth
    // of each row: 158 + 7 = 165 and 174 + 7 = 181.
    for (unsigned l = 158; l <= 189; ++l)
        EXPECT_EQ(led(l), l == 165 || l == 181 ? kLit : 0) << l;

    struct tCase
    {
        bool enabled;
        float level;
        bool peak;
    };
    // Both cases set the same MIDI value, 127, so the enabled state alone decides the result. The
    // enabled case runs first, which means the disabled one has to bring the meters down from full
    // level and clear the peak.
    for (const tCase& c : {tCase{true, 1.0f, true}, tCase{false, 0.0f, false}})
    {
        {
            MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
            masterEncoder().setMidiType(IMidiAssignment::eControlChange);
            masterEncoder().setMidiValue(127, true);
            masterEncoder().setEnabled(c.enabled);
        }
        handler().refresh();
        const auto meters = m_aController.getFakeLevelMeter()->getMeters();
        // Both meters have to show the same level. The count is checked first, as the loop below
        // would pass without testing anything on an empty list.
        ASSERT_EQ(meters.size(), 2u);
        for (const auto& meter : meters)
        {
            EXPECT_FLOAT_EQ(meter.m_fLevel, c.level) << c.enabled;
            EXPECT_EQ(meter.m_bPeak, c.peak) << c.enabled;
        }
    }
}

// A knob's event refreshes only what it can change; what listens to its message elsewhere in the template
// (here an ordinary button on the same controller number) still follows it on its LED.
TEST_F(GrovelleHalvarMapHandlerTest, AKnobTurnLightsAButtonOnItsMessageAndShowsItsValueOnScreen)
{
    LEDInfo button;
    ASSERT_TRUE(GrovelleHalvar::getLEDForControl(eControlTypeSwitch, 40, button));
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        GrovelleHalvar::Map& map = handler().currentMap();
        const Assignment* knob = map.getAssignmentByID(makeControlId(ControlIdType::Poti, 0));
        Assignment* listener = map.getAssignmentByID(makeControlId(ControlIdType::Switch, 40));
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(listener, nullptr);
        // Type, channel and number together identify the message. Once all three match the knob's,
        // the button follows what the knob sends.
        listener->setMidiType(knob->getMidiType());
        listener->setChannel(knob->getChannel());
        listener->setMidiID(knob->getMidiID());
    }
    handler().refresh();
    // Fixes the starting point: if the button were lit already, the check after the turns would
    // prove nothing.
    ASSERT_EQ(led(button.index), kAvailable);

    // Up until the knob sends at least 64 (the button's half way), then back to 0.
    int sent = 0;
    // The limit of 8 turns makes the test fail at the assertion below instead of looping forever
    // if the value stops rising. Clearing the log on each round ensures that back() is the event
    // of this turn.
    for (int step = 0; step < 8 && sent < 64; ++step)
    {
        m_aController.clearLog();
        turn(0, 0.3f);
        ASSERT_FALSE(sentEvents().empty());
        sent = sentEvents().back().data2;
    }
    ASSERT_GE(sent, 64);
    EXPECT_EQ(led(button.index), kLit);
    EXPECT_EQ(thread().m_aKnobs[0].m_nValue, sent);
    for (int step = 0; step < 8 && sent > 0; ++step)
    {
        m_aController.clearLog();
        turn(0, -0.3f);
        ASSERT_FALSE(sentEvents().empty());
        sent = sentEvents().back().data2;
    }
    ASSERT_EQ(sent, 0);
    EXPECT_EQ(led(button.index), kAvailable);
    EXPECT_EQ(thread().m_aKnobs[0].m_nValue, 0);
}

// The echo of a knob's MIDI reaches the shown page at once and the other knob page's listeners of the same
// message when that page is selected: each page shows the value last sent, on its screen and its LEDs.
TEST_F(GrovelleHalvarMapHandlerTest, AnEchoWhilePageAIsShownIsOnPageBWhenSelectedAndStillOnPageA)
{
    keepPages(GrovelleHalvar::Map::eKnobPages, 2);
    const unsigned knob = makeControlId(ControlIdType::Poti, 0);
    // The screen buttons of page B that listen to page A's knob 1 in turn.
    for (const unsigned cell : {0u, 3u})
    {
        // `cell` is the position on the screen and `s` the switch behind it. The assignment and
        // the LED are found by switch, the thread's arrays by cell.
        const unsigned s = GrovelleHalvar::MapUpdateThread::s_arrBtns[cell];
        const unsigned button = makeControlId(ControlIdType::Switch, s);
        LEDInfo buttonLED;
        ASSERT_TRUE(GrovelleHalvar::getLEDForControl(eControlTypeSwitch, s, buttonLED));
        // The pass before may have left another page current, and turn(0) plays the knob of the
        // current page.
        handler().selectPage(GrovelleHalvar::Map::eKnobPages, 0, true);
        {
            MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
            AssignmentMapCollBase& pages = *handler().currentMap().getPagesWritable(0, 0);
            const Assignment* a = pages.getPageAtIndex(0)->getAssignmentByID(knob);
            Assignment* listener = pages.getPageAtIndex(1)->getAssignmentByID(button);
            ASSERT_NE(a, nullptr) << cell;
            ASSERT_NE(listener, nullptr) << cell;
            listener->setEnabled(true);
            listener->setMidiType(a->getMidiType());
            listener->setChannel(a->getChannel());
            listener->setMidiID(a->getMidiID());
            // Starts the listener at 0, so a matching value later on must have come from the
            // knob's message.
            listener->setMidiValue(0, true);
        }
        // Page A's knob 1 up to at least 64 (the button's half way).
        int sent = 0;
        // `sent` starts at 0 in each pass, so at least one turn is made even if the knob already
        // stands at 64 or more from the pass before.
        for (int step = 0; step < 8 && sent < 64; ++step)
        {
            m_aController.clearLog();
            turn(0, 0.3f);
            ASSERT_FALSE(sentEvents().empty()) << cell;
            sent = sentEvents().back().data2;
        }
        ASSERT_GE(sent, 64) << cell;
        EXPECT_EQ(thread().m_aKnobs[0].m_nValue, sent) << cell;

        handler().selectPage(GrovelleHalvar::Map::eKnobPages, 1, true);
        // Page B was hidden while the knob moved. Its stored value, its on state and its LED must
        // all have caught up by the time the page is selected.
        EXPECT_EQ(thread().m_aButtons[cell].m_nValue, sent) << cell;
        EXPECT_TRUE(thread().m_aButtonOn[cell]) << cell;
        EXPECT_EQ(led(buttonLED.index), kLit) << cell;

        handler().selectPage(GrovelleHalvar::Map::eKnobPages, 0, true);
        EXPECT_EQ(thread().m_aKnobs[0].m_nValue, sent) << cell;
        {
            MapHandler::tAutoLock lock(handler(), MapHandler::eLockRead);
            const AssignmentMapCollBase& pages = *handler().currentMap().getPages(0, 0);
            EXPECT_EQ(pages.getPageAtIndex(0)->getAssignmentByID(knob)->getMidiValue(), sent) << cell;
            EXPECT_EQ(pages.getPageAtIndex(1)->getAssignmentByID(button)->getMidiValue(), sent) << cell;
        }
    }
}

// A button event refreshes only what it can change: after each press and release of every switch (on the
// mapping screen and, with SHIFT held, the menu), the LEDs and the mapping screen's button cells stand as
// a full refresh leaves them.
TEST_F(GrovelleHalvarMapHandlerTest, ButtonEventsLeaveLEDsAndScreenCellsAsAFullRefreshDoes)
{
    // Turns the upper and lower cell of the eight columns into 16 strings of label, flags, value,
    // level and on states. Comparing two vectors then compares all of these at once, and a failure
    // prints readable text.
    const auto cells = [this]()
    {
        std::vector<std::string> texts;
        for (std::size_t c = 0; c < 8; ++c)
            for (const Mapping::ButtonState* cell : {&thread().m_aButtons[c], &thread().m_aGroupButtons[c]})
                texts.push_back(std::string(cell->m_strLabel) + " " + std::to_string(cell->m_nFlags) + " " +
                                std::to_string(cell->m_nValue) + " " + std::to_string(cell->m_fLevel) + " " +
                                std::to_string(thread().m_aButtonOn[c]) + " " +
                                std::to_string(thread().m_aGroupButtonOn[c]));
        return texts;
    };
    for (const bool shift : {false, true})
    {
        if (shift)
            press(kShiftSwitch, true);
        for (unsigned s = 0; s < 128; ++s)
        {
            // Pressing and releasing SHIFT here would change the screen, and in the second pass it
            // would end the menu that the pass is meant to test.
            if (s == kShiftSwitch)
                continue;
            for (const bool pressed : {true, false})
            {
                press(s, pressed);
                // Both snapshots have to be taken before refresh(), which would overwrite whatever
                // the event left stale. Equality afterwards means that the full refresh had
                // nothing to correct.
                const std::vector<std::uint8_t> leds = m_aController.getLEDLevels();
                const std::vector<std::string> shown = cells();
                handler().refresh();
                EXPECT_EQ(m_aController.getLEDLevels(), leds) << s << (pressed ? " pressed" : " released");
                EXPECT_EQ(cells(), shown) << s << (pressed ? " pressed" : " released");
            }
        }
    }
}

// With the screen thread's own worker (not synchronous passes): knob turns while it draws never wait for a
// pass, and the mapping screen ends showing the knob's last value, whether the events filled it or left it
// to the worker.
TEST_F(GrovelleHalvarMapHandlerTest, KnobTurnsWhileTheWorkerDrawsEndOnTheScreen)
{
    // Disconnects first, so that connect() below sets the screen thread up again after synchronous
    // updates have been switched off.
    handler().onConnectionStateChanged(false, false);
    // The destructor switches synchronous updates back on even if an assertion leaves the test
    // early; otherwise the tests that follow would run with a worker.
    struct tWorkerScope
    {
        tWorkerScope() { ControllerUpdateThread::endSynchronousUpdates(); }
        ~tWorkerScope() { ControllerUpdateThread::beginSynchronousUpdates(); }
    } worker;
    connect();
    ASSERT_FALSE(thread().isSynchronous());
    // Three turns add up to zero (-0.2 + 0.1 + 0.1), so the knob keeps moving for all 300 instead
    // of resting at one end of its range.
    for (int i = 0; i < 300; ++i)
        turn(0, i % 3 == 0 ? -0.2f : 0.1f);
    int value = 0;
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockRead);
        value =
            handler().currentMap().getAssignmentByID(makeControlId(ControlIdType::Poti, 0))->getMidiValue();
    }
    // The worker draws in its own time, so the value is waited for. The map lock has been released
    // by now and is not held together with the display mutex, which guards the knob data against
    // the worker.
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lock(thread().getDisplayDataMutex());
            return thread().m_aKnobs[0].m_nValue == value;
        }));
    // Disconnects before `worker` goes out of scope, so synchronous updates return only after this
    // connection has ended.
    handler().onConnectionStateChanged(false, false);
}

TEST_F(GrovelleHalvarMapHandlerTest, ColumnColoursOutsideTheEightColumnsAreIgnored)
{
    // Columns run from 0 to 7, so 8 is the first index outside. The write is dropped and reading
    // it back gives 0, not 3.
    handler().setCurrentKnobDisplayColumnColor(8, 3);
    handler().setCurrentButtonDisplayColumnColor(8, 3);
    EXPECT_EQ(handler().getCurrentKnobDisplayColumnColor(8), 0u);
    EXPECT_EQ(handler().getCurrentButtonDisplayColumnColor(8), 0u);
    // The ignored write must not have spilled into a real column either: all eight still hold
    // their initial 18.
    for (unsigned long column = 0; column < 8; ++column)
        EXPECT_EQ(handler().getCurrentKnobDisplayColumnColor(column), 18u) << column;
    handler().setCurrentKnobDisplayColumnColor(7, 3);
    EXPECT_EQ(handler().getCurrentKnobDisplayColumnColor(7), 3u);
    handler().setDisplayInExplicitMCUMode(true);
    EXPECT_TRUE(handler().getDisplayInExplicitMCUMode());
}

} // namespace
} // namespace GrovelleHalvarMapHandlerTests
