#pragma once

#include "vx/hwl2/AssignmentEnums.h"

namespace VX::HWL2
{

/// Sets the calling thread's defaults for new buttons (behaviour, LED lit while held) for the guard's
/// life and restores the previous values when it ends, also when building a page or template throws.
/// The defaults are per thread, so templates built at once on other threads are not affected.
class AssignmentDefaultsGuard
{
public:
    /// Changes only the "LED on while held" default; the behaviour stays as it is.
    explicit AssignmentDefaultsGuard(bool ledOnIfDown)
        : AssignmentDefaultsGuard(IButtonAssignment::getDefaultButtonBehaviorInternal(), ledOnIfDown)
    {
    }

    AssignmentDefaultsGuard(IButtonAssignment::eButtonBehavior behavior, bool ledOnIfDown)
        : m_eBehavior(IButtonAssignment::getDefaultButtonBehaviorInternal()),
          m_bLEDOnIfDown(ILEDControl::getDefaultLEDOnIfButtonDown())
    {
        IButtonAssignment::getDefaultButtonBehaviorInternal() = behavior;
        ILEDControl::getDefaultLEDOnIfButtonDown() = ledOnIfDown;
    }

    ~AssignmentDefaultsGuard()
    {
        IButtonAssignment::getDefaultButtonBehaviorInternal() = m_eBehavior;
        ILEDControl::getDefaultLEDOnIfButtonDown() = m_bLEDOnIfDown;
    }

    AssignmentDefaultsGuard(const AssignmentDefaultsGuard&) = delete;
    AssignmentDefaultsGuard& operator=(const AssignmentDefaultsGuard&) = delete;

private:
    IButtonAssignment::eButtonBehavior m_eBehavior;
    bool m_bLEDOnIfDown;
};

} // namespace VX::HWL2
