#pragma once

#include "Configuration.h"
#include "EventQueueManager.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vx::uret
{

class HttpClient;

/// The sender: one thread that sleeps until events are queued, sends them in batches of at most 50 to
/// the configured endpoint (after one alias event per run), waits up to 10 s for each answer, and after a
/// failure puts the persistent events back at the end of the queue and pauses for 300 s or until the next
/// event. `stop` (or the destructor) joins the thread.
class WorkerThread
{
public:
    static constexpr unsigned s_nTransferTimeoutMs = 10000;
    static constexpr std::int32_t s_nBackoffSeconds = 300;

    WorkerThread(EventQueueManager& queue, HttpClient& http);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    /// Starts the thread; nothing when it runs already.
    void start();
    /// Stops the thread after its current step and joins it; nothing when it does not run.
    void stop();
    /// Wakes the thread: events were queued.
    void wakeUp();
    bool isRunning() const;

    /// The request body of a batch: each payload gets "token", the array goes through `assembleRequest`.
    std::string prepareTrackingRequest(std::vector<EventQueueManager::QueueItem>& batch);
    /// "ip=1&data=" followed by the Base64 of the JSON text.
    static std::string assembleRequest(const std::stringstream& json);

private:
    void main();
    /// Sends one batch, the alias event first when it has not gone through yet.
    void track();
    bool sendAliasEvent();
    bool transferRequest(const std::string& body, std::string& response);

    /// Guards `m_bRunning` and `m_nWakeCount`; the sender holds it except while it waits or transfers.
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    EventQueueManager& m_rQueue;
    std::thread m_thread;
    bool m_bRunning = false;
    /// Counts wake-ups, so a pause ends at any wake-up that came after it began.
    std::uint64_t m_nWakeCount = 0;
    /// `m_nWakeCount` when the sender began its last step.
    std::uint64_t m_nWakeCountAtStep = 0;
    std::int32_t m_nBackoffSeconds = 0;
    HttpClient& m_rHttp;
    cfg::TrackingServiceEndpointConfiguration m_configuration;
    bool m_bAliasSent = false;
};

} // namespace vx::uret
