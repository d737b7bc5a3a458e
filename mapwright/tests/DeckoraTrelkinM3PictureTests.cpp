// The Deckora Trelkin M3 picture over a set-up M3 model, on a pane styled by a copy of the project's skin:
// its tree, its own selection and label display, its page menu and labels, box selection, and the sheet's
// looks of a selected and an unselected control.
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/PictureTree.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"

#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraTrelkinM3Model.h"
#include "vx/mapwright/DeckoraTrelkinM3Widget.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DeckoraTrelkinM3PictureTests
{
namespace
{

using Names = std::vector<std::string>;
using PictureTree::selectedIn;
using VX::GP::Point;
using VX::GP::Rect;
using VX::UIA::Testing::countPixels;
namespace TWL = VX::TWL;

/// The control ids in the order the picture makes its elements.
const Names kM3Ids = {"PotiGain1",
                      "PotiHi1",
                      "PotiMid1",
                      "PotiLow1",
                      "PotiFilter1",
                      "ButtonFx1",
                      "PotiFader1",
                      "PotiCueMix",
                      "ButtonCue1",
                      "ButtonCue2",
                      "LedchainLevelmeter1",
                      "LedchainLevelmeter2",
                      "PotiXfader",
                      "PotiGain2",
                      "PotiHi2",
                      "PotiMid2",
                      "PotiLow2",
                      "PotiFilter2",
                      "ButtonFx2",
                      "PotiFader2"};

// Each test gets a model and a picture of its own. The picture is given the model's bare address,
// so the fixture owns the model and must keep it alive for as long as the picture exists.
class M3PictureTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    // The model is set up fully before the picture is built from it, and the skin is loaded before
    // the picture joins the root. A failed ASSERT here leaves SetUp early; GoogleTest then skips
    // the test body but still runs TearDown, where m_pPicture may be null.
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        ASSERT_TRUE(m_aModel.init());
        ASSERT_TRUE(m_aModel.initControllerAndMapping());
        useProjectSkin(Point{337, 725}, "default.css");
        m_pPicture = std::make_shared<VX::DeckoraTrelkinM3Widget>(&m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{337, 725});
    }
    // The sink is read first, while it still holds what the whole test reported. Then both holders
    // of the picture let go, the root and the fixture, before the base class takes the pane down.
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        m_pRoot->clearChildren();
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
    }

    // The page panel is the first child of the picture's first child, the main panel. Using at()
    // makes a missing panel throw instead of reading past the end, so a broken tree ends the test
    // with an error.
    TWL::Widget& pagePanel() const { return *m_pPicture->getChildren().at(0)->getChildren().at(0); }
    /// The elements, in the page panel's order.
    std::vector<VX::AssignableWidgetBase*> elements() const
    {
        return PictureTree::childElements(pagePanel());
    }
    VX::AssignableWidgetBase& element(const std::string& id) const
    {
        return PictureTree::elementNamed(elements(), id);
    }
    /// Each element's "selected" attribute, by id.
    std::map<std::string, std::string> selectedStates() const
    {
        // An element without the attribute is entered as an empty text, so it differs from one
        // that says "false". The map is keyed by id, which means two elements of the same id would
        // show as one entry.
        std::map<std::string, std::string> states;
        for (VX::AssignableWidgetBase* e : elements())
            states[e->getAssignmentName()] = e->getAttribute("selected") ? *e->getAttribute("selected") : "";
        return states;
    }
    Names visibleIds() const
    {
        // The ids keep the panel's order, so comparing the result with kM3Ids checks the order as
        // well as which controls are drawn.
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
    // Builds the expected counterpart of selectedStates(): the same value for all ids of kM3Ids
    // but one. For example, allStates("false", "PotiXfader", "true") gives 20 entries, 19 of them
    // "false". An exception id that is not in kM3Ids changes nothing.
    static std::map<std::string, std::string>
    allStates(const std::string& value, const char* except = nullptr, const std::string& exceptValue = "")
    {
        std::map<std::string, std::string> states;
        for (const std::string& id : kM3Ids)
            states[id] = except != nullptr && id == except ? exceptValue : value;
        return states;
    }

    // Declared ahead of m_aModel, which is bound to it on construction, and ahead of m_pPicture,
    // so that it is destroyed after both. Members are made in the order of declaration and
    // destroyed in reverse, so don't reorder these three.
    VX::tModelHandle<VX::DeckoraTrelkinM3InstanceModel> m_pOwnedModel =
        VX::makeModel<VX::DeckoraTrelkinM3InstanceModel>(0);
    VX::DeckoraTrelkinM3InstanceModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<VX::DeckoraTrelkinM3Widget> m_pPicture;
};

// Reads the text on the button inside the element's text edit, which is where setLabelText() and
// the picture's label updates show up in these tests.
std::string labelOf(const VX::AssignableWidgetBase& element)
{
    return element.getTextEdit()->getButton()->getText();
}

} // namespace

TEST_F(M3PictureTest, TreeOfPanelsMenuAndElements)
{
    EXPECT_EQ(m_pPicture->getStyle().str(), "Group");
    EXPECT_EQ(m_pPicture->getAlignment(), TWL::eAlignTopToBottom);
    ASSERT_EQ(m_pPicture->getChildren().size(), 1u);
    // The cast is unchecked and rests on the size check just before it; the id is compared next to
    // confirm that the right child was found.
    auto& main = static_cast<TWL::Bar&>(*m_pPicture->getChildren()[0]);
    EXPECT_EQ(main.getId().str(), "MainPanel");
    auto& page = static_cast<TWL::Bar&>(pagePanel());
    EXPECT_EQ(page.getId().str(), "PagePanel");
    ASSERT_EQ(main.getChildren().size(), 1u);
    for (TWL::Bar* panel : {&main, &page})
    {
        SCOPED_TRACE(panel->getId().str());
        EXPECT_EQ(panel->getStyle().str(), "SubPanel");
        EXPECT_EQ(panel->getAlignment(), TWL::eAlignTopToBottom);
        EXPECT_EQ(panel->getSize(), (Point{337, 725}));
        EXPECT_TRUE(panel->isNoAlign()) << "not aligned by its parent";
    }
    // The panel's position is read only after a settled paint, while the sizes and styles above
    // are there as soon as the picture is built and sized.
    paintSettled();
    EXPECT_EQ(page.getPos(), (Point{0, 0}));

    const auto& children = page.getChildren();
    // 22 is the page menu, the 20 controls of kM3Ids and the box dragger. The menu must come first
    // and the dragger last, with the elements between them.
    ASSERT_EQ(children.size(), 22u);
    EXPECT_EQ(children.front()->getId().str(), "PageSelectionMenu");
    auto menu = std::dynamic_pointer_cast<TWL::ButtonMenu>(children.front());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getText(), "Page");
    EXPECT_EQ(menu->getStyle().str(), "PageSelectionStyle");
    EXPECT_EQ(menu, m_pPicture->getPageMenu(0));
    // An index other than 0 gives the same menu, so callers may ask with any of these indices and
    // need not check the number of page sets first.
    EXPECT_EQ(m_pPicture->getPageMenu(5), m_pPicture->getPageMenu(0));
    EXPECT_EQ(children.back()->getId().str(), "BoxDragger");

    Names ids;
    for (VX::AssignableWidgetBase* e : elements())
    {
        SCOPED_TRACE(e->getAssignmentName());
        ids.push_back(e->getAssignmentName());
        EXPECT_EQ(e->getId().str(), "AssignableButton");
        EXPECT_EQ(e->getAlignment(), TWL::eAlignRightToLeft);
        EXPECT_EQ(e->getStyle().str(), e->getAssignmentName()) << "the class is the control id";
        // The null checks are ASSERTs because the next line dereferences the attribute. A missing
        // one ends the whole test, not just this turn of the loop.
        ASSERT_NE(e->getAttribute("page"), nullptr);
        EXPECT_EQ(*e->getAttribute("page"), "Page");
        ASSERT_NE(e->getAttribute("selected"), nullptr);
        EXPECT_EQ(*e->getAttribute("selected"), "false");
        // Filed outside every page set, where the main window's relabelling and hit tests find it.
        EXPECT_EQ(m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0)
                      .at(e->getAssignmentName())
                      .get(),
                  e);
    }
    EXPECT_EQ(ids, kM3Ids);
}

// For all of its controls the picture refuses the main window's frame and asks to handle the
// selection itself, so the "selected" attribute of the elements is the only sign of a selection
// that is checked here.
TEST_F(M3PictureTest, ThePictureShowsTheSelectionItself)
{
    for (const std::string& id : kM3Ids)
    {
        EXPECT_FALSE(m_pPicture->useAutoSelectionFrameForAssignment(id)) << id;
        EXPECT_TRUE(m_pPicture->wantsSelectionHandling(id)) << id;
        EXPECT_TRUE(m_pPicture->supportsLabelVisibility(id)) << id;
    }
    m_pPicture->selectAssignment("PotiXfader");
    EXPECT_EQ(selectedStates(), allStates("false", "PotiXfader", "true"));
    // An id of another model's: nothing changes, no element is made for it.
    m_pPicture->selectAssignment("Browse");
    EXPECT_EQ(selectedStates(), allStates("false", "PotiXfader", "true"));
    EXPECT_EQ(elements().size(), 20u);
    // The crossfader is still selected at this point. Were it left behind when the selection moves
    // to PotiGain2 and is then cleared, it would show up as a stray "true" in the comparison
    // below.
    m_pPicture->selectAssignment("PotiGain2");
    m_pPicture->deselectAssignment();
    EXPECT_EQ(selectedStates(), allStates("false"));
}

TEST_F(M3PictureTest, HiddenLabelsLeaveOnlyTheSelectedElementsLabelledAndEveryElementDrawn)
{
    struct tCase
    {
        const char* selected; ///< null: nothing selected
        bool show;
        Names labelled;
    };
    // The cases run in turn on one picture, so they also cover the changes between them: from
    // hidden to shown with a selection kept, and then shown with none. With labels shown, the
    // selection makes no difference to the expected list.
    const tCase cases[] = {
        {nullptr, false, {}},
        {"PotiXfader", false, {"PotiXfader"}},
        {"PotiXfader", true, kM3Ids},
        {nullptr, true, kM3Ids},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.selected != nullptr ? c.selected : "none") +
                     (c.show ? " shown" : " hidden"));
        // Clears what the case before left selected. The selection is made before the visibility
        // is set, so hiding has to take account of a selection that already exists.
        m_pPicture->deselectAssignment();
        if (c.selected != nullptr)
            m_pPicture->selectAssignment(c.selected);
        m_pPicture->setLabelVisibility(c.show);
        EXPECT_EQ(labelledIds(), c.labelled);
        EXPECT_EQ(visibleIds(), kM3Ids) << "every control is drawn";
        EXPECT_EQ(elements().size(), 20u) << "elements are never removed";
    }
}

TEST_F(M3PictureTest, LabelsComeFromTheTemplateNotFromThePageEntries)
{
    m_aModel.setAssignmentLabel("PotiHi1", "Treble");
    // A marker text that neither the template nor the test's own "Treble" uses, so a label that
    // was not rewritten can be told from one that was.
    for (VX::AssignableWidgetBase* e : elements())
        e->setLabelText("stale");
    m_pPicture->updatePageEntries(0);
    for (VX::AssignableWidgetBase* e : elements())
        EXPECT_EQ(labelOf(*e), "stale") << e->getAssignmentName() << ": the M3 has no page entries";
    // This call does rewrite the labels, taking them from the model's assignment labels, including
    // the one changed at the start of the test.
    m_pPicture->updateAssignmentLabels();
    std::size_t labelled = 0;
    for (VX::AssignableWidgetBase* e : elements())
    {
        EXPECT_EQ(labelOf(*e), m_aModel.getAssignmentLabel(e->getAssignmentName())) << e->getAssignmentName();
        // Counts the labels that are not empty. The comparison above would also hold if both sides
        // were empty throughout, so the count is needed to show that real texts arrived.
        labelled += labelOf(*e).empty() ? 0 : 1;
    }
    EXPECT_EQ(labelOf(element("PotiHi1")), "Treble");
    // More than one, because "Treble" was set by the test itself and would account for a count of
    // one even with an empty template.
    EXPECT_GT(labelled, 1u) << "the factory template labels its controls";
}

// The box is drawn on the picture, but the result is read from the model, so this covers the whole
// way from the rectangle to the stored selection.
TEST_F(M3PictureTest, ABoxOverTwoControlsSelectsBoth)
{
    paintSettled();
    const Rect gain = paneRect(element("PotiGain1"));
    const Rect hi = paneRect(element("PotiHi1"));
    // Makes sure that the layout has given the knob a real area; a box around empty rectangles
    // would prove nothing.
    ASSERT_GT(gain.getWidth(), 4);
    // The same as gain.y2 <= hi.y1, so areas that just touch are accepted: a bottom of 40 passes
    // with a top of 40 or more. The box below runs from one control's top left to the other's
    // bottom right and depends on this order.
    ASSERT_LT(gain.y2, hi.y1 + 1) << "placed one above the other by the sheet";
    m_pPicture->selectBoxedWidgetsWindow(Rect{gain.x1, gain.y1, hi.x2, hi.y2}, false);
    EXPECT_EQ(selectedIn(m_aModel, 0), (Names{"PotiGain1", "PotiHi1"}));
}

TEST_F(M3PictureTest, TheSelectedCrossfaderShowsTheSheetsSelectedLook)
{
    paintSettled();
    VX::AssignableWidgetBase& xfader = element("PotiXfader");
    const Rect area = paneRect(xfader);
    EXPECT_EQ(area.getWidth(), 199 + 2) << "the layout's picture and the margin give its size";
    // deckora_mixers.css: the ground and frame of a control, selected and not.
    constexpr std::uint32_t kGround = 0xFF202226;
    constexpr std::uint32_t kSelectedGround = 0xFF24466A;
    constexpr std::uint32_t kFrame = 0xFF17181B;
    constexpr std::uint32_t kSelectedFrame = 0xFF3D8FD6;
    struct tCase
    {
        bool selected;
        std::uint32_t ground;
        std::uint32_t otherGround;
        std::uint32_t frame;
        std::uint32_t otherFrame;
    };
    // Each row names the colours that must appear and those that must not, so a mix of both looks
    // fails. The selected case comes first, which makes the second one show that the plain look
    // comes back.
    const tCase cases[] = {{true, kSelectedGround, kGround, kSelectedFrame, kFrame},
                           {false, kGround, kSelectedGround, kFrame, kSelectedFrame}};
    // Only the top edge of the control, where the frame is looked for; the ground is counted over
    // the whole area.
    const Rect top{area.x1, area.y1, area.x2, area.y1 + 1};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        m_pPicture->deselectAssignment();
        if (c.selected)
            m_pPicture->selectAssignment("PotiXfader");
        // Marks the crossfader for redrawing before the next paint, so that the pixels counted are
        // from after the change of selection.
        xfader.setInvalid();
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_GT(countPixels(painted, area, c.ground), 100u);
        EXPECT_EQ(countPixels(painted, area, c.otherGround), 0u);
        EXPECT_GT(countPixels(painted, top, c.frame), 0u);
        EXPECT_EQ(countPixels(painted, top, c.otherFrame), 0u);
        // The neighbour keeps its look.
        EXPECT_EQ(countPixels(painted, paneRect(element("PotiFader1")), kSelectedGround), 0u);
    }
}

namespace
{

/// The contrast ratio of two opaque colours (0xAARRGGBB), as WCAG measures it: 1 to 21.
double contrastOf(std::uint32_t a, std::uint32_t b)
{
    // Reads the channels from the low byte up, with shifts of 0, 8 and 16, which is why the
    // weights start with blue. The alpha byte is never read, so colours that are not opaque would
    // be measured as if they were.
    const auto luminance = [](std::uint32_t colour)
    {
        double sum = 0;
        const double weights[] = {0.0722, 0.7152, 0.2126}; // blue, green, red
        for (int channel = 0; channel < 3; ++channel)
        {
            const double c = double((colour >> (8 * channel)) & 0xFF) / 255.0;
            // Turns the stored sRGB value into linear light before weighting: a straight division
            // for very dark values, a power curve above. A channel of 0x80 gives c = 0.502 and
            // about 0.216 after the curve.
            sum += weights[channel] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments doesn't matter. White
    // against black gives 1.05 / 0.05 = 21, and equal colours give 1. The added 0.05 also keeps a
    // black colour from causing a division by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The level meters read as meters: down the middle of each, unlit, its segments stand out from the meter's
// well by 3:1 at least.
TEST_F(M3PictureTest, TheLevelMetersSegmentsStandOutFromTheirWell)
{
    // Takes the label text off the meters, since nothing is selected; its pixels could otherwise
    // be counted among the colours down the middle.
    m_pPicture->setLabelVisibility(false);
    const VX::UIA::Picture& painted = paintSettled();
    for (const char* id : {"LedchainLevelmeter1", "LedchainLevelmeter2"})
    {
        SCOPED_TRACE(id);
        const Rect plate = paneRect(element(id));
        // The colours down the meter's middle, by how often each shows.
        std::map<std::uint32_t, int> seen;
        const int x = (plate.x1 + plate.x2) / 2;
        // Looks at 174 rows, from 6 to 179 below the plate's top. A position for which pixelAt()
        // gives no colour is left out of the count.
        for (int y = plate.y1 + 6; y < plate.y1 + 180; ++y)
            if (const auto colour = VX::UIA::Testing::pixelAt(painted, x, y))
                ++seen[*colour];
        std::vector<std::pair<int, std::uint32_t>> byCount;
        for (const auto& [colour, count] : seen)
            byCount.emplace_back(count, colour);
        // Sorting through reverse iterates puts the largest count first; where counts are equal,
        // the larger colour value comes first.
        std::sort(byCount.rbegin(), byCount.rend());
        // Needed before the second entry is read below: a plate of one flat colour would give a
        // list of one.
        ASSERT_GE(byCount.size(), 2u) << "a meter of segments down the plate's middle";
        // The two most frequent colours are taken as the segments and the well. Which of them is
        // the more frequent doesn't matter, because the ratio is the same both ways round.
        EXPECT_GE(contrastOf(byCount[0].second, byCount[1].second), 3.0)
            << VX::UIA::Testing::colourText(byCount[0].second) << " against "
            << VX::UIA::Testing::colourText(byCount[1].second);
    }
}

} // namespace DeckoraTrelkinM3PictureTests
