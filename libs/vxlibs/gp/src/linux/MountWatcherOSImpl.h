#pragma once

#include "linux/MountTableOSImpl.h"

#include <thread>
#include <vector>

namespace VX::GP::DETAIL
{

/// Watches the mount table on a thread of its own and reports each change to `DeviceNotification`:
/// unmounts first, then mounts, each with the volume name of its mount point. The kernel signals a change
/// of the table with POLLPRI on /proc/self/mounts; a mount table that is an ordinary file (tests) is
/// watched for being rewritten instead (inotify on its folder).
class MountWatcherOSImpl
{
public:
    MountWatcherOSImpl() = default;
    ~MountWatcherOSImpl() { stop(); }
    MountWatcherOSImpl(const MountWatcherOSImpl&) = delete;
    MountWatcherOSImpl& operator=(const MountWatcherOSImpl&) = delete;

    /// Takes the current table as the known one and starts the thread; false when it cannot.
    bool start();
    /// Wakes the thread, joins it and closes every descriptor.
    void stop();

private:
    void run();
    void drainChangeSignal();
    bool tableFileRewritten();
    void compareWithKnownTable();
    void closeAll();

    int m_hChange = -1;
    int m_hInotify = -1;
    int m_hWake = -1;
    std::string m_strTableName;
    std::vector<MountTableOSImpl::tMount> m_vecKnown;
    std::thread m_aThread;
};

} // namespace VX::GP::DETAIL
