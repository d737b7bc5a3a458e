/*
 * Tests how a multi-line label breaks its text and how a progress bar places its indicator. The
 * label tests take their widths from the font in use instead of fixed pixel counts, so the
 * expected breaks follow that font. A label needs its width and its font before a text is set, so
 * it is sized and painted first. The progress tests style and lay out the bar once, then call
 * setValue(), which moves or resizes the indicator at once without another layout pass.
 */
#include "StyledPaneSupport.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/ProgressBar.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/Font.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MultilineProgressTests
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using tPos = DETAIL::MultilineText::LineColPosition;
using tLines = std::vector<std::string>;

namespace
{

/// A multi-line label in a styled pane with the default font (no margins unless the sheet gives some).
class MultilineLabelTest : public StyleTestSupport::StyledPane
{
protected:
    std::shared_ptr<MultilineLabel> m_pLabel = std::make_shared<MultilineLabel>();

    void SetUp() override
    {
        StyledPane::SetUp();
        m_pRoot->insertChild(m_pLabel, "label").style(nullptr);
        m_pLabel->setMinSize(Point{});
    }

    // This is the font the label itself gets from its style, so widths measured with it match
    // those the label breaks its lines by.
    const VX::UIA::Font& font() const
    {
        const VX::UIA::Font* font = m_pLabel->getFontProperty();
        EXPECT_NE(font, nullptr);
        return *font;
    }
    int widthOf(const std::string& text) const { return font().getStringWidth(text.c_str()); }
    /// Sizes the label and breaks a text for it.
    tLines breakText(const std::string& text, int width)
    {
        // A new width alone does not break the text again, and neither does setting the text it
        // already has. The paint in between takes up the new width, which is why a test can pass
        // the same text twice with different widths.
        m_pLabel->setSize(Point{width, 40});
        paint();
        m_pLabel->setText(text);
        return lines();
    }
    tLines lines() const
    {
        tLines out;
        for (std::size_t i = 0; i < m_pLabel->getLineCount(); ++i)
            out.push_back(m_pLabel->getLine(i));
        return out;
    }
};

} // namespace

TEST_F(MultilineLabelTest, WordsBreakAfterTheLastSpaceThatFits)
{
    EXPECT_EQ(m_pLabel->getClass(), "MultilineLabel");
    // The space stays at the end of the line it closes, so the first line is "one two " and its
    // width includes that space.
    EXPECT_EQ(breakText("one two three", widthOf("one two ") + 1), (tLines{"one two ", "three"}));
    EXPECT_EQ(breakText("one two three", 1000), (tLines{"one two three"}));
    // "well-kno" would fit, but the line goes back to the hyphen, which stays on the first line as
    // a space would.
    EXPECT_EQ(breakText("well-known fact", widthOf("well-kno")), (tLines{"well-", "known ", "fact"}))
        << "a hyphen is a break opportunity too";
    // A space that starts a line is no break opportunity for it.
    EXPECT_EQ(breakText("ab  cd", widthOf("ab ")), (tLines{"ab ", " cd"}));
}

TEST_F(MultilineLabelTest, AWordWiderThanTheLabelIsCutBetweenCharacters)
{
    const int width = widthOf("abcd");
    // With no break opportunity in the word, a line takes as many characters as fit. "efgh" fills
    // the second line, so the space after it starts the third.
    EXPECT_EQ(breakText("abcdefgh ij", width), (tLines{"abcd", "efgh", " ij"}));
    // A character wider than the whole label still stands on a line of its own.
    EXPECT_EQ(breakText("WW", 1), (tLines{"W", "W"}));
    // Even at width 0 a line takes one character, so breaking moves forward and comes to an end.
    EXPECT_EQ(breakText("x", 0), (tLines{"x"}));
}

TEST_F(MultilineLabelTest, NewlinesEndLinesAndControlCharactersGo)
{
    // The newline belongs to the line it ends, and one at the very end opens an empty last line.
    EXPECT_EQ(breakText("a\n", 100), (tLines{"a\n", ""}));
    EXPECT_EQ(breakText("", 100), (tLines{""}));
    // The starts have one entry more than there are lines, the last being the end of the text. An
    // empty text is one line from 0 to 0.
    EXPECT_EQ(m_pLabel->getLineStarts(), (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(breakText("a\r\tb\nc\x01", 100), (tLines{"ab\n", "c"}));
    m_pLabel->setText("ok\xFF\xFE!");
    EXPECT_EQ(m_pLabel->getText(), "ok!") << "invalid UTF-8 is dropped";

    // The same text again does not break the lines anew.
    m_pLabel->setSize(Point{5, 40});
    m_pLabel->setText("ok!");
    EXPECT_EQ(lines(), (tLines{"ok!"}));
    // Outside a pane no font is known: nothing is broken.
    auto loose = std::make_shared<MultilineLabel>();
    loose->setText("one\ntwo");
    EXPECT_EQ(loose->getLineCount(), 1u);
}

TEST_F(MultilineLabelTest, AutoResizeFitsTheLines)
{
    useSheet("MultilineLabel { line-spacing: 2; }\n");
    m_pLabel->setAutoResize(true);
    breakText("one\ntwo\nthree", 100);
    const int charHeight = font().getCharHeight();
    EXPECT_EQ(m_pLabel->getLineSpacing(), 2);
    // The spacing is added after the last line too: three lines take 3 * (charHeight + 2).
    EXPECT_EQ(m_pLabel->getSize().y, 3 * (charHeight + 2));
    m_pLabel->setMaxSize(Point{0, 20});
    m_pLabel->setText("four\nfive\nsix");
    EXPECT_EQ(m_pLabel->getSize().y, 20) << "limited by the maximum height";
    // A 0 in the maximum size means no limit, so this lifts the 20 again.
    m_pLabel->setMaxSize(Point{});
    m_pLabel->setText("");
    EXPECT_EQ(m_pLabel->getSize().y, charHeight + 2) << "an empty text is one line";
}

TEST_F(MultilineLabelTest, PositionsStayInsideTheTextAndItsLines)
{
    breakText("ab\ncd\xC3\xA9", 100); // "cd" and a two-byte character
    struct tCase
    {
        std::int64_t column;
        std::size_t line;
        std::size_t expected;
    };
    const tCase cases[] = {
        {0, 0, 0}, {2, 0, 2}, {-1, 1, 2}, {-3, 1, 0}, {-99, 1, 0}, {3, 1, 7},
        {2, 1, 5}, {1, 1, 4}, {99, 0, 3}, {99, 1, 7}, {0, 9, 3},   {-1, 9, 2},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(m_pLabel->toIteratorInText(tPos{c.column, c.line}), c.expected)
            << c.column << "," << c.line;

    const int charHeight = font().getCharHeight();
    EXPECT_EQ(m_pLabel->toPositionInPixel(tPos{0, 0}), (Point{0, 0}));
    EXPECT_EQ(m_pLabel->toPositionInPixel(tPos{2, 1}), (Point{widthOf("cd"), charHeight}));
    EXPECT_EQ(m_pLabel->toPositionInPixel(tPos{99, 1}), (Point{widthOf("cd\xC3\xA9"), charHeight}));
    // Unlike toIteratorInText(), which steps back into the line before, the pixel position stays
    // on its own line.
    EXPECT_EQ(m_pLabel->toPositionInPixel(tPos{-1, 1}), (Point{0, charHeight}))
        << "before the line: its start";
    EXPECT_EQ(m_pLabel->toPositionInPixel(tPos{0, 7}), (Point{0, charHeight})) << "the last line";

    m_pLabel->setText("");
    EXPECT_EQ(m_pLabel->toIteratorInText(tPos{-1, 3}), 0u);
    EXPECT_EQ(m_pLabel->toPositionInPixel(tPos{5, 3}), (Point{0, 0}));
}

TEST_F(MultilineLabelTest, LinesAreDrawnOneBelowAnother)
{
    // Background and border are switched off, so a pixel that is not 0 must belong to a letter.
    useSheet(
        "MultilineLabel { foreground-color: #ffffff; background-color: no; background-border-color: no; }\n");
    m_pLabel->setPos(Point{0, 0});
    breakText("III\nIII", 60);
    const int charHeight = font().getCharHeight();
    const VX::UIA::Picture& picture = paint();
    // Counts the drawn pixels in the rows from y1 up to but not including y2. checkPixels()
    // returns an empty string on a match with 0, so a message means ink.
    auto inked = [&](int y1, int y2)
    {
        int drawn = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = 0; x < 60; ++x)
                drawn += VX::UIA::Testing::checkPixels(picture, {{x, y, 0}}).empty() ? 0 : 1;
        return drawn;
    };
    EXPECT_GT(inked(0, charHeight), 5) << "line 0";
    EXPECT_GT(inked(charHeight, 2 * charHeight), 5) << "line 1";
}

namespace
{

/// A progress bar 200 x 20 inside margins of 5 at the sides (inner 200 wide), in a pane without styles.
class ProgressBarTest : public VX::TWL::TEST::PaneTest
{
protected:
    ProgressBarTest() : PaneTest(Point{400, 300}) {}

    std::shared_ptr<ProgressBar> m_pBar = std::make_shared<ProgressBar>();

    // The margins take 5 at each side and 2 at top and bottom. A horizontal bar of 210 x 24 leaves
    // 200 x 20 for the indicator, a vertical one of 24 x 210 leaves 14 x 206.
    void place(bool horizontal, ProgressBar::eProgressType type, int range = 1000)
    {
        m_pBar->style(horizontal, range, type, nullptr);
        m_pBar->setMinSize(Point{});
        m_pBar->setMargin(Margin{5, 2, 5, 2});
        m_pBar->setSize(horizontal ? Point{210, 24} : Point{24, 210});
        update();
    }
    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pBar, "progress");
    }
    const Label& indicator() const { return *m_pBar->getIndicator(); }
};

} // namespace

TEST_F(ProgressBarTest, TheIndicatorIsAFixedChildOutsideAlignment)
{
    EXPECT_EQ(m_pBar->getClass(), "ProgressBar");
    ASSERT_EQ(m_pBar->getChildren().size(), 1u);
    EXPECT_EQ(m_pBar->getChildren().front(), m_pBar->getIndicator());
    EXPECT_EQ(indicator().getId().str(), "indicator");
    EXPECT_EQ(indicator().getParent(), m_pBar) << "its parent is known once the bar is inserted";
    EXPECT_TRUE(indicator().isNoAlign());
    EXPECT_FALSE(indicator().canFocus());
    EXPECT_EQ(m_pBar->getRange(), 1000);
    EXPECT_EQ(m_pBar->getValue(), 0);
}

TEST_F(ProgressBarTest, TheIndicatorFillsInProportion)
{
    place(true, ProgressBar::eProgressProportional);
    struct tCase
    {
        int set;
        int value;
        int width;
    };
    // The width is 200 * value / 1000, rounded to the nearest pixel: 333 gives 66.6 and so 67.
    // Values outside 0 to 1000 are clamped before they are stored.
    for (const tCase& c : {tCase{250, 250, 50}, tCase{-5, 0, 0}, tCase{5000, 1000, 200}, tCase{333, 333, 67}})
    {
        m_pBar->setValue(c.set);
        EXPECT_EQ(m_pBar->getValue(), c.value) << c.set;
        EXPECT_EQ(indicator().getSize(), (Point{c.width, 20})) << c.set;
    }

    // Vertical: it grows from the bottom.
    place(false, ProgressBar::eProgressProportional);
    m_pBar->setValue(250);
    // 206 * 250 / 1000 = 51.5, rounded to 52. The position is what remains above it, 206 - 52 =
    // 154, so the lower edge stays in place.
    EXPECT_EQ(indicator().getSize(), (Point{14, 52}));
    EXPECT_EQ(indicator().getPos(), (Point{0, 206 - 52}));

    // A smaller range clamps the value; a range of 0 or less shows an empty indicator.
    place(true, ProgressBar::eProgressProportional, 100);
    // The 250 set before is cut to the new range of 100, which fills the whole 200 pixels.
    EXPECT_EQ(m_pBar->getValue(), 100);
    EXPECT_EQ(indicator().getSize().x, 200);
    for (int range : {0, -10})
    {
        place(true, ProgressBar::eProgressProportional, range);
        m_pBar->setValue(7);
        EXPECT_EQ(m_pBar->getValue(), 0) << range;
        EXPECT_EQ(indicator().getSize().x, 0) << range;
    }
}

TEST_F(ProgressBarTest, ABusyIndicatorBouncesBetweenTheEnds)
{
    place(true, ProgressBar::eProgressBusy);
    // Given by hand, because setValue() leaves the size of a busy indicator alone.
    m_pBar->getIndicator()->setSize(Point{40, 20});
    std::vector<int> turns;
    bool forward = true;
    for (int i = 0; i < 300; ++i)
    {
        // In busy mode a call moves the indicator one step and the number passed in has no effect.
        m_pBar->setValue(12345);
        EXPECT_EQ(indicator().getPos().x, m_pBar->getBusyPosition());
        // A change of direction marks a turn, and the position at that moment is noted.
        if (m_pBar->isBusyForward() != forward)
        {
            forward = m_pBar->isBusyForward();
            turns.push_back(m_pBar->getBusyPosition());
        }
    }
    EXPECT_EQ(m_pBar->getValue(), 0) << "busy: values are ignored";
    ASSERT_GE(turns.size(), 2u);
    // The indicator leaves the bar completely before it turns: its left edge reaches the inner
    // width of 200 on the way right and minus its own width, -40, on the way back.
    EXPECT_EQ(turns[0], 200);
    EXPECT_EQ(turns[1], -40);
    EXPECT_EQ(indicator().getSize(), (Point{40, 20})) << "its size is left to its style";
}

} // namespace MultilineProgressTests
