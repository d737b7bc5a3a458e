/*
 * Checks which rule of a sheet wins for a widget, how the candidate rules are cached, and which
 * fonts and pictures a sheet makes from simple properties. A lookup first takes the rules that fit
 * the widget's type, id, style class and ancestors from a cache kept per widget, then tests states
 * and attributes on each call. A change of state therefore shows at once, while the tests that
 * change a style class after a lookup clear the cache first. Fonts and pictures are compared by
 * pointer, since the manager gives the same object for the same key.
 */
#include "vx/twl/StyleSheet.h"
#include "SkinTestSupport.h"
#include "vx/gp/FourCC.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/testing/TestWidget.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace StyleSheetTests
{
namespace
{

using StyleTestSupport::rulesOf;
using VX::TWL::Property;
using VX::TWL::StyleSheet;
using VX::TWL::TEST::TestWidget;

/// A skin folder plus the module font resource 1 (DejaVu Sans) that fonts without a file come from.
class StyleSheets : public StyleTestSupport::SkinFolder
{
protected:
    // The folder is set up before the font, and TearDown removes the font last, so the font
    // resource is still installed while the folder and what hangs on it go away. A failed install
    // is fatal here, which keeps the test body from running.
    void SetUp() override
    {
        StyleTestSupport::SkinFolder::SetUp();
        ASSERT_TRUE(m_aFont.install());
    }
    void TearDown() override
    {
        StyleTestSupport::SkinFolder::TearDown();
        m_aFont.uninstall();
    }

    /// The value of `name` for `widget` in a sheet made from `text`.
    const Property* lookUp(StyleSheet& sheet, const VX::TWL::Widget& widget, const std::string& name)
    {
        return sheet.findProperty(widget, name);
    }

    StyleTestSupport::DefaultFontResource m_aFont;
};

TEST_F(StyleSheets, PrecedenceBySpecificityThenOrder)
{
    auto root = std::make_shared<TestWidget>("Bar");
    auto button = std::make_shared<TestWidget>("Button");
    root->insertChild(button, "ok");
    StyleSheet sheet(&manager());
    ASSERT_TRUE(sheet.createDirect("Button { c: 1; }\nButton { c: 2; }\n*, Bar Button { d: 3; }\n"
                                   "*#ok { d: 4; } Button:!enabled { c: 5; }"));
    // Both Button rules have the same weight, so the first written wins and c is 1, unlike in CSS,
    // where the later one would.
    EXPECT_EQ(lookUp(sheet, *button, "c")->getValue(), Property::tValue(std::int32_t{1}));
    EXPECT_EQ(rulesOf(sheet, "d").size(), 3u) << "the two-selector rule stores two rules";
    // The id rule outweighs both rules made from the selector list. The root has no such id and is
    // no Button inside a Bar, so only the universal rule is left for it.
    EXPECT_EQ(lookUp(sheet, *button, "d")->getValue(), Property::tValue(std::int32_t{4}));
    EXPECT_EQ(lookUp(sheet, *root, "d")->getValue(), Property::tValue(std::int32_t{3}));
    // The state rule was already among the cached candidates, so disabling the button needs no
    // cache clearing. Its extra condition makes it heavier than the plain Button rules, and c
    // becomes 5.
    button->setEnabled(false);
    EXPECT_EQ(lookUp(sheet, *button, "c")->getValue(), Property::tValue(std::int32_t{5}));
    EXPECT_EQ(lookUp(sheet, *button, "none"), nullptr);
}

TEST_F(StyleSheets, CandidatesAreCachedPerWidgetUntilItGoes)
{
    StyleSheet& sheet = manager().getStyleSheetManager()->getDefault();
    auto widget = std::make_shared<TestWidget>("Bar");
    const auto& candidates = sheet.getPropertyCache(*widget, "background-color");
    // The four are the rules for down, over, Bar and the universal one. The two state rules count
    // although the widget is in neither state.
    EXPECT_EQ(candidates.size(), 4u) << "states and attributes are left to the lookup";
    // The same address on a second call shows that the list was kept and not built again.
    EXPECT_EQ(&sheet.getPropertyCache(*widget, "background-color"), &candidates);
    EXPECT_TRUE(sheet.getPropertyCache(*widget, "unknown").empty());
    // Kept only as a lookup key. It must not be dereferenced once the widget is gone.
    const VX::TWL::Widget* address = widget.get();
    ASSERT_TRUE(sheet.hasPropertyCache(address));
    // This drops the only owner, so the widget is destroyed here and its cache entry has to go
    // with it. Otherwise a later widget at the same address could be given the candidates of this
    // one.
    widget.reset();
    EXPECT_FALSE(sheet.hasPropertyCache(address));
}

/// Rules of one property whose subjects name an id, a style class, a type, a template base name or
/// nothing, with ties in weight across those kinds: the candidates a widget gets are the rules a scan of
/// the whole list accepts, in the list's order, and the winner is the heaviest, then the first written.
TEST_F(StyleSheets, CandidatesKeepPrecedenceAcrossSubjectKinds)
{
    StyleSheet sheet(&manager());
    // The value of each rule doubles as its label in the table below, and 0 is left free to mean
    // that no rule applies. A space links to an ancestor at any distance, a double colon only to
    // the direct parent. The three properties keep separate lists, so each can set up its own
    // ties.
    ASSERT_TRUE(sheet.createDirect("* { p: 1; }\n"
                                   "Button { p: 2; }\n"
                                   "Vector { p: 3; }\n"
                                   "Vector<Button> { p: 4; }\n"
                                   "*.row Button { p: 5; }\n"
                                   "*.hot { p: 6; }\n"
                                   "Button.hot { p: 7; }\n"
                                   "*#ok { p: 8; }\n"
                                   "Panel.row Button#ok { p: 9; }\n"
                                   "Panel::Button { p: 10; }\n"
                                   "Button[getId=ok] { p: 12; }\n"
                                   "*.row Button:!enabled { p: 13; }\n"
                                   "*#ok { q: 1; } Button { q: 2; } *.hot { q: 3; } *.row * { q: 4; }\n"
                                   "Panel::Stack Button { r: 1; } Panel::Button { r: 2; }\n"));
    // The tree is row with ok, hot, list and stack below it, and deep inside stack. Ids and style
    // classes are all set before the first lookup, so no cached list can be out of date.
    auto row = std::make_shared<TestWidget>("Panel");
    row->setStyle("row");
    auto ok = std::make_shared<TestWidget>("Button");
    row->insertChild(ok, "ok");
    auto hot = std::make_shared<TestWidget>("Button");
    row->insertChild(hot, "cancel");
    hot->setStyle("hot");
    auto list = std::make_shared<TestWidget>("Vector<Button>");
    row->insertChild(list, "list");
    auto stack = std::make_shared<TestWidget>("Stack");
    row->insertChild(stack, "stack");
    auto deep = std::make_shared<TestWidget>("Button");
    stack->insertChild(deep, "deep");
    // Panel.row > Stack > Stack > Button: the nearest Stack's parent is no Panel, the retry takes the
    // higher one.
    auto inner = std::make_shared<TestWidget>("Stack");
    stack->insertChild(inner, "inner");
    auto deepest = std::make_shared<TestWidget>("Button");
    inner->insertChild(deepest, "deepest");
    // Two nested Stacks without a Panel above them: each retry of the Panel::Stack link fails
    // until the ancestors run out, and the search must then end without a match.
    auto lone = std::make_shared<TestWidget>("Stack");
    auto loneInner = std::make_shared<TestWidget>("Stack");
    lone->insertChild(loneInner, "loneInner");
    auto loneButton = std::make_shared<TestWidget>("Button");
    loneInner->insertChild(loneButton, "loneButton");
    // This Panel has no style class, so its child matches the Panel::Button rules but none that
    // need an ancestor of class row.
    auto plain = std::make_shared<TestWidget>("Panel");
    auto child = std::make_shared<TestWidget>("Button");
    plain->insertChild(child, "x");

    struct tCase
    {
        const char* what;
        const VX::TWL::Widget* widget;
        const char* name;
        std::int32_t expected; ///< 0: no rule applies
    };
    // Ties are the delicate rows. For hot, the rules 5 and 7 each weigh one class and one type, so
    // 5 wins as the earlier one. For ok, rule 9 adds a class and two types to the id and so beats
    // rule 8, which has the id alone.
    const tCase cases[] = {
        {"id rule on an ancestor's class beats every other kind", ok.get(), "p", 9},
        {"ancestor class and own class tie: the first written wins", hot.get(), "p", 5},
        {"template base name and full name tie: the first written wins", list.get(), "p", 3},
        {"a descendant link reaches a grandparent's class", deep.get(), "p", 5},
        {"a direct link beats the bare type", child.get(), "p", 10},
        {"universal rule for a widget of no other rule", row.get(), "p", 1},
        {"own id outweighs later rules", ok.get(), "q", 1},
        {"style class outweighs an earlier type rule", hot.get(), "q", 3},
        {"an ancestor's class outweighs the type", deep.get(), "q", 4},
        {"only the type applies", child.get(), "q", 2},
        {"no rule of that property applies", plain.get(), "q", 0},
        {"ancestor chain matched at the first try", deep.get(), "r", 1},
        {"ancestor chain matched when retried from higher up", deepest.get(), "r", 1},
        {"the direct link to the parent", child.get(), "r", 2},
        {"no Stack between: only the direct link holds", hot.get(), "r", 2},
        {"the walk runs past the root", loneButton.get(), "r", 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The expected candidates come from a plain scan of the property's whole list. False
        // leaves states and attributes out of the match, so rule 13 is in the list of an enabled
        // button too. Pointers are collected, so the comparison checks the identity of the rules
        // as well as their order.
        std::vector<const StyleSheet::tRule*> scanned;
        for (const StyleSheet::tRule& rule : rulesOf(sheet, c.name))
            if (rule.first.doesWidgetApply(*c.widget, false))
                scanned.push_back(&rule);
        EXPECT_EQ(sheet.getPropertyCache(*c.widget, c.name), scanned);
        const Property* found = lookUp(sheet, *c.widget, c.name);
        if (c.expected == 0)
            EXPECT_EQ(found, nullptr);
        else
        {
            // Fatal, because the next line dereferences the result. A miss therefore ends the
            // whole test, and the cases after it are not run.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getValue(), Property::tValue(c.expected));
        }
    }
    // A state only the lookup tests: the candidate stays, its value shows while the state holds.
    deep->setEnabled(false);
    // Rule 13 is rule 5 plus a state, so it is heavier and takes over from 5 as soon as deep is
    // disabled.
    EXPECT_EQ(lookUp(sheet, *deep, "p")->getValue(), Property::tValue(std::int32_t{13}));
}

TEST_F(StyleSheets, FontsFromSizeStyleAndFamily)
{
    auto widget = std::make_shared<TestWidget>("W");
    StyleSheet sheet(&manager());
    ASSERT_TRUE(sheet.createDirect("W { font-size: 20; }\nW.b { font-style: bold; font-style: italic; }\n"
                                   "W.n { margin: 1; }\nW.f { font-family: Sans; }"));
    const auto& fonts = rulesOf(sheet, "font");
    // The sheet adds one font rule for each rule with font properties, three of the four here,
    // under the selector of the rule it came from.
    ASSERT_EQ(fonts.size(), 3u) << "no font for a rule without font properties";
    // The style class decides which rules are candidates, so the cache is cleared after each
    // change of it. The property and its font are checked separately: a font property may be there
    // and still hold a null font.
    auto fontOf = [&](const std::string& style) -> const VX::UIA::Font*
    {
        widget->setStyle(style);
        sheet.clearPropertyCache();
        const Property* font = lookUp(sheet, *widget, "font");
        EXPECT_NE(font, nullptr) << style;
        EXPECT_EQ(font ? font->getUnit() : Property::eUnitNone, Property::eUnitFont);
        return font ? std::get<const VX::UIA::Font*>(font->getValue()) : nullptr;
    };
    const VX::UIA::Font* size20 = fontOf("");
    ASSERT_NE(size20, nullptr);
    EXPECT_EQ(size20, manager().getFont(VX::UIA::Font::CreateData{"", 1, 20, 0}));
    const VX::UIA::Font* boldItalic = fontOf("b");
    ASSERT_NE(boldItalic, nullptr);
    // The two font-style lines add up, giving the flags 3, where a plain override would keep
    // italic only. The size is 12 and not 20, so a rule without a size takes the default and
    // nothing from the less specific W rule.
    EXPECT_EQ(boldItalic, manager().getFont(VX::UIA::Font::CreateData{"", 1, 12, 3}));
    EXPECT_NE(boldItalic, size20);
    // A family name asks the module resource 0 (flag 8): no font, and nothing cached for it.
    m_aSink.m_vecTexts.clear();
    EXPECT_EQ(fontOf("f"), nullptr);
    EXPECT_EQ(manager().getFont(VX::UIA::Font::CreateData{"Sans", 0, 12, 8}), nullptr);
    EXPECT_EQ(m_aSink.m_vecTexts.size(), 1u);
}

TEST_F(StyleSheets, PictureCompoundsAndDisplacements)
{
    VX::UIA::Picture source;
    auto widget = std::make_shared<TestWidget>("W");
    StyleSheet sheet(&manager());
    ASSERT_TRUE(sheet.createDirect("W { relative-top: 3; fixed-top: 4px; image: url('p.png'); "
                                   "dye-mask: url('p.png'); }\nW.x { image: no; }"));
    const Property* displacement = lookUp(sheet, *widget, "picture-displacement");
    ASSERT_NE(displacement, nullptr);
    // The relative-top value becomes the y part of one point, and x stays 0 because no horizontal
    // offset is written.
    EXPECT_EQ(displacement->getValue(), Property::tValue(VX::GP::Point{0, 3}));
    EXPECT_EQ(displacement->getUnit(), Property::eUnitPoint);
    // Both pictures were asked for with a fixed, vertically resizable top border of 4 (the file is missing).
    VX::UIA::PictureProperties expected;
    expected.setFixedTop(4);
    expected.setVertResizable(true);
    // The image and the mask name the same file with the same border settings. A difference in
    // either would make a second key and a second text.
    EXPECT_EQ(m_aSink.m_vecTexts.size(), 1u) << "one key, so one request and one missing-file text";
    m_aSink.m_vecTexts.clear();
    // The failed load is remembered as well: the same key gives null again without another try at
    // the file, so no new text arrives.
    EXPECT_EQ(manager().getImage("p.png", expected), nullptr);
    EXPECT_TRUE(m_aSink.m_vecTexts.empty()) << "the same key was cached by the sheet";
    // The word no gives a picture property without picture, over the less specific one.
    widget->setStyle("x");
    sheet.clearPropertyCache();
    const Property* picture = lookUp(sheet, *widget, "picture");
    // A found property holding a null picture is not the same as no property. It lets W.x switch
    // off the picture of W, where a missing property would let the W rule through.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getUnit(), Property::eUnitPicture);
    EXPECT_EQ(std::get<const VX::UIA::Picture*>(picture->getValue()), nullptr);
    EXPECT_EQ(picture->getName().str(), "picture");
}

TEST_F(StyleSheets, BuiltInDefaultSheet)
{
    auto bar = std::make_shared<TestWidget>("Bar");
    auto button = std::make_shared<TestWidget>("Button");
    bar->insertChild(button, "b");
    StyleSheet& sheet = manager().getStyleSheetManager()->getDefault();
    // A missing property gives 0. The colours expected below are all opaque, so 0 cannot be
    // mistaken for one of them.
    auto colour = [&](const VX::TWL::Widget& w, const char* name)
    {
        const Property* p = sheet.findProperty(w, name);
        return p ? std::get<std::uint32_t>(p->getValue()) : 0u;
    };
    // The button sits inside the bar but gets the universal grey, not the 0xFF202020 of its
    // parent: a lookup matches rules against the widget itself and does not inherit values.
    EXPECT_EQ(colour(*button, "background-color"), 0xFFC0C0C0u);
    EXPECT_EQ(colour(*button, "background-border-color"), 0xFF808080u);
    EXPECT_EQ(colour(*button, "foreground-color"), 0xFF000000u);
    EXPECT_EQ(colour(*bar, "background-color"), 0xFF202020u);
    EXPECT_TRUE(m_aSink.m_vecTexts.empty());
    // The state rules come first (their weight), each with its colour.
    std::vector<std::string> order;
    for (const auto& rule : rulesOf(sheet, "background-color"))
    {
        std::ostringstream text;
        text << rule.second;
        // Only the part of the debug text before the first closing bracket is kept, and the
        // printed colour is added to it.
        order.push_back(rule.first.getDebugString().substr(0, rule.first.getDebugString().find(')')) + " " +
                        text.str());
    }
    // After the two state rules, the type rule for Bar comes before the universal one. The colours
    // are the decimal form of those above: 192 is 0xC0 and 32 is 0x20.
    const std::vector<std::string> expected = {"*:down rgba(176, 176, 176, 255)",
                                               "*:over rgba(208, 208, 208, 255)", "Bar rgba(32, 32, 32, 255)",
                                               "* rgba(192, 192, 192, 255)"};
    EXPECT_EQ(order, expected);
}

} // namespace
} // namespace StyleSheetTests
