#pragma once

#include "vx/uia/EventTarget.h"

#include <cstdint>
#include <list>
#include <memory>

namespace VX::UIA
{

class EventTimerManager;

namespace DETAIL
{

/// One event timer; its address is the timer's handle.
struct EventTimerNode
{
    std::int32_t interval = 0;
    std::int32_t remaining = 0;
    std::int32_t id = 0;
    EventTarget* target = nullptr;
    std::int32_t busyCount = 0;
    bool kill = false;
};

} // namespace DETAIL

/// The platform tick source of the timer manager: one periodic tick, re-armed before each delivery.
class EventTimerManagerOsBridge
{
public:
    explicit EventTimerManagerOsBridge(EventTimerManager& manager) : m_rManager(manager) {}
    virtual ~EventTimerManagerOsBridge() = default;
    EventTimerManagerOsBridge(const EventTimerManagerOsBridge&) = delete;
    EventTimerManagerOsBridge& operator=(const EventTimerManagerOsBridge&) = delete;

    /// Starts ticking every `ms`; nothing while installed.
    virtual void install(int ms) = 0;
    virtual void deinstall() = 0;
    virtual bool isInstalled() const = 0;

    void notifySubscribers();

private:
    EventTimerManager& m_rManager;
};

/// Every event timer of the process on one 40 ms tick. Timers are visited by descending id, older ones
/// first among equal ids. Main thread only; one per process, owned by the application.
class EventTimerManager
{
public:
    static constexpr std::int32_t s_nTick = 40;

    /// Becomes the process's manager when there is none.
    EventTimerManager();
    ~EventTimerManager();
    EventTimerManager(const EventTimerManager&) = delete;
    EventTimerManager& operator=(const EventTimerManager&) = delete;

    static EventTimerManager* getCurrent() { return s_pCurrent; }

    /// The tick source; the manager owns it. Replacing it deinstalls the old one.
    void setBridge(std::unique_ptr<EventTimerManagerOsBridge> bridge);
    EventTimerManagerOsBridge* getBridge() const { return m_pBridge.get(); }

    HEventTimer setTimer(EventTarget& target, int ms, int id);
    /// Ignores null, unknown handles and timers of another target. A timer whose event is being delivered
    /// is only marked and freed when the delivery returns.
    void killTimer(EventTarget& target, HEventTimer timer);
    /// One tick: see the class comment; a handler may add and kill timers.
    void notifySubscribers();

    /// The interval a request of `ms` gets: one tick at most, else the nearest multiple of the tick, a
    /// remainder of exactly half a tick rounding down.
    static std::int32_t roundInterval(int ms);
    bool isEmpty() const { return m_listTimers.empty(); }

private:
    using tTimerList = std::list<DETAIL::EventTimerNode>;

    tTimerList::iterator find(HEventTimer timer);
    void eraseAndDeinstallWhenEmpty(tTimerList::iterator node);

    std::unique_ptr<EventTimerManagerOsBridge> m_pBridge;
    tTimerList m_listTimers;

    static EventTimerManager* s_pCurrent;
};

} // namespace VX::UIA
