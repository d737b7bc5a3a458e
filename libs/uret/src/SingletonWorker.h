#pragma once

#include "EventQueueManager.h"
#include "HttpClient.h"
#include "WorkerThread.h"

#include <atomic>
#include <chrono>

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

private:
    SingletonWorker();

    HttpClient m_aHttp;
    EventQueueManager m_aQueue;
    WorkerThread m_aWorker;
    std::atomic<bool> m_bAutomaticEndEvent{true};
    std::chrono::system_clock::time_point m_aStartTime{};
};

/// Whether the client may send at all: a configuration server is known.
bool isActive();

} // namespace vx::uret::DETAIL
