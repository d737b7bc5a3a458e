/*
 * Builds the R6 picture over a real model, paints it on a test pane and checks it through its
 * widget tree, its attributes and single pixels. The fixture makes the model first and then the
 * picture that points at it; the tests drive the two through strip clicks, direct section
 * switches, box selection and page refreshes. The current section is held in several places at
 * once (panel, page menu, model and navigation strip), and a helper joins them into one text so
 * that a half-done switch shows up. The name lists at the top give the expected element order,
 * which several tests compare against.
 */
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR6Model.h"
#include "vx/mapwright/DeckoraTrelkinR6Widget.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace DeckoraTrelkinR6PictureTests
{
namespace
{

using VX::GP::Point;
using VX::GP::Rect;
using Names = std::vector<std::string>;

// The order matters: the tests compare these names one by one with the main panel's children.
// There are 27 of them, so in the full list the left deck takes the indices 0 to 26.
const Names kLeftDeck = {
    "KnbFX1Left",    "KnbFX2Left",   "KnbFX3Left",    "KnbFX4Left",        "BtnFX1Left",  "BtnFX2Left",
    "BtnFX3Left",    "BtnFX4Left",   "EncBrowseLeft", "BtnBrowseLeftLeft", "EncLoopLeft", "BtnHotcueLeft",
    "BtnFreezeLeft", "BtnRemixLeft", "BtnDriftLeft",  "BtnPad1Left",       "BtnPad2Left", "BtnPad3Left",
    "BtnPad4Left",   "BtnPad5Left",  "BtnPad6Left",   "BtnPad7Left",       "BtnPad8Left", "TstTSLeft",
    "BtnSyncLeft",   "BtnCueLeft",   "BtnPlayLeft"};

// The same 27 controls in the same order as on the left. The deck is told by the ending alone:
// BtnBrowseLeftRight belongs to the right deck.
const Names kRightDeck = {"KnbFX1Right",    "KnbFX2Right",        "KnbFX3Right",   "KnbFX4Right",
                          "BtnFX1Right",    "BtnFX2Right",        "BtnFX3Right",   "BtnFX4Right",
                          "EncBrowseRight", "BtnBrowseLeftRight", "EncLoopRight",  "BtnHotcueRight",
                          "BtnFreezeRight", "BtnRemixRight",      "BtnDriftRight", "BtnPad1Right",
                          "BtnPad2Right",   "BtnPad3Right",       "BtnPad4Right",  "BtnPad5Right",
                          "BtnPad6Right",   "BtnPad7Right",       "BtnPad8Right",  "TstTSRight",
                          "BtnSyncRight",   "BtnCueRight",        "BtnPlayRight"};

// Takes the list by value, so the caller's copy keeps its order and can still be compared in panel
// order.
Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the text from the button inside the element's text edit, so a test sees what the widget
// holds and can compare it with what the model says.
std::string labelOf(const VX::AssignableWidgetBase& element)
{
    return element.getTextEdit()->getButton()->getText();
}

/// One channel strip's controls, top to bottom.
Names strip(const std::string& c)
{
    // Eleven names, each a control name with the channel letter appended: C gives KnbGainC first
    // and FadC last. The index arithmetic in the tree test rests on this count.
    return {"KnbGain" + c, "BtnArrowLeft" + c, "BtnArrowRight" + c, "Mtr" + c,    "KnbHi" + c, "KnbMid" + c,
            "KnbLow" + c,  "KnbFilter" + c,    "BtnFilter" + c,     "BtnCue" + c, "Fad" + c};
}

Names mixer()
{
    // The order is C, A, the four master controls, B, D. With 11 names to a strip the master
    // controls start at index 22, and the whole list has 4 x 11 + 4 = 48 names.
    Names all = strip("C");
    for (const Names& part :
         {strip("A"), Names{"BtnS", "BtnQ", "EncTempo", "FadXFader"}, strip("B"), strip("D")})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

/// The R6 picture on a pane styled by a copy of the project's skin, over the R6 model with its factory
/// template; the model's current section is 2 while the picture is built.
class R6PictureTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a model that
        // did not initialise.
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        // Chosen before the picture exists and different from section 0, on which the picture
        // opens, so a test can tell whether building the picture moves the model.
        m_aModel.selectDeviceSection(2);
        useProjectSkin(Point{920, 860}, "default.css");
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR6Widget>(&m_aModel);
        // Taken before the picture enters the pane and is resized, so it holds the size that
        // construction alone gave the panel.
        m_aBuiltPanelSize = m_pPicture->getMainPanel()->getSize();
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{920, 860});
        paintSettled();
        // The cast gives null for a widget of another type; the ASSERT after it stops the test
        // before a helper dereferences the pointer.
        m_pNavigation = std::dynamic_pointer_cast<VX::ThreeEqualSectionsNavigationWidget>(
            m_pPicture->getNavigationWidget());
        ASSERT_NE(m_pNavigation, nullptr);
        // The menu is found by its place as the last child of the main panel. Another kind of
        // widget appended after it would make this cast give null.
        m_pMenu =
            std::dynamic_pointer_cast<VX::TWL::ButtonMenu>(m_pPicture->getMainPanel()->getChildren().back());
        ASSERT_NE(m_pMenu, nullptr);
    }
    void TearDown() override
    {
        // Checked after the test body, so texts gathered during the test's own repaints count as
        // well as those from loading the skin.
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        // The picture leaves the pane and the fixture drops its own pointer before the base is
        // torn down. The model is a member and outlives this function, so the raw pointer handed
        // to the picture stays valid throughout.
        m_pRoot->clearChildren();
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
        VX::ControllerManager::releaseInstance();
    }

    /// The elements, in the main panel's order.
    std::vector<VX::AssignableWidgetBase*> elements() const
    {
        // The list is made anew at each call and its raw pointers are borrowed: the elements
        // belong to the panel, so they must not be used once the picture is gone.
        return PictureTree::childElements(*m_pPicture->getMainPanel());
    }
    VX::AssignableWidgetBase& element(const std::string& id) const
    {
        return PictureTree::elementNamed(elements(), id);
    }
    /// The ids of the elements that are shown and take input.
    Names shownIds() const
    {
        // Both flags must hold, so an element that is hidden but still enabled, or the reverse, is
        // left out. The panel's order is kept, which lets the tests compare with the deck lists
        // unsorted.
        Names ids;
        for (VX::AssignableWidgetBase* e : elements())
            if (e->isVisible() && e->isEnabled())
                ids.push_back(e->getAssignmentName());
        return ids;
    }

    /// A press and release of the left button on the strip at the fraction of its width.
    void pressStrip(double where)
    {
        VX::UIA::MouseEventData data;
        // The fraction becomes whole pixels, cut toward zero. On a strip 900 wide, 0.5 gives x
        // 450, inside the middle third from 300 to 600.
        data.position = Point{int(m_pNavigation->getSize().x * where), 2};
        // Press and release share one event record, so the pointer does not move between them.
        m_pNavigation->onMouse(VX::TWL::Widget::eMousePressed + 1, &data);
        m_pNavigation->onMouse(VX::TWL::Widget::eMouseReleased + 1, &data);
    }

    /// "<panel section>/<menu section>/<menu active>/<model section>/<strip section>".
    std::string state() const
    {
        // The first two fields are the attributes S1 to S3, the last two zero-based numbers:
        // S3/S3/on/2/2 is the right deck in all places. S2/S1/off/1/1 is the mixer reached from
        // the left deck, where the inactive menu keeps its former section.
        return PictureTree::attribute(*m_pPicture->getMainPanel(), "section") + "/" +
               PictureTree::attribute(*m_pMenu, "section") + "/" + (m_pMenu->isActive() ? "on" : "off") +
               "/" + std::to_string(m_aModel.getCurrentDeviceSection()) + "/" +
               std::to_string(m_pNavigation->getSelectedSection());
    }

    // Declared ahead of the reference and the widgets. Members are built in this order and
    // destroyed in reverse, so the reference binds to an existing model and the model is the last
    // of them to go.
    VX::tModelHandle<VX::DeckoraTrelkinR6InstanceModel> m_pOwnedModel =
        VX::makeModel<VX::DeckoraTrelkinR6InstanceModel>(0);
    VX::DeckoraTrelkinR6InstanceModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<VX::DeckoraTrelkinR6Widget> m_pPicture;
    std::shared_ptr<VX::ThreeEqualSectionsNavigationWidget> m_pNavigation;
    std::shared_ptr<VX::TWL::ButtonMenu> m_pMenu;
    Point m_aBuiltPanelSize;
};

TEST_F(R6PictureTest, TreeOrderAndRegistry)
{
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getAlignment(), VX::TWL::eAlignTopToBottom);
    EXPECT_EQ(m_pPicture->getAttribute("section"), nullptr) << "the main panel carries the section";
    Names children;
    for (const auto& child : m_pPicture->getChildren())
    {
        children.push_back(child->getId().str());
        // The strip is the first child and yet has to lie in front of its siblings, so the z index
        // is compared as well as the child order.
        if (child != m_pNavigation)
        {
            EXPECT_GT(m_pNavigation->getZIndex(), child->getZIndex()) << "the strip in front";
        }
    }
    EXPECT_EQ(children, (Names{"WidgetNavi", "MainPanel", "BoxDragger"}));

    const VX::TWL::Bar& panel = *m_pPicture->getMainPanel();
    EXPECT_EQ(panel.getStyle().str(), "SubPanel");
    EXPECT_EQ(m_aBuiltPanelSize, (Point{890, 800}));
    EXPECT_EQ(m_pMenu->getId().str(), "PageSelectionMenu");
    EXPECT_EQ(m_pMenu->getText(), "Page");
    EXPECT_EQ(m_pMenu->getStyle().str(), "PageSelectionStyle");
    // Both decks share one menu object for page set 0, while the mixer, section 1, gives null.
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 0), m_pMenu);
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 2), m_pMenu);
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 1), nullptr);

    // The left deck, the mixer (C, A, the master controls, B, D), the right deck; every element made alike.
    Names expected = kLeftDeck;
    const Names mixerIds = mixer();
    // 27 + 48 + 27 names make the 102 checked below, and the right deck starts at 27 + 48 = 75.
    expected.insert(expected.end(), mixerIds.begin(), mixerIds.end());
    expected.insert(expected.end(), kRightDeck.begin(), kRightDeck.end());
    Names ids;
    for (VX::AssignableWidgetBase* e : elements())
    {
        const std::string id = e->getAssignmentName();
        ids.push_back(id);
        SCOPED_TRACE(id);
        EXPECT_EQ(e->getId().str(), "AssignableButton");
        // The style name is the control's own id, which lets the sheet address each control
        // separately although the widget id is the same for all.
        EXPECT_EQ(e->getStyle().str(), id);
        EXPECT_EQ(e->getAlignment(), VX::TWL::eAlignRightToLeft);
        EXPECT_EQ(PictureTree::attribute(*e, "page"), "<Page>");
        EXPECT_EQ(PictureTree::attribute(*e, "selected"), "false");
    }
    EXPECT_EQ(ids, expected);
    // Fatal because the fixed indices below, up to 101, would read past the end of a shorter list.
    ASSERT_EQ(ids.size(), 102u);
    EXPECT_EQ(ids[26], "BtnPlayLeft");
    EXPECT_EQ(ids[27 + 22], "BtnS");
    EXPECT_EQ(ids[27 + 25], "FadXFader");
    EXPECT_EQ(ids[75], "KnbFX1Right");
    EXPECT_EQ(ids[101], "BtnPlayRight");
    // The touch sensors, pushes and strip buttons are further actions, not elements.
    for (const char* none : {"CapFX1Left", "PshBrowseLeft", "CapLoopLeft", "BtnTSLeft", "PshTempo",
                             "BtnTSRight", "PshBrowseRight", "PshLoopRight", "CapFX1Right", "CapFX2Right",
                             "CapFX3Right", "CapFX4Right", "CapBrowseRight", "CapLoopRight"})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), none), 0) << none;
    EXPECT_EQ(panel.getChildren().back(), m_pMenu) << "the menu after the elements";

    // Filed under no page set: the mixer's and the right deck's under their sections, and every element
    // under section 0 too.
    auto keysOf = [&](unsigned key, unsigned section)
    {
        // Sorted here and on the expected side, since these checks are about which elements are
        // filed under a key and not about their order.
        Names found;
        for (const auto& [name, widget] : m_pPicture->getAssignablePageElementsForPageSet(key, section))
            found.push_back(name);
        std::sort(found.begin(), found.end());
        return found;
    };
    // The model has a single page set, number 0, so 8 lies outside the page sets. Section 0 means
    // the left deck in a switch, but in this lookup it yields all 102 elements.
    EXPECT_EQ(keysOf(8, 1), sorted(mixerIds));
    EXPECT_EQ(keysOf(8, 2), sorted(kRightDeck));
    EXPECT_EQ(keysOf(8, 0), sorted(expected));
    EXPECT_EQ(keysOf(0, 0), Names{});
    EXPECT_EQ(keysOf(0, 2), Names{});
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);
}

TEST_F(R6PictureTest, TheStripSwitchesSectionsAndTheModelFollows)
{
    EXPECT_EQ(m_pPicture->getCurrentSection(), 0u);
    EXPECT_EQ(state(), "S1/S1/on/2/0") << "built on the left deck; the model keeps its section";
    EXPECT_EQ(shownIds(), kLeftDeck);
    struct tCase
    {
        const char* name;
        double where; ///< on the strip
        const char* state;
        Names shown;
    };
    // The order of the cases is part of the test: each starts from the state the one before left.
    // The menu keeps S1 while the mixer is shown and takes S3 with the right deck, and the two
    // repeated presses must change nothing.
    const tCase cases[] = {
        {"middle third", 0.5, "S2/S1/off/1/1", mixer()},
        {"the current third again", 0.55, "S2/S1/off/1/1", mixer()},
        {"right third", 0.9, "S3/S3/on/2/2", kRightDeck},
        {"left third", 0.1, "S1/S1/on/0/0", kLeftDeck},
        {"the current third again", 0.2, "S1/S1/on/0/0", kLeftDeck},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        pressStrip(c.where);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(shownIds(), c.shown);
    }
}

TEST_F(R6PictureTest, OnlyTheShownSectionsControlsCanBeSelected)
{
    // Leaves the left deck, so its controls are hidden. The ASSERT confirms that the model
    // followed, as the selections below are read section by section.
    m_pPicture->switchToWidgetForSection(1, true, true, false);
    ASSERT_EQ(m_aModel.getCurrentDeviceSection(), 1u);
    paintSettled();
    // Remembered rather than spelled out: the test needs just that the hidden deck's selection
    // stays as it was.
    const Names before0 = PictureTree::selectedIn(m_aModel, 0);

    // A click on where a hidden deck control sits selects nothing.
    PictureTree::click(*m_pPane, element("BtnPlayLeft"), 0);
    // KnbGainC is the mixer's default selection, so finding it alone shows that the click neither
    // added nor replaced anything.
    EXPECT_EQ(PictureTree::selectedIn(m_aModel, 1), Names{"KnbGainC"});
    EXPECT_EQ(PictureTree::selectedIn(m_aModel, 0), before0);

    // A box over the whole picture: mixer controls only.
    m_pPicture->selectBoxedWidgetsWindow(paneRect(*m_pPicture), false);
    const Names boxed = PictureTree::selectedIn(m_aModel, 1);
    // Without this check the loop below would pass on an empty selection.
    EXPECT_FALSE(boxed.empty());
    const Names mixerIds = mixer();
    for (const std::string& id : boxed)
        EXPECT_NE(std::find(mixerIds.begin(), mixerIds.end(), id), mixerIds.end()) << id;
    EXPECT_EQ(PictureTree::selectedIn(m_aModel, 0), before0);
}

TEST_F(R6PictureTest, EachSectionShowsItsBackdropAndTheSelectedLook)
{
    constexpr std::uint32_t kAccent = 0xFF3D8FD6;
    const VX::TWL::Widget& panel = *m_pPicture->getMainPanel();
    // The screen of a deck's display (make_display_backdrops.py), below its effect rows, the right deck's
    // mirrored.
    constexpr std::uint32_t kScreen = 0xFF0F1A24;
    struct tCase
    {
        unsigned section;
        std::uint32_t ground; ///< make_display_backdrops.py
        int menuX;            ///< on the panel; -1: the menu is inactive
        int screenX;          ///< on the panel: a point of the deck's display clear of its name and shine
    };
    // The picture opens on section 0, so beginning with 1 and ending with 0 makes each step a real
    // change. 766 and 338 are the two display places; the mixer has neither menu nor display and
    // gets -1 for both.
    const tCase cases[] = {{1, 0xFF2E2933, -1, -1}, {2, 0xFF22332C, 678, 766}, {0, 0xFF222C38, 12, 338}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.section);
        m_pPicture->switchToWidgetForSection(c.section, false, true, false);
        // Marks the picture for repainting, so that the pixels read next belong to the section
        // just chosen.
        m_pPicture->setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_EQ(panel.getSize(), (Point{890, 800}));
        const Rect area = paneRect(panel);
        // A probe where no control of any section sits: the right edge, near the foot.
        const auto probe = VX::UIA::Testing::pixelAt(painted, area.x2 - 10, area.y1 + 790);
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(*probe, c.ground) << "the section's backdrop";
        // The decks' places of the display: the shown deck's screen, the other deck's place bare.
        for (const int x : {338, 766})
        {
            // The mixer has no display to probe, so its first pass ends the loop.
            if (c.screenX < 0)
                break;
            const auto screen = VX::UIA::Testing::pixelAt(painted, area.x1 + x, area.y1 + 336);
            ASSERT_TRUE(screen.has_value());
            // For section 2 the probe at 766 must have the screen's colour and the one at 338 the
            // section's ground; for section 0 it is the other way round.
            EXPECT_EQ(*screen, x == c.screenX ? kScreen : c.ground) << "the deck's display at x " << x;
        }

        const Rect bar = paneRect(*m_pNavigation);
        ASSERT_GT(bar.getWidth(), 0);
        for (unsigned third = 0; third < 3; ++third)
        {
            // Multiplying before dividing keeps the rounding error below one pixel: on a bar 920
            // wide the thirds start at 0, 306 and 613.
            const int x1 = bar.x1 + bar.getWidth() * int(third) / 3;
            const Rect field{x1, bar.y1, x1 + bar.getWidth() / 3, bar.y2};
            // Accent pixels must be found in the current third and in neither of the others, so a
            // missing mark fails as well as a stray one.
            EXPECT_EQ(VX::UIA::Testing::countPixels(painted, field, kAccent) > 0, third == c.section)
                << "third " << third;
        }
        EXPECT_EQ(m_pMenu->isActive(), c.menuX >= 0);
        if (c.menuX >= 0)
        {
            EXPECT_EQ(paneRect(*m_pMenu).x1, area.x1 + c.menuX) << "the menu on the deck's side";
        }
    }

    // Each deck's play button, in its place (the right deck mirrors the left one), selected and not: the
    // sheet's two grounds.
    struct tPlay
    {
        unsigned section;
        const char* id;
        Point place; ///< on the panel
    };
    const tPlay plays[] = {{0, "BtnPlayLeft", Point{500, 740}}, {2, "BtnPlayRight", Point{174, 740}}};
    for (const tPlay& p : plays)
    {
        SCOPED_TRACE(p.id);
        m_pPicture->switchToWidgetForSection(p.section, false, true, false);
        m_pPicture->setInvalid();
        paintSettled();
        VX::AssignableWidgetBase& play = element(p.id);
        ASSERT_TRUE(play.isVisible());
        const Rect placed = paneRect(play);
        // Measured from the panel's corner, so the check does not depend on where the panel lies
        // in the pane.
        EXPECT_EQ(placed.x1 - paneRect(panel).x1, p.place.x);
        EXPECT_EQ(placed.y1 - paneRect(panel).y1, p.place.y);
        const std::pair<const char*, std::uint32_t> looks[] = {{"true", 0xFF24466A}, {"false", 0xFF202226}};
        for (const auto& [selected, ground] : looks)
        {
            SCOPED_TRACE(selected);
            // Set on the widget directly, so the sheet's look is tested without first making a
            // selection in the model.
            play.setAttribute("selected", selected);
            m_pPicture->setInvalid();
            const VX::UIA::Picture& painted = paintSettled();
            // Right of the drawing, below the label.
            const auto probe = VX::UIA::Testing::pixelAt(painted, placed.x2 - 6, placed.y2 - 4);
            ASSERT_TRUE(probe.has_value());
            EXPECT_EQ(*probe, ground);
        }
    }
}

TEST_F(R6PictureTest, PageEntriesOnTheRightDeckRelabelOnlyItsTemplateLevelElements)
{
    m_pPicture->switchToWidgetForSection(2, true, true, false);
    ASSERT_EQ(state(), "S3/S3/on/2/2");
    // A text of its own, so that finding it on the button at the end proves the label came from
    // the model.
    m_aModel.setAssignmentLabel("BtnPlayRight", "Deck B Play");
    VX::IGuiPageSupport& pages = *m_pPicture;
    struct tCase
    {
        const char* name;
        unsigned pageSet;
        bool throughPageMenuInterface;
        bool relabels; ///< the right deck's elements
    };
    const tCase cases[] = {
        {"page set 0: no R6 element is filed under it", 0, false, false},
        {"page set 0 through the page-menu interface", 0, true, false},
        {"template level: the right deck's 27", 8, false, true},
        {"template level through the page-menu interface", 8, true, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One marker text for all elements: a label that still reads stale after the refresh was
        // not touched by it.
        for (VX::AssignableWidgetBase* e : elements())
            e->setLabelText("stale");
        // The section's marks knocked off, to see the refresh set them again.
        m_pPicture->getMainPanel()->setAttribute("section", "S1");
        // The panel's and the strip's marks now name the left deck, so the state below can match
        // only if the refresh has set both back.
        m_pNavigation->setSelectedSection(0, false);

        if (c.throughPageMenuInterface)
            pages.updatePageEntries(c.pageSet);
        else
            m_pPicture->updatePageEntries(c.pageSet);

        EXPECT_EQ(state(), "S3/S3/on/2/2") << "the right deck stays current and is marked again";
        EXPECT_EQ(shownIds(), kRightDeck);
        for (VX::AssignableWidgetBase* e : elements())
        {
            const std::string id = e->getAssignmentName();
            const bool right = std::find(kRightDeck.begin(), kRightDeck.end(), id) != kRightDeck.end();
            // The condition is the whole of c.relabels && right. A left deck or mixer element must
            // therefore still read stale in all four cases, and a right deck element in the two
            // cases of page set 0.
            EXPECT_EQ(labelOf(*e), c.relabels && right ? m_aModel.getAssignmentLabel(id) : "stale") << id;
        }
        if (c.relabels)
        {
            EXPECT_EQ(labelOf(element("BtnPlayRight")), "Deck B Play");
        }
    }
}

} // namespace
} // namespace DeckoraTrelkinR6PictureTests
