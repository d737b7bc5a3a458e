/*
 * Checks the P4's factory assignments, its template text and the live output of its handler. The
 * page tests build a page from a single number, the map tests write a template to text and read it
 * back, and the handler tests drive a probe bound to a fake controller. In the handler tests,
 * input arrives as switch presses or host MIDI, and LED or display checks follow a call to
 * `update`, so the order is change, update, compare. Page switching is checked straight after the
 * press, without an update.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/LEDFeedback.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace DeckoraP4MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace P4 = VX::HWL2::Deckora::TrelkinP4;
using IA = IAssignment;

// The same number also indexes `press` and `getLEDForButton`: 27 means "Sync" in the factory
// table, in the LED lookup and in the simulated press.
constexpr ControlId sw(unsigned n)
{
    return makeControlId(ControlIdType::Switch, n);
}

/// A fake controller with the P4's LEDs: its LED layout and control LEDs from the model's table.
void layOutLikeP4(TESTING::FakeController& controller)
{
    for (std::uint32_t led = 0; led < 80; ++led)
    {
        LEDInfo info;
        // The index is an input: `getLEDInfo` fills in the rest for that LED. A fresh `LEDInfo` in
        // each round keeps one LED's description from leaking into the next, and an LED the model
        // doesn't describe gets no layout.
        info.index = led;
        if (P4::getLEDInfo(info))
            controller.setLEDLayout(info);
    }
    for (std::uint32_t s = 0; s < 32; ++s)
    {
        LEDInfo info;
        if (P4::getLEDForControl(eControlTypeSwitch, s, info))
            controller.setControlLED(eControlTypeSwitch, s, info);
    }
    // Must match the digit count of the `FakeLEDDisplay` that the segment test builds for
    // comparison, which is also 3.
    controller.setLEDDisplayCount(3);
}

// One control's expected assignment. Only the controller number differs between the two pages, so
// it has two fields, while type, control ID and flags are compared with both pages.
struct tFactoryCase
{
    const char* strName;
    IA::eType eType;
    ControlId nId;
    unsigned nBasic;
    unsigned nShift;
    unsigned nFlags;
};

// The distance from the basic to the shift number isn't constant, so both are spelled out: "Sync"
// goes from 12 to 51 (39 up), "Mute1" from 37 to 74 (37 up) and "PadA1" from 10 to 51 (41 up).
// Numbers aren't unique within a page either: "Sync" and "PadA3" share 12, and "DialTurn" and
// "7Segment" share 41.
const tFactoryCase s_aFactoryCases[] = {
    {"Sync", IA::eButton, sw(27), 12, 51, 0},
    {"Quant", IA::eButton, sw(26), 13, 52, 0},
    {"Capture", IA::eButton, sw(25), 14, 53, 0},
    {"Reverse", IA::eButton, sw(22), 15, 54, 0},
    {"Type", IA::eButton, sw(21), 16, 55, 0},
    {"Size", IA::eButton, sw(20), 17, 56, 0},
    {"Browse", IA::eButton, sw(19), 18, 57, 0},
    {"Mute1", IA::eButton, sw(31), 37, 74, 0},
    {"Mute4", IA::eButton, sw(28), 40, 77, 0},
    {"DialTurn", IA::eWheel, makeControlId(ControlIdType::Encoder, 0), 41, 78, 0},
    {"DialPush", IA::eButton, sw(18), 42, 79, 0x20},
    {"Filter1", IA::eKnob, makeControlId(ControlIdType::Poti, 0), 2, 43, 0},
    {"Filter4", IA::eKnob, makeControlId(ControlIdType::Poti, 3), 5, 46, 0},
    {"Volume1", IA::eKnob, makeControlId(ControlIdType::Poti, 4), 6, 47, 0},
    {"Volume4", IA::eKnob, makeControlId(ControlIdType::Poti, 7), 9, 50, 0},
    {"7Segment", IA::eKnob, makeControlId(ControlIdType::Poti, 8), 41, 78, 0x82},
    {"PadA1", IA::eButton, sw(7), 10, 51, 0},
    {"PadA3", IA::eButton, sw(5), 12, 53, 0},
    {"PadC1", IA::eButton, sw(15), 18, 59, 0},
    {"PadD4", IA::eButton, sw(8), 25, 66, 0},
};

TEST(DeckoraP4PageTest, FactoryTableOnBothPages)
{
    const P4::Page basic(0);
    const P4::Page shift(1);
    for (const tFactoryCase& c : s_aFactoryCases)
    {
        for (const auto* page : {&basic, &shift})
        {
            // Looked up by name here and by control ID just below; both must yield the same
            // object, which proves that the page's two indexes agree. The assertion stops the test
            // before a null pointer is used.
            const Assignment* a = page->getAssignmentByName(c.strName);
            ASSERT_NE(a, nullptr) << c.strName;
            EXPECT_EQ(page->getAssignmentByID(c.nId), a) << c.strName;
            EXPECT_EQ(a->getType(), c.eType) << c.strName;
            EXPECT_EQ(a->getMidiType(), IMidiAssignment::eControlChange) << c.strName;
            EXPECT_EQ(a->getMidiID(), page == &basic ? c.nBasic : c.nShift) << c.strName;
            EXPECT_EQ(a->getChannel(), 12) << c.strName;
            EXPECT_EQ(a->getControlFlags(), c.nFlags) << c.strName;
            EXPECT_TRUE(a->isEnabled()) << c.strName;
            if (c.eType == IA::eButton)
            {
                EXPECT_EQ(a->getButtonBehavior(), IButtonAssignment::eGate) << c.strName;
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
    }
    // The shift button has no assignment, nor has its name.
    EXPECT_EQ(basic.getAssignmentByID(sw(P4::kShiftSwitch)), nullptr);
    EXPECT_EQ(basic.getAssignmentByName(P4::BUTTON_04_ID), nullptr);
}

// Pads own three consecutive LEDs each, starting at 24: "PadA2" starts at 24 + 3 = 27 and "PadD4",
// the sixteenth, at 24 + 15 * 3 = 69. The children don't follow that order. The first sits on the
// second LED, the second on the third and the third on the first, hence 25, 26, 24 for "PadA1".
TEST(DeckoraP4PageTest, PadsGetHSBChildrenOnTheirLEDs)
{
    const P4::Page page(0);
    const struct
    {
        const char* strName;
        unsigned aLEDs[3];
    } cases[] = {{"PadA1", {25, 26, 24}}, {"PadA2", {28, 29, 27}}, {"PadD4", {70, 71, 69}}};
    for (const auto& c : cases)
    {
        const Assignment* pad = page.getAssignmentByName(c.strName);
        ASSERT_NE(pad, nullptr);
        ASSERT_EQ(pad->getChildren().size(), 3u) << c.strName;
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(page.getAssignmentByID(makeColorChildId(c.aLEDs[i])), pad->getChildren()[i])
                << c.strName << " child " << i;
    }
}

// The page argument packs two values: the lowest bit picks basic or shift, and bits 8 and 9 hold
// the unit, which is added to channel 12. So 0x301 is the shift page of unit 3, on channel 12 + 3
// = 15, while 0x400 sets only bit 10 and gives the same result as 0.
TEST(DeckoraP4PageTest, UnitBitsChooseTheChannelAndOtherBitsAreIgnored)
{
    const P4::Page shiftUnit3(0x301);
    EXPECT_EQ(shiftUnit3.getAssignmentByName("Sync")->getMidiID(), 51);
    EXPECT_EQ(shiftUnit3.getAssignmentByName("Sync")->getChannel(), 15);
    const P4::Page basicBit10(0x400);
    EXPECT_EQ(basicBit10.getAssignmentByName("Sync")->getMidiID(), 12);
    EXPECT_EQ(basicBit10.getAssignmentByName("PadD4")->getChannel(), 12);
}

TEST(DeckoraP4MapTest, TemplateHasBasicCurrentAndShiftOnTheUnitsChannel)
{
    const P4::Map map(2);
    EXPECT_EQ(map.getTypeName(), "DeckoraTrelkinP4");
    EXPECT_EQ(map.getMapName(), "Template 1");
    EXPECT_EQ(map.getTemplateIntegerProperty(kMapPropShiftMode, 0), 0u);
    // There is just one page set, so the section and set arguments don't matter: even 5 and 7 must
    // return it rather than null.
    const AssignmentMapCollBase* pages = map.getPages(5, 7);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPageAtIndex(0)->getPageName(), "Basic");
    EXPECT_EQ(pages->getPageAtIndex(1)->getPageName(), "Shift");
    EXPECT_EQ(pages->getCurrentPageIndex(), 0u);
    EXPECT_EQ(pages->getPageAtIndex(1)->getAssignmentByName("Mute1")->getMidiID(), 74);
    // Unit 2 moves the channel from 12 to 14, on the shift page as well.
    EXPECT_EQ(pages->getPageAtIndex(1)->getAssignmentByName("Mute1")->getChannel(), 14);
    EXPECT_EQ(map.getNumPageSets(), 1u);
    EXPECT_EQ(map.getNumDeviceSections(), 1u);
}

TEST(DeckoraP4MapTest, KnobsOfPagesReadComeBackAbsoluteGlobalsKeepTheirs)
{
    // New knobs are relative (flavour 0); the global one stays so through a read, the pages' knobs are
    // absolute after it whatever the template held when it was written.
    auto makeMap = []
    {
        // Both the written and the read map need the extra global knob, so that the read has an
        // assignment of that name to apply the element to.
        auto map = std::make_unique<P4::Map>(0);
        map->addAssignment(new Assignment(IA::eKnob, "GlobalKnob"), makeControlId(ControlIdType::Poti, 20), 0,
                           true);
        return map;
    };
    auto written = makeMap();
    // Puts a non-factory kind into the text on both pages. Without this the pages' knobs would be
    // absolute in the file already, and the check after the read couldn't tell a forced value from
    // one merely read.
    for (unsigned long i = 0; i < 2; ++i)
        written->getPageSet().getPageAtIndex(i)->getAssignmentByName("Filter1")->setKnobKind(
            IKnobAssignment::eEndless);
    const std::string text = templateText(*written);

    auto read = makeMap();
    ASSERT_EQ(read->getAssignmentByName("GlobalKnob")->getKnobKind(), IKnobAssignment::eEndless);
    ASSERT_TRUE(readTemplateText(*read, text));
    EXPECT_EQ(read->getAssignmentByName("GlobalKnob")->getKnobKind(), IKnobAssignment::eEndless);
    for (unsigned long i = 0; i < 2; ++i)
        read->getPageSet().getPageAtIndex(i)->forEachAssignment(
            [i](Assignment& a)
            {
                if (a.getType() == IA::eKnob)
                {
                    EXPECT_EQ(a.getKnobKind(), IKnobAssignment::eAbsoluteControl)
                        << a.getControlID() << " " << i;
                }
            });
}

TEST(DeckoraP4MapTest, ChangeAssignmentsVisitsGlobalsAndEveryPage)
{
    P4::Map map(0);
    map.addAssignment(new Assignment(IA::eKnob, "GlobalKnob"), makeControlId(ControlIdType::Poti, 20), 0,
                      true);
    // Page 1 isn't the current page, so a change that reached only the current one would leave
    // this knob endless and fail below.
    map.getPageSet().getPageAtIndex(1)->getAssignmentByName("Volume3")->setKnobKind(
        IKnobAssignment::eEndless);
    map.changeAssignments(P4::DETAIL::AdjustKnobFlavour());
    EXPECT_EQ(map.getAssignmentByName("GlobalKnob")->getKnobKind(), IKnobAssignment::eAbsoluteControl);
    EXPECT_EQ(map.getPageSet().getPageAtIndex(1)->getAssignmentByName("Volume3")->getKnobKind(),
              IKnobAssignment::eAbsoluteControl);
    // The modifier leaves other types alone.
    EXPECT_EQ(map.getAssignmentByName("DialTurn")->getType(), IA::eWheel);
}

// The name is replaced in place and the return value says whether it changed. "DialPush" shows the
// other outcome: false, with the string untouched.
TEST(DeckoraP4MapTest, DialTurnIsShownAsDial)
{
    const P4::Map map(0);
    std::string name = "DialTurn";
    EXPECT_TRUE(map.getAssignmentDisplayName(name));
    EXPECT_EQ(name, "Dial");
    name = "DialPush";
    EXPECT_FALSE(map.getAssignmentDisplayName(name));
    EXPECT_EQ(name, "DialPush");
}

TEST(DeckoraP4MapTest, ElementsOfUnknownNamesAreSkippedAndNotWrittenBack)
{
    P4::Map map(0);
    std::string text = templateText(map);
    const std::string anchor = "<page name=\"Basic\">";
    const auto at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    // Goes in right after the opening tag, ahead of the page's own elements, so the test also
    // shows that an unknown element doesn't stop those after it from being read.
    text.insert(at + anchor.size(),
                "<button id=\"Shift\" midi-id=\"99\"/><knob id=\"Left D/W\" midi-id=\"98\"/>");
    ASSERT_TRUE(readTemplateText(map, text));
    const std::string again = templateText(map);
    EXPECT_EQ(again.find("id=\"Shift\""), std::string::npos);
    EXPECT_EQ(again.find("Left D/W"), std::string::npos);
    // Comparing with a newly built map is stricter than the two searches above: it also proves
    // that the rest of the template survived the round trip unchanged.
    EXPECT_EQ(again, templateText(P4::Map(0)));
}

/// A P4 handler of unit 0 bound to a fake P4, attached and focused.
class DeckoraP4HandlerTest : public ::testing::Test
{
protected:
    DeckoraP4HandlerTest()
    {
        layOutLikeP4(m_aController);
        m_pHandler = VX::HWL2::MapHandler::make<Probe<P4::MapHandler>>(&m_aController, 0);
        m_pHandler->setActive(true, true);
    }
    Probe<P4::MapHandler>& handler() { return *m_pHandler; }
    Assignment& assignment(const char* name) { return *handler().map().getAssignmentByName(name); }
    std::uint8_t led(std::uint32_t index) const { return m_aController.getLEDLevel(index); }

    // Declared before the handler, which holds a pointer to it. Members are destroyed in reverse
    // order, so the handler goes first and never outlives its controller.
    TESTING::FakeController m_aController{80};
    VX::HWL2::MapHandler::tHandle<Probe<P4::MapHandler>> m_pHandler;
};

TEST_F(DeckoraP4HandlerTest, ShiftLEDIsLitAfterEveryUpdate)
{
    for (auto cause : {IMapControllerSupport::eUpdateConnection, IMapControllerSupport::eUpdatePage,
                       IMapControllerSupport::eUpdateRedraw})
    {
        // Darkens the LED before each update, so that a level of 228 can only come from that
        // update and not from the previous cause.
        m_aController.setLEDLevelByte(20, 0);
        handler().update(cause);
        EXPECT_EQ(led(20), 228);
    }
    handler().press(P4::kShiftSwitch, true);
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(20), 228);
}

// Walks through the three levels of a plain button: 128 when enabled but off, 228 when the host
// has switched it on, and 0 when disabled. A mute button drives two LEDs, chosen by the last
// argument of `getLEDForButton`, and both must show the same level.
TEST_F(DeckoraP4HandlerTest, ButtonLEDsFollowTheirAssignments)
{
    std::uint32_t syncLED = 0;
    ASSERT_TRUE(P4::getLEDForButton(27, syncLED, false));
    std::uint32_t muteFirst = 0;
    std::uint32_t muteSecond = 0;
    ASSERT_TRUE(P4::getLEDForButton(31, muteFirst, false));
    ASSERT_TRUE(P4::getLEDForButton(31, muteSecond, true));
    ASSERT_NE(muteFirst, muteSecond);

    handler().update(IMapControllerSupport::eUpdateConnection);
    EXPECT_EQ(led(syncLED), 128);
    EXPECT_EQ(led(muteFirst), 128);
    EXPECT_EQ(led(muteSecond), 128);

    assignment("Sync").setEnabled(false);
    handler().hostMidi({controlChange(12, 37, 127)}); // "Mute1" on
    handler().update(IMapControllerSupport::eUpdateValues);
    EXPECT_EQ(led(syncLED), 0);
    EXPECT_EQ(led(muteFirst), 228);
    EXPECT_EQ(led(muteSecond), 228);
}

TEST_F(DeckoraP4HandlerTest, LEDsAreSentOnlyWhenOneChanged)
{
    // Held as a copy, so its size still tells how many sends there were before the redraw. Equal
    // sizes afterwards mean that the redraw computed the same levels and sent nothing.
    handler().update(IMapControllerSupport::eUpdateConnection);
    const auto sent = m_aController.getLEDUpdates();
    ASSERT_FALSE(sent.empty());
    EXPECT_FALSE(sent.back());
    handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(m_aController.getLEDUpdates().size(), sent.size());
}

TEST_F(DeckoraP4HandlerTest, PadColourAndSegmentDisplayFollowTheHost)
{
    handler().update(IMapControllerSupport::eUpdateConnection);
    LEDInfo padInfo;
    ASSERT_TRUE(P4::getLEDForControl(eControlTypeSwitch, 7, padInfo));
    const auto before = m_aController.getLEDLevels();

    // "PadA1" switched on (its on colour replaces the off colour) and the display's value 42, both by
    // the host.
    handler().hostMidi({controlChange(12, 10, 127), controlChange(12, 41, 42)});
    handler().update(IMapControllerSupport::eUpdateValues);
    const auto after = m_aController.getLEDLevels();
    // Asks only that one of the pad's three levels moved, not for a certain colour, so the test
    // doesn't depend on the palette's contents.
    bool padLit = false;
    for (unsigned i = 0; i < 3; ++i)
        padLit = padLit || after[padInfo.index + i] != before[padInfo.index + i];
    EXPECT_TRUE(padLit);

    // The expected segments come from the same assignment, rendered to a separate display, so no
    // digit patterns are written down here. The last check rules out a match between two blank
    // displays.
    TESTING::FakeLEDDisplay expected(3);
    LEDFeedback::animateLedSegments(handler().map().getAssignmentByName("7Segment"), &expected, 0);
    EXPECT_EQ(m_aController.getFakeLEDDisplay()->getSegments(), expected.getSegments());
    EXPECT_NE(expected.getSegments(), std::vector<std::uint8_t>(3, 0));
}

// Shift moves to page 1 only while held. A button still down at that moment would otherwise stay
// on at the host, because its later release would belong to the other page and number.
TEST_F(DeckoraP4HandlerTest, ShiftIsMomentaryAndReleasesHeldButtonsOfTheOldPage)
{
    const AssignmentMapCollBase& pages = *handler().map().getPages(0, 0);
    handler().press(27, true); // "Sync" held on "Basic"
    // Drops the message sent by the press itself, leaving only what the page change sends.
    m_aController.clearLog();
    handler().press(P4::kShiftSwitch, true);
    EXPECT_EQ(pages.getCurrentPageIndex(), 1u);
    bool released = false;
    // Looks for the release under the number of the old page: status 0xBC is a control change on
    // channel 12, and 12 is the basic number of "Sync". Its shift number, 51, would not count.
    for (const auto& send : m_aController.getMidiSends())
        for (const MIDI::Event& e : send.m_vecEvents)
            released = released || (e.status == 0xBC && e.data1 == 12 && e.data2 == 0);
    EXPECT_TRUE(released);
    handler().press(P4::kShiftSwitch, false);
    EXPECT_EQ(pages.getCurrentPageIndex(), 0u);
}

} // namespace

} // namespace DeckoraP4MapTests
