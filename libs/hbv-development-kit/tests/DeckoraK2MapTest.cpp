/*
 * Checks the K2 template at three levels: a page built from a variant number, a map built for a
 * unit, and a handler driven through a fake controller. The page and map tests need no device and
 * compare names, ids, numbers and channels with literal values. The handler tests share a fixture
 * that sets the controller's level range and activates the handler before the test body runs. They
 * feed in switch presses, host MIDI or update calls and read the resulting LED levels, or the log
 * of LED sends, back from the fake controller.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace DeckoraK2MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace K2 = VX::HWL2::Deckora::TrelkinK2;
using IA = IAssignment;

/// The numbers of every assignment of a page.
std::multiset<unsigned> numbersOf(const AssignmentMap& page)
{
    // A multiset keeps repeated numbers, so two assignments with the same number make the
    // comparison fail instead of merging into one entry.
    std::multiset<unsigned> numbers;
    page.forEachAssignment([&numbers](Assignment& a) { numbers.insert(a.getMidiID()); });
    return numbers;
}

TEST(DeckoraK2PageTest, BasicAndShiftNumberWithoutGaps)
{
    for (unsigned variant : {0u, 1u, 7u})
    {
        const K2::Page page(variant);
        // Variant 0 covers 0 to 43; variants 1 and 7 both cover 44 to 87. Each number has to occur
        // exactly once.
        const unsigned first = variant == 0 ? 0 : 44;
        std::multiset<unsigned> expected;
        for (unsigned n = first; n < first + 44; ++n)
            expected.insert(n);
        EXPECT_EQ(numbersOf(page), expected) << variant;
    }
}

TEST(DeckoraK2PageTest, FactoryEntries)
{
    const struct
    {
        const char* strName;
        IA::eType eType;
        ControlId nId;
        unsigned nBasic;
        unsigned nFlags;
    } cases[] = {
        {"Left D/W", IA::eKnob, makeControlId(ControlIdType::Poti, 4), 0, 0},
        {"Right P3", IA::eKnob, makeControlId(ControlIdType::Poti, 3), 7, 0},
        {"Left On", IA::eButton, makeControlId(ControlIdType::Switch, 28), 8, 0},
        {"Right 3", IA::eButton, makeControlId(ControlIdType::Switch, 35), 15, 0},
        {"Left Browse", IA::eWheel, makeControlId(ControlIdType::Encoder, 0), 16, 0},
        {"BtnUpperA", IA::eButton, makeControlId(ControlIdType::Switch, 24), 18, 0x20},
        {"Right FX 1", IA::eButton, makeControlId(ControlIdType::Switch, 38), 21, 0},
        {"BtnLowerB", IA::eButton, makeControlId(ControlIdType::Switch, 27), 25, 0x20},
        {"Right Size", IA::eWheel, makeControlId(ControlIdType::Encoder, 3), 27, 0},
        {"Left In", IA::eButton, makeControlId(ControlIdType::Switch, 20), 28, 0},
        {"Left < Beat", IA::eButton, makeControlId(ControlIdType::Switch, 2), 32, 0},
        {"Right Beat >", IA::eButton, makeControlId(ControlIdType::Switch, 13), 35, 0},
        {"Right Sync", IA::eButton, makeControlId(ControlIdType::Switch, 15), 43, 0},
    };
    const K2::Page page(0);
    for (const auto& c : cases)
    {
        const Assignment* a = page.getAssignmentByName(c.strName);
        ASSERT_NE(a, nullptr) << c.strName;
        EXPECT_EQ(page.getAssignmentByID(c.nId), a) << c.strName;
        EXPECT_EQ(a->getType(), c.eType) << c.strName;
        EXPECT_EQ(a->getMidiID(), c.nBasic) << c.strName;
        EXPECT_EQ(a->getChannel(), 0) << c.strName;
        EXPECT_EQ(a->getControlFlags(), c.nFlags) << c.strName;
        if (c.eType == IA::eWheel)
        {
            EXPECT_EQ(a->getMidiControllerMode(), IMidiAssignment::eRelativeTwosComplement) << c.strName;
        }
        if (c.eType == IA::eButton)
        {
            EXPECT_EQ(a->getButtonBehavior(), IButtonAssignment::eGate) << c.strName;
        }
        if (c.eType == IA::eKnob)
        {
            EXPECT_EQ(a->getKnobKind(), IKnobAssignment::eAbsoluteControl) << c.strName;
        }
    }
    // The shift switch has no assignment on the page; the handler itself turns it into a page
    // change.
    EXPECT_EQ(page.getAssignmentByID(makeControlId(ControlIdType::Switch, K2::kShiftSwitch)), nullptr);
}

TEST(DeckoraK2PageTest, ThirdVariantSharesNumbersOfKnobsAndEffectButtons)
{
    // Variant 2 does not add one offset to everything: "Left D/W" goes from 0 to 80, but "Left On"
    // goes from 8 to 80, an offset of 72. Browse (16 to 88) and sync (43 to 115) follow the 72 as
    // well, so a knob and an effect button meet on 80.
    const K2::Page page(2);
    EXPECT_EQ(page.getAssignmentByName("Left D/W")->getMidiID(), 80);
    EXPECT_EQ(page.getAssignmentByName("Left On")->getMidiID(), 80);
    EXPECT_EQ(page.getAssignmentByName("Left Browse")->getMidiID(), 88);
    EXPECT_EQ(page.getAssignmentByName("Right Sync")->getMidiID(), 115);
}

TEST(DeckoraK2MapTest, UnitChannelOnBothPagesBoundedTo15)
{
    const struct
    {
        unsigned nUnit;
        unsigned nChannel;
    } cases[] = {{2, 2}, {20, 15}, {0, 0}};
    // Unit 20 is held at channel 15, the last MIDI channel counted from 0; wrapping would have
    // given 4.
    for (const auto& c : cases)
    {
        const K2::Map map(static_cast<unsigned char>(c.nUnit));
        const AssignmentMapCollBase& pages = *map.getPages(0, 0);
        ASSERT_EQ(pages.getPageCount(), 2u);
        EXPECT_EQ(pages.getPageAtIndex(0)->getPageName(), "Basic");
        EXPECT_EQ(pages.getPageAtIndex(1)->getPageName(), "Shift");
        EXPECT_EQ(pages.getCurrentPageIndex(), 0u);
        for (unsigned long i = 0; i < 2; ++i)
            pages.getPageAtIndex(i)->forEachAssignment([&c](Assignment& a)
                                                       { EXPECT_EQ(a.getChannel(), c.nChannel) << c.nUnit; });
    }
}

/// A K2 handler of unit 0 bound to a fake controller with the K2's 30 LEDs and its maximum level 127,
/// attached and focused.
class DeckoraK2HandlerTest : public ::testing::Test
{
protected:
    DeckoraK2HandlerTest()
    {
        m_aController.setMaxLevel(127);
        m_pHandler->setActive(true, true);
    }
    Probe<K2::MapHandler>& handler() { return *m_pHandler; }
    std::uint8_t led(std::uint32_t index) const { return m_aController.getLEDLevel(index); }

    // Declared before the handler, whose initializer takes its address. Members are destroyed in
    // reverse order, so the handler goes first while the controller still exists.
    TESTING::FakeController m_aController{30};
    VX::HWL2::MapHandler::tHandle<Probe<K2::MapHandler>> m_pHandler =
        VX::HWL2::MapHandler::make<Probe<K2::MapHandler>>(&m_aController, 0);
};

TEST_F(DeckoraK2HandlerTest, ShiftLEDShowsTheShiftPage)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(led(28), 0);
    // The press alone has to switch the page and refresh the LED, as no update call follows it.
    handler().press(K2::kShiftSwitch, true);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 1u);
    EXPECT_EQ(led(28), 127);
    handler().press(K2::kShiftSwitch, false);
    EXPECT_EQ(led(28), 0);
}

TEST_F(DeckoraK2HandlerTest, ButtonLEDsAndTheUnscannedSwitch39)
{
    std::uint32_t led39 = 0;
    ASSERT_TRUE(K2::getLEDForButton(39, led39));
    // 55 is none of the levels expected elsewhere in this test, so finding it again after both
    // updates shows that the LED was left alone.
    m_aController.setLEDLevelByte(led39, 55);
    handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(led(led39), 55);
    EXPECT_EQ(led(23), 128); // switch 0, "Left Play"

    // A disabled assignment makes its LED dark (0), which differs from the level 128 of an enabled
    // button that is off.
    handler().map().getAssignmentByName("Left Play")->setEnabled(false);
    handler().hostMidi({controlChange(0, 29, 127)}); // "Right In" (switch 12, LED 15) on
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(23), 0);
    EXPECT_EQ(led(15), 228);
    EXPECT_EQ(led(led39), 55);
}

TEST_F(DeckoraK2HandlerTest, LEDsAreSentAfterEveryUpdate)
{
    // Nothing changes between the redraws, yet three updates have to leave three entries in the
    // log.
    for (int i = 0; i < 3; ++i)
        handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(m_aController.getLEDUpdates(), std::vector<bool>(3, false));
}

} // namespace

} // namespace DeckoraK2MapTests
