#include "vx/uia/EventTimer.h"
#include "vx/uia/backend/Backend.h"

#include <glib.h>

namespace VX::UIA::DETAIL
{

namespace
{

/// One-shot timeouts on the default main context: each tick arms the next one before it delivers, so the
/// next tick comes one interval after the start of this one however long the delivery takes.
class EventTimerManagerGLibBridge : public EventTimerManagerOsBridge
{
public:
    using EventTimerManagerOsBridge::EventTimerManagerOsBridge;
    ~EventTimerManagerGLibBridge() override { deinstall(); }

    void install(int ms) override
    {
        if (m_nSource != 0)
            return;
        m_nInterval = ms > 0 ? static_cast<guint>(ms) : 1u;
        arm();
    }

    void deinstall() override
    {
        if (m_nSource != 0)
            g_source_remove(m_nSource);
        m_nSource = 0;
    }

    bool isInstalled() const override { return m_nSource != 0; }

private:
    void arm() { m_nSource = g_timeout_add(m_nInterval, &EventTimerManagerGLibBridge::onTimer, this); }

    static gboolean onTimer(gpointer self)
    {
        auto* bridge = static_cast<EventTimerManagerGLibBridge*>(self);
        // This source ends by returning false; the next one is armed before the delivery, which may
        // deinstall it again.
        bridge->arm();
        bridge->notifySubscribers();
        return G_SOURCE_REMOVE;
    }

    guint m_nSource = 0;
    guint m_nInterval = 0;
};

} // namespace

std::unique_ptr<EventTimerManagerOsBridge> createGLibTimerBridge(EventTimerManager& manager)
{
    return std::make_unique<EventTimerManagerGLibBridge>(manager);
}

} // namespace VX::UIA::DETAIL
