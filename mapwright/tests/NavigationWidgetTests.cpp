/*
 * Tests a strip of three equal parts that selects the part under the mouse and signals it. The
 * fixture puts the strip into a pane and records the signalled sections. Tests either send events
 * through the pane in pane coordinates or call the strip directly with local ones. A press starts
 * a gesture, drags and the release select only while it lasts, and two attributes mirror the
 * selection for the style sheet.
 */
#include "vx/mapwright/ThreeEqualSectionsNavigationWidget.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NavigationWidgetTests
{
namespace
{

using VX::ThreeEqualSectionsNavigationWidget;
using VX::GP::Point;
using VX::TWL::Widget;

/// A strip 100 wide at (10, 10) in a pane; the sections it signals.
class NavigationStripTest : public VX::TWL::TEST::PaneTest
{
protected:
    void SetUp() override
    {
        VX::TWL::TEST::PaneTest::SetUp();
        m_pRoot->insertChild(m_pStrip, "Navigation");
        // The offset makes pane and strip coordinates differ by 10: pane x 60 is strip x 50.
        m_pStrip->setPos(Point{10, 10});
        m_pStrip->setSize(Point{100, 20});
        m_pStrip->sigSectionSelected.connect([this](std::uint32_t section)
                                             { m_vecSignals.push_back(section); });
        update();
    }

    /// The strip's own mouse event at a strip-local x.
    void mouse(unsigned id, int x)
    {
        // The id is an event constant plus the button number, so + 2 means the right button.
        VX::UIA::MouseEventData data;
        data.position = Point{x, 5};
        m_pStrip->onMouse(id, &data);
    }

    std::string selection() const
    {
        const std::string* middle = m_pStrip->getAttribute("isMiddle");
        const std::string* right = m_pStrip->getAttribute("isRight");
        return (middle ? *middle : "<none>") + "/" + (right ? *right : "<none>");
    }

    std::shared_ptr<ThreeEqualSectionsNavigationWidget> m_pStrip =
        std::make_shared<ThreeEqualSectionsNavigationWidget>();
    std::vector<std::uint32_t> m_vecSignals;
};

TEST_F(NavigationStripTest, ThePointPicksOneOfThreeEqualParts)
{
    EXPECT_EQ(*m_pStrip->getAttribute("mouseInput"), "true");
    EXPECT_EQ(m_pStrip->getAlignment(), VX::TWL::eAlignLeftToRight);
    struct tCase
    {
        int x;
        std::uint32_t section;
    };
    // With a width of 100 the left part is 0 to 32, the middle 33 to 66 and the right starts at
    // 67, so the middle gets the odd pixel. Points outside go to the nearest end: -5 to the left,
    // 100 and 150 to the right.
    const tCase cases[] = {{0, 0}, {32, 0}, {33, 1}, {66, 1}, {67, 2}, {99, 2}, {-5, 0}, {150, 2}, {100, 2}};
    for (const tCase& c : cases)
    {
        // From another section, so each point must select and signal its own.
        const std::uint32_t other = (c.section + 1) % 3;
        m_pStrip->setSelectedSection(other, true);
        m_vecSignals.clear();
        m_pStrip->setSelectionBoxForMousePoint(Point{c.x, 5});
        EXPECT_EQ(m_pStrip->getSelectedSection(), c.section) << c.x;
        EXPECT_EQ(m_vecSignals, std::vector<std::uint32_t>{c.section}) << c.x;
    }
}

TEST_F(NavigationStripTest, AStripOfWidthZeroIgnoresTheMouse)
{
    // The minimum is lowered first so that the width can really become zero.
    m_pStrip->setMinSize(Point{0, 0});
    m_pStrip->setSize(Point{0, 20});
    ASSERT_EQ(m_pStrip->getSize().x, 0);
    mouse(Widget::eMousePressed + 1, 90);
    mouse(Widget::eMouseDragged + 1, 90);
    mouse(Widget::eMouseReleased + 1, 90);
    EXPECT_EQ(m_pStrip->getSelectedSection(), 0u);
    EXPECT_TRUE(m_vecSignals.empty());
}

TEST_F(NavigationStripTest, APressDraggedAcrossSignalsEachNewPartOnce)
{
    // In strip coordinates the press is at 10 and the drags at 30, 50 and 90. The first two points
    // lie in part 0, which is selected from the start, so the signals are 1 and 2. The release at
    // 90 adds nothing.
    sendButton(Point{20, 15}, 1, 1);
    sendMouse(VX::UIA::eEventMouseDrag, Point{40, 15});
    sendMouse(VX::UIA::eEventMouseDrag, Point{60, 15});
    sendMouse(VX::UIA::eEventMouseDrag, Point{100, 15});
    sendButton(Point{100, 15}, 1, 2);
    EXPECT_EQ(m_vecSignals, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(m_pStrip->getSelectedSection(), 2u);
    EXPECT_EQ(selection(), "false/true");

    // A click into the part selected already: nothing.
    sendClick(Point{90, 15});
    EXPECT_EQ(m_vecSignals.size(), 2u);
}

TEST_F(NavigationStripTest, MovesAndReleasesWithoutAPressAreIgnored)
{
    mouse(Widget::eMouseDragged + 1, 90);
    mouse(Widget::eMouseReleased + 1, 90);
    mouse(Widget::eMouseClick + 1, 50);
    mouse(Widget::eMousePressed + 2, 50); // the right button
    EXPECT_TRUE(m_vecSignals.empty());
    EXPECT_EQ(m_pStrip->getSelectedSection(), 0u);

    // A double click's press starts one as well; its release selects once more.
    mouse(Widget::eMouseDoubleClick + 1, 50);
    mouse(Widget::eMouseClick + 1, 90);
    mouse(Widget::eMouseReleased + 1, 10);
    EXPECT_EQ(m_vecSignals, (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(NavigationStripTest, TheStyleSheetSeesTheSelectionThroughTwoAttributes)
{
    struct tCase
    {
        std::uint32_t section;
        const char* attributes;
    };
    // Section 1 comes first because 0 is already selected and setting it again would be skipped. A
    // section past the last, such as 3, is kept as given and drawn like the right part.
    const tCase cases[] = {{1, "true/false"}, {0, "false/false"}, {2, "false/true"}, {3, "false/true"}};
    for (const tCase& c : cases)
    {
        m_pStrip->setSelectedSection(c.section, false);
        EXPECT_EQ(m_pStrip->getSelectedSection(), c.section);
        EXPECT_EQ(selection(), c.attributes) << c.section;
    }
    EXPECT_TRUE(m_vecSignals.empty()) << "setting the section never signals";

    m_pStrip->setSelectedSection(1, false);
    // A value the strip would not write itself shows whether the attributes are written again.
    m_pStrip->setAttribute("isMiddle", "stale");
    m_pStrip->setSelectedSection(1, false);
    EXPECT_EQ(selection(), "stale/false") << "the current section is not drawn again";
    // The second argument forces the update even though the section is the same.
    m_pStrip->setSelectedSection(1, true);
    EXPECT_EQ(selection(), "true/false");
}

} // namespace
} // namespace NavigationWidgetTests
