#pragma once

#include "vx/uret/Event.h"

#include <cpprest/json.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vx::uret
{

/// Called once with the outcome of the transfer that carried an event: success, and the response text
/// or the error text.
using Completion = std::function<void(bool, const std::string&)>;

/// The events that wait to be sent, oldest first, as JSON objects with the super properties merged in,
/// and the two super-property stores. Kept in memory only. One mutex guards all of it; the sender takes
/// batches from the front and puts the persistent events of a failed batch back at the end.
class EventQueueManager
{
public:
    struct QueueItem
    {
        web::json::value payload;
        bool persistent = true;
        Completion completion;
    };

    using tDynamicProperty = std::function<PropertyValue(void*)>;

    /// The most items one request carries.
    static constexpr std::size_t s_nBatchSize = 50;
    /// The most items the queue holds; a further one pushes the oldest out.
    static constexpr std::size_t s_nCapacity = 1000;
    /// The text a completion receives when its event is pushed out of a full queue.
    static constexpr const char* s_strQueueFull = "Queue full";

    EventQueueManager() = default;
    EventQueueManager(const EventQueueManager&) = delete;
    EventQueueManager& operator=(const EventQueueManager&) = delete;

    /// Merges the super properties into `event` (with `withSuperProperties`; dynamic ones are called with
    /// `userData`) and appends it. Does not wake the sender. An empty dynamic function throws
    /// `std::bad_function_call` and queues nothing.
    void enqueue(Event event, void* userData, bool withSuperProperties, Completion completion);
    /// Appends a persistent item without completion (the re-queue of a failed transfer).
    void enqueue(web::json::value json);

    /// Sets a static super property; a dynamic one of that name goes.
    void addSuperProperty(const std::string& name, const PropertyValue& value);
    /// Sets a dynamic super property, evaluated at every enqueue; a static one of that name goes.
    void addDynSuperProperty(const std::string& name, tDynamicProperty function);

    bool isEmpty() const;
    std::size_t size() const;
    /// Moves the first items out, at most `s_nBatchSize`.
    std::vector<QueueItem> takeBatch();
    /// Copies of the queued payloads, oldest first.
    std::vector<web::json::value> payloads() const;

private:
    /// Appends under the held mutex; an item pushed out of a full queue goes into `dropped`.
    void append(QueueItem item, std::vector<QueueItem>& dropped);
    /// Tells the owners of pushed-out items, outside the mutex.
    static void reportDropped(std::vector<QueueItem>& dropped);

    mutable std::mutex m_mutex;
    std::deque<QueueItem> m_queue;
    std::map<std::string, PropertyValue> m_mapSuperProperties;
    std::map<std::string, tDynamicProperty> m_mapDynSuperProperties;
};

} // namespace vx::uret
