/*
 * Checks the R9 picture against its model in two ways: by widget tree, attributes and labels on a
 * pane without a skin, and by painted pixels on a pane with one. The unskinned tests call build
 * first, then press the strip, change pages or rewrite labels, and read the outcome back from
 * picture and model. The skinned fixture builds its picture in SetUp, and its tests repaint after
 * a change before they probe colours. Many checks rest on the order of the main panel's 123
 * elements: 1 to 43 are the left deck, 44 to 80 the mixer, 81 to 123 the right deck.
 */
#include "vx/mapwright/ControlDisplayName.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR9Model.h"
#include "vx/mapwright/DeckoraTrelkinR9Widget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/BoxDragger.h"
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

namespace DeckoraTrelkinR9PictureTests
{
namespace
{

using VX::GP::Point;
using Names = std::vector<std::string>;

/// The R9 picture on a pane over the R9 model with its factory template; the model's current section is
/// `modelSection` while the picture is built.
class R9PictureTest : public ::testing::Test
{
protected:
    // Has to run at the start of a test, since the picture, strip and menu pointers that the
    // helpers dereference are null until then.
    void build(unsigned modelSection)
    {
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        // Selected before the picture exists, so that a test can tell the section the picture
        // starts on from the one the model already had: build(2) leaves the model on 2 while the
        // picture starts on 0.
        m_aModel.selectDeviceSection(modelSection);
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR9Widget>(&m_aModel);
        // Without a skin the pane stretches the panel later.
        m_aBuiltPanelSize = m_pPicture->getMainPanel()->getSize();
        m_aPane.setSize(Point{900, 900});
        m_aPane.setRoot(m_pPicture, "Picture");
        VX::GP::Region dirty;
        m_aPane.update(dirty);
        m_pNavigation = std::dynamic_pointer_cast<VX::ThreeEqualSectionsNavigationWidget>(
            m_pPicture->getNavigationWidget());
        // With a width of 90 each third is 30 wide, which is what the x values of the tests count
        // on: 10 and 20 fall in the left third, 45 and 50 in the middle, 80 in the right.
        ASSERT_NE(m_pNavigation, nullptr);
        // Without a skin the strip has no width of its own.
        m_pNavigation->setSize(Point{90, 18});
        // The menu is found by its place as the last child of the main panel. A child added after
        // it would make this cast give null or pick another widget.
        m_pMenu =
            std::dynamic_pointer_cast<VX::TWL::ButtonMenu>(m_pPicture->getMainPanel()->getChildren().back());
        ASSERT_NE(m_pMenu, nullptr);
    }
    void TearDown() override
    {
        // This gives up the fixture's own reference to the picture before the manager instance
        // goes. The strip and the menu are still shared by m_pNavigation and m_pMenu until the
        // fixture itself is destroyed.
        m_pPicture.reset();
        VX::ControllerManager::releaseInstance();
    }

    /// A press and release of the left button on the strip at x.
    void pressStrip(int x)
    {
        VX::UIA::MouseEventData data;
        data.position = Point{x, 5};
        // The 1 added to the event base selects the left button. Both events carry the same
        // position, so the release lands where the press did.
        m_pNavigation->onMouse(VX::TWL::Widget::eMousePressed + 1, &data);
        m_pNavigation->onMouse(VX::TWL::Widget::eMouseReleased + 1, &data);
    }

    /// "<panel section>/<menu section>/<menu active>/<model section>/<strip section>".
    std::string state() const
    {
        // A missing attribute comes back as null and is shown as "-". On the mixer the text reads
        // "S2/S1/off/1/1": the panel has moved to S2, while the switched-off menu still carries
        // the deck it last served.
        const std::string* panel = m_pPicture->getMainPanel()->getAttribute("section");
        const std::string* menu = m_pMenu->getAttribute("section");
        return (panel ? *panel : "-") + "/" + (menu ? *menu : "-") + "/" +
               (m_pMenu->isActive() ? "on" : "off") + "/" +
               std::to_string(m_aModel.getCurrentDeviceSection()) + "/" +
               std::to_string(m_pNavigation->getSelectedSection());
    }

    /// The entries the page menu offers when it opens.
    Names menuEntries()
    {
        // The popup is opened before the items are read, so the list reflects the model's current
        // section and page names, such as a name cleared just before the call.
        m_pMenu->openPopup(nullptr);
        Names entries;
        for (const auto& item : m_pMenu->getMenuBar()->getItems())
            entries.push_back(item.text);
        return entries;
    }

    VX::TWL::TEST::RegionPool m_aPool;
    VX::tModelHandle<VX::DeckoraTrelkinR9InstanceModel> m_pOwnedModel =
        VX::makeModel<VX::DeckoraTrelkinR9InstanceModel>(0);
    // Bound to the object that m_pOwnedModel holds, so it must stay declared after it. The picture
    // takes this model's address; as members are destroyed in reverse order, the pane and the
    // pointers below go before the model does.
    VX::DeckoraTrelkinR9InstanceModel& m_aModel = *m_pOwnedModel;
    VX::TWL::Pane m_aPane;
    std::shared_ptr<VX::DeckoraTrelkinR9Widget> m_pPicture;
    std::shared_ptr<VX::ThreeEqualSectionsNavigationWidget> m_pNavigation;
    std::shared_ptr<VX::TWL::ButtonMenu> m_pMenu;
    // Taken before the picture is put on the pane, as the only record of the size the panel was
    // built with.
    Point m_aBuiltPanelSize;
};

TEST_F(R9PictureTest, TheFrameIsBuiltOnTheLeftDeck)
{
    // The model starts on the right deck on purpose: the picture must come up on the left one
    // without moving the model, which the state "S1/S1/on/2/0" below shows.
    build(2);
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getAlignment(), VX::TWL::eAlignTopToBottom);
    EXPECT_EQ(m_pPicture->getAttribute("section"), nullptr) << "the main panel carries the section";
    const auto& children = m_pPicture->getChildren();
    Names names;
    for (const auto& child : children)
        names.push_back(child->getId().str());
    EXPECT_EQ(names, (Names{"WidgetNavi", "MainPanel", "BoxDragger"}));
    EXPECT_EQ(m_pNavigation->getStyle().str(), "");
    for (const auto& child : children)
    {
        // The strip is the first child, so its place above the other two has to come from its
        // z-index, which is compared with each of them.
        if (child != m_pNavigation)
        {
            EXPECT_GT(m_pNavigation->getZIndex(), child->getZIndex())
                << "the strip above " << child->getId().str();
        }
    }
    EXPECT_EQ(children.back()->getStyle().str(), "BoxDragger");

    const auto& panel = *m_pPicture->getMainPanel();
    EXPECT_EQ(panel.getStyle().str(), "SubPanel");
    EXPECT_EQ(m_aBuiltPanelSize, (Point{889, 800}));
    EXPECT_EQ(m_pMenu->getId().str(), "PageSelectionMenu");
    EXPECT_EQ(m_pMenu->getStyle().str(), "PageSelectionStyle");
    EXPECT_EQ(m_pMenu->getText(), "Page");
    // One menu for both decks, none for the mixer.
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 0), m_pMenu);
    // The first argument is the page set and the second the section, so sections 0 and 2 share the
    // menu and section 1, the mixer, answers null.
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 2), m_pMenu);
    EXPECT_EQ(m_pPicture->getAssignablePageMenuForPageSet(0, 1), nullptr);

    EXPECT_EQ(m_pPicture->getCurrentSection(), 0u);
    EXPECT_EQ(state(), "S1/S1/on/2/0") << "the model keeps its section";
    EXPECT_EQ(m_pPicture->getModel(), &m_aModel);
    EXPECT_FALSE(m_pPicture->useAutoSelectionFrameForAssignment("BtnSelectButtonLeft"));
    EXPECT_TRUE(m_pPicture->wantsSelectionHandling("BtnSelectButtonLeft"));
    EXPECT_TRUE(m_pPicture->supportsLabelVisibility("BtnSelectButtonLeft"));
}

TEST_F(R9PictureTest, TheStripSwitchesSectionsAndTheModelFollows)
{
    build(0);
    struct tCase
    {
        const char* name;
        int x; ///< on the strip, 90 wide
        const char* state;
    };
    // The rows run in order on one picture, each starting from the state the row before left.
    // Going from the mixer to the right deck therefore also shows the menu switched on again and
    // its section moved from S1 to S3.
    const tCase cases[] = {
        {"middle third", 45, "S2/S1/off/1/1"},
        {"the current third again", 50, "S2/S1/off/1/1"},
        {"right third", 80, "S3/S3/on/2/2"},
        {"left third", 10, "S1/S1/on/0/0"},
        {"the current third again", 20, "S1/S1/on/0/0"},
    };
    for (const tCase& c : cases)
    {
        pressStrip(c.x);
        EXPECT_EQ(state(), c.state) << c.name;
    }
    // A section the model lacks is ignored.
    m_pPicture->switchToWidgetForSection(3, true, true, true);
    EXPECT_EQ(state(), "S1/S1/on/0/0");
}

TEST_F(R9PictureTest, ThePageMenuListsTheCurrentDecksPages)
{
    build(0);
    EXPECT_EQ(menuEntries(), (Names{"Deck A - Basic", "Deck A - Shift", "Deck C - Basic", "Deck C - Shift"}));
    m_pMenu->openPopup(nullptr);

    pressStrip(80);
    ASSERT_EQ(m_aModel.getCurrentDeviceSection(), 2u);
    // Page 1 of set 0 is renamed while the right deck is current, so it is that deck's second
    // entry, "Deck B - Shift", that turns into "<unnamed>".
    m_aModel.setPageName(0, 1, "");
    EXPECT_EQ(menuEntries(), (Names{"Deck B - Basic", "<unnamed>", "Deck D - Basic", "Deck D - Shift"}));
    const auto items = m_pMenu->getMenuBar()->getItems();
    ASSERT_EQ(items.size(), 4u);
    // An entry's place in the list is its page index: items[2] is "Deck D - Basic", and running
    // its action selects page 2.
    items[2].action();
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 2u);
    m_pMenu->openPopup(nullptr);
    // Each deck keeps its own page.
    pressStrip(10);
    // The left deck still has page 0, because page 2 was chosen while the right deck was current.
    // Going back to the right deck then finds page 2 again.
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 0u);
    pressStrip(80);
    EXPECT_EQ(m_aModel.getSelectedPageIndex(0), 2u);
}

/// The elements of the main panel in child order.
std::vector<VX::AssignableWidgetBase*> panelElements(const VX::DeckoraTrelkinR9Widget& picture)
{
    // The menu is left out, so the result has one entry fewer than the panel has children. The
    // pointers do not own the elements and must not be used after the picture is gone.
    return PictureTree::childElements(*picture.getMainPanel());
}

std::string labelOf(const VX::AssignableWidgetBase& element)
{
    // Reads the label from the button inside the text edit, the same text that setLabelText and
    // the picture's label updates change.
    return element.getTextEdit()->getButton()->getText();
}

/// The ids filed under (section, key).
std::set<std::string> filed(VX::DeckoraTrelkinR9Widget& picture, unsigned section, unsigned key)
{
    std::set<std::string> ids;
    // The lookup takes the key first and the section second, the reverse of this helper's
    // parameters.
    for (const auto& [id, element] : picture.getAssignablePageElementsForPageSet(key, section))
        ids.insert(id);
    return ids;
}

/// The ids of the visible and enabled elements.
std::set<std::string> shownIds(const VX::DeckoraTrelkinR9Widget& picture)
{
    std::set<std::string> ids;
    for (VX::AssignableWidgetBase* element : panelElements(picture))
    {
        // Visibility and enabling are checked to agree for every element here, so a caller
        // comparing the returned set tests both at once.
        EXPECT_EQ(element->isVisible(), element->isEnabled()) << element->getAssignmentName();
        if (element->isVisible())
            ids.insert(element->getAssignmentName());
    }
    return ids;
}

TEST_F(R9PictureTest, TheMainPanelHoldsTheThreeSectionsInBuildOrderThenTheMenu)
{
    build(0);
    const auto& children = m_pPicture->getMainPanel()->getChildren();
    ASSERT_EQ(children.size(), 124u);
    EXPECT_EQ(children.back(), m_pMenu);
    const std::vector<VX::AssignableWidgetBase*> elements = panelElements(*m_pPicture);
    ASSERT_EQ(elements.size(), 123u);
    // Positions counted from 1, as the panel's children.
    const std::map<std::size_t, std::string> landmarks = {
        {1, "BtnSelectButtonLeft"},  {2, "KnbFx1KnobLeft"},        {10, "EncBrowseKnobLeft"},
        {20, "EndKnob1Left"},        {43, "BtnPlayButtonLeft"},    {44, "KnbXfCurvef2"},
        {54, "BtnQuantizeMixer"},    {67, "EncTempoMixer"},        {80, "XfdCrossfaderMixer"},
        {81, "KnbFx1KnobRight"},     {89, "BtnSelectButtonRight"}, {90, "EndKnob1Right"},
        {114, "EncBrowseKnobRight"}, {123, "BtnDriftButtonRight"}};
    // The landmarks count from 1 and the vector from 0, hence the minus one: child 44,
    // "KnbXfCurvef2", is elements[43].
    for (const auto& [position, id] : landmarks)
        EXPECT_EQ(elements[position - 1]->getAssignmentName(), id) << "child " << position;

    std::set<std::string> ids;
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        const VX::AssignableWidgetBase& element = *elements[i];
        const std::string& id = element.getAssignmentName();
        SCOPED_TRACE(std::to_string(i + 1) + " " + id);
        ids.insert(id);
        EXPECT_EQ(element.getId().str(), "AssignableButton");
        EXPECT_NE(dynamic_cast<const VX::AssignableWidget<VX::TWL::Button>*>(&element), nullptr);
        EXPECT_EQ(element.getAlignment(), VX::TWL::eAlignRightToLeft);
        EXPECT_EQ(element.getStyle().str(), id) << "the control id is the style class";
        EXPECT_EQ(PictureTree::attribute(element, "page"), "<Page>");
        EXPECT_EQ(PictureTree::attribute(element, "selected"), "false");
        EXPECT_EQ(PictureTree::attribute(element, "section"), "<none>");
        // The button is expected as the second child; at() throws if an element has fewer than two
        // children, which ends the test instead of reading past the end.
        EXPECT_EQ(element.getChildren().at(1)->getId().str(), "Button");
        EXPECT_EQ(dynamic_cast<const VX::TWL::Button&>(*element.getChildren().at(1)).getText(),
                  VX::getPictureCaption(m_aModel.getReadableAssignmentName(id)))
            << "named as people read it";
        // Each deck's elements are of its side; the mixer's of the mixer.
        const char* side = i < 43 ? "Left" : i < 80 ? (i == 43 ? "Curvef2" : "Mixer") : "Right";
        // Compares the tail of the id with the side. "BtnPlayButtonLeft" has 17 characters, so the
        // comparison starts at 13 and sees "Left". Element 43 needs its own suffix because the
        // curve knob belongs to the mixer but its id does not end in "Mixer".
        EXPECT_EQ(id.compare(id.size() - std::string(side).size(), std::string::npos, side), 0);
    }
    // The set drops repeated ids, so a size equal to the number of elements proves them all
    // distinct.
    EXPECT_EQ(ids.size(), 123u) << "no control twice";
    // The right deck is the left deck with the other side's ids, in its own order.
    std::set<std::string> left;
    std::set<std::string> right;
    for (std::size_t i = 0; i < 43; ++i)
    {
        std::string id = elements[i]->getAssignmentName();
        // Swaps the last four characters, "Left", for "Right", turning "BtnPlayButtonLeft" into
        // "BtnPlayButtonRight". Sets are compared because the decks differ in order: the browse
        // encoder is 10th on the left deck but 34th on the right, as child 114.
        left.insert(id.replace(id.size() - 4, 4, "Right"));
        right.insert(elements[80 + i]->getAssignmentName());
    }
    EXPECT_EQ(left, right);
}

TEST_F(R9PictureTest, EachSectionFilesItsElementsUnderItsKeys)
{
    build(0);
    const std::vector<VX::AssignableWidgetBase*> elements = panelElements(*m_pPicture);
    ASSERT_EQ(elements.size(), 123u);
    // Takes both ends of a range of positions counted from 1, so ids(10, 43) holds 34 names.
    const auto ids = [&elements](std::size_t first, std::size_t last)
    {
        std::set<std::string> out;
        for (std::size_t i = first; i <= last; ++i)
            out.insert(elements[i - 1]->getAssignmentName());
        return out;
    };
    struct tCase
    {
        unsigned section;
        unsigned key;
        std::set<std::string> ids;
    };
    // Every element is also filed under key 8 of section 0, current while the picture is built.
    const tCase cases[] = {
        {0, 0, ids(10, 43)}, {0, 8, ids(1, 123)}, {1, 8, ids(44, 80)},
        {1, 0, {}},          {2, 8, ids(81, 89)}, {2, 0, ids(90, 123)},
    };
    // Key 0 holds a deck's 34 paged controls. In section 2 key 8 holds just the 9 unpaged ones, 81
    // to 89, and in section 1 all 37 of the mixer, which has nothing under key 0.
    for (const tCase& c : cases)
        EXPECT_EQ(filed(*m_pPicture, c.section, c.key), c.ids) << c.section << "/" << c.key;
    EXPECT_EQ(filed(*m_pPicture, 0, 0).size(), 34u);

    // The pushes, the touch-strip presses and the touch sensors are reached through their main controls.
    for (const char* none : {"BtnBrowseKnobLeft", "BtnLoopKnobRight", "BtnTouchstripRight", "CapFader1Left",
                             "CapFx2KnobRight", "BtnTempoMixer"})
    {
        EXPECT_EQ(ids(1, 123).count(none), 0u) << none;
    }
}

TEST_F(R9PictureTest, OnlyTheCurrentSectionsElementsShow)
{
    build(0);
    const std::vector<VX::AssignableWidgetBase*> elements = panelElements(*m_pPicture);
    ASSERT_EQ(elements.size(), 123u);
    const auto ids = [&elements](std::size_t first, std::size_t last)
    {
        std::set<std::string> out;
        for (std::size_t i = first; i <= last; ++i)
            out.insert(elements[i - 1]->getAssignmentName());
        return out;
    };
    // Built on the left deck: the right deck stays hidden although section 0's key 8 holds it.
    EXPECT_EQ(shownIds(*m_pPicture), ids(1, 43));
    struct tCase
    {
        int x; ///< on the strip, 90 wide
        std::set<std::string> shown;
    };
    // The mixer comes twice, once after the right deck and once after the left, so that leftovers
    // of either deck would show up in its set.
    const tCase cases[] = {{80, ids(81, 123)}, {45, ids(44, 80)}, {10, ids(1, 43)}, {45, ids(44, 80)}};
    for (const tCase& c : cases)
    {
        pressStrip(c.x);
        EXPECT_EQ(shownIds(*m_pPicture), c.shown) << "strip at " << c.x;
    }
}

TEST_F(R9PictureTest, APageChangeRelabelsTheDecksPagedElementsOnly)
{
    build(0);
    for (unsigned deck : {0u, 2u})
    {
        SCOPED_TRACE(deck);
        // build(0) already starts on the left deck, so a press is needed just for the right one.
        if (deck == 2)
            pressStrip(80);
        ASSERT_EQ(m_aModel.getCurrentDeviceSection(), deck);
        // The deck's second page: its own labels, some of them empty.
        m_aModel.selectPage(0, 1);
        const std::string pad = deck == 0 ? "BtnPad1Left" : "BtnPad1Right";
        m_aModel.setAssignmentLabel(pad, "Pad on page 2");
        // Every label is overwritten first, so that afterwards "stale" marks exactly those the
        // update did not touch.
        for (VX::AssignableWidgetBase* element : panelElements(*m_pPicture))
            element->setLabelText("stale");
        m_pPicture->updatePageEntries(0);
        const auto& paged = m_pPicture->getAssignablePageElementsForPageSet(0, deck);
        // The sizes differ between the decks because section 0's key 8 collected all 123 elements
        // during building, while section 2's holds the right deck's 9 unpaged ones.
        const auto& template8 = m_pPicture->getAssignablePageElementsForPageSet(8, deck);
        ASSERT_EQ(paged.size(), 34u);
        ASSERT_EQ(template8.size(), deck == 0 ? 123u : 9u);
        std::size_t labelled = 0;
        for (const auto& [id, element] : paged)
        {
            const auto* assignable = dynamic_cast<VX::AssignableWidgetBase*>(element.get());
            ASSERT_NE(assignable, nullptr);
            EXPECT_EQ(labelOf(*assignable), m_aModel.getAssignmentLabel(id)) << id;
            // Counts the labels that are not empty. Without this a page of nothing but empty
            // labels would pass the comparison above as well.
            labelled += labelOf(*assignable).empty() ? 0 : 1;
        }
        EXPECT_GT(labelled, 10u) << "the factory template labels the deck's page";
        EXPECT_EQ(labelOf(dynamic_cast<VX::AssignableWidgetBase&>(*paged.at(pad))), "Pad on page 2");
        std::size_t kept = 0;
        for (VX::AssignableWidgetBase* element : panelElements(*m_pPicture))
        {
            if (paged.count(element->getAssignmentName()) == 0)
            {
                EXPECT_EQ(labelOf(*element), "stale") << element->getAssignmentName();
                ++kept;
            }
        }
        // The 89 untouched elements are the whole other deck, the mixer and the 9 unpaged controls
        // of the current deck.
        EXPECT_EQ(kept, 123u - 34u);
    }
}

TEST_F(R9PictureTest, TheMixersLabelsComeFromTheTemplateNotFromThePageEntries)
{
    build(0);
    pressStrip(45);
    ASSERT_EQ(m_aModel.getCurrentDeviceSection(), 1u);
    m_aModel.setAssignmentLabel("BtnSnapMixer", "Snap!");
    const std::vector<VX::AssignableWidgetBase*> elements = panelElements(*m_pPicture);
    // Marks all three sections, not just the mixer, so that the second half can also show that the
    // decks' labels stay alone.
    for (VX::AssignableWidgetBase* element : elements)
        element->setLabelText("stale");
    m_pPicture->updatePageEntries(0);
    for (VX::AssignableWidgetBase* element : elements)
        EXPECT_EQ(labelOf(*element), "stale") << element->getAssignmentName();

    // This call, unlike updatePageEntries, reaches the mixer: it rewrites the 37 elements filed
    // under key 8 of the current section and leaves the other 86 "stale".
    m_pPicture->updateAssignmentLabels();
    std::size_t relabelled = 0;
    for (VX::AssignableWidgetBase* element : elements)
    {
        const std::string& id = element->getAssignmentName();
        const bool mixer = filed(*m_pPicture, 1, 8).count(id) != 0;
        if (!mixer)
        {
            EXPECT_EQ(labelOf(*element), "stale") << id;
            continue;
        }
        ++relabelled;
        EXPECT_EQ(labelOf(*element), m_aModel.getAssignmentLabel(id)) << id;
    }
    EXPECT_EQ(relabelled, 37u);
    // Index 52 is child 53, which carries the label given to "BtnSnapMixer" at the start of the
    // test.
    EXPECT_EQ(labelOf(*elements[52]), "Snap!");
    // The curve knob shapes the device's own crossfader and sends nothing: its label says so.
    EXPECT_EQ(elements[43]->getAssignmentName(), "KnbXfCurvef2");
    EXPECT_EQ(labelOf(*elements[43]), VX::IAssignmentSupport::s_szDeviceOwnLabel);
}

} // namespace
} // namespace DeckoraTrelkinR9PictureTests

namespace DeckoraTrelkinR9PictureTests
{
namespace
{

using VX::GP::Rect;
using VX::UIA::Testing::countPixels;

/// The R9 picture on a pane styled by a copy of the project's skin (its sheet is the default sheet's).
class R9PictureSkinTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        // The skin is set up before the picture is built and inserted.
        useProjectSkin(Point{920, 860}, "default.css");
        m_pPicture = std::make_shared<VX::DeckoraTrelkinR9Widget>(&m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{920, 860});
    }
    void TearDown() override
    {
        // Checked at the end, so that messages collected at any time during the test count, not
        // just those from setting up the skin.
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
        VX::ControllerManager::releaseInstance();
    }

    VX::tModelHandle<VX::DeckoraTrelkinR9InstanceModel> m_pOwnedModel =
        VX::makeModel<VX::DeckoraTrelkinR9InstanceModel>(0);
    VX::DeckoraTrelkinR9InstanceModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<VX::DeckoraTrelkinR9Widget> m_pPicture;
};

TEST_F(R9PictureSkinTest, EachSectionShowsItsBackdropStripAndMenu)
{
    constexpr std::uint32_t kAccent = 0xFF3D8FD6;
    const VX::TWL::Widget& panel = *m_pPicture->getMainPanel();
    const VX::TWL::Widget& strip = *m_pPicture->getNavigationWidget();
    // One reference is enough for the whole loop, as both decks share this menu.
    const auto& menu = *m_pPicture->getAssignablePageMenuForPageSet(0, 0);
    // The screen of a deck's display (make_display_backdrops.py), drawn between the effect and browse rows
    // and the performance controls.
    constexpr std::uint32_t kScreen = 0xFF0F1A24;
    struct tCase
    {
        unsigned section;
        std::uint32_t ground;  ///< make_display_backdrops.py
        int menuX;             ///< on the panel; -1: the menu is inactive
        std::uint32_t display; ///< at a point of the display's screen clear of its name and its shine
    };
    // The picture starts on the left deck, so that row comes last and is reached by a real switch
    // like the others. The mixer's ground and display colours are equal because the probe point
    // shows plain backdrop there.
    const tCase cases[] = {
        {1, 0xFF2A2730, -1, 0xFF2A2730}, {2, 0xFF1F3029, 677, kScreen}, {0, 0xFF1F2A33, 12, kScreen}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.section);
        m_pPicture->switchToWidgetForSection(c.section, false, true, false);
        m_pPicture->setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_EQ(panel.getSize(), (Point{889, 800}));
        const Rect area = paneRect(panel);
        const auto centre =
            VX::UIA::Testing::pixelAt(painted, (area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2);
        ASSERT_TRUE(centre.has_value());
        EXPECT_EQ(*centre, c.ground) << "the section's backdrop";
        // Looks at a single row of pixels near the panel's lower edge. Of its 889 pixels more than
        // 800 must be backdrop, which leaves room for 88 of another colour.
        EXPECT_GT(countPixels(painted, Rect{area.x1, area.y1 + 790, area.x2, area.y1 + 791}, c.ground), 800u);
        // The probe point is given relative to the panel's top left corner, so it stays on the
        // display wherever the pane places the panel.
        const auto screen = VX::UIA::Testing::pixelAt(painted, area.x1 + 516, area.y1 + 322);
        ASSERT_TRUE(screen.has_value());
        EXPECT_EQ(*screen, c.display) << "a deck's display, none on the mixer";

        // The strip frames the section's third.
        const Rect bar = paneRect(strip);
        // A strip without width would make every field below empty, and the accent could not be
        // found in any of them.
        ASSERT_GT(bar.getWidth(), 0);
        for (unsigned third = 0; third < 3; ++third)
        {
            // Multiplies before dividing, so that little is lost to rounding: a strip 100 wide
            // gives thirds starting at 0, 33 and 66. The cast keeps the arithmetic signed.
            const int x1 = bar.x1 + bar.getWidth() * int(third) / 3;
            const Rect field{x1, bar.y1, x1 + bar.getWidth() / 3, bar.y2};
            // Compares two truth values, so the accent must appear in the current third and be
            // absent from both others.
            EXPECT_EQ(countPixels(painted, field, kAccent) > 0, third == c.section) << "third " << third;
        }

        EXPECT_EQ(menu.isActive(), c.menuX >= 0);
        if (c.menuX >= 0)
        {
            EXPECT_EQ(paneRect(menu).x1, area.x1 + c.menuX) << "the menu on the deck's side";
        }
    }
}

} // namespace
} // namespace DeckoraTrelkinR9PictureTests

namespace DeckoraTrelkinR9PictureTests
{
namespace
{

TEST_F(R9PictureSkinTest, ASelectedControlWearsTheAccentOverItsSection)
{
    constexpr std::uint32_t kSelectedFill = 0xFF24466A;
    constexpr std::uint32_t kPlainFill = 0xFF202226;
    // The mixer has to be current for its controls to be visible and painted.
    m_pPicture->switchToWidgetForSection(1, false, true, false);
    const auto& mixer = m_pPicture->getAssignablePageElementsForPageSet(8, 1);
    ASSERT_EQ(mixer.size(), 37u);
    VX::TWL::Widget& crossfader = *mixer.at("XfdCrossfaderMixer");
    VX::TWL::Widget& curve = *mixer.at("KnbXfCurvef2");
    struct tCase
    {
        const char* selected;
        std::uint32_t shown;
        std::uint32_t absent;
    };
    // The second row takes the selection back on the same control, so the plain look must return
    // and no selected fill may remain.
    const tCase cases[] = {{"true", kSelectedFill, kPlainFill}, {"false", kPlainFill, kSelectedFill}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        crossfader.setAttribute("selected", c.selected);
        // Asks for a repaint after the attribute changed, so that the pixels counted below belong
        // to this row.
        m_pPicture->setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        const Rect area = paneRect(crossfader);
        EXPECT_EQ(crossfader.getSize(), (Point{252, 46})) << "its picture and margin give its size";
        EXPECT_GT(countPixels(painted, area, c.shown), 100u);
        EXPECT_EQ(countPixels(painted, area, c.absent), 0u);
        // The other controls keep the plain look.
        EXPECT_GT(countPixels(painted, paneRect(curve), kPlainFill), 100u);
        EXPECT_EQ(countPixels(painted, paneRect(curve), kSelectedFill), 0u);
    }
    // The crossfader lies on the mixer's panel, below its channels.
    const Rect panel = paneRect(*m_pPicture->getMainPanel());
    const Rect area = paneRect(crossfader);
    EXPECT_GE(area.x1, panel.x1);
    EXPECT_LE(area.x2, panel.x2);
    // Strictly below: the crossfader's top edge must be past the bottom edge of the curve knob.
    EXPECT_GT(area.y1, paneRect(curve).y2);
}

} // namespace
} // namespace DeckoraTrelkinR9PictureTests
