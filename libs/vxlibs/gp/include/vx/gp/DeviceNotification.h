#pragma once

#include "vx/gp/CriticalSection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX::GP
{

/// Receives mount and unmount reports. Only `onVolumeChanged` is ever called by the library.
class DeviceNotificationListener
{
public:
    enum eState : std::int32_t
    {
        eMounted = 0,
        eUnmounted = 1,
    };

    virtual ~DeviceNotificationListener() = default;
    virtual void onDeviceChanged(eState state);
    virtual void onDeviceChangedDetail(eState state, const void* detail);
    /// `volumeName` is the colon form of the mount point without the closing ':'.
    virtual void onVolumeChanged(eState state, const std::string& volumeName) = 0;
};

/// The process's mount and unmount reports, passed to the listeners in the order they were added. On
/// Linux a watcher thread waits for changes of the kernel's mount table (`poll` with POLLPRI on
/// /proc/self/mounts), compares the table with the one it saw before, and reports unmounts, then mounts;
/// listeners run on that thread, under the listener lock (recursive: a listener may add or remove
/// listeners).
class DeviceNotification
{
public:
    /// Starts the watcher; true (also when already started). False when the watcher cannot be started.
    static bool init();
    /// Stops the watcher; nothing when not started. Must not be called from a listener.
    static void deInit();
    static bool isInitialized() { return m_bInit; }

    /// Appends a listener (duplicates allowed); nothing before `init`.
    static void addListener(DeviceNotificationListener* listener);
    /// Removes the first occurrence; nothing before `init`.
    static void removeListener(DeviceNotificationListener* listener);

    /// Calls `onVolumeChanged` of every listener in order, holding the listener lock.
    static void onVolumeChanged(DeviceNotificationListener::eState state, const std::string& volumeName);

private:
    static bool initOS();
    static void deInitOS();

    static bool m_bInit;
    static std::vector<DeviceNotificationListener*> m_collListeners;
    static CriticalSection m_aListenerCS;
};

} // namespace VX::GP
