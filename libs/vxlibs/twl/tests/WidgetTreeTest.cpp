/*
 * Checks the widget tree without style sheets: defaults, inserting and erasing children, z-order,
 * attributes, and the links to parent and pane. The fixture adds a second pane with its own root,
 * so that widgets can move between two trees. Several tests keep their own shared_ptr to a widget
 * after its parent or pane is gone, and check that no link to the dead object remains. Calls to
 * update() settle pending work first, so that later checks see only the effect of the step under
 * test.
 */
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

namespace WidgetTreeTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;

namespace
{

// Adds a second, independent pane next to the one of the base fixture.
class WidgetTreeTest : public PaneTest
{
protected:
    Pane m_aOtherPane;
    std::shared_ptr<TestWidget> m_pOtherRoot = std::make_shared<TestWidget>();

    void SetUp() override
    {
        PaneTest::SetUp();
        m_aOtherPane.setRoot(m_pOtherRoot, "other");
    }
};

} // namespace

TEST_F(WidgetTreeTest, NewWidgetDefaultsAndDebugInfo)
{
    TestWidget widget("Button");
    // Pins the whole flag word, so a change to one default bit fails here.
    EXPECT_EQ(widget.getFlags(), 0x8303du);
    EXPECT_EQ(widget.getZIndex(), 0);
    EXPECT_EQ(widget.getHelpId(), -1);
    EXPECT_TRUE(widget.getId().empty());
    EXPECT_TRUE(widget.getStyle().empty());
    EXPECT_EQ(widget.getSize(), (Point{0, 0}));
    EXPECT_EQ(widget.getPane(), nullptr);

    auto button = std::make_shared<TestWidget>("Button");
    m_pRoot->insertChild(button, "ok");
    button->setPos(Point{10, 20});
    button->setSize(Point{80, 18});
    EXPECT_EQ(button->getDebugInfo(), "Button#ok; pos:10,20; z:0; size:80,18");
    // The style part is added to the text only once a style is set.
    button->setStyle("main");
    EXPECT_EQ(button->getDebugInfo(), "Button#ok; pos:10,20; z:0; size:80,18; style main");
}

TEST_F(WidgetTreeTest, ReinsertingMovesTheWidgetIntoTheNewPane)
{
    auto child = addChild(*m_pRoot, "child", Point{}, Point{10, 10});
    auto grandChild = addChild(*child, "grand", Point{}, Point{5, 5});
    EXPECT_EQ(grandChild->getPane(), &m_aPane);

    // The child is not erased from its old parent first: insertChild does that itself, moves the
    // whole subtree to the new pane and replaces the id.
    m_pOtherRoot->insertChild(child, "moved");
    EXPECT_TRUE(m_pRoot->getChildren().empty());
    ASSERT_EQ(m_pOtherRoot->getChildren().size(), 1u);
    EXPECT_EQ(child->getParent(), m_pOtherRoot);
    EXPECT_EQ(child->getPane(), &m_aOtherPane);
    EXPECT_EQ(grandChild->getPane(), &m_aOtherPane);
    EXPECT_EQ(child->getId().str(), "moved");

    // Again into the same parent: once, at the end.
    auto second = addChild(*m_pOtherRoot, "second", Point{}, Point{1, 1});
    // The list goes from child, second to second, child; the count stays at 2.
    m_pOtherRoot->insertChild(child, "again");
    ASSERT_EQ(m_pOtherRoot->getChildren().size(), 2u);
    EXPECT_EQ(m_pOtherRoot->getChildren()[0], second);
    EXPECT_EQ(m_pOtherRoot->getChildren()[1], child);
}

TEST_F(WidgetTreeTest, EraseChild)
{
    auto a = addChild(*m_pRoot, "a", Point{}, Point{10, 10});
    auto b = addChild(*m_pRoot, "b", Point{}, Point{10, 10});
    TestWidget stranger;
    EXPECT_FALSE(m_pRoot->eraseChild(stranger));
    // The parent of a is m_pRoot itself, so the root is asked to erase itself and must refuse, as
    // it does for the stranger.
    EXPECT_FALSE(m_pRoot->eraseChild(*a->getParent()));
    EXPECT_EQ(m_pRoot->getChildren().size(), 2u);

    // Settles the alignment caused by the insertions, so the counter then shows just the one
    // caused by the erase.
    update();
    const int alignsBefore = m_pRoot->m_nAligns;
    EXPECT_TRUE(m_pRoot->eraseChild(a));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getPane(), nullptr);
    ASSERT_EQ(m_pRoot->getChildren().size(), 1u);
    EXPECT_EQ(m_pRoot->getChildren()[0], b);
    update();
    EXPECT_EQ(m_pRoot->m_nAligns, alignsBefore + 1) << "the parent re-aligns";
}

TEST_F(WidgetTreeTest, ZOrderIsStableAndRebuiltLazily)
{
    auto a = addChild(*m_pRoot, "a", Point{}, Point{1, 1});
    auto b = addChild(*m_pRoot, "b", Point{}, Point{1, 1});
    auto c = addChild(*m_pRoot, "c", Point{}, Point{1, 1});
    // Joins the ids from the lowest z-index to the highest; children with equal z-index keep their
    // insertion order.
    auto order = [&]
    {
        std::string names;
        for (const auto& w : m_pRoot->recreateChildrenByZIndexCollection())
            names += w->getId().str();
        return names;
    };
    EXPECT_EQ(order(), "abc");
    a->setZIndex(1);
    EXPECT_EQ(order(), "bca");
    // One above the highest z-index, which is 1 on a, so c gets 2. The second call counts c's own
    // 2 and gives 3.
    c->toFront();
    EXPECT_EQ(c->getZIndex(), 2);
    c->toFront();
    EXPECT_EQ(c->getZIndex(), 3) << "the front-most still rises";
    // One below the lowest z-index, here 0, so b gets -1 and the order becomes b, a, c.
    b->toBack();
    EXPECT_EQ(b->getZIndex(), -1);
    EXPECT_EQ(order(), "bac");

    // Exchanges the places in the child list, which z-index changes left as a, b, c; it becomes c,
    // b, a.
    m_pRoot->swap(*a, *c);
    EXPECT_EQ(m_pRoot->getChildren()[0], c);
    TestWidget stranger;
    // A widget that is not a child leaves the list as it was, with a still last.
    m_pRoot->swap(*a, stranger);
    EXPECT_EQ(m_pRoot->getChildren()[2], a);
}

TEST_F(WidgetTreeTest, AttributesRestyleOnlyOnChange)
{
    auto child = addChild(*m_pRoot, "child", Point{}, Point{1, 1});
    auto grand = addChild(*child, "grand", Point{}, Point{1, 1});
    // Clears the restyle flags set by the insertions; otherwise the check after setAttribute would
    // prove nothing.
    update();
    ASSERT_FALSE(grand->getFlags() & Widget::eFlagStyleSheetChanged);

    child->setAttribute("state", "on");
    // The flag reaches the grandchild too, although only its parent's attribute changed.
    EXPECT_TRUE(grand->getFlags() & Widget::eFlagStyleSheetChanged);
    update();
    child->setAttribute("state", "on");
    EXPECT_FALSE(child->getFlags() & Widget::eFlagStyleSheetChanged);
    ASSERT_NE(child->getAttribute("state"), nullptr);
    EXPECT_EQ(*child->getAttribute("state"), "on");
    EXPECT_EQ(child->getAttribute("other"), nullptr);
    child->setAttribute("a", "1");
    std::vector<std::string> list;
    child->getDebugAttributesList(list);
    // The list is sorted by name, not by the order of setting: a was set after state.
    EXPECT_EQ(list, (std::vector<std::string>{"a=1", "state=on"}));
}

TEST_F(WidgetTreeTest, IsChildOfAnyDepthButNotItself)
{
    auto child = addChild(*m_pRoot, "child", Point{}, Point{1, 1});
    auto grand = addChild(*child, "grand", Point{}, Point{1, 1});
    EXPECT_TRUE(grand->isChildOf(*m_pRoot));
    EXPECT_FALSE(grand->isChildOf(*grand));
    EXPECT_FALSE(m_pRoot->isChildOf(*grand));
}

TEST_F(WidgetTreeTest, ChildOutlivingItsParentLeavesThePane)
{
    auto parent = addChild(*m_pRoot, "parent", Point{}, Point{10, 10});
    auto survivor = addChild(*parent, "survivor", Point{}, Point{5, 5});
    survivor->setCanFocus(true);
    survivor->setFocus();
    ASSERT_EQ(m_aPane.getFocusWidget(), survivor.get());

    // The parent goes while something else still owns the child: the child must not keep the pane.
    std::weak_ptr<Widget> watch = parent;
    m_pRoot->clearChildren();
    // Drops the last owner of the parent, while the test still holds the survivor.
    parent.reset();
    ASSERT_TRUE(watch.expired());
    EXPECT_EQ(survivor->getPane(), nullptr);
    EXPECT_EQ(survivor->getParent(), nullptr);
    // The pane must drop its focus widget as well, or it would go on pointing at a widget outside
    // its tree.
    EXPECT_EQ(m_aPane.getFocusWidget(), nullptr);

    // Cleared through an ancestor, with the parent already released by its other owner.
    auto parent2 = std::make_shared<TestWidget>();
    auto holder = addChild(*m_pRoot, "holder", Point{}, Point{10, 10});
    holder->insertChild(parent2, "p2");
    auto survivor2 = addChild(*parent2, "s2", Point{}, Point{5, 5});
    // The holder is now the only owner, so clearChildren destroys parent2 during the call itself.
    parent2.reset();
    holder->clearChildren();
    EXPECT_EQ(survivor2->getPane(), nullptr);
}

TEST_F(WidgetTreeTest, PaneGoingFirstLeavesNoDanglingPaneLinks)
{
    // Declared outside the block so that it outlives the pane and the root.
    auto child = std::make_shared<TestWidget>();
    {
        Pane pane;
        auto root = std::make_shared<TestWidget>();
        pane.setRoot(root, "r");
        root->insertChild(child, "c");
        EXPECT_EQ(child->getPane(), &pane);
    }
    EXPECT_EQ(child->getPane(), nullptr);
}

} // namespace WidgetTreeTests
