/*
 * Runs many timers from one periodic tick. Targets set and kill timers through the current
 * manager, which keeps them in one list, and the bridge calls notifySubscribers on each tick to
 * count them down and deliver the due ones. The bridge is installed while the list holds timers
 * and deinstalled when the last one goes. A handler may set or kill timers during delivery, so a
 * node being delivered is marked busy and erased afterwards.
 */
#include "vx/uia/EventTimer.h"

#include "vx/uia/EventData.h"

#include <exception>

namespace VX::UIA
{

EventTimerManager* EventTimerManager::s_pCurrent = nullptr;

HEventTimer EventTarget::setEventTimer(int ms, int id)
{
    EventTimerManager* manager = EventTimerManager::getCurrent();
    return manager ? manager->setTimer(*this, ms, id) : nullptr;
}

void EventTarget::killEventTimer(HEventTimer timer)
{
    if (EventTimerManager* manager = EventTimerManager::getCurrent())
        manager->killTimer(*this, timer);
}

void EventTimerManagerOsBridge::notifySubscribers()
{
    m_rManager.notifySubscribers();
}

// The first manager becomes the current one; a later one does not replace it while it lives.
EventTimerManager::EventTimerManager()
{
    if (!s_pCurrent)
        s_pCurrent = this;
}

EventTimerManager::~EventTimerManager()
{
    try
    {
        // The tick is stopped before the timers and the bridge go away. An exception here ends the
        // program, since it must not leave a destructor.
        if (m_pBridge && !m_listTimers.empty())
            m_pBridge->deinstall();
        m_listTimers.clear();
        m_pBridge.reset();
    }
    catch (...)
    {
        std::terminate();
    }
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void EventTimerManager::setBridge(std::unique_ptr<EventTimerManagerOsBridge> bridge)
{
    // The old bridge is stopped before it is replaced, and the new one starts at once if timers
    // are already waiting.
    if (m_pBridge && m_pBridge->isInstalled())
        m_pBridge->deinstall();
    m_pBridge = std::move(bridge);
    if (m_pBridge && !m_listTimers.empty())
        m_pBridge->install(s_nTick);
}

std::int32_t EventTimerManager::roundInterval(int ms)
{
    if (ms <= s_nTick)
        return s_nTick;
    const int ticks = ms / s_nTick;
    // With a tick of 50, for example, 125 leaves 25 and gives 100, while 126 leaves 26 and gives
    // 150.
    const int remainder = ms % s_nTick;
    // Exactly half a tick rounds down.
    return (ticks + (2 * remainder > s_nTick ? 1 : 0)) * s_nTick;
}

HEventTimer EventTimerManager::setTimer(EventTarget& target, int ms, int id)
{
    const bool wasEmpty = m_listTimers.empty();
    DETAIL::EventTimerNode node;
    node.interval = roundInterval(ms);
    node.remaining = node.interval;
    node.id = id;
    node.target = &target;
    // The list is kept in descending id order, which is also the order of delivery. Equal ids keep
    // their order of creation: adding 3 to 5, 3, 1 puts it after the existing 3.
    auto before = m_listTimers.begin();
    while (before != m_listTimers.end() && before->id >= id)
        ++before;
    auto inserted = m_listTimers.insert(before, node);
    if (wasEmpty && m_pBridge)
        m_pBridge->install(s_nTick);
    // The handle is the address of the node, so the list must keep its nodes in place while others
    // come and go. The node borrows its target, which must outlive the timer.
    return &*inserted;
}

EventTimerManager::tTimerList::iterator EventTimerManager::find(HEventTimer timer)
{
    for (auto it = m_listTimers.begin(); it != m_listTimers.end(); ++it)
        if (&*it == timer)
            return it;
    return m_listTimers.end();
}

void EventTimerManager::eraseAndDeinstallWhenEmpty(tTimerList::iterator node)
{
    m_listTimers.erase(node);
    if (m_listTimers.empty() && m_pBridge)
        m_pBridge->deinstall();
}

void EventTimerManager::killTimer(EventTarget& target, HEventTimer timer)
{
    if (!timer)
        return;
    // The handle is looked up rather than trusted, so a stale one cannot reach freed memory.
    auto node = find(timer);
    if (node == m_listTimers.end() || node->target != &target)
        return;
    // A busy node is still in use by notifySubscribers further up the call stack, so it is only
    // marked here and erased there.
    if (node->busyCount > 0)
        node->kill = true;
    else
        eraseAndDeinstallWhenEmpty(node);
}

void EventTimerManager::notifySubscribers()
{
    auto it = m_listTimers.begin();
    while (it != m_listTimers.end())
    {
        DETAIL::EventTimerNode& node = *it;
        // A count rather than a flag, because a handler may cause another tick before it returns;
        // the node may go only when the outermost delivery is done.
        ++node.busyCount;
        node.remaining -= s_nTick;
        if (node.remaining <= 0)
        {
            const std::int32_t overdue = -node.remaining;
            if (2 * overdue > s_nTick)
            {
                node.remaining = node.interval - overdue;
                if (node.remaining == 0)
                    node.remaining = node.interval;
            }
            else
            {
                // Reset before the event is sent, so a tick arriving inside the handler counts
                // from a full interval.
                node.remaining = node.interval;
                TimerEventData data;
                data.timer = &node;
                data.interval = node.interval;
                node.target->sendEvent(eEventTimer, &data);
            }
        }
        --node.busyCount;
        // Read the next timer only after the delivery: the handler may have added or killed others.
        auto next = std::next(it);
        if (node.kill && node.busyCount == 0)
            eraseAndDeinstallWhenEmpty(it);
        it = next;
    }
}

} // namespace VX::UIA
