#pragma once

#include "EventQueueManager.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace vx::uret
{

/// Where a completion leaves the outcome of one transfer for the thread that waits for it.
class AsyncHttpResult
{
public:
    static constexpr const char* s_strTimeout = "Timeout expired";

    /// Records the outcome and wakes the waiter.
    void record(bool success, const std::string& message);
    /// Waits until an outcome is recorded or `milliseconds` have passed (0: not at all); without an
    /// outcome the result is a failure with "Timeout expired".
    void waitForResult(unsigned milliseconds);

    bool getSuccess() const;
    std::string getMessage() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_bRecorded = false;
    bool m_bSuccess = false;
    std::string m_strMessage;
};

/// A completion that records into `result` while it exists and does nothing once it is gone.
Completion asyncCompletionCallback(const std::shared_ptr<AsyncHttpResult>& result);

} // namespace vx::uret
