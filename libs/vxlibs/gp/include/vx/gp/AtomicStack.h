#pragma once

#include <atomic>

namespace VX::GP::Atomic
{

/// Process-wide mode of the atomic stacks. Only the lock-free mode exists.
class StackBase
{
public:
    enum eMode : int
    {
        eModeNotChosen = 0,
        eModeLockFree = 1,
    };

    StackBase() { staticInit(); }

    /// Chooses the lock-free mode when none is chosen yet.
    static void staticInit();
    /// Does nothing: the mode stays for the life of the process.
    static void staticDeinit() {}
    static eMode getMode() { return s_eMode.load(std::memory_order_relaxed); }

private:
    static std::atomic<eMode> s_eMode;
};

/// Lock-free intrusive LIFO stack for handing records from any number of producer threads to one
/// consumer. `Node` has a public member `Node* m_pNext` that the stack owns while the node is pushed.
/// The consumer takes the whole chain at once (newest first) and owns it from then on.
///
/// Both operations are safe against a node being taken and pushed again between a read and a swap: a
/// push links to whatever the head is when its swap succeeds, and taking the chain is one exchange, so
/// no operation depends on a node that another thread could take away.
template <class Node>
class Stack : public StackBase
{
public:
    Stack() = default;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    void push(Node* node)
    {
        Node* top = m_pTop.load(std::memory_order_relaxed);
        do
        {
            node->m_pNext = top;
        } while (
            !m_pTop.compare_exchange_weak(top, node, std::memory_order_release, std::memory_order_relaxed));
    }

    /// The whole chain, newest first, linked by `m_pNext`; null when the stack is empty.
    Node* takeAll() { return m_pTop.exchange(nullptr, std::memory_order_acquire); }

    bool isEmpty() const { return m_pTop.load(std::memory_order_relaxed) == nullptr; }

private:
    std::atomic<Node*> m_pTop{nullptr};
};

} // namespace VX::GP::Atomic
