#include "vx/mapwright/IdleCall.h"

namespace VX
{

IdleCall::IdleCall(std::function<void()> call) : m_fnCall(std::move(call)) {}

void IdleCall::post()
{
    if (m_bPending)
        return;
    m_bPending = true;
    // A posted event comes at idle priority: after pending input and redraws.
    UIA::AsyncEventTargetImpl::postEvent(getHandle(), s_nRun);
}

void IdleCall::runIfPending()
{
    if (!m_bPending)
        return;
    m_bPending = false;
    if (m_fnCall)
        m_fnCall();
}

bool IdleCall::onEvent(unsigned id, UIA::EventData* data)
{
    if (id == s_nRun)
        runIfPending();
    return UIA::EventTarget::onEvent(id, data);
}

} // namespace VX
