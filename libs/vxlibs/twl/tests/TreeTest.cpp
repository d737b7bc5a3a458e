/*
 * Tests a tree shown as a list of row widgets: which nodes are visible, when the scan callback is
 * asked for children, and how long nodes live. The fixture supplies callbacks that set up rows,
 * load them and scan a map of names, and counts how often they run. Setting the root or toggling a
 * node changes the visible nodes at once, while the row widgets follow only after settle(), so
 * tests that read button texts settle first. The last test covers the nodes alone, without a tree
 * widget.
 */
#include "vx/twl/Tree.h"
#include "ListTestSupport.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace TreeTests
{

using namespace VX::TWL;
using VX::GP::Point;

namespace
{

using tTree = Tree<Button, std::string>;
using tNode = tTree::tNode;

/// A tree of names in a list of buttons at (10, 10), 100 x 200, rows 20 high: each row shows its node's
/// name indented by one space per level below the root. The scan adds the children `m_mapData` lists for a
/// node's name and counts the scans per name.
class TreeTest : public ListTestSupport::ListPaneTest
{
protected:
    TreeTest() : ListPaneTest(Point{300, 300}) {}

    void SetUp() override
    {
        ListPaneTest::SetUp();
        tTree& tree = m_pRoot->insertChild(m_pTree, "tree");
        tree.style(false, nullptr);
        tree.setMinSize(Point{});
        tree.setPos(Point{10, 10});
        tree.setSize(Point{100, 200});
        // Runs when a row widget is made, not each time it shows another node; the counter lets a
        // test check that.
        tree.rowSetupFunction = [this](Button& b)
        {
            ++m_nSetups;
            b.setMinSize(Point{});
            b.setSize(Point{80, 20});
        };
        // A row can be loaded without a node, so the pointer is tested first. The depth counts
        // from the root at 0, and the root has no row, so the top rows have depth 1 and no indent.
        tree.rowLoadFunction = [this](tTree& owner, tNode* node, Button& b)
        {
            EXPECT_EQ(&owner, m_pTree.get());
            b.setText(node != nullptr ? std::string(node->getDepth() - 1, ' ') + node->value : "(none)");
        };
    }

    // Not part of SetUp, so that a test can also look at a tree without a scan. It must be called
    // before the root is set, as that already scans.
    void useScan()
    {
        m_pTree->scanFunction = [this](tNode& node)
        {
            ++m_mapScans[node.value];
            // A name missing from the map gets an empty list from the lookup, which makes its node
            // a leaf; "b" and "a11" rely on this.
            for (const std::string& name : m_mapData[node.value])
            {
                // createChild only makes the node. It becomes one of the children with push_back.
                tNode* child = node.createChild();
                child->value = name;
                node.push_back(child);
            }
        };
    }

    /// The names of the visible nodes, indented as the rows show them.
    std::vector<std::string> rowNames() const
    {
        // Reads the tree's own rows and not the widgets, so it needs no settle() beforehand.
        std::vector<std::string> names;
        for (const tNode* node : m_pTree->getRows())
            names.push_back(std::string(node->getDepth() - 1, ' ') + node->value);
        return names;
    }
    /// The visible node of that name.
    tNode& node(const std::string& name) const
    {
        // Finds visible nodes only: one under a collapsed parent throws. The reference points into
        // the tree and is no longer valid once the root is set again or the tree rebuilt.
        for (tNode* node : m_pTree->getRows())
            if (node->value == name)
                return *node;
        throw std::out_of_range(name);
    }
    /// `setRoot` with a node of that name.
    void setRootNamed(const std::string& name)
    {
        // A local node is enough, because setRoot takes over its value and not the node itself.
        tNode given;
        given.value = name;
        m_pTree->setRoot(given);
    }

    std::map<std::string, std::vector<std::string>> m_mapData{
        {"top", {"a", "b"}}, {"a", {"a1", "a2"}}, {"a1", {"a11"}}, {"other", {"c"}}};
    std::map<std::string, int> m_mapScans;
    int m_nSetups = 0;
    std::shared_ptr<tTree> m_pTree = std::make_shared<tTree>();
};

} // namespace

TEST_F(TreeTest, ClassIdentitiesNameTheRowWidget)
{
    EXPECT_EQ(m_pTree->getClass(), "tree<Button>");
    Tree<Bar, std::weak_ptr<Widget>> designLike;
    EXPECT_EQ(designLike.getClass(), "tree<Bar>");
    // The qualified call reaches the class name of the list base, which the tree's own name must
    // not replace.
    EXPECT_EQ(designLike.Vector<Bar>::getClassStatic(), "Vector<Bar>") << "the list part keeps its own";
}

TEST_F(TreeTest, ARootWithoutChildrenOrScanShowsNoRows)
{
    setRootNamed("top");
    settle();
    EXPECT_EQ(m_pTree->size(), 0u);
    EXPECT_TRUE(activeButtonTexts(*m_pTree).empty());
    // The root counts as expanded even with nothing to show, so children it got later would be
    // visible.
    EXPECT_TRUE(m_pTree->getRoot().isExpanded());
}

TEST_F(TreeTest, NodesAreScannedOnlyWhenExpandedWithoutChildren)
{
    useScan();
    setRootNamed("top");
    settle();
    EXPECT_EQ(activeButtonTexts(*m_pTree), (std::vector<std::string>{"a", "b"}));
    // Setting the root expands it, and that expansion caused this one scan.
    EXPECT_EQ(m_mapScans["top"], 1);

    tNode& a = node("a");
    m_pTree->toggle(a);
    settle();
    EXPECT_EQ(activeButtonTexts(*m_pTree), (std::vector<std::string>{"a", " a1", " a2", "b"}));
    EXPECT_EQ(m_mapScans["a"], 1) << "scanned before it expanded";
    // The addresses are kept to prove later that collapsing and expanding brings back the same
    // nodes and not equal new ones.
    const std::vector<tNode*> children(a.begin(), a.end());
    EXPECT_EQ(children[0]->getDepth(), 2u);
    EXPECT_EQ(children[0]->getParent(), &a);

    // Closes and opens again. The node has children by now, so the second step must not scan.
    m_pTree->toggle(a);
    m_pTree->toggle(a);
    settle();
    EXPECT_EQ(m_mapScans["a"], 1) << "its children were there";
    EXPECT_EQ(std::vector<tNode*>(a.begin(), a.end()), children) << "the same nodes again";
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"a", " a1", " a2", "b"}));

    // A node whose scan finds nothing opens empty, and is asked again at its next expansion.
    tNode& b = node("b");
    m_pTree->toggle(b);
    EXPECT_TRUE(b.isExpanded());
    EXPECT_EQ(m_pTree->size(), 4u);
    m_pTree->toggle(b);
    m_pTree->toggle(b);
    // Two of the three toggles expanded "b", and each found it without children, so it was scanned
    // twice.
    EXPECT_EQ(m_mapScans["b"], 2);
    // At most four rows were ever shown, "a", "a1", "a2" and "b", and their widgets are reused
    // through all the toggling.
    EXPECT_EQ(m_nSetups, 4) << "one setup per row widget made";
}

TEST_F(TreeTest, ACollapsedSubtreeHidesItsRowsAndKeepsTheirExpansion)
{
    useScan();
    setRootNamed("top");
    m_pTree->toggle(node("a"));
    m_pTree->toggle(node("a1"));
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"a", " a1", "  a11", " a2", "b"}));

    // Hides "a1" and "a11" along with the rest, but "a1" keeps its expanded state, so the next
    // toggle of "a" brings "a11" back without a scan.
    m_pTree->toggle(node("a"));
    settle();
    EXPECT_EQ(activeButtonTexts(*m_pTree), (std::vector<std::string>{"a", "b"}));

    m_pTree->toggle(node("a"));
    settle();
    EXPECT_EQ(activeButtonTexts(*m_pTree), (std::vector<std::string>{"a", " a1", "  a11", " a2", "b"}));
    EXPECT_EQ(m_mapScans["a1"], 1);
}

TEST_F(TreeTest, LoadingPastTheRowsPassesNoNode)
{
    useScan();
    setRootNamed("top");
    std::vector<const tNode*> loaded;
    m_pTree->rowLoadFunction = [&loaded](tTree&, tNode* node, Button&) { loaded.push_back(node); };
    Button row;
    // The rows are "a" at 0 and "b" at 1, so 2 is the first index past the end and 7 is well
    // beyond it.
    for (std::uint64_t index : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{7}})
        m_pTree->callLoadFunction(row, index);
    EXPECT_EQ(loaded, (std::vector<const tNode*>{&node("b"), nullptr, nullptr}));

    m_pTree->rowLoadFunction = nullptr;
    m_pTree->rowSetupFunction = nullptr;
    EXPECT_NO_THROW(m_pTree->callLoadFunction(row, 0)) << "an empty callback is skipped";
    EXPECT_NO_THROW(m_pTree->callSetupFunction(row));
}

TEST_F(TreeTest, SetRootDiscardsEveryNodeAndTakesOnlyTheValue)
{
    useScan();
    setRootNamed("top");
    m_pTree->toggle(node("a"));
    settle();

    // Whoever keeps a node hears of the deletion before the new scan.
    const tNode* kept = &node("a1");
    std::vector<std::string> order;
    // The handler finds no rows left: they are emptied before the signal, so it can drop its
    // pointers but cannot look up nodes.
    m_pTree->nodesDeleted.connect(
        [&]
        {
            kept = nullptr;
            order.push_back("deleted with " + std::to_string(m_pTree->size()) + " rows");
        });
    const int scansBefore = m_mapScans["other"];
    tNode given;
    given.value = "other";
    // The given node gets a child and is collapsed on purpose; neither may reach the tree's root.
    given.push_back(given.createChild());
    given.setExpanded(false);
    m_pTree->setRoot(given);
    settle();

    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"deleted with 0 rows"}));
    EXPECT_EQ(m_mapScans["other"], scansBefore + 1);
    EXPECT_TRUE(m_pTree->getRoot().isExpanded());
    EXPECT_EQ(m_pTree->getRoot().value, "other");
    EXPECT_EQ(m_pTree->getRoot().size(), 1u) << "only what the scan added";
    EXPECT_EQ(activeButtonTexts(*m_pTree), (std::vector<std::string>{"c"}));

    // `refresh` keeps the nodes: the scan adds to them.
    m_pTree->refresh();
    // The root is scanned again with "c" still there, so "c" appears twice, and no deletion is
    // signalled.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"c", "c"}));
    EXPECT_EQ(order.size(), 1u);
    // Unlike refresh, this deletes the nodes first and signals it, so the scan starts from an
    // empty root.
    m_pTree->rebuild();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(order.size(), 2u);
}

TEST(NodeTest, ForEachVisitsInPreOrderAndNeedsACallback)
{
    Node<int> root;
    root.value = 1;
    for (int v : {2, 4})
    {
        Node<int>* child = root.createChild();
        child->value = v;
        root.push_back(child);
    }
    // Placed under the first child, 2, so that the order tells the walks apart: going level by
    // level would give 1, 2, 4, 3.
    Node<int>* grandChild = root[0]->createChild();
    grandChild->value = 3;
    root[0]->push_back(grandChild);
    EXPECT_FALSE(grandChild->isExpanded());
    EXPECT_EQ(grandChild->getDepth(), 2u);

    std::vector<int> visited;
    root.forEach(
        [&visited](Node<int>& node)
        {
            visited.push_back(node.value);
            // The callback gets the node itself and may change it; the check on the grandchild
            // proves that it was no copy.
            node.setExpanded(true);
        });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(grandChild->isExpanded());
    // An empty callback is an error here and throws, whereas the tree's row callbacks may be left
    // empty.
    EXPECT_THROW(root.forEach(Node<int>::tFunction()), std::bad_function_call);
}

} // namespace TreeTests
