/*
 * Drives the MK1 and MK2 map handlers on a fake controller and checks the LEDs, screens and
 * property writes that result. Input goes in through navigation switches, knobs or direct calls on
 * the screen thread; the effect is read back from LED levels, recorded draws and recorded property
 * sets. The two fixtures make updates synchronous, so drawing happens on the test's thread when
 * pending updates are performed, while one separate test lets the real thread run against a second
 * one. Tests that edit the map directly take the handler's write lock first and then ask for a
 * refresh or redraw before they look at the outcome.
 */
#include "ConfigTestSupport.h"

#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/LEDInfo.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/PadPropertyIds.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/ColorManager.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace GrovelleMapHandlerTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::Testing::ConfigFolderTest;
using VX::HWL2::TESTING::FakeController;
namespace MK1 = VX::HWL2::Grovelle;
using T = MapHandlerUpdateThread;
using VX::UIA::Picture;
using VX::UIA::Testing::checkFilled;
using VX::UIA::Testing::countPixels;
namespace GP = VX::GP;

/// The paper of the monochrome screens.
constexpr std::uint32_t kPaper = 0xFFFFFFFF;
/// Where the menu shows "Bars" or "Values" (right display), and the settings screen the backlight value
/// (left display).
const GP::Rect s_aKnobModeText{1, 52, 56, 64};
// The coordinates equal those of the knob mode text, so the display number passed along decides
// which of the two is measured.
const GP::Rect s_aBacklightValue{1, 52, 56, 64};
/// Soft button 8's box over the right display (slot 3).
const GP::Rect s_aSoftButton8{198, 0, 256, 16};

/// An MK1 handler whose device is present and focused.
class TestMK1Handler : public MK1::MapHandler
{
public:
    explicit TestMK1Handler(ControllerBase* controller) : MapHandler(controller, 0)
    {
        // Set by hand because no test here sends the handler a connection event.
        m_bDevicePresent = true;
        m_bHasFocus = true;
    }
    // Takes no lock itself. Tests that change the map through this reference hold a write lock of
    // their own for the whole change.
    MK1::Map& currentMap() { return static_cast<MK1::Map&>(*getCurMapUnlocked()); }
    // Runs the update of a new connection, which brings the LEDs in line with the map. It takes
    // the write lock itself, and the tests end their own lock scope before they call it.
    void refresh()
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
};

/// Group LEDs of switches 16..23 on the MK1.
constexpr unsigned s_arrGroupLEDs[8] = {37, 36, 33, 32, 34, 35, 38, 39};

// The handler works on the fake controller by pointer, so it must be gone before the controller.
// TearDown releases it first, and as it is declared after the controller it would also be
// destroyed earlier.
class GrovelleMapHandlerTest : public ConfigFolderTest
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        m_aController.setLCDDisplayCount(2, Display::eDataFormat(0));
        // The screens' fonts: the main font, the info-box and list font, the title font, the host-line font.
        for (std::uint32_t font : {11u, 12u, 13u, 15u})
            ASSERT_TRUE(m_aResources.addFont(font)) << font;
        // The handler is made after the display count and the fonts have been set, so it finds
        // both in place from its first use.
        m_pHandler = VX::HWL2::MapHandler::make<TestMK1Handler>(&m_aController);
        // Synchronous: each `performPendingUpdates` draws on the test's thread.
        thread().onControllerAvailable(true);
    }
    void TearDown() override
    {
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }
    TestMK1Handler& handler() { return *m_pHandler; }
    MK1::MapUpdateThreadBase& thread() { return m_pHandler->getScreenThread(); }
    std::uint8_t led(unsigned index) const { return m_aController.getLEDLevel(index); }
    /// The draws so far, after drawing what is pending.
    std::size_t draws()
    {
        thread().performPendingUpdates();
        return m_aController.getFakeLCDDisplay()->getDraws().size();
    }
    /// Draws what is pending, then copies what display 0 (left) or 1 (right) shows: the picture of its
    /// last draw.
    const Picture& shown(unsigned display)
    {
        // The result refers to a picture kept in the fixture, and the next call for the same
        // display overwrites it. A test that compares two states has to copy the pixels or keep a
        // count.
        thread().performPendingUpdates();
        Picture& picture = m_arrShown[display];
        // Emptied first, so that a display without any draw gives a picture of size zero and not
        // the one from an earlier call.
        picture.setSize(0, 0, true);
        const auto all = m_aController.getFakeLCDDisplay()->getDraws();
        for (auto draw = all.rbegin(); draw != all.rend(); ++draw)
        {
            // Going backwards, draws of the other display and draws without pixels are passed
            // over; the first one left is what the display shows now.
            if (draw->m_nDisplay != display || draw->m_vecPixels.empty())
                continue;
            picture.setSize(draw->m_nWidth, draw->m_nHeight, true);
            std::copy(draw->m_vecPixels.begin(), draw->m_vecPixels.end(), picture.getPixels());
            break;
        }
        return picture;
    }
    /// The pixels of a rectangle of a display that are not paper (text is smoothed: grey counts).
    std::size_t ink(unsigned display, const GP::Rect& rect)
    {
        // Ink is the area of the rectangle minus its paper pixels. The tests use the count as a
        // fingerprint: the same text gives the same number, and zero means that nothing is drawn
        // there.
        return std::size_t(rect.getWidth() * rect.getHeight()) - countPixels(shown(display), rect, kPaper);
    }

    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    VX::HWL2::TESTING::TestResources m_aResources;
    FakeController m_aController{64};
    VX::HWL2::MapHandler::tHandle<TestMK1Handler> m_pHandler;
    Picture m_arrShown[2];
};

TEST_F(GrovelleMapHandlerTest, GroupButtonsSelectPadPagesInTheirOwnOrder)
{
    // Switches 16 to 19 select pages 4 to 7 (E to H), while 20 to 23 run backwards from page 3 to
    // page 0 (D to A).
    const unsigned expected[8] = {4, 5, 6, 7, 3, 2, 1, 0};
    for (unsigned s = 16; s <= 23; ++s)
    {
        EXPECT_TRUE(handler().handleNavigationSwitch(s, true)) << s;
        // The release must be consumed as well, and the page chosen by the press stays current.
        EXPECT_TRUE(handler().handleNavigationSwitch(s, false)) << s;
        EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), expected[s - 16]) << s;
        EXPECT_EQ(led(s_arrGroupLEDs[s - 16]), 63u) << s;
    }
    handler().handleNavigationSwitch(16, true);
    EXPECT_EQ(handler().currentMap().getCurrentPadGroup()->getPageName(), "Pad Page E");
    // Entry 7 belongs to switch 23, which selects page 0. An existing page that is not current
    // shows level 10, the current one 63.
    EXPECT_EQ(led(s_arrGroupLEDs[7]), 10u); // "A": an existing page, not current
}

TEST_F(GrovelleMapHandlerTest, GroupButtonWithoutItsPadPageIsConsumedAndDark)
{
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        MK1::Map& map = handler().currentMap();
        // Deleting takes no page index, so the last page is made current before the loop removes
        // pages until four are left.
        map.selectPage(1, 0, 7);
        while (map.getPadGroups().getPageCount() > 4)
            map.deletePage(1, 0);
        // The first page is made current so that a wrong jump by the button would show in the page
        // index.
        map.selectPage(1, 0, 0);
    }
    handler().refresh();
    EXPECT_TRUE(handler().handleNavigationSwitch(19, true)); // "H": page 7
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), 0u);
    // Entry 3 is the LED of switch 19. It is fully off and not at 10, because there is no page
    // behind the button; the current page "A" stays lit.
    EXPECT_EQ(led(s_arrGroupLEDs[3]), 0u);
    EXPECT_EQ(led(s_arrGroupLEDs[7]), 63u);
}

TEST_F(GrovelleMapHandlerTest, HandledGroupControlsAreMidiButtons)
{
    // Switching pad pages off turns the group buttons into ordinary MIDI buttons: their switches
    // are no longer navigation and an assignment is found for each of them.
    handler().setPagesOfTypeEnabled(1, false);
    EXPECT_FALSE(handler().getPagesOfTypeEnabled(1));
    // Not consumed: the buttons send their own control changes.
    EXPECT_FALSE(handler().handleNavigationSwitch(23, true));
    EXPECT_FALSE(handler().handleNavigationSwitch(16, true));
    // In switch order, so the second half descends just as the pages do: switch 20 is "D" with 83
    // and switch 23 is "A" with 80.
    const unsigned numbers[8] = {91, 92, 93, 94, 83, 82, 81, 80};
    for (unsigned s = 16; s <= 23; ++s)
    {
        EXPECT_TRUE(handler().findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::Switch, s)));
        EXPECT_EQ(
            handler().currentMap().getAssignmentByID(makeControlId(ControlIdType::Switch, s))->getMidiID(),
            numbers[s - 16]);
        EXPECT_EQ(led(s_arrGroupLEDs[s - 16]), 10u) << s; // unlit assignment
    }
    // With the pad pages back on, the lookup finds nothing for the group switches, because they
    // navigate again.
    handler().setPagesOfTypeEnabled(1, true);
    EXPECT_FALSE(handler().findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::Switch, 16)));
}

TEST_F(GrovelleMapHandlerTest, ArrowLEDsFollowPagesAndWrapping)
{
    handler().refresh();
    EXPECT_EQ(led(43), 63u); // two pages, wrapping on
    EXPECT_EQ(led(42), 63u);
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        // Of the two knob pages one is left. Wrapping has no other page to go to, so both arrows
        // fall from 63 to 10.
        handler().currentMap().deletePage(0, 0);
    }
    handler().refresh();
    EXPECT_EQ(led(43), 10u);
    EXPECT_EQ(led(42), 10u);
}

TEST_F(GrovelleMapHandlerTest, ShiftShowsTheMenuAndItsScreenButtons)
{
    EXPECT_TRUE(handler().handleNavigationSwitch(11, true));
    EXPECT_EQ(handler().getScreen(), T::eMenu);
    EXPECT_EQ(led(24), 63u);
    // Letting go of Shift without choosing anything returns to the mapping screen.
    EXPECT_TRUE(handler().handleNavigationSwitch(11, false));
    EXPECT_EQ(handler().getScreen(), T::eMapping);

    handler().handleNavigationSwitch(11, true);
    EXPECT_TRUE(handler().handleNavigationSwitch(37, true)); // Shift + "Button3": MIDI monitor
    EXPECT_EQ(handler().getScreen(), T::eMidiMonitor);
    // Once a screen has been chosen while Shift was held, releasing it no longer goes back. The
    // held state has to end all the same.
    handler().handleNavigationSwitch(11, false);
    EXPECT_EQ(handler().getScreen(), T::eMidiMonitor);
    EXPECT_FALSE(handler().isShiftHeld());
}

TEST_F(GrovelleMapHandlerTest, MenuKnobsAreAllConsumedAndTinyTurnsKeepTheKnobMode)
{
    handler().changeScreen(T::eMenu, true);
    const bool mode = thread().getKnobMode();
    // The mode is checked on the screen as well as in the thread: "Bars" and "Values" cover
    // different numbers of pixels, so comparing the counts tells them apart.
    const std::size_t bars = ink(1, s_aKnobModeText);
    ASSERT_GT(bars, 0u) << "the menu shows the knob mode";
    // The turn is consumed even though it is too small to change the mode.
    EXPECT_TRUE(handler().handleNavigationPoti(7, 0.00001f)); // knob 5
    EXPECT_EQ(thread().getKnobMode(), mode);
    EXPECT_EQ(ink(1, s_aKnobModeText), bars) << "still \"Bars\"";
    // All eight knobs are consumed on this screen. Poti 7 is among them, and its turn to the right
    // asks for "Bars", which is already set, so the text stays.
    for (unsigned p = 3; p <= 10; ++p)
        EXPECT_TRUE(handler().handleNavigationPoti(p, 0.2f)) << p;
    EXPECT_EQ(ink(1, s_aKnobModeText), bars);
    EXPECT_TRUE(handler().handleNavigationPoti(7, -0.00001f));
    EXPECT_EQ(ink(1, s_aKnobModeText), bars) << "a tiny turn to the left keeps it as well";
    // The direction picks the mode instead of toggling it: a clear turn to the left gives "Values"
    // and one to the right "Bars".
    EXPECT_TRUE(handler().handleNavigationPoti(7, -0.2f));
    EXPECT_FALSE(thread().getKnobMode());
    const std::size_t values = ink(1, s_aKnobModeText);
    EXPECT_NE(values, bars) << "now \"Values\"";
    EXPECT_GT(values, 0u);
    EXPECT_TRUE(handler().handleNavigationPoti(7, 0.2f));
    EXPECT_EQ(ink(1, s_aKnobModeText), bars);
    // Elsewhere the volume knob sends its MIDI.
    EXPECT_FALSE(handler().handleNavigationPoti(0, 0.2f));
}

TEST_F(GrovelleMapHandlerTest, TemplatesScreenLoadSelectsEvenTheCurrentTemplate)
{
    handler().changeScreen(T::eTemplates, true);
    const std::size_t released = ink(1, s_aSoftButton8);
    const std::size_t leftBefore = ink(0, GP::Rect{0, 0, 255, 64});
    // Starts at -1 so that a value written by the call can be told from one left untouched.
    int value = -1;
    // Pressing returns 2 and writes 0 into the value. The release below returns 1 and writes
    // nothing, so the selection happens once, on the press.
    EXPECT_EQ(thread().handleSwitch(8, true, value), 2);
    EXPECT_EQ(value, 0);
    const std::size_t held = ink(1, s_aSoftButton8);
    EXPECT_GT(held, released) << "the held button's box is drawn inverted";
    value = -1;
    // Pending drawing is finished before the count is taken, so the larger count further down
    // comes from the release alone.
    const std::size_t drawsBefore = draws();
    EXPECT_EQ(thread().handleSwitch(8, false, value), 1);
    EXPECT_EQ(value, -1);
    // The release only redraws: the box is as before and the template on the left is the same.
    EXPECT_EQ(ink(1, s_aSoftButton8), released);
    EXPECT_GT(draws(), drawsBefore);
    EXPECT_EQ(ink(0, GP::Rect{0, 0, 255, 64}), leftBefore);
    handler().changeScreen(T::eInstances, true);
    // The same switch returns 1 on the instances screen, so the selection belongs to the templates
    // screen.
    EXPECT_EQ(thread().handleSwitch(8, true, value), 1);
}

TEST_F(GrovelleMapHandlerTest, BacklightStepsBelowOneLevelChangeNothing)
{
    handler().changeScreen(T::eSettings, true);
    VX::HWL2::TESTING::FakeLCDDisplay& lcd = *m_aController.getFakeLCDDisplay();
    const std::uint32_t before = lcd.getDisplayBacklight(0);
    const std::size_t value = ink(0, s_aBacklightValue);
    ASSERT_GT(value, 0u) << "the settings screen shows the brightness";
    // Counted after everything pending has been drawn, so that any later increase comes from a
    // backlight step.
    const std::size_t drawn = draws();
    thread().incDisplayBacklight(0, 0.001f);
    EXPECT_EQ(lcd.getDisplayBacklight(0), before);
    // A step that does not reach a new level must not mark the settings as modified either, since
    // that mark leads to storing them.
    EXPECT_FALSE(thread().getSettingsModified());
    EXPECT_EQ(ink(0, s_aBacklightValue), value);
    EXPECT_EQ(draws(), drawn) << "nothing was redrawn";
    // Small steps add up: the level and the shown value ("0" before, "1" now) change.
    for (int i = 0; i < 8; ++i)
        thread().incDisplayBacklight(0, 0.001f);
    // Together with the first step, nine steps of 0.001 make 0.009 and raise the level by exactly
    // one. The fractions are therefore kept between calls and not rounded away each time.
    EXPECT_EQ(lcd.getDisplayBacklight(0), before + 1);
    EXPECT_TRUE(thread().getSettingsModified());
    EXPECT_GT(draws(), drawn);
    EXPECT_NE(ink(0, s_aBacklightValue), value);
}

TEST_F(GrovelleMapHandlerTest, MappingShowsHostLinesOnceAControlSendsMackieControl)
{
    // Without host lines: the dotted rules above and below the middle of both displays and the template
    // box between them on the left.
    auto showsTemplateAndPage = [&]
    {
        for (unsigned display : {0u, 1u})
        {
            for (int y : {16, 39})
            {
                // The strip is one pixel high and 240 wide. No ink means there is no rule and 240
                // would be a solid line, so a dotted rule lies in between.
                const std::size_t rule = ink(display, GP::Rect{8, y, 248, y + 1});
                if (rule == 0 || rule >= 240)
                    return false;
            }
        }
        return ink(0, GP::Rect{8, 17, 247, 39}) > 0;
    };
    auto showsHostLines = [&]
    {
        // The host has sent no text yet: both halves of both lines are empty.
        for (unsigned display : {0u, 1u})
        {
            // The check returns a description of what differs, and an empty text when the whole
            // area is paper.
            if (checkFilled(shown(display), GP::Rect{0, 16, 255, 43}, kPaper) != "")
                return false;
        }
        return true;
    };
    handler().changeScreen(T::eMapping, true);
    EXPECT_FALSE(thread().getShowsHostLines());
    EXPECT_TRUE(showsTemplateAndPage());
    EXPECT_FALSE(showsHostLines());
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        Assignment* knob = handler().currentMap().getAssignmentByName("Knob4");
        ASSERT_NE(knob, nullptr);
        // One knob with a Mackie type is enough to replace the template and page boxes on both
        // displays with the host lines.
        knob->setMidiType(IMidiAssignment::eMackieVPot);
        // The content is gathered again before the displays are invalidated, and both happen under
        // the lock that covered the change. The redraw itself waits until a picture is asked for.
        thread().mineMappingDisplayContent(&handler().currentMap());
        thread().invalidateDisplays(0);
    }
    EXPECT_TRUE(thread().getShowsHostLines());
    EXPECT_TRUE(showsHostLines());
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        // The knob goes back and the button takes over within one lock scope, so from here on the
        // button alone keeps the host lines.
        handler().currentMap().getAssignmentByName("Knob4")->setMidiType(IMidiAssignment::eControlChange);
        // A soft button is enough as well.
        handler().currentMap().getAssignmentByName("Button2")->setMidiType(IMidiAssignment::eMackieButton);
        thread().mineMappingDisplayContent(&handler().currentMap());
        thread().invalidateDisplays(0);
    }
    EXPECT_TRUE(showsHostLines());
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        // The last Mackie control is gone, so the template and page boxes must come back.
        handler().currentMap().getAssignmentByName("Button2")->setMidiType(IMidiAssignment::eControlChange);
        thread().mineMappingDisplayContent(&handler().currentMap());
        thread().invalidateDisplays(0);
    }
    EXPECT_FALSE(thread().getShowsHostLines());
    EXPECT_TRUE(showsTemplateAndPage());
}

TEST_F(GrovelleMapHandlerTest, MappingShowsThePageBetweenTheRightDisplaysRulesAboveTheKnobNames)
{
    // The page box's place on the right display is found by renaming the page: only the band between the
    // dotted rules at 16 and 39 may change, the knob names below the solid line at 43 stay as they are.
    auto pixels = [&]
    {
        // The pixels are copied because the fixture reuses the picture for the next look at the
        // same display.
        const Picture& right = shown(1);
        return std::vector<std::uint32_t>(right.getPixels(),
                                          right.getPixels() + right.getWidth() * right.getHeight());
    };
    handler().changeScreen(T::eMapping, true);
    ASSERT_FALSE(thread().getShowsHostLines());
    const std::vector<std::uint32_t> before = pixels();
    const int width = shown(1).getWidth();
    ASSERT_GT(width, 0);
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        AssignmentMap* page = handler().currentMap().getCurrentPage(0, 0);
        ASSERT_NE(page, nullptr);
        page->setPageName("Wide Renamed Page Name");
    }
    // The renamed page reaches the screen in two steps: the mapping data is fed anew, then the
    // displays are invalidated. The next look draws them.
    handler().feedData(T::eMapping);
    thread().invalidateDisplays(0);
    const std::vector<std::uint32_t> after = pixels();
    ASSERT_EQ(after.size(), before.size());

    std::size_t inBand = 0;
    std::size_t outside = 0;
    // Pixels are stored row by row, so the index gives the place: with a width of 256, index 5130
    // is row 20, column 10, which lies inside the band. The band leaves out the rules themselves,
    // so a change in rows 16 or 39 counts as outside.
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        if (after[i] == before[i])
            continue;
        const int x = int(i % std::size_t(width));
        const int y = int(i / std::size_t(width));
        (x >= 8 && x < 247 && y >= 17 && y < 39 ? inBand : outside) += 1;
    }
    EXPECT_GT(inBand, 0u);
    EXPECT_EQ(outside, 0u);
}

TEST(GrovelleMapHandlerThreadTest, SettingsNotificationsWhileTheThreadDrawsEndAtTheLastValues)
{
    // No fixture and no synchronous updates here: the screen thread really runs. The controller is
    // declared before the handler and so outlives it.
    FakeController controller(64);
    controller.setLCDDisplayCount(2, Display::eDataFormat(0));
    auto handler = VX::HWL2::MapHandler::make<TestMK1Handler>(&controller);
    MK1::MapUpdateThreadBase& thread = handler->getScreenThread();
    handler->changeScreen(T::eSettings, true);
    thread.onControllerAvailable(true);
    // The thread reads the controller's own settings when it starts; notifications sent before that read
    // would be overwritten by the fake display's values, which the notifications do not change.
    ASSERT_TRUE(
        VX::GP::Testing::waitUntil([&] { return thread.getThreadStarted(); }, std::chrono::seconds(10)));
    std::atomic<bool> stop{false};
    // The round whose three notifications were the last ones sent.
    unsigned last = 0;
    std::thread notifier(
        [&]
        {
            // The second condition guarantees at least two rounds even if the stop comes at once,
            // so both values of the inverted setting have been sent.
            for (unsigned i = 1; !stop.load() || i < 3; ++i)
            {
                thread.onUIntPropertyChanged(PropertyId::s_nDisplayBacklight, i % 128);
                thread.onFloatPropertyChanged(PropertyId::s_nPadSensitivity, float(i % 100) / 100.0f);
                thread.onUIntPropertyChanged(PropertyId::s_nDisplayInverted, i % 2);
                // A plain variable is enough, because the main thread reads it only after the
                // join.
                last = i;
            }
        });
    // These draws compete with the notifications of the other thread for the same settings.
    for (int i = 0; i < 200; ++i)
    {
        thread.invalidateDisplays(0);
        thread.performPendingUpdates();
    }
    stop.store(true);
    notifier.join();
    // No notification was lost or torn by the draws: the thread holds the last values sent.
    const float max = float(thread.getMaxBacklight());
    // The thread holds the backlight as a fraction of its maximum, so it is scaled back before the
    // comparison. If round 130 was the last, the values are backlight 130 - 128 = 2, sensitivity
    // 0.30 and not inverted.
    EXPECT_NEAR(thread.getBacklight() * max, float(last % 128), 0.01f) << last;
    EXPECT_NEAR(thread.getPadSensitivity(), float(last % 100) / 100.0f, 0.006f) << last;
    EXPECT_EQ(thread.getDisplayInverted(0), last % 2 != 0) << last;
    EXPECT_EQ(thread.getDisplayInverted(1), last % 2 != 0) << last;
    // Destroyed while its thread runs: the handler stops it first (a sanitizer reports any use after).
    handler.reset();
}

/// An MK2 handler whose device is present and focused.
class TestMK2Handler : public VX::HWL2::GrovelleMK2::MapHandler
{
public:
    explicit TestMK2Handler(ControllerBase* controller) : MapHandler(controller, 0)
    {
        m_bDevicePresent = true;
        m_bHasFocus = true;
    }
    VX::HWL2::GrovelleMK2::Map& currentMap()
    {
        return static_cast<VX::HWL2::GrovelleMK2::Map&>(*getCurMapUnlocked());
    }
    void refresh()
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
};

/// The RGB bytes of the LED at `first` and the two after it.
std::array<std::uint8_t, 3> rgbAt(const FakeController& controller, unsigned first)
{
    return {controller.getLEDLevel(first), controller.getLEDLevel(first + 1),
            controller.getLEDLevel(first + 2)};
}

std::array<std::uint8_t, 3> rgbOf(std::uint32_t argb)
{
    return {ColorRGBTuple::red(argb), ColorRGBTuple::green(argb), ColorRGBTuple::blue(argb)};
}

/// The one-colour group button: colour list 3's half-brightness value at the brightness of the LED level
/// (level × 0.762 + 50.8 out of 127), each channel then halved.
std::array<std::uint8_t, 3> oneColour(unsigned index, std::uint8_t level)
{
    // Only hue and saturation of the list colour are used; its own brightness is computed and then
    // replaced by the one from the level. Level 63 gives (48.0 + 50.8) / 127, about 0.78, and
    // level 10 gives (7.6 + 50.8) / 127 = 0.46, so an unlit button still shows its colour.
    const std::uint32_t lit = ColorDB::s_arrDeviceToColors[3][index].m_nLit;
    float h = 0.0f;
    float sat = 0.0f;
    float bright = 0.0f;
    VX::UIA::ColorManager::convertRGBToHSB(ColorRGBTuple::red(lit), ColorRGBTuple::green(lit),
                                           ColorRGBTuple::blue(lit), h, sat, bright);
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    VX::UIA::ColorManager::convertHSBToRGB(h, sat, (float(level) * 0.762f + 50.8f) / 127.0f, r, g, b);
    return {std::uint8_t(r / 2), std::uint8_t(g / 2), std::uint8_t(b / 2)};
}

// Adds no fonts and leaves the screen thread alone, because the MK2 tests look at LEDs and
// property sets and not at pictures.
class GrovelleMK2MapHandlerTest : public ConfigFolderTest
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        m_aController.setLCDDisplayCount(2, Display::eDataFormat(0));
        // An RGB LED takes three consecutive numbers, so the two cover 72 to 74 and 75 to 77. The
        // layout is set before the handler is made.
        for (unsigned first : {72u, 75u}) // both RGB LEDs of "GroupE"
        {
            LEDInfo info;
            info.index = first;
            info.colorType = LEDInfo::eColorTypeRGB;
            m_aController.setLEDLayout(info);
        }
        m_pHandler = VX::HWL2::MapHandler::make<TestMK2Handler>(&m_aController);
    }
    void TearDown() override
    {
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }

    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    FakeController m_aController{160};
    VX::HWL2::MapHandler::tHandle<TestMK2Handler> m_pHandler;
};

TEST_F(GrovelleMK2MapHandlerTest, GroupButtonsAreInPageOrderAndShowThePageColours)
{
    // MK2 group switches run in page order from 24, so 28 selects page 4, "Pad Page E".
    EXPECT_TRUE(m_pHandler->handleNavigationSwitch(28, true)); // "GroupE"
    EXPECT_EQ(m_pHandler->currentMap().getCurrentPadGroup()->getPageName(), "Pad Page E");
    m_pHandler->handleNavigationSwitch(24, true); // back to "Pad Page A"
    {
        MapHandler::tAutoLock lock(*m_pHandler, MapHandler::eLockWrite);
        // 25 lies above the last valid colour on purpose, to reach the fallback to colour 0.
        m_pHandler->currentMap().getPadGroup(4)->setColorIndex(25);
    }
    m_pHandler->setCurrentGroupPageColor(3);
    EXPECT_EQ(m_pHandler->getCurrentGroupPageColor(), 3u);
    // Page E is not current: the dimmed value of colour 0 (above 18 counts as 0).
    const std::uint32_t dimmed = ColorDB::s_arrDeviceToColors[3][0].m_nDimmed;
    for (unsigned first : {72u, 75u})
    {
        EXPECT_EQ(m_aController.getLEDLevel(first), ColorRGBTuple::red(dimmed)) << first;
        EXPECT_EQ(m_aController.getLEDLevel(first + 1), ColorRGBTuple::green(dimmed)) << first;
        EXPECT_EQ(m_aController.getLEDLevel(first + 2), ColorRGBTuple::blue(dimmed)) << first;
    }
}

TEST_F(GrovelleMK2MapHandlerTest, HandledGroupButtonsFollowTheirColourModeOnBothLEDs)
{
    using Mode = ILEDProperties::eLEDColorMode;
    /// What the reference LEDs show for a case: the colour set through the LED interface's own rules.
    using tReference = std::function<void(FakeController&, unsigned)>;
    struct Case
    {
        const char* szName;
        // Held as a plain number because one case uses 7, which is not a mode of the enumeration.
        std::uint32_t nMode;
        IButtonAssignment::eButtonBehavior eBehavior;
        bool bOn;
        bool bEnabled;
        std::array<std::uint8_t, 3> aExpected;
        // When this is set, the expected bytes are worked out on a reference controller and the
        // array above is ignored.
        tReference fnReference;
    };
    auto colourOf = [](LEDColor colour, LEDState state)
    { return tReference([=](FakeController& c, unsigned led) { c.setLEDColor(led, colour, state); }); };
    // On colour 4 ("Yellow"), off colour 10 ("Blue"); the HSB children at 0.5, 0.25 and 1.0; the host
    // sent 45.
    const Case cases[] = {
        {"one colour, on", Mode::eSingle, IButtonAssignment::eToggle, true, true, oneColour(4, 63), nullptr},
        {"one colour, off", Mode::eSingle, IButtonAssignment::eToggle, false, true, oneColour(4, 10),
         nullptr},
        {"mode above 3 counts as one colour", 7, IButtonAssignment::eToggle, true, true, oneColour(4, 63),
         nullptr},
        {"on and off colours, on", Mode::eDual, IButtonAssignment::eToggle, true, true,
         rgbOf(ColorDB::s_arrDeviceToColors[3][4].m_nLit), nullptr},
        {"on and off colours, off", Mode::eDual, IButtonAssignment::eToggle, false, true,
         rgbOf(ColorDB::s_arrDeviceToColors[3][10].m_nLit), nullptr},
        {"HSB values",
         Mode::eHSB,
         IButtonAssignment::eToggle,
         false,
         true,
         {},
         [](FakeController& c, unsigned led) { c.setLEDHSB(led, 63, 31, 127); }},
        {"colour from MIDI", Mode::eIndexed, IButtonAssignment::eGate, false, true, {}, colourOf(11, 1)},
        {"colour from MIDI, own value shown",
         Mode::eIndexed,
         IButtonAssignment::eToggle,
         true,
         true,
         {},
         colourOf(0, 0)},
        {"disabled", Mode::eDual, IButtonAssignment::eToggle, true, false, {0, 0, 0}, nullptr},
    };
    // With the pad pages off the group buttons have assignments of their own, and those carry the
    // colour modes tested here.
    m_pHandler->setPagesOfTypeEnabled(1, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        {
            MapHandler::tAutoLock lock(*m_pHandler, MapHandler::eLockWrite);
            Assignment* group =
                m_pHandler->currentMap().getAssignmentByID(makeControlId(ControlIdType::Switch, 28));
            ASSERT_NE(group, nullptr);
            ASSERT_GE(group->getChildren().size(), 3u);
            // Mode and on and off colours are set on the first child. The HSB mode takes one value
            // from each of the three children.
            Assignment& first = *group->getChildren()[0];
            first.setLEDColorMode(Mode(c.nMode));
            first.setLEDOnColorIndex(4);
            first.setLEDOffColorIndex(10);
            Assignment::EventList out;
            // As LED values out of 127 these become 63, 31 and 127, with fractions cut off: 0.5 ×
            // 127 is 63.5 and 0.25 × 127 is 31.75. They are set in every case, so modes other than
            // HSB must ignore them.
            const float values[3] = {0.5f, 0.25f, 1.0f};
            for (std::size_t k = 0; k < 3; ++k)
                group->getChildren()[k]->setValue(values[k], out);
            group->setEnabled(c.bEnabled);
            group->setButtonBehavior(c.eBehavior);
            // Switched off so that the button's value, not its being held, decides between on and
            // off.
            group->setLEDOnIfDown(false);
            group->setMidiValue(c.bOn ? 127 : 0, true);
            // 45 stands for colour 11 in state 1, as 45 = 11 × 4 + 1. The gate button in MIDI
            // colour mode shows it, whereas the toggle button goes by its own value.
            group->setExternalMidiValue(45);
        }
        m_pHandler->refresh();
        std::array<std::uint8_t, 3> expected = c.aExpected;
        if (c.fnReference)
        {
            // A new controller with the same LED layout for every case, so nothing is left over
            // from the case before.
            FakeController reference{160};
            for (unsigned led : {72u, 75u})
            {
                LEDInfo info;
                info.index = led;
                info.colorType = LEDInfo::eColorTypeRGB;
                reference.setLEDLayout(info);
            }
            c.fnReference(reference, 72);
            expected = rgbAt(reference, 72);
        }
        EXPECT_EQ(rgbAt(m_aController, 72), expected);
        EXPECT_EQ(rgbAt(m_aController, 75), expected) << "the second LED of the button";
    }

    // With fewer than three colour children the button is left as it is.
    const std::array<std::uint8_t, 3> before = rgbAt(m_aController, 72);
    std::vector<Assignment*> children;
    {
        MapHandler::tAutoLock lock(*m_pHandler, MapHandler::eLockWrite);
        Assignment* group =
            m_pHandler->currentMap().getAssignmentByID(makeControlId(ControlIdType::Switch, 28));
        // The full list is kept so that the button can get all its children back at the end of the
        // test.
        children = group->getChildren();
        group->setChildren({children[0], children[1]});
        group->setEnabled(true);
        children[0]->setLEDColorMode(Mode::eDual);
    }
    m_pHandler->refresh();
    EXPECT_EQ(rgbAt(m_aController, 72), before);
    MapHandler::tAutoLock lock(*m_pHandler, MapHandler::eLockWrite);
    m_pHandler->currentMap()
        .getAssignmentByID(makeControlId(ControlIdType::Switch, 28))
        ->setChildren(children);
}

TEST_F(GrovelleMK2MapHandlerTest, LeavingTheSettingsStoresChangedSettingsOnce)
{
    auto stores = [this]
    {
        // The record grows over the whole test, so a count that is still 1 after the second visit
        // means that leaving without a change stored nothing.
        int n = 0;
        for (const auto& set : m_aController.getPropertySets())
            n += set.m_nId == VX::GP::makeFourCC("FUsr") && set.m_nValue == 1 ? 1 : 0;
        return n;
    };
    m_pHandler->changeScreen(T::eSettings, true);
    // This change is what makes the first exit store the settings; the second visit leaves them
    // alone.
    m_pHandler->getScreenThread().incDisplayBacklight(0, 0.5f);
    m_pHandler->changeScreen(T::eMapping, true);
    EXPECT_EQ(stores(), 1);
    m_pHandler->changeScreen(T::eSettings, true);
    m_pHandler->changeScreen(T::eMapping, true);
    EXPECT_EQ(stores(), 1);
}

} // namespace
} // namespace GrovelleMapHandlerTests
