/*
 * Checks where a popup lands in its pane, which presses close it and when its close signal fires.
 * The fixture hangs the popup under a small anchor widget, so the anchor rectangles given to
 * `open` are relative to that widget and the results are in pane coordinates. Content size and
 * position are set first, then the popup is inserted and the pane updated until the placement can
 * be read. The close counter and the popup's parent together tell whether it was closed, and how
 * often.
 */
#include "vx/twl/Popup.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

namespace PopupTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Rect;
namespace UIA = VX::UIA;

namespace
{

constexpr std::uint32_t s_nDown = 1;
constexpr std::uint32_t s_nUp = 2;
constexpr std::uint32_t s_nDouble = 3;

/// A pane of 300 x 200 with a 20 x 20 anchor widget; the popup's content is one test widget.
class PopupTest : public PaneTest
{
protected:
    PopupTest() : PaneTest(Point{300, 200}) {}

    std::shared_ptr<TestWidget> m_pAnchor;
    // `true` makes it capture presses outside itself. The fixture keeps its own reference, so a
    // closed popup can be opened again within a test.
    std::shared_ptr<Popup> m_pPopup = std::make_shared<Popup>(true);
    std::shared_ptr<TestWidget> m_pContent = std::make_shared<TestWidget>();
    int m_nClosed = 0;

    void SetUp() override
    {
        PaneTest::SetUp();
        m_pAnchor = addChild(*m_pRoot, "anchor", Point{100, 80}, Point{20, 20});
        m_pPopup->insertChild(m_pContent, "content");
        // Signal 0 fires when the popup closes; the count exposes a missing as well as a doubled
        // signal.
        m_pPopup->connect<0>([this] { ++m_nClosed; });
        update();
    }

    /// Shows the popup under the anchor widget with content of that size; its pane rectangle.
    Rect open(Point content, Rect anchor, Popup::ePopupAlignment alignment)
    {
        // Size and position are in place before the insertion, so the first update already works
        // with the final request.
        m_pContent->setSize(content);
        m_pPopup->setPopupPosition(anchor, alignment);
        m_pAnchor->insertChild(m_pPopup, "popup");
        for (int i = 0; i < 3; ++i)
            update();
        return m_pPopup->getPaneRect();
    }
    // Closing takes the popup out of its parent, so having a parent is what counts as open.
    bool isOpen() const { return m_pPopup->getParent() != nullptr; }
};

} // namespace

TEST_F(PopupTest, OpensBelowTheAnchorAsAnOverlay)
{
    const Rect placed = open(Point{80, 60}, Rect{0, 0, 20, 20}, Popup::ePopupBelow);
    // The anchor's rectangle is 100, 80 to 120, 100 in the pane, so the popup starts at its lower
    // left corner and adds 80 x 60.
    EXPECT_EQ(placed, (Rect{100, 100, 180, 160}));
    ASSERT_EQ(m_aPane.getOverlays().size(), 1u);
    EXPECT_EQ(m_aPane.getOverlays().front().get(), m_pPopup.get());
    EXPECT_EQ(m_pPopup->getClass(), "Popup");

    // A new anchor realigns the open popup.
    m_pPopup->setPopupPosition(Point{-100, 0});
    // The point is relative to the anchor widget: 100 - 100 gives x = 0, and y stays at the
    // widget's 80.
    update();
    EXPECT_EQ(m_pPopup->getPaneRect(), (Rect{0, 80, 80, 140}));
}

TEST_F(PopupTest, ContentThatDoesNotFitBelowOpensAbove)
{
    m_pAnchor->setPos(Point{100, 150});
    update();
    // The anchor rectangle ends at 150 + 30 = 180, which leaves 20 pixels below for 60 of content.
    // Above, the popup ends at the anchor's top: 150 - 60 = 90.
    EXPECT_EQ(open(Point{80, 60}, Rect{0, 0, 20, 30}, Popup::ePopupBelow), (Rect{100, 90, 180, 150}));
}

TEST_F(PopupTest, TooWideForAnyDirectionKeepsTheRequestedOneAndIsCut)
{
    // Requested below, wider than the pane: shifted left onto the area's left edge, cut to its width.
    EXPECT_EQ(open(Point{400, 30}, Rect{0, 0, 20, 20}, Popup::ePopupBelow), (Rect{0, 100, 300, 130}));
}

TEST_F(PopupTest, ShiftedLeftToTheAreasRightEdge)
{
    m_pAnchor->setPos(Point{250, 10});
    update();
    // Starting at 250, a width of 200 would end at 450; the pane ends at 300, so the left edge
    // moves to 300 - 200 = 100.
    EXPECT_EQ(open(Point{200, 30}, Rect{0, 0, 20, 20}, Popup::ePopupBelow), (Rect{100, 30, 300, 60}));
}

TEST_F(PopupTest, FitsNowhereInHeightTakesTheTallestWideEnoughArea)
{
    // Below offers 100, above 80, right 200, left 200 pixels of height; right comes first in the search.
    EXPECT_EQ(open(Point{50, 200}, Rect{0, 0, 20, 20}, Popup::ePopupBelow), (Rect{120, 0, 170, 200}));
}

TEST_F(PopupTest, SettledPopupStopsRealigning)
{
    open(Point{50, 200}, Rect{0, 0, 20, 20}, Popup::ePopupBelow);
    // This update takes whatever opening left to repaint, so the next one shows whether an idle
    // popup still causes work.
    VX::GP::Region dirty = update();
    EXPECT_EQ(m_aPane.getRepaintState(), 0u);
    EXPECT_TRUE(update().isEmpty()) << "nothing changes from one tick to the next";
}

TEST_F(PopupTest, PressOutsideClosesACapturingPopupAndIsTaken)
{
    for (std::uint32_t code : {1u, 2u, 4u})
    {
        open(Point{80, 60}, Rect{0, 0, 20, 20}, Popup::ePopupBelow);
        m_pRoot->m_vecMouse.clear();
        m_nClosed = 0;
        // A move and a release outside pass.
        sendMouse(UIA::eEventMouseMove, Point{10, 10});
        sendButton(Point{10, 10}, code, s_nUp);
        EXPECT_TRUE(isOpen()) << code;
        EXPECT_FALSE(m_pRoot->m_vecMouse.empty()) << code;
        m_pRoot->m_vecMouse.clear();
        // Button code 4 arrives as a double click instead of a plain press, so both kinds are
        // shown to close the popup.
        sendButton(Point{10, 10}, code, code == 4 ? s_nDouble : s_nDown);
        EXPECT_FALSE(isOpen()) << code;
        EXPECT_EQ(m_nClosed, 1) << code;
        // The pane treats a taken event as the pointer leaving the tree: the root only hears that.
        EXPECT_EQ(m_pRoot->m_vecMouse, (std::vector<unsigned>{Widget::eMouseLeft}))
            << "the press reaches no other widget, button " << code;
        EXPECT_TRUE(m_aPane.getOverlays().empty());
        // Ends the press before the next round opens the popup again with another button.
        sendButton(Point{10, 10}, code, s_nUp);
    }
}

TEST_F(PopupTest, PressInsideGoesToTheContent)
{
    open(Point{80, 60}, Rect{0, 0, 20, 20}, Popup::ePopupBelow);
    sendButton(Point{110, 110}, 1, s_nDown);
    sendButton(Point{110, 110}, 1, s_nUp);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(m_pContent->m_vecMouse, (std::vector<unsigned>{100002, 100008, 100014}));
}

TEST_F(PopupTest, PopupsThatStayOpen)
{
    // The class-wide switch.
    open(Point{80, 60}, Rect{0, 0, 20, 20}, Popup::ePopupBelow);
    Popup::s_bAvoidCloseOnMouseClicks = true;
    sendButton(Point{10, 10}, 1, s_nDown);
    // The switch is static and would leak into later tests, so it is put back right after the
    // press, ahead of the expectations.
    Popup::s_bAvoidCloseOnMouseClicks = false;
    sendButton(Point{10, 10}, 1, s_nUp);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(m_nClosed, 0);
    // The capturing popup has to be gone here, or it would take the press meant to pass the plain
    // one.
    m_pPopup->hide();

    // A popup that does not capture.
    auto plain = std::make_shared<Popup>(false);
    addChild(*plain, "content", Point{}, Point{30, 30});
    plain->setPopupPosition(Point{0, 0});
    m_pAnchor->insertChild(plain, "plain");
    update();
    sendButton(Point{10, 10}, 1, s_nDown);
    sendButton(Point{10, 10}, 1, s_nUp);
    EXPECT_TRUE(plain->getParent() != nullptr);
}

TEST_F(PopupTest, HideAndPaneResize)
{
    m_pPopup->hide();
    EXPECT_EQ(m_nClosed, 0) << "without a parent hide does nothing";

    open(Point{80, 60}, Rect{0, 0, 20, 20}, Popup::ePopupBelow);
    m_pPopup->hide();
    EXPECT_EQ(m_nClosed, 1);
    EXPECT_FALSE(isOpen());

    // The counter is not reset, so the close by the resize has to bring it from 1 to 2.
    open(Point{80, 60}, Rect{0, 0, 20, 20}, Popup::ePopupBelow);
    m_aPane.setSize(Point{320, 220});
    EXPECT_EQ(m_nClosed, 2) << "a pane resize removes every overlay";
    EXPECT_FALSE(isOpen());
}

TEST_F(PopupTest, WithoutAParentItIsNotPlaced)
{
    Popup lone(true);
    lone.setPos(Point{3, 4});
    lone.setPopupPosition(Rect{50, 50, 60, 60}, Popup::ePopupRight);
    // Placement needs a parent to relate the anchor to; without one the position set by hand
    // survives and the available area is empty.
    lone.setPositionAndSize();
    EXPECT_EQ(lone.getPos(), (Point{3, 4}));
    EXPECT_EQ(lone.getMaximumPopupArea(Popup::ePopupBelow), Rect{});
}

TEST_F(PopupTest, MaximumAreas)
{
    // The anchor rectangle lies at 102, 83 to 112, 93 in the pane. Each area runs from one of
    // these edges to the pane's border and spans the pane fully in the other direction.
    open(Point{10, 10}, Rect{2, 3, 12, 13}, Popup::ePopupBelow);
    EXPECT_EQ(m_pPopup->getMaximumPopupArea(Popup::ePopupBelow), (Rect{0, 93, 300, 200}));
    EXPECT_EQ(m_pPopup->getMaximumPopupArea(Popup::ePopupAbove), (Rect{0, 0, 300, 83}));
    EXPECT_EQ(m_pPopup->getMaximumPopupArea(Popup::ePopupRight), (Rect{112, 0, 300, 200}));
    EXPECT_EQ(m_pPopup->getMaximumPopupArea(Popup::ePopupLeft), (Rect{0, 0, 102, 200}));
    EXPECT_EQ(m_pPopup->getMaximumPopupArea(Popup::ePopupNone), Rect{});
    // Width and height come from different areas: below is 300 x 107 and right is 188 x 200, so no
    // single area offers 300 x 200.
    EXPECT_EQ(m_pPopup->getMaxSize(), (Point{300, 200}));
}

} // namespace PopupTests
