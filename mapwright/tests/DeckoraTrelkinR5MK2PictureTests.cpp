// The Deckora Trelkin R5 MK2 picture on the real R5 MK2 model with its map handler: what it builds, how
// the strip switches its three sections, how its elements are filed, its page menu, and, with the
// project's skin, each section's device picture and the selected look.
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Widget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Pane.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace DeckoraTrelkinR5MK2PictureTests
{
namespace
{

using VX::GP::Point;
using Names = std::vector<std::string>;
using PictureTree::attribute;

// Takes the first list by value and appends to that copy, so neither operand changes and sums can
// be chained. It has to live in this namespace: Names is a std::vector, and lookup by argument
// would search std alone.
Names operator+(Names a, const Names& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Each stem with the ending.
Names withEnding(const Names& stems, const std::string& ending)
{
    // Keeps the order of the stems, since the tests compare whole lists in order. DialGaint with
    // the ending C gives DialGaintC.
    Names out;
    for (const std::string& stem : stems)
        out.push_back(stem + ending);
    return out;
}

// The lists are in the order in which the panel holds its elements. Moving a name changes what the
// order checks expect, even if the set of names stays the same.
const Names s_vecLeftPart = {"Footswitch",    "PotiFx1dw",   "PotiFx1k1",   "PotiFx1k2",   "PotiFx1k3",
                             "ButtonFx1mode", "ButtonFx1on", "ButtonFx1b1", "ButtonFx1b2", "ButtonFx1b3"};
const Names s_vecMiddlePart = {"DialTempot",  "ButtonMsnap",   "ButtonMmaster", "ButtonMquant",
                               "PotiMdw",     "ButtonMsize",   "ButtonMdelete", "ButtonMrec",
                               "ButtonMplay", "ButtonMbrowse", "PotiXfader"};
const Names s_vecRightPart = {"PotiFx2dw",     "PotiFx2k1",   "PotiFx2k2",   "PotiFx2k3",
                              "ButtonFx2mode", "ButtonFx2on", "ButtonFx2b1", "ButtonFx2b2",
                              "ButtonFx2b3",   "PotiHpmix",   "PotiMicVol"};
// Thirteen stems for each mixer strip. ButtonCue is also a deck stem; the endings keep the names
// apart, as in ButtonCueA for a strip and ButtonCueAc for a deck.
const Names s_vecStripStems = {"DialGaint",         "ButtonFx1", "ButtonFx2",          "PotiEqhi",
                               "PotiEqmid",         "PotiEqlow", "PotiEqfilt",         "ButtonCue",
                               "LedchainStatusLed", "PotiFader", "LedchainLevelmeter", "LedchainLLed",
                               "LedchainRLed"};
// The first two stems have to stay in front: the left deck's list names them itself and takes the
// rest from the third stem on. A stem added before them would be lost there or doubled.
const Names s_vecDeckStems = {
    "ButtonJogmode",     "JogwheelJogturn", "LedchainOnairLed", "LedchainKeylockLed", "LedchainRemixLed",
    "LedchainMasterLed", "DialLoopmt",      "ButtonLoopin",     "ButtonLoopout",      "DialLoopst",
    "ButtonPlay1",       "ButtonPlay2",     "ButtonPlay3",      "ButtonPlay4",        "ButtonCue1",
    "ButtonCue2",        "ButtonCue3",      "ButtonCue4",       "ButtonSync",         "ButtonCue",
    "ButtonPlay"};
const Names s_vecPitchStems = {"ButtonPitchdn", "ButtonPitchup", "PotiPitchf"};

// These lists are built when the program starts, in the order they are written, so the stem lists
// must stand above them. C comes before A here, and B before D in the next list, as in the panel.
const Names s_vecStripsCA = withEnding(s_vecStripStems, "C") + withEnding(s_vecStripStems, "A");
const Names s_vecStripsBD = withEnding(s_vecStripStems, "B") + withEnding(s_vecStripStems, "D");
/// The left side's pitch controls come third to fifth, the right side's last.
const Names s_vecDeckAC = Names{"ButtonJogmodeAc", "JogwheelJogturnAc"} + withEnding(s_vecPitchStems, "Ac") +
                          withEnding(Names(s_vecDeckStems.begin() + 2, s_vecDeckStems.end()), "Ac");
// Unlike the left side, the pitch stems follow the whole deck here. Both sides have 21 + 3 = 24
// names.
const Names s_vecDeckBD = withEnding(s_vecDeckStems, "Bd") + withEnding(s_vecPitchStems, "Bd");

// 10 names of the left part and 24 of the deck make 34.
const Names s_vecSection0 = s_vecLeftPart + s_vecDeckAC;
// Two pairs of strips with 26 names each and 11 middle names make 63.
const Names s_vecSection1 = s_vecStripsCA + s_vecMiddlePart + s_vecStripsBD;
// 11 + 24 = 35 names. With 34 and 63 for the other sections that gives the 132 elements the first
// test counts.
const Names s_vecSection2 = s_vecRightPart + s_vecDeckBD;

/// The R5 MK2 picture on a pane over the R5 MK2 model with its factory template; the model's current
/// section is `modelSection` while the picture is built.
class R5MK2PictureTest : public ::testing::Test
{
protected:
    // Called by the tests rather than from SetUp, because the section the model is in before the
    // picture exists is part of what they vary.
    void build(unsigned modelSection = 0)
    {
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        m_aModel.selectDeviceSection(modelSection);
        // The picture gets a plain pointer to the model, so the model must outlive it. TearDown
        // drops the picture while the model member still exists.
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR5MK2Widget>(&m_aModel);
        m_aPane.setSize(Point{1100, 760});
        m_aPane.setRoot(m_pPicture, "Picture");
        VX::GP::Region dirty;
        // A first update lays the picture out, so that sizes and positions can be read afterwards.
        m_aPane.update(dirty);
        m_pNavigation = std::dynamic_pointer_cast<VX::ThreeEqualSectionsNavigationWidget>(
            m_pPicture->getNavigationWidget());
        // The strip and the menu are needed by the helpers below, so a failed cast ends the set-up
        // here instead of crashing on the next line.
        ASSERT_NE(m_pNavigation, nullptr);
        // Without a skin the strip has no width of its own.
        m_pNavigation->setSize(Point{90, 18});
        m_pMenu = std::dynamic_pointer_cast<VX::TWL::ButtonMenu>(
            PictureTree::findNamed(*m_pPicture->getMainPanel(), "PageSelectionMenu"));
        ASSERT_NE(m_pMenu, nullptr);
        // Files each element by its assignment name. The pointers are borrowed from the picture's
        // tree and are good only while the picture lives.
        for (VX::AssignableWidgetBase* element : PictureTree::childElements(*m_pPicture->getMainPanel()))
            m_mapElements[element->getAssignmentName()] = element;
    }
    void TearDown() override
    {
        // The picture goes first, then the manager singleton, so that nothing of this test stays
        // behind for the next.
        m_pPicture.reset();
        VX::ControllerManager::releaseInstance();
    }

    void mouse(std::uint32_t id, int x)
    {
        // The event is handed straight to the strip, so the position is in the strip's own
        // coordinates. A y of 5 lies within its height of 18.
        VX::UIA::MouseEventData data;
        data.position = Point{x, 5};
        m_pNavigation->onMouse(id, &data);
    }
    /// A press and release of the left button on the strip at x.
    void pressStrip(int x)
    {
        mouse(VX::TWL::Widget::eMousePressed + 1, x);
        mouse(VX::TWL::Widget::eMouseReleased + 1, x);
    }

    /// The elements shown, or with `enabled` those enabled, in the main panel's order.
    Names shown(bool enabled = false)
    {
        // Filled in the panel's order, not sorted, so comparing with the section lists checks
        // which elements show and also their sequence.
        Names names;
        for (VX::AssignableWidgetBase* element : PictureTree::childElements(*m_pPicture->getMainPanel()))
            if (enabled ? element->isEnabled() : element->isVisible())
                names.push_back(element->getAssignmentName());
        return names;
    }

    /// "<picture section>/<menu active>/<model section>/<strip section>/<isMiddle>/<isRight>".
    std::string state() const
    {
        // Joins six facts into one text, so a table row can state them all and a failure shows
        // them side by side. S1/on/2/0/false/false reads as the picture on the left, the menu
        // active, the model in section 2 and the strip on field 0.
        return attribute(*m_pPicture, "section") + "/" + (m_pMenu->isActive() ? "on" : "off") + "/" +
               std::to_string(m_aModel.getCurrentDeviceSection()) + "/" +
               std::to_string(m_pNavigation->getSelectedSection()) + "/" +
               attribute(*m_pNavigation, "isMiddle") + "/" + attribute(*m_pNavigation, "isRight");
    }

    /// The entries the page menu offers when it opens.
    Names menuEntries()
    {
        // The menu makes its entries when it opens, so they are read after this call; reading them
        // earlier would give the list of the previous opening.
        m_pMenu->openPopup(nullptr);
        Names entries;
        for (const auto& item : m_pMenu->getMenuBar()->getItems())
            entries.push_back(item.text);
        m_pMenu->openPopup(nullptr);
        return entries;
    }

    Names modelPages() const
    {
        // Asks for page set 0 in whatever section the model is in, so the result changes after a
        // press on the strip.
        Names names;
        m_aModel.getAllPageNames(0, names);
        return names;
    }

    // Members are destroyed in reverse order, so as the first one this outlives the pane, the
    // widgets and the model.
    VX::TWL::TEST::RegionPool m_aPool;
    VX::tModelHandle<VX::DeckoraTrelkinR5MK2InstanceModel> m_pOwnedModel =
        VX::makeModel<VX::DeckoraTrelkinR5MK2InstanceModel>(0);
    // Bound to the model held by the handle above it, so it must stay declared after that handle.
    VX::DeckoraTrelkinR5MK2InstanceModel& m_aModel = *m_pOwnedModel;
    VX::TWL::Pane m_aPane;
    std::shared_ptr<VX::DeckoraTrelkinR5MK2Widget> m_pPicture;
    std::shared_ptr<VX::ThreeEqualSectionsNavigationWidget> m_pNavigation;
    std::shared_ptr<VX::TWL::ButtonMenu> m_pMenu;
    std::map<std::string, VX::AssignableWidgetBase*> m_mapElements;
};

TEST_F(R5MK2PictureTest, TheBuiltPictureShowsTheLeftSide)
{
    // Section 2 is chosen on purpose: the picture must start on the left side without following
    // the model or moving it.
    build(2);
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getAlignment(), VX::TWL::eAlignTopToBottom);
    Names children;
    for (const auto& child : m_pPicture->getChildren())
        children.push_back(child->getId().str());
    EXPECT_EQ(children, (Names{"MainPanel", "WidgetNavi", "BoxDragger"}));
    EXPECT_EQ(m_pNavigation->getStyle().str(), "");
    EXPECT_GT(m_pNavigation->getZIndex(), m_pPicture->getChildren().back()->getZIndex())
        << "the strip takes its presses above the box";

    const VX::TWL::Bar& panel = *m_pPicture->getMainPanel();
    EXPECT_EQ(panel.getStyle().str(), "SubPanel");
    // The pane is 1100 by 760, larger than the panel, so any stretching would show here.
    EXPECT_EQ(panel.getSize(), (Point{999, 642})) << "the picture's arrangement does not stretch it";
    EXPECT_EQ(panel.getPos(), (Point{0, 0})) << "nor move it";

    // The model keeps its section; the picture starts on the left side.
    EXPECT_EQ(m_pPicture->getCurrentSection(), 0u);
    // The one place where the model's section, 2, differs from the picture and the strip, which
    // both stand at the left side.
    EXPECT_EQ(state(), "S1/on/2/0/false/false");
    EXPECT_EQ(shown(), s_vecSection0);
    EXPECT_EQ(shown(true), s_vecSection0);
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);
    // Asks again through the interface, since callers that know only that type must get the same
    // model.
    EXPECT_EQ(static_cast<VX::IControllerWidget&>(*m_pPicture).getModel(), &m_aModel);
    EXPECT_FALSE(m_pPicture->useAutoSelectionFrameForAssignment("ButtonPlayAc"));

    // The panel's children: the parts in their order, the menu, the deck controls.
    Names order;
    for (const auto& child : panel.getChildren())
    {
        // A child that is not an element is written down with the prefix "menu ". The menu's place
        // between the right part and the deck controls is checked that way too.
        if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(child.get()))
            order.push_back(element->getAssignmentName());
        else
            order.push_back("menu " + child->getId().str());
    }
    EXPECT_EQ(order, s_vecLeftPart + s_vecStripsCA + s_vecMiddlePart + s_vecStripsBD + s_vecRightPart +
                         Names{"menu PageSelectionMenu"} + s_vecDeckAC + s_vecDeckBD);
    EXPECT_EQ(m_pMenu->getText(), "Page");
    EXPECT_EQ(m_pMenu->getStyle().str(), "PageSelectionStyle");

    // Elements are filed by name, so two sharing one name would collapse into one entry and bring
    // the count below 34 + 63 + 35.
    ASSERT_EQ(m_mapElements.size(), 132u);
    for (const auto& [name, element] : m_mapElements)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(element->getId().str(), "AssignableButton");
        // The style class equals the assignment name, which lets a style sheet address a single
        // control.
        EXPECT_EQ(element->getStyle().str(), name);
        EXPECT_EQ(element->getAlignment(), VX::TWL::eAlignRightToLeft);
        EXPECT_EQ(attribute(*element, "page"), "<Page>");
        EXPECT_EQ(attribute(*element, "selected"), "false");
        // Checked before the second child is taken by index in the line below.
        ASSERT_EQ(element->getChildren().size(), 2u);
        const auto* button = dynamic_cast<const VX::TWL::Button*>(element->getChildren()[1].get());
        ASSERT_NE(button, nullptr);
        // Named as people read it, beside its drawing.
        EXPECT_EQ(button->getText(), VX::getPictureCaption(m_aModel.getReadableAssignmentName(name)));
        EXPECT_FALSE(button->getText().empty());
    }
}

TEST_F(R5MK2PictureTest, EachThirdOfTheStripShowsItsSectionAlone)
{
    build();
    struct tCase
    {
        const char* name;
        int x; ///< on the strip, 90 wide
        const char* state;
        const Names* shown;
    };
    // On a strip 90 wide a third is 30 pixels, so 45 and 50 lie in the middle, 80 on the right and
    // 10 on the left. The middle is pressed twice to show that choosing the current section again
    // leaves everything in place.
    const tCase cases[] = {
        {"middle third", 45, "S2/off/1/1/true/false", &s_vecSection1},
        {"the middle again", 50, "S2/off/1/1/true/false", &s_vecSection1},
        {"right third", 80, "S3/on/2/2/false/true", &s_vecSection2},
        {"left third", 10, "S1/on/0/0/false/false", &s_vecSection0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        pressStrip(c.x);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(shown(), *c.shown);
        // Hidden elements must be disabled as well, so the list of enabled elements has to equal
        // the list of visible ones.
        EXPECT_EQ(shown(true), *c.shown);
    }
    EXPECT_EQ(s_vecSection1.size(), 63u);
    pressStrip(80);
    EXPECT_EQ(attribute(*m_pMenu, "section"), "S3") << "the menu is on the right side";
}

TEST_F(R5MK2PictureTest, DraggingAcrossTheStripSwitchesAtEachThird)
{
    build();
    // Collects the strip's own signal, apart from the picture's state, so that repeated picks of
    // one section would be noticed.
    std::vector<unsigned> picked;
    m_pNavigation->sigSectionSelected.connect([&](std::uint32_t section) { picked.push_back(section); });
    struct tMove
    {
        std::uint32_t event;
        int x;            ///< on the strip, 90 wide: thirds below 30, below 60, from 60
        unsigned current; ///< the picture's section after the move
    };
    // The press at 5 and the move to 29 stay in the first third, which is already current. Moving
    // to 30 gives section 1 and to 60 section 2. Positions off the strip count for the nearest
    // end: 200 stays in section 2, and the release at -5 picks section 0.
    const tMove moves[] = {
        {VX::TWL::Widget::eMousePressed + 1, 5, 0},
        {VX::TWL::Widget::eMouseDragged + 1, 29, 0},
        {VX::TWL::Widget::eMouseDragged + 1, 30, 1},
        {VX::TWL::Widget::eMouseDragged + 1, 59, 1},
        {VX::TWL::Widget::eMouseDragged + 1, 60, 2},
        {VX::TWL::Widget::eMouseDragged + 1, 200, 2},
        {VX::TWL::Widget::eMouseDragged + 1, 40, 1},
        {VX::TWL::Widget::eMouseReleased + 1, -5, 0},
        // Not armed: a move picks nothing.
        {VX::TWL::Widget::eMouseDragged + 1, 80, 0},
    };
    for (const tMove& m : moves)
    {
        mouse(m.event, m.x);
        EXPECT_EQ(m_pPicture->getCurrentSection(), m.current) << "x " << m.x;
        // The model must have followed by the time the event returns, not at some later update.
        EXPECT_EQ(m_aModel.getCurrentDeviceSection(), m.current) << "x " << m.x;
    }
    // Nine events give four picks: 30, 60, 40 and the release at -5. The last move comes after the
    // release and adds none.
    EXPECT_EQ(picked, (std::vector<unsigned>{1, 2, 1, 0})) << "a pick only when the third changes";
}

TEST_F(R5MK2PictureTest, EveryElementIsFiledUnderItsSectionAndKeyAndUnderTheLeftSidesTemplateKey)
{
    build();
    const std::set<std::string> strips = []
    {
        const Names both = s_vecStripsCA + s_vecStripsBD;
        return std::set<std::string>(both.begin(), both.end());
    }();
    // Four strips of thirteen names. A set drops duplicates, so 52 proves that the names are all
    // different.
    ASSERT_EQ(strips.size(), 52u) << "no name serves two decks";

    // An element is found by section and key. Key 0 holds the decks' page elements; key 8 is the
    // one this test's name calls the template key.
    struct tFiling
    {
        unsigned section;
        unsigned key;
        Names names;
    };
    // The last row holds all 132 names, because section 0 is the picture's current section while
    // its elements are made. Deck names of the right side are thus found under section 2 key 0 and
    // under section 0 key 8.
    const tFiling filings[] = {
        {0, 0, s_vecDeckAC},
        {1, 8, s_vecSection1},
        {2, 0, s_vecDeckBD},
        {2, 8, s_vecRightPart},
        // Every element also under the section current while it was made.
        {0, 8, s_vecSection0 + s_vecSection1 + s_vecSection2},
    };
    std::size_t filed = 0;
    for (const tFiling& f : filings)
    {
        SCOPED_TRACE("section " + std::to_string(f.section) + " key " + std::to_string(f.key));
        // The key comes first and the section second, the other way round from the table's
        // columns. Both are unsigned, so a swap would still compile.
        const auto& map = m_pPicture->getAssignablePageElementsForPageSet(f.key, f.section);
        // An equal size together with every expected name found means the map holds nothing else.
        EXPECT_EQ(map.size(), f.names.size());
        for (const std::string& name : f.names)
        {
            const auto found = map.find(name);
            ASSERT_NE(found, map.end()) << name;
            // The map must lead to the same object that sits in the panel, not to a second element
            // with the same name.
            EXPECT_EQ(found->second.get(), m_mapElements.at(name)) << name;
        }
        ++filed;
    }
    // Nothing filed elsewhere, and no strip name under a page set.
    std::size_t keys = 0;
    // Walks over what is really filed, where the loop above looked only at what was expected. A
    // section without elements gives a null pointer and is passed over.
    for (unsigned section = 0; section < 3; ++section)
        if (const auto* sectionKeys = m_pPicture->getSectionElements(section))
            for (const auto& [key, map] : *sectionKeys)
            {
                ++keys;
                if (key != 8)
                {
                    for (const auto& [name, element] : map)
                        EXPECT_EQ(strips.count(name), 0u) << name << " under key " << key;
                }
            }
    // Five pairs of section and key are listed above, so a sixth one here would mean elements
    // filed in an unexpected place.
    EXPECT_EQ(keys, filed);
    const auto& middle = m_pPicture->getAssignablePageElementsForPageSet(8, 1);
    ASSERT_EQ(middle.count("PotiFaderA"), 1u);
    ASSERT_EQ(middle.count("PotiFaderC"), 1u);
    // Two decks' faders in the same map must be separate objects; sharing one would make them show
    // the same selection.
    EXPECT_NE(middle.at("PotiFaderA"), middle.at("PotiFaderC"));
    EXPECT_EQ(middle.at("PotiFaderA")->getStyle().str(), "PotiFaderA");
    EXPECT_EQ(middle.at("PotiFaderC")->getStyle().str(), "PotiFaderC");
}

TEST_F(R5MK2PictureTest, SelectionAndLabelsFollowTheCurrentSection)
{
    build();
    // On the left side a deselection reaches every element, as all are filed there too.
    for (const auto& [name, element] : m_mapElements)
        element->setAttribute("selected", "true");
    // Works on what is filed under the current section. Section 0 has the complete list under key
    // 8, so the right side's elements are cleared too.
    m_pPicture->deselectAssignment();
    for (const auto& [name, element] : m_mapElements)
        EXPECT_EQ(attribute(*element, "selected"), "false") << name;

    m_pPicture->selectAssignment("ButtonPlayAc");
    EXPECT_EQ(attribute(*m_mapElements.at("ButtonPlayAc"), "selected"), "true");
    // Hides labels, not controls, so the list of visible elements has to stay as it was.
    m_pPicture->setLabelVisibility(false);
    EXPECT_EQ(shown(), s_vecSection0) << "every control stays drawn";
    EXPECT_TRUE(m_mapElements.at("ButtonPlayAc")->isLabelShown()) << "the selected element keeps its label";
    EXPECT_FALSE(m_mapElements.at("ButtonCueAc")->isLabelShown());
    m_pPicture->setLabelVisibility(true);
    EXPECT_EQ(shown(), s_vecSection0);

    // A new label reaches the current side's page elements only.
    m_aModel.setAssignmentLabel("ButtonCueAc", "Cue left");
    m_aModel.setAssignmentLabel("PotiFx1dw", "Dry wet");
    // Refreshes the elements of page set 0. ButtonCueAc is filed there; PotiFx1dw is found only
    // under key 8, so its new label stays out of its text for now.
    m_pPicture->updatePageEntries(0);
    EXPECT_EQ(m_mapElements.at("ButtonCueAc")->getTextEdit()->getButton()->getText(), "Cue left");
    EXPECT_NE(m_mapElements.at("PotiFx1dw")->getTextEdit()->getButton()->getText(), "Dry wet")
        << "a template element";
    EXPECT_EQ(shown(), s_vecSection0);

    // In the middle a deselection leaves the sides alone.
    pressStrip(45);
    m_pPicture->selectAssignment("PotiFaderA");
    // Set directly on the element, without the picture. ButtonCueBd is filed under sections 2 and
    // 0 but not under 1, so the deselection in the middle does not reach it.
    m_mapElements.at("ButtonCueBd")->setAttribute("selected", "true");
    m_pPicture->deselectAssignment();
    EXPECT_EQ(attribute(*m_mapElements.at("PotiFaderA"), "selected"), "false");
    EXPECT_EQ(attribute(*m_mapElements.at("ButtonCueBd"), "selected"), "true");
}

TEST_F(R5MK2PictureTest, ThePageMenuListsTheCurrentSidesPages)
{
    build();
    const Names left = modelPages();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(menuEntries(), left);
    // The page is added to the model alone and nothing tells the menu, so the new entry can only
    // come from the menu reading the model as it opens.
    m_aModel.addPage(0, "Added");
    EXPECT_EQ(menuEntries(), left + Names{"Added"}) << "made again at each opening";

    pressStrip(80);
    ASSERT_EQ(m_aModel.getCurrentDeviceSection(), 2u);
    m_aModel.setPageName(0, 0, "");
    Names right = modelPages();
    ASSERT_FALSE(right.empty());
    // The two sides have page lists of their own, so a menu still showing the left side's list
    // could not pass the next comparison.
    EXPECT_NE(right, left + Names{"Added"});
    right[0] = "<unnamed>";
    EXPECT_EQ(menuEntries(), right);
    EXPECT_EQ(m_pPicture->getPageMenu(0), m_pMenu) << "one menu for both sides";
    EXPECT_EQ(m_pMenu->getText(), "Page") << "until the first refresh";

    pressStrip(45);
    // The middle has no page menu, so callers of getPageMenu must be ready for null in that
    // section.
    EXPECT_EQ(m_pPicture->getPageMenu(0), nullptr) << "the middle has none";
    EXPECT_FALSE(m_pMenu->isActive());
}

} // namespace
} // namespace DeckoraTrelkinR5MK2PictureTests

namespace DeckoraTrelkinR5MK2PictureTests
{
namespace
{

using VX::GP::Rect;

/// The R5 MK2 picture on a pane styled by a copy of the project's skin.
class R5MK2PictureSkinTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    // The skin is in place before the picture is made and inserted. The picture gets the full pane
    // size, which leaves room around the 999 by 642 panel.
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(Point{1011, 678}, "default.css");
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR5MK2Widget>(&m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{1011, 678});
    }
    void TearDown() override
    {
        // Stands in TearDown so that each test of this fixture also fails on messages gathered
        // while the sheets were read.
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
        VX::ControllerManager::releaseInstance();
    }

    /// The painted colour at a point of the main panel.
    std::uint32_t panelPixel(const VX::UIA::Picture& painted, Point p)
    {
        // Points are given relative to the main panel, so its top left corner on the pane is added
        // before the pixel is read.
        const Rect area = paneRect(*m_pPicture->getMainPanel());
        const auto colour = VX::UIA::Testing::pixelAt(painted, area.x1 + p.x, area.y1 + p.y);
        EXPECT_TRUE(colour.has_value());
        // A function with a return value cannot use ASSERT. A point outside the picture is
        // reported by the EXPECT above and then yields 0, which differs from the opaque colours
        // the tests look for.
        return colour.value_or(0);
    }

    VX::tModelHandle<VX::DeckoraTrelkinR5MK2InstanceModel> m_pOwnedModel =
        VX::makeModel<VX::DeckoraTrelkinR5MK2InstanceModel>(0);
    VX::DeckoraTrelkinR5MK2InstanceModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<VX::DeckoraTrelkinR5MK2Widget> m_pPicture;
};

TEST_F(R5MK2PictureSkinTest, EachSectionShowsItsOwnDevicePicture)
{
    // Points on a control that only the section's picture has (make_deckora_r5mk2_layout.py): the left
    // pitch fader's slot, the crossfader's slot, the right pitch fader's slot. The elements cover the
    // controls of the device picture: with the labels hidden and nothing selected, the device picture
    // alone shows.
    const Point probes[] = {{877, 435}, {480, 585}, {57, 435}};
    // Rows are the shown sections, columns the probes. The colours are copied out during each
    // pass, so the comparison afterwards does not depend on a picture from an earlier paint.
    std::uint32_t seen[3][3] = {};
    for (unsigned section = 0; section < 3; ++section)
    {
        m_pPicture->switchToWidgetForSection(section, false, true, false);
        // Repeated after each switch, since another set of elements is shown then and a visible
        // label could cover the probe.
        m_pPicture->setLabelVisibility(false);
        m_pPicture->setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_EQ(m_pPicture->getMainPanel()->getSize(), (Point{999, 642}));
        for (unsigned probe = 0; probe < 3; ++probe)
            seen[section][probe] = panelPixel(painted, probes[probe]);
    }
    constexpr std::uint32_t kSlot = 0xFF08090A; // drawings.py
    for (unsigned section = 0; section < 3; ++section)
        for (unsigned probe = 0; probe < 3; ++probe)
        {
            // Compares two truth values, so it demands a match on the three diagonal fields and a
            // difference on the other six. A section painted with another section's picture fails
            // both ways.
            EXPECT_EQ(seen[section][probe] == kSlot, section == probe)
                << "section " << section << " probe " << probe << ": "
                << VX::UIA::Testing::colourText(seen[section][probe]);
        }
}

// The page menu of either side lies clear of the body's screw in that side's top corner: the screw's
// middle shows in the screw's colour (drawings.py), not under the menu.
TEST_F(R5MK2PictureSkinTest, ThePageMenuLeavesTheCornerScrewsInView)
{
    constexpr std::uint32_t kScrew = 0xFF24262A;
    // The body's screws lie 4 pixels plus 4 in the hundred of its height (642) in from each corner.
    const struct
    {
        unsigned section;
        Point screw;
    } cases[] = {{0, {30, 30}}, {2, {969, 30}}};
    // By the rule above the distance is 4 + 642 * 4 / 100 = 29.68, so about 30 from the left and
    // the top, and 999 - 29.68, about 969, for the right corner. Section 1 is left out because it
    // has no page menu.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.section);
        m_pPicture->switchToWidgetForSection(c.section, false, true, false);
        m_pPicture->setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        const std::uint32_t shown = panelPixel(painted, c.screw);
        EXPECT_EQ(shown, kScrew) << VX::UIA::Testing::colourText(shown);
    }
}

TEST_F(R5MK2PictureSkinTest, TheSelectedElementShowsTheSelectedColour)
{
    constexpr std::uint32_t kSelected = 0xFF24466A;
    constexpr std::uint32_t kPlain = 0xFF202226;
    // Found under section 0 and page set 0, where the left deck is filed. The call to at throws if
    // the name is missing, so the reference is not bound to nothing.
    VX::AssignableWidgetBase& element =
        *m_pPicture->getAssignablePageElementsForPageSet(0, 0).at("ButtonPlayAc");
    struct tCase
    {
        const char* selected;
        std::uint32_t shown;
        std::uint32_t absent;
    };
    // On, off and on again, so the change is seen in both directions and the last row shows that
    // the selected colour returns after having been removed.
    const tCase cases[] = {
        {"true", kSelected, kPlain}, {"false", kPlain, kSelected}, {"true", kSelected, kPlain}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        element.setAttribute("selected", c.selected);
        // A new attribute value can make other style rules apply, so the element's style is marked
        // as changed first and the element is then marked for painting.
        element.setStyleSheetChanged();
        element.setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        const Rect area = paneRect(element);
        EXPECT_EQ(element.getSize(), (Point{101, 40})) << "its picture and margin";
        // The element covers 101 * 40 = 4040 pixels. More than 100 in the expected colour is
        // enough to tell a filled area from stray pixels, and leaves room for the text and the
        // drawing.
        EXPECT_GT(VX::UIA::Testing::countPixels(painted, area, c.shown), 100u);
        // The other state's colour must be gone completely, so a half-updated element fails even
        // if the right colour is present.
        EXPECT_EQ(VX::UIA::Testing::countPixels(painted, area, c.absent), 0u);
    }
}

} // namespace
} // namespace DeckoraTrelkinR5MK2PictureTests
