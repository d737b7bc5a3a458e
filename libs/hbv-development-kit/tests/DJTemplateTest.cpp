/*
 * Pins down the factory content and file behaviour of three controller templates (R6, R9, V3) by
 * comparing freshly built maps with literal names, ids, channels and numbers. Small helpers fetch
 * a page or assignment, flatten pages into comparable rows, and send a map through an XML document
 * into a second instance. The tests combine them to follow a page from its numeric type, through
 * the hint written to the file, to the page rebuilt on reading. Others cover lookups, incoming
 * MIDI, focus loss and display names. The last two tests check the per-thread defaults for new
 * buttons, and they rely on every ButtonDefaultsGuard putting back what it found.
 */
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/maps/Deckora/TrelkinR6Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR9Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinV3Map.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace DJTemplateTest
{

namespace
{

using namespace VX::HWL2;
using IA = IAssignment;
using IB = IButtonAssignment;
using IM = IMidiAssignment;
namespace R6 = Deckora::TrelkinR6;
namespace R9 = Deckora::TrelkinR9;
namespace V3 = Deckora::TrelkinV3;

constexpr ControlId sw(std::uint32_t i)
{
    return makeControlId(ControlIdType::Switch, i);
}

// Throws instead of returning null, so a wrong section or index fails the running test with an
// exception rather than a null dereference. The reference points into the map and must not outlive
// it. The page set is fixed at 0.
const AssignmentMap& pageAt(const ControllerMap& map, unsigned section, unsigned long index)
{
    const AssignmentMapCollBase* pages = map.getPages(0, section);
    if (pages == nullptr || pages->getPageAtIndex(index) == nullptr)
        throw std::runtime_error("no such page");
    return *pages->getPageAtIndex(index);
}

// The result belongs to the page. Passing a temporary page is fine as long as the assignment is
// used within the same full expression, as in get(V3::Page(0x102), "ButtonPlay").getChannel().
const Assignment& get(const AssignmentMap& page, const std::string& name)
{
    const Assignment* a = page.getAssignmentByName(name);
    if (a == nullptr)
        throw std::runtime_error("no assignment " + name);
    return *a;
}

/// The assignment of a control name on the template itself (globals only).
const Assignment& global(const ControllerMap& map, const std::string& name)
{
    return get(static_cast<const AssignmentMap&>(map), name);
}

// The section must exist: unlike pageAt, the collection is dereferenced without a null check.
// Names come in page order, so expectations can compare whole vectors.
std::vector<std::string> pageNames(const ControllerMap& map, unsigned section)
{
    std::vector<std::string> names;
    for (const auto& page : map.getPages(0, section)->getPages())
        names.push_back(page->getPageName());
    return names;
}

// Same precondition as pageNames. A page that was built empty shows up as 0 rather than being left
// out.
std::vector<std::size_t> pageSizes(const ControllerMap& map, unsigned section)
{
    std::vector<std::size_t> sizes;
    for (const auto& page : map.getPages(0, section)->getPages())
        sizes.push_back(page->getAssignmentCount());
    return sizes;
}

/// Everything a factory assignment is made of, for comparing pages.
std::vector<std::string> describe(const AssignmentMap& page)
{
    std::vector<std::string> rows;
    // Rows keep the page's iteration order, so two pages compare equal when they hold the same
    // assignments in the same order. Button behaviour and controller mode are not part of a row,
    // so tests that care about them query them directly.
    page.forEachAssignment(
        [&rows](Assignment& a)
        {
            rows.push_back(a.getControlID() + " " + std::to_string(a.getControlIndex()) + " " +
                           std::to_string(a.getType()) + " " + std::to_string(a.getMidiType()) + " " +
                           std::to_string(a.getMidiID()) + " " + std::to_string(a.getChannel()) + " " +
                           std::to_string(a.isEnabled()) + " " + std::to_string(a.getControlFlags()));
        });
    return rows;
}

// Serializes to one string so that a test can search for markup, such as the absence of a hint
// element. format_raw leaves out indentation and line breaks.
std::string writeToText(const ControllerMap& map)
{
    pugi::xml_document doc;
    map.writeMap(doc, false);
    std::string text;
    struct tWriter : pugi::xml_writer
    {
        std::string* pText;
        // pugixml may hand over the document in several chunks, so each call has to append rather
        // than assign.
        void write(const void* data, std::size_t size) override
        {
            pText->append(static_cast<const char*>(data), size);
        }
    } writer;
    writer.pText = &text;
    doc.save(writer, "", pugi::format_raw);
    return text;
}

// The copy starts as a complete factory template of type TMap and is then overwritten from the
// document. A reader that did nothing would therefore still match an unmodified map; change
// something on the source first when the test must prove that values travel through the file.
template <class TMap>
std::unique_ptr<TMap> roundTrip(const ControllerMap& map)
{
    pugi::xml_document doc;
    map.writeMap(doc, false);
    auto copy = std::make_unique<TMap>();
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(copy->readMap(doc.document_element(), false));
    return copy;
}

// Collects hints in document order, looking only at direct children of the elements below the
// root. Pages saved without a hint add nothing, so the result can be shorter than the number of
// pages and positions need not match page indexes.
std::vector<unsigned> writtenHints(const ControllerMap& map)
{
    pugi::xml_document doc;
    map.writeMap(doc, false);
    std::vector<unsigned> hints;
    for (const pugi::xml_node set : doc.document_element().children())
        for (const pugi::xml_node hint : set.children("hint"))
            hints.push_back(hint.text().as_uint());
    return hints;
}

/// Every factory assignment except the colour children carries a name of the model's vocabulary.
void expectNamesInVocabulary(const ControllerMap& map, const char* modelNamespace)
{
    std::size_t count = 0;
    const ControlNameEntry* table = getControlNameTable(count);
    std::set<std::string> vocabulary;
    // The name table is shared by several models, so it is narrowed to the entries whose namespace
    // matches exactly.
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(table[i].strNamespace, modelNamespace) == 0)
            vocabulary.insert(table[i].strText);
    // Stops on a misspelt namespace, which would otherwise produce one failure per assignment. It
    // leaves only this helper; the calling test carries on.
    ASSERT_FALSE(vocabulary.empty()) << modelNamespace;
    auto check = [&](Assignment& a)
    {
        if (getControlIdType(a.getControlIndex()) != kColorChildIdType)
        {
            EXPECT_EQ(vocabulary.count(a.getControlID()), 1u) << modelNamespace << " " << a.getControlID();
        }
    };
    // Globals and paged assignments are stored apart, so the same check has to run over the
    // template itself and then over each page of each section.
    map.forEachAssignment(check);
    for (unsigned section = 0; section < map.getNumDeviceSections(); ++section)
        for (const auto& page : map.getPages(0, section)->getPages())
            page->forEachAssignment(check);
}

// --- R6 ---

TEST(TrelkinR6TemplateTest, FreshTemplateHasItsSectionsAndPages)
{
    const R6::Map map;
    EXPECT_EQ(map.getTypeName(), "DeckoraTrelkinR6");
    EXPECT_EQ(map.getMapName(), "Template 1");
    EXPECT_EQ(map.getAssignmentCount(), 73u);
    EXPECT_EQ(map.getNumDeviceSections(), 3u);
    EXPECT_EQ(map.getNumPageSets(), 1u);
    EXPECT_EQ(pageNames(map, 0), (std::vector<std::string>{"Deck A - Basic", "Deck A - Shift",
                                                           "Deck C - Basic", "Deck C - Shift"}));
    EXPECT_EQ(pageNames(map, 1), std::vector<std::string>{"empty"});
    EXPECT_EQ(pageNames(map, 2), (std::vector<std::string>{"Deck B - Basic", "Deck B - Shift",
                                                           "Deck D - Basic", "Deck D - Shift"}));
    // 48 counts the whole page including the pads' colour children, so adding or dropping a
    // control or a child changes it.
    EXPECT_EQ(pageSizes(map, 0), (std::vector<std::size_t>{48, 48, 48, 48}));
    EXPECT_EQ(pageSizes(map, 1), std::vector<std::size_t>{0});
    EXPECT_EQ(pageSizes(map, 2), (std::vector<std::size_t>{48, 48, 48, 48}));
    EXPECT_EQ(map.getCurrentPage(0, 0)->getPageName(), "Deck A - Basic");
    EXPECT_EQ(map.getCurrentPage(0, 1)->getPageName(), "empty");
    EXPECT_EQ(map.getCurrentPage(0, 2)->getPageName(), "Deck B - Basic");
    // One past the last section and one past the last page set both give null, which is what
    // pageAt relies on to detect a bad index.
    EXPECT_EQ(map.getPages(0, 3), nullptr);
    EXPECT_EQ(map.getPages(1, 0), nullptr);
    EXPECT_TRUE(map.getPagesOfTypeEnabled(0));
    EXPECT_FALSE(map.getPagesOfTypeEnabled(1));
    for (const std::uint32_t id : {kMapPropShiftMode, kMapPropDeckState, kMapPropResetUndoSelection})
        EXPECT_TRUE(map.queryTemplatePropertySupport(id, false)) << VX::GP::fourCCToString(id);
    expectNamesInVocabulary(map, "Deckora::TrelkinR6");
}

// One expected assignment. With nSection at -1 the lookup goes to the template's globals and nPage
// is ignored.
struct tR6Case
{
    int nSection; ///< -1: a global assignment
    unsigned long nPage;
    const char* szName;
    ControlId nId;
    IM::eMidiRemoteType eMidi;
    unsigned nNumber;
    unsigned nChannel;
    bool bEnabled;
};

TEST(TrelkinR6TemplateTest, FactoryAssignmentsSendTheirMessages)
{
    // Deck channels are the section's base plus the page index: page 3 of section 2 gives 4 + 3 =
    // 7, and page 2 of section 0 gives 2. In the global rows the mixer controls sit on channel 10,
    // while the FX rows use 4 and 9.
    const tR6Case cases[] = {
        {2, 3, "BtnPlayRight", sw(69), IM::eNote, 35, 7, true},
        {0, 0, "EncBrowseLeft", makeControlId(ControlIdType::Encoder, 0), IM::eControlChange, 12, 0, true},
        {0, 1, "EncBrowseLeft", makeControlId(ControlIdType::Encoder, 0), IM::eControlChange, 12, 1, true},
        {0, 2, "BtnTSLeft", sw(1000), IM::eNote, 32, 2, false},
        {2, 0, "BtnTSRight", sw(1001), IM::eNote, 32, 4, false},
        {0, 0, "CapBrowseLeft", sw(84), IM::eNote, 14, 0, true},
        {-1, 0, "KnbGainA", makeControlId(ControlIdType::Poti, 9), IM::eControlChange, 10, 10, true},
        {-1, 0, "BtnFilterC", sw(13), IM::eNote, 40, 10, true},
        {-1, 0, "BtnArrowLeftB", sw(72), IM::eNote, 50, 10, true},
        {-1, 0, "BtnArrowRightB", sw(73), IM::eNote, 27, 10, true},
        {-1, 0, "KnbHiD", makeControlId(ControlIdType::Poti, 25), IM::eControlChange, 40, 10, true},
        {-1, 0, "FadXFader", makeControlId(ControlIdType::Poti, 4), IM::eControlChange, 25, 10, true},
        {-1, 0, "CapFX1Left", sw(3), IM::eNote, 1, 4, true},
        {-1, 0, "BtnFX4Right", sw(83), IM::eNote, 11, 9, true},
    };
    const R6::Map map;
    for (const tR6Case& c : cases)
    {
        const Assignment& a = c.nSection < 0
                                  ? global(map, c.szName)
                                  : get(pageAt(map, static_cast<unsigned>(c.nSection), c.nPage), c.szName);
        // Names the control in failure messages, since all rows share the same EXPECT lines.
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(a.getControlIndex(), c.nId);
        EXPECT_EQ(a.getMidiType(), c.eMidi);
        EXPECT_EQ(a.getMidiID(), c.nNumber);
        EXPECT_EQ(a.getChannel(), c.nChannel);
        EXPECT_EQ(a.isEnabled(), c.bEnabled);
        // The table also holds encoders, knobs and a fader, for which a button behaviour has no
        // meaning.
        if (a.getType() == IA::eButton)
        {
            EXPECT_EQ(a.getButtonBehavior(), IB::eGate);
        }
    }
    // The mixer strip's meter and the pads' colour children.
    EXPECT_EQ(global(map, "MtrA").getControlFlags(), unsigned(IA::eFlagValueLEDs));
    const AssignmentMap& deckA = pageAt(map, 0, 0);
    EXPECT_NE(deckA.getAssignmentByName("BtnPad1LeftH"), nullptr);
    EXPECT_EQ(get(deckA, "EncBrowseLeft").getMidiControllerMode(), IM::eAbsolute);
}

// A page type packs three values: the low byte is the channel, the next byte the section, and the
// bits above it the first MIDI number. 0xC0204 therefore means first number 12, section 2, channel
// 4.
TEST(TrelkinR6TemplateTest, PageTypesChooseSectionChannelAndFirstNumber)
{
    // Sections 1 and 3 have no deck controls, so the constructor leaves these pages empty even
    // though the other parts of the type are valid.
    EXPECT_EQ(R6::Page(0xC0100).getAssignmentCount(), 0u);
    EXPECT_EQ(R6::Page(0xC0300).getAssignmentCount(), 0u);
    // 0x14 is 20, beyond the sixteen MIDI channels; the assertions below expect it to be limited
    // to 15.
    const R6::Page loud(0xC0014); // channel 20
    ASSERT_EQ(loud.getAssignmentCount(), 48u);
    // The colour children carry their colour channel instead.
    loud.forEachAssignment(
        [](Assignment& a)
        {
            if (getControlIdType(a.getControlIndex()) != kColorChildIdType)
            {
                EXPECT_EQ(a.getChannel(), 15u) << a.getControlID();
            }
        });
    // With a first number of 0 the ids show the bare offsets: the play button has 23 here and 12 +
    // 23 = 35 on a factory page, and the browse encoder 0 instead of 12.
    const R6::Page plain(0);
    EXPECT_EQ(get(plain, "EncBrowseLeft").getMidiID(), 0u);
    EXPECT_EQ(get(plain, "BtnPlayLeft").getMidiID(), 23u);
    EXPECT_EQ(plain.getHint(), 0u);
}

TEST(TrelkinR6TemplateTest, WrittenHintsRebuildTheSamePages)
{
    R6::Map map;
    // In hexadecimal these are 0xC0000 to 0xC0003 for the left decks, 0x2F0100 for the empty
    // middle page and 0xC0204 to 0xC0207 for the right decks. They end up in saved files, so
    // changing the encoding changes how existing files are read.
    EXPECT_EQ(writtenHints(map), (std::vector<unsigned>{786432, 786433, 786434, 786435, 3080448, 786948,
                                                        786949, 786950, 786951}));
    // Moves the map away from its factory state before saving, so the current page and the number
    // 99 can reach the copy only through the document.
    map.selectPage(0, 0, 2);
    // The cast is valid because the map itself is not const; only the helpers hand out const
    // references.
    const_cast<Assignment&>(get(pageAt(map, 2, 3), "BtnPlayRight")).setMidiID(99);
    const auto copy = roundTrip<R6::Map>(map);
    EXPECT_EQ(writtenHints(*copy), writtenHints(map));
    for (unsigned section = 0; section < 3; ++section)
    {
        EXPECT_EQ(pageNames(*copy, section), pageNames(map, section));
        for (unsigned long i = 0; i < map.getPages(0, section)->getPageCount(); ++i)
            EXPECT_EQ(describe(pageAt(*copy, section, i)), describe(pageAt(map, section, i))) << section << i;
    }
    EXPECT_EQ(copy->getCurrentPage(0, 0)->getPageName(), "Deck C - Basic");
    EXPECT_EQ(get(pageAt(*copy, 2, 3), "BtnPlayRight").getMidiID(), 99u);
}

TEST(TrelkinR6TemplateTest, PageAddedToTheRightSectionIsARightUnitPage)
{
    R6::Map map;
    // The new page lands at index 4, behind the four factory pages. It carries the section in its
    // type but neither channel nor first number, hence the hint 0x200 and the zeros checked below.
    map.addPage(0, 2, "Deck X", false);
    const AssignmentMap& added = pageAt(map, 2, 4);
    EXPECT_EQ(added.getHint(), 0x200u);
    const Assignment& browse = get(added, "EncBrowseRight");
    EXPECT_EQ(browse.getControlIndex(), makeControlId(ControlIdType::Encoder, 2));
    EXPECT_EQ(browse.getChannel(), 0u);
    EXPECT_EQ(browse.getMidiID(), 0u);
    EXPECT_EQ(added.getAssignmentByName("EncBrowseLeft"), nullptr);
    // Section 2 is written last and the new page is the last in it, so its hint closes the list.
    EXPECT_EQ(writtenHints(map).back(), 512u);

    // Without the stored section the reader could not tell which unit's controls to create, and
    // the copied page would lose its right-hand assignments.
    const auto copy = roundTrip<R6::Map>(map);
    EXPECT_EQ(describe(pageAt(*copy, 2, 4)), describe(added));
    // A page of the left section keeps the left unit's controls.
    map.addPage(0, 0, "Deck Y", false);
    EXPECT_NE(pageAt(map, 0, 4).getAssignmentByName("EncBrowseLeft"), nullptr);
}

// Section numbers in element names count from 1, so pageSet1Section3 is section index 2. With no
// hint present, the page type has to come from the section the page is found in.
TEST(TrelkinR6TemplateTest, PageWithoutHintIsBuiltForItsSection)
{
    R6::Map map;
    pugi::xml_document doc;
    ASSERT_TRUE(
        doc.load_string("<midi-map type='DeckoraTrelkinR6'><pageSet1Section3><current_index>0</current_index>"
                        "<pageSet1 name='Old'><button id='BtnPlayLeft'/><button id='BtnPlayRight'>"
                        "<midi-channel>3</midi-channel></button></pageSet1></pageSet1Section3></midi-map>",
                        0x377));
    ASSERT_TRUE(map.readMap(doc.document_element(), false));
    // A section missing from the document ends up with no pages; the factory pages do not survive
    // the read.
    EXPECT_EQ(map.getPages(0, 0)->getPageCount(), 0u);
    ASSERT_EQ(map.getPages(0, 2)->getPageCount(), 1u);
    const AssignmentMap& page = pageAt(map, 2, 0);
    EXPECT_EQ(page.getPageName(), "Old");
    EXPECT_EQ(page.getHint(), 0x200u);
    // The file lists this button, but a right-hand page has no such control. File entries only set
    // values on assignments the page was built with and do not create new ones.
    EXPECT_EQ(page.getAssignmentByName("BtnPlayLeft"), nullptr);
    EXPECT_NE(page.getAssignmentByName("BtnPlayRight"), nullptr);
    // The global assignments kept their values: no "controls" element.
    EXPECT_EQ(map.getAssignmentCount(), 73u);
}

TEST(TrelkinR6TemplateTest, LookupsFollowTheCurrentPages)
{
    R6::Map map;
    // Every left deck page has a control with this id, so the result depends on which page is
    // selected.
    const ControlId play = sw(42);
    ASSERT_NE(map.getAssignmentByID(play), nullptr);
    EXPECT_EQ(map.getAssignmentByID(play)->getChannel(), 0u);
    map.selectPage(0, 0, 3);
    EXPECT_EQ(map.getAssignmentByID(play)->getChannel(), 3u);
    // Section 2 still shows its first page, on channel 4: selecting a page in one section does not
    // move the others.
    EXPECT_EQ(map.getAssignmentByName("BtnPlayRight")->getChannel(), 4u);
    // Globals are found through the same call whatever pages are selected.
    EXPECT_EQ(map.getAssignmentByName("KnbGainA")->getChannel(), 10u);
    EXPECT_EQ(map.getAssignmentByName("NoSuchControl"), nullptr);
}

TEST(TrelkinR6TemplateTest, HostMIDIReachesTheDeckSectionsNotTheMixerPage)
{
    R6::Map map;
    // Note 35 on channel 0 is "BtnPlayLeft" of "Deck A - Basic", on channel 4 "BtnPlayRight" of "Deck B -
    // Basic"; channel 15 reaches no assignment.
    EXPECT_TRUE(map.onMIDIEvents({MIDI::Event{0x90, 35, 127, 0}}, false));
    EXPECT_TRUE(map.onMIDIEvents({MIDI::Event{0x94, 35, 127, 0}}, false));
    EXPECT_FALSE(map.onMIDIEvents({MIDI::Event{0x9F, 35, 127, 0}}, false));
}

TEST(TrelkinR6TemplateTest, FocusLossReleasesHeldControlsOfTheCurrentPages)
{
    R6::Map map;
    AssignmentMap::EventList pressed;
    // The first entry spells out the tuple type, which lets the compiler deduce the list's element
    // type for the plain braces after it. As in tR6Case, -1 stands for a global.
    for (const auto& [section, page, name] :
         {std::tuple<int, unsigned long, const char*>{0, 0, "BtnPlayLeft"},
          {0, 2, "BtnPlayLeft"},
          {2, 0, "BtnPlayRight"},
          {-1, 0, "BtnCueA"}})
    {
        const Assignment& a =
            section < 0 ? global(map, name) : get(pageAt(map, unsigned(section), page), name);
        const_cast<Assignment&>(a).onButtonDown(pressed);
    }
    // Each press must have produced exactly one event; otherwise the release check below would
    // start from the wrong state.
    ASSERT_EQ(pressed.size(), 4u);
    AssignmentMap::EventList released;
    map.onFocusLost(released);
    // A set makes the comparison independent of the order in which sections are released. The low
    // nibble of the status byte is the channel; the held button of "Deck C - Basic" would appear
    // as {2, 35}.
    std::set<std::pair<unsigned, unsigned>> channelAndNote;
    for (const MIDI::Event& e : released)
        channelAndNote.emplace(e.status & 0x0Fu, e.data1);
    // "Deck C - Basic" is not current: its held button stays held.
    EXPECT_EQ(channelAndNote, (std::set<std::pair<unsigned, unsigned>>{{0, 35}, {4, 35}, {10, 19}}));
}

// --- V3 ---

TEST(TrelkinV3TemplateTest, DeviceIndexChoosesTheChannels)
{
    // Channels shift by five per device index: deck A goes from 0 to 5, deck C from 2 to 7 and the
    // FX controls from 4 to 9. A deck's basic and shift pages share one channel.
    struct tCase
    {
        unsigned char nIndex;
        unsigned nDeckA, nDeckC, nFX;
    };
    for (const tCase c : {tCase{0, 0, 2, 4}, tCase{1, 5, 7, 9}})
    {
        const V3::Map map(c.nIndex);
        SCOPED_TRACE(int(c.nIndex));
        for (unsigned long i = 0; i < 4; ++i)
            pageAt(map, 0, i).forEachAssignment(
                [&](Assignment& a)
                {
                    if (getControlIdType(a.getControlIndex()) != kColorChildIdType)
                    {
                        EXPECT_EQ(a.getChannel(), i < 2 ? c.nDeckA : c.nDeckC) << a.getControlID();
                    }
                });
        map.forEachAssignment([&](Assignment& a) { EXPECT_EQ(a.getChannel(), c.nFX) << a.getControlID(); });
    }
    // 4 + 3 * 5 would be 19, so the result is limited to the last MIDI channel.
    EXPECT_EQ(V3::Map::getFXChannel(3), 15u);
}

TEST(TrelkinV3TemplateTest, FreshTemplateAndItsFile)
{
    const V3::Map map;
    EXPECT_EQ(map.getTypeName(), "DeckoraTrelkinV3");
    EXPECT_EQ(map.getAssignmentCount(), 17u);
    EXPECT_EQ(map.getPages(0, 0)->getElementName(), "pageSet1Content");
    // This model has a single page collection and returns it for whatever set and section is asked
    // for, unlike the R6 map, which answers null outside its range.
    EXPECT_EQ(map.getPages(3, 7), map.getPages(0, 0));
    EXPECT_EQ(pageSizes(map, 0), (std::vector<std::size_t>{71, 71, 71, 71}));
    EXPECT_EQ(map.getCurrentPage(0, 0)->getPageName(), "Deck A - Basic");
    EXPECT_TRUE(map.getPagesOfTypeEnabled(0));
    EXPECT_FALSE(map.getPagesOfTypeEnabled(1));
    // No page type is saved for this model, so a reader has nothing to tell a shift page from a
    // basic one. Numbers and channels must come entirely from the stored assignments.
    EXPECT_TRUE(writtenHints(map).empty());
    EXPECT_EQ(writeToText(map).find("<hint>"), std::string::npos);
    expectNamesInVocabulary(map, "Deckora::TrelkinV3");

    // Shift pages send the shift numbers; every page is rebuilt from type 0 and takes the file's values.
    EXPECT_EQ(get(pageAt(map, 0, 1), "Erp1").getMidiID(), 112u);
    EXPECT_EQ(get(pageAt(map, 0, 3), "ButtonCapture").getMidiID(), 57u);
    const auto copy = roundTrip<V3::Map>(map);
    ASSERT_EQ(copy->getPages(0, 0)->getPageCount(), 4u);
    for (unsigned long i = 0; i < 4; ++i)
        EXPECT_EQ(describe(pageAt(*copy, 0, i)), describe(pageAt(map, 0, i))) << i;
}

TEST(TrelkinV3TemplateTest, TouchSensorsAndPageKinds)
{
    const V3::Map map;
    const AssignmentMap& page = pageAt(map, 0, 0);
    unsigned touches = 0;
    page.forEachAssignment(
        [&](Assignment& a)
        {
            // The flag marks touch sensors; everything else on the page is skipped and not
            // counted.
            if ((a.getControlFlags() & IA::eFlagTouchNoLED) == 0)
                return;
            ++touches;
            const bool strip = a.getControlID() == "TouchTouchstrip";
            // Of the touch sensors only the strip is enabled and sends a note; the others are
            // present but disabled and set to control change.
            EXPECT_EQ(a.isEnabled(), strip) << a.getControlID();
            EXPECT_EQ(a.getMidiType(), strip ? IM::eNote : IM::eControlChange) << a.getControlID();
        });
    EXPECT_EQ(touches, 11u);
    EXPECT_EQ(get(page, "EncoderLoop").getMidiControllerMode(), IM::eRelativeTwosComplement);
    // Page kinds run from 0 to 3 in the low byte, and a device index in the next byte does not
    // make kind 4 valid.
    EXPECT_EQ(V3::Page(4).getAssignmentCount(), 0u);
    EXPECT_EQ(V3::Page(0x104).getAssignmentCount(), 0u);
    // 0x102 is kind 2 for device index 1, which gives channel 5 + 2 = 7. The hint still reads 0,
    // in line with no hints being written for this model.
    EXPECT_EQ(V3::Page(0x102).getHint(), 0u);
    EXPECT_EQ(get(V3::Page(0x102), "ButtonPlay").getChannel(), 7u);
}

// --- R9 ---

TEST(TrelkinR9TemplateTest, FreshTemplateSendsItsFactoryMessages)
{
    const R9::Map map;
    EXPECT_EQ(map.getTypeName(), "DeckoraTrelkinR9");
    EXPECT_EQ(map.getAssignmentCount(), 63u);
    EXPECT_EQ(pageSizes(map, 0), (std::vector<std::size_t>{71, 71, 71, 71}));
    EXPECT_EQ(pageSizes(map, 1), std::vector<std::size_t>{0});
    EXPECT_EQ(pageSizes(map, 2), (std::vector<std::size_t>{71, 71, 71, 71}));
    // Eight hints for nine pages: the first left page has type 0 and is saved without one. The
    // right-hand pages are 0x204 to 0x207, so their low byte continues counting where the left
    // section stops.
    EXPECT_EQ(writtenHints(map), (std::vector<unsigned>{1, 2, 3, 256, 516, 517, 518, 519}));
    EXPECT_FALSE(map.getPagesOfTypeEnabled(0));
    expectNamesInVocabulary(map, "Deckora::TrelkinR9");

    const Assignment& playLeft = get(pageAt(map, 0, 0), "BtnPlayButtonLeft");
    EXPECT_EQ(playLeft.getChannel(), 0u);
    EXPECT_EQ(playLeft.getMidiType(), IM::eControlChange);
    EXPECT_EQ(playLeft.getMidiID(), 10u);
    const Assignment& playRight = get(pageAt(map, 2, 3), "BtnPlayButtonRight");
    EXPECT_EQ(playRight.getControlIndex(), sw(108));
    EXPECT_EQ(playRight.getChannel(), 3u);
    EXPECT_EQ(playRight.getMidiID(), 40u);
    const Assignment& touchB = get(pageAt(map, 2, 0), "BtnTouchstripRight");
    EXPECT_EQ(touchB.getMidiType(), IM::eNote);
    EXPECT_EQ(touchB.getMidiID(), 1u);
    EXPECT_EQ(touchB.getControlIndex(), sw(1001));
    EXPECT_EQ(get(pageAt(map, 2, 2), "BtnTouchstripRight").getMidiID(), 2u);
    EXPECT_EQ(get(pageAt(map, 2, 1), "BtnTouchstripRight").getMidiID(), 32u);

    // Turning and pushing this encoder share number 86 on channel 4; only the message type,
    // control change against note, keeps them apart.
    const Assignment& tempoPush = global(map, "BtnTempoMixer");
    EXPECT_EQ(tempoPush.getButtonBehavior(), IB::eToggle);
    EXPECT_EQ(tempoPush.getMidiType(), IM::eNote);
    EXPECT_EQ(tempoPush.getMidiID(), 86u);
    EXPECT_EQ(tempoPush.getChannel(), 4u);
    const Assignment& tempo = global(map, "EncTempoMixer");
    EXPECT_EQ(tempo.getMidiType(), IM::eControlChange);
    EXPECT_EQ(tempo.getMidiID(), 86u);
    EXPECT_EQ(tempo.getChannel(), 4u);
    EXPECT_EQ(global(map, "KnbGainCMixer").getChannel(), 2u);
    EXPECT_EQ(global(map, "CapFx1KnobRight").isEnabled(), false);
    EXPECT_EQ(global(map, "BtnSelectButtonRight").getMidiID(), 39u);
}

TEST(TrelkinR9TemplateTest, PageTypesOutsideTheirSectionBuildEmptyPages)
{
    // Left pages take low bytes 0 to 3 and right pages 4 to 7. So 0x004 and 0x200 each pair a
    // section with the other side's number, 0x008 is past both ranges, and 0x104 and 0x300 name
    // sections without deck controls.
    for (const unsigned type : {0x004u, 0x200u, 0x300u, 0x008u, 0x104u})
        EXPECT_EQ(R9::Page(type).getAssignmentCount(), 0u) << type;
    const R9::Map map;
    // The extra bit 0x800 does not influence the content: the page equals the one built from type
    // 0.
    EXPECT_EQ(describe(R9::Page(0x800)), describe(pageAt(map, 0, 0)));
    const auto copy = roundTrip<R9::Map>(map);
    for (unsigned section : {0u, 2u})
        for (unsigned long i = 0; i < 4; ++i)
            EXPECT_EQ(describe(pageAt(*copy, section, i)), describe(pageAt(map, section, i)));
}

// Stands in for the LED lookup that a page uses to find its pads' colour channels. Button 35 lacks
// component 2, and in that case led is left untouched. For components 0 to 2, button * 3 +
// component gives a distinct number per pair.
bool lookupWithoutPad1Blue(std::uint32_t button, std::uint32_t component, std::uint32_t& led)
{
    if (button == 35 && component == 2)
        return false;
    led = button * 3 + component;
    return true;
}

TEST(TrelkinR9TemplateTest, PadWithoutAllColourChannelsGetsNoChildren)
{
    const R9::Page page(0, &lookupWithoutPad1Blue);
    // One missing channel costs the pad all three children, 71 - 3 = 68; a pad is never given a
    // partial colour.
    EXPECT_EQ(page.getAssignmentCount(), 68u);
    EXPECT_EQ(page.getAssignmentByName("BtnPad1LeftH"), nullptr);
    ASSERT_NE(page.getAssignmentByName("BtnPad2LeftS"), nullptr);
    // Button 32 with component 1 gives 32 * 3 + 1 = 97, which shows that the lookup's output
    // becomes the child's id.
    EXPECT_EQ(page.getAssignmentByName("BtnPad2LeftS")->getControlIndex(), makeColorChildId(32 * 3 + 1));
}

TEST(TrelkinR9TemplateTest, DisplayNames)
{
    struct tCase
    {
        const char* szIn;
        const char* szOut;
        bool bChanged;
    };
    // A known three-letter prefix and a trailing Left, Right or Mixer are removed independently:
    // "Tst" is not a known prefix and stays while its suffix goes. "BtnLeft" keeps "Left" because
    // nothing would remain, and "Btn" is untouched for the same reason.
    const tCase cases[] = {
        {"BtnPlayButtonLeft", "PlayButton", true},
        {"KnbGainAMixer", "GainA", true},
        {"XfdCrossfaderMixer", "Crossfader", true},
        {"CapFx1KnobRight", "Fx1Knob", true},
        {"EncTempoMixer", "Tempo", true},
        {"TstTouchstripLeft", "TstTouchstrip", true},
        {"BtnLeft", "Left", true},
        {"Btn", "Btn", false},
        {"Abcd", "Abcd", false},
    };
    const R9::Map map;
    for (const tCase& c : cases)
    {
        // The name is rewritten in place, so each case needs its own string; the return value
        // tells whether it changed.
        std::string name = c.szIn;
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bChanged) << c.szIn;
        EXPECT_EQ(name, c.szOut) << c.szIn;
    }
}

// --- the defaults of new buttons ---

TEST(DJTemplateDefaultsTest, ConstructionRestoresTheThreadsDefaults)
{
    // Sets defaults that differ from what the templates use, so a constructor that forgot to
    // restore them would be noticed. The guard's own destructor resets the thread for the tests
    // that follow.
    const ButtonDefaultsGuard outer(IB::eIncrement, true);
    {
        const V3::Map v3(1);
        const R6::Map r6;
        const R9::Map r9;
        // R6 buttons take the default of the moment, gate while the template is built.
        EXPECT_EQ(get(pageAt(r6, 0, 0), "BtnPlayLeft").getButtonBehavior(), IB::eGate);
        EXPECT_EQ(get(pageAt(v3, 0, 0), "ButtonPlay").getButtonBehavior(), IB::eGate);
    }
    EXPECT_EQ(IB::getDefaultButtonBehaviorInternal(), IB::eIncrement);
    EXPECT_TRUE(ILEDControl::getDefaultLEDOnIfButtonDown());
    // Leaves the guard's scope through an exception, so the restore depends on its destructor
    // running during stack unwinding.
    try
    {
        const ButtonDefaultsGuard inner(IB::eGate, false);
        throw std::runtime_error("construction failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(IB::getDefaultButtonBehaviorInternal(), IB::eIncrement);
    EXPECT_TRUE(ILEDControl::getDefaultLEDOnIfButtonDown());
}

// One thread keeps building templates, which switch their own defaults to gate, while this one
// creates plain buttons that must keep coming out as toggle. Defaults shared between threads would
// leak from one into the other.
TEST(DJTemplateDefaultsTest, TemplatesBuiltOnAnotherThreadLeaveThisThreadsDefaults)
{
    std::atomic<bool> done{false};
    std::atomic<unsigned> wrongV3{0};
    std::thread builder(
        [&]
        {
            for (int i = 0; i < 20; ++i)
            {
                // Alternates between device index 0 and 1.
                const V3::Map map(static_cast<unsigned char>(i & 1));
                auto check = [&](Assignment& a)
                {
                    if (a.getType() == IA::eButton && a.getButtonBehavior() != IB::eGate)
                        ++wrongV3;
                };
                map.forEachAssignment(check);
                for (const auto& page : map.getPages(0, 0)->getPages())
                    page->forEachAssignment(check);
            }
            done = true;
        });
    unsigned made = 0;
    unsigned wrongPlain = 0;
    // The second condition guarantees at least one button even when the builder finishes before
    // the loop starts; with none made, the check below would pass without testing anything.
    while (!done || made == 0)
    {
        const Assignment button(IA::eButton, "Plain");
        // Mismatches are counted and reported once after the loop, as the number of iterations
        // depends on timing.
        wrongPlain += button.getButtonBehavior() != IB::eToggle ? 1 : 0;
        ++made;
    }
    // The join comes before the results are read, so the builder's count is final.
    builder.join();
    EXPECT_EQ(wrongV3.load(), 0u);
    EXPECT_EQ(wrongPlain, 0u) << made;
    EXPECT_EQ(IB::getDefaultButtonBehaviorInternal(), IB::eToggle);
    EXPECT_FALSE(ILEDControl::getDefaultLEDOnIfButtonDown());
}

} // namespace

} // namespace DJTemplateTest
