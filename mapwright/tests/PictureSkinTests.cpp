#include "ProjectSkinPane.h"
#include "vx/mapwright/AssignableWidget.h"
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

constexpr std::uint32_t kAccent = 0xFF3D8FD6;

/// The test picture of three sections, 600 x 400, on a pane styled by a copy of the project's skin (style
/// sheets and pictures) with the test picture's sheet after the default one.
class PictureSkinTest : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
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

    void mouse(unsigned id, Point p, std::uint32_t state = 0)
    {
        VX::UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = state;
        m_pPane->onEvent(id, &data);
    }

    TestModel m_aModel{"Test Device", TestPicture::kSections};
    std::shared_ptr<TestPicture> m_pPicture;
};

} // namespace

TEST_F(PictureSkinTest, SelectedControlAndCurrentSectionShowTheAccent)
{
    auto& knob = *m_pPicture->getAssignablePageElementsForPageSet(8, 0).at("Knob1");
    m_pPicture->deselectAssignment();
    paintSettled();
    const Rect element = paneRect(knob);
    EXPECT_EQ(countPixels(paintSettled(), element, kAccent), 0u);
    m_pPicture->selectAssignment("Knob1");
    knob.setInvalid();
    EXPECT_GT(countPixels(paintSettled(), element, kAccent), 0u) << "the selected control is framed";

    const Rect section1 = paneRect(*m_pPicture->getSectionBar(0));
    const Rect section2 = paneRect(*m_pPicture->getSectionBar(1));
    const auto& picture = paintSettled();
    EXPECT_GT(countPixels(picture, Rect{section1.x1, section1.y1, section1.x2, section1.y1 + 1}, kAccent),
              0u);
    EXPECT_EQ(countPixels(picture, Rect{section2.x1, section2.y1, section2.x2, section2.y1 + 1}, kAccent),
              0u);
    m_pPicture->switchToWidgetForSection(1, false, true, false);
    m_pPicture->setInvalid();
    const auto& after = paintSettled();
    EXPECT_EQ(countPixels(after, Rect{section1.x1, section1.y1, section1.x2, section1.y1 + 1}, kAccent), 0u);
    EXPECT_GT(countPixels(after, Rect{section2.x1, section2.y1, section2.x2, section2.y1 + 1}, kAccent), 0u)
        << "the current section is framed";
}

TEST_F(PictureSkinTest, RubberBandIsTranslucentAccent)
{
    paintSettled();
    // A box in the empty part below the strip.
    const Rect band{100, 300, 200, 380};
    const auto before = VX::UIA::Testing::dominantColour(paintSettled(), band);
    mouse(VX::UIA::eEventMouseButton, Point{band.x1, band.y1}, 1);
    mouse(VX::UIA::eEventMouseDrag, Point{band.x2, band.y2});
    const auto& picture = paintSettled();
    const auto during =
        VX::UIA::Testing::dominantColour(picture, Rect{band.x1 + 2, band.y1 + 2, band.x2 - 2, band.y2 - 2});
    ASSERT_TRUE(before && during);
    EXPECT_NE(*during, *before);
    EXPECT_GT(*during & 0xFF, *before & 0xFF) << "tinted blue";
    EXPECT_GT(countPixels(picture, Rect{band.x1, band.y1, band.x2, band.y1 + 1}, kAccent), 0u) << "its frame";
    mouse(VX::UIA::eEventMouseButton, Point{band.x2, band.y2}, 2);
    EXPECT_EQ(VX::UIA::Testing::dominantColour(paintSettled(), band), before);
}

} // namespace PictureSkinTests
