/*
 * Checks the colour edit at three levels: presses given straight to its handler, presses sent
 * through a pane to the menu item that holds the colour matrix, and pixels painted with the
 * project's skin. A chosen colour has to reach the callback, the edit's index, the button and its
 * text alike. The matrix is built when the menu item is customised, from the selection and the
 * extra-cell flags the edit has at that moment. The painting tests compare against the same colour
 * table the matrix is given, and end by requiring that no text reached the sink.
 */
#include "vx/hwl2/ColorDB.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/StyleAttribute.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ColorValueEditTests
{
namespace
{

using VX::ColorValueEdit;
using VX::GP::Point;
using VX::UIA::Testing::checkPixels;
using VX::UIA::Testing::pixelAt;

// Lies outside the colours in use: 18 is the highest one chosen here, and showColor already
// refuses 19.
constexpr unsigned kNothing = 99;

// Reads the table with at, so an index without a colour throws and fails the test where an
// unchecked access would read past the end.
std::uint32_t colourOf(unsigned index)
{
    return VX::HWL2::ColorDB::s_arrDeviceToColors[0].at(index).m_nScreen;
}

struct tPressCase
{
    Point m_pt;
    // Whether the extra cell below the grid offers colour 18. If black is offered too, this one
    // wins.
    bool m_bWhite;
    // Whether the extra cell offers colour 16. With neither flag set, a press there chooses
    // nothing.
    bool m_bBlack;
    unsigned m_nChosen; ///< kNothing: the press chooses nothing
};

class ColorPresses : public ::testing::TestWithParam<tPressCase>
{
};

/// A colour edit of the project's skin in a 240 x 240 pane.
class ColorEditSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void SetUp() override
    {
        ProjectSkinPane::SetUp();
        // The pane must be larger than the 107 x 217 matrix that the tests place at its origin.
        useProjectSkin(Point{240, 240}, "default.css");
    }
};

} // namespace

TEST_P(ColorPresses, APressChoosesTheCellUnderIt)
{
    const tPressCase& c = GetParam();
    ColorValueEdit edit("Color");
    edit.m_offerWhite = c.m_bWhite;
    edit.m_offerBlack = c.m_bBlack;
    // Starts from colour 3, which none of the rows expects as a choice, so an unwanted change and
    // a missing one both show.
    edit.showColor(3, false);
    std::vector<unsigned> chosen;
    // The callback has to be set before the press, because an edit without one ignores presses.
    edit.m_onColorSelected = [&chosen](unsigned index) { chosen.push_back(index); };
    edit.onMousePressed(nullptr, c.m_pt);
    if (c.m_nChosen == kNothing)
    {
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(edit.m_colorIndex, 3u);
        // The five leading spaces are part of the button's text and must be kept in comparisons.
        EXPECT_EQ(edit.m_colorButton->getText(), "     Warm Yellow");
        return;
    }
    EXPECT_EQ(chosen, std::vector<unsigned>{c.m_nChosen});
    EXPECT_EQ(edit.m_colorIndex, c.m_nChosen);
    EXPECT_EQ(edit.m_colorButton->m_colorIndex, c.m_nChosen);
    EXPECT_EQ(edit.m_colorButton->getText(),
              "     " + VX::HWL2::ColorRGBTuple::getColorName(VX::HWL2::eColorName(c.m_nChosen)));
}

// The grid has four columns and is counted row by row: (30, 3) is column 1 of row 0 and gives 1,
// (3, 103) is column 0 of row 3 and gives 12. The other points probe edges. The extra cell still
// takes (3, 107) and (25, 129), but x = 26 and y = 130 are outside it. The gap at y = 105 and the
// borders at x = 2, x = 104 and y = 1 choose nothing.
INSTANTIATE_TEST_SUITE_P(
    Inspector, ColorPresses,
    ::testing::Values(
        tPressCase{{10, 10}, true, false, 0}, tPressCase{{100, 100}, true, false, 15},
        tPressCase{{30, 3}, true, false, 1}, tPressCase{{3, 103}, true, false, 12},
        tPressCase{{10, 115}, true, true, 18}, tPressCase{{10, 115}, false, true, 16},
        tPressCase{{3, 107}, false, true, 16}, tPressCase{{25, 129}, true, false, 18},
        tPressCase{{10, 115}, false, false, kNothing}, tPressCase{{104, 50}, true, false, kNothing},
        tPressCase{{2, 50}, true, false, kNothing}, tPressCase{{10, 1}, true, false, kNothing},
        tPressCase{{10, 200}, true, false, kNothing}, tPressCase{{26, 115}, true, false, kNothing},
        tPressCase{{10, 130}, true, false, kNothing}, tPressCase{{10, 105}, true, false, kNothing}));

TEST(ColorEdit, WithoutACallbackAPressChoosesNothing)
{
    ColorValueEdit edit("Color");
    edit.onMousePressed(nullptr, Point{10, 10});
    edit.showColor(7, false);
    // This point is cell 15 when a callback is set; here the index must stay 7.
    edit.onMousePressed(nullptr, Point{100, 100});
    EXPECT_EQ(edit.m_colorIndex, 7u);
    // The call is refused as a whole: the flag for several values is ignored too, or the text
    // would be "..." and not "Mint".
    edit.showColor(19, true);
    EXPECT_EQ(edit.m_colorIndex, 7u) << "no colour 19";
    EXPECT_EQ(edit.m_colorButton->getText(), "     Mint");
    edit.showColor(2, true);
    EXPECT_EQ(edit.m_colorButton->getText(), "...");
    EXPECT_TRUE(edit.m_colorButton->m_severalValues);
}

TEST(ColorEdit, TheMenuItemBecomesTheMatrixAndTakesThePresses)
{
    // Declared before the pane, so it is destroyed after it.
    VX::TWL::TEST::RegionPool pool;
    VX::TWL::Pane pane;
    pane.setSize(Point{200, 240});
    auto root = std::make_shared<VX::TWL::TEST::TestWidget>();
    pane.setRoot(root, "root");
    auto edit = std::make_shared<ColorValueEdit>("Color");
    const auto& items = edit->m_colorButton->getMenuBar()->getItems();
    // Stops the test before items[0] is read from an empty menu.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "ColorMatrix");
    EXPECT_EQ(edit->m_colorButton->getId().str(), "ColorEditMenu");
    EXPECT_EQ(edit->m_colorButton->getStyle().str(), "ColorEditStyle");

    // The popup's item button, as the menu builds it.
    auto item = std::make_shared<VX::TWL::Button>();
    root->insertChild(item, "Item");
    item->style("ColorMatrix", nullptr);
    item->setPos(Point{0, 0});
    item->setSize(Point{110, 220});
    // Flag and colour must be set before the item is customised, since the matrix takes them over
    // when it is built.
    edit->m_offerWhite = false;
    edit->showColor(5, false);
    // Turns the plain item into the matrix: its text is emptied, the attribute for the extra cell
    // is set and the matrix becomes its child.
    edit->m_colorButton->getMenuBar()->customizeMenuButton(*item, 0);
    EXPECT_EQ(item->getText(), "");
    EXPECT_EQ(*item->getAttribute("showExtraColor"), "false");
    ASSERT_TRUE(edit->m_colorMatrix);
    EXPECT_EQ(edit->m_colorMatrix->getId().str(), "ColorMatrix");
    EXPECT_EQ(edit->m_colorMatrix->getSize(), (Point{107, 217}));
    // The matrix itself is disabled, yet the press below, which lands on its area, still selects a
    // cell.
    EXPECT_FALSE(edit->m_colorMatrix->isEnabled());
    EXPECT_EQ(edit->m_colorMatrix->m_selectedIndex, 5u);

    std::vector<unsigned> chosen;
    edit->m_onColorSelected = [&chosen](unsigned index) { chosen.push_back(index); };
    VX::GP::Region dirty;
    pane.update(dirty);
    VX::UIA::MouseButtonEventData press;
    // The item sits at the pane's origin, so pane and matrix coordinates agree and this point is
    // cell 15.
    press.position = Point{100, 100};
    press.button = 1;
    press.state = 1;
    pane.onEvent(VX::UIA::eEventMouseButton, &press);
    EXPECT_EQ(chosen, std::vector<unsigned>{15});
    EXPECT_EQ(edit->m_colorMatrix->m_selectedIndex, 15u);
    EXPECT_EQ(edit->m_colorButton->getText(), "     Fuchsia");

    // Opened again: a fresh matrix replaces the old one.
    const auto first = edit->m_colorMatrix;
    // The first matrix is still held by the local pointer, so the new one cannot get the same
    // address and the comparison below is meaningful. The single child shows that the old matrix
    // left the item.
    edit->onCustomizeMenuButton(*item, 0);
    EXPECT_NE(edit->m_colorMatrix, first);
    EXPECT_EQ(item->getChildren().size(), 1u);
}

TEST_F(ColorEditSkin, TheMatrixPaintsItsCellsAndTheSelectedOne)
{
    // Goes through all four combinations of the extra cell. The grid must look the same in each,
    // and only the pixel at (10, 115) may differ.
    for (const bool white : {true, false})
        for (const bool black : {true, false})
        {
            auto matrix = std::make_shared<ColorValueEdit::tMenuButton>(
                &VX::HWL2::ColorDB::s_arrDeviceToColors[0], 5, white, black);
            m_pRoot->insertChild(matrix, "ColorMatrix");
            matrix->setPos(Point{0, 0});
            matrix->setSize(Point{107, 217});
            const VX::UIA::Picture& picture = paint();
            // Cell 5 is the selected one and its corner is at (29, 29): a grey pixel there, black
            // beside and below it, and the cell's own colour further in at (40, 40). Cells 0 and
            // 15 are sampled as unselected ones.
            EXPECT_EQ(checkPixels(picture, {{29, 29, 0xFF7F7F7F},
                                            {30, 29, 0xFF000000},
                                            {30, 30, 0xFF000000},
                                            {40, 40, colourOf(5)},
                                            {10, 10, colourOf(0)},
                                            {100, 100, colourOf(15)}}),
                      "");
            const auto extra = pixelAt(picture, 10, 115);
            ASSERT_TRUE(extra);
            if (white || black)
                EXPECT_EQ(*extra, colourOf(white ? 18 : 16)) << white << black;
            else
                EXPECT_TRUE(*extra != colourOf(18) && *extra != colourOf(16));
            // Takes the matrix out again, so the next combination is not painted together with
            // this one.
            m_pRoot->eraseChild(matrix);
        }
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{});
}

TEST_F(ColorEditSkin, TheButtonSwatchHoldsTheColourUnlessSeveral)
{
    auto edit = std::make_shared<ColorValueEdit>("Color");
    m_pRoot->insertChild(edit, "Edit");
    edit->setPos(Point{0, 0});
    edit->setSize(Point{200, 30});
    for (const bool several : {false, true})
    {
        edit->showColor(11, several);
        const VX::UIA::Picture& picture = paint();
        const auto& button = *edit->m_colorButton;
        // The offset that centres a square of 11 pixels in the button's height. For a height of 30
        // it is (30 - 11) >> 1 = 9, which puts the sample point at (16, 14) inside the button.
        const int t = (button.getSize().y - 11) >> 1;
        ASSERT_GT(button.getSize().x, t + 13);
        // The picture is addressed in pane coordinates, so the button's own position is added.
        const Point inside{button.getPanePos().x + t + 7, button.getPanePos().y + t + 5};
        const auto pixel = pixelAt(picture, inside.x, inside.y);
        ASSERT_TRUE(pixel);
        if (several)
            EXPECT_NE(*pixel, colourOf(11));
        else
            EXPECT_EQ(*pixel, colourOf(11));
        EXPECT_EQ(button.getText(), several ? "..." : "     Plum");
    }
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{});
}

TEST_F(ColorEditSkin, TheInspectorRulesSizeTheEditsAndDrawTheRangeArrows)
{
    auto range = std::make_shared<VX::RangeEdit>("Range", "CCW", "CW", "deg");
    m_pRoot->insertChild(range, "Range");
    range->setPos(Point{0, 0});
    range->setSize(Point{220, 60});
    // The upper bound has four digits, the case the width of 60 below is meant for.
    range->setRange(30, 3571, false);
    auto number = std::make_shared<VX::OneValueEdit>("Channel");
    m_pRoot->insertChild(number, "Channel");
    number->setPos(Point{0, 100});
    number->setSize(Point{220, 30});
    const VX::UIA::Picture& picture = paint();

    // The first child is the row of the lower bound, with the title at index 0 and the arrow label
    // at index 1.
    const auto& ccw = *range->getChildren()[0]->getChildren()[1];
    EXPECT_EQ(ccw.getMinSize().x, 16 + 2 * 2) << "the picture and the label's margins";
    EXPECT_GE(VX::UIA::Testing::countPixels(picture, paneRect(ccw), 0xFFE6E6E6), 20u)
        << "the arrow in the text colour";
    EXPECT_EQ(range->getChildren()[0]->getChildren()[0]->getMinSize().x, 80) << "the title column";
    EXPECT_EQ(range->getMinEdit()->getMinSize().x, 60) << "room for four digits";
    EXPECT_EQ(number->getEdit()->getMinSize().x, 44);

    // The colour menu's item is the matrix, or its grid only.
    auto item = std::make_shared<VX::TWL::Button>();
    m_pRoot->insertChild(item, "Item");
    item->style("", "ColorEditStyle");
    // Painting comes before each reading of the minimum size, after the style and again after the
    // attribute have been set.
    paint();
    EXPECT_EQ(item->getMinSize(), (Point{107, 217}));
    VX::setStyleAttribute(*item, "showExtraColor", "false");
    paint();
    // The height drops from 217 to 107 while the width stays, which leaves the square grid.
    EXPECT_EQ(item->getMinSize(), (Point{107, 107})) << "the grid without the extra cell";
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{});
}

} // namespace ColorValueEditTests
