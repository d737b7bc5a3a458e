/*
 * Checks the R3 MK2's hot cue pages, the reading and writing of its templates, its display names
 * and the LED output of its handler. Pages are built from a number that combines section and page,
 * and the handler tests set colour modes, host values or presses on a fake controller and then
 * compare LED levels after an update. A hot cue is a button with three colour children on
 * consecutive LEDs, and several tests rely on that link: reading restores missing children, and
 * the first child's colour mode decides how the button is lit.
 */
#include "DeckoraMapTestSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/maps/Deckora/DJMap.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DeckoraR3MK2MapTests
{

namespace
{

using namespace VX::HWL2;
using namespace VX::HWL2::DJTEST;
namespace MK2 = VX::HWL2::Deckora::TrelkinR3MK2;

/// The "hint" texts of a page-set element, in order.
std::vector<std::string> hintsOf(const pugi::xml_node& set)
{
    // Takes direct children only, so hints are those of the set's own element and not of the pages
    // nested in it.
    std::vector<std::string> hints;
    for (const pugi::xml_node child : set.children("hint"))
        hints.emplace_back(child.text().as_string());
    return hints;
}

TEST(DeckoraR3MK2PageTest, HotCueButtonsAndTheirColourChildren)
{
    // The page argument is section * 256 + page: 0 and 1 are the left pair, while 512 and 513 are
    // the right pair, section 2. The second page adds 30 to each number listed here, so
    // "ButtonCue1A" goes from 11 to 41 and "ButtonCue4B" has 14 + 30 = 44. LEDs come in threes:
    // "ButtonCue1B" starts at 49, so "ButtonCue4B" starts at 49 + 3 * 3 = 58.
    const struct
    {
        unsigned nPageArg;
        const char* szButton;
        ControlId nSwitch;
        unsigned nNumber;
        std::uint32_t nFirstLED;
        unsigned nSection;
    } cases[] = {
        {0, "ButtonCue1A", makeControlId(ControlIdType::Switch, 23), 11, 37, 0},
        {1, "ButtonCue1A", makeControlId(ControlIdType::Switch, 23), 41, 37, 0},
        {512, "ButtonCue1B", makeControlId(ControlIdType::Switch, 7), 11, 49, 2},
        {513, "ButtonCue4B", makeControlId(ControlIdType::Switch, 4), 44, 58, 2},
    };
    for (const auto& c : cases)
    {
        const MK2::Page page(c.nPageArg);
        EXPECT_EQ(page.getHint(), c.nPageArg);
        const Assignment* button = page.getAssignmentByName(c.szButton);
        ASSERT_NE(button, nullptr) << c.nPageArg;
        EXPECT_EQ(page.getAssignmentByID(c.nSwitch), button) << c.nPageArg;
        EXPECT_EQ(button->getMidiID(), c.nNumber) << c.nPageArg;
        EXPECT_EQ(button->getControlSection(), c.nSection) << c.nPageArg;
        EXPECT_EQ(button->getButtonBehavior(), IButtonAssignment::eGate) << c.nPageArg;
        ASSERT_EQ(button->getChildren().size(), 3u) << c.nPageArg;
        const char* suffixes[] = {"H", "S", "B"};
        for (unsigned k = 0; k < 3; ++k)
        {
            const Assignment* child = button->getChildren()[k];
            EXPECT_EQ(child->getControlID(), std::string(c.szButton) + suffixes[k]);
            EXPECT_EQ(page.getAssignmentByID(makeColorChildId(c.nFirstLED + k)), child) << c.nPageArg << k;
            // The three children share their button's number and are told apart by channel alone:
            // 0 for H, 1 for S and 2 for B.
            EXPECT_EQ(child->getChannel(), k);
            EXPECT_EQ(child->getMidiID(), c.nNumber);
            EXPECT_EQ(child->getControlSection(), c.nSection);
            EXPECT_EQ(child->getLEDOnColorIndex(), 2u);
            EXPECT_EQ(child->getLEDOffColorIndex(), 1u);
        }
    }
}

// Only sections 0 and 2 have pages, and only pages 0 and 1 in each. So 256 and 768 (sections 1 and
// 3) are empty, as are 2, 3 and 514, whose page part is too high. A valid page holds 17 controls,
// the four hot cues among them, plus 4 * 3 colour children, 29 in all.
TEST(DeckoraR3MK2PageTest, PagesOutsideTheDeckVariantsAreEmpty)
{
    for (const unsigned pageArg : {256u, 3u, 514u, 768u, 2u})
        EXPECT_EQ(MK2::Page(pageArg).getAssignmentCount(), 0u) << pageArg;
    EXPECT_EQ(MK2::Page(0).getAssignmentCount(), 17u + 4 * 3);
}

TEST(DeckoraR3MK2MapTest, FactoryTemplateWritesTheHintsOfItsPageTypes)
{
    const MK2::Map map;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(templateText(map).c_str(), ControllerMap::kParseFlags));
    const pugi::xml_node root = doc.child("midi-map");
    // The left set has two pages, but the first has hint 0 and writes no element, so only "1"
    // appears. Both right pages have nonzero hints and both are written.
    EXPECT_EQ(hintsOf(root.child("pagesLeft")), std::vector<std::string>{"1"});
    EXPECT_EQ(hintsOf(root.child("pagesRight")), (std::vector<std::string>{"512", "513"}));
    EXPECT_FALSE(root.child("pagesMixer"));
    EXPECT_TRUE(map.queryTemplatePropertySupport(kMapPropShiftMode, false));
    EXPECT_EQ(map.getAssignmentCount(), 45u);
    const Assignment* shift = map.getPages(0, 0)->getPageAtIndex(1)->getAssignmentByName("ButtonCue1A");
    EXPECT_EQ(shift->getMidiID(), 41);
    EXPECT_EQ(map.getAssignmentByName("ButtonAssignC")->getControlSection(), 1u);
    EXPECT_EQ(map.getAssignmentByName("PotiCuemixK")->getControlSection(), 2u);
}

TEST(DeckoraR3MK2MapTest, ReadingGivesMissingColourChildrenOnce)
{
    // A page whose hot cue came without children, as from an older file: the modifier adds them once.
    MK2::Page page(256);
    // Argument 256 gives a page that starts out empty, so the counts below cover just these two
    // buttons: one hot cue that lacks children and one plain button that must not get any.
    page.addAssignment(Deckora::DETAIL::makeButton("ButtonCue3A", 13, 0),
                       makeControlId(ControlIdType::Switch, 21), 0, true);
    page.addAssignment(Deckora::DETAIL::makeButton("ButtonPlayA", 10, 0),
                       makeControlId(ControlIdType::Switch, 16), 0, true);
    for (int pass = 0; pass < 2; ++pass)
    {
        page.changeAssignments(MK2::DETAIL::AddMissingRGBAssignments(page));
        // Two buttons plus three new children make 5. The second pass must find the children
        // already there and add nothing, since reading can run more than once on the same map.
        EXPECT_EQ(page.getAssignmentCount(), 5u) << pass;
        EXPECT_EQ(page.getAssignmentByName("ButtonCue3A")->getChildren().size(), 3u) << pass;
        EXPECT_TRUE(page.getAssignmentByName("ButtonPlayA")->getChildren().empty()) << pass;
    }
    // "ButtonCue3A" is the third hot cue, so its LEDs start at 37 + 2 * 3 = 43, and 45 is the last
    // of the three.
    EXPECT_NE(page.getAssignmentByID(makeColorChildId(45)), nullptr);

    // A file without "led" elements: every hot cue of both sets has three children, read twice.
    pugi::xml_document doc;
    // Starts from a real factory template and strips it, so that everything except the colour
    // children is as the map itself would write it. Nodes are light handles, so removing a child
    // through the loop's copy changes the document.
    ASSERT_TRUE(doc.load_string(templateText(MK2::Map()).c_str(), ControllerMap::kParseFlags));
    std::size_t removed = 0;
    for (const char* set : {"pagesLeft", "pagesRight"})
        for (pugi::xml_node p : doc.child("midi-map").child(set).children("page"))
            while (p.remove_child("led"))
                ++removed;
    // Two sets of two pages, each with four hot cues of three children, give 48. The count guards
    // the test itself: if the element name changed, nothing would be removed and the reads below
    // would prove nothing.
    EXPECT_EQ(removed, 4u * 12);
    std::ostringstream out;
    doc.save(out);
    const std::string text = out.str();
    MK2::Map map;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Reads into the same map twice. The second read meets pages that already have children,
        // and the total of 29 must not grow.
        ASSERT_TRUE(readTemplateText(map, text));
        for (const unsigned section : {0u, 2u})
            for (const auto& p : map.getPages(0, section)->getPages())
            {
                EXPECT_EQ(p->getAssignmentCount(), 29u) << section;
                p->forEachAssignment(
                    [](Assignment& a)
                    {
                        // Picks the hot cue buttons and leaves out their children: "ButtonCue1A"
                        // has 11 characters, while "ButtonCue1AH" has 12. A search with `rfind` at
                        // position 0 tests for a prefix.
                        if (a.getControlID().rfind("ButtonCue", 0) == 0 && a.getControlID().size() == 11)
                        {
                            EXPECT_EQ(a.getChildren().size(), 3u) << a.getControlID();
                        }
                    });
            }
    }
}

// The leading control kind is cut off in place, and the return value tells whether that happened.
// Names stay whole when nothing follows the kind ("Dial") or only a single letter does
// ("ButtonA"), and the match is case-sensitive, so "buttonCue1A" isn't shortened.
TEST(DeckoraR3MK2MapTest, DisplayNames)
{
    const struct
    {
        const char* szName;
        const char* szShown;
        bool bChanged;
    } cases[] = {
        {"ButtonCue1A", "Cue1A", true},         {"LedchainLevelmeterA", "LevelmeterA", true},
        {"JogwheelJogturnA", "JogturnA", true}, {"DialPush", "Push", true},
        {"EncoderLoop", "Loop", true},          {"PotiFx1", "Fx1", true},
        {"ButtonA", "ButtonA", false},          {"Dial", "Dial", false},
        {"Encoder", "Encoder", false},          {"Jogwheel", "Jogwheel", false},
        {"buttonCue1A", "buttonCue1A", false},
    };
    const MK2::Map map;
    for (const auto& c : cases)
    {
        std::string name = c.szName;
        EXPECT_EQ(map.getAssignmentDisplayName(name), c.bChanged) << c.szName;
        EXPECT_EQ(name, c.szShown);
    }
}

/// An R3 MK2 handler bound to a fake controller with the R3 MK2's 69 LEDs, attached and focused.
class DeckoraR3MK2HandlerTest : public ::testing::Test
{
protected:
    // The handler already exists here, because its member initialiser runs before this body.
    DeckoraR3MK2HandlerTest() { m_pHandler->setActive(true, true); }
    Probe<MK2::MapHandler>& handler() { return *m_pHandler; }
    std::uint8_t led(std::uint32_t index) const { return m_aController.getLEDLevel(index); }
    static std::uint32_t ledOf(unsigned button)
    {
        std::uint32_t led = 0;
        EXPECT_TRUE(MK2::getLEDForButton(button, led, 0)) << button;
        return led;
    }
    // Gives one LED a colour type. Tests call it with the first LED of a hot cue, since that one's
    // type decides how the colour is sent: three levels for RGB, one byte for a palette LED.
    void layOut(std::uint32_t index, LEDInfo::eColorType type)
    {
        LEDInfo info;
        info.index = index;
        info.colorType = type;
        m_aController.setLEDLayout(info);
    }
    std::vector<std::uint8_t> rgb(std::uint32_t index) const
    {
        return {led(index), led(index + 1), led(index + 2)};
    }

    // Must stay above the handler, whose initialiser takes its address. The order also makes the
    // handler go first on destruction.
    TESTING::FakeController m_aController{69};
    VX::HWL2::MapHandler::tHandle<Probe<MK2::MapHandler>> m_pHandler =
        VX::HWL2::MapHandler::make<Probe<MK2::MapHandler>>(&m_aController, 0);
};

TEST_F(DeckoraR3MK2HandlerTest, ShiftLEDsPlainButtonsAndDarkLEDs)
{
    // Starts these LEDs at a nonzero level, so that the zeros expected below show that the update
    // turned them off.
    for (const std::uint32_t l : {27u, 28u, 29u})
        m_aController.setLEDLevelByte(l, 77);
    handler().map().getAssignmentByName("ButtonPlayA")->setEnabled(false);
    // Number 10 on channel 0 is "ButtonPlayA", switched on by the host although it is disabled.
    // Its LED must still be 0, so the disabled state wins over the value.
    handler().hostMidi({controlChange(0, 10, 127)});
    handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_EQ(led(61), 228);
    EXPECT_EQ(led(65), 228);
    for (const std::uint32_t l : {27u, 28u, 29u})
        EXPECT_EQ(led(l), 0) << l;
    EXPECT_EQ(led(ledOf(16)), 0);  // disabled "ButtonPlayA"
    EXPECT_EQ(led(ledOf(0)), 128); // "ButtonPlayB" off
    m_aController.clearLog();
    // Nothing has changed since the last update, so even a full redraw must send no LEDs.
    handler().update(IMapControllerSupport::eUpdateRedraw);
    EXPECT_TRUE(m_aController.getLEDUpdates().empty());
}

TEST_F(DeckoraR3MK2HandlerTest, HotCueColourByTheFirstChildsMode)
{
    // The colours come from the children's indexes, 2 for on and 1 for off. Single mode uses
    // colour 2 for both states and shows off by its dimmed version; dual mode switches between
    // colours 1 and 2, both fully lit.
    const std::uint32_t cue = ledOf(23); // "ButtonCue1A"
    layOut(cue, LEDInfo::eColorTypeRGB);
    const ColorPalette& palette = ColorDB::s_arrDeviceToColors[2];
    auto bytes = [](std::uint32_t word)
    {
        return std::vector<std::uint8_t>{ColorRGBTuple::red(word), ColorRGBTuple::green(word),
                                         ColorRGBTuple::blue(word)};
    };
    const struct
    {
        const char* szCase;
        ILEDProperties::eLEDColorMode eMode;
        int nHost;
        std::vector<std::uint8_t> vecRGB;
    } cases[] = {
        {"single on", ILEDProperties::eSingle, 127, bytes(palette[2].m_nLit)},
        {"single off", ILEDProperties::eSingle, 0, bytes(palette[2].m_nDimmed)},
        {"dual off", ILEDProperties::eDual, 0, bytes(palette[1].m_nLit)},
        {"dual on", ILEDProperties::eDual, 127, bytes(palette[2].m_nLit)},
    };
    for (const auto& c : cases)
    {
        handler().map().getAssignmentByName("ButtonCue1AH")->setLEDColorMode(c.eMode);
        // Every case sends its own host value, including 0 for off, so a case doesn't depend on
        // the state the one before it left behind.
        handler().hostMidi({controlChange(0, 11, static_cast<unsigned char>(c.nHost))});
        handler().update(IMapControllerSupport::eUpdateValues);
        EXPECT_EQ(rgb(cue), c.vecRGB) << c.szCase;
    }
}

TEST_F(DeckoraR3MK2HandlerTest, IndexedColourDisabledHotCueAndHSB)
{
    const std::uint32_t indexed = ledOf(23);  // "ButtonCue1A"
    const std::uint32_t disabled = ledOf(22); // "ButtonCue2A"
    const std::uint32_t hsb = ledOf(21);      // "ButtonCue3A"
    layOut(indexed, LEDInfo::eColorTypePalette);
    layOut(disabled, LEDInfo::eColorTypeRGB);
    layOut(hsb, LEDInfo::eColorTypeRGB);
    // Preset to 50 so that black after the update is a result and not the starting state.
    for (std::uint32_t k = 0; k < 3; ++k)
        m_aController.setLEDLevelByte(disabled + k, 50);
    ControllerMap& map = handler().map();
    map.getAssignmentByName("ButtonCue1AH")->setLEDColorMode(ILEDProperties::eIndexed);
    map.getAssignmentByName("ButtonCue2A")->setEnabled(false);
    map.getAssignmentByName("ButtonCue3AH")->setLEDColorMode(ILEDProperties::eHSB);
    map.getAssignmentByName("ButtonCue3AH")->setMidiValue(127, true);
    map.getAssignmentByName("ButtonCue3AS")->setMidiValue(64, true);
    map.getAssignmentByName("ButtonCue3AB")->setMidiValue(127, true);
    handler().hostMidi({controlChange(0, 11, 0x7F)});
    handler().update(IMapControllerSupport::eUpdateValues);
    // Comes to 75. A palette LED takes a single byte, with the colour in the upper bits and the
    // state in the lowest two.
    EXPECT_EQ(led(indexed), 18 * 4 + 3); // colour 18, state 3
    EXPECT_EQ(rgb(disabled), (std::vector<std::uint8_t>{0, 0, 0}));

    TESTING::FakeController reference(69);
    LEDInfo info;
    info.index = hsb;
    info.colorType = LEDInfo::eColorTypeRGB;
    reference.setLEDLayout(info);
    // Read back from the assignment instead of writing 64, because the value is stored as a
    // fraction and the cast cuts off decimals, so it may land one lower. The reference must be
    // given the same rounding to match.
    const auto s = static_cast<std::uint8_t>(map.getAssignmentByName("ButtonCue3AS")->getValue() * 127);
    reference.setLEDHSB(hsb, 127, s, 127);
    EXPECT_EQ(rgb(hsb), (std::vector<std::uint8_t>{reference.getLEDLevel(hsb), reference.getLEDLevel(hsb + 1),
                                                   reference.getLEDLevel(hsb + 2)}));
    // Guards against a match between two dark LEDs.
    EXPECT_NE(rgb(hsb), (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST_F(DeckoraR3MK2HandlerTest, ShiftIsMomentaryAndDeckTogglesKeepThePage)
{
    handler().press(MK2::kLeftShiftSwitch, true);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 1u);
    handler().press(MK2::kLeftShiftSwitch, false);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 0), 0u);
    // Checked after the release, since a page change made by a toggle would outlast the press. The
    // right section must still be on its first page.
    handler().press(MK2::kRightDeckSwitch, true);
    handler().press(MK2::kRightDeckSwitch, false);
    EXPECT_EQ(handler().map().getCurrentPageIndex(0, 2), 0u);
}

} // namespace

} // namespace DeckoraR3MK2MapTests
