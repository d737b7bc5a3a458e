/*
 * Passes volume changes on to registered listeners, with one lock guarding the list. init creates
 * the lock before it starts the system watcher, and deInit goes the opposite way. Outside that
 * span the other calls return without doing anything, so a listener added before init is not
 * registered.
 */
#include "vx/gp/DeviceNotification.h"

#include "vx/gp/AutoLock.h"

#include <algorithm>

namespace VX::GP
{

bool DeviceNotification::m_bInit = false;
std::vector<DeviceNotificationListener*> DeviceNotification::m_collListeners;
CriticalSection DeviceNotification::m_aListenerCS;

void DeviceNotificationListener::onDeviceChanged(eState) {}

void DeviceNotificationListener::onDeviceChangedDetail(eState, const void*) {}

bool DeviceNotification::init()
{
    if (m_bInit)
        return true;
    if (!m_aListenerCS.init())
        return false;
    // The flag is set before the watcher runs, so that its first report is not dropped.
    m_bInit = true;
    if (!initOS())
    {
        m_bInit = false;
        m_aListenerCS.deInit();
        return false;
    }
    return true;
}

void DeviceNotification::deInit()
{
    if (!m_bInit)
        return;
    // The watcher stops first, while the lock and the list that its reports use still exist.
    deInitOS();
    m_bInit = false;
    m_collListeners.clear();
    m_aListenerCS.deInit();
}

void DeviceNotification::addListener(DeviceNotificationListener* listener)
{
    if (!m_bInit)
        return;
    AutoLock<CriticalSection> lock(m_aListenerCS);
    m_collListeners.push_back(listener);
}

void DeviceNotification::removeListener(DeviceNotificationListener* listener)
{
    if (!m_bInit)
        return;
    AutoLock<CriticalSection> lock(m_aListenerCS);
    // Takes out one entry only, so a listener added twice stays registered once.
    const auto it = std::find(m_collListeners.begin(), m_collListeners.end(), listener);
    if (it != m_collListeners.end())
        m_collListeners.erase(it);
}

void DeviceNotification::onVolumeChanged(DeviceNotificationListener::eState state,
                                         const std::string& volumeName)
{
    if (!m_bInit)
        return;
    // Held during the callbacks as well, so another thread's removeListener waits until the
    // current round of calls has ended.
    AutoLock<CriticalSection> lock(m_aListenerCS);
    // By index: a listener may add or remove listeners while it is called.
    for (std::size_t i = 0; i < m_collListeners.size(); ++i)
        if (m_collListeners[i] != nullptr)
            m_collListeners[i]->onVolumeChanged(state, volumeName);
}

} // namespace VX::GP
