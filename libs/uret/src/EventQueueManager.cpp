/*
 * Turns events into JSON payloads and holds them in a bounded queue until the sender takes them.
 * Super properties are merged while the event is queued, so a later change to them leaves waiting
 * payloads as they are. Items pushed out of a full queue are collected under the mutex and
 * reported after it is released.
 */
#include "EventQueueManager.h"

#include "Json.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vx::uret
{

void EventQueueManager::enqueue(Event event, void* userData, bool withSuperProperties, Completion completion)
{
    std::vector<QueueItem> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (withSuperProperties)
        {
            for (const auto& [name, value] : m_mapSuperProperties)
            {
                // The event's own value wins over a super property of the same name.
                if (!event.hasProperty(name))
                    event[name] = value;
            }
            for (const auto& [name, function] : m_mapDynSuperProperties)
            {
                if (!event.hasProperty(name))
                {
                    // Runs with `m_mutex` held, so the function must not call back into this
                    // manager, which would lock the same mutex again. If it throws, nothing has
                    // been queued yet.
                    PropertyValue value = function(userData);
                    event[name] = std::move(value);
                }
            }
        }
        append(QueueItem{json::toJson(event.root), event.persistent, std::move(completion)}, dropped);
    }
    // The lock is gone by now, so a completion may itself use the queue.
    reportDropped(dropped);
}

void EventQueueManager::enqueue(web::json::value json)
{
    std::vector<QueueItem> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The payload got its super properties when it was first queued, so none are merged again.
        append(QueueItem{std::move(json), true, Completion()}, dropped);
    }
    reportDropped(dropped);
}

void EventQueueManager::append(QueueItem item, std::vector<QueueItem>& dropped)
{
    // With 1000 items waiting, the oldest goes and the new one makes it 1000 again.
    if (m_queue.size() >= s_nCapacity)
    {
        dropped.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    m_queue.push_back(std::move(item));
}

void EventQueueManager::reportDropped(std::vector<QueueItem>& dropped)
{
    for (QueueItem& item : dropped)
    {
        if (item.completion)
            item.completion(false, s_strQueueFull);
    }
}

void EventQueueManager::addSuperProperty(const std::string& name, const PropertyValue& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A name lives in one store at a time, so the latest registration decides; otherwise the
    // static value would win in `enqueue`.
    m_mapDynSuperProperties.erase(name);
    m_mapSuperProperties[name] = value;
}

void EventQueueManager::addDynSuperProperty(const std::string& name, tDynamicProperty function)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSuperProperties.erase(name);
    m_mapDynSuperProperties[name] = std::move(function);
}

bool EventQueueManager::isEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty();
}

std::size_t EventQueueManager::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

std::vector<EventQueueManager::QueueItem> EventQueueManager::takeBatch()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With 120 items queued, successive calls take 50, 50 and 20; an empty queue gives an empty
    // batch.
    const std::size_t count = std::min(m_queue.size(), s_nBatchSize);
    std::vector<QueueItem> batch(std::make_move_iterator(m_queue.begin()),
                                 std::make_move_iterator(m_queue.begin() + count));
    // Removes the moved-from items under the same lock, before another thread can see them.
    m_queue.erase(m_queue.begin(), m_queue.begin() + count);
    return batch;
}

std::vector<web::json::value> EventQueueManager::payloads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<web::json::value> result;
    result.reserve(m_queue.size());
    for (const QueueItem& item : m_queue)
        result.push_back(item.payload);
    return result;
}

} // namespace vx::uret
