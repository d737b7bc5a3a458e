/*
 * Checks the R5 MK2 map, its pages and its handler against a fake controller. The map and page
 * tests compare hints, MIDI numbers, flags and display names with fixed tables. The handler tests
 * select pages or send host MIDI, call update() and read back LED levels and display segments. The
 * footswitch tests go the other way: they feed jack events to the handler and read the MIDI the
 * controller was sent, at the end while a second thread edits and saves the same map.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace DeckoraR5MK2MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace MK2 = VX::HWL2::Deckora::TrelkinR5MK2;
using IA = IAssignment;

// Bit 0 of this property's value picks the jack that sends: clear for jack 3, set for jack 4. The
// other bits do not count, so 2 acts like 0 and 3 like 1.
constexpr std::uint32_t kFootswitchMode = VX::GP::makeFourCC("FSMd");

/// The values of the footswitch messages (CC 13 on channel 5) a controller was sent, in order.
std::vector<unsigned> footswitchValues(const TESTING::FakeController& controller)
{
    std::vector<unsigned> values;
    // One send can hold several events, so they are flattened into one list. 0xB4 is the control
    // change status 0xB0 plus the zero-based channel 4.
    for (const auto& send : controller.getMidiSends())
        for (const MIDI::Event& e : send.m_vecEvents)
            if (e.status == 0xB4 && e.data1 == 13)
                values.push_back(e.data2);
    return values;
}

TEST(DeckoraR5MK2MapTest, FactoryHintsAndPages)
{
    const MK2::Map map;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(templateText(map).c_str(), ControllerMap::kParseFlags));
    const pugi::xml_node root = doc.child("midi-map");
    auto hints = [](const pugi::xml_node& set)
    {
        std::vector<std::string> out;
        for (const pugi::xml_node h : set.children("hint"))
            out.emplace_back(h.text().as_string());
        return out;
    };
    EXPECT_EQ(hints(root.child("pagesLeft")), (std::vector<std::string>{"1", "2", "3"}));
    // These are 512 + 4 to 512 + 7. The left hints are small numbers without the 512, and a hint
    // of 0 does not appear in the template.
    EXPECT_EQ(hints(root.child("pagesRight")), (std::vector<std::string>{"516", "517", "518", "519"}));
    EXPECT_FALSE(root.child("pagesMixer"));
    EXPECT_EQ(map.getAssignmentCount(), 89u);
    EXPECT_EQ(map.getAssignmentByName("Footswitch")->getType(), IA::eFootswitch);
    EXPECT_EQ(map.getAssignmentByName("Footswitch")->getButtonBehavior(), IButtonAssignment::eGate);
    EXPECT_EQ(map.getAssignmentByName("LedchainRLedD")->getControlFlags(), 0x06u);
    // Arguments outside both ranges give an empty page and no error. 4 lacks the 512 that the
    // right pages carry, 8 lies past the low values, and 0x106 is 6 combined with 256 instead of
    // 512.
    for (const unsigned pageArg : {256u, 8u, 4u, 0x106u})
        EXPECT_EQ(MK2::Page(pageArg).getAssignmentCount(), 0u) << pageArg;
}

// Two controls can share one message: "ButtonPlay2Bd" and "ButtonPitchupBd" both have channel 3,
// number 36. That is why the rows are looked up by name. The colour children of a cue button are
// told apart by channel: in these rows the names ending in H, S and B are on 0, 1 and 2.
TEST(DeckoraR5MK2PageTest, NumbersChannelsAndColourChildren)
{
    const struct
    {
        unsigned nPageArg;
        const char* szName;
        unsigned nChannel;
        unsigned nNumber;
        unsigned nSection;
    } cases[] = {
        {519, "ButtonPlay2Bd", 3, 36, 2}, {519, "ButtonPlay3Bd", 3, 37, 2},
        {519, "ButtonPlay4Bd", 3, 38, 2}, {519, "ButtonPitchupBd", 3, 36, 2},
        {519, "ButtonPlay1Bd", 3, 45, 2}, {1, "LedchainOnairLedAc", 0, 101, 0},
        {2, "ButtonPlayAc", 2, 10, 0},    {516, "PotiPitchfBd", 1, 4, 2},
        {0, "ButtonCue1AcH", 0, 11, 0},   {0, "ButtonCue1AcS", 1, 11, 0},
        {1, "ButtonCue1AcB", 2, 41, 0},   {517, "ButtonCue4BdB", 2, 44, 2},
    };
    for (const auto& c : cases)
    {
        const MK2::Page page(c.nPageArg);
        const Assignment* a = page.getAssignmentByName(c.szName);
        ASSERT_NE(a, nullptr) << c.nPageArg << c.szName;
        EXPECT_EQ(a->getChannel(), c.nChannel) << c.nPageArg << c.szName;
        EXPECT_EQ(a->getMidiID(), c.nNumber) << c.nPageArg << c.szName;
        EXPECT_EQ(a->getControlSection(), c.nSection) << c.nPageArg << c.szName;
    }
    const MK2::Page page(0);
    const Assignment* cue = page.getAssignmentByName("ButtonCue1Ac");
    // Has to be fatal, since the loop below indexes the children.
    ASSERT_EQ(cue->getChildren().size(), 3u);
    // The children have consecutive IDs in the order of the list, here 0xF0000034 to 0xF0000036,
    // and can be found on the page like any other assignment.
    for (std::uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(page.getAssignmentByID(0xF0000034 + k), cue->getChildren()[k]) << k;
    EXPECT_EQ(page.getAssignmentByName("LedchainRemixLedAc")->getControlFlags(),
              unsigned(IA::eFlagValueLEDs));
    // The same name has other flags on page 1 than on page 0, so flags must not be carried over
    // from one page to another.
    EXPECT_EQ(MK2::Page(1).getAssignmentByName("LedchainRemixLedAc")->getControlFlags(), 0x06u);
}

// The prefix for the kind of control is dropped and the deck suffix stays. Three names are also
// replaced: Pitchdn becomes Drift, Jogmode becomes Load and Pitchup becomes Reset.
TEST(DeckoraR5MK2MapTest, DisplayNames)
{
    const struct
    {
        const char* szName;
        const char* szShown;
        bool bChanged;
    } cases[] = {
        {"ButtonPitchdnBd", "DriftBd", true},         {"ButtonJogmodeAc", "LoadAc", true},
        {"ButtonPitchupBd", "ResetBd", true},         {"PotiMicVol", "MicVol", true},
        {"LedchainLevelmeterA", "LevelmeterA", true}, {"JogwheelJogturnAc", "JogturnAc", true},
        {"Footswitch", "Footswitch", false},
    };
    const MK2::Map map;
    for (const auto& c : cases)
    {
        // The name is rewritten in place, so each row works on its own copy. The return value
        // tells whether it changed, which is false for "Footswitch".
        std::string name = c.szName;
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bChanged) << c.szName;
        EXPECT_EQ(name, c.szShown);
    }
}

/// An R5 MK2 handler bound to a fake controller with the R5 MK2's 174 LEDs and four digits, attached
/// and focused.
class DeckoraR5MK2HandlerTest : public ::testing::Test
{
protected:
    DeckoraR5MK2HandlerTest()
    {
        // Set before the handler is activated, so that it finds the four digits from the start.
        m_aController.setLEDDisplayCount(4);
        m_pHandler->setActive(true, true);
    }
    Probe<MK2::MapHandler>& handler() { return *m_pHandler; }
    std::uint8_t led(std::uint32_t index) const { return m_aController.getLEDLevel(index); }

    // Declared before the handler that points to it, and so destroyed after it.
    TESTING::FakeController m_aController{174};
    VX::HWL2::MapHandler::tHandle<Probe<MK2::MapHandler>> m_pHandler =
        VX::HWL2::MapHandler::make<Probe<MK2::MapHandler>>(&m_aController, 0);
};

// The levels follow the bits of the page index, with 228 for on and 128 for off. LED 80 shows bit
// 0, LEDs 100 and 132 show bit 1, and LED 97 is the inverse of bit 1. Page 2 is binary 10: 80 is
// off, 100 and 132 are on, 97 is off.
TEST_F(DeckoraR5MK2HandlerTest, LeftPageShownOnShiftAndDeckLEDs)
{
    const struct
    {
        unsigned long nPage;
        std::uint8_t n80, n100, n97, n132;
    } cases[] = {
        {3, 228, 228, 128, 228}, {0, 128, 128, 228, 128}, {1, 228, 128, 228, 128}, {2, 128, 228, 128, 228}};
    for (const auto& c : cases)
    {
        handler().map().selectPage(0, 0, c.nPage);
        handler().update(IMapControllerSupport::eUpdatePage);
        EXPECT_EQ(led(80), c.n80) << c.nPage;
        EXPECT_EQ(led(100), c.n100) << c.nPage;
        EXPECT_EQ(led(97), c.n97) << c.nPage;
        EXPECT_EQ(led(132), c.n132) << c.nPage;
        // These two stay the same in every row, because only the left set changes its page.
        EXPECT_EQ(led(88), 128);
        EXPECT_EQ(led(103), 228);
    }
    // Read once after the loop, so the segments belong to page 2, the last row.
    EXPECT_EQ(m_aController.getFakeLEDDisplay()->getSegments(),
              (std::vector<std::uint8_t>{252, 124, 252, 124}));
}

TEST_F(DeckoraR5MK2HandlerTest, OutputLEDsShowTheHostValue)
{
    // One message has the full value and one has 64; both must light their LED at the same 228.
    handler().hostMidi({controlChange(0, 71, 127), controlChange(3, 79, 64)}); // on-air AC, R LED D
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(96), 228);
    EXPECT_EQ(led(39), 228);
    EXPECT_EQ(led(102), 128); // on-air BD
    EXPECT_EQ(led(15), 128);  // status A
}

TEST_F(DeckoraR5MK2HandlerTest, HotCueColoursAndAnUpdateWithoutChangeSendsNothing)
{
    std::uint32_t indexed = 0;
    std::uint32_t disabled = 0;
    ASSERT_TRUE(MK2::getRGBLEDForButton(39, 0, indexed));  // "ButtonCue1Ac"
    ASSERT_TRUE(MK2::getRGBLEDForButton(38, 0, disabled)); // "ButtonCue2Ac"
    LEDInfo info;
    // The two cue LEDs get different layouts, one palette and one RGB, so that both ways of
    // writing a colour LED are covered.
    info.index = indexed;
    info.colorType = LEDInfo::eColorTypePalette;
    m_aController.setLEDLayout(info);
    info.index = disabled;
    info.colorType = LEDInfo::eColorTypeRGB;
    m_aController.setLEDLayout(info);
    // An RGB LED takes three levels in a row from its index. They start at 50 so that the zeros
    // below can only come from the handler.
    for (std::uint32_t k = 0; k < 3; ++k)
        m_aController.setLEDLevelByte(disabled + k, 50);
    ControllerMap& map = handler().map();
    map.getAssignmentByName("ButtonCue1AcH")->setLEDColorMode(ILEDProperties::eIndexed);
    map.getAssignmentByName("ButtonCue2Ac")->setEnabled(false);
    map.getAssignmentByName("ButtonSyncAc")->setEnabled(false);
    handler().hostMidi({controlChange(0, 11, 0x47)});
    handler().update(IMapControllerSupport::eUpdateValues);
    // A palette level holds the colour above two bits of state: 7 * 4 + 2 = 30. The colour 7 is
    // the low hex digit of the 0x47 sent by the host.
    EXPECT_EQ(led(indexed), 7 * 4 + 2); // colour 7, state 2
    EXPECT_EQ(led(disabled), 0);
    EXPECT_EQ(led(disabled + 1), 0);
    EXPECT_EQ(led(disabled + 2), 0);
    std::uint32_t sync = 0;
    ASSERT_TRUE(MK2::getLEDForButton(34, sync, false));
    EXPECT_EQ(led(sync), 0);

    // The first update has already brought the LEDs up to date. With the log emptied, anything
    // found in it now would come from an update that had nothing to change.
    m_aController.clearLog();
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_TRUE(m_aController.getLEDUpdates().empty());
    EXPECT_TRUE(m_aController.getLEDWrites().empty());
}

// Whether an event is consumed and whether it sends are separate matters. Jacks 3 and 4 are
// consumed even when they send nothing, which is the case for the jack not chosen and for both
// when the property cannot be read. Input 5 is left to others.
TEST_F(DeckoraR5MK2HandlerTest, FootswitchJackChosenByTheDeviceProperty)
{
    const struct
    {
        const char* szCase;
        bool bProperty;
        std::uint32_t nMode;
        unsigned nInput;
        bool bConsumed;
        std::vector<unsigned> vecSent;
    } cases[] = {
        {"bit 0 clear, jack 3", true, 0, 3, true, {127, 0}}, {"bit 0 clear, jack 4", true, 2, 4, true, {}},
        {"bit 0 set, jack 4", true, 1, 4, true, {127, 0}},   {"bit 0 set, jack 3", true, 3, 3, true, {}},
        {"unreadable, jack 3", false, 0, 3, true, {}},       {"unreadable, jack 4", false, 0, 4, true, {}},
        {"another switch", true, 0, 5, false, {}},
    };
    for (const auto& c : cases)
    {
        // Each row has a controller of its own, so a property set by one row cannot make the
        // "unreadable" rows readable.
        TESTING::FakeController controller(174);
        const auto owned = VX::HWL2::MapHandler::make<Probe<MK2::MapHandler>>(&controller, 0);
        Probe<MK2::MapHandler>& probe = *owned;
        probe.setActive(true, true);
        if (c.bProperty)
            controller.setUIntProperty(kFootswitchMode, c.nMode);
        // Drops what activation may have sent, so that only the press and release below are
        // counted.
        controller.clearLog();
        EXPECT_EQ(probe.handleNavigationSwitch(c.nInput, true), c.bConsumed) << c.szCase;
        EXPECT_EQ(probe.handleNavigationSwitch(c.nInput, false), c.bConsumed) << c.szCase;
        EXPECT_EQ(footswitchValues(controller), c.vecSent) << c.szCase;
    }
}

TEST_F(DeckoraR5MK2HandlerTest, FootswitchWhileAnotherThreadEditsAndSaves)
{
    m_aController.setUIntProperty(kFootswitchMode, 0);
    constexpr int kRounds = 30;
    std::atomic<bool> editing{true};
    std::thread editor(
        [this, &editing]
        {
            for (int i = 0; i < kRounds; ++i)
            {
                // The thread edits a copy and hands it back through updateAssignment(), and so
                // does not touch the handler's own assignment directly.
                Assignment copy;
                ASSERT_TRUE(handler().getAssignmentByName("Footswitch", copy));
                // Switches between 13 and 14 from round to round, so each update is a real change.
                // This is why both numbers are accepted in the check at the end.
                copy.setMidiID(static_cast<unsigned char>(13 + i % 2));
                handler().updateAssignment(copy, false);
                pugi::xml_document doc;
                handler().write(doc);
                ASSERT_TRUE(doc.first_child());
            }
            editing = false;
        });
    // Presses until the editor is done (at least a few), each jack event on its own lock.
    int presses = 0;
    while (editing.load() || presses < 4)
    {
        EXPECT_TRUE(handler().handleNavigationSwitch(MK2::kFootswitchInputA, true));
        EXPECT_TRUE(handler().handleNavigationSwitch(MK2::kFootswitchInputA, false));
        ++presses;
    }
    // The sends are read only after the join, when no other thread uses the handler any more.
    editor.join();
    // An edit between press and release may hand the assignment a released state: then the release sends
    // nothing. Every message sent is whole and a footswitch message.
    std::size_t sends = 0;
    for (const auto& send : m_aController.getMidiSends())
        for (const MIDI::Event& e : send.m_vecEvents)
        {
            ++sends;
            EXPECT_EQ(e.status, 0xB4);
            EXPECT_TRUE(e.data1 == 13 || e.data1 == 14) << int(e.data1);
            EXPECT_TRUE(e.data2 == 0 || e.data2 == 127) << int(e.data2);
        }
    // Each press sends one message and each release at most one, so 10 presses give between 10 and
    // 20.
    EXPECT_GE(sends, static_cast<std::size_t>(presses));
    EXPECT_LE(sends, 2u * static_cast<std::size_t>(presses));
}

} // namespace

} // namespace DeckoraR5MK2MapTests
