/*
 * Passes the outcome of one transfer from the thread that completes it to the thread that waits,
 * through fields guarded by one mutex; the completion refers to the result only weakly, so the
 * waiter may give up and release it first.
 */
#include "AsyncHttpResult.h"

#include <chrono>

namespace vx::uret
{

void AsyncHttpResult::record(bool success, const std::string& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bRecorded = true;
        m_bSuccess = success;
        m_strMessage = message;
    }
    m_signal.notify_all();
}

void AsyncHttpResult::waitForResult(unsigned milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before the first sleep, so an outcome recorded earlier ends the wait
    // at once, while a spurious wake-up does not.
    const bool recorded =
        milliseconds != 0 &&
        m_signal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_bRecorded; });
    if (!recorded)
    {
        m_bSuccess = false;
        m_strMessage = s_strTimeout;
    }
}

bool AsyncHttpResult::getSuccess() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSuccess;
}

std::string AsyncHttpResult::getMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strMessage;
}

Completion asyncCompletionCallback(const std::shared_ptr<AsyncHttpResult>& result)
{
    std::weak_ptr<AsyncHttpResult> weak = result;
    return [weak](bool success, const std::string& message)
    {
        if (const std::shared_ptr<AsyncHttpResult> target = weak.lock())
            target->record(success, message);
    };
}

} // namespace vx::uret
