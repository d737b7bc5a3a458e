/*
 * Checks how widget properties follow style sheets: value lookup, sizes, margins, position, fonts
 * and the cache of matched rules. The tests put a panel under the fixture's root, install sheet
 * text with useSheet or load it from a file, and read the widget back. Lookups such as
 * getStyleProperty answer straight after the sheet is set, while sizes and positions that come
 * from a sheet are read after paint() has run the style pass.
 */
#include "StyledPaneSupport.h"
#include "vx/twl/Property.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

namespace WidgetStyleTests
{
namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::TWL::TEST::addPanel;
using VX::TWL::TEST::TestWidget;

// Gives this suite its own name; the pane, root, sheet and helpers come from the base fixture.
class WidgetStyle : public StyleTestSupport::StyledPane
{
};

} // namespace

TEST_F(WidgetStyle, TheFirstApplyingRuleDecides)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    // A class selector outranks the plain Panel rule, so the styles "text" and "no" meet their own
    // rule first.
    useSheet("Panel { n: 5; u: #ff0000; b: yes; }\n"
             "Panel.text { n: wide; u: 7; b: maybe; }\n"
             "Panel.no { n: no; u: no; b: no; }\n");
    struct tCase
    {
        const char* style;
        int n;
        bool nFound;
        unsigned u;
        bool uFound;
        bool b;
        bool bFound;
    };
    // With "text", n is the word wide, which is no integer: the caller's -1 comes back although
    // Panel has n: 5. The word no does convert, to 0 or false, and counts as found. The colour
    // #ff0000 reads as 0xFFFF0000, with full alpha added.
    const tCase cases[] = {
        {"", 5, true, 0xFFFF0000u, true, true, true},
        {"text", -1, false, 9u, false, false, false}, // a later rule with a number is not consulted
        {"no", 0, true, 0u, true, false, true},
    };
    for (const tCase& c : cases)
    {
        panel->setStyle(c.style);
        // Starts as the opposite of the expected result, so the check below fails if the call
        // leaves the flag alone.
        bool found = !c.nFound;
        EXPECT_EQ(panel->getStyleProperty<int>("n", -1, &found), c.n) << c.style;
        EXPECT_EQ(found, c.nFound) << c.style;
        EXPECT_EQ(panel->getStyleProperty<unsigned>("u", 9u, &found), c.u) << c.style;
        EXPECT_EQ(found, c.uFound) << c.style;
        EXPECT_EQ(panel->getStyleProperty<bool>("b", false, &found), c.b) << c.style;
        EXPECT_EQ(found, c.bFound) << c.style;
    }
    // Starts true, so the miss has to clear it.
    bool found = true;
    EXPECT_EQ(panel->getStyleProperty<int>("missing", 3, &found), 3);
    EXPECT_FALSE(found);

    // Without a pane nothing is found.
    TestWidget alone;
    EXPECT_EQ(alone.getStyleProperty<int>("n", 4, &found), 4);
    EXPECT_FALSE(found);
    EXPECT_EQ(alone.getStyleSheet(), nullptr);
    EXPECT_EQ(alone.findStyleSheetForProperty("n"), nullptr);
}

TEST_F(WidgetStyle, SizesAndMarginsComeFromTheStyle)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    // The single-side margin-left overrides the shorthand margin before it, giving 0 on the left
    // and 4 on the other sides.
    useSheet("Panel { width: 40; min-height: 12; max-height: 30; margin: 4; margin-left: 0; "
             "outer-margin-bottom: 2; }");
    paint();
    // The width stays 40 whatever is asked for; the height 5 is raised to 12, and 50 below is cut
    // to 30.
    panel->setSize(Point{100, 5});
    EXPECT_EQ(panel->getSize(), (Point{40, 12}));
    panel->setSize(Point{100, 50});
    EXPECT_EQ(panel->getSize(), (Point{40, 30}));
    EXPECT_EQ(panel->getMargin(), (Margin{0, 4, 4, 4}));
    EXPECT_EQ(panel->getOuterMargin(), (Margin{0, 0, 0, 2}));
}

TEST_F(WidgetStyle, ANonResizablePictureFixesTheSize)
{
    writePicture("p.tga", StyleTestSupport::tgaFile(10, 6, 0xFF0000FF));
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    useSheet("Panel { image: url('p.tga'); margin: 2; }");
    paint();
    // The frame is 10 x 6 and the margin adds 2 on both sides: 10 + 4 = 14 wide, 6 + 4 = 10 high.
    EXPECT_EQ(panel->getSize(), (Point{14, 10})) << "frame plus margins";
    useSheet("Panel { image: url('p.tga'); margin: 2; picture-includes-margin: yes; }");
    paint();
    EXPECT_EQ(panel->getSize(), (Point{10, 6})) << "the frame alone";
    useSheet("Panel { image: url('p.tga'); fixed-left: 2; margin: 2; }");
    // The earlier sheets fixed the size, so the limits are reset before a new size is tried. A
    // maximum of 0 does not cap the size: the width of 30 is kept below.
    panel->setMinSize(Point{0, 0});
    panel->setMaxSize(Point{0, 0});
    panel->setSize(Point{30, 20});
    paint();
    EXPECT_EQ(panel->getSize(), (Point{30, 10})) << "horizontally resizable: only the height is fixed";
}

TEST_F(WidgetStyle, StyleDefaultMakesAControl18By18)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    panel->styleDefault("big");
    EXPECT_EQ(panel->getStyle().str(), "big");
    EXPECT_EQ(panel->getSize(), (Point{18, 18}));
    EXPECT_NE(panel->getFlags() & Widget::eFlagStyleSheetChanged, 0u);
    // Only the width is given, so the height keeps the default 18.
    useSheet("Panel.big { width: 50; }");
    paint();
    EXPECT_EQ(panel->getSize(), (Point{50, 18})) << "until the style gives other sizes";
}

TEST_F(WidgetStyle, PositionDrawOrderAndZIndexFromTheStyle)
{
    auto panel = addPanel(*m_pRoot, "a", Point{1, 1}, Point{30, 20});
    useSheet("Panel { x: 7; z-index: 3; draw_foreground: yes; }");
    paint();
    // The sheet sets x but not y, and y becomes 0 instead of keeping the 1 it was created with.
    EXPECT_EQ(panel->getPos(), (Point{7, 0}));
    EXPECT_TRUE(panel->isNoAlign()) << "out of the automatic layout";
    EXPECT_EQ(panel->getZIndex(), 3);
    // The paint moves from before the children to after them; the two flags are exchanged, not
    // combined.
    EXPECT_NE(panel->getFlags() & Widget::eFlagPaintAfterChildren, 0u);
    EXPECT_EQ(panel->getFlags() & Widget::eFlagPaintBeforeChildren, 0u);
}

TEST_F(WidgetStyle, SheetsForAPropertyAndCollectedRules)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    useSheet("Panel { c: 1; } Root Panel { c: 2; } Panel:down { c: 3; } Root { d: 1; }");
    EXPECT_EQ(panel->findStyleSheetForProperty("c"), m_pSheet.get());
    EXPECT_EQ(panel->findStyleSheetForProperty("e"), nullptr);
    // The Root rule sets d on the root alone; it does not count for a panel below it.
    EXPECT_EQ(m_pRoot->findStyleSheetForProperty(*panel, "d"), nullptr) << "asked for the panel";
    PropertyRuleCollection rules;
    panel->collectPropertyRules("c", rules);
    ASSERT_EQ(rules.size(), 3u) << "states are not tested";
    // The collection runs from the strongest rule to the weakest: Panel:down (3), then Root Panel
    // (2), then Panel (1).
    EXPECT_EQ(rules[0]->second.getValue(), Property::tValue(std::int32_t{3})) << "the state counts most";
    EXPECT_EQ(rules[1]->second.getValue(), Property::tValue(std::int32_t{2}));
    EXPECT_TRUE(rules[2]->first.m_bUsed);
}

TEST_F(WidgetStyle, FontPropertyFallsBackToTheDefaultFont)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    // The font is compared by pointer, which works because the manager returns the same object for
    // the same font data.
    const VX::UIA::Font* defaultFont = manager().getFont(manager().getDefaultFontData());
    ASSERT_NE(defaultFont, nullptr);
    EXPECT_EQ(panel->getFontProperty(), defaultFont);
    useSheet("Panel { font-size: 20; }");
    EXPECT_NE(panel->getFontProperty(), defaultFont);
    useSheet("Panel { font: no; }");
    EXPECT_EQ(panel->getFontProperty(), defaultFont);
}

TEST_F(WidgetStyle, ChangesDropTheCachedRules)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    useSheet("Panel.big { width: 40; }");
    // The style pass fills the rule cache, even though Panel.big does not match the panel yet.
    paint();
    EXPECT_TRUE(m_pSheet->hasPropertyCache(panel.get()));
    panel->setStyle("big");
    EXPECT_FALSE(m_pSheet->hasPropertyCache(panel.get())) << "a new style class";
    paint();
    EXPECT_EQ(panel->getSize().x, 30) << "setStyle does not restyle";
    // Flags the panel for restyling; without it the new class has no effect on the size, as the
    // paint above shows.
    panel->setStyleSheetChanged();
    paint();
    EXPECT_EQ(panel->getSize().x, 40);

    EXPECT_TRUE(m_pSheet->hasPropertyCache(m_pRoot.get()));
    addPanel(*m_pRoot, "b", Point{0, 0}, Point{10, 10});
    EXPECT_FALSE(m_pSheet->hasPropertyCache(m_pRoot.get())) << "a new child";

    m_pRoot->eraseChild(panel);
    EXPECT_FALSE(m_pSheet->hasPropertyCache(panel.get())) << "it left the pane";
}

TEST_F(WidgetStyle, DefaultSheetsLoadAndReloadIntoTheTree)
{
    writeSheet("app.css", "Panel { width: 40; }");
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    // This pass runs before a sheet is loaded, so loading and reloading must themselves cause the
    // restyling seen below.
    paint();
    m_pPane->loadDefaultStyleSheet("app.css");
    paint();
    EXPECT_EQ(panel->getSize().x, 40);
    writeSheet("app.css", "Panel { width: 50; }");
    m_pPane->reloadStyleSheets();
    paint();
    EXPECT_EQ(panel->getSize().x, 50);
}

} // namespace WidgetStyleTests
