/*
 * Checks one controller model on three levels: its page tables, the map made of two such pages,
 * and the handler that turns values into LEDs, colours and digits. The page tests build both
 * variants and compare names, ids, numbers and channels with tables of expected values. The
 * handler tests send host MIDI, call an update and then read the fake controller. Expected colours
 * come from the palette or from a second controller that is set directly, and expected digits from
 * a second fake display.
 */
#include "DeckoraModelTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace DeckoraK2MK2MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace K2MK2 = VX::HWL2::Deckora::TrelkinK2MK2;
using IA = IAssignment;
// Short names for the functions that make control ids, to keep the table rows below readable.
// Touch controls have no such alias and use makeControlId directly.
constexpr auto sw = Deckora::DETAIL::switchId;
constexpr auto poti = Deckora::DETAIL::potiId;
constexpr auto enc = Deckora::DETAIL::encoderId;
using IM = IMidiAssignment;

// Puts the channel into the low four bits of the status byte: channel 3 gives 0x93. The channel
// must stay within 0 to 15, as a larger one would run into the bits that hold the message type. In
// MIDI a note-on with velocity 0 means note off, which the tests use to switch a control off.
MIDI::Event noteOn(unsigned char channel, unsigned char note, unsigned char velocity)
{
    MIDI::Event e;
    e.status = static_cast<std::uint8_t>(0x90 | channel);
    e.data1 = note;
    e.data2 = velocity;
    return e;
}

TEST(DeckoraK2MK2PageTest, LowByteChoosesTheVariant)
{
    // Only the low byte of the argument counts: 0x300 is read as 0 and gives the basic page, 0x101
    // as 1 and gives the shift page. Any other low byte tried here, such as 2 or 0xFF, gives an
    // empty page.
    const struct
    {
        unsigned nArg;
        std::size_t nCount; ///< 56 assignments and 8 x 3 colour children, or none
        int nPlayLeft;      ///< the number of "ButtonPlayLeft", -1 when absent
    } cases[] = {{0, 80, 44}, {1, 80, 88},    {0x300, 80, 44}, {0x101, 80, 88},
                 {2, 0, -1},  {0x102, 0, -1}, {0xFF, 0, -1}};
    for (const auto& c : cases)
    {
        const K2MK2::Page page(c.nArg);
        EXPECT_EQ(page.getAssignmentCount(), c.nCount) << c.nArg;
        const Assignment* play = page.getAssignmentByName("ButtonPlayLeft");
        // The conditional keeps a missing button from being dereferenced; -1 cannot be a MIDI
        // number, so it stands for "absent". The shift page has 44 + 44 = 88.
        EXPECT_EQ(play == nullptr ? -1 : int(play->getMidiID()), c.nPlayLeft) << c.nArg;
    }
}

// One row describes a control on both pages. Only the number and the channel are kept per page;
// type, id, flags and enabled state must be the same on both.
struct tFactoryCase
{
    const char* strName;
    IA::eType eType;
    IM::eMidiRemoteType eMidi;
    ControlId nId;
    unsigned nBasic;
    unsigned nShift;
    unsigned nBasicChannel;
    // Equal to the basic channel except for the two right-hand FX assign buttons, which move from
    // channel 0 to 2 and 3.
    unsigned nShiftChannel;
    unsigned nFlags;
    bool bEnabled;
};

// A selection of the 56 controls, not all of them. Numbers may repeat: the touch strip, its LED
// chain and its button all have 29 and are told apart by their control ids.
const tFactoryCase s_aFactoryCases[] = {
    {"ButtonFxonLeft", IA::eButton, IM::eNote, sw(7), 8, 52, 0, 0, 0, true},
    {"PotiDrywetkLeft", IA::eKnob, IM::eControlChange, poti(0), 0, 44, 0, 0, 0, true},
    {"ButtonFxassign1Left", IA::eButton, IM::eNote, sw(15), 20, 64, 0, 0, 0, true},
    {"ButtonFxassign2Left", IA::eButton, IM::eNote, sw(14), 22, 66, 0, 0, 0, true},
    {"ButtonFxassign1Right", IA::eButton, IM::eNote, sw(13), 21, 65, 0, 2, 0, true},
    {"ButtonFxassign2Right", IA::eButton, IM::eNote, sw(12), 23, 67, 0, 3, 0, true},
    {"LedchainFx1ledLeft", IA::eKnob, IM::eNote, poti(102), 127, 127, 0, 0, 0x06, true},
    {"LedchainFx2ledLeft", IA::eKnob, IM::eNote, poti(104), 127, 127, 1, 1, 0x06, true},
    {"LedchainFx1ledRight", IA::eKnob, IM::eNote, poti(103), 127, 127, 2, 2, 0x06, true},
    {"LedchainFx2ledRight", IA::eKnob, IM::eNote, poti(105), 127, 127, 3, 3, 0x06, true},
    {"Ledchain7SegmentLeft", IA::eKnob, IM::eControlChange, poti(100), 24, 68, 0, 0, 0x82, true},
    {"DialLooptLeft", IA::eWheel, IM::eControlChange, enc(0), 24, 68, 0, 0, 0, true},
    {"ButtonLooptcLeft", IA::eButton, IM::eNote, sw(34), 46, 90, 0, 0, 0x40, false},
    {"ButtonLooppLeft", IA::eButton, IM::eNote, sw(32), 26, 70, 0, 0, 0x20, true},
    {"ButtonHotcue1Left", IA::eButton, IM::eNote, sw(31), 30, 74, 0, 0, 0, true},
    {"DialBrowset", IA::eWheel, IM::eControlChange, enc(1), 16, 60, 0, 0, 0, true},
    {"ButtonBrowsetc", IA::eButton, IM::eNote, sw(35), 48, 92, 0, 0, 0x40, false},
    {"ButtonBrowsep", IA::eButton, IM::eNote, sw(33), 17, 61, 0, 0, 0x20, true},
    {"LedchainTouchstripled", IA::eKnob, IM::eControlChange, poti(106), 29, 73, 0, 0, 0x06, true},
    {"Touchstrip", IA::eKnob, IM::eControlChange, makeControlId(ControlIdType::Touch, 0), 29, 73, 0, 0, 0x09,
     true},
    {"ButtonTouchstrip", IA::eButton, IM::eNote, sw(1000), 29, 73, 0, 0, 0x40, true},
    {"PotiFx3kRight", IA::eKnob, IM::eControlChange, poti(7), 7, 51, 0, 0, 0, true},
    {"Ledchain7SegmentRight", IA::eKnob, IM::eControlChange, poti(101), 25, 69, 0, 0, 0x82, true},
    {"DialLooptRight", IA::eWheel, IM::eControlChange, enc(2), 25, 69, 0, 0, 0, true},
    {"ButtonLooptcRight", IA::eButton, IM::eNote, sw(36), 47, 91, 0, 0, 0x40, false},
    {"ButtonHotcue4Right", IA::eButton, IM::eNote, sw(20), 37, 81, 0, 0, 0, true},
    {"ButtonPlayRight", IA::eButton, IM::eNote, sw(16), 45, 89, 0, 0, 0, true},
};

TEST(DeckoraK2MK2PageTest, FactoryTableOnBothPages)
{
    const K2MK2::Page basic(0);
    const K2MK2::Page shift(1);
    for (const tFactoryCase& c : s_aFactoryCases)
        for (const K2MK2::Page* page : {&basic, &shift})
        {
            // Tells the pages apart by address, since both loops share one body.
            const bool onShift = page == &shift;
            const Assignment* a = page->getAssignmentByName(c.strName);
            ASSERT_NE(a, nullptr) << c.strName;
            // The lookups by id and by name must lead to the same object, not just to one with
            // equal values.
            EXPECT_EQ(page->getAssignmentByID(c.nId), a) << c.strName;
            EXPECT_EQ(a->getType(), c.eType) << c.strName;
            EXPECT_EQ(a->getMidiType(), c.eMidi) << c.strName;
            EXPECT_EQ(a->getMidiID(), onShift ? c.nShift : c.nBasic) << c.strName << onShift;
            EXPECT_EQ(a->getChannel(), onShift ? c.nShiftChannel : c.nBasicChannel) << c.strName << onShift;
            EXPECT_EQ(a->getControlFlags(), c.nFlags) << c.strName;
            EXPECT_EQ(a->isEnabled(), c.bEnabled) << c.strName;
            // Each of the three blocks asks for a property that belongs to one type of control, so
            // it runs for rows of that type alone.
            if (c.eType == IA::eButton)
            {
                EXPECT_EQ(a->getButtonBehavior(), IButtonAssignment::eGate) << c.strName;
            }
            if (c.eType == IA::eWheel)
            {
                EXPECT_EQ(a->getMidiControllerMode(), IM::eRelativeTwosComplement) << c.strName;
            }
            if (c.eType == IA::eKnob)
            {
                // The touch strip is the one endless knob in the table; the LED chains and potis
                // are absolute.
                const auto kind = c.nId == makeControlId(ControlIdType::Touch, 0)
                                      ? IKnobAssignment::eEndless
                                      : IKnobAssignment::eAbsoluteControl;
                EXPECT_EQ(a->getKnobKind(), kind) << c.strName;
            }
        }
    // The shift button has no assignment.
    EXPECT_EQ(basic.getAssignmentByID(sw(K2MK2::kShiftSwitch)), nullptr);
}

TEST(DeckoraK2MK2PageTest, ShiftNumbersAreBasicPlus44ButTheEffectChains)
{
    const K2MK2::Page basic(0);
    const K2MK2::Page shift(1);
    std::size_t compared = 0;
    basic.forEachAssignment(
        [&](Assignment& a)
        {
            // Skips the 24 colour children, which are of the LED type, and so leaves 56 of the 80
            // assignments.
            if (a.getType() == IA::eLED)
                return;
            // Pairs the controls by name, because the numbers are what differs between the pages.
            const Assignment* other = shift.getAssignmentByName(a.getControlID());
            ASSERT_NE(other, nullptr) << a.getControlID();
            // rfind with position 0 is a "starts with" test. It picks out the four effect chains,
            // which have 127 on both pages; adding 44 would give 171, beyond the MIDI limit of
            // 127. The segment and touch strip chains begin differently and do follow the rule.
            const bool chain = a.getControlID().rfind("LedchainFx", 0) == 0;
            EXPECT_EQ(other->getMidiID(), chain ? 127u : a.getMidiID() + 44u) << a.getControlID();
            ++compared;
        });
    // Makes sure that the loop really compared something. A failed ASSERT inside the lambda leaves
    // just that call, so the count would then fall short as well.
    EXPECT_EQ(compared, 56u);
}

TEST(DeckoraK2MK2PageTest, HotCuesGetColourChildrenOnTheirLEDs)
{
    // Each hot cue owns three LEDs in a row from the number given: 19 to 21 for the first one on
    // the left, 25 to 27 for the first on the right. Together the eight cover 19 to 42 without a
    // gap.
    const struct
    {
        const char* strName;
        unsigned nFirstLED;
    } cases[] = {{"ButtonHotcue1Left", 19},  {"ButtonHotcue2Left", 22},  {"ButtonHotcue3Left", 31},
                 {"ButtonHotcue4Left", 34},  {"ButtonHotcue1Right", 25}, {"ButtonHotcue2Right", 28},
                 {"ButtonHotcue3Right", 37}, {"ButtonHotcue4Right", 40}};
    const K2MK2::Page page(1);
    for (const auto& c : cases)
    {
        const Assignment* cue = page.getAssignmentByName(c.strName);
        ASSERT_NE(cue, nullptr) << c.strName;
        // Must stop the test on failure, because the children are indexed 0 to 2 right after it.
        ASSERT_EQ(cue->getChildren().size(), 3u) << c.strName;
        for (unsigned k = 0; k < 3; ++k)
        {
            const Assignment* child = cue->getChildren()[k];
            // A child's id is derived from its LED number, so finding it by that id proves that it
            // sits on the right LED and in the right order.
            EXPECT_EQ(page.getAssignmentByID(makeColorChildId(c.nFirstLED + k)), child) << c.strName << k;
            EXPECT_EQ(child->getLEDOnColorIndex(), 2u) << c.strName;
            EXPECT_EQ(child->getLEDOffColorIndex(), 1u) << c.strName;
            // The children share the number of their hot cue. A host note for the cue can
            // therefore reach a child too, which the colour mode test has to allow for.
            EXPECT_EQ(child->getMidiID(), cue->getMidiID()) << c.strName;
        }
    }
}

TEST(DeckoraK2MK2MapTest, TwoPagesOnFixedChannelsAndOnlyPageSetZero)
{
    // Two different units must give the same channels: on this model they are fixed by the page
    // tables and do not follow the unit number.
    for (unsigned char unit : {0, 3})
    {
        K2MK2::Map map(unit);
        EXPECT_EQ(map.getTypeName(), "DeckoraTrelkinK2MK2");
        EXPECT_EQ(map.getMapName(), "Template 1");
        EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropShiftMode, 0), 0u);
        EXPECT_EQ(map.getNumPageSets(), 1u);
        EXPECT_EQ(map.getNumDeviceSections(), 1u);
        // The two accessors differ for a page set that does not exist: the read-only one returns
        // null, the writable one falls back to set 0. The section number does not matter to the
        // read-only one here, as section 3 is accepted although the map has a single section.
        EXPECT_EQ(map.getPages(1, 0), nullptr);
        ASSERT_NE(map.getPages(0, 3), nullptr);
        EXPECT_EQ(map.getPagesWritable(1, 0), map.getPages(0, 0));
        const AssignmentMapCollBase& pages = *map.getPages(0, 0);
        ASSERT_EQ(pages.getPageCount(), 2u);
        EXPECT_EQ(pages.getPageAtIndex(0)->getPageName(), "Basic");
        EXPECT_EQ(pages.getPageAtIndex(1)->getPageName(), "Shift");
        EXPECT_EQ(pages.getCurrentPageIndex(), 0u);
        // The shift page has this button on channel 3, also for unit 0, so the value cannot come
        // from the unit.
        EXPECT_EQ(pages.getPageAtIndex(1)->getAssignmentByName("ButtonFxassign2Right")->getChannel(), 3)
            << int(unit);
        EXPECT_EQ(pages.getPageAtIndex(0)->getAssignmentByName("ButtonPlayLeft")->getChannel(), 0)
            << int(unit);
    }
}

/// A K2 MK2 handler of unit 0 bound to a fake controller laid out like the K2 MK2 (141 LEDs, palette 1,
/// A K2 MK2 handler on a fake K2 MK2 (141 LEDs, palette 1, six segment digits).
using DeckoraK2MK2HandlerTest = ModelHandlerTest<K2MK2::MapHandler, K2MK2::s_aLEDTable>;

TEST_F(DeckoraK2MK2HandlerTest, ShiftLEDLitAndLEDsSentAfterEveryUpdate)
{
    for (auto cause : {IMapControllerSupport::eUpdateConnection, IMapControllerSupport::eUpdatePage,
                       IMapControllerSupport::eUpdateRedraw})
    {
        // Puts the shift LED out before each update, so that 228 must come from this very update
        // and not from the one before.
        m_aController.setLEDLevelByte(17, 0);
        handler().update(cause);
        EXPECT_EQ(led(17), 228);
    }
    // One entry per update, three in all and each false: the LEDs are sent exactly once for every
    // cause.
    EXPECT_EQ(m_aController.getLEDUpdates(), std::vector<bool>(3, false));
}

TEST_F(DeckoraK2MK2HandlerTest, HotCuesShowTheirColourOnTheirRGBLED)
{
    // The notes alternate between the sides: even numbers 30 to 36 on the left, odd numbers 31 to
    // 37 on the right. The LED groups do not follow that order, so each row needs its own number.
    const struct
    {
        const char* strName;
        unsigned char nNote;
        unsigned nLED;
    } cues[] = {{"ButtonHotcue1Left", 30, 19},  {"ButtonHotcue2Left", 32, 22},
                {"ButtonHotcue3Left", 34, 31},  {"ButtonHotcue4Left", 36, 34},
                {"ButtonHotcue1Right", 31, 25}, {"ButtonHotcue2Right", 33, 28},
                {"ButtonHotcue3Right", 35, 37}, {"ButtonHotcue4Right", 37, 40}};
    handler().update(IMapControllerSupport::eUpdateConnection);
    // Mode 0, not lit: the dimmed word of the on colour (2).
    for (const auto& c : cues)
        EXPECT_EQ(rgb(c.nLED), bytesOf(palette()[2].m_nDimmed)) << c.strName;

    for (const auto& c : cues)
        handler().hostMidi({noteOn(0, c.nNote, 127)});
    // Draws the values that arrived above. All eight cues are lit first and checked afterwards, so
    // one cue painting over the LEDs of another would be noticed.
    handler().update(IMapControllerSupport::eUpdateValues);
    for (const auto& c : cues)
        EXPECT_EQ(rgb(c.nLED), bytesOf(palette()[2].m_nLit)) << c.strName;
}

TEST_F(DeckoraK2MK2HandlerTest, ColourModesOfAHotCue)
{
    // The expected bytes for the indexed and the HSB mode are produced by setting a second
    // controller directly. The test thus compares two ways to the same colour and does not repeat
    // the conversion.
    m_aReference.setLEDColor(19, 5, 2);
    const auto colour5State2 = referenceRGB(19);
    m_aReference.setLEDHSB(19, 127, 127, 127);
    const auto fullHSB = referenceRGB(19);
    // The rows run on the same hot cue one after another, so each sets everything it depends on.
    // 0x45 is 2 * 32 + 5, the state and the colour that the reference was given. Mode 4 has to
    // look like mode 0, so with value 0 it shows the dimmed on colour.
    const struct
    {
        const char* strCase;
        ILEDProperties::eLEDColorMode eMode;
        unsigned char nHostValue;
        bool bEnabled;
        std::array<std::uint8_t, 3> aExpected;
    } cases[] = {
        {"mode 0 lit", ILEDProperties::eSingle, 127, true, bytesOf(palette()[2].m_nLit)},
        {"mode 1 on", ILEDProperties::eDual, 127, true, bytesOf(palette()[2].m_nLit)},
        {"mode 1 off", ILEDProperties::eDual, 0, true, bytesOf(palette()[1].m_nLit)},
        {"mode 2", ILEDProperties::eHSB, 0, true, fullHSB},
        {"mode 3, 0x45", ILEDProperties::eIndexed, 0x45, true, colour5State2},
        {"mode 4 as 0, off", ILEDProperties::eLEDColorMode(4), 0, true, bytesOf(palette()[2].m_nDimmed)},
        {"disabled", ILEDProperties::eSingle, 127, false, {0, 0, 0}},
    };
    Assignment& cue = assignment("ButtonHotcue1Left");
    for (const auto& c : cases)
    {
        // Set for every row and not just for the disabled one, so that no row depends on what the
        // row before it left behind.
        cue.setEnabled(c.bEnabled);
        // The host's note reaches the hue child too (channel 0, note 30): the children are set after it.
        handler().hostMidi({noteOn(0, 30, c.nHostValue)});
        for (Assignment* child : cue.getChildren())
        {
            // All three children get the mode and the value 127. In the HSB row this matches the
            // 127, 127, 127 of the reference although the host sent 0; in the indexed row the 0x45
            // stays with the hot cue itself.
            child->setLEDColorMode(c.eMode);
            child->setMidiValue(127, true);
        }
        handler().update(IMapControllerSupport::eUpdateValues);
        EXPECT_EQ(rgb(19), c.aExpected) << c.strCase;
    }
}

TEST_F(DeckoraK2MK2HandlerTest, ButtonLEDsWithoutColour)
{
    std::uint32_t playLED = 0;
    std::uint32_t fxOnLED = 0;
    // Asks the model for the LEDs of switches 24 and 7, so the test does not depend on their
    // numbers. ASSERT is used since LED 0 would be read if a lookup failed.
    ASSERT_TRUE(K2MK2::getLEDForButton(24, playLED));
    ASSERT_TRUE(K2MK2::getLEDForButton(7, fxOnLED));
    handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(led(playLED), 128);
    EXPECT_EQ(led(fxOnLED), 128);

    // Disabled before the host switches it on: its LED must go dark in spite of the value 127,
    // while the play button next to it lights up.
    assignment("ButtonFxonLeft").setEnabled(false);
    handler().hostMidi({noteOn(0, 44, 127), noteOn(0, 8, 127)}); // "ButtonPlayLeft" and "ButtonFxonLeft" on
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(playLED), 228);
    EXPECT_EQ(led(fxOnLED), 0);
}

TEST_F(DeckoraK2MK2HandlerTest, EffectChainLEDsShowWhetherTheirValueIsUp)
{
    // All four chains listen to note 127 and are told apart by the channel alone, 0 to 3.
    const struct
    {
        const char* strName;
        unsigned char nChannel;
        unsigned nLED;
    } chains[] = {{"LedchainFx1ledLeft", 0, 10},
                  {"LedchainFx2ledLeft", 1, 11},
                  {"LedchainFx1ledRight", 2, 12},
                  {"LedchainFx2ledRight", 3, 13}};
    handler().update(IMapControllerSupport::eUpdateConnection);
    for (const auto& c : chains)
        EXPECT_EQ(led(c.nLED), 128) << c.strName;

    // The smallest value above zero is enough: a chain's LED shows whether there is a value, not
    // how large it is.
    for (const auto& c : chains)
        handler().hostMidi({noteOn(c.nChannel, 127, 1)});
    handler().update(IMapControllerSupport::eUpdateValues);
    for (const auto& c : chains)
        EXPECT_EQ(led(c.nLED), 228) << c.strName;

    // Unlike a button's LED, which goes to 0 when disabled, the LED of a disabled chain falls back
    // to 128.
    assignment("LedchainFx2ledRight").setEnabled(false);
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(13), 128);
}

TEST_F(DeckoraK2MK2HandlerTest, SegmentDisplaysShowTheirValues)
{
    // Controllers 24 and 25 feed the left and the right display.
    handler().hostMidi({controlChange(0, 24, 42), controlChange(0, 25, 7)});
    handler().update(IMapControllerSupport::eUpdateValues);
    TESTING::FakeLEDDisplay expected(6);
    // Digits 0 to 2 belong to the left display and 3 to 5 to the right, each aligned to the right.
    // 42 fills digits 1 and 2, and 7 just digit 5. The others stay blank, as no leading zeros are
    // shown.
    expected.setLEDDisplayNumber(1, 4, false);
    expected.setLEDDisplayNumber(2, 2, false);
    expected.setLEDDisplayNumber(5, 7, false);
    EXPECT_EQ(m_aController.getFakeLEDDisplay()->getSegments(), expected.getSegments());
}

TEST_F(DeckoraK2MK2HandlerTest, TouchStripMoveRedrawsItsChainAtOnce)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    // The strip's value, shown on its chain from LED 99, as a move leaves it.
    assignment("Touchstrip").setExternalMidiValue(127);
    // Taken after the value was set, so the difference found later comes from the call below and
    // not from setting the value.
    const auto before = m_aController.getLEDLevels();
    const std::size_t updates = m_aController.getLEDUpdates().size();
    {
        // The write lock is held while the handler is told of the move. The block ends before the
        // checks, so they run without it.
        Probe<K2MK2::MapHandler>::tAutoLock lock(handler(), Probe<K2MK2::MapHandler>::eLockWrite);
        handler().onControlProcessed(makeControlId(ControlIdType::Touch, 0), true, true);
    }
    EXPECT_NE(m_aController.getLEDLevels(), before);
    // One more entry means that the chain was sent at once, without any call of update().
    EXPECT_EQ(m_aController.getLEDUpdates().size(), updates + 1);
    EXPECT_EQ(m_aController.getLEDUpdates().back(), false);

    // Another control, or nothing new to draw: nothing is sent.
    {
        Probe<K2MK2::MapHandler>::tAutoLock lock(handler(), Probe<K2MK2::MapHandler>::eLockWrite);
        handler().onControlProcessed(sw(24), true, true);
        handler().onControlProcessed(makeControlId(ControlIdType::Touch, 0), true, true);
    }
    // Still one more than at the start. The second report of the strip came with an unchanged
    // value, so the redraw found nothing to send.
    EXPECT_EQ(m_aController.getLEDUpdates().size(), updates + 1);
}

} // namespace

} // namespace DeckoraK2MK2MapTests
