/*
 * Checks how DisplayManager orders the screens it is given and answers questions about points,
 * bounds and centring. The screens come from a headless backend as pairs of frame and work area,
 * in coordinates whose y grows downward. setScreens in the fixture replaces them and makes the
 * manager scan again. The manager's list is static and outlives a test, so TearDown empties it.
 */
#include "vx/uia/DisplayManager.h"
#include "vx/uia/Window.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace DisplayManagerTests
{

namespace
{

using namespace VX::UIA;
using VX::GP::Point;
using VX::GP::Rect;

class DisplayManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A test may fill the list without ever calling init, so the pair is run in full;
        // QueriesScanWhenTheListIsEmpty relies on it leaving no displays.
        DisplayManager::init();
        DisplayManager::deInit();
    }

    void setScreens(std::vector<DETAIL::tScreen> screens)
    {
        m_aBackend->setScreens(std::move(screens));
        // The backend alone does not reach the manager's list; this call makes it read the new
        // screens.
        DisplayManager::onDisplayChange();
    }

    // A member of the fixture, so it is still in place while TearDown runs init.
    Testing::ScopedHeadlessBackend m_aBackend;
};

bool sameRect(const Rect& a, const Rect& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

const Rect s_rectPrimary{0, 0, 1920, 1080};
const Rect s_rectSecond{1920, 0, 3200, 1024};

TEST_F(DisplayManagerTest, SideBySideDisplaysAreHorizontalAndSortedByLeft)
{
    // The right screen is passed first, so the order checked below comes from sorting.
    setScreens({{s_rectSecond, s_rectSecond}, {s_rectPrimary, {0, 23, 1920, 1050}}});
    EXPECT_FALSE(DisplayManager::isVerticalLayout());
    ASSERT_EQ(DisplayManager::getDisplays().size(), 2u);
    EXPECT_TRUE(sameRect(DisplayManager::getDisplays()[0].frame, s_rectPrimary));
    EXPECT_TRUE(sameRect(DisplayManager::getDisplayBounds(), Rect{0, 0, 3200, 1080}));

    const struct
    {
        Point point;
        Rect nearest;
    } cases[] = {{{5000, 10}, s_rectSecond},
                 {{-50, 10}, s_rectPrimary},
                 {{100, 5000}, s_rectPrimary},
                 {{2000, -300}, s_rectSecond}};
    for (const auto& c : cases)
        EXPECT_TRUE(sameRect(DisplayManager::getNearestDisplayFromPoint(c.point).frame, c.nearest))
            << c.point.x << "," << c.point.y;
}

TEST_F(DisplayManagerTest, EdgesBelongToNoDisplay)
{
    setScreens({{s_rectPrimary, s_rectPrimary}});
    EXPECT_TRUE(DisplayManager::getDisplayFromPoint(Point{0, 0}).valid);
    // The left and top edges belong to a display, the right and bottom ones do not: with a width
    // of 1920, column 1919 is the last inside.
    EXPECT_TRUE(DisplayManager::getDisplayFromPoint(Point{1919, 1079}).valid);
    EXPECT_FALSE(DisplayManager::getDisplayFromPoint(Point{1920, 10}).valid) << "right edge";
    EXPECT_FALSE(DisplayManager::getDisplayFromPoint(Point{10, 1080}).valid) << "bottom edge";
    const Display none = DisplayManager::getDisplayFromPoint(Point{-1, 0});
    EXPECT_TRUE(sameRect(none.frame, Rect{}));
}

TEST_F(DisplayManagerTest, StackedDisplaysAreVerticalAndSortedByTop)
{
    // The second screen spans y from -900 to 0, directly above the first, and is passed last
    // although it has to sort first.
    setScreens({{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, {{200, -900, 1800, 0}, {200, -900, 1800, 0}}});
    EXPECT_TRUE(DisplayManager::isVerticalLayout());
    EXPECT_EQ(DisplayManager::getDisplays()[0].frame.y1, -900);
    EXPECT_EQ(DisplayManager::getNearestDisplayFromPoint(Point{5000, -400}).frame.y1, -900);
}

TEST_F(DisplayManagerTest, CentringUsesTheWorkArea)
{
    setScreens({{s_rectPrimary, {0, 23, 1920, 1050}}});
    Rect rect{0, 0, 100, 50};
    DisplayManager::centerRectOnNearestDisplay(rect, true);
    // Across, (1920 - 100) / 2 is 910. Down, the work area is 1027 high, and half of 1027 - 50 is
    // 488 after truncation, which added to its top of 23 gives 511. The whole frame gives (1080 -
    // 50) / 2 = 515 below.
    EXPECT_TRUE(sameRect(rect, Rect{910, 511, 1010, 561}));
    Rect onFrame{0, 0, 100, 50};
    DisplayManager::centerRectOnNearestDisplay(onFrame, false);
    EXPECT_TRUE(sameRect(onFrame, Rect{910, 515, 1010, 565}));
}

TEST_F(DisplayManagerTest, ActiveDisplayAndDesktopWorkAreaInTopLeftCoordinates)
{
    setScreens({{s_rectPrimary, {0, 23, 1920, 1050}}, {s_rectSecond, {1920, 30, 3200, 1024}}});
    m_aBackend->setActiveScreen(1);
    EXPECT_TRUE(sameRect(DisplayManager::getCurrentActiveDisplay().frame, s_rectSecond));
    // With no active screen, the answer falls back to the first display.
    m_aBackend->setActiveScreen(-1);
    EXPECT_TRUE(sameRect(DisplayManager::getCurrentActiveDisplay().frame, s_rectPrimary));
    Rect work;
    Window::getDesktopWorkspaceRect(work);
    // The work area of one display, not the union over both.
    EXPECT_TRUE(sameRect(work, Rect{0, 23, 1920, 1050}));
}

TEST_F(DisplayManagerTest, QueriesScanWhenTheListIsEmpty)
{
    m_aBackend->setScreens({{s_rectPrimary, s_rectPrimary}});
    // Leaves the list empty while the backend does have a screen. getDisplays then shows the list
    // as it is, whereas the question about a point scans first and finds the display.
    DisplayManager::init();
    DisplayManager::deInit();
    EXPECT_TRUE(DisplayManager::getDisplays().empty());
    EXPECT_TRUE(DisplayManager::getDisplayFromPoint(Point{5, 5}).valid);
    EXPECT_TRUE(DisplayManager::init());
}

} // namespace

} // namespace DisplayManagerTests
