/*
 * Checks that controls take their look and layout from a style sheet. Each test inserts a control
 * under the fixture's root, calls style on it, and then compares painted pixels, getters or logged
 * messages with what the sheet asks for. Where a sheet property is expected in a getter, paint
 * runs first, because the value is read after a paint and not straight after useSheet. Layout
 * complaints are collected in m_aSink, whose texts add up until a test clears them.
 */
#include "StyledPaneSupport.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/Popup.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

namespace ControlStyleTests
{
namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using VX::UIA::Testing::checkFilled;
using VX::UIA::Testing::checkPixels;

// Colours are 0xAARRGGBB and opaque, so this one matches #ff0000 in the sheets below.
constexpr std::uint32_t s_nRed = 0xFFFF0000;
constexpr std::uint32_t s_nBlue = 0xFF0000FF;

/// Controls in a pane over the built-in sheet, or a sheet of the test's own.
class ControlStyles : public StyleTestSupport::StyledPane
{
protected:
    /// Moves a styled control (18 x 18 after `style`) to rect.
    static void place(const std::shared_ptr<Widget>& control, Rect rect)
    {
        // The minimum is cleared before the size is set, so that a minimum left over from style
        // cannot interfere with the requested size.
        control->setMinSize(Point{});
        control->setPos(Point{rect.x1, rect.y1});
        control->setSize(Point{rect.getWidth(), rect.getHeight()});
    }
};

} // namespace

TEST_F(ControlStyles, StyleLeavesAControl18By18)
{
    auto button = std::make_shared<Button>();
    m_pRoot->insertChild(button, "b").style("OK", "big");
    EXPECT_EQ(button->getSize(), (Point{18, 18}));
    EXPECT_EQ(button->getStyle().str(), "big");
    EXPECT_EQ(button->getText(), "OK");
    auto stack = std::make_shared<Stack>();
    m_pRoot->insertChild(stack, "s").style(nullptr);
    EXPECT_EQ(stack->getSize(), (Point{18, 18}));
}

TEST_F(ControlStyles, ButtonShowsThePressedLookWhileHeld)
{
    useSheet("Button { background-color: #ff0000; foreground-color: #ffffff; }\n"
             "Button:down { background-color: #0000ff; }\n");
    auto button = std::make_shared<Button>();
    // The text is empty so that the whole rectangle has one colour; white glyphs would make
    // checkFilled fail.
    m_pRoot->insertChild(button, "ok").style("", nullptr);
    place(button, Rect{10, 10, 50, 30});
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 50, 30}, s_nRed), "") << "released";
    press(Point{20, 20}, true);
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 50, 30}, s_nBlue), "") << "pressed";
    // The pointer leaves the button before the release, so the last picture also shows that a
    // release outside ends the pressed look.
    moveTo(Point{100, 50});
    press(Point{100, 50}, false);
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 50, 30}, s_nRed), "") << "released";
}

TEST_F(ControlStyles, TextPanelsDrawTheirText)
{
    useSheet("Label { foreground-color: #ffffff; horizontal-alignment: left; }\n");
    auto label = std::make_shared<Label>();
    m_pRoot->insertChild(label, "l").style("WWW", nullptr);
    place(label, Rect{0, 0, 60, 30});
    const VX::UIA::Picture& picture = paint();
    // Counts the pixels that differ from 0: checkPixels returns an empty string on a match, so a
    // non-empty one means something was drawn there. A lower bound of 10 keeps the test
    // independent of exact glyph shapes.
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            drawn += checkPixels(picture, {{x, y, 0}}).empty() ? 0 : 1;
    EXPECT_GT(drawn, 10) << "the text is drawn (the label has no fill)";
}

TEST_F(ControlStyles, AutoResizingLabelFollowsItsStyleMargins)
{
    useSheet("Label.wide { margin-left: 30; }\n");
    auto label = std::make_shared<Label>();
    label->autoResizeToText = true;
    m_pRoot->insertChild(label, "l").style("", "wide");
    paint();
    // With no text, the width is the left margin alone: 30 + 0.
    EXPECT_EQ(label->getSize().x, 30);
}

TEST_F(ControlStyles, SwitcherFramesFollowTheValue)
{
    useSheet("Switcher { animations_for_range: 4; }\n");
    auto switcher = std::make_shared<Switcher>();
    m_pRoot->insertChild(switcher, "s").style("", 3, 2, nullptr);
    paint();
    EXPECT_EQ(switcher->getAnimationsForRange(), 4);
    int frame = 1;
    switcher->recalcAnimationIndex(frame);
    EXPECT_EQ(frame, 1) << "the first value adds 0";
    switcher->setValue(4, false);
    // recalcAnimationIndex changes its argument in place, so the frame starts from 1 again; value
    // 4 then gives 1 + 2 = 3.
    frame = 1;
    switcher->recalcAnimationIndex(frame);
    EXPECT_EQ(frame, 3) << "the second adds 2";

    // Without the property the current value stays.
    useSheet("Switcher { margin: 1; }\n");
    // Without this mark the check below could pass merely because the new sheet was never read.
    switcher->setStyleSheetChanged();
    paint();
    EXPECT_EQ(switcher->getAnimationsForRange(), 4);
}

TEST_F(ControlStyles, BarReadsSpacingAndReportsLayoutContradictions)
{
    useSheet("Bar { spacing: 7; }\nBar#sized { width: 50; height: 20; }\n");
    auto bar = std::make_shared<Bar>();
    m_pRoot->insertChild(bar, "flexy").style(eAlignLeftToRight, nullptr).styleLengthByExtent();
    auto child = VX::TWL::TEST::addPanel(*bar, "a", Point{}, Point{5, 5});
    // A flexible child fills the bar while styleLengthByExtent derives the bar's length from its
    // children, which is the contradiction to be reported.
    bar->setFlex(child);
    paint();
    EXPECT_EQ(bar->getSpacing(), 7);
    const std::string flexible =
        " Layout contradiction - Bar flexy has a flexible element, but is also computed automatically by "
        "styleLengthXXX!!!";
    EXPECT_EQ(m_aSink.m_vecTexts, (std::vector<std::string>{flexible}));
    bar->setStyleSheetChanged();
    paint();
    EXPECT_EQ(m_aSink.m_vecTexts, (std::vector<std::string>{flexible, flexible})) << "at every style change";

    // Emptied so that indexes 0 and 1 below belong to the second bar.
    m_aSink.m_vecTexts.clear();
    auto sized = std::make_shared<Bar>();
    // In a left-to-right bar the breadth is the height and the length is the width, so the sheet's
    // two fixed sizes give one message each.
    m_pRoot->insertChild(sized, "sized").style(eAlignLeftToRight, nullptr).styleBreathMaxAndLengthByExtent();
    paint();
    ASSERT_EQ(m_aSink.m_vecTexts.size(), 2u);
    // rfind with position 0 matches at the start of the text only, so this is a prefix test.
    EXPECT_EQ(m_aSink.m_vecTexts[0].rfind("Layout contradiction - height of Bar sized is given at line ", 0),
              0u);
    EXPECT_NE(m_aSink.m_vecTexts[0].find(":2 of the stylesheet but also computed automatically by "
                                         "styleBreadthXXX!!!"),
              std::string::npos);
    EXPECT_NE(m_aSink.m_vecTexts[1].find("width of Bar sized is given at line "), std::string::npos);
    EXPECT_NE(m_aSink.m_vecTexts[1].find(":2 of the stylesheet but also computed automatically by "
                                         "styleLengthXXX!!!"),
              std::string::npos);
}

TEST_F(ControlStyles, PopupPaintsAboveTheTree)
{
    // The root is red, so a popup painted beneath the tree would show red where blue is expected.
    useSheet("Popup { background-color: #0000ff; }\nRoot { background-color: #ff0000; }\n");
    auto popup = std::make_shared<Popup>(true);
    VX::TWL::TEST::addChild(*popup, "content", Point{}, Point{30, 20});
    popup->setPopupPosition(Point{10, 10});
    m_pRoot->insertChild(popup, "popup");
    paint();
    // Position (10, 10) plus the 30 x 20 content gives the corner (40, 30). The picture checked is
    // a second one, so the popup need not be laid out within a single paint.
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 40, 30}, s_nBlue), "");
}

} // namespace ControlStyleTests
