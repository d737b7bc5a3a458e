#pragma once

#include <cstdint>
#include <vector>

namespace VX::GP
{

/// Makes the nodes of a tree: a value-initialised `N` from the general heap, which the tree deletes with
/// `delete`.
template <class N>
class TreeNodeAllocator
{
public:
    static N* allocate() { return new N(); }
};

/// Base of tree nodes of type `N` (which derives from it). A node is itself the ordered list of its
/// children and owns them: destroying a node deletes every child. A root has no parent and depth 0;
/// `createChild` makes a node one level deeper whose parent is this node, which the caller appends.
template <class N, class Allocator = TreeNodeAllocator<N>>
class TreeNodeImpl : public std::vector<N*>
{
public:
    TreeNodeImpl() = default;
    virtual ~TreeNodeImpl() { deleteChildren(); }
    TreeNodeImpl(const TreeNodeImpl&) = delete;
    TreeNodeImpl& operator=(const TreeNodeImpl&) = delete;

    /// A new node without children, parent this node, depth one more; not yet among the children.
    virtual N* createChild()
    {
        N* child = Allocator::allocate();
        TreeNodeImpl* base = child;
        base->m_pParent = static_cast<N*>(this);
        base->m_nDepth = m_nDepth + 1;
        return child;
    }

    /// Deletes every child (and so their subtrees) and empties the list.
    void deleteChildren()
    {
        for (N* child : *this)
            delete child;
        this->clear();
    }

    N* getParent() const { return m_pParent; }
    std::uint64_t getDepth() const { return m_nDepth; }

private:
    N* m_pParent = nullptr;
    std::uint64_t m_nDepth = 0;
};

} // namespace VX::GP
