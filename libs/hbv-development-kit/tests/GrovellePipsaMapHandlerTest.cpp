/*
 * Drives the Pipsa and Pipsa MK2 map handlers against a fake controller and checks what reaches
 * the device: MIDI events, LED levels, display pixels and property sets. Tests press switches or
 * pads through the handler, then read back what the fake recorded. The shared rig builds a fresh
 * handler for each test, with updates made synchronous so results can be read straight after a
 * press. The fake's records pile up during a test unless cleared, so a check on everything sent
 * covers all presses so far.
 */
#include "ConfigTestSupport.h"
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlEvents.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/LEDInfo.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMap.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/SynchronousUpdates.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace GrovellePipsaMapHandlerTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::DJTEST::Probe;
using VX::HWL2::Testing::ConfigFolderTest;
using VX::HWL2::TESTING::FakeController;
using VX::HWL2::TESTING::FakeLCDDisplay;
using VX::UIA::Testing::dominantColour;
using T = MapHandlerUpdateThread;
namespace Pipsa = VX::HWL2::GrovellePipsa;
namespace PipsaMK2 = VX::HWL2::GrovellePipsaMK2;

// Both values are opaque, with alpha in the top byte.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// Indexed by pad page, not by LED order: page 0 lights LED 33 and page 3 lights LED 28. The table
// shares no LED with the pad table below, so a test can check the two sets separately.
constexpr unsigned s_arrPageLEDs[8] = {33, 32, 30, 28, 34, 35, 31, 29};
constexpr unsigned s_arrPadLEDs[16] = {51, 50, 49, 48, 47, 46, 45, 44, 27, 26, 25, 24, 23, 22, 21, 20};

/// What the display shows after every draw it received (white before the first).
std::unique_ptr<VX::UIA::Picture> shownOn(const FakeLCDDisplay& lcd)
{
    auto shown = std::make_unique<VX::UIA::Picture>();
    VX::UIA::Picture& picture = *shown;
    picture.setSize(128, 64);
    picture.clear(kWhite);
    // Draws are replayed in the order received, so a later partial draw overwrites only its own
    // area of the earlier ones.
    for (const FakeLCDDisplay::tDraw& draw : lcd.getDraws())
    {
        // The right and bottom edges are exclusive. Pixels are addressed from the display origin
        // even for a partial draw: with width 128, the area {44, 1, 84, 10} starts reading at 1 *
        // 128 + 44 = 172.
        const VX::GP::Rect area =
            draw.m_bHasRect ? draw.m_aRect : VX::GP::Rect{0, 0, draw.m_nWidth, draw.m_nHeight};
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
                picture.setPixelUC(x, y, draw.m_vecPixels[static_cast<std::size_t>(y * draw.m_nWidth + x)]);
    }
    return shown;
}

/// A handler of a Pipsa model on a fake controller with its display, its fonts and synchronous updates.
template <class THandler>
class PipsaRig : public ConfigFolderTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then fonts and display, so that all of them are in place
        // before the handler is created and activated.
        ConfigFolderTest::SetUp();
        for (std::uint32_t font : {13u, 14u, 17u})
            ASSERT_TRUE(m_aResources.addFont(font)) << font;
        m_aController.setLCDDisplayCount(1, Display::eDataFormatMonoVertical);
        m_pHandler = VX::HWL2::MapHandler::make<Probe<THandler>>(&m_aController, 0);
        m_pHandler->setActive(true, true);
        m_pHandler->getScreenThread().onControllerAvailable(true);
    }
    void TearDown() override
    {
        // The handler was given the address of the controller, so it goes before the base fixture
        // is torn down and before the controller member is destroyed.
        m_pHandler.reset();
        ConfigFolderTest::TearDown();
    }

    Probe<THandler>& handler() { return *m_pHandler; }
    Pipsa::MapUpdateThreadBase& thread() { return m_pHandler->getScreenThread(); }
    FakeLCDDisplay& lcd() { return *m_aController.getFakeLCDDisplay(); }
    std::uint8_t led(unsigned index) const { return m_aController.getLEDLevel(index); }
    // Sends a record holding a single event. The value 0.8 goes with releases as well as hits.
    void pad(unsigned index, ePadEventType type)
    {
        ControlEventsRecord<MsgPadsChanged> record{Timestamp()};
        record.addEntry(PadEvent{index, type, 0.8f});
        handler().onPadEvents(record);
    }
    // Flattens the batches into one list in sending order, since a single send may carry several
    // events.
    std::vector<MIDI::Event> sent() const
    {
        std::vector<MIDI::Event> all;
        for (const auto& send : m_aController.getMidiSends())
            all.insert(all.end(), send.m_vecEvents.begin(), send.m_vecEvents.end());
        return all;
    }
    // Expected values go through the same conversion as the recorded events, so the tests don't
    // depend on the byte order of the word.
    static std::uint32_t word(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        return MIDI::Event{status, data1, data2, 0}.toWord();
    }
    std::vector<std::uint32_t> sentWords() const
    {
        std::vector<std::uint32_t> words;
        for (const MIDI::Event& e : sent())
            words.push_back(e.toWord());
        return words;
    }

    VX::HWL2::TESTING::TestResources m_aResources;
    // Declared before the handler, so synchronous updates are in force from its creation until
    // after its destruction.
    VX::HWL2::TESTING::ScopedSynchronousUpdates m_aSynchronous;
    FakeController m_aController{160};
    VX::HWL2::MapHandler::tHandle<Probe<THandler>> m_pHandler;
};

using PipsaMapHandlerTest = PipsaRig<Pipsa::MapHandler>;
using PipsaMK2MapHandlerTest = PipsaRig<PipsaMK2::MapHandler>;

TEST_F(PipsaMapHandlerTest, ConfigurationFileIsNamedAfterTheHandler)
{
    handler().loadDefaultConfiguration();
    ASSERT_FALSE(handler().m_vecLoadedFiles.empty());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // name begins with this prefix. The dot rules out longer names such as one starting with
    // GrovellePipsaMK2.
    EXPECT_EQ(handler().m_vecLoadedFiles.back().rfind("GrovellePipsa.", 0), 0u)
        << handler().m_vecLoadedFiles.back();
    EXPECT_EQ(handler().map().getTypeName(), "Grovelle");
}

TEST_F(PipsaMapHandlerTest, StepForwardStepsSoundPagesOrTemplatesWithShift)
{
    handler().addTemplate("Second", false);
    ASSERT_EQ(handler().getCurrentTemplateIndexUnlocked(), 0u);
    handler().press(17, true);
    handler().press(17, false);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 1u);
    EXPECT_EQ(handler().getCurrentTemplateIndexUnlocked(), 0u);

    // Switch 0 acts as shift and is held around the whole press of 17, release included.
    handler().press(0, true);
    handler().press(17, true);
    handler().press(17, false);
    handler().press(0, false);
    EXPECT_EQ(handler().getCurrentTemplateIndexUnlocked(), 1u);
}

TEST_F(PipsaMapHandlerTest, ModifierWithF2ShowsTheMappingScreenAndF2AloneSendsAndFillsItsBox)
{
    // Starts away from the mapping screen, so that reaching it proves the modified press did the
    // switching.
    handler().changeScreen(T::eTemplates, true);
    handler().press(19, true);
    EXPECT_TRUE(thread().getTabBar());
    handler().press(22, true);
    EXPECT_EQ(handler().getScreen(), T::eMapping);
    handler().press(22, false);
    handler().press(19, false);
    EXPECT_FALSE(thread().getTabBar());
    // The modified press changes the screen and sends nothing, which also leaves the record empty
    // for the exact comparison below.
    EXPECT_TRUE(sent().empty());
    // The KNOB tab was the current one while the modifier was held; now the soft keys are back.
    EXPECT_EQ(dominantColour(*shownOn(lcd()), {44, 1, 84, 10}), kWhite);

    handler().press(22, true);
    EXPECT_EQ(sentWords(), (std::vector<std::uint32_t>{word(0xB0, 0x5A, 0x7F)}));
    const std::unique_ptr<VX::UIA::Picture> shown = shownOn(lcd());
    EXPECT_EQ(dominantColour(*shown, {44, 1, 84, 10}), kBlack);
    // The box to the left stays white, so the fill belongs to F2 alone.
    EXPECT_EQ(dominantColour(*shown, {1, 1, 41, 10}), kWhite);
    // The factory soft keys toggle: the second press turns F2 off and empties its box.
    handler().press(22, false);
    handler().press(22, true);
    // Only the last word is compared, because the earlier event with value 0x7F is still in the
    // record.
    EXPECT_EQ(sentWords().back(), word(0xB0, 0x5A, 0x00));
    EXPECT_EQ(dominantColour(*shownOn(lcd()), {44, 1, 84, 10}), kWhite);
}

TEST_F(PipsaMapHandlerTest, GroupHeldSelectsPadPagesWithTheFirstEightPadsOnly)
{
    handler().press(13, true);
    // Pad 14 lies outside the first eight, so the page must stay at 0. Pad 2 then selects the
    // third page, Pad Page C.
    pad(14, ePadHitOn);
    EXPECT_EQ(handler().map().getCurrentPageIndex(1, 0), 0u);
    pad(2, ePadHitOn);
    pad(2, ePadHitOff);
    EXPECT_EQ(handler().map().getCurrentPage(1, 0)->getPageName(), "Pad Page C");
    handler().press(13, false);
    // No pad played: the only notes are the releases of the page that lost the focus.
    for (const MIDI::Event& e : sent())
        EXPECT_FALSE((e.status & 0xF0) == 0x90 && e.data2 > 0) << int(e.data1);
}

TEST_F(PipsaMapHandlerTest, HandledGroupControlsLetPadsPlayAndGroupShowItsAssignment)
{
    // With pages of type 1 disabled, holding switch 13 no longer selects pad pages: pad 2 plays
    // its note and the page index stays 0.
    handler().setPagesOfTypeEnabled(1, false);
    handler().press(13, true);
    EXPECT_EQ(led(8), 228u);
    pad(2, ePadHitOn); // "Pad15" of "Pad Page A"
    EXPECT_EQ(handler().map().getCurrentPageIndex(1, 0), 0u);
    const std::vector<std::uint32_t> words = sentWords();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], word(0xB0, 86, 0x7F));
    // The mask limits the match to the low sixteen bits of both words, so the upper bytes of the
    // pad's event don't matter.
    EXPECT_EQ(words[1] & 0xFFFFu, word(0x90, 26, 0) & 0xFFFFu);
    handler().press(13, false);
    EXPECT_EQ(led(8), 228u); // toggled on
    // The second press toggles the assignment off, so the level falls from 228 to 128.
    handler().press(13, true);
    handler().press(13, false);
    EXPECT_EQ(led(8), 128u);
    EXPECT_TRUE(handler().findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::Switch, 13)));
}

TEST_F(PipsaMapHandlerTest, GroupHeldShowsThePadPages)
{
    handler().press(13, true);
    // The current page, 0, is lit at 228 and the other seven at 128. The pads' own LEDs stay dark
    // while GROUP is held.
    for (unsigned k = 0; k < 8; ++k)
        EXPECT_EQ(led(s_arrPageLEDs[k]), k == 0 ? 228u : 128u) << k;
    for (unsigned led16 : s_arrPadLEDs)
        EXPECT_EQ(led(led16), 0u) << led16;
    EXPECT_EQ(led(8), 228u);
    // While GROUP selects pages, no assignment is found for its switch, unlike in the test above
    // where pad pages are disabled.
    EXPECT_FALSE(handler().findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::Switch, 13)));

    handler().press(13, false);
    for (unsigned k = 0; k < 8; ++k)
        EXPECT_EQ(led(s_arrPageLEDs[k]), 0u) << k;
    for (unsigned led16 : s_arrPadLEDs)
        EXPECT_EQ(led(led16), 128u) << led16;
    EXPECT_EQ(led(8), 128u);
}

TEST_F(PipsaMapHandlerTest, HostTransportWithoutFocusTouchesOnlyTheTransportLEDs)
{
    {
        // The write lock is scoped to the property change and released before the handler is
        // called again.
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        handler().map().setTemplateIntegerProperty(kMapPropHandleTransport, 1, 1);
    }
    handler().setActive(true, false);
    // Drops the writes made so far, so that only those of the next update are judged.
    m_aController.clearLog();
    handler().update(IMapControllerSupport::eUpdateConnection);
    std::set<unsigned> written;
    for (const FakeController::tLEDWrite& w : m_aController.getLEDWrites())
    {
        written.insert(w.m_nLED);
        EXPECT_EQ(w.m_nLevel, 128u) << w.m_nLED;
    }
    // Comparing whole sets catches a missing LED as well as an extra one, while repeated writes to
    // one LED count once.
    EXPECT_EQ(written, (std::set<unsigned>{0, 4, 5, 7, 10}));
}

TEST_F(PipsaMapHandlerTest, EnterLoadsTheHighlightedTemplate)
{
    handler().addTemplate("Second", false);
    handler().changeScreen(T::eTemplates, true);
    handler().press(17, true); // step forward moves the highlight on the list
    handler().press(17, false);
    // Moving the highlight leaves the loaded template alone until switch 16 confirms it.
    EXPECT_EQ(handler().getCurrentTemplateIndexUnlocked(), 0u);
    handler().press(16, true);
    handler().press(16, false);
    EXPECT_EQ(handler().getCurrentTemplateIndexUnlocked(), 1u);
}

TEST_F(PipsaMK2MapHandlerTest, SoftKeysAreSwallowedOffTheMappingScreen)
{
    handler().changeScreen(T::eTemplates, true);
    handler().press(23, true);
    handler().press(23, false);
    EXPECT_TRUE(sent().empty());
    handler().changeScreen(T::eMapping, true);
    handler().press(23, true);
    // One event in the whole record shows that the earlier press was dropped, not held back until
    // the mapping screen appeared.
    EXPECT_EQ(sentWords(), (std::vector<std::uint32_t>{word(0xB0, 0x59, 0x7F)}));
}

TEST_F(PipsaMK2MapHandlerTest, LeavingTheSettingsAfterAChangeStoresThemOnce)
{
    // Counts the matching property sets since the start of the test, so an unchanged count means
    // no further store.
    auto stores = [this]
    {
        int n = 0;
        for (const auto& set : m_aController.getPropertySets())
            n += set.m_nId == VX::GP::makeFourCC("FUsr") && set.m_nValue == 1 ? 1 : 0;
        return n;
    };
    handler().changeScreen(T::eSettings, true);
    thread().setSettingsIndex(1);
    EXPECT_TRUE(handler().handleNavigationEncoder(0, 3));
    handler().changeScreen(T::eMapping, true);
    EXPECT_EQ(stores(), 1);
    // Visits the settings again without turning the encoder, so the count must stay at 1.
    handler().changeScreen(T::eSettings, true);
    handler().changeScreen(T::eMapping, true);
    EXPECT_EQ(stores(), 1);
}

/// Pads with colour LEDs laid out as the device names them.
class PipsaMK2PadsTest : public PipsaMK2MapHandlerTest
{
protected:
    void SetUp() override
    {
        PipsaMK2MapHandlerTest::SetUp();
        for (unsigned j = 0; j < 16; ++j)
        {
            LEDInfo info;
            // Each colour LED takes three consecutive indices: pad 0 uses 30 to 32 and pad 15 uses
            // 75 to 77.
            info.index = 30 + 3 * j;
            info.colorType = LEDInfo::eColorTypeRGB;
            m_aController.setLEDLayout(info);
            m_aController.setControlLED(eControlTypePad, j, info);
        }
        LEDInfo group;
        group.index = 8;
        group.colorType = LEDInfo::eColorTypeRGB;
        m_aController.setLEDLayout(group);
    }
    std::uint32_t rgb(unsigned first) const
    {
        // Packs three neighbouring levels as red, green and blue; levels 1, 2 and 3 give 0x010203.
        return (std::uint32_t(led(first)) << 16) | (std::uint32_t(led(first + 1)) << 8) | led(first + 2);
    }
    // Drops the top byte, which the three LED levels cannot represent.
    static std::uint32_t rgbOf(std::uint32_t colour) { return colour & 0xFFFFFFu; }
};

TEST_F(PipsaMK2PadsTest, GroupHeldShowsThePadPagesInTheirColours)
{
    {
        MapHandler::tAutoLock lock(handler(), MapHandler::eLockWrite);
        auto& map = static_cast<PipsaMK2::Map&>(handler().map());
        // Cuts the pad pages down to four and makes page 1 current, so four pads stand for pages
        // and the other twelve have none to show.
        map.selectPage(1, 0, 7);
        while (map.getPadGroups().getPageCount() > 4)
            map.deletePage(1, 0);
        map.selectPage(1, 0, 1);
        const unsigned colours[4] = {3, 25, 9, 12};
        for (unsigned k = 0; k < 4; ++k)
            map.getPadGroup(k)->setColorIndex(colours[k]);
    }
    // GROUP is switch 15 on this model, where the other handler's tests use 13.
    handler().press(15, true);
    const auto& palette = ColorDB::s_arrDeviceToColors[3];
    EXPECT_EQ(rgb(30), rgbOf(palette[3].m_nDimmed));
    EXPECT_EQ(rgb(33), rgbOf(palette[0].m_nLit)); // current page B, colour 25 shows entry 0
    EXPECT_EQ(rgb(36), rgbOf(palette[9].m_nDimmed));
    EXPECT_EQ(rgb(39), rgbOf(palette[12].m_nDimmed));
    for (unsigned k = 4; k < 16; ++k)
        EXPECT_EQ(rgb(30 + 3 * k), 0u) << k;
    // GROUP takes the colour of the current page, lit while held and dimmed once released.
    EXPECT_EQ(rgb(8), rgbOf(palette[0].m_nLit));
    EXPECT_TRUE(sent().empty()); // GROUP is swallowed while it selects pages

    handler().press(15, false);
    EXPECT_EQ(rgb(8), rgbOf(palette[0].m_nDimmed));
    // The pads show their assignments again: the trigger's colour children (on and off colours 2 and 1).
    EXPECT_NE(rgb(30), 0u);
}

TEST_F(PipsaMK2PadsTest, PadColoursFollowTheirAssignmentsOnTheLEDsTheDeviceNames)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    const std::vector<std::uint8_t> before = m_aController.getLEDLevels();
    // A device that names another LED for pad 0 gets its colour there.
    LEDInfo moved;
    // Index 120 is clear of the range 30 to 77 used by the pads, so a colour there can only come
    // from the new layout.
    moved.index = 120;
    moved.colorType = LEDInfo::eColorTypeRGB;
    m_aController.setLEDLayout(moved);
    m_aController.setControlLED(eControlTypePad, 0, moved);
    handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(rgb(120), rgb(33)); // the same colour as pad 1, which shows the same assignment state
    EXPECT_NE(rgb(120), 0u);
    // The LED that pad 0 used before keeps its level: the update neither repaints nor clears it.
    EXPECT_EQ(m_aController.getLEDLevel(30), before[30]);
}

} // namespace
} // namespace GrovellePipsaMapHandlerTests
