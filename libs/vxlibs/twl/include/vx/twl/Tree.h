#pragma once

#include "vx/gp/TreeNode.h"
#include "vx/twl/SignalList.h"
#include "vx/twl/Vector.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VX::TWL
{

/// One node of a `Tree`: the value it stands for and whether its children are shown. It owns its children
/// (see `GP::TreeNodeImpl`); a new node is collapsed, childless and holds an empty value.
template <class T>
class Node : public GP::TreeNodeImpl<Node<T>, GP::TreeNodeAllocator<Node<T>>>
{
public:
    using tFunction = std::function<void(Node&)>;

    bool isExpanded() const { return m_bExpanded; }
    /// Only the flag: the tree shows the change at its next `refresh` or `toggle`.
    void setExpanded(bool on) { m_bExpanded = on; }

    /// This node, then each child's subtree in child order. An empty callback raises
    /// `std::bad_function_call`.
    void forEach(const tFunction& function)
    {
        function(*this);
        for (Node* child : *this)
            child->forEach(function);
    }

    T value{};

private:
    bool m_bExpanded = false;
};

/// The tree view: a list whose rows are the nodes reachable from the root through expanded nodes, in
/// depth-first order, the root itself not shown. Children are asked for (`scanFunction`) only when a
/// collapsed node without children is expanded, and stay until their parent deletes them. The list makes,
/// sets up (`rowSetupFunction`) and loads (`rowLoadFunction`) one row widget of type `NodeWidget` per
/// visible row.
template <class NodeWidget, class T>
class Tree : public Vector<NodeWidget>
{
public:
    using tNode = Node<T>;
    using tScanFunction = std::function<void(tNode&)>;
    using tRowSetupFunction = std::function<void(NodeWidget&)>;
    using tRowLoadFunction = std::function<void(Tree&, tNode*, NodeWidget&)>;

    Tree()
    {
        this->countFunction = [this] { return static_cast<unsigned long>(size()); };
        this->initFunction = [this](NodeWidget& row) { callSetupFunction(row); };
        this->loadFunction = [this](NodeWidget& row, unsigned long index) { callLoadFunction(row, index); };
    }
    static const std::string& getClassStatic()
    {
        static const std::string s_strName("tree<" + NodeWidget::getClassStatic() + ">");
        return s_strName;
    }
    const std::string& getClass() const override { return getClassStatic(); }

    /// Takes only the node's value (not its children or flags) into the root, expands the root and
    /// rebuilds: every earlier node is deleted.
    void setRoot(const tNode& node)
    {
        m_aRoot.value = node.value;
        m_aRoot.setExpanded(true);
        rebuild();
    }

    /// Deletes every node under the root and refreshes, so that the root is scanned again. Whoever keeps
    /// a node pointer hears of it through `nodesDeleted` before the scan: the address of a deleted node
    /// can come back for a new one.
    void rebuild()
    {
        m_aRoot.deleteChildren();
        m_vecRows.clear();
        nodesDeleted.emit();
        refresh();
    }

    /// Scans the root (without deleting its children: see `rebuild`), rebuilds the rows and asks for an
    /// alignment.
    void refresh()
    {
        if (scanFunction)
            scanFunction(m_aRoot);
        refill();
    }

    /// Expands or collapses a node; a collapsed node without children is scanned first.
    void toggle(tNode& node)
    {
        if (scanFunction && node.empty() && !node.isExpanded())
            scanFunction(node);
        node.setExpanded(!node.isExpanded());
        refill();
    }

    /// Appends the node's children to the rows, each followed by its own rows when it is expanded.
    void fill(tNode& node)
    {
        for (tNode* child : node)
        {
            m_vecRows.push_back(child);
            if (child->isExpanded())
                fill(*child);
        }
    }

    std::uint64_t size() const { return m_vecRows.size(); }

    void callSetupFunction(NodeWidget& row)
    {
        if (rowSetupFunction)
            rowSetupFunction(row);
    }
    /// Past the rows the node is null.
    void callLoadFunction(NodeWidget& row, std::uint64_t index)
    {
        if (rowLoadFunction)
            rowLoadFunction(*this, index < size() ? m_vecRows[index] : nullptr, row);
    }

    tNode& getRoot() { return m_aRoot; }
    const tNode& getRoot() const { return m_aRoot; }
    /// The visible nodes in display order; they belong to the node tree.
    const std::vector<tNode*>& getRows() const { return m_vecRows; }

    tScanFunction scanFunction;
    tRowSetupFunction rowSetupFunction;
    tRowLoadFunction rowLoadFunction;
    /// After `rebuild` (or `setRoot`) deleted the nodes, before the root is scanned again.
    DETAIL::SignalList<void()> nodesDeleted;

private:
    void refill()
    {
        m_vecRows.clear();
        fill(m_aRoot);
        this->setAlign();
    }

    std::vector<tNode*> m_vecRows;
    tNode m_aRoot;
};

} // namespace VX::TWL
