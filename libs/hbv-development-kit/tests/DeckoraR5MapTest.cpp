/*
 * Checks the factory template of the R5 map and the way its handler drives pages and LEDs. The
 * first tests build a map without a device, turn it into template text or read such text back, and
 * compare the XML, the pages and the assignments with literal tables. The tests on the fixture run
 * a handler on a fake controller instead: they feed it switches or host MIDI, call update, and
 * then read the LED levels the fake has received. The redraw has to come after the input, because
 * the levels are read from the fake controller and not from the map. ChainProbe sits between the
 * two and notes the level meter calls on their way through.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DeckoraR5MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace R3 = VX::HWL2::Deckora::TrelkinR3;
namespace R5 = VX::HWL2::Deckora::TrelkinR5;
using IA = IAssignment;

std::vector<std::string> hintsOf(const pugi::xml_node& set)
{
    // The texts come back in document order, which the comparisons below rely on. A set that is
    // not in the file gives an empty vector, since an empty pugixml node has no children.
    std::vector<std::string> hints;
    for (const pugi::xml_node child : set.children("hint"))
        hints.emplace_back(child.text().as_string());
    return hints;
}

/// The element of the global "FootSw" in a template text.
pugi::xml_node footswitchElement(const pugi::xml_document& doc)
{
    // pugixml answers a failed lookup with an empty node, so a missing parent or a missing
    // "FootSw" ends in an empty element here and the chain needs no checks.
    return doc.child("midi-map").child("controls").find_child_by_attribute("id", "FootSw");
}

TEST(DeckoraR5MapTest, FreshTemplateWritesFourHintsPerDeckSide)
{
    const R5::Map map;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(templateText(map).c_str(), ControllerMap::kParseFlags));
    const pugi::xml_node root = doc.child("midi-map");
    // A hint is the deck number times 256, plus 1 for the shift page. The left side holds deck 0
    // (0, 1) and deck 2 (512, 513), the right side deck 1 (256, 257) and deck 3 (768, 769).
    EXPECT_EQ(hintsOf(root.child("pagesLeft")), (std::vector<std::string>{"0", "1", "512", "513"}));
    EXPECT_EQ(hintsOf(root.child("pagesRight")), (std::vector<std::string>{"256", "257", "768", "769"}));
    // The mixer section has a page, as the last line of this test shows, but without assignments
    // on it no element is written for the section.
    EXPECT_FALSE(root.child("pagesMixer"));
    EXPECT_TRUE(map.queryTemplatePropertySupport(kMapPropShiftMode, false));
    EXPECT_TRUE(map.queryTemplatePropertySupport(kMapPropDeckState, false));
    // Page indices follow the order of the hints: index 2 on the left is hint 512, deck C without
    // shift, and index 3 on the right is hint 769, deck D with shift.
    EXPECT_EQ(map.getPages(0, 0)->getPageAtIndex(2)->getPageName(), "Deck C - Basic");
    EXPECT_EQ(map.getPages(0, 2)->getPageAtIndex(3)->getPageName(), "Deck D - Shift");
    EXPECT_EQ(map.getPages(0, 1)->getPageAtIndex(0)->getAssignmentCount(), 0u);
}

TEST(DeckoraR5MapTest, DeckPagesAndGlobals)
{
    const struct
    {
        // Determines the channel as well: 769 is 3 * 256 + 1, so its controls sit on channel 3,
        // while hint 1 is still deck 0 and channel 0.
        unsigned nHint;
        const char* szName;
        unsigned nChannel;
        unsigned nNumber;
        ControlId nId;
        // Follows the side of the deck, not the deck number: the "_AC" controls are in section 0
        // and the "_BD" controls in section 2.
        unsigned nSection;
    } pages[] = {
        {769, "JogTurn_BD", 3, 32, 0x7000000D, 2},
        {512, "PitchF_AC", 2, 4, 0x2000000A, 0},
        {1, "Play4_AC", 0, 48, makeControlId(ControlIdType::Switch, 15), 0},
        {256, "Assign_BD", 1, 0, makeControlId(ControlIdType::Switch, 48), 2},
    };
    for (const auto& c : pages)
    {
        const R5::Page page(c.nHint);
        EXPECT_EQ(page.getAssignmentCount(), 25u);
        const Assignment* a = page.getAssignmentByName(c.szName);
        ASSERT_NE(a, nullptr) << c.nHint;
        // Both lookups have to lead to the same object. Comparing pointers also catches a second
        // assignment that was registered under the same ID.
        EXPECT_EQ(page.getAssignmentByID(c.nId), a) << c.nHint;
        EXPECT_EQ(a->getChannel(), c.nChannel) << c.nHint;
        EXPECT_EQ(a->getMidiID(), c.nNumber) << c.nHint;
        EXPECT_EQ(a->getControlSection(), c.nSection) << c.nHint;
    }

    const R5::Map map;
    const struct
    {
        const char* szName;
        unsigned nChannel;
        unsigned nNumber;
        ControlId nId;
        unsigned nSection;
        unsigned nFlags;
    } globals[] = {
        {"LED_D", 3, 70, makeControlId(ControlIdType::Poti, 103), 1, IA::eFlagValueLEDs},
        {"GainT_C", 2, 60, makeControlId(ControlIdType::Encoder, 10), 1, 0},
        {"Cue_A", 0, 68, makeControlId(ControlIdType::Switch, 33), 1, 0},
        {"FX2Mode", 4, 38, makeControlId(ControlIdType::Switch, 93), 2, 0},
        {"MicVol", 4, 12, makeControlId(ControlIdType::Poti, 12), 2, 0},
        {"FootSw", 4, 13, makeControlId(ControlIdType::Switch, 80), 0, 0},
    };
    for (const auto& c : globals)
    {
        // The qualified name calls the lookup of AssignmentMap itself and bypasses an override in
        // the derived map. The globals must be found at that level.
        const Assignment* a = map.AssignmentMap::getAssignmentByName(c.szName);
        ASSERT_NE(a, nullptr) << c.szName;
        EXPECT_EQ(map.AssignmentMap::getAssignmentByID(c.nId), a) << c.szName;
        EXPECT_EQ(a->getChannel(), c.nChannel) << c.szName;
        EXPECT_EQ(a->getMidiID(), c.nNumber) << c.szName;
        EXPECT_EQ(a->getControlSection(), c.nSection) << c.szName;
        EXPECT_EQ(a->getControlFlags(), c.nFlags) << c.szName;
    }
    EXPECT_EQ(map.getAssignmentByName("Cue_AC")->getMidiID(), 9);
    // The flags of "FootSw" are 0 in the table above, so the missing LED settings do not come from
    // a control flag.
    EXPECT_FALSE(map.getAssignmentByName("FootSw")->hasLEDSettings());
    // An unknown name gives null and not a default assignment, so callers have to check the
    // result.
    EXPECT_EQ(map.getAssignmentByName("Snap"), nullptr);
}

// The pushes of the master section's encoders have no LED of their own: the inspector offers them no LED
// settings. Their neighbours with an LED keep them.
TEST(DeckoraR5MapTest, MasterControlFlagsOfTheFirstGenerationDecks)
{
    // The table below stores references to these two functions, so they must be named objects that
    // live as long as the table.
    const std::function<std::unique_ptr<ControllerMap>()> r3 = [] { return std::make_unique<R3::Map>(); };
    const std::function<std::unique_ptr<ControllerMap>()> r5 = [] { return std::make_unique<R5::Map>(); };
    const struct
    {
        const char* szModel;
        const std::function<std::unique_ptr<ControllerMap>()>& fnMake;
        const char* szName;
        unsigned nFlags;
        bool bLEDSettings;
    } cases[] = {
        {"R3", r3, "BrowseP", IA::eFlagNoOwnLED, false}, {"R3", r3, "LoadA", 0, true},
        {"R5", r5, "TempoP", IA::eFlagNoOwnLED, false},  {"R5", r5, "MSize", 0, true},
        {"R5", r5, "GainP_A", IA::eFlagNoOwnLED, false},
    };
    for (const auto& c : cases)
    {
        // The map owns the assignment that is looked up next, so it has to stay alive until the
        // end of the loop body.
        const std::unique_ptr<ControllerMap> map = c.fnMake();
        const Assignment* a = map->getAssignmentByName(c.szName);
        ASSERT_NE(a, nullptr) << c.szModel << " " << c.szName;
        EXPECT_EQ(a->getControlFlags(), c.nFlags) << c.szModel << " " << c.szName;
        EXPECT_EQ(a->hasLEDSettings(), c.bLEDSettings) << c.szModel << " " << c.szName;
    }
}

TEST(DeckoraR5MapTest, FootSwIsAButtonInFilesAndAFootswitchOnceRead)
{
    R5::Map factory;
    // A map that has not read a file yet has a plain button here. Reading a template is what turns
    // it into a footswitch, as the loop below shows.
    EXPECT_EQ(factory.getAssignmentByName("FootSw")->getType(), IA::eButton);
    const std::string text = templateText(factory);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str(), ControllerMap::kParseFlags));
    EXPECT_STREQ(footswitchElement(doc).name(), "button");

    R5::Map map;
    // The second pass reads the same text into a map whose "FootSw" is already a footswitch. It
    // must be found and filled again, and must still be written as the button of the factory text.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(readTemplateText(map, text)) << pass;
        const Assignment* foot = map.getAssignmentByName("FootSw");
        EXPECT_EQ(foot->getType(), IA::eFootswitch) << pass;
        EXPECT_EQ(foot->getMidiID(), 13) << pass;
        EXPECT_EQ(foot->getChannel(), 4) << pass;
        EXPECT_EQ(foot->getButtonBehavior(), IButtonAssignment::eGate) << pass;
        // Writing leaves the template alone and gives the factory file back.
        EXPECT_EQ(templateText(map), text) << pass;
        EXPECT_EQ(foot->getType(), IA::eFootswitch) << pass;
    }

    // A changed footswitch in a file is taken in place.
    R5::Map edited;
    // This map has not read a file, so the change is made on the button form and reaches the other
    // map through the text alone.
    edited.getAssignmentByName("FootSw")->setChannel(9);
    ASSERT_TRUE(readTemplateText(map, templateText(edited)));
    EXPECT_EQ(map.getAssignmentByName("FootSw")->getChannel(), 9);
    EXPECT_EQ(map.getAssignmentByName("FootSw")->getType(), IA::eFootswitch);

    // A file without it.
    footswitchElement(doc).parent().remove_child(footswitchElement(doc));
    std::ostringstream out;
    doc.save(out);
    R5::Map without;
    // A file without the element still loads. The assignment that the new map made for itself
    // stays, so it is present when the template is written again.
    EXPECT_TRUE(readTemplateText(without, out.str()));
    EXPECT_NE(templateText(without).find("id=\"FootSw\""), std::string::npos);
}

TEST(DeckoraR5MapTest, DisplayNames)
{
    const struct
    {
        const char* szName;
        const char* szShown;
        bool bChanged;
    } cases[] = {
        {"JogMode_BD", "Load_BD", true},
        {"JogMode_AC", "Load_AC", true},
        {"JogMode", "JogMode", false},
        {"JogTurn_AC", "JogTurn_AC", false},
    };
    const R5::Map map;
    for (const auto& c : cases)
    {
        // The display name is written over the name passed in, so a copy is needed. The return
        // value tells whether the text was changed: "JogMode_BD" becomes "Load_BD" and gives true,
        // while "JogMode" without a deck suffix stays and gives false.
        std::string name = c.szName;
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bChanged) << c.szName;
        EXPECT_EQ(name, c.szShown);
    }
}

/// The R5 handler, recording which level meter goes to which LED chain.
class ChainProbe : public Probe<R5::MapHandler>
{
public:
    using Probe::Probe;
    bool animateLedChain(ControllerMap* map, Interfaces::LEDs* leds, unsigned controlId, unsigned chain,
                         bool reverse) override
    {
        // The call is noted first and then passed on, so the meters are still animated as they are
        // without the probe.
        m_vecChains.emplace_back(controlId, chain);
        return Probe::animateLedChain(map, leds, controlId, chain, reverse);
    }
    std::vector<std::pair<unsigned, unsigned>> m_vecChains;
};

/// An R5 handler bound to a fake controller with the R5's 192 LEDs, attached and focused.
class DeckoraR5HandlerTest : public ::testing::Test
{
protected:
    DeckoraR5HandlerTest() { m_pHandler->setActive(true, true); }
    ChainProbe& handler() { return *m_pHandler; }
    std::uint8_t led(std::uint32_t index) const { return m_aController.getLEDLevel(index); }
    static std::uint32_t ledOf(unsigned button)
    {
        // The lookup reports a button without an LED by returning false. The expectation then
        // fails and index 0 is returned, so later level checks in that test mean nothing.
        std::uint32_t led = 0;
        EXPECT_TRUE(R5::getLEDForButton(button, led, false)) << button;
        return led;
    }

    // Must be declared before the handler, which is made with its address. Members are destroyed
    // in reverse order, so the handler goes first.
    TESTING::FakeController m_aController{192};
    VX::HWL2::MapHandler::tHandle<ChainProbe> m_pHandler =
        VX::HWL2::MapHandler::make<ChainProbe>(&m_aController, 0);
};

TEST_F(DeckoraR5HandlerTest, LevelMetersOnChainsThreeToZero)
{
    handler().update(IMapControllerSupport::eUpdateRedraw);
    const std::vector<std::pair<unsigned, unsigned>> expected = {
        {makeControlId(ControlIdType::Poti, 102), 3},
        {makeControlId(ControlIdType::Poti, 100), 2},
        {makeControlId(ControlIdType::Poti, 101), 1},
        {makeControlId(ControlIdType::Poti, 103), 0},
    };
    // Comparing the whole list fixes the order of the calls and shows that one redraw animates
    // each meter once. Poti 103 is "LED_D" of the globals above, so that meter lands on chain 0.
    EXPECT_EQ(handler().m_vecChains, expected);
}

TEST_F(DeckoraR5HandlerTest, ShiftAndDeckLEDsFollowTheStates)
{
    const struct
    {
        // The shift switch acts while it is held, whereas the deck switch toggles on its press and
        // ignores its release. The page index is therefore 2 for deck C plus 1 for held shift:
        // deck C with shift gives page 3.
        unsigned nSwitch;
        bool bPressed;
        std::uint8_t nShift;
        std::uint8_t nDeck;
        // Mirrors nDeck: this LED is at 228 on pages 0 and 1 and falls to 128 on pages 2 and 3,
        // when the LED of the deck switch lights.
        std::uint8_t nLED37;
        unsigned long nPage;
    } steps[] = {
        {R5::kLeftShiftSwitch, true, 228, 128, 228, 1}, {R5::kLeftShiftSwitch, false, 128, 128, 228, 0},
        {R5::kLeftDeckSwitch, true, 128, 228, 128, 2},  {R5::kLeftDeckSwitch, false, 128, 228, 128, 2},
        {R5::kLeftShiftSwitch, true, 228, 228, 128, 3}, {R5::kLeftShiftSwitch, false, 128, 228, 128, 2},
        {R5::kLeftDeckSwitch, true, 128, 128, 228, 0},
    };
    for (const auto& s : steps)
    {
        handler().press(s.nSwitch, s.bPressed);
        handler().update(IMapControllerSupport::eUpdateRedraw);
        EXPECT_EQ(led(ledOf(R5::kLeftShiftSwitch)), s.nShift) << s.nSwitch << s.bPressed;
        EXPECT_EQ(led(ledOf(R5::kLeftDeckSwitch)), s.nDeck) << s.nSwitch << s.bPressed;
        EXPECT_EQ(led(37), s.nLED37) << s.nSwitch << s.bPressed;
        EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), s.nPage) << s.nSwitch << s.bPressed;
        // The steps touch switches of the left side alone, so these two LEDs must stand still
        // through the whole sequence.
        EXPECT_EQ(led(ledOf(R5::kRightShiftSwitch)), 128);
        EXPECT_EQ(led(189), 228);
    }
}

TEST_F(DeckoraR5HandlerTest, DisabledButtonDarkFixedLEDsAndAFlushEveryTime)
{
    handler().hostMidi({controlChange(0, 10, 127), controlChange(1, 10, 127)}); // "Play_AC", "Play_BD" on
    // The assignment is disabled after the host has switched it on, so its value is still 127 and
    // a dark LED can come from nothing but the disabled state.
    handler().map().getAssignmentByName("Play_AC")->setEnabled(false);
    // Drops the updates that happened so far, so that the count at the end covers the two calls
    // below.
    m_aController.clearLog();
    handler().update(IMapControllerSupport::eUpdateValues);
    // Nothing has changed since the first update, yet the LEDs are flushed again. That is why two
    // entries are expected at the end of the test.
    handler().update(IMapControllerSupport::eUpdateValues);
    // Three states side by side: the disabled button is off at 0, the enabled one that the host
    // lit shows 228, and a button without a host value rests at 128.
    EXPECT_EQ(led(ledOf(7)), 0);
    EXPECT_EQ(led(ledOf(63)), 228);
    EXPECT_EQ(led(ledOf(5)), 128);
    for (const std::uint32_t l : {50u, 55u, 170u, 62u, 166u})
        EXPECT_EQ(led(l), 228) << l;
    for (const std::uint32_t l : {48u, 158u, 0u, 7u, 187u})
        EXPECT_EQ(led(l), 0) << l;
    EXPECT_EQ(m_aController.getLEDUpdates(), std::vector<bool>(2, false));
}

} // namespace

} // namespace DeckoraR5MapTests
