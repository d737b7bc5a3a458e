#pragma once

#include "EventQueueManager.h"
#include "HttpClient.h"
#include "WorkerThread.h"
#include "vx/gp/VersionNumber.h"
#include "vx/uret/Event.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

namespace vx::uret::DETAIL
{

/// The process-wide owner of the HTTP client, the event queue and the sender, made on first use and
/// destroyed at exit (after `deInit` has joined the sender).
class SingletonWorker
{
public:
    static SingletonWorker& getInstance();

    SingletonWorker(const SingletonWorker&) = delete;
    SingletonWorker& operator=(const SingletonWorker&) = delete;

    /// Queues `event` when it passes the gate (the client is active and opted in) and wakes the sender.
    bool enqueue(Event event, void* userData, Completion completion);

    HttpClient& getHttpClient() { return m_aHttp; }
    EventQueueManager& getQueue() { return m_aQueue; }
    WorkerThread& getWorker() { return m_aWorker; }

    bool getAutomaticEndEvent() const { return m_bAutomaticEndEvent; }
    void setAutomaticEndEvent(bool automatic) { m_bAutomaticEndEvent = automatic; }
    std::chrono::system_clock::time_point getStartTime() const { return m_aStartTime; }
    void setStartTime(std::chrono::system_clock::time_point time) { m_aStartTime = time; }

    /// Asks for the standard super properties of `version` and `flavour` (none: no longer asked).
    void
    requestStandardProperties(std::optional<std::pair<VX::GP::VersionNumber, ApplicationFlavour>> request);
    /// Installs the standard super properties asked for, once, when events can be sent (a configuration
    /// server is known and the user opted in): surveying the machine costs a helper process and
    /// milliseconds of system queries, for facts no one reads otherwise.
    void installStandardPropertiesIfSending();

private:
    SingletonWorker();

    HttpClient m_aHttp;
    EventQueueManager m_aQueue;
    WorkerThread m_aWorker;
    std::atomic<bool> m_bAutomaticEndEvent{true};
    std::chrono::system_clock::time_point m_aStartTime{};
    std::mutex m_aStandardMutex;
    std::optional<std::pair<VX::GP::VersionNumber, ApplicationFlavour>> m_aStandardRequest;
};

/// Whether the client may send at all: a configuration server is known.
bool isActive();

} // namespace vx::uret::DETAIL
