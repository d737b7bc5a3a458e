#include "vx/mapwright/IModalOverlay.h"
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>

namespace EditorSkinTests
{
namespace
{

using VX::GP::Point;
using VX::GP::Rect;

/// The accent colour of the project's skin, which marks the selected section and frames the overlay; the
/// panel colour, the overlay's inside.
constexpr std::uint32_t s_nAccent = 0xFF3D8FD6;
constexpr std::uint32_t s_nPanel = 0xFF2B2D31;

/// A 200 x 200 pane styled by a copy of the project's skin (style sheets and pictures).
class EditorSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        useProjectSkin(Point{200, 200}, "default.css");
    }
};

TEST_F(EditorSkin, TheNavigationStripFramesTheSelectedThird)
{
    auto strip = std::make_shared<VX::ThreeEqualSectionsNavigationWidget>();
    m_pRoot->insertChild(strip, "Navigation");
    strip->setPos(Point{0, 0});
    for (std::uint32_t section : {1u, 2u, 0u})
    {
        strip->setSelectedSection(section, true);
        const VX::UIA::Picture& picture = paint();
        EXPECT_EQ(strip->getSize(), (Point{96, 18})) << "the picture sizes the strip";
        for (std::uint32_t third = 0; third < 3; ++third)
        {
            // The frame's top edge over the third, its corners left out.
            const Rect edge{int(third) * 32 + 4, 0, int(third) * 32 + 28, 2};
            const std::size_t accent = VX::UIA::Testing::countPixels(picture, edge, s_nAccent);
            EXPECT_EQ(accent, third == section ? 48u : 0u) << "section " << section << ", third " << third;
        }
    }
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
}

TEST_F(EditorSkin, TheOverlayIsAFramedPanelWithRoomBesideItsLink)
{
    auto overlay = std::make_shared<VX::IModalOverlay>();
    m_pRoot->insertChild(overlay, "ControllerWidgetOverlay");
    overlay->setSize(Point{110, 0});
    overlay->setTitleText("Title");
    overlay->setBodyText({"Body"});
    overlay->addLabelledClickableLink("https://velmora.example", "Link", true);
    overlay->addCloseButton();
    const VX::UIA::Picture& picture = paint();

    EXPECT_EQ(overlay->getMargin().left, 12);
    const Point size = overlay->getSize();
    EXPECT_GT(size.y, 4 * 18) << "four rows and their spacing";
    EXPECT_EQ(
        VX::UIA::Testing::checkPixels(
            picture, {{0, 0, s_nAccent}, {size.x - 1, size.y - 1, s_nAccent}, {6, size.y / 2, s_nPanel}}),
        "");
    const auto& link = *overlay->getBodyItems().back();
    EXPECT_EQ(link.getMargin().left, 10);
    EXPECT_EQ(link.getMargin().right, 10);
    EXPECT_EQ(link.getSize().x, 110 - 2 * 12) << "as wide as the overlay's inside";
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{});
}

} // namespace
} // namespace EditorSkinTests
