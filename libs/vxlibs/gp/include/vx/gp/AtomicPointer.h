#pragma once

#include <atomic>

namespace VX::GP
{

/// A raw pointer that one thread sets while others read it: each access is one atomic load or store, and
/// it reads like the plain pointer it replaces (comparison, `->`, `*`, conversion). It owns nothing.
template <class T>
class AtomicPointer
{
public:
    AtomicPointer(T* pointer = nullptr) : m_pPointer(pointer) {}
    AtomicPointer(const AtomicPointer&) = delete;
    AtomicPointer& operator=(const AtomicPointer&) = delete;

    AtomicPointer& operator=(T* pointer)
    {
        m_pPointer.store(pointer);
        return *this;
    }
    operator T*() const { return m_pPointer.load(); }
    T* operator->() const { return m_pPointer.load(); }
    T& operator*() const { return *m_pPointer.load(); }
    T* get() const { return m_pPointer.load(); }

private:
    std::atomic<T*> m_pPointer;
};

} // namespace VX::GP
