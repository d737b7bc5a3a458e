/*
 * Checks the M3 template from its factory page, through reading a template text, to the LEDs and
 * MIDI of a handler on a fake controller. One table holds the expected factory assignments, and
 * the handler tests address the same controls by the numbers, channels and switches listed there.
 * Tests that look at LEDs begin with a connection update, which brings them to their resting
 * levels, and then send control events or host messages. The fake controller's log of sends grows
 * until it is cleared, so checks on it depend on the order of calls.
 */
#include "DeckoraModelTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DeckoraM3MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace M3 = VX::HWL2::Deckora::TrelkinM3;
using IA = IAssignment;
constexpr auto sw = Deckora::DETAIL::switchId;
constexpr auto poti = Deckora::DETAIL::potiId;

// One expected assignment of the factory page. Channels count from 0, and the id is the one under
// which the page must find the same object as by name.
struct tFactoryCase
{
    const char* strName;
    IA::eType eType;
    unsigned nNumber;
    unsigned nChannel;
    ControlId nId;
    unsigned nFlags;
};

// A number alone does not identify an assignment: 5 is "ButtonFx1" on channel 0, "ButtonFx2" on
// channel 1 and "PotiXfader" on channel 2. Host messages in the tests below therefore need the
// matching channel too.
const tFactoryCase s_aFactoryCases[] = {
    {"PotiGain1", IA::eKnob, 0, 0, poti(0), 0},
    {"PotiHi1", IA::eKnob, 1, 0, poti(1), 0},
    {"PotiMid1", IA::eKnob, 2, 0, poti(2), 0},
    {"PotiLow1", IA::eKnob, 3, 0, poti(3), 0},
    {"PotiFilter1", IA::eKnob, 4, 0, poti(4), 0},
    {"ButtonFx1", IA::eButton, 5, 0, sw(2), 0},
    {"PotiFader1", IA::eKnob, 6, 0, poti(11), 0x10},
    {"PotiCueMix", IA::eKnob, 0, 2, poti(10), 0},
    {"ButtonCue1", IA::eButton, 1, 2, sw(4), 0},
    {"ButtonCue2", IA::eButton, 2, 2, sw(0), 0},
    {"LedchainLevelmeter1", IA::eKnob, 3, 2, poti(14), 0x02},
    {"LedchainLevelmeter2", IA::eKnob, 4, 2, poti(15), 0x02},
    {"PotiXfader", IA::eKnob, 5, 2, poti(13), 0},
    {"PotiGain2", IA::eKnob, 0, 1, poti(5), 0},
    {"PotiHi2", IA::eKnob, 1, 1, poti(6), 0},
    {"PotiMid2", IA::eKnob, 2, 1, poti(7), 0},
    {"PotiLow2", IA::eKnob, 3, 1, poti(8), 0},
    {"PotiFilter2", IA::eKnob, 4, 1, poti(9), 0},
    {"ButtonFx2", IA::eButton, 5, 1, sw(3), 0},
    {"PotiFader2", IA::eKnob, 6, 1, poti(12), 0x10},
};

// Compares a page with the whole table. The count together with twenty different names that are
// all found leaves no room for an extra assignment. A failed ASSERT_NE returns from this function
// only, so the calling test carries on after it.
void expectFactoryPage(const AssignmentMap& page)
{
    EXPECT_EQ(page.getAssignmentCount(), std::size(s_aFactoryCases));
    for (const tFactoryCase& c : s_aFactoryCases)
    {
        const Assignment* a = page.getAssignmentByName(c.strName);
        ASSERT_NE(a, nullptr) << c.strName;
        EXPECT_EQ(page.getAssignmentByID(c.nId), a) << c.strName;
        EXPECT_EQ(a->getType(), c.eType) << c.strName;
        EXPECT_EQ(a->getMidiType(), IMidiAssignment::eControlChange) << c.strName;
        EXPECT_EQ(a->getMidiID(), c.nNumber) << c.strName;
        EXPECT_EQ(a->getChannel(), c.nChannel) << c.strName;
        EXPECT_EQ(a->getControlFlags(), c.nFlags) << c.strName;
        EXPECT_TRUE(a->isEnabled()) << c.strName;
        if (c.eType == IA::eButton)
        {
            EXPECT_EQ(a->getButtonBehavior(), IButtonAssignment::eToggle) << c.strName;
        }
        else
        {
            EXPECT_EQ(a->getKnobKind(), IKnobAssignment::eAbsoluteControl) << c.strName;
        }
    }
}

TEST(DeckoraM3MapTest, NewTemplateOfTheHandlersUnit)
{
    // Unit 0 gets the factory page; units 1 and 3 get a page of the same name without assignments.
    const struct
    {
        unsigned nDevice;
        bool bFactory;
    } cases[] = {{0, true}, {1, false}, {3, false}};
    for (const auto& c : cases)
    {
        TESTING::FakeController controller(21);
        const auto owned = VX::HWL2::MapHandler::make<M3::MapHandler>(&controller, c.nDevice);
        M3::MapHandler& handler = *owned;
        const std::unique_ptr<ControllerMap> map(handler.createNewItem());
        EXPECT_EQ(map->getTypeName(), "DeckoraTrelkinM3");
        EXPECT_EQ(map->getMapName(), "Template 1");
        EXPECT_FALSE(map->queryTemplatePropertySupport(kMapPropShiftMode, false));
        EXPECT_EQ(map->getNumPageSets(), 1u);
        EXPECT_EQ(map->getNumDeviceSections(), 1u);
        // The arguments lie beyond the single page set and section, and both getters still have to
        // reach the same collection.
        const AssignmentMapCollBase* pages = map->getPages(4, 2);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(map->getPagesWritable(1, 1), pages);
        ASSERT_EQ(pages->getPageCount(), 1u);
        EXPECT_EQ(pages->getPageAtIndex(0)->getPageName(), "Default");
        EXPECT_EQ(pages->getCurrentPageIndex(), 0u);
        if (c.bFactory)
            expectFactoryPage(*pages->getPageAtIndex(0));
        else
        {
            EXPECT_EQ(pages->getPageAtIndex(0)->getAssignmentCount(), 0u) << c.nDevice;
        }
        // The base's unit number: nothing changes it, nothing reports it.
        EXPECT_EQ(handler.getDeviceID(), 0u);
    }
}

TEST(DeckoraM3MapTest, PageReadFromAFileStartsFromTheFactoryContent)
{
    M3::Map written(0);
    written.getPageSet().getPageAtIndex(0)->getAssignmentByName("PotiHi2")->setMidiID(99);
    std::string text = templateText(written);
    // Drop "PotiGain1" from the file: the page read keeps its factory settings for it.
    ASSERT_TRUE(eraseAssignmentElement(text, "PotiGain1"));
    ASSERT_EQ(text.find("PotiGain1"), std::string::npos);

    M3::Map read(0);
    // 77 marks the page held before the read. Getting 0 afterwards shows that the missing entry
    // was filled from the factory content and not from the earlier page.
    read.getPageSet().getPageAtIndex(0)->getAssignmentByName("PotiGain1")->setMidiID(77);
    ASSERT_TRUE(readTemplateText(read, text));
    const AssignmentMap& page = *read.getPageSet().getPageAtIndex(0);
    EXPECT_EQ(read.getPageSet().getPageCount(), 1u);
    EXPECT_EQ(page.getPageName(), "Default");
    EXPECT_EQ(page.getAssignmentCount(), 20u);
    EXPECT_EQ(page.getAssignmentByName("PotiGain1")->getMidiID(), 0);
    EXPECT_EQ(page.getAssignmentByName("PotiGain1")->getKnobKind(), IKnobAssignment::eAbsoluteControl);
    EXPECT_EQ(page.getAssignmentByName("PotiHi2")->getMidiID(), 99);
}

/// An M3 handler on a fake M3 (21 LEDs, two LED chains).
using DeckoraM3HandlerTest = ModelHandlerTest<M3::MapHandler, M3::s_aLEDTable>;

TEST_F(DeckoraM3HandlerTest, ButtonLEDs)
{
    const struct
    {
        const char* strName;
        unsigned char nChannel;
        unsigned char nNumber;
        unsigned nLED;
    } buttons[] = {
        {"ButtonFx1", 0, 5, 17}, {"ButtonFx2", 1, 5, 20}, {"ButtonCue1", 2, 1, 14}, {"ButtonCue2", 2, 2, 15}};
    // After the connection, enabled buttons that are off rest at 128, and LED 18, which belongs to
    // none of them, is already lit at 228.
    handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(led(18), 228);
    for (const auto& b : buttons)
        EXPECT_EQ(led(b.nLED), 128) << b.strName;

    for (const auto& b : buttons)
        handler().hostMidi({controlChange(b.nChannel, b.nNumber, 127)});
    handler().update(IMapControllerSupport::eUpdateValues);
    for (const auto& b : buttons)
        EXPECT_EQ(led(b.nLED), 228) << b.strName;

    // A disabled cue button is dark although the host has it on; LED 18 stays lit whatever happens.
    assignment("ButtonCue1").setEnabled(false);
    // The level is overwritten behind the handler's back, so 228 can come back only if the update
    // writes the LED again.
    m_aController.setLEDLevelByte(18, 0);
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(14), 0);
    EXPECT_EQ(led(18), 228);
}

TEST_F(DeckoraM3HandlerTest, LevelMetersShowTheHostOnTheirChains)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    const struct
    {
        unsigned char nNumber;
        unsigned nFirstLED;
    } meters[] = {{3, 0}, {4, 7}};
    for (const auto& m : meters)
    {
        // Taken anew for each meter, because the first chain is already lit at 228 when the second
        // meter's turn comes.
        const auto before = m_aController.getLEDLevels();
        // Taken by the meter's assignment (through the feedback path, which updates the LEDs itself).
        handler().hostMidi({controlChange(2, m.nNumber, 127)});
        handler().update(IMapControllerSupport::eUpdateValues);
        for (unsigned k = 0; k < 14; ++k)
        {
            // Each chain has seven LEDs: first LED 0 covers 0 to 6, first LED 7 covers 7 to 13.
            const bool inChain = k >= m.nFirstLED && k < m.nFirstLED + 7;
            if (inChain)
            {
                EXPECT_EQ(led(k), 228) << "LED " << k;
            }
            else
            {
                EXPECT_EQ(led(k), before[k]) << "LED " << k;
            }
        }
    }
}

TEST_F(DeckoraM3HandlerTest, NothingIsSentWithoutAChange)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    ASSERT_EQ(m_aController.getLEDUpdates(), std::vector<bool>{false});
    handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(m_aController.getLEDUpdates().size(), 1u);
    // The host message and the update after it have to add a single entry between them, even if
    // the message already refreshes the LEDs.
    handler().hostMidi({controlChange(0, 5, 127)}); // "ButtonFx1" on
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(m_aController.getLEDUpdates().size(), 2u);
}

TEST_F(DeckoraM3HandlerTest, ControlEventsShowOnTheLEDsTheyChange)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    // A meter that the host lit stays lit whatever the controls do.
    handler().hostMidi({controlChange(2, 3, 127)});
    handler().turn(0, 0.5f); // the positions after the arrival
    struct tCase
    {
        const char* szWhat;
        std::function<void(Probe<M3::MapHandler>&)> fnEvent;
        std::vector<std::pair<unsigned, std::uint8_t>> collLEDs;
    };
    // The cases run in order on one handler and build on each other: LED 17 goes on in the first,
    // stays on while the fader moves, and goes back to 128 in the third. LED 0 stands for the
    // meter lit by the host and LED 7 for the other meter, which stays dark.
    const std::vector<tCase> cases = {
        {"a button toggles its LED",
         [](auto& h)
         {
             h.press(2, true);
             h.press(2, false);
         },
         {{17, 228}, {20, 128}, {0, 228}, {7, 0}}},
        {"a fader that reaches no LED leaves them",
         [](auto& h) { h.turn(11, 1.0f); },
         {{0, 228}, {7, 0}, {17, 228}}},
        {"a button toggles its LED back",
         [](auto& h)
         {
             h.press(2, true);
             h.press(2, false);
         },
         {{17, 128}, {0, 228}, {7, 0}}},
    };
    for (const tCase& c : cases)
    {
        // No update call follows, so the event itself has to bring the LEDs up to date.
        c.fnEvent(handler());
        for (const auto& [index, level] : c.collLEDs)
            EXPECT_EQ(led(index), level) << c.szWhat << ", LED " << index;
    }
}

TEST_F(DeckoraM3HandlerTest, ButtonsToggleAndNoSwitchNavigates)
{
    std::vector<MIDI::Event> sent;
    // Appends the logged MIDI events to the list and empties the log, so a later call does not
    // collect them twice.
    auto collect = [this, &sent]
    {
        for (const auto& send : m_aController.getMidiSends())
            sent.insert(sent.end(), send.m_vecEvents.begin(), send.m_vecEvents.end());
        m_aController.clearLog();
    };
    for (bool pressed : {true, false, true, false})
        handler().press(2, pressed); // "ButtonFx1"
    collect();
    // Two presses give two messages, 127 and then 0; the releases send nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].status, 0xB0);
    EXPECT_EQ(sent[0].data1, 5);
    EXPECT_EQ(sent[0].data2, 127);
    EXPECT_EQ(sent[1].data2, 0);

    // Switch 1 and those beyond the buttons are nobody's: no page change, nothing sent.
    for (unsigned s : {1u, 5u, 10u, 32u})
    {
        handler().press(s, true);
        handler().press(s, false);
    }
    sent.clear();
    collect();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 0u);
    // No switch from 0 to 47 may be claimed for navigation, so a button press stays available to
    // its assignment.
    for (unsigned s = 0; s < 48; ++s)
        EXPECT_FALSE(handler().handleNavigationSwitch(s, true)) << s;
}

} // namespace

} // namespace DeckoraM3MapTests
