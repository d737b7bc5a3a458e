#pragma once

#include "vx/hwl2/AssignmentEnums.h"

namespace VX::HWL2
{

/// Sets the calling thread's defaults of new buttons (behaviour, LED lit while held) for its lifetime
/// and restores the earlier values when it goes, also when the construction it guards throws. Every
/// device map that builds factory pages holds one for its whole construction.
class ButtonDefaultsGuard
{
public:
    /// Sets the behaviour and keeps the current "LED on if down".
    explicit ButtonDefaultsGuard(IButtonAssignment::eButtonBehavior behavior)
        : ButtonDefaultsGuard(behavior, ILEDControl::getDefaultLEDOnIfButtonDown())
    {
    }

    ButtonDefaultsGuard(IButtonAssignment::eButtonBehavior behavior, bool ledOnIfDown)
        : m_eSavedBehavior(IButtonAssignment::getDefaultButtonBehaviorInternal()),
          m_bSavedLEDOnIfDown(ILEDControl::getDefaultLEDOnIfButtonDown())
    {
        IButtonAssignment::getDefaultButtonBehaviorInternal() = behavior;
        ILEDControl::getDefaultLEDOnIfButtonDown() = ledOnIfDown;
    }

    ~ButtonDefaultsGuard()
    {
        IButtonAssignment::getDefaultButtonBehaviorInternal() = m_eSavedBehavior;
        ILEDControl::getDefaultLEDOnIfButtonDown() = m_bSavedLEDOnIfDown;
    }

    ButtonDefaultsGuard(const ButtonDefaultsGuard&) = delete;
    ButtonDefaultsGuard& operator=(const ButtonDefaultsGuard&) = delete;

private:
    IButtonAssignment::eButtonBehavior m_eSavedBehavior;
    bool m_bSavedLEDOnIfDown;
};

} // namespace VX::HWL2
