/*
 * Checks how a text panel, here a label, measures a text with its margins and how it resizes
 * itself to that text. Expected sizes are built from the same default font the label is measured
 * with, so they follow the font. The resizing is tested through setText, which triggers it, with
 * the flag off and on, inside and outside a pane, and with a maximum width.
 */
#include "vx/twl/TextPanel.h"
#include "StyledPaneSupport.h"
#include "vx/twl/Label.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/Font.h"

#include <gtest/gtest.h>

namespace TextPanelTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;

namespace
{

/// A label with margins (2, 3, 4, 5) in a pane, measured with the default font (DejaVu Sans, 12 px).
class TextPanelTest : public StyleTestSupport::StyledPane
{
protected:
    std::shared_ptr<Label> m_pLabel = std::make_shared<Label>();
    // Borrowed from the manager, not owned. It is looked up anew in each SetUp, after the base
    // class has made the manager available.
    const VX::UIA::Font* m_pFont = nullptr;

    void SetUp() override
    {
        StyleTestSupport::StyledPane::SetUp();
        m_pRoot->insertChild(m_pLabel, "label");
        m_pLabel->setMargin(Margin{2, 3, 4, 5});
        m_pFont = manager().getFont(manager().getDefaultFontData());
        ASSERT_NE(m_pFont, nullptr);
        update();
    }
    // The fixture gives up its hold on the label first, while the pane and the manager still
    // exist.
    void TearDown() override
    {
        m_pLabel.reset();
        StyleTestSupport::StyledPane::TearDown();
    }
    // Runs the pane's update without painting; the dirty region it reports is not needed and is
    // dropped.
    void update()
    {
        VX::GP::Region dirty;
        m_pPane->update(dirty);
    }
    int width(const char* text) const { return m_pFont->getStringWidth(text); }
    int lineHeight() const { return m_pFont->getCharHeight(); }
};

} // namespace

TEST_F(TextPanelTest, MeasuresLinesWithTheMargins)
{
    ASSERT_GT(width("ab"), 0);
    struct Case
    {
        const char* text;
        int width;
        int lines;
    };
    // An empty text still takes one line, and a line feed at the end opens another, so "ab\n" has
    // two. The width is that of the longest line, "abc" in the last case.
    const Case cases[] = {
        {"", 0, 1},
        {"ab\n", width("ab"), 2},
        {"a\nabc\n\nb", width("abc"), 4},
    };
    for (const Case& c : cases)
    {
        // The first and third margins, 2 and 4, add to the width, the second and fourth, 3 and 5,
        // to the height.
        EXPECT_EQ(m_pLabel->getWidthForText(c.text), c.width + 2 + 4) << c.text;
        EXPECT_EQ(m_pLabel->getHeightForText(c.text), c.lines * lineHeight() + 3 + 5) << c.text;
    }
    // A quarter turn swaps the extents of the text, but the margins stay with the sides of the
    // widget: the two line heights now make the width and still get 2 + 4.
    m_pLabel->setTextRotation(eRotation90);
    EXPECT_EQ(m_pLabel->getWidthForText("ab\n"), 2 * lineHeight() + 2 + 4);
    EXPECT_EQ(m_pLabel->getHeightForText("ab\n"), width("ab") + 3 + 5);
}

TEST_F(TextPanelTest, AutoResizeFollowsTheTextOnlyInAPane)
{
    m_pLabel->setText("ab");
    EXPECT_NE(m_pLabel->getSize(), (Point{width("ab") + 6, lineHeight() + 8})) << "the flag is off";

    m_pLabel->autoResizeToText = true;
    m_pLabel->setText("ab\n");
    EXPECT_EQ(m_pLabel->getSize(), (Point{width("ab") + 6, 2 * lineHeight() + 8}));

    // The same text again is not repainted for itself...
    update();
    // Starts from a clean state, so that any aspect the next setText marked would show in the
    // comparison.
    m_pLabel->resetInvalidRegions();
    const std::uint32_t aspects = m_pLabel->getInvalidAspects();
    m_pLabel->setText("ab\n");
    EXPECT_EQ(m_pLabel->getInvalidAspects(), aspects);
    // ...but still resizes the panel.
    m_pLabel->setMargin(Margin{});
    // The text is unchanged but the margins are gone, so the size must be worked out again and
    // shrink to the bare text.
    m_pLabel->setText("ab\n");
    EXPECT_EQ(m_pLabel->getSize(), (Point{width("ab"), 2 * lineHeight()}));

    // Outside a pane nothing resizes.
    Label alone;
    // The flag is on here, so only the missing pane can be what keeps the size at 5 x 5.
    alone.autoResizeToText = true;
    alone.setSize(Point{5, 5});
    alone.setText("abc");
    EXPECT_EQ(alone.getSize(), (Point{5, 5}));
}

TEST_F(TextPanelTest, AutoResizeKeepsWithinTheMaximumWidth)
{
    // The left margin fills up whatever the text leaves, so the wanted width is exactly 150 with
    // any font.
    m_pLabel->setMargin(Margin{150 - width("ab"), 0, 0, 0});
    m_pLabel->autoResizeToText = true;
    m_pLabel->setMaxSize(Point{120, 0});
    m_pLabel->setText("ab");
    EXPECT_EQ(m_pLabel->getSize().x, 120);
    // Zero in the maximum means no limit, as it did for the height above, so the full 150 comes
    // back.
    m_pLabel->setMaxSize(Point{0, 0});
    m_pLabel->setText("ab");
    EXPECT_EQ(m_pLabel->getSize().x, 150);
}

} // namespace TextPanelTests
