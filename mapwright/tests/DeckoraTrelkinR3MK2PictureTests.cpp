// The Deckora Trelkin R3 MK2 picture over the R3 MK2 model with its map handler: its tree and elements,
// the sections the navigation strip picks, labels, selection and box selection per section, the page
// menu of both decks; on a pane styled by a copy of the project's skin, each section's device picture and
// the looks of a selected and an unselected control.
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"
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

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace DeckoraTrelkinR3MK2PictureTests
{
namespace
{

using Names = std::vector<std::string>;
using PictureTree::attribute;
using PictureTree::selectedIn;
using VX::GP::Point;
using VX::GP::Rect;
namespace TWL = VX::TWL;

const Names kEffectUnit1 = {"PotiFx1Dw",   "PotiFx1K1",   "PotiFx1K2",   "PotiFx1K3",
                            "ButtonFx1On", "ButtonFx1B1", "ButtonFx1B2", "ButtonFx1B3"};
const Names kMixer = {
    "DialGaintA",          "ButtonFx1A",  "ButtonFx2A",  "PotiEqhiA",   "PotiEqmidA",
    "PotiEqlowA",          "ButtonMcueA", "PotiFaderA",  "PotiVolume",  "ButtonAssignC",
    "ButtonAssignD",       "DialBrowset", "ButtonLoadA", "ButtonLoadB", "LedchainLevelmeterA",
    "LedchainLevelmeterB", "PotiXfader",  "DialGaintB",  "ButtonFx1B",  "ButtonFx2B",
    "PotiEqhiB",           "PotiEqmidB",  "PotiEqlowB",  "ButtonMcueB", "PotiFaderB"};
const Names kRightSide = {"PotiFx2Dw",   "PotiFx2K1",   "PotiFx2K2",   "PotiFx2K3",  "ButtonFx2On",
                          "ButtonFx2B1", "ButtonFx2B2", "ButtonFx2B3", "PotiCuemixK"};
const Names kDeckA = {"JogwheelJogturnA", "ButtonTemporstA", "PotiTempofA", "DialLoopmtA", "ButtonLoopinA",
                      "ButtonLoopoutA",   "DialLoopstA",     "ButtonCue1A", "ButtonCue2A", "ButtonCue3A",
                      "ButtonCue4A",      "ButtonSyncA",     "ButtonCueA",  "ButtonPlayA"};
const Names kDeckB = {"JogwheelJogturnB", "DialLoopmtB", "ButtonLoopinB",   "ButtonLoopoutB", "DialLoopstB",
                      "ButtonCue1B",      "ButtonCue2B", "ButtonCue3B",     "ButtonCue4B",    "ButtonSyncB",
                      "ButtonCueB",       "ButtonPlayB", "ButtonTemporstB", "PotiTempofB"};

Names joined(std::initializer_list<const Names*> parts)
{
    Names all;
    for (const Names* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

const Names kTemplate = joined({&kEffectUnit1, &kMixer, &kRightSide});
const Names kDecks = joined({&kDeckA, &kDeckB});
const Names kAll = joined({&kTemplate, &kDecks});

std::string labelOf(const VX::AssignableWidgetBase& element)
{
    return element.getTextEdit()->getButton()->getText();
}

/// Queries on the picture's elements, shared by both fixtures.
class R3MK2Elements
{
protected:
    /// The elements in the main panel's order.
    std::vector<VX::AssignableWidgetBase*> elements() const
    {
        return PictureTree::childElements(*m_pPicture->getMainPanel());
    }
    VX::AssignableWidgetBase& element(const std::string& id) const
    {
        return PictureTree::elementNamed(elements(), id);
    }
    /// The visible elements, in the panel's order.
    Names visibleIds() const
    {
        Names ids;
        for (VX::AssignableWidgetBase* e : elements())
            if (e->isVisible())
                ids.push_back(e->getAssignmentName());
        return ids;
    }
    /// The drawn elements whose label shows.
    Names labelledIds() const
    {
        Names ids;
        for (VX::AssignableWidgetBase* e : elements())
            if (e->isVisible() && e->isLabelShown())
                ids.push_back(e->getAssignmentName());
        return ids;
    }
    Names enabledIds() const
    {
        Names ids;
        for (VX::AssignableWidgetBase* e : elements())
            if (e->isEnabled())
                ids.push_back(e->getAssignmentName());
        return ids;
    }
    /// The elements whose "selected" is `value`.
    Names idsSelected(const std::string& value) const
    {
        Names ids;
        for (VX::AssignableWidgetBase* e : elements())
            if (attribute(*e, "selected") == value)
                ids.push_back(e->getAssignmentName());
        return ids;
    }
    std::shared_ptr<TWL::ButtonMenu> menu() const
    {
        return std::dynamic_pointer_cast<TWL::ButtonMenu>(
            PictureTree::findNamed(*m_pPicture->getMainPanel(), "PageSelectionMenu"));
    }
    /// The entries the page menu offers when it opens; closed again after.
    Names menuEntries() const
    {
        const auto pageMenu = menu();
        pageMenu->openPopup(nullptr);
        Names entries;
        for (const auto& item : pageMenu->getMenuBar()->getItems())
            entries.push_back(item.text);
        pageMenu->openPopup(nullptr);
        return entries;
    }

    VX::tModelHandle<VX::DeckoraTrelkinR3MK2InstanceModel> m_pOwnedModel =
        VX::makeModel<VX::DeckoraTrelkinR3MK2InstanceModel>(0);
    VX::DeckoraTrelkinR3MK2InstanceModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<VX::DeckoraTrelkinR3MK2Widget> m_pPicture;
};

/// The picture on a plain pane (no skin): the strip is given a width of its own.
class R3MK2PictureTest : public ::testing::Test, public R3MK2Elements
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR3MK2Widget>(&m_aModel);
        m_aPane.setSize(Point{1200, 900});
        m_aPane.setRoot(m_pPicture, "Picture");
        update();
        m_pNavigation = std::dynamic_pointer_cast<VX::ThreeEqualSectionsNavigationWidget>(
            m_pPicture->getNavigationWidget());
        ASSERT_NE(m_pNavigation, nullptr);
        m_pNavigation->setSize(Point{90, 18});
        m_aSignalled = m_pNavigation->sigSectionSelected.connect([this](std::uint32_t s)
                                                                 { m_vecSignalled.push_back(s); });
    }
    void TearDown() override
    {
        m_aSignalled.disconnect();
        m_aPane.setRoot(nullptr, "");
        m_pPicture.reset();
        VX::ControllerManager::releaseInstance();
    }

    void update()
    {
        VX::GP::Region dirty;
        m_aPane.update(dirty);
    }
    /// A left-button event of the strip at x.
    void strip(unsigned event, int x)
    {
        VX::UIA::MouseEventData data;
        data.position = Point{x, 5};
        m_pNavigation->onMouse(event + 1, &data);
    }
    void pressStrip(int x)
    {
        strip(TWL::Widget::eMousePressed, x);
        strip(TWL::Widget::eMouseReleased, x);
    }
    /// "<picture section>/isMiddle/isRight/<model section>".
    std::string state() const
    {
        return attribute(*m_pPicture, "section") + "/" + attribute(*m_pNavigation, "isMiddle") + "/" +
               attribute(*m_pNavigation, "isRight") + "/" +
               std::to_string(m_aModel.getCurrentDeviceSection());
    }

    TWL::TEST::RegionPool m_aPool;
    TWL::Pane m_aPane;
    std::shared_ptr<VX::ThreeEqualSectionsNavigationWidget> m_pNavigation;
    boost::signals2::scoped_connection m_aSignalled;
    std::vector<std::uint32_t> m_vecSignalled;
};

} // namespace

TEST_F(R3MK2PictureTest, BuiltOnTheLeftSideWithEveryControlOnTheMainPanel)
{
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getAlignment(), TWL::eAlignTopToBottom);
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);
    Names children;
    for (const auto& child : m_pPicture->getChildren())
        children.push_back(child->getId().str());
    EXPECT_EQ(children, (Names{"MainPanel", "WidgetNavi", "BoxDragger"}));
    EXPECT_EQ(m_pPicture->getChildren().back()->getStyle().str(), "BoxDragger");
    EXPECT_EQ(m_pNavigation->getStyle().str(), "");
    EXPECT_EQ(attribute(*m_pNavigation, "mouseInput"), "true");
    EXPECT_GT(m_pNavigation->getZIndex(), m_pPicture->getChildren().back()->getZIndex())
        << "a press on the strip reaches it, not the box";

    const TWL::Bar& panel = *m_pPicture->getMainPanel();
    EXPECT_EQ(panel.getStyle().str(), "SubPanel");
    EXPECT_EQ(panel.getAlignment(), TWL::eAlignTopToBottom);
    EXPECT_TRUE(panel.isNoAlign());
    // The picture's arrangement neither moves nor stretches the panel, however large the picture.
    for (const Point& size : {Point{1200, 900}, Point{400, 300}})
    {
        m_pPicture->setSize(size);
        m_pPicture->setAlign();
        update();
        EXPECT_EQ(panel.getSize(), (Point{999, 666}));
        EXPECT_EQ(panel.getPos(), (Point{0, 0}));
    }

    Names order;
    for (const auto& child : panel.getChildren())
        order.push_back(child->getId().str() == "PageSelectionMenu"
                            ? "<menu>"
                            : dynamic_cast<VX::AssignableWidgetBase&>(*child).getAssignmentName());
    const Names menuRow{"<menu>"};
    EXPECT_EQ(order, joined({&kTemplate, &menuRow, &kDecks}));

    for (VX::AssignableWidgetBase* e : elements())
    {
        const std::string& id = e->getAssignmentName();
        SCOPED_TRACE(id);
        EXPECT_EQ(e->getId().str(), "AssignableButton");
        EXPECT_EQ(e->getStyle().str(), id);
        EXPECT_EQ(e->getAlignment(), TWL::eAlignRightToLeft);
        EXPECT_EQ(attribute(*e, "page"), "<Page>");
        EXPECT_EQ(attribute(*e, "selected"), "false");
        auto* button = dynamic_cast<VX::AssignableWidget<TWL::Button>*>(e);
        ASSERT_NE(button, nullptr);
        // Named as people read it, beside its drawing.
        EXPECT_EQ(button->getControl()->getText(),
                  VX::getPictureCaption(m_aModel.getReadableAssignmentName(id)));
        EXPECT_FALSE(button->getControl()->getText().empty());
    }

    // Filed under its own section and key (8 for the template, page set 0 for the decks), and under
    // section 0 with key 8 as well.
    const struct
    {
        const Names* ids;
        unsigned section;
        unsigned key;
    } filings[] = {
        {&kEffectUnit1, 0, 8}, {&kMixer, 1, 8}, {&kRightSide, 2, 8}, {&kDeckA, 0, 0}, {&kDeckB, 2, 0}};
    for (const auto& filing : filings)
        for (const std::string& id : *filing.ids)
        {
            SCOPED_TRACE(id);
            const auto& own = m_pPicture->getAssignablePageElementsForPageSet(filing.key, filing.section);
            ASSERT_EQ(own.count(id), 1u);
            EXPECT_EQ(own.at(id).get(), &element(id));
            EXPECT_EQ(m_pPicture->getAssignablePageElementsForPageSet(8, 0).at(id).get(), &element(id));
        }

    const Names shown = joined({&kEffectUnit1, &kDeckA});
    EXPECT_EQ(sorted(visibleIds()), sorted(shown));
    EXPECT_EQ(sorted(enabledIds()), sorted(shown));
    EXPECT_EQ(state(), "S1/false/false/0");
    EXPECT_EQ(m_pNavigation->getSelectedSection(), 0u);

    EXPECT_EQ(menu()->getStyle().str(), "PageSelectionStyle");
    EXPECT_EQ(menu()->getText(), "Page");
    EXPECT_TRUE(menu()->isActive());
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 0), menu());
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 2), menu());
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 1), nullptr);
    EXPECT_FALSE(m_pPicture->useAutoSelectionFrameForAssignment("ButtonPlayA"));
    EXPECT_TRUE(m_pPicture->wantsSelectionHandling("ButtonPlayA"));
    EXPECT_TRUE(m_pPicture->supportsLabelVisibility("ButtonPlayA"));
}

TEST_F(R3MK2PictureTest, EachThirdOfTheStripShowsItsSectionAndTheModelFollows)
{
    struct tCase
    {
        const char* name;
        int x; ///< on the strip, 90 wide
        const char* state;
        Names shown;
        std::vector<std::uint32_t> signalled;
        bool menuActive;
    };
    const Names right = joined({&kRightSide, &kDeckB});
    const tCase cases[] = {
        {"middle third", 45, "S2/true/false/1", kMixer, {1}, false},
        {"the middle again", 50, "S2/true/false/1", kMixer, {}, false},
        {"right third", 80, "S3/false/true/2", right, {2}, true},
        {"left third", 10, "S1/false/false/0", joined({&kEffectUnit1, &kDeckA}), {0}, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_vecSignalled.clear();
        pressStrip(c.x);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(m_vecSignalled, c.signalled);
        EXPECT_EQ(sorted(visibleIds()), sorted(c.shown));
        EXPECT_EQ(sorted(enabledIds()), sorted(c.shown));
        EXPECT_EQ(element("PotiCuemixK").isVisible(), c.x == 80) << "the cue mix knob is the right side's";
        EXPECT_EQ(menu()->isActive(), c.menuActive) << "the mixer has no pages";
        if (c.menuActive)
        {
            EXPECT_EQ(attribute(*menu(), "section"), c.x == 80 ? "S3" : "S1");
        }
    }
}

TEST_F(R3MK2PictureTest, TheStripPicksThirdsOfItsWidth)
{
    struct tCase
    {
        int width;
        int x;
        unsigned section;
    };
    const tCase cases[] = {{9, 0, 0},  {9, 2, 0},   {9, 3, 1},  {9, 5, 1},  {9, 6, 2},
                           {9, 8, 2},  {10, 2, 0},  {10, 3, 1}, {10, 6, 1}, {10, 7, 2},
                           {10, 9, 2}, {10, 40, 2}, {10, -4, 0}};
    // Narrower than the toolkit's smallest bar unless allowed.
    m_pNavigation->setMinSize(Point{1, 1});
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " px, x " + std::to_string(c.x));
        // From another section, so that the pick shows.
        m_pPicture->switchToWidgetForSection((c.section + 1) % 3, true, true, false);
        m_pNavigation->setSize(Point{c.width, 18});
        pressStrip(c.x);
        EXPECT_EQ(m_pPicture->getCurrentSection(), c.section);
        EXPECT_EQ(m_aModel.getCurrentDeviceSection(), c.section);
    }

    // Armed by a press, a drag picks beyond either edge; after the release a drag picks nothing.
    m_pNavigation->setSize(Point{9, 18});
    m_pPicture->switchToWidgetForSection(1, true, true, false);
    m_vecSignalled.clear();
    strip(TWL::Widget::eMousePressed, 4);
    strip(TWL::Widget::eMouseDragged, 30);
    strip(TWL::Widget::eMouseDragged, -7);
    strip(TWL::Widget::eMouseReleased, -7);
    strip(TWL::Widget::eMouseDragged, 8);
    EXPECT_EQ(m_vecSignalled, (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(m_pPicture->getCurrentSection(), 0u);

    // Set by the program, the strip shows the section and says nothing.
    m_vecSignalled.clear();
    m_pNavigation->setSelectedSection(2, false);
    EXPECT_EQ(m_vecSignalled, std::vector<std::uint32_t>{});
    EXPECT_EQ(attribute(*m_pNavigation, "isRight"), "true");
    EXPECT_EQ(m_pPicture->getCurrentSection(), 0u);
}

TEST_F(R3MK2PictureTest, PageEntriesRelabelTheCurrentDeckOnly)
{
    m_aModel.setAssignmentLabel("ButtonPlayA", "Play A");
    m_aModel.setAssignmentLabel("PotiFx1Dw", "Dry/Wet");
    for (VX::AssignableWidgetBase* e : elements())
        e->setLabelText("stale");
    m_pPicture->updatePageEntries(0);
    Names relabelled;
    for (VX::AssignableWidgetBase* e : elements())
        if (labelOf(*e) != "stale")
            relabelled.push_back(e->getAssignmentName());
    EXPECT_EQ(relabelled, kDeckA);
    EXPECT_EQ(labelOf(element("ButtonPlayA")), "Play A");
    EXPECT_EQ(labelOf(element("PotiFx1Dw")), "stale") << "the template's controls keep their labels";

    pressStrip(80);
    for (VX::AssignableWidgetBase* e : elements())
        e->setLabelText("stale");
    m_pPicture->updatePageEntries(0);
    relabelled.clear();
    for (VX::AssignableWidgetBase* e : elements())
        if (labelOf(*e) != "stale")
            relabelled.push_back(e->getAssignmentName());
    EXPECT_EQ(relabelled, kDeckB);
}

TEST_F(R3MK2PictureTest, HiddenLabelsLeaveTheSelectedControlOfTheSection)
{
    struct tCase
    {
        int stripX;
        const char* selected; ///< null: nothing selected
        bool show;
        Names visible;
    };
    const tCase cases[] = {
        {10, nullptr, false, {}},
        {10, "PotiFx1K1", false, {"PotiFx1K1"}},
        {10, "ButtonPlayA", false, {"ButtonPlayA"}},
        {10, "PotiFx1K1", true, joined({&kEffectUnit1, &kDeckA})},
        {45, "PotiXfader", false, {"PotiXfader"}},
        {45, nullptr, true, kMixer},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.selected != nullptr ? c.selected : "none") +
                     (c.show ? " shown" : " hidden"));
        pressStrip(c.stripX);
        m_pPicture->deselectAssignment();
        if (c.selected != nullptr)
            m_pPicture->selectAssignment(c.selected);
        m_pPicture->setLabelVisibility(c.show);
        EXPECT_EQ(sorted(labelledIds()), sorted(c.visible));
        EXPECT_EQ(sorted(visibleIds()), sorted(enabledIds())) << "every control of the section is drawn";
        m_pPicture->setLabelVisibility(true);
    }
}

TEST_F(R3MK2PictureTest, ClearingTheSelectionOnTheLeftSideResetsEveryElement)
{
    // Every element is also filed under section 0, so there clearing reaches them all; elsewhere only the
    // section's own.
    struct tCase
    {
        int stripX;
        Names cleared;
    };
    const tCase cases[] = {{10, kAll}, {45, kMixer}, {80, joined({&kRightSide, &kDeckB})}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.stripX);
        pressStrip(c.stripX);
        for (VX::AssignableWidgetBase* e : elements())
            e->setAttribute("selected", "true");
        m_pPicture->deselectAssignment();
        EXPECT_EQ(sorted(idsSelected("false")), sorted(c.cleared));
    }
}

TEST_F(R3MK2PictureTest, ThePageMenuListsTheShownDecksPages)
{
    const Names left = menuEntries();
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(menu()->getText(), "Page") << "until the main window names the page";

    pressStrip(80);
    const Names right = menuEntries();
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(m_pPicture->getPageMenu(0), menu());

    // Pages changed after the picture was built show at the next opening.
    m_aModel.addPage(0, "Scratch");
    m_aModel.setPageName(0, 0, "");
    Names expected = right;
    expected[0] = "<unnamed>";
    expected.push_back("Scratch");
    EXPECT_EQ(menuEntries(), expected);
    const auto items = menu()->getMenuBar()->getItems();
    ASSERT_EQ(items.size(), expected.size());
    items.back().action();
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), expected.size() - 1);

    pressStrip(45);
    EXPECT_EQ(m_pPicture->getPageMenu(0), nullptr);
    EXPECT_FALSE(menu()->isActive());
    pressStrip(10);
    EXPECT_EQ(menuEntries(), left) << "the left deck's pages are untouched";
}

namespace
{

using VX::UIA::Testing::countPixels;
using VX::UIA::Testing::pixelAt;

/// The picture on a pane styled by a copy of the project's skin (its sheet is the default sheet's).
class R3MK2PictureSkinTest : public ProjectSkinSupport::ProjectSkinPane, public R3MK2Elements
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        useProjectSkin(Point{1000, 700}, "default.css");
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR3MK2Widget>(&m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{1000, 700});
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pRoot->clearChildren();
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
        VX::ControllerManager::releaseInstance();
    }
    /// The pane point of a point of the main panel.
    Point onPanel(int x, int y) const
    {
        const Point p = m_pPicture->getMainPanel()->getPanePos();
        return Point{p.x + x, p.y + y};
    }
};

} // namespace

TEST_F(R3MK2PictureSkinTest, EachSectionShowsItsOwnDevicePicture)
{
    // Points of the main panel where only one section's device picture has a control (the layout
    // DeckoraTrelkinR3MK2.json): the left jog wheel's centre, level meter A, the right jog wheel's centre;
    // and a point on the same row as each where no section has one.
    const Point probes[] = {{170, 310}, {440, 366}, {749, 310}};
    const Point plain[] = {{340, 310}, {340, 366}, {340, 310}};
    for (unsigned section : {1u, 2u, 0u})
    {
        SCOPED_TRACE(section);
        m_pPicture->switchToWidgetForSection(section, false, true, false);
        // The device picture alone: the elements, drawn over its controls, out of the way.
        std::vector<VX::AssignableWidgetBase*> elements;
        PictureTree::collectElements(*m_pPicture, elements);
        for (VX::AssignableWidgetBase* element : elements)
            element->setVisible(false);
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_EQ(m_pPicture->getMainPanel()->getSize(), (Point{999, 666}));
        for (unsigned probe = 0; probe < 3; ++probe)
        {
            const Point at = onPanel(probes[probe].x, probes[probe].y);
            const Point ground = onPanel(plain[probe].x, plain[probe].y);
            const auto shown = pixelAt(painted, at.x, at.y);
            const auto body = pixelAt(painted, ground.x, ground.y);
            ASSERT_TRUE(shown.has_value() && body.has_value());
            EXPECT_EQ(*shown != *body, probe == section) << "probe " << probe;
        }
    }
}

// The page menu of either side lies clear of the body's screw in that side's top corner: the screw's
// middle shows in the screw's colour (drawings.py), not under the menu.
TEST_F(R3MK2PictureSkinTest, ThePageMenuLeavesTheCornerScrewsInView)
{
    constexpr std::uint32_t kScrew = 0xFF24262A;
    // The body's screws lie 4 pixels plus 4 in the hundred of its height (666) in from each corner.
    const struct
    {
        unsigned section;
        Point screw;
    } cases[] = {{0, {30, 30}}, {2, {968, 30}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.section);
        m_pPicture->switchToWidgetForSection(c.section, false, true, false);
        const VX::UIA::Picture& painted = paintSettled();
        ASSERT_TRUE(menu()->isActive());
        const Point at = onPanel(c.screw.x, c.screw.y);
        const auto shown = pixelAt(painted, at.x, at.y);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, kScrew) << VX::UIA::Testing::colourText(*shown);
    }
}

TEST_F(R3MK2PictureSkinTest, TheSelectedPlayButtonShowsTheSheetsSelectedLook)
{
    paintSettled();
    VX::AssignableWidgetBase& play = element("ButtonPlayA");
    const Rect area = paneRect(play);
    EXPECT_EQ(area.getWidth(), 100 + 2) << "the layout's picture and the margin give its size";
    // deckora_r3mk2.css: the ground and frame of a control, selected and not.
    constexpr std::uint32_t kGround = 0xFF202226;
    constexpr std::uint32_t kSelectedGround = 0xFF24466A;
    constexpr std::uint32_t kFrame = 0xFF17181B;
    constexpr std::uint32_t kSelectedFrame = 0xFF3D8FD6;
    struct tCase
    {
        const char* selected;
        std::uint32_t ground;
        std::uint32_t otherGround;
        std::uint32_t frame;
        std::uint32_t otherFrame;
    };
    const tCase cases[] = {{"true", kSelectedGround, kGround, kSelectedFrame, kFrame},
                           {"false", kGround, kSelectedGround, kFrame, kSelectedFrame}};
    const Rect top{area.x1, area.y1, area.x2, area.y1 + 1};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        play.setAttribute("selected", c.selected);
        play.setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_GT(countPixels(painted, area, c.ground), 100u);
        EXPECT_EQ(countPixels(painted, area, c.otherGround), 0u);
        EXPECT_GT(countPixels(painted, top, c.frame), 0u);
        EXPECT_EQ(countPixels(painted, top, c.otherFrame), 0u);
    }
}

TEST_F(R3MK2PictureSkinTest, AClickOnTheStripAndABoxSelectOnlyTheShownSectionsControls)
{
    paintSettled();
    const Rect jog = paneRect(element("JogwheelJogturnA"));
    ASSERT_GT(jog.getWidth(), 100) << "placed by the sheet";
    const Rect strip = paneRect(*m_pPicture->getNavigationWidget());
    ASSERT_GT(strip.getWidth(), 30);

    // A click in the strip's middle third, through the pane: the strip lies above the box.
    VX::TWL::Widget& navigation = *m_pPicture->getNavigationWidget();
    PictureTree::click(*m_pPane, navigation, 0);
    paintSettled();
    ASSERT_EQ(m_aModel.getCurrentDeviceSection(), 1u);
    EXPECT_EQ(attribute(*m_pPicture, "section"), "S2");

    // A click where the hidden left jog wheel lies (no mixer control there) selects nothing.
    const std::string before = m_aModel.getSelectedAssignmentId().getValue();
    VX::UIA::MouseButtonEventData data;
    data.position = Point{jog.x1 + 150, jog.y1 + 150};
    data.button = 1;
    for (std::uint32_t state : {1u, 2u})
    {
        data.state = state;
        m_pPane->onEvent(VX::UIA::eEventMouseButton, &data);
    }
    EXPECT_EQ(m_aModel.getSelectedAssignmentId().getValue(), before);

    // A box over the whole picture takes in the mixer's controls, none of the hidden ones; the model
    // selects those of them it can edit together.
    Names boxed;
    m_pPicture->hitTestAssignmentWidgets(paneRect(*m_pPicture), boxed);
    EXPECT_EQ(boxed, sorted(kMixer));
    m_pPicture->selectBoxedWidgetsWindow(paneRect(*m_pPicture), false);
    const Names selected = selectedIn(m_aModel, 1);
    EXPECT_GT(selected.size(), 1u);
    for (const std::string& id : selected)
        EXPECT_NE(std::find(kMixer.begin(), kMixer.end(), id), kMixer.end()) << id;
    EXPECT_EQ(selectedIn(m_aModel, 0), (Names{"PotiFx1Dw"})) << "the left side keeps its selection";
}

} // namespace DeckoraTrelkinR3MK2PictureTests
