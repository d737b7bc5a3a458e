/*
 * Renders a text edit into a picture and checks its cursor, selection and scrolling by counting
 * pixels of an exact colour. The fixture's set-up builds the style sheet, inserts the edit and
 * places it; after that, the helpers send keys, mouse events and timer ticks to the pane, and the
 * tests read either the edit's state or a freshly painted picture. Expected positions are computed
 * from the width of the text in the edit's own font, so they do not depend on fixed glyph sizes.
 * Variant fixtures put their style rules in place in the constructor, because the sheet is built
 * once during set-up.
 */
#include "StyledPaneSupport.h"
#include "TextInputTestSupport.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/Font.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextEditStyleTests
{
namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using VX::UIA::Testing::countPixels;

// Alpha comes first in these values, so this is opaque red. Both colours must stay equal to the
// ones in the fixture's style sheet, or the pixel counts find nothing.
constexpr std::uint32_t s_nCursor = 0xFFFF0000;
constexpr std::uint32_t s_nSelection = 0xFF00FF00;
const std::string s_strLong = "abcdefghijklmnopqrstuvwxyz";

/// A text edit with the default font in a pane, drawn black with a red cursor and a green selection,
/// text from the left.
class TextEditStyle : public StyleTestSupport::StyledPane
{
protected:
    std::shared_ptr<TextEdit> m_pEdit = std::make_shared<TextEdit>();

    void SetUp() override
    {
        StyledPane::SetUp();
        // Of two rules alike the first wins: the fixture's own rules come first.
        useSheet(
            m_strExtraRules +
            "TextEdit { background-color: #000000; foreground-color: #ffffff; horizontal-alignment: left;"
            " selection-foreground-color: #ff0000; selection-background-color: #00ff00; }\n");
        m_pRoot->insertChild(m_pEdit, "edit").style("", nullptr, false);
        place(Rect{10, 10, 110, 30});
    }

    // The minimum size is cleared first so that the edit gets exactly the size the tests calculate
    // with. Painting at the end applies the new place before a test goes on.
    void place(const Rect& rect)
    {
        m_pEdit->setMinSize(Point{});
        m_pEdit->setPos(Point{rect.x1, rect.y1});
        m_pEdit->setSize(Point{rect.getWidth(), rect.getHeight()});
        paint();
    }
    /// The columns of the edit that hold a whole line of the cursor colour.
    std::vector<int> cursorColumns()
    {
        // Only a column with all 20 pixels from y 10 to 30 in the cursor colour counts, so a
        // partly red column is ignored. The edit must therefore stay at that height. The scan
        // covers the whole pane width, so a line drawn outside the edit would show up too.
        const VX::UIA::Picture& picture = paint();
        std::vector<int> columns;
        for (int x = 0; x < s_ptSize.x; ++x)
            if (countPixels(picture, Rect{x, 10, x + 1, 30}, s_nCursor) == 20)
                columns.push_back(x);
        return columns;
    }
    int width(const std::string& text) const
    {
        // Asks the drawer for the font it uses for this edit, so the result matches what is
        // painted under the current sheet.
        return m_pEdit->getDrawer().getFont(*m_pEdit)->getStringWidth(text.c_str(), int(text.size()));
    }
    void key(std::uint32_t value) { TextInputTestSupport::sendKeyDown(*m_pPane, value); }
    void drag(Point p)
    {
        VX::UIA::MouseEventData data;
        data.position = p;
        m_pPane->onEvent(VX::UIA::eEventMouseDrag, &data);
    }
    // Time is counted in timer runs, not in milliseconds: each pass runs the pane's timers once,
    // which keeps the blink and scroll tests independent of the clock.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_pPane->executeTimers();
    }

    // Style rules placed before the fixture's own. They must be set in a constructor, since SetUp
    // reads them once.
    std::string m_strExtraRules;
};

class WideCursor : public TextEditStyle
{
protected:
    WideCursor() { m_strExtraRules = "TextEdit { cursor-width: 3; }\n"; }
};

// Takes the cursor colour away: this rule stands before the fixture's red one and so wins over it.
class NoCursorColour : public TextEditStyle
{
protected:
    NoCursorColour() { m_strExtraRules = "TextEdit { selection-foreground-color: no; }\n"; }
};

} // namespace

TEST_F(WideCursor, DrawsThreeAdjacentLinesWhileEditingInTheVisiblePhase)
{
    EXPECT_EQ(m_pEdit->getCursorWidth(), 3);
    EXPECT_TRUE(cursorColumns().empty()) << "no cursor while not editing";
    m_pPane->setInput(m_pEdit.get());
    // The edit is empty, so the cursor stands at its left edge, x 10, and a width of 3 covers
    // columns 10, 11 and 12.
    EXPECT_EQ(cursorColumns(), (std::vector<int>{10, 11, 12}));
    // The visible phase lasts five timer runs; the fifth switches the cursor off.
    ticks(5);
    EXPECT_FALSE(m_pEdit->isCursorVisible());
    EXPECT_TRUE(cursorColumns().empty()) << "the dark phase of the blink";
}

TEST_F(TextEditStyle, OneLineByDefaultAfterTheText)
{
    m_pEdit->setText("ab", false);
    m_pPane->setInput(m_pEdit.get());
    key(TextInputTestSupport::s_nEnd);
    EXPECT_EQ(cursorColumns(), (std::vector<int>{10 + width("ab")}));
}

TEST_F(NoCursorColour, DrawsNoCursor)
{
    m_pPane->setInput(m_pEdit.get());
    // The state must say visible here. Otherwise the empty picture below could just be the dark
    // phase of the blink and would prove nothing about the colour.
    ASSERT_TRUE(m_pEdit->isCursorVisible());
    EXPECT_TRUE(cursorColumns().empty());
}

TEST_F(TextEditStyle, SelectionIsHighlightedUnderTheText)
{
    m_pEdit->setText("WWWW", false);
    m_pPane->setInput(m_pEdit.get());
    // The first call sets the fixed end at 1, the second extends to 3, so the two middle letters
    // are selected.
    m_pEdit->setCursorUnchecked(1, false);
    m_pEdit->setCursorUnchecked(3, true);
    const VX::UIA::Picture& picture = paint();
    const int from = 10 + width("W");
    const int to = 10 + width("WWW");
    // The letters cover part of the highlight, so the test asks only for some green here, but for
    // none at all on either side.
    EXPECT_GT(countPixels(picture, Rect{from, 10, to, 30}, s_nSelection), 0u);
    EXPECT_EQ(countPixels(picture, Rect{10, 10, from, 30}, s_nSelection), 0u);
    EXPECT_EQ(countPixels(picture, Rect{to, 10, 110, 30}, s_nSelection), 0u);
}

TEST_F(TextEditStyle, LongTextScrollsToKeepTheCursorVisible)
{
    // Only 40 pixels wide, too narrow for the whole alphabet.
    place(Rect{10, 10, 50, 30});
    m_pEdit->setText(s_strLong, false);
    m_pPane->setInput(m_pEdit.get());
    EXPECT_EQ(m_pEdit->getScrollOffset(), 0);
    key(TextInputTestSupport::s_nEnd);
    // The offset counts characters of the text, not pixels, which is why it can be used as a start
    // for substr below.
    const int offset = m_pEdit->getScrollOffset();
    ASSERT_GT(offset, 0);
    // These two checks pin the offset from both sides: the text from it on fits into 40 pixels,
    // and with one more character it would not.
    EXPECT_LE(width(s_strLong.substr(std::size_t(offset))), 40) << "the end shows";
    EXPECT_GT(width(s_strLong.substr(std::size_t(offset - 1))), 40) << "and as much before it as fits";
    key(TextInputTestSupport::s_nHome);
    EXPECT_EQ(m_pEdit->getScrollOffset(), 0);

    // A click lands after the character under the pointer.
    m_pPane->resetInput();
    // One pixel past "ab" lies on "c", the third character, so the cursor lands at 3.
    press(Point{10 + width("ab") + 1, 20}, true);
    press(Point{10 + width("ab") + 1, 20}, false);
    EXPECT_EQ(m_pEdit->getCursor(), 3);
}

TEST_F(TextEditStyle, DragPastTheRightEdgeExtendsTheSelectionEveryStep)
{
    place(Rect{10, 10, 50, 30});
    m_pEdit->setText(s_strLong, false);
    press(Point{11, 20}, true);
    EXPECT_TRUE(m_pEdit->isInput());
    // Kept as the fixed end of the selection, so the test need not assume on which side of the
    // first character the press lands.
    const int inside = m_pEdit->getCursor();
    // The right edge is at x 50, so x 80 is outside and starts scrolling to the right.
    drag(Point{80, 20});
    EXPECT_EQ(m_pEdit->getDragScrollDirection(), 1);
    const int before = m_pEdit->getCursor();
    ticks(1);
    EXPECT_EQ(m_pEdit->getCursor(), before + 1) << "the first step after the short interval";
    // A full step takes five runs: four change nothing, and the fifth, below, moves the cursor on.
    ticks(4);
    EXPECT_EQ(m_pEdit->getCursor(), before + 1);
    ticks(1);
    EXPECT_EQ(m_pEdit->getCursor(), before + 2) << "then one character per cursor step";
    EXPECT_EQ(m_pEdit->getSelectionStart(), inside);
    // 26 characters at five runs each need at most 130 runs, so 150 reach the end from wherever
    // the cursor is; the extra runs must not move it past the end.
    ticks(150);
    EXPECT_EQ(m_pEdit->getCursor(), int(s_strLong.size())) << "up to the end";
    EXPECT_GT(m_pEdit->getScrollOffset(), 0);

    drag(Point{12, 20});
    EXPECT_EQ(m_pEdit->getDragScrollDirection(), 0) << "back inside, the scrolling stops";
    const int stopped = m_pEdit->getCursor();
    // Twenty runs would be four more steps if the scrolling were still on.
    ticks(20);
    EXPECT_EQ(m_pEdit->getCursor(), stopped);
    press(Point{12, 20}, false);
    EXPECT_TRUE(m_pEdit->hasSelection()) << "the release after a drag keeps the selection";
}

} // namespace TextEditStyleTests
