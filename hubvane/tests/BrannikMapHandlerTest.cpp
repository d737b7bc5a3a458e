// The Brannik's MIDI mode: the map handler's navigation between the screens, its LEDs, and the screens
// of its update thread as a fake LCD receives them, drawn in a test picture font.
#include "vx/hubvane/maps/BrannikMapHandler.h"
#include "BrannikScreenProbe.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/hubvane/brannik/MapUpdateThread.h"
#include "vx/hubvane/brannik/PictureFont.h"
#include "vx/hubvane/maps/BrannikMap.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/ScopedDataHome.h"
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BrannikMapHandlerTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::BRANNIK::DisplayDrawer;
using VX::HWL2::BRANNIK::MapUpdateThread;
using VX::HWL2::BRANNIK::PictureFont;
using VX::HWL2::TESTING::FakeController;
using T = MapUpdateThread;
using VX::UIA::Picture;
namespace GP = VX::GP;

constexpr std::uint32_t kLit = DisplayDrawer::s_TextColor;
constexpr std::uint32_t kDark = DisplayDrawer::s_nBlack;

/// A Brannik 1 handler whose device is present and focused.
class TestBrannikHandler : public BRANNIK::Brannik1MapHandler
{
public:
    explicit TestBrannikHandler(ControllerBase* controller) : Brannik1MapHandler(controller)
    {
        m_bDevicePresent = true;
        m_bHasFocus = true;
    }
    ControllerMap& currentMap() { return *getCurMapUnlocked(); }
    void refresh()
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
    bool press(unsigned s)
    {
        const bool consumed = handleNavigationSwitch(s, true);
        handleNavigationSwitch(s, false);
        return consumed;
    }
};

class BrannikMapHandlerTest : public VX::GP::Testing::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        m_optDataHome.emplace(m_aTemp.file("data"));
        // The screens' fonts: resources of this test, loaded by the first drawer.
        m_aResources.addPictureFont(DisplayDrawer::s_nFontResource, 8);
        m_aResources.addPictureFont(DisplayDrawer::s_nBigFontResource, 12);
        m_aController.setLCDDisplayCount(1, Display::eDataFormatMonoVertical);
        m_pHandler = VX::HWL2::MapHandler::make<TestBrannikHandler>(&m_aController);
        // Synchronous: each `performPendingUpdates` draws on the test's thread.
        thread().onControllerAvailable(true);
    }
    void TearDown() override
    {
        m_pHandler.reset();
        m_optDataHome.reset();
        PreferencesFixture::TearDown();
    }

    TestBrannikHandler& handler() { return *m_pHandler; }
    MapUpdateThread& thread() { return m_pHandler->getBrannikThread(); }
    std::uint8_t led(unsigned index) const { return m_aController.getLEDLevel(index); }
    std::uint8_t switchLED(unsigned s) const { return led(BRANNIK::s_arrIDOfButtonLEDs[s]); }

    /// What the LCD shows: the picture of its last draw, after drawing what is pending.
    const Picture& shown()
    {
        thread().performPendingUpdates();
        const auto draws = m_aController.getFakeLCDDisplay()->getDraws();
        m_aShown.setSize(DisplayDrawer::s_nWidth, DisplayDrawer::s_nHeight, true);
        m_aShown.clear(0);
        if (!draws.empty() && draws.back().m_vecPixels.size() == std::size_t(128 * 64))
            std::copy(draws.back().m_vecPixels.begin(), draws.back().m_vecPixels.end(), m_aShown.getPixels());
        return m_aShown;
    }
    /// Whether the area `compared` (all of `rect` when null) of the LCD shows exactly `text` set in the
    /// text font into `rect` (on the dark screen, or inverted), and nothing else.
    ::testing::AssertionResult showsText(const GP::Rect& rect, const std::string& text,
                                         std::uint32_t alignment, bool inverted = false,
                                         const GP::Rect* compared = nullptr)
    {
        return BrannikScreenProbe::showsText(shown(), rect, text, alignment, inverted,
                                             compared != nullptr ? *compared : rect);
    }

    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    VX::HWL2::TESTING::TestResources m_aResources;
    FakeController m_aController{32};
    std::optional<VX::HWL2::TESTING::ScopedDataHome> m_optDataHome;
    VX::HWL2::MapHandler::tHandle<TestBrannikHandler> m_pHandler;
    Picture m_aShown;
};

TEST_F(BrannikMapHandlerTest, SwitchFourOpensAndClosesTheTemplatesAndEscNeverReturnsThere)
{
    ASSERT_EQ(handler().getScreen(), T::eMapping);
    EXPECT_TRUE(handler().press(4));
    EXPECT_EQ(handler().getScreen(), T::eTemplates);
    const GP::Rect header{98, 0, 128, 12};
    EXPECT_TRUE(showsText({98, 0, 129, 12}, "BRANNIK", PictureFont::eAlignLeft, true, &header));
    EXPECT_TRUE(handler().press(4));
    EXPECT_EQ(handler().getScreen(), T::eMapping) << "back to the screen before";

    // "Control" on the list leaves MIDI mode for the applications.
    EXPECT_TRUE(handler().press(4));
    EXPECT_TRUE(handler().press(2));
    EXPECT_EQ(m_aController.getDeviceModes(), std::vector<std::uint32_t>{VX::GP::makeFourCC("APP ")});
    EXPECT_TRUE(handler().press(4));

    // Templates, then the menu: "Esc" goes back to the mapping screen, not to the list.
    EXPECT_TRUE(handler().press(4));
    EXPECT_TRUE(handler().press(0));
    ASSERT_EQ(handler().getScreen(), T::eMenu);
    EXPECT_TRUE(handler().press(5));
    EXPECT_EQ(handler().getScreen(), T::eMapping);

    // On the mapping screen with nothing to go back to, "Esc" plays its assignment, as the page buttons do.
    EXPECT_FALSE(handler().press(5));
    EXPECT_EQ(handler().getScreen(), T::eMapping);
    EXPECT_FALSE(handler().press(23));
    EXPECT_EQ(handler().getScreen(), T::eMapping);
    // Elsewhere with nothing to go back to it does nothing and is taken.
    handler().press(0);
    handler().press(19);
    ASSERT_EQ(handler().getScreen(), T::ePages);
    EXPECT_TRUE(handler().press(5));
    EXPECT_EQ(handler().getScreen(), T::ePages);
}

TEST_F(BrannikMapHandlerTest, TheMenuOpensScreensByCellAndPageButton)
{
    struct Case
    {
        unsigned nSwitch;
        T::eScreen eScreen; ///< eMenu: not handled, reaches the base
        bool bConsumed;
    };
    for (const Case& c : {Case{18, T::eMapping, true}, Case{19, T::ePages, true}, Case{22, T::eSetup, true},
                          Case{23, T::eOptions, true}, Case{2, T::eMapping, true}, Case{17, T::eMenu, false},
                          Case{20, T::eMenu, false}})
    {
        SCOPED_TRACE(c.nSwitch);
        ASSERT_TRUE(handler().press(0));
        ASSERT_EQ(handler().getScreen(), T::eMenu);
        EXPECT_EQ(handler().press(c.nSwitch), c.bConsumed);
        EXPECT_EQ(handler().getScreen(), c.eScreen);
    }
    // "Enter" opens the highlighted cell; the cursor moves within its row and between the rows.
    handler().press(0);
    EXPECT_EQ(thread().getMenuCursor(), 0u);
    handler().press(11);
    EXPECT_EQ(thread().getMenuCursor(), 3u) << "left wraps within the row";
    handler().press(9);
    EXPECT_EQ(thread().getMenuCursor(), 7u);
    handler().press(8);
    EXPECT_EQ(thread().getMenuCursor(), 4u);
    handler().press(8);
    handler().press(8);
    EXPECT_TRUE(handler().press(3));
    EXPECT_EQ(handler().getScreen(), T::eSetup) << "cell 6";
    // The menu shows the screen it was left for as chosen: cell 6 is inverted.
    handler().press(0);
    EXPECT_EQ(thread().getLastChosenScreen(), T::eSetup);
    EXPECT_EQ(shown().getPixelUC(64 + 4, 38 + 12), kLit) << "inside the chosen cell";
    EXPECT_EQ(shown().getPixelUC(96 + 4, 38 + 12), kDark) << "inside another cell";
}

TEST_F(BrannikMapHandlerTest, OptionsStepTheViewAndTheMappingScreenFollowsTheTouchedKnob)
{
    handler().press(0);
    handler().press(23);
    ASSERT_EQ(handler().getScreen(), T::eOptions);
    EXPECT_TRUE(showsText({63, 13, 126, 25}, "All", PictureFont::eAlignRight));
    EXPECT_TRUE(handler().press(11));
    EXPECT_EQ(thread().getView(), unsigned(T::eViewSingle));
    EXPECT_TRUE(showsText({63, 13, 126, 25}, "Single", PictureFont::eAlignRight));
    EXPECT_TRUE(handler().press(8));
    EXPECT_EQ(thread().getView(), unsigned(T::eViewAll));
    EXPECT_TRUE(handler().handleNavigationEncoder(0, -1));
    EXPECT_EQ(thread().getView(), unsigned(T::eViewSingle)) << "the wheel steps it too";

    // The single view shows the knob last touched; a release falls back to one still touched.
    handler().press(0);
    handler().press(18);
    ASSERT_EQ(handler().getScreen(), T::eMapping);
    EXPECT_FALSE(handler().handleNavigationSwitch(24, true));
    EXPECT_EQ(thread().getFocusedKnob(), 3u);
    EXPECT_FALSE(handler().handleNavigationSwitch(26, true));
    EXPECT_EQ(thread().getFocusedKnob(), 2u);
    EXPECT_FALSE(handler().handleNavigationSwitch(26, false));
    EXPECT_EQ(thread().getFocusedKnob(), 3u);
    EXPECT_FALSE(handler().handleNavigationSwitch(24, false));
    EXPECT_EQ(thread().getFocusedKnob(), 3u) << "none touched: the focus stays";
    // "Control" is no navigation on the mapping screen: it plays its assignment.
    EXPECT_FALSE(handler().press(2));
}

TEST_F(BrannikMapHandlerTest, TheMappingScreenShowsThePageOrTheTouchedKnobWithItsBar)
{
    EXPECT_EQ(handler().getTypeName(), "Brannik1");
    ASSERT_EQ(handler().getScreen(), T::eMapping);
    // The data a connection gives the first screen.
    handler().feedData(T::eMapping);
    // The page heading, inverted; the triangle after "CTL" is left out of the comparison.
    const GP::Rect pageName{26, 1, 128, 13};
    EXPECT_TRUE(showsText({2, 1, 130, 13}, "CTL   Page 1", PictureFont::eAlignLeft, true, &pageName));

    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        handler()
            .currentMap()
            .getAssignmentByID(makeControlId(ControlIdType::Poti, 3))
            ->setMidiValue(127, true);
    }
    handler().refresh();
    // Touching the fourth knob (switch 24) puts its name, value and bar into the header.
    EXPECT_FALSE(handler().handleNavigationSwitch(24, true));
    const std::string label = thread().m_aKnobs[3].m_strLabel;
    ASSERT_FALSE(label.empty());
    const GP::Rect name{2, 0, 35, 13};
    const GP::Rect value{92, 0, 128, 13};
    EXPECT_TRUE(showsText({2, 0, 129, 13}, label, PictureFont::eAlignLeft, true, &name));
    EXPECT_TRUE(showsText({2, 0, 129, 13}, "1.00", PictureFont::eAlignRight, true, &value));
    EXPECT_EQ(shown().getPixelUC(60, 6), kDark) << "the full bar, inverted";
    EXPECT_EQ(shown().getPixelUC(86, 6), kLit) << "its notch 3 pixels inside the end";
    EXPECT_EQ(shown().getPixelUC(60, 2), kLit) << "above the frame";

    // Released with no other knob touched: the focus stays, and the next frame shows the page heading.
    EXPECT_FALSE(handler().handleNavigationSwitch(24, false));
    EXPECT_EQ(thread().getFocusedKnob(), 3u);
    thread().invalidateDisplays(0);
    EXPECT_TRUE(showsText({2, 1, 130, 13}, "CTL   Page 1", PictureFont::eAlignLeft, true, &pageName));
}

TEST_F(BrannikMapHandlerTest, KnobValuesLightTheirLEDsUpToTheMaximum)
{
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        ControllerMap& map = handler().currentMap();
        map.getAssignmentByID(makeControlId(ControlIdType::Poti, 0))->setMidiValue(100, true);
        map.getAssignmentByID(makeControlId(ControlIdType::Poti, 1))->setMidiValue(20, true);
        Assignment* third = map.getAssignmentByID(makeControlId(ControlIdType::Poti, 2));
        third->setMidiValue(90, true);
        third->setEnabled(false);
    }
    handler().refresh();
    EXPECT_EQ(led(BRANNIK::s_arrIDOfKnobLEDs[0]), 63u);
    EXPECT_EQ(led(BRANNIK::s_arrIDOfKnobLEDs[1]), 20u);
    EXPECT_EQ(led(BRANNIK::s_arrIDOfKnobLEDs[2]), 0u) << "a disabled knob is dark";
    for (unsigned s : BRANNIK::s_arrIDOfPageButton)
        EXPECT_EQ(switchLED(s), 63u) << "page button " << s;
    EXPECT_EQ(switchLED(4), 63u);
    EXPECT_EQ(switchLED(0), 63u);
    EXPECT_EQ(switchLED(9), 63u) << "up and down page through the knob pages";
    EXPECT_EQ(switchLED(8), 0u);

    // The menu lights the page buttons that open screens, and the arrows that move its cursor.
    handler().press(0);
    for (unsigned s : {19u, 18u, 22u, 23u})
        EXPECT_EQ(switchLED(s), 63u) << s;
    for (unsigned s : {17u, 16u, 20u, 21u})
        EXPECT_EQ(switchLED(s), 0u) << s;
    EXPECT_EQ(switchLED(8), 63u);
    EXPECT_EQ(switchLED(5), 63u) << "\"Esc\" goes back to the mapping screen";
    EXPECT_EQ(switchLED(2), 63u);
}

TEST_F(BrannikMapHandlerTest, TheWheelSetsTheBacklightOnlyWhenItsLevelChanges)
{
    m_aController.getFakeLCDDisplay()->setDisplayBacklight(0, 63);
    thread().onControllerSettingsChanged(true);
    handler().press(0);
    handler().press(22);
    ASSERT_EQ(handler().getScreen(), T::eSetup);
    handler().press(9);
    ASSERT_EQ(thread().getSettingsRow(), 1u);
    const GP::Rect label{2, 25, 60, 37};
    const GP::Rect value{80, 25, 124, 37};
    EXPECT_TRUE(showsText({2, 25, 124, 37}, "Backlight", PictureFont::eAlignLeft, true, &label));

    EXPECT_TRUE(handler().handleNavigationEncoder(0, 1));
    EXPECT_EQ(m_aController.getFakeLCDDisplay()->getDisplayBacklight(0), 63u) << "already full";
    EXPECT_TRUE(handler().handleNavigationEncoder(0, -1));
    EXPECT_EQ(m_aController.getFakeLCDDisplay()->getDisplayBacklight(0), 62u);
    EXPECT_NEAR(thread().getBacklight(), 63.0f / 64.0f, 1e-6);
    EXPECT_TRUE(showsText({2, 25, 124, 37}, "98 %", PictureFont::eAlignRight, true, &value));
}

TEST_F(BrannikMapHandlerTest, TheInstanceScreenHasItsHeader)
{
    handler().changeScreen(T::eInstances, true);
    const GP::Rect left{2, 0, 95, 12};
    const GP::Rect right{98, 0, 128, 12};
    EXPECT_TRUE(showsText({2, 0, 99, 12}, "BRANNIK INSTANCES", PictureFont::eAlignLeft, true, &left));
    EXPECT_TRUE(showsText({98, 0, 129, 12}, "MIDI", PictureFont::eAlignLeft, true, &right));
    EXPECT_EQ(shown().getPixelUC(96, 5), kDark) << "the divider";
}

} // namespace

} // namespace BrannikMapHandlerTests
