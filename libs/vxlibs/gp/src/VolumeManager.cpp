/*
 * Keeps the list of mounted volumes and tells listeners when it changes. A device report reaches
 * the helper, which checks it against the mount table and passes it to onVolumeChange; that
 * updates the list, completes the volume's details from it and calls the listeners whose filters
 * match. The list and the listeners each have their own lock, and the code here does not hold both
 * at once. The public methods do nothing useful before init or after deInit.
 */
#include "vx/gp/VolumeManager.h"

#include "linux/MountTableOSImpl.h"
#include "vx/gp/AutoLock.h"
#include "vx/gp/FileManager.h"

#include <algorithm>

namespace VX::GP
{

std::atomic<bool> VolumeManager::s_bInit{false};
std::vector<VolumeInfo> VolumeManager::s_collVolumeInfos;
bool VolumeManager::s_bScanned = false;
CriticalSection VolumeManager::s_csVolInfos;
std::vector<VolumeManager::ListenerEntry> VolumeManager::s_collListeners;
CriticalSection VolumeManager::s_csListeners;
DeviceNotificationHelper VolumeManager::s_aDeviceNotificationHelper;

void DeviceNotificationHelper::onVolumeChanged(eState state, const std::string& volumeName)
{
    std::int32_t refNum = 0;
    // The mount table has the last word: a report that no longer agrees with it, such as a mount
    // already undone, is dropped.
    const bool mounted = DETAIL::MountTableOSImpl::findMountedVolume(volumeName, refNum);
    if (state == eMounted && mounted)
        VolumeManager::onVolumeChange(eVolumeAdded, VolumeInfo(volumeName, VolumeInfo::eKindNone, refNum));
    else if (state == eUnmounted && !mounted)
        VolumeManager::onVolumeChange(eVolumeRemoved, VolumeInfo(volumeName, VolumeInfo::eKindNone, 0));
}

bool VolumeManager::init()
{
    if (s_bInit)
        return true;
    s_csVolInfos.init();
    s_csListeners.init();
    s_bInit = true;
    // The list is built when first needed: reading the kernel's mount table and asking sysfs about each
    // disk would take the service's every start ~0.1 ms of kernel time, for a list it reads only for
    // usage statistics.
    {
        AutoLock<CriticalSection> lock(s_csVolInfos);
        s_bScanned = false;
    }
    // Registered last, because a report takes both locks and is ignored while s_bInit is false.
    DeviceNotification::addListener(&s_aDeviceNotificationHelper);
    return true;
}

void VolumeManager::deInit()
{
    if (!s_bInit)
        return;
    // After this no report is under way: removing takes the device-notification lock that every report
    // holds.
    DeviceNotification::removeListener(&s_aDeviceNotificationHelper);
    {
        AutoLock<CriticalSection> lock(s_csVolInfos);
        s_bInit = false;
        s_collVolumeInfos.clear();
        s_bScanned = false;
    }
    {
        AutoLock<CriticalSection> lock(s_csListeners);
        s_collListeners.clear();
    }
    s_csVolInfos.deInit();
    s_csListeners.deInit();
}

bool VolumeManager::rescan()
{
    if (!s_bInit)
        return false;
    AutoLock<CriticalSection> lock(s_csVolInfos);
    return rescanInternal();
}

// The caller must hold s_csVolInfos, as for rescanInternal.
void VolumeManager::scanOnFirstNeed()
{
    if (!s_bScanned)
        rescanInternal();
}

bool VolumeManager::rescanInternal()
{
    // Set before the work, so a scan that finds nothing is not repeated on every query; rescan
    // forces a new one.
    s_bScanned = true;
    s_collVolumeInfos.clear();

    FileName home;
    if (FileManager::getUserHomeDir(home))
    {
        std::string name = home.getFull();
        // Drops the closing separator from the home folder's name before it is stored.
        if (!name.empty() && name.back() == FileName::DIR_SEPARATOR)
            name.pop_back();
        s_collVolumeInfos.emplace_back(std::move(name), VolumeInfo::eKindHome, 0);
    }

    // Appended after the home folder, which therefore has index 0 whenever it is known.
    DETAIL::MountTableOSImpl::appendMountedVolumes(s_collVolumeInfos);
    return !s_collVolumeInfos.empty();
}

unsigned VolumeManager::getNumVolumes()
{
    if (!s_bInit)
        return 0;
    AutoLock<CriticalSection> lock(s_csVolInfos);
    scanOnFirstNeed();
    return static_cast<unsigned>(s_collVolumeInfos.size());
}

bool VolumeManager::getVolumeInfo(unsigned index, VolumeInfo& info)
{
    if (!s_bInit)
        return false;
    AutoLock<CriticalSection> lock(s_csVolInfos);
    scanOnFirstNeed();
    // The list may have changed since the caller asked for the count, so an index below that count
    // can still be refused here.
    if (index >= s_collVolumeInfos.size())
        return false;
    const VolumeInfo& entry = s_collVolumeInfos[index];
    info.m_strName = entry.m_strName;
    info.m_nKind = entry.m_nKind;
    info.m_nRefNum = entry.m_nRefNum;
    return true;
}

void VolumeManager::onVolumeChange(eVolumeChange change, const VolumeInfo& info)
{
    if (!s_bInit)
        return;
    VolumeInfo completed = info;
    {
        AutoLock<CriticalSection> lock(s_csVolInfos);
        // A new volume is not in the list yet, so the list is rebuilt. For a removal the old list
        // is kept, since a fresh scan would no longer hold the volume whose kind and reference
        // number are wanted.
        if (change == eVolumeAdded)
            rescanInternal();
        else
            scanOnFirstNeed();
        const auto it =
            std::find_if(s_collVolumeInfos.begin(), s_collVolumeInfos.end(),
                         [&](const VolumeInfo& entry) { return entry.m_strName == info.m_strName; });
        // If the name is not found, listeners get the details as reported.
        if (it != s_collVolumeInfos.end())
        {
            completed.m_strName = it->m_strName;
            completed.m_nKind = it->m_nKind;
            completed.m_nRefNum = it->m_nRefNum;
            // Erased only after its values were copied, as erasing invalidates the iterator.
            if (change == eVolumeRemoved)
                s_collVolumeInfos.erase(it);
        }
    }

    // The volume lock has been released by now, so a listener can query the volume list without
    // meeting a lock held here.
    AutoLock<CriticalSection> lock(s_csListeners);
    // Goes from the newest entry to the oldest. Entries that a listener appends during its call
    // lie behind the index and are not called for this change.
    for (std::size_t i = s_collListeners.size(); i-- > 0;)
    {
        if (i >= s_collListeners.size())
            continue; // a listener removed entries while it was called
        // A copy, because a listener that adds or removes entries may move or destroy the one in
        // the vector.
        const ListenerEntry entry = s_collListeners[i];
        if (!entry.m_strNameFilter.empty() && entry.m_strNameFilter != completed.m_strName)
            continue;
        // A mask of 0 accepts every kind; otherwise one shared bit is enough, so mask 6 accepts
        // kind 2 but not kind 1.
        if (entry.m_nKindMask != 0 && (entry.m_nKindMask & completed.m_nKind) == 0)
            continue;
        // Removals are reported with reference number 0, so this filter can match them only
        // through the number completed from the list.
        if (entry.m_nRefNumFilter != 0 &&
            entry.m_nRefNumFilter != static_cast<std::uint32_t>(completed.m_nRefNum))
            continue;
        if (entry.m_pListener != nullptr)
            entry.m_pListener->onVolumeChange(change, completed);
    }
}

void VolumeManager::addListener(const ListenerEntry& entry)
{
    if (!s_bInit)
        return;
    {
        // A removal completes its entry from the list: the list must hold what was mounted while the
        // listener listened.
        AutoLock<CriticalSection> lock(s_csVolInfos);
        scanOnFirstNeed();
    }
    AutoLock<CriticalSection> lock(s_csListeners);
    s_collListeners.push_back(entry);
}

void VolumeManager::removeListener(IVolumeListener* listener)
{
    if (!s_bInit)
        return;
    AutoLock<CriticalSection> lock(s_csListeners);
    // Drops every entry of this listener, whatever its filters.
    s_collListeners.erase(std::remove_if(s_collListeners.begin(), s_collListeners.end(),
                                         [&](const ListenerEntry& entry)
                                         { return entry.m_pListener == listener; }),
                          s_collListeners.end());
}

} // namespace VX::GP
