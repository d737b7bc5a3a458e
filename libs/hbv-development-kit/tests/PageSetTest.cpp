/*
 * Checks pages of assignments and the set that holds such pages: look-up by name and id, the order
 * of walking and writing, reading from XML, copying values, colour children and MIDI input.
 * SmallPage fills itself with a fixed stock of controls, and SmallSet collects such pages and
 * limits the hints it accepts. Reading XML only updates the assignments a page already has,
 * whereas reading a set creates its pages one after the other. Several tests therefore also pin
 * down what remains after a read has failed halfway.
 */
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/XMLUtil.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace PageSetTests
{

namespace
{

using namespace VX::HWL2;
using IA = IAssignment;

// A page of two buttons and the pads 1 to 16 (their names sort "Pad1", "Pad10".."Pad16", "Pad2"...).
class SmallPage : public AssignmentMap
{
public:
    explicit SmallPage(unsigned hint = 0) : AssignmentMap("group", hint)
    {
        for (unsigned i = 0; i < 2; ++i)
            addAssignment(new Assignment(IA::eButton, "Btn" + std::to_string(i)),
                          makeControlId(ControlIdType::Switch, i), 0, true);
        // Pads count from 1 and buttons from 0. Together they make the 18 assignments that several
        // tests below expect.
        for (unsigned i = 1; i <= 16; ++i)
            addAssignment(new Assignment(IA::ePadTrigger, "Pad" + std::to_string(i)),
                          makeControlId(ControlIdType::PadHit, i), 0, true);
    }
};

class SmallSet : public AssignmentMapColl<SmallPage>
{
public:
    SmallSet() : AssignmentMapColl<SmallPage>("groups") {}
    // Only hints 0 to 3 pass; the read case with hint 9 relies on this limit.
    bool isHintValid(unsigned hint) const override { return hint < 4; }
};

std::string toXml(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "  ", pugi::format_indent);
    return out.str();
}

pugi::xml_node parse(pugi::xml_document& doc, const std::string& xml)
{
    // The returned node lives inside doc, so doc must outlive it, and parsing into the same doc
    // again invalidates earlier nodes. A fatal assertion cannot be used here because the function
    // returns a value.
    EXPECT_TRUE(doc.load_string(xml.c_str(), 0x377)) << xml;
    return doc.document_element();
}

TEST(PageTest, DuplicateNameOrIdKeepsTheFirstAssignment)
{
    SmallPage page;
    Assignment* first = page.getAssignmentByName("Btn0");
    const std::size_t count = page.getAssignmentCount();
    // The first addition clashes by name under a new id, the second by id under a new name. Both
    // report true although nothing is stored, so the result does not tell whether the page kept
    // the assignment; only a null pointer gives false.
    EXPECT_TRUE(page.addAssignment(new Assignment(IA::eKnob, "Btn0"), 0x20000009, 0, true));
    EXPECT_TRUE(page.addAssignment(new Assignment(IA::eKnob, "Other"),
                                   makeControlId(ControlIdType::Switch, 0), 0, true));
    EXPECT_FALSE(page.addAssignment(nullptr, 1, 0, true));
    EXPECT_EQ(page.getAssignmentCount(), count);
    EXPECT_EQ(page.getAssignmentByName("Btn0"), first);
    EXPECT_EQ(page.getAssignmentByID(makeControlId(ControlIdType::Switch, 0)), first);
    EXPECT_EQ(page.getAssignmentByName("Other"), nullptr);
}

// Look-ups by id on a page that grows past a hundred controls of every type, also colour children (ids
// near the top): every stored id finds its own assignment after each addition, ids never stored (a
// neighbour index, another type, id 0, the highest id) find none.
TEST(PageTest, EveryIdFindsItsAssignmentWhileThePageGrows)
{
    AssignmentMap page("page", 0);
    // Holds all pairs added so far. With 8 types and 15 indexes it grows to 120, and the whole
    // list is looked up again after each addition, so an entry that gets lost while the page grows
    // shows up at once, with the id that caused it.
    std::vector<std::pair<unsigned, Assignment*>> stored;
    for (std::uint32_t type = 1; type <= 8; ++type)
        for (unsigned index : {0u, 1u, 2u, 7u, 8u, 15u, 16u, 31u, 63u, 64u, 255u, 256u, 1000u, 1001u, 4095u})
        {
            const unsigned id = makeControlId(ControlIdType(type), index);
            auto* a = new Assignment(IA::eButton, "C" + std::to_string(id));
            ASSERT_TRUE(page.addAssignment(a, id, 0, true));
            stored.emplace_back(id, a);
            for (const auto& [storedId, assignment] : stored)
                ASSERT_EQ(page.getAssignmentByID(storedId), assignment)
                    << std::hex << storedId << " after " << id;
        }
    auto* parent = new Assignment(IA::eButton, "Colour");
    page.addAssignment(parent, makeControlId(ControlIdType::Switch, 3000), 0, true);
    page.addRGBChildAssignments(parent, IMapStructures::DefaultColorInfo{2, 1, true},
                                IMapStructures::RGBLedIds{{0x10, 0x11, 0x12}}, 0);
    // Fatal, because the loop below indexes the children. Their ids are 0xF0000000 plus the LED
    // id, so 0x10 becomes 0xF0000010; 0xF0000013, the first one past them, has to stay unknown.
    ASSERT_EQ(parent->getChildren().size(), 3u);
    for (unsigned c = 0; c < 3; ++c)
        EXPECT_EQ(page.getAssignmentByID(0xF0000010u + c), parent->getChildren()[c]) << c;
    for (const auto& [id, assignment] : stored)
        EXPECT_EQ(page.getAssignmentByID(id), assignment) << std::hex << id;
    for (const unsigned missing : {0u, 0xFFFFFFFFu, makeControlId(ControlIdType::Switch, 3u),
                                   makeControlId(ControlIdType::Poti, 4094u), 0x90000000u, 0xF0000013u})
        EXPECT_EQ(page.getAssignmentByID(missing), nullptr) << std::hex << missing;
}

TEST(PageTest, SectionsAndChannels)
{
    SmallPage page;
    page.addAssignment(new Assignment(IA::eKnob, "K"), 0x20000001, 0xFFFFFFFFu, true);
    // A section of 0xFFFFFFFF given on addition ends up as section 0.
    EXPECT_EQ(page.getAssignmentByName("K")->getControlSection(), 0u);
    EXPECT_TRUE(page.findAssignmentInCurrentDeviceSection(0x20000001, 0));
    // Moves the existing assignments to section 2. The look-up needs both id and section to match,
    // so the same id is no longer found under 0.
    page.associateAssignmentsWithDeviceSection(2);
    EXPECT_FALSE(page.findAssignmentInCurrentDeviceSection(0x20000001, 0));
    EXPECT_TRUE(page.findAssignmentInCurrentDeviceSection(0x20000001, 2));

    // Values above the last channel are limited: 200 becomes 15.
    page.setMIDIChannelForAll(200);
    page.forEachAssignment([](Assignment& a) { EXPECT_EQ(a.getChannel(), 15); });
}

TEST(PageTest, AssignmentsAreWrittenInByteOrderOfTheirNames)
{
    SmallPage page;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    page.write(root, false);
    std::vector<std::string> ids;
    for (const pugi::xml_node child : root.first_child().children())
        ids.push_back(child.attribute("id").value());
    ASSERT_EQ(ids.size(), 18u);
    EXPECT_EQ(ids[0], "Btn0");
    // Names compare byte by byte, not by number: after the two buttons come Pad1, then Pad10 to
    // Pad16 at positions 3 to 9, and only then Pad2.
    EXPECT_EQ(ids[2], "Pad1");
    EXPECT_EQ(ids[3], "Pad10");
    EXPECT_EQ(ids[9], "Pad16");
    EXPECT_EQ(ids[10], "Pad2");
}

// The page's walk is in name order and every name finds its assignment, whatever order the controls were
// added in: ascending, descending, rows that start over, a colour control's children between its
// neighbours, a name that is a prefix of others.
TEST(PageTest, AnyOrderOfAdditionWalksInNameOrder)
{
    const std::vector<std::vector<std::string>> orders = {
        {"A", "B", "C", "D", "E"},
        {"E", "D", "C", "B", "A"},
        {"BtnA8", "BtnB8", "BtnA7", "BtnB7", "BtnA6"},
        {"Pad2", "Pad10", "Pad1", "Pad", "Pad20", "Pad11"},
    };
    for (const std::vector<std::string>& order : orders)
    {
        AssignmentMap page("page", 0);
        std::vector<Assignment*> added;
        unsigned index = 0;
        for (const std::string& name : order)
        {
            auto* a = new Assignment(IA::eButton, name);
            // The increment takes effect before the LED ids below are built: the first control has
            // switch index 0 but LED ids 0x13 to 0x15, the next one 0x16 to 0x18. Steps of 3 keep
            // the ids apart; a shared id would make the page refuse a child.
            ASSERT_TRUE(page.addAssignment(a, makeControlId(ControlIdType::Switch, index++), 0, true));
            page.addRGBChildAssignments(
                a, IMapStructures::DefaultColorInfo{2, 1, true},
                IMapStructures::RGBLedIds{{0x10 + 3 * index, 0x11 + 3 * index, 0x12 + 3 * index}}, 0);
            added.push_back(a);
            added.insert(added.end(), a->getChildren().begin(), a->getChildren().end());
        }
        std::vector<std::string> expected;
        for (const Assignment* a : added)
            expected.push_back(a->getControlID());
        // Children sort among the other controls, not simply behind their parent: Pad10 comes
        // before Pad1B, since '0' is less than 'B', and so lies between Pad1 and its children.
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> walked;
        page.forEachAssignment([&walked](Assignment& a) { walked.push_back(a.getControlID()); });
        EXPECT_EQ(walked, expected) << order.front();
        for (const Assignment* a : added)
            EXPECT_EQ(page.getAssignmentByName(a->getControlID()), a) << a->getControlID();
        // Each control brings itself and three colour children.
        EXPECT_EQ(page.getAssignmentCount(), 4 * order.size());
    }
}

TEST(PageTest, ReadUpdatesKnownAssignmentsOnly)
{
    SmallPage page;
    pugi::xml_document doc;
    // Only the first button matches an assignment. The button without an id and the unknown knob
    // are passed over without making the read fail, and neither adds an assignment.
    const auto node = parse(doc, "<group name='Drums'><button id='Btn0'><note>5</note></button>"
                                 "<button><note>6</note></button><knob id='Nope'/></group>");
    ASSERT_TRUE(page.read(node, false));
    EXPECT_EQ(page.getPageName(), "Drums");
    EXPECT_EQ(page.getAssignmentByName("Btn0")->getMidiID(), 5);
    EXPECT_EQ(page.getAssignmentCount(), 18u);
}

TEST(PageTest, ReadRefusesAnotherElementOrAnAssignmentOfTheWrongType)
{
    SmallPage page;
    page.setPageName("Old");
    pugi::xml_document doc;
    EXPECT_FALSE(page.read(parse(doc, "<page name='X'/>"), false));
    // The refused read has already cleared the old name, and it does not take the new one either.
    EXPECT_TRUE(page.getPageName().empty());

    // Has to exist before the read whose error text it collects. Btn1 is a button on the page, so
    // the knob element fails; the note read for Btn0 before that stays in place.
    DETAIL::MapReadErrorScope scope;
    EXPECT_FALSE(page.read(parse(doc, "<group><button id='Btn0'><note>5</note></button><knob id='Btn1'/>"
                                      "<button id='Pad1'/></group>"),
                           false));
    EXPECT_EQ(page.getAssignmentByName("Btn0")->getMidiID(), 5);
    EXPECT_NE(scope.getError().find("<knob id=\"Btn1\">"), std::string::npos) << scope.getError();
}

TEST(PageTest, CopyValuesFromTakesPositionsOfPedalsAndAbsoluteKnobsOnly)
{
    auto build = [](IMapAssignmentStorage& page)
    {
        auto* knob = new Assignment(IA::eKnob, "Abs");
        knob->setKnobKind(IKnobAssignment::eAbsoluteControl);
        page.addAssignment(knob, 1, 0, true);
        // Keeps the default knob kind, which is what sets it apart from the absolute knob above.
        auto* endless = new Assignment(IA::eKnob, "End");
        page.addAssignment(endless, 2, 0, true);
        page.addAssignment(new Assignment(IA::ePedal, "Ped"), 3, 0, true);
    };
    IMapAssignmentStorage a;
    IMapAssignmentStorage b;
    build(a);
    build(b);
    // The endless knob gets 100 in the source too, so its 0 in the target shows that the copy left
    // it out.
    b.forEachAssignment([](Assignment& x) { x.setMidiValue(100, true); });
    a.copyValuesFrom(&b);
    EXPECT_EQ(a.getAssignmentByName("Abs")->getMidiValue(), 100);
    EXPECT_EQ(a.getAssignmentByName("Ped")->getMidiValue(), 100);
    EXPECT_EQ(a.getAssignmentByName("End")->getMidiValue(), 0);
}

TEST(PageTest, ColourChildrenWithHSBFlag)
{
    SmallPage page;
    Assignment* pad = page.getAssignmentByName("Pad3");
    // Differs from all the children's channels on purpose of comparison: they get 0, 1 and 2 by
    // position and do not inherit the parent's 7.
    pad->setChannel(7);
    IMapStructures::DefaultColorInfo colours{4, 5, true};
    page.addRGBChildAssignments(pad, colours, IMapStructures::RGBLedIds{{10, 11, 12}}, 2);
    ASSERT_EQ(pad->getChildren().size(), 3u);
    const char* suffixes[] = {"H", "S", "B"};
    for (unsigned i = 0; i < 3; ++i)
    {
        const Assignment* child = page.getAssignmentByName("Pad3" + std::string(suffixes[i]));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child, pad->getChildren()[i]);
        EXPECT_EQ(child->getType(), IA::eLED);
        EXPECT_EQ(child->getChannel(), i);
        EXPECT_EQ(child->getControlIndex(), 0xF0000000u + 10 + i);
        EXPECT_EQ(child->getLEDOnColorIndex(), 4u);
        EXPECT_EQ(child->getLEDColorType(), ILEDProperties::eColorType1);
    }
    // A second call makes duplicates, which the page refuses; the parent keeps only stored children.
    page.addRGBChildAssignments(pad, colours, IMapStructures::RGBLedIds{{10, 11, 12}}, 2);
    EXPECT_EQ(pad->getChildren().size(), 3u);
}

class PageSetTest : public ::testing::Test
{
protected:
    SmallSet m_aSet;

    void addPages(unsigned n)
    {
        // The flag is true for the first page only, and the remainder keeps the hints within the 0
        // to 3 that SmallSet accepts.
        for (unsigned i = 0; i < n; ++i)
            m_aSet.add("P" + std::to_string(i), i == 0, i % 4);
    }
};

TEST_F(PageSetTest, WriteAndReadBack)
{
    addPages(3);
    m_aSet.setCurrentPage(m_aSet.getPageAtIndex(2));
    m_aSet.getPageAtIndex(1)->getAssignmentByName("Pad2")->setLabel("Snare");
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    m_aSet.write(root, false);
    const std::string first = toXml(root.first_child());
    // A find from the end limited to position 0 tests whether the text starts this way. The index
    // comes before the pages, and a page's hint stands in front of its element; the first page has
    // hint 0 and no hint element.
    EXPECT_EQ(first.rfind("<groups>\n  <current_index>2</current_index>\n  <group name=\"P0\">", 0), 0u)
        << first;
    EXPECT_NE(first.find("<hint>1</hint>\n  <group name=\"P1\">"), std::string::npos);

    SmallSet other;
    ASSERT_TRUE(other.read(root.first_child(), false));
    ASSERT_EQ(other.getPageCount(), 3u);
    EXPECT_EQ(other.getCurrentPageIndex(), 2u);
    EXPECT_EQ(other.getPageAtIndex(1)->getHint(), 1u);
    pugi::xml_document doc2;
    pugi::xml_node root2 = doc2.append_child("root");
    other.write(root2, false);
    // Comparing the two texts covers everything that is written, not just the properties checked
    // one by one above.
    EXPECT_EQ(toXml(root2.first_child()), first);
}

struct SetReadCase
{
    const char* strName;
    const char* strXml;
    bool bResult;
    // Pages and index are checked after a failed read as well, since pages read before the error
    // stay in the set.
    std::size_t nPages;
    unsigned long nCurrent;
};

void PrintTo(const SetReadCase& c, std::ostream* os)
{
    *os << c.strName;
}

class PageSetReadTest : public ::testing::TestWithParam<SetReadCase>
{
};

TEST_P(PageSetReadTest, Reads)
{
    const SetReadCase& c = GetParam();
    SmallSet set;
    pugi::xml_document doc;
    EXPECT_EQ(set.read(parse(doc, c.strXml), false), c.bResult);
    EXPECT_EQ(set.getPageCount(), c.nPages);
    EXPECT_EQ(set.getCurrentPageIndex(), c.nCurrent);
    // Whenever there is at least one page there is also a current one, even after a failed read or
    // an index out of range.
    EXPECT_EQ(set.getCurrentPage() == nullptr, c.nPages == 0);
}

// An index of 7 with two pages falls back to 0. A hint applies to the page after it, so one at the
// end fails, as does 9, which isHintValid rejects. Reading stops at the first error: with group,
// page, group only the first group is kept. The case names also become test names, for which
// GoogleTest needs unique names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Elements, PageSetReadTest,
    ::testing::Values(
        SetReadCase{"no_children", "<groups/>", true, 0, 0},
        SetReadCase{"only_current_index_is_an_empty_set", "<groups><current_index>0</current_index></groups>",
                    true, 0, 0},
        SetReadCase{"wrapmode_skipped",
                    "<groups><wrapmode>1</wrapmode><current_index>1</current_index>"
                    "<group/><group/></groups>",
                    true, 2, 1},
        SetReadCase{"index_beyond_pages_keeps_first",
                    "<groups><current_index>7</current_index><group/><group/></groups>", true, 2, 0},
        SetReadCase{"comment_between_pages",
                    "<groups><current_index>1</current_index><group/><!-- c --><group/></groups>", true, 2,
                    1},
        SetReadCase{"other_element", "<pages><group/></pages>", false, 0, 0},
        SetReadCase{"hint_without_page",
                    "<groups><current_index>0</current_index><group/><hint>1</hint></groups>", false, 1, 0},
        SetReadCase{"hint_out_of_range",
                    "<groups><current_index>0</current_index><group/><hint>9</hint><group/></groups>", false,
                    1, 0},
        SetReadCase{"bad_page_keeps_earlier_pages",
                    "<groups><current_index>0</current_index><group/><page/><group/></groups>", false, 1, 0}),
    [](const auto& info) { return std::string(info.param.strName); });

TEST_F(PageSetTest, MidiReachesEveryPageButOnlyTheCurrentCounts)
{
    addPages(2);
    // Only the second page's button follows host notes (a Mackie Control button on note 5).
    Assignment* follower = m_aSet.getPageAtIndex(1)->getAssignmentByName("Btn0");
    follower->setMidiType(IMidiAssignment::eMackieButton);
    follower->setMidiID(5);
    m_aSet.setCurrentPage(m_aSet.getPageAtIndex(0));
    // The note-on reaches the follower on the second page, whose value becomes 127, but the result
    // is false because that page is not the current one.
    EXPECT_FALSE(m_aSet.onMIDIEvents({MIDI::Event{0x90, 5, 127, 0}}, false));
    EXPECT_EQ(follower->getExternalMidiValue(), 127);

    m_aSet.setCurrentPage(m_aSet.getPageAtIndex(1));
    // With the follower's page current, the note-off sets the value back to 0 and now counts.
    EXPECT_TRUE(m_aSet.onMIDIEvents({MIDI::Event{0x80, 5, 0, 0}}, false));
    EXPECT_EQ(follower->getExternalMidiValue(), 0);
}

TEST_F(PageSetTest, LookupsAndClear)
{
    addPages(2);
    EXPECT_EQ(m_aSet.getPageAtIndex(2), nullptr);
    EXPECT_TRUE(m_aSet.findAssignmentInCurrentDeviceSection(makeControlId(ControlIdType::PadHit, 16), 0));
    m_aSet.clear();
    EXPECT_EQ(m_aSet.getPageCount(), 0u);
    EXPECT_EQ(m_aSet.getCurrentPage(), nullptr);
    // An empty set also reports index 0, so only the null page tells it from a set on its first
    // page.
    EXPECT_EQ(m_aSet.getCurrentPageIndex(), 0u);
}

} // namespace

} // namespace PageSetTests
