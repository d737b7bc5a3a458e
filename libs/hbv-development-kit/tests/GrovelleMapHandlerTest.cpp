#include "ConfigTestSupport.h"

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

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace GrovelleMapHandlerTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::Testing::ConfigFolderTest;
using VX::HWL2::TESTING::FakeController;
namespace MK1 = VX::HWL2::Grovelle;
using T = MapHandlerUpdateThread;

/// An MK1 handler whose device is present and focused.
class TestMK1Handler : public MK1::MapHandler
{
public:
    explicit TestMK1Handler(ControllerBase* controller) : MapHandler(controller, 0)
    {
        m_bDevicePresent = true;
        m_bHasFocus = true;
    }
    MK1::Map& currentMap() { return static_cast<MK1::Map&>(*getCurMapUnlocked()); }
    void refresh()
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
};

/// Group LEDs of switches 16..23 on the MK1.
constexpr unsigned s_arrGroupLEDs[8] = {37, 36, 33, 32, 34, 35, 38, 39};

class GrovelleMapHandlerTest : public ConfigFolderTest
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        m_aController.setLCDDisplayCount(2, Display::eDataFormat(0));
        m_pHandler = std::make_unique<TestMK1Handler>(&m_aController);
    }
    void TearDown() override
    {
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }
    TestMK1Handler& handler() { return *m_pHandler; }
    MK1::MapUpdateThreadBase& thread() { return m_pHandler->getScreenThread(); }
    std::uint8_t led(unsigned index) const { return m_aController.getLEDLevel(index); }

    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    FakeController m_aController{64};
    std::unique_ptr<TestMK1Handler> m_pHandler;
};

TEST_F(GrovelleMapHandlerTest, GroupButtonsSelectPadPagesInTheirOwnOrder)
{
    const unsigned expected[8] = {4, 5, 6, 7, 3, 2, 1, 0};
    for (unsigned s = 16; s <= 23; ++s)
    {
        EXPECT_TRUE(handler().handleNavigationSwitch(s, true)) << s;
        EXPECT_TRUE(handler().handleNavigationSwitch(s, false)) << s;
        EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), expected[s - 16]) << s;
        EXPECT_EQ(led(s_arrGroupLEDs[s - 16]), 63u) << s;
    }
    handler().handleNavigationSwitch(16, true);
    EXPECT_EQ(handler().currentMap().getCurrentPadGroup()->getPageName(), "Pad Page E");
    EXPECT_EQ(led(s_arrGroupLEDs[7]), 10u); // "A": an existing page, not current
}

TEST_F(GrovelleMapHandlerTest, GroupButtonWithoutItsPadPageIsConsumedAndDark)
{
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        MK1::Map& map = handler().currentMap();
        map.selectPage(1, 0, 7);
        while (map.getPadGroups().getPageCount() > 4)
            map.deletePage(1, 0);
        map.selectPage(1, 0, 0);
    }
    handler().refresh();
    EXPECT_TRUE(handler().handleNavigationSwitch(19, true)); // "H": page 7
    EXPECT_EQ(handler().currentMap().getCurrentPageIndex(1, 0), 0u);
    EXPECT_EQ(led(s_arrGroupLEDs[3]), 0u);
    EXPECT_EQ(led(s_arrGroupLEDs[7]), 63u);
}

TEST_F(GrovelleMapHandlerTest, HandledGroupControlsAreMidiButtons)
{
    handler().setPagesOfTypeEnabled(1, false);
    EXPECT_FALSE(handler().getPagesOfTypeEnabled(1));
    // Not consumed: the buttons send their own control changes.
    EXPECT_FALSE(handler().handleNavigationSwitch(23, true));
    EXPECT_FALSE(handler().handleNavigationSwitch(16, true));
    const unsigned numbers[8] = {91, 92, 93, 94, 83, 82, 81, 80};
    for (unsigned s = 16; s <= 23; ++s)
    {
        EXPECT_TRUE(handler().findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::Switch, s)));
        EXPECT_EQ(
            handler().currentMap().getAssignmentByID(makeControlId(ControlIdType::Switch, s))->getMidiID(),
            numbers[s - 16]);
        EXPECT_EQ(led(s_arrGroupLEDs[s - 16]), 10u) << s; // unlit assignment
    }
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
    EXPECT_TRUE(handler().handleNavigationSwitch(11, false));
    EXPECT_EQ(handler().getScreen(), T::eMapping);

    handler().handleNavigationSwitch(11, true);
    EXPECT_TRUE(handler().handleNavigationSwitch(37, true)); // Shift + "Button3": MIDI monitor
    EXPECT_EQ(handler().getScreen(), T::eMidiMonitor);
    handler().handleNavigationSwitch(11, false);
    EXPECT_EQ(handler().getScreen(), T::eMidiMonitor);
    EXPECT_FALSE(handler().isShiftHeld());
}

TEST_F(GrovelleMapHandlerTest, MenuKnobsAreAllConsumedAndTinyTurnsKeepTheKnobMode)
{
    handler().changeScreen(T::eMenu, true);
    const bool mode = thread().getKnobMode();
    EXPECT_TRUE(handler().handleNavigationPoti(7, 0.00001f)); // knob 5
    EXPECT_EQ(thread().getKnobMode(), mode);
    for (unsigned p = 3; p <= 10; ++p)
        EXPECT_TRUE(handler().handleNavigationPoti(p, 0.2f)) << p;
    EXPECT_TRUE(handler().handleNavigationPoti(7, -0.2f));
    EXPECT_FALSE(thread().getKnobMode());
    // Elsewhere the volume knob sends its MIDI.
    EXPECT_FALSE(handler().handleNavigationPoti(0, 0.2f));
}

TEST_F(GrovelleMapHandlerTest, TemplatesScreenLoadSelectsEvenTheCurrentTemplate)
{
    handler().changeScreen(T::eTemplates, true);
    int value = -1;
    EXPECT_EQ(thread().handleSwitch(8, true, value), 2);
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_EQ(thread().handleSwitch(8, false, value), 1);
    EXPECT_EQ(value, -1);
    handler().changeScreen(T::eInstances, true);
    EXPECT_EQ(thread().handleSwitch(8, true, value), 1);
}

TEST_F(GrovelleMapHandlerTest, BacklightStepsBelowOneLevelChangeNothing)
{
    handler().changeScreen(T::eSettings, true);
    VX::HWL2::TESTING::FakeLCDDisplay& lcd = *m_aController.getFakeLCDDisplay();
    const std::uint32_t before = lcd.getDisplayBacklight(0);
    const std::size_t draws = lcd.getDraws().size();
    thread().incDisplayBacklight(0, 0.001f);
    EXPECT_EQ(lcd.getDisplayBacklight(0), before);
    EXPECT_FALSE(thread().getSettingsModified());
    thread().performPendingUpdates();
    EXPECT_EQ(lcd.getDraws().size(), draws);
    // Small steps add up.
    for (int i = 0; i < 8; ++i)
        thread().incDisplayBacklight(0, 0.001f);
    EXPECT_EQ(lcd.getDisplayBacklight(0), before + 1);
    EXPECT_TRUE(thread().getSettingsModified());
}

TEST_F(GrovelleMapHandlerTest, MappingShowsHostLinesOnceAControlSendsMackieControl)
{
    EXPECT_FALSE(thread().getShowsHostLines());
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        Assignment* knob = handler().currentMap().getAssignmentByName("Knob4");
        ASSERT_NE(knob, nullptr);
        knob->setMidiType(IMidiAssignment::eMackieVPot);
        thread().mineMappingDisplayContent(&handler().currentMap());
    }
    EXPECT_TRUE(thread().getShowsHostLines());
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        handler().currentMap().getAssignmentByName("Knob4")->setMidiType(IMidiAssignment::eControlChange);
        thread().mineMappingDisplayContent(&handler().currentMap());
    }
    EXPECT_FALSE(thread().getShowsHostLines());
}

TEST(GrovelleMapHandlerThreadTest, SettingsNotificationsWhileTheThreadDraws)
{
    FakeController controller(64);
    controller.setLCDDisplayCount(2, Display::eDataFormat(0));
    auto handler = std::make_unique<TestMK1Handler>(&controller);
    MK1::MapUpdateThreadBase& thread = handler->getScreenThread();
    handler->changeScreen(T::eSettings, true);
    thread.onControllerAvailable(true);
    std::atomic<bool> stop{false};
    std::thread notifier(
        [&]
        {
            for (unsigned i = 0; !stop.load(); ++i)
            {
                thread.onUIntPropertyChanged(PropertyId::s_nDisplayBacklight, i % 128);
                thread.onFloatPropertyChanged(PropertyId::s_nPadSensitivity, float(i % 100) / 100.0f);
                thread.onUIntPropertyChanged(PropertyId::s_nDisplayInverted, i % 2);
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        thread.invalidateDisplays(0);
        thread.performPendingUpdates();
    }
    stop.store(true);
    notifier.join();
    // Destroyed while its thread runs: the handler stops it first.
    handler.reset();
    SUCCEED();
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
};

class GrovelleMK2MapHandlerTest : public ConfigFolderTest
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        m_aController.setLCDDisplayCount(2, Display::eDataFormat(0));
        for (unsigned first : {72u, 75u}) // both RGB LEDs of "GroupE"
        {
            LEDInfo info;
            info.index = first;
            info.colorType = LEDInfo::eColorTypeRGB;
            m_aController.setLEDLayout(info);
        }
        m_pHandler = std::make_unique<TestMK2Handler>(&m_aController);
    }
    void TearDown() override
    {
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }

    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    FakeController m_aController{160};
    std::unique_ptr<TestMK2Handler> m_pHandler;
};

TEST_F(GrovelleMK2MapHandlerTest, GroupButtonsAreInPageOrderAndShowThePageColours)
{
    EXPECT_TRUE(m_pHandler->handleNavigationSwitch(28, true)); // "GroupE"
    EXPECT_EQ(m_pHandler->currentMap().getCurrentPadGroup()->getPageName(), "Pad Page E");
    m_pHandler->handleNavigationSwitch(24, true); // back to "Pad Page A"
    {
        MapHandler::tAutoLock lock(*m_pHandler, MapHandler::eLockWrite);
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

TEST_F(GrovelleMK2MapHandlerTest, LeavingTheSettingsStoresChangedSettingsOnce)
{
    auto stores = [this]
    {
        int n = 0;
        for (const auto& set : m_aController.getPropertySets())
            n += set.m_nId == VX::GP::makeFourCC("FUsr") && set.m_nValue == 1 ? 1 : 0;
        return n;
    };
    m_pHandler->changeScreen(T::eSettings, true);
    m_pHandler->getScreenThread().incDisplayBacklight(0, 0.5f);
    m_pHandler->changeScreen(T::eMapping, true);
    EXPECT_EQ(stores(), 1);
    m_pHandler->changeScreen(T::eSettings, true);
    m_pHandler->changeScreen(T::eMapping, true);
    EXPECT_EQ(stores(), 1);
}

} // namespace
} // namespace GrovelleMapHandlerTests
