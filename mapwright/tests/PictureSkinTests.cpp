/*
 * Paints pictures with a copy of the project's skin and checks the result by counting pixels of
 * given colours in given rectangles. A test builds its picture on the styled pane, paints until
 * settled so that the layout is known, takes the rectangles of the widgets, changes a state and
 * paints again. Both fixtures also require at the end that the style sheets were read without
 * messages, and drop their picture before the base class tears the pane down.
 */
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraTrelkinP4Widget.h"
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PictureSkinTests
{
namespace
{

using VX::GP::Point;
using VX::GP::Rect;
using VX::TESTING::TestModel;
using VX::TESTING::TestPicture;
using VX::UIA::Testing::countPixels;

// The lowest byte is the blue part, which the rubber band test relies on when it looks for a blue
// tint.
constexpr std::uint32_t kAccent = 0xFF3D8FD6;

/// The test picture of three sections, 600 x 400, on a pane styled by a copy of the project's skin (style
/// sheets and pictures) with the test picture's sheet after the default one.
class PictureSkinTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        // Written before the skin is put to use, because the next call names this sheet. The test
        // picture's sheet is imported last, so by the CSS cascade its rules win over equally
        // specific default ones.
        writeSheet("picture_main.css", "@import url('default.css');\n@import url('test_picture.css');\n");
        useProjectSkin(Point{600, 400}, "picture_main.css");
        m_pPicture = TestPicture::create(m_aModel);
        m_pRoot->insertChild(m_pPicture, "Picture");
        m_pPicture->setSize(Point{600, 400});
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        // The picture goes with the tree, while the toolkit still runs.
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
    }

    // Sends one event straight to the pane. The button is fixed to 1; the rubber band test passes
    // state 1 to begin the band, 2 to end it, and leaves 0 for the drag between.
    void mouse(unsigned id, Point p, std::uint32_t state = 0)
    {
        VX::UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = state;
        m_pPane->onEvent(id, &data);
    }

    VX::tModelHandle<TestModel> m_pOwnedModel =
        VX::makeModel<TestModel>("Test Device", TestPicture::kSections);
    // Bound to the handle declared just above, so the two must stay in this order. The picture is
    // declared after them and is thus destroyed before the model it was given.
    TestModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<TestPicture> m_pPicture;
};

} // namespace

TEST_F(PictureSkinTest, SelectedControlAndCurrentSectionShowTheAccent)
{
    auto& knob = *m_pPicture->getAssignablePageElementsForPageSet(8, 0).at("Knob1");
    // Starts from no selection, so that the count of 0 below is a true baseline and accent pixels
    // found later come from the selection.
    m_pPicture->deselectAssignment();
    paintSettled();
    // Taken after a settled paint, since the layout has to be done before the rectangle means
    // anything.
    const Rect element = paneRect(knob);
    EXPECT_EQ(countPixels(paintSettled(), element, kAccent), 0u);
    m_pPicture->selectAssignment("Knob1");
    knob.setInvalid();
    EXPECT_GT(countPixels(paintSettled(), element, kAccent), 0u) << "the selected control is framed";

    const Rect section1 = paneRect(*m_pPicture->getSectionBar(0));
    const Rect section2 = paneRect(*m_pPicture->getSectionBar(1));
    const auto& picture = paintSettled();
    // Looks at the top pixel row of the bar alone, where the frame runs; accent further down in
    // the section does not count.
    EXPECT_GT(countPixels(picture, Rect{section1.x1, section1.y1, section1.x2, section1.y1 + 1}, kAccent),
              0u);
    EXPECT_EQ(countPixels(picture, Rect{section2.x1, section2.y1, section2.x2, section2.y1 + 1}, kAccent),
              0u);
    m_pPicture->switchToWidgetForSection(1, false, true, false);
    m_pPicture->setInvalid();
    const auto& after = paintSettled();
    // The rectangles from before the switch are used again, so this also relies on the section
    // bars staying in place.
    EXPECT_EQ(countPixels(after, Rect{section1.x1, section1.y1, section1.x2, section1.y1 + 1}, kAccent), 0u);
    EXPECT_GT(countPixels(after, Rect{section2.x1, section2.y1, section2.x2, section2.y1 + 1}, kAccent), 0u)
        << "the current section is framed";
}

TEST_F(PictureSkinTest, RubberBandIsTranslucentAccent)
{
    paintSettled();
    // A box in the empty part below the strip.
    const Rect band{100, 300, 200, 380};
    // The plain ground of the empty area, kept to compare with the band and again with the picture
    // after the release.
    const auto before = VX::UIA::Testing::dominantColour(paintSettled(), band);
    mouse(VX::UIA::eEventMouseButton, Point{band.x1, band.y1}, 1);
    mouse(VX::UIA::eEventMouseDrag, Point{band.x2, band.y2});
    const auto& picture = paintSettled();
    // Drawn in by 2 pixels on each side, so that the frame does not take part in finding the
    // fill's main colour.
    const auto during =
        VX::UIA::Testing::dominantColour(picture, Rect{band.x1 + 2, band.y1 + 2, band.x2 - 2, band.y2 - 2});
    // Both colours are optional results and are dereferenced below, so the test stops here if
    // either is absent.
    ASSERT_TRUE(before && during);
    EXPECT_NE(*during, *before);
    EXPECT_GT(*during & 0xFF, *before & 0xFF) << "tinted blue";
    EXPECT_GT(countPixels(picture, Rect{band.x1, band.y1, band.x2, band.y1 + 1}, kAccent), 0u) << "its frame";
    // Releasing must remove the band entirely: the area's main colour is the one from before the
    // press.
    mouse(VX::UIA::eEventMouseButton, Point{band.x2, band.y2}, 2);
    EXPECT_EQ(VX::UIA::Testing::dominantColour(paintSettled(), band), before);
}

/// An add-on picture at its size on a pane styled by a copy of the project's skin (the add-ons' sheet is
/// the default sheet's).
class AddOnPictureSkinTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    // Takes the place of a SetUp, because size and picture type differ from test to test. It has
    // to run before element(), which reads the picture stored here.
    template <class Picture>
    std::shared_ptr<Picture> show(Point size)
    {
        useProjectSkin(size, "default.css");
        auto picture = std::make_shared<Picture>(&m_aModel);
        m_pRoot->insertChild(picture, "Picture");
        picture->setSize(size);
        m_pPicture = picture;
        return picture;
    }
    void TearDown() override
    {
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
        // As a fixture member the picture would otherwise live until the fixture's destructor,
        // which runs after TearDown.
        m_pPicture.reset();
        ProjectSkinPane::TearDown();
    }

    /// The element filed under the name.
    VX::AssignableWidgetBase& element(const char* name)
    {
        return *m_pPicture->getAssignablePageElementsForPageSet(VX::IControllerWidget::kNoPageSet, 0)
                    .at(name);
    }

    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>("Test Device");
    TestModel& m_aModel = *m_pOwnedModel;
    std::shared_ptr<VX::ControllerWidget> m_pPicture;
};

TEST_F(AddOnPictureSkinTest, V3ControlShowsItsSelectedStateInTheSheetsColours)
{
    show<VX::DeckoraTrelkinV3Widget>(Point{415, 800});
    paintSettled();
    VX::AssignableWidgetBase& poti = element("PotiFx1");
    const Rect area = paneRect(poti);
    const Rect panel = paneRect(*poti.getParent());
    // Measured from the parent panel, so the panel's own place does not matter: the control starts
    // 6 pixels in and down and is 103 - 6 = 97 wide and 64 - 6 = 58 high.
    EXPECT_EQ(area, (Rect{panel.x1 + 6, panel.y1 + 6, panel.x1 + 103, panel.y1 + 64}))
        << "placed by the sheet";
    // deckora_addons.css: a template control's ground, a selected control's ground and frame.
    const std::uint32_t templateGround = 0xFF33302B;
    const std::uint32_t selectedGround = 0xFF24466A;
    struct tCase
    {
        const char* selected;
        std::uint32_t ground;
        std::uint32_t other;
        bool framed;
    };
    // Selected comes first, so the second row also proves that the look goes back when the
    // attribute does.
    const tCase cases[] = {{"true", selectedGround, templateGround, true},
                           {"false", templateGround, selectedGround, false}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.selected);
        // Set directly on the element, without the model's selection, so the sheet's rule for the
        // attribute is tested by itself.
        poti.setAttribute("selected", c.selected);
        const VX::UIA::Picture& painted = paintSettled();
        EXPECT_GT(countPixels(painted, area, c.ground), 100u);
        EXPECT_EQ(countPixels(painted, area, c.other), 0u);
        // Compares two truth values: the selected case needs accent in the top pixel row, the
        // other case must have none.
        EXPECT_EQ(countPixels(painted, Rect{area.x1, area.y1, area.x2, area.y1 + 1}, kAccent) > 0, c.framed);
        // The neighbour keeps its look.
        EXPECT_EQ(countPixels(painted, paneRect(element("PotiFx2")), selectedGround), 0u);
    }
}

TEST_F(AddOnPictureSkinTest, P4PadShowsItsPlateAndDrawing)
{
    show<VX::DeckoraTrelkinP4Widget>(Point{320, 800});
    paintSettled();
    VX::AssignableWidgetBase& pad = element("PadB2");
    const Rect plate = paneRect(pad);
    // The pad's second child is the face; the rest of the plate lies around it.
    const Rect face = paneRect(*pad.getChildren().at(1));
    // Guards the colour checks below against a face that was laid out with next to no width.
    ASSERT_GT(face.x2 - face.x1, 20);
    const VX::UIA::Picture& painted = paintSettled();
    // drawings.py: the plate's ground (its label strip darker), the pad's unlit rubber.
    const std::uint32_t plateGround = 0xFF2A2C31;
    const std::uint32_t labelStrip = 0xFF1C1D21;
    const std::uint32_t rubber = 0xFF44474E;
    EXPECT_GT(countPixels(painted, plate, plateGround), 50u);
    // The strip is taken as the plate's full width from the face's lower edge to the plate's own.
    EXPECT_GT(countPixels(painted, Rect{plate.x1, face.y2, plate.x2, plate.y2}, labelStrip), 50u)
        << "the label's strip below the pad";
    // The main colour is compared rather than a count, so the drawing may hold other colours as
    // long as the rubber prevails.
    EXPECT_EQ(VX::UIA::Testing::dominantColour(painted, face), rubber);
}

} // namespace PictureSkinTests
