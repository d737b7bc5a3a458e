#include "SkinTestSupport.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/mapwright/testing/TestPicture.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/Pane.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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

/// The test picture of three sections on a 600 x 400 pane that reads the project's default sheet and the
/// test picture's sheet, painted into a canvas.
class PictureSkinTest : public StyleTestSupport::SkinFolder
{
protected:
    void SetUp() override
    {
        SkinFolder::SetUp();
        ASSERT_TRUE(m_aFont.install());
        const std::filesystem::path project = std::filesystem::path(VX_MAPWRIGHT_SKIN_DIR) / "stylesheets";
        for (const auto& entry : std::filesystem::directory_iterator(project))
        {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            writeSheet(entry.path().filename().string(), text.str());
        }
        writeSheet("picture_main.css", "@import url('default.css');\n@import url('test_picture.css');\n");
        m_pSheet = std::make_unique<VX::TWL::StyleSheet>(&manager());
        ASSERT_TRUE(m_pSheet->load("picture_main.css"));
        EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";

        m_aCanvas.onSize(Point{600, 400});
        m_pPane = std::make_unique<VX::TWL::Pane>();
        m_pPane->setSize(Point{600, 400});
        m_pPane->setStyleSheet(m_pSheet.get());
        m_pPicture = TestPicture::create(m_aModel);
        m_pPane->setRoot(m_pPicture, "Picture");
    }
    void TearDown() override
    {
        m_pPane.reset();
        m_pPicture.reset();
        m_pSheet.reset();
        SkinFolder::TearDown();
        m_aFont.uninstall();
    }

    const VX::UIA::Picture& paint()
    {
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_pPane->update(dirty);
        }
        const VX::GP::Region whole;
        m_pPane->paint(m_aCanvas, whole, VX::TWL::Pane::ePaintAll);
        return m_aCanvas.getPicture();
    }

    void mouse(unsigned id, Point p, std::uint32_t state = 0)
    {
        VX::UIA::MouseButtonEventData data;
        data.position = p;
        data.button = 1;
        data.state = state;
        m_pPane->onEvent(id, &data);
    }

    static Rect paneRect(const VX::TWL::Widget& widget)
    {
        const Point p = widget.getPanePos();
        return Rect{p.x, p.y, p.x + widget.getSize().x, p.y + widget.getSize().y};
    }

    VX::TWL::TEST::RegionPool m_aPool;
    StyleTestSupport::DefaultFontResource m_aFont;
    VX::TWL::BackgroundDrawingCanvas m_aCanvas;
    std::unique_ptr<VX::TWL::StyleSheet> m_pSheet;
    TestModel m_aModel{"Test Device", TestPicture::kSections};
    std::shared_ptr<TestPicture> m_pPicture;
    std::unique_ptr<VX::TWL::Pane> m_pPane;
};

} // namespace

TEST_F(PictureSkinTest, SelectedControlAndCurrentSectionShowTheAccent)
{
    auto& knob = *m_pPicture->getAssignablePageElementsForPageSet(8, 0).at("Knob1");
    m_pPicture->deselectAssignment();
    const Rect element = paneRect(knob);
    EXPECT_EQ(countPixels(paint(), element, kAccent), 0u);
    m_pPicture->selectAssignment("Knob1");
    knob.setInvalid();
    EXPECT_GT(countPixels(paint(), element, kAccent), 0u) << "the selected control is framed";

    const Rect section1 = paneRect(*m_pPicture->getSectionBar(0));
    const Rect section2 = paneRect(*m_pPicture->getSectionBar(1));
    const auto& picture = paint();
    EXPECT_GT(countPixels(picture, Rect{section1.x1, section1.y1, section1.x2, section1.y1 + 1}, kAccent),
              0u);
    EXPECT_EQ(countPixels(picture, Rect{section2.x1, section2.y1, section2.x2, section2.y1 + 1}, kAccent),
              0u);
    m_pPicture->switchToWidgetForSection(1, false, true, false);
    m_pPicture->setInvalid();
    const auto& after = paint();
    EXPECT_EQ(countPixels(after, Rect{section1.x1, section1.y1, section1.x2, section1.y1 + 1}, kAccent), 0u);
    EXPECT_GT(countPixels(after, Rect{section2.x1, section2.y1, section2.x2, section2.y1 + 1}, kAccent), 0u)
        << "the current section is framed";
}

TEST_F(PictureSkinTest, RubberBandIsTranslucentAccent)
{
    paint();
    // A box in the empty part below the strip.
    const Rect band{100, 300, 200, 380};
    const auto before = VX::UIA::Testing::dominantColour(paint(), band);
    mouse(VX::UIA::eEventMouseButton, Point{band.x1, band.y1}, 1);
    mouse(VX::UIA::eEventMouseDrag, Point{band.x2, band.y2});
    const auto& picture = paint();
    const auto during =
        VX::UIA::Testing::dominantColour(picture, Rect{band.x1 + 2, band.y1 + 2, band.x2 - 2, band.y2 - 2});
    ASSERT_TRUE(before && during);
    EXPECT_NE(*during, *before);
    EXPECT_GT(*during & 0xFF, *before & 0xFF) << "tinted blue";
    EXPECT_GT(countPixels(picture, Rect{band.x1, band.y1, band.x2, band.y1 + 1}, kAccent), 0u) << "its frame";
    mouse(VX::UIA::eEventMouseButton, Point{band.x2, band.y2}, 2);
    EXPECT_EQ(VX::UIA::Testing::dominantColour(paint(), band), before);
}

} // namespace PictureSkinTests
