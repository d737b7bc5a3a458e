/*
 * Checks the M4 template on four levels: the numbering and colour children of single pages, the
 * map with its two pages and display names, reading a template text, and a handler on a fake
 * controller. Pads carry three extra assignments for colour that repeat the pad's number on other
 * channels, so the numbering checks pass over them. The handler tests feed in presses, host
 * messages and updates and read LED levels or RGB triples back. Colours are compared with the
 * palette or with a reference controller set to the expected colour.
 */
#include "DeckoraModelTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace DeckoraM4MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace M4 = VX::HWL2::Deckora::TrelkinM4;
using IA = IAssignment;
constexpr auto sw = Deckora::DETAIL::switchId;
constexpr auto poti = Deckora::DETAIL::potiId;
constexpr auto enc = Deckora::DETAIL::encoderId;

/// Name to number of the assignments of a page without the colour children.
std::map<std::string, unsigned> numbersOf(const AssignmentMap& page)
{
    std::map<std::string, unsigned> numbers;
    page.forEachAssignment(
        [&numbers](Assignment& a)
        {
            if (a.getType() != IA::eLED)
                numbers[a.getControlID()] = a.getMidiID();
        });
    return numbers;
}

// Builds an expected set: the pushes plus first to last, both included, without the skipped
// numbers. For the Basic page, 0 to 52 gives 53 numbers, three are skipped and three pushes are
// added, which makes 53 again. For Shift, 53 to 104 gives 52, less two and plus three, also 53.
std::set<unsigned> numberRun(unsigned first, unsigned last, std::set<unsigned> skipped,
                             std::set<unsigned> pushes)
{
    std::set<unsigned> numbers = pushes;
    for (unsigned n = first; n <= last; ++n)
        if (skipped.count(n) == 0)
            numbers.insert(n);
    return numbers;
}

TEST(DeckoraM4PageTest, NumbersOfBasicAndShiftAllOnChannel3)
{
    const struct
    {
        unsigned nArg;
        std::set<unsigned> aNumbers;
    } cases[] = {
        {0, numberRun(0, 52, {19, 22, 44}, {105, 107, 109})},
        {1, numberRun(53, 104, {74, 96}, {106, 108, 110})},
        {2, numberRun(53, 104, {74, 96}, {106, 108, 110})},
    };
    for (const auto& c : cases)
    {
        const M4::Page page(c.nArg);
        std::set<unsigned> numbers;
        page.forEachAssignment(
            [&](Assignment& a)
            {
                // Colour children sit on channels 0 to 2 and repeat their pad's number, so they
                // would fail both the channel check and the uniqueness check.
                if (a.getType() == IA::eLED)
                    return;
                EXPECT_EQ(a.getChannel(), 3) << a.getControlID();
                EXPECT_TRUE(a.isEnabled()) << a.getControlID();
                EXPECT_EQ(a.getMidiType(), IMidiAssignment::eControlChange) << a.getControlID();
                EXPECT_TRUE(numbers.insert(a.getMidiID()).second) << a.getControlID();
            });
        EXPECT_EQ(numbers, c.aNumbers) << c.nArg;
        // 53 assignments and the colour children of eight pads.
        EXPECT_EQ(page.getAssignmentCount(), 53u + 24u) << c.nArg;
    }
    // Each nonzero argument tried gives the Shift numbers, name by name. 0x100 has a low byte of
    // 0, so it would come out as Basic if the argument were cut to eight bits.
    EXPECT_EQ(numbersOf(M4::Page(2)), numbersOf(M4::Page(1)));
    EXPECT_EQ(numbersOf(M4::Page(0x100)), numbersOf(M4::Page(1)));
}

TEST(DeckoraM4PageTest, FactoryEntries)
{
    const struct
    {
        const char* strName;
        IA::eType eType;
        ControlId nId;
        unsigned nBasic;
        // Up to basic number 18 the Shift number is 53 higher (18 to 71). From 20 on it is 52
        // higher (20 to 72), because the unused 19 has no gap opposite it. The three pushes stand
        // apart and are 1 higher, such as 105 to 106.
        unsigned nShift;
        unsigned nFlags;
    } cases[] = {
        {"DwAC", IA::eKnob, poti(6), 0, 53, 0},
        {"SelectAC", IA::eButton, sw(17), 2, 55, 0},
        {"LoopAC", IA::eWheel, enc(1), 4, 57, 0},
        {"LoopPushAC", IA::eButton, sw(22), 105, 106, 0x20},
        {"Pad1AC", IA::eButton, sw(26), 7, 60, 0},
        {"FX2AC", IA::eButton, sw(19), 18, 71, 0},
        {"FaderAC", IA::eKnob, poti(22), 20, 72, 0x10},
        {"Snap", IA::eButton, sw(2), 21, 73, 0},
        {"Quantize", IA::eButton, sw(4), 23, 75, 0},
        {"Browse", IA::eWheel, enc(0), 24, 76, 0},
        {"BrowsePush", IA::eButton, sw(7), 107, 108, 0x20},
        {"XFader", IA::eKnob, poti(24), 31, 83, 0},
        {"FaderBD", IA::eKnob, poti(23), 39, 91, 0x10},
        {"DeckD", IA::eKnob, poti(21), 43, 95, 0},
        {"LoopBD", IA::eWheel, enc(2), 45, 97, 0},
        {"LoopPushBD", IA::eButton, sw(45), 109, 110, 0x20},
        {"Pad4BD", IA::eButton, sw(38), 51, 103, 0},
        {"MacroBD", IA::eButton, sw(39), 52, 104, 0},
    };
    const M4::Map map;
    const AssignmentMapCollBase& pages = *map.getPages(0, 0);
    for (const auto& c : cases)
        for (unsigned long p = 0; p < 2; ++p)
        {
            const AssignmentMap& page = *pages.getPageAtIndex(p);
            const Assignment* a = page.getAssignmentByName(c.strName);
            ASSERT_NE(a, nullptr) << c.strName;
            EXPECT_EQ(page.getAssignmentByID(c.nId), a) << c.strName;
            EXPECT_EQ(a->getType(), c.eType) << c.strName;
            EXPECT_EQ(a->getMidiID(), p == 0 ? c.nBasic : c.nShift) << c.strName;
            EXPECT_EQ(a->getControlFlags(), c.nFlags) << c.strName;
            if (c.eType == IA::eButton)
            {
                // Inside the template the pushes take gate, the default then in force.
                const auto behavior =
                    c.nFlags == 0x20 ? IButtonAssignment::eGate : IButtonAssignment::eToggle;
                EXPECT_EQ(a->getButtonBehavior(), behavior) << c.strName;
            }
            if (c.eType == IA::eKnob)
            {
                EXPECT_EQ(a->getKnobKind(), IKnobAssignment::eAbsoluteControl) << c.strName;
            }
            if (c.eType == IA::eWheel)
            {
                EXPECT_EQ(a->getMidiControllerMode(), IMidiAssignment::eAbsolute) << c.strName;
            }
        }
    EXPECT_EQ(pages.getPageAtIndex(0)->getAssignmentByID(sw(M4::kShiftSwitch)), nullptr);
}

TEST(DeckoraM4PageTest, PadsGetColourChildrenOnTheirLEDs)
{
    // Eight pads with three LEDs each in a row: "Pad1AC" starts at 28, "Pad2AC" at 31, and the
    // last, "Pad4BD", takes 49 to 51.
    const struct
    {
        const char* strName;
        unsigned nFirstLED;
    } cases[] = {{"Pad1AC", 28}, {"Pad2AC", 31}, {"Pad3AC", 34}, {"Pad4AC", 37},
                 {"Pad1BD", 40}, {"Pad2BD", 43}, {"Pad3BD", 46}, {"Pad4BD", 49}};
    const M4::Page page(0);
    for (const auto& c : cases)
    {
        const Assignment* pad = page.getAssignmentByName(c.strName);
        ASSERT_NE(pad, nullptr) << c.strName;
        ASSERT_EQ(pad->getChildren().size(), 3u) << c.strName;
        const char* suffixes[] = {"H", "S", "B"};
        for (unsigned k = 0; k < 3; ++k)
        {
            const Assignment* child = pad->getChildren()[k];
            // A child is found by the index of its LED. For "Pad2AC", the child "Pad2ACS" has k =
            // 1, LED 32 and channel 1.
            EXPECT_EQ(page.getAssignmentByID(makeColorChildId(c.nFirstLED + k)), child) << c.strName << k;
            EXPECT_EQ(child->getControlID(), std::string(c.strName) + suffixes[k]);
            EXPECT_EQ(child->getChannel(), k) << c.strName;
            EXPECT_EQ(child->getMidiID(), pad->getMidiID()) << c.strName;
        }
    }
}

TEST(DeckoraM4PageTest, PushesOutsideTheTemplateTakeTheDefaultThenInForce)
{
    for (auto behavior : {IButtonAssignment::eToggle, IButtonAssignment::eGate})
    {
        // The guard has to come before the page, which picks up the default for its pushes while
        // it is being built.
        const ButtonDefaultsGuard defaults(behavior);
        const M4::Page page(0);
        for (const char* push : {"LoopPushAC", "BrowsePush", "LoopPushBD"})
            EXPECT_EQ(page.getAssignmentByName(push)->getButtonBehavior(), behavior) << push;
        // The other buttons are toggles whatever the default.
        EXPECT_EQ(page.getAssignmentByName("Snap")->getButtonBehavior(), IButtonAssignment::eToggle);
    }
    // With toggle as the surrounding default, the map still gives its push gate, so the
    // surrounding default does not reach pages built inside a template.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eToggle);
    const M4::Map map;
    EXPECT_EQ(map.getAssignmentByName("LoopPushAC")->getButtonBehavior(), IButtonAssignment::eGate);
}

TEST(DeckoraM4MapTest, TemplateWithBasicCurrentAndMomentaryShift)
{
    const M4::Map map;
    EXPECT_EQ(map.getTypeName(), "DeckoraTrelkinM4");
    EXPECT_EQ(map.getMapName(), "Template 1");
    EXPECT_TRUE(map.queryTemplatePropertySupport(kMapPropShiftMode, false));
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropShiftMode, 0), 0u);
    EXPECT_EQ(map.getNumPageSets(), 1u);
    EXPECT_EQ(map.getNumDeviceSections(), 1u);
    const AssignmentMapCollBase* pages = map.getPages(3, 2);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPageAtIndex(0)->getPageName(), "Basic");
    EXPECT_EQ(pages->getPageAtIndex(1)->getPageName(), "Shift");
    EXPECT_EQ(pages->getCurrentPageIndex(), 0u);
    // An "empty" map is not blank: its text matches that of a newly built template, assignments
    // included.
    EXPECT_EQ(templateText(*map.createEmptyMap()), templateText(map));
}

TEST(DeckoraM4MapTest, ShiftPageElementWithoutAnAssignmentKeepsTheBasicNumber)
{
    std::string text = templateText(M4::Map());
    // The "Shift" page's "SyncA" (81) is left out of the file.
    const auto shiftPage = text.find("<page name=\"Shift\">");
    ASSERT_NE(shiftPage, std::string::npos);
    ASSERT_TRUE(eraseAssignmentElement(text, "SyncA", shiftPage));
    ASSERT_NE(text.find("id=\"SyncA\""), std::string::npos); // the "Basic" one stays

    M4::Map read;
    ASSERT_TRUE(readTemplateText(read, text));
    const AssignmentMapCollBase& pages = *read.getPages(0, 0);
    ASSERT_EQ(pages.getPageCount(), 2u);
    // 29 is the Basic number (81 - 52). An element missing from the Shift page thus falls back to
    // the Basic content and not to the factory Shift number, while "SyncB" takes 82 from the text.
    EXPECT_EQ(pages.getPageAtIndex(1)->getAssignmentByName("SyncA")->getMidiID(), 29);
    EXPECT_EQ(pages.getPageAtIndex(1)->getAssignmentByName("SyncB")->getMidiID(), 82);
}

TEST(DeckoraM4MapTest, MixerNamesAreShownWithoutTheirLastLetter)
{
    // The last letter goes only from certain mixer names that end in AC or BD. "Pad1AC", "DwAC"
    // and "LoopPushAC" have such an ending but another beginning; "GainBC" has the beginning but
    // not the ending. "C" and the empty name are shorter than the ending and must come back
    // unchanged.
    const struct
    {
        const char* strName;
        const char* strShown;
        bool bChanged;
    } cases[] = {
        {"GainAC", "GainA", true},
        {"LoopBD", "LoopB", true},
        {"FaderAC", "FaderA", true},
        {"FX1AC", "FX1A", true},
        {"FilterBD", "FilterB", true},
        {"HiBD", "HiB", true},
        {"Pad1AC", "Pad1AC", false},
        {"DwAC", "DwAC", false},
        {"FxBD", "FxBD", false},
        {"LoopPushAC", "LoopPushAC", false},
        {"MacroBD", "MacroBD", false},
        {"XFader", "XFader", false},
        {"C", "C", false},
        {"", "", false},
        {"GainBC", "GainBC", false},
    };
    const M4::Map map;
    for (const auto& c : cases)
    {
        // The name is both input and output, so each case works on its own copy; the return value
        // tells whether it was changed.
        std::string name = c.strName;
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bChanged) << c.strName;
        EXPECT_EQ(name, c.strShown);
    }
}

/// An M4 handler bound to a fake controller laid out like the M4 (134 LEDs, palette 0), attached and
/// An M4 handler on a fake M4 (134 LEDs, palette 0).
using DeckoraM4HandlerTest = ModelHandlerTest<M4::MapHandler, M4::s_aLEDTable>;

TEST_F(DeckoraM4HandlerTest, ShiftHeldShowsShiftAndItsLED)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(led(4), 228);
    EXPECT_EQ(led(5), 128);
    // The press changes the page and lights LED 5 without an update call; the release undoes both.
    handler().press(M4::kShiftSwitch, true);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 1u);
    EXPECT_EQ(led(5), 228);
    handler().press(M4::kShiftSwitch, false);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 0u);
    EXPECT_EQ(led(5), 128);
}

TEST_F(DeckoraM4HandlerTest, NavigationSwitchesLightTheirLEDsAndReachNoAssignment)
{
    // An assignment on switch 10 would send if the switch reached it.
    handler().map().addAssignment(Deckora::DETAIL::makeButton("Nav", 100, 3), sw(10), 0, true);
    handler().press(12, true); // "RelA" does reach its assignment
    // Proves that a switch with an assignment does leave MIDI in the log, so that the empty logs
    // below mean something.
    ASSERT_FALSE(m_aController.getMidiSends().empty());
    for (unsigned s : {10u, 11u})
    {
        // Drops what earlier presses logged, because the counts below cover one press and one
        // release.
        m_aController.clearLog();
        handler().press(s, true);
        EXPECT_EQ(led(128), 228) << s;
        EXPECT_EQ(led(129), 228) << s;
        handler().press(s, false);
        EXPECT_EQ(led(128), 128) << s;
        EXPECT_EQ(led(129), 128) << s;
        EXPECT_EQ(m_aController.getLEDUpdates(), (std::vector<bool>{true, true})) << s;
        EXPECT_TRUE(m_aController.getMidiSends().empty()) << s;
    }
    // Without an LED interface the switches are still consumed.
    const auto owned = VX::HWL2::MapHandler::make<Probe<M4::MapHandler>>(nullptr, 0);
    Probe<M4::MapHandler>& unbound = *owned;
    EXPECT_TRUE(unbound.handleNavigationSwitch(10, true));
    EXPECT_TRUE(unbound.handleNavigationSwitch(11, false));
    EXPECT_FALSE(unbound.handleNavigationSwitch(12, true));
}

TEST_F(DeckoraM4HandlerTest, FixedLEDsAreDarkAfterEveryUpdate)
{
    std::vector<unsigned> dark = {0, 1, 10, 11};
    for (unsigned led = 52; led <= 93; ++led)
        dark.push_back(led);
    for (auto cause : {IMapControllerSupport::eUpdateConnection, IMapControllerSupport::eUpdateRedraw})
    {
        // Set to 99 before each update, so that 0 shows the update itself wrote the LED; a plain
        // redraw has to do it as well.
        for (unsigned d : dark)
            m_aController.setLEDLevelByte(d, 99);
        handler().update(cause);
        for (unsigned d : dark)
            EXPECT_EQ(led(d), 0) << d;
    }
}

TEST_F(DeckoraM4HandlerTest, ButtonLEDsFollowTheirAssignments)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    // "RelA" lights a pair of LEDs, 17 and 18, which follow it together.
    EXPECT_EQ(led(17), 128);
    EXPECT_EQ(led(18), 128);
    EXPECT_EQ(led(2), 128);    // "Snap"
    handler().press(12, true); // "RelA" toggled on
    handler().press(12, false);
    assignment("Snap").setEnabled(false);
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(17), 228);
    EXPECT_EQ(led(18), 228);
    EXPECT_EQ(led(2), 0);

    const std::size_t sent = m_aController.getLEDUpdates().size();
    handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(m_aController.getLEDUpdates().size(), sent);
}

TEST_F(DeckoraM4HandlerTest, PadInColourMode3ShowsTheHostsColour)
{
    // The host value packs colour and state: the low five bits are the colour, the bits above them
    // the state. 0x45 is 2 * 32 + 5, so colour 5 and state 2. 0x7F gives colour 31, which is held
    // at 18, and state 3.
    const struct
    {
        unsigned char nHostValue;
        LEDColor nColour;
        LEDState nState;
    } cases[] = {{0x45, 5, 2}, {31, 18, 0}, {0x7F, 18, 3}, {0x20, 0, 1}};
    // A toggle pad keeps no host value: the user makes it a gate button to follow the host.
    Assignment& pad = assignment("Pad1BD");
    pad.setButtonBehavior(IButtonAssignment::eGate);
    // The mode is set on the first child, which holds the colour settings for the whole pad.
    pad.getChildren()[0]->setLEDColorMode(ILEDProperties::eIndexed);
    for (const auto& c : cases)
    {
        handler().hostMidi({controlChange(3, 48, c.nHostValue)});
        handler().update(IMapControllerSupport::eUpdateValues);
        // The reference controller is given the expected colour directly, so the RGB values need
        // not be written out.
        m_aReference.setLEDColor(40, c.nColour, c.nState);
        EXPECT_EQ(rgb(40), referenceRGB(40)) << int(c.nHostValue);
    }
}

TEST_F(DeckoraM4HandlerTest, PadColourModes)
{
    // In eSingle the on index gives the colour, dimmed while off and lit while on; in eDual the
    // off state shows palette entry 1, lit. An index of 40 is held at 18, and a disabled pad is
    // black.
    const struct
    {
        const char* strCase;
        ILEDProperties::eLEDColorMode eMode;
        unsigned nOnIndex;
        bool bOn;
        bool bEnabled;
        std::array<std::uint8_t, 3> aExpected;
    } cases[] = {
        {"mode 0 off", ILEDProperties::eSingle, 2, false, true, bytesOf(palette()[2].m_nDimmed)},
        {"mode 0 on", ILEDProperties::eSingle, 2, true, true, bytesOf(palette()[2].m_nLit)},
        {"mode 0 on, white", ILEDProperties::eSingle, 18, true, true, bytesOf(palette()[18].m_nLit)},
        {"mode 0, index beyond white", ILEDProperties::eSingle, 40, true, true,
         bytesOf(palette()[18].m_nLit)},
        {"mode 1 on", ILEDProperties::eDual, 6, true, true, bytesOf(palette()[6].m_nLit)},
        {"mode 1 off", ILEDProperties::eDual, 6, false, true, bytesOf(palette()[1].m_nLit)},
        {"disabled", ILEDProperties::eSingle, 2, true, false, {0, 0, 0}},
    };
    Assignment& pad = assignment("Pad1AC");
    for (const auto& c : cases)
    {
        pad.setEnabled(c.bEnabled);
        Assignment& first = *pad.getChildren()[0];
        first.setLEDColorMode(c.eMode);
        first.setLEDOnColorIndex(c.nOnIndex);
        // The toggle state carries over from case to case, so the switch is pressed only where it
        // differs: "mode 1 off" follows an "on" case and needs one press and release.
        if (pad.isButtonLEDOn() != c.bOn)
        {
            handler().press(26, true); // toggles
            handler().press(26, false);
        }
        handler().update(IMapControllerSupport::eUpdateValues);
        EXPECT_EQ(rgb(28), c.aExpected) << c.strCase;
    }

    // A pad with fewer than three colour children (a global one on the same switch, found first) leaves
    // the LED as it is, also while it is disabled... but a disabled one is black.
    pad.setEnabled(true);
    handler().update(IMapControllerSupport::eUpdateValues);
    // Taken after the pad is enabled again, as the last case left it black.
    const auto before = rgb(28);
    Assignment* single = Deckora::DETAIL::makeButton("OneChild", 100, 3, IButtonAssignment::eToggle);
    handler().map().addAssignment(single, sw(26), 0, true);
    AssignmentMap::DefaultColorInfo indexed;
    AssignmentMap::RGBLedIds leds;
    leds.aIds[0] = 28;
    handler().map().addRGBChildAssignments(single, indexed, leds, 3);
    ASSERT_EQ(single->getChildren().size(), 1u);
    // Toggles "OneChild", so an update that did paint from it would have a new state to show.
    handler().press(26, true);
    handler().press(26, false);
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(rgb(28), before);
    single->setEnabled(false);
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(rgb(28), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

} // namespace

} // namespace DeckoraM4MapTests
