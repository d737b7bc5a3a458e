/*
 * Checks how the R3 map is written as a template, read back and shown on LEDs. The map tests turn
 * a map into XML text, inspect or edit it through pugixml and feed it to readTemplateText() again,
 * so the helpers convert between map, document and text. Other tests build single pages from a
 * hint number and look up their assignments. The handler tests use a fixture that ties a map
 * handler to a fake controller: properties, presses or host MIDI go in, update() runs, and the LED
 * levels are then read from the controller.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DeckoraR3MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace R3 = VX::HWL2::Deckora::TrelkinR3;
using IA = IAssignment;

/// The "hint" texts and page names of a page-set element, in order.
struct tSetContent
{
    // Kept as text, so a missing current_index shows as an empty string and not as 0.
    std::string strCurrent;
    std::vector<std::string> vecHints;
    std::vector<std::string> vecNames;
};

tSetContent setContent(const pugi::xml_node& set)
{
    tSetContent c;
    c.strCurrent = set.child("current_index").text().as_string();
    // One pass keeps hints and names each in document order, but not which hint stood before which
    // page.
    for (const pugi::xml_node child : set.children())
    {
        if (std::string(child.name()) == "hint")
            c.vecHints.emplace_back(child.text().as_string());
        if (std::string(child.name()) == "page")
            c.vecNames.emplace_back(child.attribute("name").value());
    }
    return c;
}

/// The template element of a map in a document of its own.
void writeInto(const ControllerMap& map, pugi::xml_document& doc)
{
    // On failure ASSERT_TRUE leaves this function only, and the caller goes on with whatever the
    // document holds. It also needs the function to return void.
    ASSERT_TRUE(doc.load_string(templateText(map).c_str(), ControllerMap::kParseFlags));
}

std::string textOf(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

TEST(DeckoraR3MapTest, FreshTemplateWritesBothDeckSetsWithHintsAndNoMixer)
{
    const R3::Map map;
    pugi::xml_document doc;
    writeInto(map, doc);
    const pugi::xml_node root = doc.child("midi-map");
    // The element is absent although the map does hold a mixer page, as the end of this test
    // shows.
    EXPECT_FALSE(root.child("pagesMixer"));
    const struct
    {
        const char* szSet;
        const char* szHint;
        const char* szPage;
    } cases[] = {{"pagesLeft", "0", "Deck A"}, {"pagesRight", "256", "Deck B"}};
    for (const auto& c : cases)
    {
        // For a set that was not written, pugixml hands over a null node. The content is then
        // empty and the comparisons below fail without a crash.
        const tSetContent content = setContent(root.child(c.szSet));
        EXPECT_EQ(content.strCurrent, "0") << c.szSet;
        EXPECT_EQ(content.vecHints, std::vector<std::string>{c.szHint}) << c.szSet;
        EXPECT_EQ(content.vecNames, std::vector<std::string>{c.szPage}) << c.szSet;
    }
    EXPECT_FALSE(map.queryTemplatePropertySupport(kMapPropShiftMode, false));
    // The mixer set keeps its one empty page, which nothing searches.
    ASSERT_EQ(map.getPages(0, 1)->getPageCount(), 1u);
    EXPECT_EQ(map.getPages(0, 1)->getPageAtIndex(0)->getAssignmentCount(), 0u);
    EXPECT_EQ(map.getPages(0, 1)->getPageAtIndex(0)->getPageName(), "empty");
}

// Bits 8 and 9 of the hint give the channel. An odd channel has the _B names in section 2, an even
// one the _A names in section 0. So 257 = 1 * 256 + 1 is channel 1, section 2, while 512 is
// channel 2 and still has "Play_A". The low bit selects other numbers: the jog wheel has 2 with
// hint 0 and 32 with hint 257. 0x10001 has bit 16 set, which does not count, and acts as hint 1.
TEST(DeckoraR3MapTest, DeckPagesByHint)
{
    const struct
    {
        unsigned nHint;
        const char* szName;
        unsigned nChannel;
        unsigned nNumber;
        ControlId nId;
        unsigned nSection;
    } cases[] = {
        {257, "JogTurn_B", 1, 32, makeControlId(ControlIdType::Jogwheel, 1), 2},
        {0, "JogTurn_A", 0, 2, makeControlId(ControlIdType::Jogwheel, 0), 0},
        {1, "LoopOut_A", 0, 54, makeControlId(ControlIdType::Switch, 5), 0},
        {256, "Cue4_B", 1, 14, makeControlId(ControlIdType::Switch, 24), 2},
        {0x10001, "TempoF_A", 0, 34, makeControlId(ControlIdType::Poti, 5), 0}, // bits 10 on ignored
        {512, "Play_A", 2, 10, makeControlId(ControlIdType::Switch, 36), 0},    // deck 2: an even deck
    };
    for (const auto& c : cases)
    {
        const R3::Page page(c.nHint);
        EXPECT_EQ(page.getAssignmentCount(), 17u) << c.nHint;
        const Assignment* a = page.getAssignmentByName(c.szName);
        ASSERT_NE(a, nullptr) << c.nHint;
        // Compares pointers: the lookups by ID and by name must end at the same object, not at two
        // equal ones.
        EXPECT_EQ(page.getAssignmentByID(c.nId), a) << c.nHint;
        EXPECT_EQ(a->getChannel(), c.nChannel) << c.nHint;
        EXPECT_EQ(a->getMidiID(), c.nNumber) << c.nHint;
        EXPECT_EQ(a->getControlSection(), c.nSection) << c.nHint;
        // The constructor argument picks the controls but is not what getHint() reports; it stays
        // 0 even for the page built with 257.
        EXPECT_EQ(page.getHint(), 0u) << c.nHint;
    }
    const R3::Page jog(257);
    const Assignment* wheel = jog.getAssignmentByName("JogTurn_B");
    EXPECT_TRUE(wheel->getTicksMode());
    EXPECT_EQ(wheel->getMidiControllerMode(), IMidiAssignment::eRelativeTwosComplement);
    EXPECT_EQ(jog.getAssignmentByName("LoopMT_B")->getMidiControllerMode(), IMidiAssignment::eAbsolute);
    EXPECT_EQ(jog.getAssignmentByName("JogPush_B")->getControlFlags(), unsigned(IA::eFlagNoOwnLED));
}

TEST(DeckoraR3MapTest, FactoryButtonsAreGateInTheTemplateAndJogPushEverywhere)
{
    const R3::Map map;
    EXPECT_EQ(map.getAssignmentByName("Play_A")->getButtonBehavior(), IButtonAssignment::eGate);
    EXPECT_EQ(map.getAssignmentByName("FX2On")->getMidiID(), 34);
    EXPECT_EQ(map.getAssignmentByName("FX2On")->getControlSection(), 2u);
    EXPECT_EQ(map.getAssignmentByName("CueMix")->getControlSection(), 2u);
    // The flags are compared as a whole, so an additional flag fails the test just as a missing
    // one does.
    EXPECT_EQ(map.getAssignmentByName("LED_B")->getControlFlags(), unsigned(IA::eFlagValueLEDs));
    EXPECT_EQ(map.getAssignmentByName("Fader_A")->getControlFlags(), unsigned(IA::eFlagFader));
    EXPECT_EQ(map.getAssignmentByName("MicEng"), nullptr);
    // Outside the template the thread's default applies to the plain buttons only.
    const R3::Page page(0);
    // Compared with the getter and not with a fixed behaviour, because the default is a setting
    // that can differ from thread to thread.
    EXPECT_EQ(page.getAssignmentByName("Play_A")->getButtonBehavior(),
              IButtonAssignment::getDefaultButtonBehaviorInternal());
    EXPECT_EQ(page.getAssignmentByName("JogPush_A")->getButtonBehavior(), IButtonAssignment::eGate);
}

/// A file made from a fresh template: pagesRight gets a second page without "hint", an index beyond its
/// pages, the mixer set a page with a foreign assignment, and the template a shift-mode property.
std::string editedTemplateText()
{
    pugi::xml_document doc;
    writeInto(R3::Map(), doc);
    pugi::xml_node root = doc.child("midi-map");
    pugi::xml_node right = root.child("pagesRight");
    right.child("current_index").text().set(5);
    // Only the page element is copied. The hint is a sibling in front of it, so the second page
    // ends up without one.
    pugi::xml_node copy = right.append_copy(right.child("page"));
    copy.attribute("name").set_value("Second");
    pugi::xml_node mixer = root.append_child("pagesMixer");
    mixer.append_child("current_index").text().set(0);
    pugi::xml_node page = mixer.append_child("page");
    page.append_attribute("name") = "Mixer";
    // Any assignment element will do here; it only has to be something a reader could wrongly take
    // into the mixer page.
    page.append_copy(right.child("page").first_child());

    // The shift-mode element as a template that carries the property writes it.
    pugi::xml_document mk2;
    writeInto(Deckora::TrelkinR3MK2::Map(), mk2);
    for (const pugi::xml_node child : mk2.child("midi-map").children())
    {
        const std::string name = child.name();
        // rfind() with position 0 is a prefix test, so all page sets are left out together with
        // "controls". What remains goes in front of the R3's own elements, and a reader meets it
        // before the page sets.
        if (name != "controls" && name.rfind("pages", 0) != 0)
            root.prepend_copy(child);
    }
    return textOf(doc);
}

TEST(DeckoraR3MapTest, ReadingCarriesHintsBoundsTheIndexAndPassesOverMixerAndShiftMode)
{
    const std::string text = editedTemplateText();
    // Without this guard the mixer checks below would also pass on a text that has no mixer set.
    ASSERT_NE(text.find("pagesMixer"), std::string::npos);
    R3::Map map;
    ASSERT_TRUE(readTemplateText(map, text));
    const AssignmentMapCollBase& right = *map.getPages(0, 2);
    ASSERT_EQ(right.getPageCount(), 2u);
    // The file says 5, but the set has pages 0 and 1 only, so the index falls back to 0.
    EXPECT_EQ(right.getCurrentPageIndex(), 0u);
    const AssignmentMap* second = right.getPageAtIndex(1);
    EXPECT_EQ(second->getPageName(), "Second");
    // The page has no hint of its own and takes over the 256 read before it. With hint 0 it would
    // have "JogTurn_A" on channel 0 instead, and this lookup would give null.
    ASSERT_NE(second->getAssignmentByName("JogTurn_B"), nullptr);
    EXPECT_EQ(second->getAssignmentByName("JogTurn_B")->getChannel(), 1);
    // The set still has its built-in page: neither the name "Mixer" nor the copied assignment came
    // in from the file.
    EXPECT_EQ(map.getPages(0, 1)->getPageAtIndex(0)->getPageName(), "empty");
    EXPECT_EQ(map.getPages(0, 1)->getPageAtIndex(0)->getAssignmentCount(), 0u);
    EXPECT_FALSE(map.queryTemplatePropertySupport(kMapPropShiftMode, false));
    EXPECT_EQ(map.getPages(0, 0)->getPageAtIndex(0)->getPageName(), "Deck A");
}

// The texts are well-formed XML whose sets stop too early. Reading still succeeds, and a page
// counts only if its page element is there: in the third case "B" is kept and the hint 257 after
// it adds nothing.
TEST(DeckoraR3MapTest, MalformedSetsKeepThePagesReadBefore)
{
    const struct
    {
        const char* szCase;
        const char* szRight;
        unsigned long nPages;
    } cases[] = {
        {"ends after wrapmode", "<pagesRight><wrapmode>0</wrapmode></pagesRight>", 0},
        {"ends after current_index", "<pagesRight><current_index>0</current_index></pagesRight>", 0},
        {"ends after a hint", "<pagesRight><hint>256</hint><page name='B'/><hint>257</hint></pagesRight>", 1},
        {"empty set", "<pagesRight/>", 0},
    };
    for (const auto& c : cases)
    {
        R3::Map map;
        const std::string text =
            std::string("<midi-map type='DeckoraTrelkinR3'>") + c.szRight + "</midi-map>";
        EXPECT_TRUE(readTemplateText(map, text)) << c.szCase;
        EXPECT_EQ(map.getPages(0, 2)->getPageCount(), c.nPages) << c.szCase;
        // The text has no pagesLeft at all, and the left set ends up empty. Reading therefore does
        // not leave the factory page "Deck A" in place.
        EXPECT_EQ(map.getPages(0, 0)->getPageCount(), 0u) << c.szCase;
    }
}

TEST(DeckoraR3MapTest, PageAddedToTheRightSetRoundTripsWithDeckAControls)
{
    R3::Map map;
    // An added page gets hint 0 whichever set it goes to, which is why deck A controls appear in
    // the right set.
    map.addPage(0, 2, "Added", false);
    pugi::xml_document doc;
    writeInto(map, doc);
    EXPECT_EQ(setContent(doc.child("midi-map").child("pagesRight")).vecHints,
              (std::vector<std::string>{"256", "0"}));

    R3::Map back;
    // The written "0" matters here: a page without a hint would take over 256 from the page before
    // it and come back with the _B controls.
    ASSERT_TRUE(readTemplateText(back, textOf(doc)));
    const AssignmentMapCollBase& right = *back.getPages(0, 2);
    ASSERT_EQ(right.getPageCount(), 2u);
    const AssignmentMap* added = right.getPageAtIndex(1);
    EXPECT_EQ(added->getPageName(), "Added");
    const Assignment* jog = added->getAssignmentByName("JogTurn_A");
    ASSERT_NE(jog, nullptr);
    EXPECT_EQ(jog->getChannel(), 0);
    EXPECT_EQ(jog->getControlSection(), 0u);
    EXPECT_EQ(added->getAssignmentByName("JogTurn_B"), nullptr);
    // Comparing the full texts also covers whatever else the template carries, beyond the few
    // values checked above.
    EXPECT_EQ(templateText(back), templateText(map));
}

/// An R3 handler bound to a fake controller with the R3's 61 LEDs, attached and focused.
class DeckoraR3HandlerTest : public ::testing::Test
{
protected:
    // The members are already built when this body runs, so the handler exists and knows its
    // controller.
    DeckoraR3HandlerTest() { m_pHandler->setActive(true, true); }
    Probe<R3::MapHandler>& handler() { return *m_pHandler; }
    std::uint8_t led(std::uint32_t index) const { return m_aController.getLEDLevel(index); }
    /// The LED a switch shows on: the second LED of a hot cue, else its own.
    static std::uint32_t ledOf(unsigned button, bool second)
    {
        std::uint32_t led = 0;
        // If the second LED is wanted but the button has none, the lookup fails and the button's
        // own LED is used, so callers may pass true for any switch that has an LED.
        if (!second || !R3::getLEDForButton(button, led, true))
        {
            EXPECT_TRUE(R3::getLEDForButton(button, led, false)) << button;
        }
        return led;
    }

    // Must stay declared before the handler, which is given its address: members are built in this
    // order and destroyed in reverse, so the controller outlives the handler.
    TESTING::FakeController m_aController{61};
    VX::HWL2::MapHandler::tHandle<Probe<R3::MapHandler>> m_pHandler =
        VX::HWL2::MapHandler::make<Probe<R3::MapHandler>>(&m_aController, 0);
};

TEST_F(DeckoraR3HandlerTest, IdleShiftLevelFollowsTheBrightnesses)
{
    const struct
    {
        std::uint32_t nOn;
        std::uint32_t nOff;
        std::uint8_t nLevel;
    } cases[] = {{100, 0, 16}, {100, 100, 22}, {0, 0, 2}, {250, 4000000000u, 22}, {0, 100, 2}};
    // Values above 100 act like 100: 250 with 4000000000 gives 22, the same as 100 with 100. With
    // an on level of 0 the off level makes no difference, and both such rows give 2.
    for (const auto& c : cases)
    {
        handler().onUIntPropertyChanged(PropertyId::s_nLEDOnLevel, c.nOn);
        handler().onUIntPropertyChanged(PropertyId::s_nLEDOffLevel, c.nOff);
        handler().update(IMapControllerSupport::eUpdateRedraw);
        EXPECT_EQ(led(ledOf(R3::kLeftShiftSwitch, false)), c.nLevel) << c.nOn << " " << c.nOff;
        EXPECT_EQ(led(ledOf(R3::kRightShiftSwitch, false)), c.nLevel) << c.nOn << " " << c.nOff;
        EXPECT_EQ(R3::MapHandler::idleShiftLevel(c.nOn, c.nOff), c.nLevel);
    }
}

TEST_F(DeckoraR3HandlerTest, EachShiftPressTogglesItsSectionAndSelectsNoPage)
{
    // Gives the left set a page to switch to; with a single page the index check below could not
    // fail.
    handler().map().addPage(0, 0, "Second", false);
    const std::uint32_t left = ledOf(R3::kLeftShiftSwitch, false);
    const std::uint32_t right = ledOf(R3::kRightShiftSwitch, false);
    // The steps build on each other, so their order matters. A press flips the level between 16
    // and 228, and a release leaves it as it is.
    const struct
    {
        bool bPressed;
        std::uint8_t nLeft;
    } steps[] = {{true, 228}, {false, 228}, {true, 16}, {false, 16}, {true, 228}};
    for (const auto& s : steps)
    {
        handler().press(R3::kLeftShiftSwitch, s.bPressed);
        handler().update(IMapControllerSupport::eUpdateRedraw);
        EXPECT_EQ(led(left), s.nLeft);
        EXPECT_EQ(led(right), 16);
        EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 0u);
    }
}

TEST_F(DeckoraR3HandlerTest, ButtonLEDsDarkLEDsAndAFlushEveryTime)
{
    const std::uint32_t dark[] = {8, 9, 10, 11, 40, 41, 42, 43, 48, 50};
    // Starts these LEDs at a level other than 0, so that reading 0 later proves the handler wrote
    // them.
    for (const std::uint32_t l : dark)
        m_aController.setLEDLevelByte(l, 99);
    // The host still sends 127 for this button below. Its LED must stay at 0 all the same, which
    // differs from the 128 of an enabled button that is off.
    handler().map().getAssignmentByName("Play_A")->setEnabled(false);
    handler().hostMidi({controlChange(0, 10, 127), controlChange(1, 11, 127)}); // Play_A, Cue1_B on
    m_aController.clearLog();
    // The second and third update find nothing changed, yet each must add its own entry to the
    // update log, three in all.
    for (int i = 0; i < 3; ++i)
        handler().update(IMapControllerSupport::eUpdateValues);
    for (const std::uint32_t l : dark)
        EXPECT_EQ(led(l), 0) << l;
    EXPECT_EQ(led(ledOf(36, true)), 0);   // disabled "Play_A"
    EXPECT_EQ(led(ledOf(27, true)), 228); // "Cue1_B" on its second LED
    EXPECT_NE(ledOf(27, true), ledOf(27, false));
    EXPECT_EQ(led(ledOf(28, true)), 128); // "Play_B" off
    EXPECT_EQ(m_aController.getLEDUpdates(), std::vector<bool>(3, false));
}

} // namespace

} // namespace DeckoraR3MapTests
