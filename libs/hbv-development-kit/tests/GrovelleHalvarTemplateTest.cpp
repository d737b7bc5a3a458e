/*
 * Builds Halvar templates and pages and compares them with the content, colours, names and
 * template text expected of them. The page tests construct knob, group, master and jogwheel pages
 * straight from a hint number, while the map tests go through a whole template and its four page
 * sets. Reading and writing are checked by sending pages or maps through pugixml and comparing the
 * result, often as complete text. The button defaults that constructors change are shared state,
 * so one test checks that they are restored and another builds templates on several threads at
 * once.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GrovelleHalvarTemplateTests
{
namespace
{

using namespace VX::HWL2;
using VX::HWL2::DJTEST::readTemplateText;
using VX::HWL2::DJTEST::templateText;
namespace Halvar = VX::HWL2::GrovelleHalvar;

// Gives the id that a page or map stores for switch number i, so that expectations can be written
// with bare switch numbers.
ControlId sw(unsigned i)
{
    return makeControlId(ControlIdType::Switch, i);
}

/// The LED numbers of an assignment's colour children.
std::vector<unsigned> childLEDs(const Assignment& a)
{
    // A control id holds a type as well as an index, so the index is taken out before it is
    // stored. The order of the children is kept, because the tests compare the whole vector with
    // red, green and blue in sequence.
    std::vector<unsigned> leds;
    for (const Assignment* child : a.getChildren())
        leds.push_back(getControlIdIndex(child->getControlIndex()));
    return leds;
}

/// Writes a page element with `write` and reads it into `target`.
template <class TPage>
bool roundTrip(const TPage& page, TPage& target, bool withLiveState)
{
    // The page appends its own element below a helper root, and the target then reads the first
    // child of that root. The same live-state flag goes to both sides, so the text is read the way
    // it was written. The result is that of the read alone.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    page.write(root, withLiveState);
    return target.read(root.first_child(), withLiveState);
}

// Callers must keep the returned document in a variable while they use its nodes, since pugixml
// nodes are only handles into it. Text that does not parse fails the test through the expectation,
// but the function still returns.
pugi::xml_document pageElement(const std::string& text)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    return doc;
}

TEST(GrovelleHalvarTemplateTest, KnobPageFactoryContent)
{
    // The switches under the eight buttons do not run in sequence: "Button1" is switch 64,
    // "Button2" is 71 and "Button8" is 67.
    const unsigned switches[8] = {64, 71, 70, 65, 69, 66, 68, 67};
    for (unsigned type : {0u, 1u})
    {
        // The two page types hold the same 24 controls: eight buttons, eight knobs and eight knob
        // caps. They differ in MIDI numbers, in the display column of the buttons and in whether
        // the caps are enabled.
        const bool second = type == 1;
        const Halvar::Knob page(type);
        EXPECT_EQ(page.getHint(), type);
        EXPECT_EQ(page.getAssignmentCount(), 24u);
        for (unsigned k = 0; k < 8; ++k)
        {
            const std::string n = std::to_string(k + 1);
            const Assignment* button = page.getAssignmentByName("Button" + n);
            const Assignment* knob = page.getAssignmentByName("EncoderKnob" + n);
            const Assignment* cap = page.getAssignmentByName("ButtonKnobCap" + n);
            // A missing control ends the test here, because the lines below dereference all three
            // pointers.
            ASSERT_TRUE(button != nullptr && knob != nullptr && cap != nullptr) << type << " " << k;
            EXPECT_EQ(page.getAssignmentByID(sw(switches[k])), button);
            // Buttons take 46 to 53 on the first page and 54 to 61 on the second, directly after
            // the numbers used by the knobs and caps of both pages.
            EXPECT_EQ(button->getMidiID(), (second ? 54u : 46u) + k);
            EXPECT_EQ(button->getDisplayColumn(), second ? Assignment::kNoDisplayColumn : k);
            EXPECT_TRUE(button->getLEDOnIfDown());
            EXPECT_EQ(button->getButtonBehavior(), IButtonAssignment::eToggle);
            EXPECT_EQ(page.getAssignmentByID(makeControlId(ControlIdType::Poti, k)), knob);
            // Knobs and caps share one run of numbers in pairs, hence the step of two. On the
            // first page knob 1 has 14 and its cap 15, and knob 8 has 28 and its cap 29; the
            // second page goes on from 30 to 45.
            EXPECT_EQ(knob->getMidiID(), (second ? 30u : 14u) + 2 * k);
            EXPECT_EQ(knob->getDisplayColumn(), k);
            EXPECT_EQ(page.getAssignmentByID(sw(88 + k)), cap);
            EXPECT_EQ(cap->getMidiID(), (second ? 31u : 15u) + 2 * k);
            // The caps exist on both pages but are enabled on the second page alone.
            EXPECT_EQ(cap->isEnabled(), second);
            EXPECT_TRUE(cap->hasControlFlag(IAssignment::eFlagTouchNoLED));
            EXPECT_EQ(cap->getDisplayColumn(), Assignment::kNoDisplayColumn);
        }
    }
    // A type other than 0 and 1 gives a page without assignments, whose column colours still have
    // the default 18.
    const Halvar::Knob empty(2);
    EXPECT_EQ(empty.getAssignmentCount(), 0u);
    EXPECT_EQ(empty.getKnobColumnColor(0), 18u);
    EXPECT_EQ(empty.getButtonColumnColor(7), 18u);
    EXPECT_FALSE(empty.isExplicitMCU());
}

TEST(GrovelleHalvarTemplateTest, KnobPageColourAttributes)
{
    // The expected colours are looked up in the same legacy palette instead of being written as
    // numbers. If the palette has no entry for the index, the expectation is the default colour
    // 18.
    eColorName legacy25 = eColorWhite;
    const unsigned expected25 =
        AssignmentColorDef::getLegacyColorNameFromDB(AssignmentColorDef::eLegacyPalette5, 25, legacy25)
            ? static_cast<unsigned>(legacy25)
            : 18u;
    eColorName legacy7 = eColorWhite;
    const unsigned expected7 =
        AssignmentColorDef::getLegacyColorNameFromDB(AssignmentColorDef::eLegacyPalette5, 7, legacy7)
            ? static_cast<unsigned>(legacy7)
            : 18u;
    // Attribute names count columns from 1, so "colorColumn3" belongs to column 2 of the getters.
    // With "-index", 7 is taken as it is while 25 goes through the legacy palette; without the
    // suffix even 7 goes through it. A "B" after the number addresses the button colour, and a
    // column 9 or a stray letter changes nothing.
    const struct
    {
        const char* szAttributes;
        unsigned nKnob3;
        unsigned nButton3;
    } cases[] = {
        {"colorColumn3-index='7'", 7, 18},
        {"colorColumn3-index='25'", expected25, 18},
        {"colorColumn3='7'", expected7, 18},
        {"colorColumn3B-index='4'", 18, 4},
        {"colorColumn9-index='4' colorColumn3x='4'", 18, 18},
    };
    for (const auto& c : cases)
    {
        Halvar::Knob page(0);
        // The flag is set beforehand so that the read has to clear it: an element without the
        // attribute must not leave the old value standing.
        page.setExplicitMCU(true);
        const auto doc = pageElement(std::string("<knob ") + c.szAttributes + "/>");
        EXPECT_TRUE(page.readSpecific(doc.first_child(), false));
        EXPECT_EQ(page.getKnobColumnColor(2), c.nKnob3) << c.szAttributes;
        EXPECT_EQ(page.getButtonColumnColor(2), c.nButton3) << c.szAttributes;
        EXPECT_FALSE(page.isExplicitMCU()) << c.szAttributes;
    }

    Halvar::Knob page(0);
    // A value of 2 counts as set. When the page is written further down, the attribute comes out
    // as "1", so the original number is not kept.
    const auto doc = pageElement("<knob explicitMCU='2'/>");
    page.readSpecific(doc.first_child(), false);
    EXPECT_TRUE(page.isExplicitMCU());
    for (unsigned k = 0; k < 8; ++k)
    {
        // Knobs get 0 to 7 and buttons 10 to 17. The ranges do not overlap and stay clear of the
        // default 18, so a swapped or unread column would show.
        page.setKnobColumnColor(k, k);
        page.setButtonColumnColor(k, 10 + k);
    }
    for (bool withLiveState : {false, true})
    {
        Halvar::Knob copy(0);
        ASSERT_TRUE(roundTrip(page, copy, withLiveState));
        for (unsigned k = 0; k < 8; ++k)
        {
            EXPECT_EQ(copy.getKnobColumnColor(k), k);
            EXPECT_EQ(copy.getButtonColumnColor(k), 10 + k);
        }
        EXPECT_TRUE(copy.isExplicitMCU());
        pugi::xml_document out;
        pugi::xml_node root = out.append_child("root");
        page.write(root, withLiveState);
        EXPECT_EQ(root.first_child().attribute("explicitMCU").as_string(), std::string("1"));
    }
}

TEST(GrovelleHalvarTemplateTest, GroupPageFactoryContent)
{
    const Halvar::Group a(0);
    // The rows of pads are numbered from the bottom while control indexes start at the top: pad 1
    // has index 12, pad 9 has 4 and pad 13 has 0. Notes follow the pad number, from 12 for pad 1
    // to 27 for pad 16. Pressure assignments have no LED children.
    const struct
    {
        const char* szName;
        unsigned nNumber;
        ControlId nId;
        std::vector<unsigned> leds;
    } pads[] = {
        {"Pad1_TRIGGER", 12, makeControlId(ControlIdType::PadHit, 12), {0, 1, 2}},
        {"Pad13_TRIGGER", 24, makeControlId(ControlIdType::PadHit, 0), {74, 75, 76}},
        {"Pad9_TRIGGER", 20, makeControlId(ControlIdType::PadHit, 4), {62, 63, 64}},
        {"Pad16_PRESSURE", 27, makeControlId(ControlIdType::PadPressure, 3), {}},
    };
    for (const auto& p : pads)
    {
        const Assignment* pad = a.getAssignmentByName(p.szName);
        ASSERT_NE(pad, nullptr) << p.szName;
        EXPECT_EQ(pad->getMidiID(), p.nNumber) << p.szName;
        EXPECT_EQ(pad->getControlIndex(), p.nId) << p.szName;
        EXPECT_EQ(childLEDs(*pad), p.leds) << p.szName;
        EXPECT_EQ(pad->getButtonBehavior(), IButtonAssignment::eGate) << p.szName;
    }
    EXPECT_EQ(a.getAssignmentByName("Pad1_TRIGGER")->getMidiType(), IMidiAssignment::eNote);
    EXPECT_EQ(a.getAssignmentByName("Pad16_PRESSURE")->getMidiType(), IMidiAssignment::ePolyPressure);
    // Sixteen pads with a trigger and a pressure assignment each make 32, and the three colour
    // children of every trigger add 48, which gives 80 in all.
    EXPECT_EQ(a.getAssignmentCount(), 32u + 16u * 3u);
    EXPECT_EQ(a.getColorIndex(), 9u);

    const Halvar::Group h(7);
    // Each page starts twelve notes above the one before, so page 7 begins at 12 + 7 × 12 = 96 and
    // its pad 16 has 96 + 15 = 111.
    EXPECT_EQ(h.getAssignmentByName("Pad1_TRIGGER")->getMidiID(), 96u);
    EXPECT_EQ(h.getAssignmentByName("Pad16_TRIGGER")->getMidiID(), 111u);

    // Hints past the last page give an empty page. 0x100 and 0x101 are included because their low
    // bytes are 0 and 1: a hint cut down to one byte would wrongly count as a valid page.
    EXPECT_EQ(Halvar::Group(0x100).getAssignmentCount(), 0u);
    EXPECT_EQ(Halvar::Group(8).getAssignmentCount(), 0u);
    EXPECT_EQ(Halvar::Master(8).getAssignmentCount(), 0u);
    EXPECT_EQ(Halvar::Master(0x101).getAssignmentCount(), 0u);
    EXPECT_EQ(Halvar::Jogwheel(6).getAssignmentCount(), 0u);

    const Halvar::Master master(3);
    const Assignment* level = master.getAssignmentByName("EncoderLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getMidiID(), 5u);
    // The channel follows the page's hint, here 3; the jogwheel page below has channel 2 for the
    // same reason.
    EXPECT_EQ(level->getChannel(), 3u);
    EXPECT_EQ(level->getControlIndex(), makeControlId(ControlIdType::Poti, 8));

    const Halvar::Jogwheel jog(2);
    const Assignment* ring = jog.getAssignmentByName("LedchainJogwheelRing");
    const Assignment* turn = jog.getAssignmentByName("DialJogwheelTurn");
    const Assignment* push = jog.getAssignmentByName("ButtonJogwheelPush");
    ASSERT_TRUE(ring != nullptr && turn != nullptr && push != nullptr);
    EXPECT_EQ(ring->getControlIndex(), makeControlId(ControlIdType::Poti, 1002));
    EXPECT_TRUE(ring->hasControlFlag(IAssignment::eFlagValueLEDs));
    EXPECT_EQ(turn->getControlIndex(), makeControlId(ControlIdType::Encoder, 0));
    EXPECT_EQ(push->getControlIndex(), sw(51));
    EXPECT_EQ(push->getChannel(), 2u);
    EXPECT_EQ(push->getMidiID(), 75u);
}

TEST(GrovelleHalvarTemplateTest, GroupColourAttributes)
{
    // "color-index" wins when both attributes are present. The largest 32-bit number in "color"
    // and an element without either attribute both leave the default 9.
    const struct
    {
        const char* szElement;
        unsigned nColour;
    } cases[] = {
        {"<group color-index='5' color='12'/>", 5},
        {"<group color='4294967295'/>", 9},
        {"<group name='x'/>", 9},
    };
    for (const auto& c : cases)
    {
        Halvar::Group page(0);
        const auto doc = pageElement(c.szElement);
        EXPECT_TRUE(page.readSpecific(doc.first_child(), false));
        EXPECT_EQ(page.getColorIndex(), c.nColour) << c.szElement;
    }
    Halvar::Group page(0);
    // 14 differs from the default 9 of a new page, so a copy that read nothing would fail.
    page.setColorIndex(14);
    for (bool withLiveState : {false, true})
    {
        Halvar::Group copy(0);
        ASSERT_TRUE(roundTrip(page, copy, withLiveState));
        EXPECT_EQ(copy.getColorIndex(), 14u);
    }
}

TEST(GrovelleHalvarTemplateTest, ConstructorsSetAndRestoreTheLEDDefault)
{
    // The checks below show a restored default only if it is off to begin with, so the test stops
    // when something else has left it on.
    ASSERT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());
    const Halvar::Map map;
    EXPECT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());
    // The controls light while held although the default is off again: they took the setting when
    // they were made, while the constructor had it switched on.
    EXPECT_TRUE(map.getAssignmentByName("ButtonMute")->getLEDOnIfDown());
    EXPECT_TRUE(map.getAssignmentByName("Pad1_TRIGGER")->getLEDOnIfDown());
    const Halvar::Group group(3);
    EXPECT_TRUE(group.getAssignmentByName("Pad5_TRIGGER")->getLEDOnIfDown());
    EXPECT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());

    // A second pass of either adjuster adds nothing.
    Halvar::Group again(0);
    const std::size_t before = again.getAssignmentCount();
    again.changeAssignments(Halvar::DETAIL::AdjustRGBAssignments(again));
    EXPECT_EQ(again.getAssignmentCount(), before);
    Halvar::Map twice;
    const std::size_t globals = twice.getAssignmentCount();
    twice.changeAssignments(Halvar::DETAIL::AdjustRGBAssignmentsOfGroupButtons(twice));
    EXPECT_EQ(twice.getAssignmentCount(), globals);
}

TEST(GrovelleHalvarTemplateTest, FactoryTemplate)
{
    Halvar::Map map;
    EXPECT_EQ(map.getMapName(), "Template 1");
    EXPECT_EQ(map.getTypeName(), "GrovelleHalvar");
    EXPECT_EQ(map.getNumPageSets(), 4u);
    // Page count and first current page of each set, in the order of the set index.
    const struct
    {
        unsigned long nCount;
        const char* szCurrent;
    } sets[] = {{2, "Knob Page 1"}, {8, "Pad Page A"}, {8, "Input 1"}, {6, "Edit"}};
    for (unsigned s = 0; s < 4; ++s)
    {
        ASSERT_NE(map.getPages(s, 0), nullptr);
        EXPECT_EQ(map.getPages(s, 0)->getPageCount(), sets[s].nCount) << s;
        EXPECT_EQ(map.getPages(s, 0)->getCurrentPage()->getPageName(), sets[s].szCurrent) << s;
        EXPECT_TRUE(map.getPagesOfTypeEnabled(s)) << s;
    }
    EXPECT_EQ(map.getPages(2, 0)->getPageAtIndex(7)->getPageName(), "Output 4");
    EXPECT_EQ(map.getPages(3, 0)->getPageAtIndex(5)->getPageName(), "Volume");

    std::size_t globals = 0;
    // The comparison adds 1 for a button and 0 for everything else, so assignments of other types
    // are visited without being counted.
    map.forEachAssignment([&](Assignment& a) { globals += a.getType() == IAssignment::eButton; });
    EXPECT_EQ(globals, 59u);
    const Assignment* e = map.getAssignmentByName("ButtonGroupE");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getMidiID(), 93u);
    EXPECT_EQ(e->getControlIndex(), sw(17));
    // Each group button has three consecutive LEDs: A starts at 106 and H, seven buttons later, at
    // 106 + 7 × 3 = 127. The plain "ButtonGroup" has no colour children in spite of its similar
    // name.
    EXPECT_EQ(childLEDs(*map.getAssignmentByName("ButtonGroupA")), (std::vector<unsigned>{106, 107, 108}));
    EXPECT_EQ(childLEDs(*map.getAssignmentByName("ButtonGroupH")), (std::vector<unsigned>{127, 128, 129}));
    EXPECT_TRUE(map.getAssignmentByName("ButtonGroup")->getChildren().empty());
    EXPECT_TRUE(map.getAssignmentByName("FSw1")->hasControlFlag(IAssignment::eFlagNoOwnLED));

    // The first set cannot be switched off; the call leaves it enabled. Set 4 is one past the end
    // and gives false and a null pointer.
    map.setPagesOfTypeEnabled(0, false);
    EXPECT_TRUE(map.getPagesOfTypeEnabled(0));
    EXPECT_FALSE(map.getPagesOfTypeEnabled(4));
    EXPECT_EQ(map.getPages(4, 0), nullptr);

    EXPECT_EQ(map.getAssignmentByName("Pad3_TRIGGER")->getMidiID(), 14u);
    // Looking up a pad by name goes through the current page of the set. On the third pad page the
    // same name gives 14 + 2 × 12 = 38.
    map.selectPage(1, 0, 2);
    EXPECT_EQ(map.getAssignmentByName("Pad3_TRIGGER")->getMidiID(), 38u);
}

TEST(GrovelleHalvarTemplateTest, DisplayNames)
{
    const Halvar::Map map;
    // The name is changed in place and the result tells whether it changed. Control prefixes and
    // the pad suffixes are dropped, so both halves of pad 5 read "Pad5". "Button1" keeps its
    // prefix, and two controls get names of their own, "Events" and "Jog Wheel".
    const struct
    {
        const char* szName;
        const char* szDisplay;
        bool bChanged;
    } cases[] = {
        {"ButtonTrnspselect", "Events", true},
        {"ButtonGroupA", "GroupA", true},
        {"Pad5_TRIGGER", "Pad5", true},
        {"Pad5_PRESSURE", "Pad5", true},
        {"EncoderKnob3", "Knob3", true},
        {"EncoderLevel", "Level", true},
        {"LedchainJogwheelRing", "JogwheelRing", true},
        {"LedchainLevelmeterLeft", "LevelmeterLeft", true},
        {"DialJogwheelTurn", "Jog Wheel", true},
        {"FSw1", "FSw1", false},
        {"Button1", "Button1", false},
    };
    for (const auto& c : cases)
    {
        std::string name = c.szName;
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bChanged) << c.szName;
        EXPECT_EQ(name, c.szDisplay) << c.szName;
    }
}

TEST(GrovelleHalvarTemplateTest, ReadingContent)
{
    Halvar::Map map;
    map.setPagesOfTypeEnabled(1, false);
    map.setPagesOfTypeEnabled(3, false);
    const std::string off = templateText(map);
    // A set that is off leaves an element in the text: "handleGroupControls" stands for set 1 and
    // "disableJogwheelPages" for set 3. Set 2 is still on and so writes none.
    EXPECT_NE(off.find("handleGroupControls"), std::string::npos);
    EXPECT_NE(off.find("disableJogwheelPages"), std::string::npos);
    EXPECT_EQ(off.find("disableMasterPages"), std::string::npos);

    Halvar::Map read;
    ASSERT_TRUE(readTemplateText(read, off));
    EXPECT_FALSE(read.getPagesOfTypeEnabled(1));
    EXPECT_TRUE(read.getPagesOfTypeEnabled(2));
    EXPECT_FALSE(read.getPagesOfTypeEnabled(3));
    EXPECT_EQ(templateText(read), off);

    // Without the switch elements the sets read on; a "colorColumn3" child is ignored.
    ASSERT_TRUE(readTemplateText(read, "<midi-map type='GrovelleHalvar' name='T'><colorColumn3 value='4'/>"
                                       "<other/></midi-map>"));
    // This template had both sets off from the read before, so the second read has to turn them on
    // again and not merely leave them alone.
    EXPECT_TRUE(read.getPagesOfTypeEnabled(1));
    EXPECT_TRUE(read.getPagesOfTypeEnabled(3));
    EXPECT_EQ(read.getMapName(), "T");
}

TEST(GrovelleHalvarTemplateTest, FactoryTemplateSurvivesWriteAndRead)
{
    for (bool withLiveState : {false, true})
    {
        const Halvar::Map map;
        const std::string text = templateText(map, withLiveState);
        EXPECT_NE(text.find("<hint>1</hint>"), std::string::npos);
        Halvar::Map read;
        ASSERT_TRUE(readTemplateText(read, text, withLiveState));
        EXPECT_EQ(templateText(read, withLiveState), text);
        // The hint in the text tells the reader which content a page has. The enabled cap and the
        // number 54 belong to the second knob page, so they show that its hint was followed.
        const AssignmentMap* second = read.getPages(0, 0)->getPageAtIndex(1);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->getAssignmentByName("ButtonKnobCap1")->isEnabled());
        EXPECT_EQ(second->getAssignmentByName("Button1")->getMidiID(), 54u);
    }
}

TEST(GrovelleHalvarTemplateTest, TemplatesBuiltOnSeveralThreadsAreTheSame)
{
    // The reference is built before any other thread starts, so nothing can disturb its defaults.
    const std::string expected = templateText(Halvar::Map(), true);
    constexpr unsigned kBuilders = 3;
    constexpr unsigned kRounds = 5;
    std::atomic<bool> stop{false};
    // The vector has its full size from the start and each round writes a slot of its own, so the
    // builders need no lock. Builder 2 in round 4 writes slot 2 × 5 + 4 = 14, the last one.
    std::vector<std::string> results(kBuilders * kRounds);
    std::vector<std::thread> threads;
    // Others build with their own defaults meanwhile: gate buttons that do not light while held.
    std::atomic<unsigned> foreignWrong{0};
    threads.emplace_back(
        [&]
        {
            while (!stop.load())
            {
                // The guard sets the opposite of what the Halvar constructors use. The button made
                // under it must show these values, and the templates made meanwhile must not.
                const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
                const Assignment button(IAssignment::eButton, "x");
                if (button.getLEDOnIfDown() || button.getButtonBehavior() != IButtonAssignment::eGate)
                    ++foreignWrong;
            }
        });
    std::vector<std::thread> builders;
    for (unsigned t = 0; t < kBuilders; ++t)
        builders.emplace_back(
            [&, t]
            {
                for (unsigned r = 0; r < kRounds; ++r)
                    results[t * kRounds + r] = templateText(Halvar::Map(), true);
            });
    // The builders are joined before the flag is set, so the thread with the other defaults keeps
    // running until the last template is done.
    for (std::thread& b : builders)
        b.join();
    stop = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(foreignWrong.load(), 0u);
    for (const std::string& r : results)
        EXPECT_EQ(r, expected);
}

// A template just made reads a file into the pages it was made with where they match (same order, same
// hint): it must end up holding what a template whose pages the read builds holds, for files with the pages
// made, fewer, more, in another order, or without a page set.
TEST(GrovelleHalvarTemplateTest, NewTemplateReadsAsATemplateWhosePagesTheReadBuilds)
{
    using tChange = void (*)(Halvar::Map&);
    auto pagesOf = [](Halvar::Map& map, unsigned set) -> AssignmentMapCollBase::PageList&
    { return map.getPagesWritable(set, 0)->getPagesWritable(); };
    const std::vector<std::pair<const char*, tChange>> cases = {
        {"as made", [](Halvar::Map&) {}},
        {"fewer pad pages",
         [](Halvar::Map& map)
         {
             auto& pages = map.getPagesWritable(Halvar::Map::eGroupPages, 0)->getPagesWritable();
             pages.erase(pages.begin() + 1, pages.end());
             // The first page is made current after the erase, so that the current page is surely
             // one that is still in the list.
             map.getPagesWritable(Halvar::Map::eGroupPages, 0)->setCurrentPage(pages.front().get());
         }},
        {"more knob pages", [](Halvar::Map& map)
         { map.getPagesWritable(Halvar::Map::eKnobPages, 0)->add("Knob Page 3", false, 1); }},
        {"other order",
         [](Halvar::Map& map)
         {
             auto& pages = map.getPagesWritable(Halvar::Map::eMasterPages, 0)->getPagesWritable();
             // Hints move along with their pages, so at positions 0 and 5 the hint in the file
             // differs from that of the page made there.
             std::swap(pages[0], pages[5]);
         }},
    };
    for (const auto& [name, change] : cases)
    {
        SCOPED_TRACE(name);
        Halvar::Map source(0);
        change(source);
        // Every page's controls differ from a made page's, so that a page taken as made shows.
        for (unsigned set = 0; set < source.getNumPageSets(); ++set)
        {
            // Counting restarts in every set, so the first page of each gets label "P1" and
            // channel 1, the second "P2" and channel 2.
            unsigned long p = 0;
            for (const auto& page : pagesOf(source, set))
            {
                ++p;
                page->forEachAssignment(
                    [p](Assignment& a)
                    {
                        a.setLabel("P" + std::to_string(p));
                        a.setChannel(static_cast<unsigned char>(p % 16));
                    });
            }
        }
        for (const bool withoutMasters : {false, true})
        {
            const std::string text = templateText(source, true);
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(text.c_str(), ControllerMap::kParseFlags));
            if (withoutMasters)
            {
                // pugixml removes the first child with this name and reports whether there was
                // one, so the assertion also proves that the text had a master page.
                ASSERT_TRUE(doc.child("midi-map").remove_child("master"));
            }
            // The first template reads into the pages it already has, the second through the
            // ordinary read. The flag for reading a new map must be down again once the first read
            // is done.
            Halvar::Map taken(0);
            ASSERT_TRUE(taken.readNewMap(doc.child("midi-map"), true));
            EXPECT_FALSE(taken.isReadingNewMap());
            Halvar::Map built(0);
            ASSERT_TRUE(built.readMap(doc.child("midi-map"), true));
            EXPECT_EQ(templateText(taken, true), templateText(built, true));
            if (!withoutMasters)
            {
                // The source text is a valid expectation only while the document is complete; with
                // a master element removed, the two templates can be compared only with each
                // other.
                EXPECT_EQ(templateText(taken, true), text);
            }
        }
    }
}

} // namespace
} // namespace GrovelleHalvarTemplateTests
