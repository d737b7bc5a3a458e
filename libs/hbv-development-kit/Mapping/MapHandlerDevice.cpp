/*
 * Reacts to the device appearing or going and to focus changes by storing the new state, saving or
 * syncing the default configuration and then refreshing the controller. Both event handlers follow
 * one path: ignore a repeated state, store the new one, do the file work, then call
 * onConnectionStateChanged and, with device and focus both present, onFocusGained. A focus report
 * raises m_bFocusEventBusy for its whole run, and a device report waits on it so that the two
 * sequences do not normally interleave.
 */
#include "vx/hwl2/MapHandler.h"

#include "vx/gp/Timer.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MapProperty.h"

#include <chrono>
#include <thread>

namespace VX::HWL2
{

namespace
{

constexpr unsigned kFocusPauseMs = 200;
/// How long a device report waits for a focus report of another thread: the focus report's own file
/// work is bounded on these threads, so this is only a guard against a stuck one.
constexpr unsigned kFocusBusyPollMs = 200;
// 50 polls of 200 ms make the longest wait 10 seconds.
constexpr unsigned kFocusBusyPolls = 50;

/// Clears the focus-busy flag at every exit.
class FocusBusyScope
{
public:
    explicit FocusBusyScope(std::atomic<bool>& flag) : m_rFlag(flag) { m_rFlag.exchange(true); }
    ~FocusBusyScope() { m_rFlag.exchange(false); }
    FocusBusyScope(const FocusBusyScope&) = delete;
    FocusBusyScope& operator=(const FocusBusyScope&) = delete;

private:
    std::atomic<bool>& m_rFlag;
};

} // namespace

void MapHandler::onDeviceEvent(bool present)
{
    // When the polls run out, the report goes ahead even though the flag is still set.
    for (unsigned poll = 0; m_bFocusEventBusy.load() && poll < kFocusBusyPolls; ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(kFocusBusyPollMs));
    if (present == m_bDevicePresent.load())
        return;
    m_bDevicePresent.store(present);
    {
        // Device reports arrive on the receive thread: its file work must not hold it for long.
        ConfigurationLock::tWaitLimit limit;
        if (!m_bRunsInService)
        {
            // Outside the service, losing the device while focused saves the configuration, and a
            // returning device causes no file work here. In the service it is the reverse: arrival
            // with focus syncs, and loss does nothing.
            if (!present && m_bHasFocus.load())
                saveDefaultConfiguration();
        }
        else if (present && m_bHasFocus.load())
        {
            syncDefaultConfiguration();
        }
    }
    onConnectionStateChanged(m_bDevicePresent.load(), m_bHasFocus.load());
    if (m_fnDeviceAvailabilityChanged)
        m_fnDeviceAvailabilityChanged(present);
    if (m_bDevicePresent.load() && m_bHasFocus.load())
        onFocusGained();
}

void MapHandler::onFocusEvent(bool focus)
{
    // Raised before the state test and lowered only after the callbacks, so a waiting device
    // report sees the finished focus state.
    FocusBusyScope busy(m_bFocusEventBusy);
    if (focus == m_bHasFocus.load())
        return;
    // The pause comes before the store, so other threads still read the old focus while it lasts.
    if (!m_bRunsInService)
        GP::Timer::sleepMS(kFocusPauseMs);
    m_bHasFocus.store(focus);
    {
        ConfigurationLock::tWaitLimit limit;
        if (focus)
            syncDefaultConfiguration();
        else
            saveDefaultConfiguration();
    }
    onConnectionStateChanged(m_bDevicePresent.load(), m_bHasFocus.load());
    if (m_bDevicePresent.load() && m_bHasFocus.load())
        onFocusGained();
    if (m_fnFocusChanged)
        m_fnFocusChanged(focus);
}

// Copies the template's transport request to the work property as 1 or 0 and passes it to the
// controller. False means only that there is no controller; an unsupported property or a missing
// map counts as done and gives true.
bool MapHandler::applyTransportRequest()
{
    if (!queryTemplatePropertySupport(kMapPropHandleTransport, true))
        return true;
    bool requested = false;
    {
        tAutoLock lock(*this, eLockWrite);
        if (m_pCurrentMap == nullptr)
            return true;
        requested = m_pCurrentMap->getTemplateIntegerProperty(kMapPropHandleTransport, 0) != 0;
        m_pCurrentMap->setTemplateIntegerProperty(kMapPropHandleTransportWork, requested ? 1 : 0, 0);
    }
    // The write lock has ended here, so the controller is not called under it.
    if (m_pController == nullptr)
        return false;
    m_pController->setMIDITransportEnabled(requested);
    return true;
}

void MapHandler::onConnectionStateChanged(bool connected, bool update)
{
    if (m_bConfigSyncBusy.load() || !connected)
        return;
    if (!applyTransportRequest())
        return;
    resetNavigationState();
    // Each flag is used up by the next consistent batch of its kind, which then skips navigation
    // but still reaches the assignments.
    m_bSkipPotiNavigation.store(true);
    m_bSkipEncoderNavigation.store(true);
    if (update)
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateConnection));
    }
}

void MapHandler::onFocusGained()
{
    if (isDisconnecting() || !isDevicePresent() || m_bConfigSyncBusy.load())
        return;
    {
        tAutoLock lock(*this, eLockWrite);
        updateController(tUpdateData(eUpdateTemplateList));
    }
    // The LED refresh follows the template list update and runs after the lock is released.
    if (m_pController != nullptr)
        m_pController->updateLEDs(true);
}

void MapHandler::onFocusLost(const AssignmentMap* page)
{
    if (m_pController == nullptr || page == nullptr)
        return;
    EventList events;
    page->onFocusLost(events);
    if (!events.empty())
        sendOutputUnlocked(events);
}

void MapHandler::onTemplateChanged(bool notify)
{
    // The result is ignored: listeners are notified even when there is no controller to take the
    // request.
    applyTransportRequest();
    IMapNotifier::onTemplateChanged(notify);
}

void MapHandler::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    if (!wantsDevicePropertyChange(id))
        return;
    m_fnDevicePropertyChanged(MapProperty::makeInteger(id, value, 0));
}

void MapHandler::onFloatPropertyChanged(std::uint32_t id, float value)
{
    if (!wantsDevicePropertyChange(id))
        return;
    m_fnDevicePropertyChanged(MapProperty::makeFloat(id, value, 0));
}

bool MapHandler::wantsDevicePropertyChange(std::uint32_t id) const
{
    // Includes the test that the callback is set, which is why the two callers invoke it without
    // checking. Id 0 and ids not in the property table are dropped.
    return !isDisconnecting() && isDevicePresent() && m_fnDevicePropertyChanged && id != 0 &&
           DeviceProperty::s_mapPropertiesToTypes.count(id) != 0;
}

} // namespace VX::HWL2
