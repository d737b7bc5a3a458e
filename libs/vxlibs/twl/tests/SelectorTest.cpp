/*
 * Checks how selectors are parsed, weighed and matched against widgets. Each selector is written
 * as style sheet text, parsed by a real sheet and taken from the resulting rule, so the tests
 * cover the parser as well as the matching. Widgets come from a helper that builds a
 * parent-to-child line, and the last one is usually the widget tested. Matching looks at classes,
 * links to ancestors and attributes, while the states are tested apart through the selector's own
 * state member.
 */
#include "vx/twl/Selector.h"
#include "StyleTestSupport.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/testing/TestWidget.h"

#include <gtest/gtest.h>

namespace SelectorTests
{
namespace
{

using StyleTestSupport::rulesOf;
using VX::TWL::Selector;
using VX::TWL::StyleSheet;
using VX::TWL::TEST::TestWidget;

/// The selector written in "<text> { v: 1; }".
Selector selectorOf(const std::string& text)
{
    StyleSheet sheet(nullptr);
    EXPECT_TRUE(sheet.createDirect(text + " { v: 1; }"));
    const auto& rules = rulesOf(sheet, "v");
    EXPECT_EQ(rules.size(), 1u) << text;
    // The selector is returned by value because the sheet ends with this function. The fallback
    // keeps a sheet that failed to parse from reaching front() on an empty list; the expectation
    // above has already reported it.
    return rules.empty() ? Selector(0, "") : rules.front().first;
}

/// A chain of widgets, each the child of the one before; returns them in that order.
std::vector<std::shared_ptr<TestWidget>> chain(const std::vector<std::string>& classes)
{
    std::vector<std::shared_ptr<TestWidget>> widgets;
    for (const std::string& className : classes)
    {
        auto widget = std::make_shared<TestWidget>(className);
        // The id is the class name plus the number of widgets before it: in {"Root", "Label"} the
        // second gets "Label1", which the attribute test relies on. The first widget has no parent
        // and is given no id here.
        if (!widgets.empty())
            widgets.back()->insertChild(widget, className + std::to_string(widgets.size()));
        widgets.push_back(widget);
    }
    return widgets;
}

TEST(StyleSelectors, Specificity)
{
    // The weight adds up by kind: 1 for each class name, 0x100 for each state, 0x10000 for ".big"
    // and 0x1000000 for "#ok". So "Bar Button:down:!enabled" gives 2 + 0x200 = 0x202, a forbidden
    // state counting like a required one. The two attribute conditions of the last case add 0x10
    // together, not each. The kind of link adds nothing, and "*" weighs 0.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"Button.big#ok", 0x1010001u}, {"Bar::Button", 2u}, {"Bar Button:down:!enabled", 0x202u}, {"*", 0u},
        {"Button[a=b][a^=c]", 0x11u},
    };
    for (const auto& [text, weight] : cases)
        EXPECT_EQ(selectorOf(text).getSpecifity(), weight) << text;
}

TEST(StyleSelectors, DebugTextShowsLinksStatesAndOrigin)
{
    EXPECT_EQ(selectorOf("A B::C.s:down:!enabled").getDebugString(),
              "A B::C.s:!enableddown)((StyleParser2::processString):1");
}

TEST(StyleSelectors, DirectAndDescendantLinks)
{
    VX::TWL::TEST::RegionPool pool;
    auto inStack = chain({"Bar", "Stack", "Button"});
    auto direct = chain({"Bar", "Button"});
    // "::" asks for the direct parent, which is Stack here, while the blank in the next selector
    // accepts an ancestor further up.
    EXPECT_FALSE(selectorOf("Bar::Button").doesWidgetApply(*inStack.back(), true));
    EXPECT_TRUE(selectorOf("Bar Button").doesWidgetApply(*inStack.back(), true));
    EXPECT_TRUE(selectorOf("Bar::Button").doesWidgetApply(*direct.back(), true));
    EXPECT_TRUE(selectorOf("*").doesWidgetApply(*inStack.front(), true));
    EXPECT_FALSE(selectorOf("Bar Button").doesWidgetApply(*chain({"Button"}).back(), true));
}

TEST(StyleSelectors, NearestLinkIsRetriedFromHigherUp)
{
    VX::TWL::TEST::RegionPool pool;
    // A B::C on A1 > B1 > X > B2 > C.
    EXPECT_TRUE(selectorOf("A B::C").doesWidgetApply(*chain({"A", "B", "X", "B", "C"}).back(), true));
    // B::A C on B1 > A1 > Y > A2 > C: A2's parent is no B, the retry takes A1.
    EXPECT_TRUE(selectorOf("B::A C").doesWidgetApply(*chain({"B", "A", "Y", "A", "C"}).back(), true));
    // Both candidates fail: the lower A has the parent Y, the upper one the parent Q.
    EXPECT_FALSE(selectorOf("B::A C").doesWidgetApply(*chain({"Q", "A", "Y", "A", "C"}).back(), true));
}

TEST(StyleSelectors, TemplateClassesMatchTheirBaseName)
{
    VX::TWL::TEST::RegionPool pool;
    TestWidget vector("Vector<Button>");
    // The name matches whole or up to the "<". Neither the argument inside the brackets nor a mere
    // beginning such as "Vec" is enough.
    EXPECT_TRUE(selectorOf("Vector").doesWidgetApply(vector, true));
    EXPECT_TRUE(selectorOf("Vector<Button>").doesWidgetApply(vector, true));
    EXPECT_FALSE(selectorOf("Button").doesWidgetApply(vector, true));
    EXPECT_FALSE(selectorOf("Vec").doesWidgetApply(vector, true));
}

TEST(StyleSelectors, AttributesOwnBeforeBuiltIn)
{
    VX::TWL::TEST::RegionPool pool;
    auto tree = chain({"Root", "Label"});
    TestWidget& label = *tree.back();
    label.setAttribute("state", "open-wide");
    EXPECT_TRUE(selectorOf("Label[getId=Label1]").doesWidgetApply(label, true));
    EXPECT_TRUE(selectorOf("Label[getClass=Label]").doesWidgetApply(label, true));
    // "=" compares the whole value, "^=" its beginning, "$=" its end, "*=" any part and "!=" is
    // the opposite of "=". An attribute that the widget does not have fails the condition.
    const std::pair<const char*, bool> cases[] = {
        {"Label[state=open-wide]", true},   {"Label[state=open]", false}, {"Label[state^=open]", true},
        {"Label[state$=wide]", true},       {"Label[state*=n-w]", true},  {"Label[state!=open]", true},
        {"Label[state!=open-wide]", false}, {"Label[other=x]", false},    {"Label[isHorizontal=no]", false},
    };
    for (const auto& [text, matches] : cases)
        EXPECT_EQ(selectorOf(text).doesWidgetApply(label, true), matches) << text;
    // Without attributes the test leaves them out.
    EXPECT_TRUE(selectorOf("Label[state=open]").doesWidgetApply(label, false));
    // An own attribute named like a built-in one hides it.
    label.setAttribute("getId", "mine");
    EXPECT_TRUE(selectorOf("Label[getId=mine]").doesWidgetApply(label, true));
    EXPECT_FALSE(selectorOf("Label[getId=Label1]").doesWidgetApply(label, true));
}

TEST(StyleSelectors, StatesRequiredAndForbidden)
{
    VX::TWL::TEST::RegionPool pool;
    TestWidget widget("Button");
    const Selector enabled = selectorOf("Button:enabled");
    const Selector disabled = selectorOf("Button:!enabled");
    EXPECT_TRUE(enabled.m_aStates.doesApply(widget));
    EXPECT_FALSE(disabled.m_aStates.doesApply(widget));
    // The same selectors are asked again after the change: the answer follows the widget's state
    // at the time of the call.
    widget.setEnabled(false);
    EXPECT_FALSE(enabled.m_aStates.doesApply(widget));
    EXPECT_TRUE(disabled.m_aStates.doesApply(widget));
    // An unknown state name changes nothing.
    EXPECT_EQ(selectorOf("Button:hover").getSpecifity(), 1u);
}

} // namespace
} // namespace SelectorTests
