#pragma once

#include "vx/gp/CriticalSection.h"
#include "vx/gp/DeviceNotification.h"
#include "vx/gp/VolumeInfo.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace VX::GP
{

/// Told when a volume of the list was added or removed.
class IVolumeListener
{
public:
    virtual ~IVolumeListener() = default;
    virtual void onVolumeChange(eVolumeChange change, const VolumeInfo& info) = 0;
};

/// Forwards mount reports to the volume manager: a mount of a volume that is mounted becomes an addition,
/// an unmount of a volume no longer mounted a removal; other reports are dropped.
class DeviceNotificationHelper : public DeviceNotificationListener
{
public:
    void onVolumeChanged(eState state, const std::string& volumeName) override;
};

/// The list of volumes: first the user's home folder, then the mounts of known file systems in the order
/// of the kernel's mount table. Rebuilt on every mount report; an unmount only removes its entry. The
/// list is read by index under the volume lock from any thread.
///
/// Lock order: the device-notification listener lock, then the volume lock, then (after the volume lock
/// is left) the volume-listener lock.
class VolumeManager
{
public:
    struct ListenerEntry
    {
        std::string m_strNameFilter;       ///< empty matches every name
        std::uint32_t m_nKindMask = 0;     ///< 0 matches every kind, else a kind with a bit in the mask
        std::uint32_t m_nRefNumFilter = 0; ///< 0 matches every reference number
        IVolumeListener* m_pListener = nullptr;
    };

    /// Registers for mount reports (which arrive only while device notifications run). The list is built
    /// when first needed: read, a listener added or a change applied. True.
    static bool init();
    /// Unregisters, drops the list and the listeners; nothing when not initialised.
    static void deInit();
    static bool isInitialized() { return s_bInit.load(); }

    /// Rebuilds the list; whether it is non-empty.
    static bool rescan();
    static unsigned getNumVolumes();
    /// Copies the entry; false (info untouched) for an index past the end.
    static bool getVolumeInfo(unsigned index, VolumeInfo& info);

    /// Applies a change to the list (an addition rebuilds it, a removal erases the entry of that name),
    /// completes `info` from the entry of its name and tells the matching listeners, the last added
    /// first. Nothing when not initialised.
    static void onVolumeChange(eVolumeChange change, const VolumeInfo& info);

    /// Adds a volume listener (not owned); nothing when not initialised.
    static void addListener(const ListenerEntry& entry);
    /// Removes every entry of the listener.
    static void removeListener(IVolumeListener* listener);

private:
    static bool rescanInternal();
    /// Builds the list unless built since init; under the volume lock.
    static void scanOnFirstNeed();

    static std::atomic<bool> s_bInit;
    static std::vector<VolumeInfo> s_collVolumeInfos;
    static bool s_bScanned; ///< under the volume lock
    static CriticalSection s_csVolInfos;
    static std::vector<ListenerEntry> s_collListeners;
    static CriticalSection s_csListeners;
    static DeviceNotificationHelper s_aDeviceNotificationHelper;
};

} // namespace VX::GP
