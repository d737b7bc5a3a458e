/*
 * Watches the mount table on a thread of its own and reports volumes that come and go. The thread
 * sleeps in poll on three handles: one to end it, one for the kernel's change signal and one for a
 * rewritten table file. On a change it reads the table again, compares it with the list from the
 * time before and sends a notification for each difference that has a volume name. start() fills
 * that list before the thread exists; afterwards only the thread uses it until stop() has joined
 * it.
 */
#include "linux/MountWatcherOSImpl.h"

#include "vx/gp/DeviceNotification.h"
#include "vx/gp/ThreadExt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace VX::GP::DETAIL
{
namespace
{

bool sameMount(const MountTableOSImpl::tMount& a, const MountTableOSImpl::tMount& b)
{
    // Both parts count: an id can be used again after an unmount, and a moved mount keeps its id
    // but changes its path.
    return a.m_nMountId == b.m_nMountId && a.m_strMountPoint == b.m_strMountPoint;
}

bool contains(const std::vector<MountTableOSImpl::tMount>& mounts, const MountTableOSImpl::tMount& mount)
{
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const MountTableOSImpl::tMount& other) { return sameMount(other, mount); });
}

void closeHandle(int& handle)
{
    if (handle >= 0)
        ::close(handle);
    // With -1 a second close does nothing, and poll ignores a negative handle.
    handle = -1;
}

} // namespace

bool MountWatcherOSImpl::start()
{
    // Ends an earlier run first; assigning to a std::thread that is still joinable would terminate
    // the program.
    stop();
    m_hWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_hWake < 0)
        return false;

    // Without the change signal or the folder watch the watcher still runs: it then sees nothing.
    m_hChange = ::open(MountTableOSImpl::getChangeSignalPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (m_hChange >= 0)
        drainChangeSignal();

    const std::string table = MountTableOSImpl::getMountInfoPath();
    const std::size_t slash = table.rfind('/');
    // The folder is watched rather than the file, so a new file moved over the table is noticed
    // too. "/tmp/table" gives "/tmp", "/table" gives "/" and "table" gives ".".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : table.substr(0, slash));
    m_strTableName = slash == std::string::npos ? table : table.substr(slash + 1);
    m_hInotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_hInotify >= 0 && ::inotify_add_watch(m_hInotify, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
        closeHandle(m_hInotify);

    // Read after both watches are set up, so a change in between still wakes the thread. If the
    // read fails, the list stays empty.
    MountTableOSImpl::readMounts(m_vecKnown);
    try
    {
        m_aThread = std::thread([this] { run(); });
    }
    catch (const std::system_error&)
    {
        closeAll();
        return false;
    }
    return true;
}

void MountWatcherOSImpl::stop()
{
    if (m_aThread.joinable())
    {
        const std::uint64_t one = 1;
        // Wakes the poll in run(). The handles are closed only after the join, as the thread uses
        // them until then; the watcher thread itself must therefore not call stop().
        while (::write(m_hWake, &one, sizeof one) < 0 && errno == EINTR)
        {
        }
        m_aThread.join();
    }
    closeAll();
    m_vecKnown.clear();
}

void MountWatcherOSImpl::closeAll()
{
    closeHandle(m_hChange);
    closeHandle(m_hInotify);
    closeHandle(m_hWake);
}

void MountWatcherOSImpl::run()
{
    thread_ext::this_thread::setName("VolumeWatcher");
    for (;;)
    {
        pollfd fds[3] = {{m_hWake, POLLIN, 0}, {m_hChange, POLLPRI, 0}, {m_hInotify, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked first, so a stop request wins over a change that is waiting.
        if (fds[0].revents != 0)
            return;
        bool changed = false;
        if (fds[1].revents & (POLLPRI | POLLERR))
        {
            drainChangeSignal();
            changed = true;
        }
        if ((fds[2].revents & POLLIN) && tableFileRewritten())
            changed = true;
        if (changed)
            compareWithKnownTable();
    }
}

void MountWatcherOSImpl::drainChangeSignal()
{
    // The kernel clears the change mark when the file is read again from its start.
    char buffer[4096];
    if (::lseek(m_hChange, 0, SEEK_SET) < 0)
        return;
    while (::read(m_hChange, buffer, sizeof buffer) > 0)
    {
    }
}

bool MountWatcherOSImpl::tableFileRewritten()
{
    alignas(inotify_event) char buffer[4096];
    bool rewritten = false;
    for (;;)
    {
        // The handle does not block, so the loop empties the queue and ends when nothing is left.
        const ssize_t count = ::read(m_hInotify, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= count;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && m_strTableName == event->name)
                rewritten = true;
            // Events vary in size: the name follows the fixed part and takes `len` bytes.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return rewritten;
}

void MountWatcherOSImpl::compareWithKnownTable()
{
    std::vector<MountTableOSImpl::tMount> current;
    // A failed read keeps the old list, so the next comparison covers this change as well.
    if (!MountTableOSImpl::readMounts(current))
        return;
    std::vector<MountTableOSImpl::tMount> known;
    known.swap(m_vecKnown);
    m_vecKnown = current;

    // Unmounts go out before mounts, so a volume replaced at the same path is reported as gone and
    // then as new.
    for (const auto& mount : known)
    {
        if (contains(current, mount))
            continue;
        const std::string name = MountTableOSImpl::volumeNameOf(mount.m_strMountPoint);
        if (!name.empty())
            DeviceNotification::onVolumeChanged(DeviceNotificationListener::eUnmounted, name);
    }
    for (const auto& mount : current)
    {
        if (contains(known, mount))
            continue;
        const std::string name = MountTableOSImpl::volumeNameOf(mount.m_strMountPoint);
        if (!name.empty())
            DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, name);
    }
}

} // namespace VX::GP::DETAIL
