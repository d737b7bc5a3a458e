/*
 * Tests tree nodes that own their children. Creating a child links it to its parent and sets its
 * depth, but only push_back puts it into the parent's list, from where it is deleted along with
 * the parent. A count of live nodes shows that whole subtrees go, and a derived node type shows
 * that child creation can be overridden.
 */
#include "vx/gp/TreeNode.h"

#include <gtest/gtest.h>

#include <string>

namespace TreeNodeTests
{

namespace
{

using VX::GP::TreeNodeAllocator;
using VX::GP::TreeNodeImpl;

// Constructions less destructions of Node. It is shared by the tests, so a test that checks it
// must reset it first.
int g_nLiveNodes = 0;

struct Node : TreeNodeImpl<Node, TreeNodeAllocator<Node>>
{
    Node() { ++g_nLiveNodes; }
    ~Node() override { --g_nLiveNodes; }

    std::string m_strValue;
};

TEST(TreeNodeTest, CreateChildLinksParentAndDepthWithoutAppending)
{
    Node root;
    EXPECT_EQ(root.getParent(), nullptr);
    EXPECT_EQ(root.getDepth(), 0u);
    Node* child = root.createChild();
    EXPECT_TRUE(root.empty());
    EXPECT_EQ(child->getParent(), &root);
    EXPECT_EQ(child->getDepth(), 1u);
    EXPECT_TRUE(child->empty());
    EXPECT_TRUE(child->m_strValue.empty());
    root.push_back(child);
    Node* grandChild = child->createChild();
    child->push_back(grandChild);
    EXPECT_EQ(grandChild->getParent(), child);
    EXPECT_EQ(grandChild->getDepth(), 2u);
}

TEST(TreeNodeTest, DestroyingANodeDeletesItsWholeSubtree)
{
    g_nLiveNodes = 0;
    {
        Node root;
        for (int i = 0; i < 3; ++i)
        {
            Node* child = root.createChild();
            root.push_back(child);
            for (int j = 0; j < 2; ++j)
                child->push_back(child->createChild());
        }
        EXPECT_EQ(g_nLiveNodes, 1 + 3 + 6);
        // Removes the two children of the first child but not that child, so 10 live nodes become
        // 8.
        root[0]->deleteChildren();
        EXPECT_EQ(g_nLiveNodes, 1 + 3 + 4);
        EXPECT_TRUE(root[0]->empty());
    }
    EXPECT_EQ(g_nLiveNodes, 0);
}

/// A node kind that makes its children itself.
struct LabelledNode : TreeNodeImpl<LabelledNode>
{
    LabelledNode* createChild() override
    {
        // The qualified call bypasses virtual dispatch; an unqualified one would call this
        // override again without end.
        LabelledNode* child = TreeNodeImpl::createChild();
        // The new child is not in the list yet, so size() is the index it will get: "root/0", then
        // "root/1". This holds only if the caller appends each child before creating the next.
        child->m_strLabel = m_strLabel + "/" + std::to_string(size());
        return child;
    }

    std::string m_strLabel = "root";
};

TEST(TreeNodeTest, CreateChildIsVirtual)
{
    LabelledNode root;
    // Going through the base type means the labels can only come from virtual dispatch.
    TreeNodeImpl<LabelledNode>& base = root;
    root.push_back(base.createChild());
    root.push_back(base.createChild());
    EXPECT_EQ(root[1]->m_strLabel, "root/1");
    EXPECT_EQ(root[1]->getDepth(), 1u);
}

} // namespace

} // namespace TreeNodeTests
