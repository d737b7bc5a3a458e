#pragma once

#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/EventTarget.h"

#include <functional>

namespace VX
{

/// Runs a function once on the main thread, at a later turn of the main loop that has nothing more urgent
/// to do (input and drawing come first): for work that must not hold up what the user sees. Posting again
/// before it ran does nothing; once it ran, a post runs it again. Nothing runs when the object goes first.
/// Main thread only.
class IdleCall : public UIA::AsyncEventTarget<UIA::EventTarget>
{
public:
    explicit IdleCall(std::function<void()> call);

    void post();
    /// Runs the call now when a post waits (that post then runs nothing): for a caller that needs its
    /// effect before the idle turn comes.
    void runIfPending();
    /// Whether a post waits for its turn.
    bool isPending() const { return m_bPending; }

    bool onEvent(unsigned id, UIA::EventData* data) override;

private:
    static constexpr unsigned s_nRun = 20201;

    std::function<void()> m_fnCall;
    bool m_bPending = false;
};

} // namespace VX
