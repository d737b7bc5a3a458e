#pragma once

namespace VX::UIA
{

class EventData;

namespace DETAIL
{
struct EventTimerNode;
} // namespace DETAIL

/// A running event timer: the address of its node in the timer manager.
using HEventTimer = DETAIL::EventTimerNode*;

/// Receiver of numbered events. Senders always call one of the two sending operations, so a class may
/// intercept delivery by overriding them. True means handled. Main thread only.
class EventTarget
{
public:
    EventTarget() = default;
    virtual ~EventTarget() = default;
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;

    virtual bool sendEvent(unsigned id, EventData* data) { return onEvent(id, data); }
    virtual bool sendObserverEvent(unsigned id, EventData* data) { return onObserverEvent(id, data); }
    virtual bool onEvent(unsigned /*id*/, EventData* /*data*/) { return false; }
    virtual bool onObserverEvent(unsigned /*id*/, EventData* /*data*/) { return false; }

    /// Starts a periodic timer event 2 for this target on the application's shared tick; null when there
    /// is no timer manager.
    HEventTimer setEventTimer(int ms, int id);
    /// Ignores null and timers of other targets.
    void killEventTimer(HEventTimer timer);
};

} // namespace VX::UIA
