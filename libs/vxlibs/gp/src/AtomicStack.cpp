/*
 * Keeps one shared stack mode and switches it to lock-free only while none is chosen.
 */
#include "vx/gp/AtomicStack.h"

namespace VX::GP::Atomic
{

std::atomic<StackBase::eMode> StackBase::s_eMode{StackBase::eModeNotChosen};

void StackBase::staticInit()
{
    eMode expected = eModeNotChosen;
    s_eMode.compare_exchange_strong(expected, eModeLockFree, std::memory_order_relaxed);
}

} // namespace VX::GP::Atomic
