/*
 * Runs the sender thread, which moves events from the queue to the tracking endpoint. Each pass of
 * main reloads the endpoint configuration, then either sits out a pause, sleeps on an empty queue
 * or runs one step of track without the lock. transferRequest turns the asynchronous post into a
 * blocking call and sets the pause on failure, which the next pass of main picks up.
 */
#include "WorkerThread.h"

#include "AsyncHttpResult.h"
#include "HttpClient.h"
#include "Identity.h"
#include "Json.h"
#include "vx/gp/Base64.h"
#include "vx/uret/Constants.h"

#include <chrono>
#include <memory>
#include <utility>

namespace vx::uret
{

WorkerThread::WorkerThread(EventQueueManager& queue, HttpClient& http) : m_rQueue(queue), m_rHttp(http) {}

// Destroying a std::thread that is still joinable would terminate the process, so the thread is
// joined here.
WorkerThread::~WorkerThread()
{
    stop();
}

void WorkerThread::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning)
        return;
    m_bRunning = true;
    m_thread = std::thread([this] { main(); });
}

void WorkerThread::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return;
        m_bRunning = false;
        // The handle is moved out so that the join happens without the lock, which main needs to
        // take again before it can leave its loop. Completions run on the sender thread and so
        // must not call this: a thread cannot join itself.
        thread = std::move(m_thread);
    }
    m_wakeUp.notify_all();
    thread.join();
}

void WorkerThread::wakeUp()
{
    {
        // Taken briefly so that the wake-up cannot fall between the sender's look at the queue and its
        // wait; the sender never holds it while it transfers.
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nWakeCount;
    }
    m_wakeUp.notify_all();
}

bool WorkerThread::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bRunning;
}

void WorkerThread::main()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_bRunning)
    {
        m_configuration = cfg::loadTrackingServiceEndpointConfiguration();
        if (m_nBackoffSeconds != 0)
        {
            if (m_nBackoffSeconds > 0)
            {
                // A wake-up since the failed step began ends the pause, also one that came during it.
                m_wakeUp.wait_for(lock, std::chrono::seconds(m_nBackoffSeconds),
                                  [this] { return !m_bRunning || m_nWakeCount != m_nWakeCountAtStep; });
            }
            m_nBackoffSeconds = 0;
            continue;
        }
        if (m_rQueue.isEmpty())
        {
            m_wakeUp.wait(lock, [this] { return !m_bRunning || !m_rQueue.isEmpty(); });
            continue;
        }
        // Noted before the unlock so that events queued during the transfer count. If the step
        // starts at 7 and a wake-up makes it 8, a failed step is followed by no pause.
        m_nWakeCountAtStep = m_nWakeCount;
        lock.unlock();
        track();
        lock.lock();
    }
}

void WorkerThread::track()
{
    // Until the alias has gone through, no batch is taken, so a failed alias leaves the events
    // untouched in the queue.
    if (!m_bAliasSent)
    {
        m_bAliasSent = sendAliasEvent();
        if (!m_bAliasSent)
            return;
    }
    std::vector<EventQueueManager::QueueItem> batch = m_rQueue.takeBatch();
    if (batch.empty())
        return;
    std::string response;
    const bool ok = transferRequest(prepareTrackingRequest(batch), response);
    // After a failure only persistent events go back, without the token, which the next attempt
    // sets from the configuration of that time. The completion is not queued again with them: it
    // runs once, here, with the result of this attempt.
    for (EventQueueManager::QueueItem& item : batch)
    {
        if (!ok && item.persistent)
        {
            json::removeProperty(item.payload, constants::property::token);
            m_rQueue.enqueue(item.payload);
        }
        if (item.completion)
            item.completion(ok, response);
    }
}

bool WorkerThread::sendAliasEvent()
{
    const std::pair<std::string, std::string> id = ident::generateTrackingUserId();
    Event alias(constants::event::alias);
    alias[constants::property::distinct_id] = ident::generateUserIdAlias();
    alias[constants::property::alias] = id.first;
    alias[constants::property::token] = m_configuration.token;
    // The alias bypasses the queue and is sent as a single object, whereas a batch is sent as an
    // array.
    std::stringstream text;
    text << json::toJson(alias.root).serialize();
    std::string response;
    return transferRequest(assembleRequest(text), response);
}

std::string WorkerThread::prepareTrackingRequest(std::vector<EventQueueManager::QueueItem>& batch)
{
    std::vector<web::json::value> payloads;
    payloads.reserve(batch.size());
    for (EventQueueManager::QueueItem& item : batch)
    {
        // This changes the queued item itself, not just the copy that is sent, which is why track
        // has to remove the token again.
        json::setProperty(item.payload, constants::property::token, m_configuration.token);
        payloads.push_back(item.payload);
    }
    std::stringstream text;
    text << json::array(payloads).serialize();
    return assembleRequest(text);
}

std::string WorkerThread::assembleRequest(const std::stringstream& json)
{
    const std::string text = json.str();
    // For example, the text [] becomes ip=1&data=W10=.
    return "ip=1&data=" + VX::GP::binaryToBase64(std::vector<unsigned char>(text.begin(), text.end()));
}

bool WorkerThread::transferRequest(const std::string& body, std::string& response)
{
    // Shared because an answer may arrive after the wait has given up. An unusable URL brings no
    // callback at all, so the wait then ends by its timeout.
    const auto result = std::make_shared<AsyncHttpResult>();
    m_rHttp.post(m_configuration.url, body, asyncCompletionCallback(result));
    result->waitForResult(s_nTransferTimeoutMs);
    if (!result->getSuccess())
        m_nBackoffSeconds = s_nBackoffSeconds;
    response = result->getMessage();
    return result->getSuccess();
}

} // namespace vx::uret
