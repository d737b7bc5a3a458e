/*
 * Reports the end of a connected socket's peer through a callback, using one background thread
 * blocked in epoll. The first `add` starts that thread, which takes a socket's callback out of the
 * map before running it, so it runs once at most. `m_mtx` guards the map, the stop flag and the id
 * of the running report, which together let `remove` know when a callback can no longer run.
 */
#include "Transport/linux/PeerWatch.h"

#include <cerrno>

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace VX::HWL2::DETAIL
{

namespace
{
// Socket ids count up from 1, so 0 is free to mark the wake descriptor; it also means "not
// watched" in `add` and "no report running" in `m_nRunningId`.
constexpr std::uint64_t s_nWakeId = 0;
}

PeerWatch& PeerWatch::get()
{
    static PeerWatch s_aWatch;
    return s_aWatch;
}

PeerWatch::~PeerWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bStop = true;
    }
    // `epoll_wait` has no timeout, so without this write the thread would not see the stop flag
    // and the join would hang.
    if (m_fdWake.valid())
    {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_fdWake.get(), &one, sizeof(one));
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool PeerWatch::startLocked()
{
    // The thread is started last, so a joinable thread implies that both descriptors are ready.
    // After a failure the next `add` tries again from the start.
    if (m_thread.joinable())
        return true;
    m_fdEpoll.reset(::epoll_create1(EPOLL_CLOEXEC));
    m_fdWake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_fdEpoll.valid() || !m_fdWake.valid())
        return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = s_nWakeId;
    if (::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_ADD, m_fdWake.get(), &event) != 0)
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

std::uint64_t PeerWatch::add(int fd, tGone gone)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (m_bStop || !startLocked())
        return 0;
    const std::uint64_t id = m_nNextId++;
    epoll_event event{};
    // Only the peer's end is of interest; replies are read by the sending thread. One report each.
    event.events = EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = id;
    if (::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_ADD, fd, &event) != 0)
        return 0;
    // A report fetched before this line still finds its entry, because `run` needs `m_mtx` to look
    // it up.
    m_mapWatched.emplace(id, std::move(gone));
    return id;
}

void PeerWatch::remove(int fd, std::uint64_t id)
{
    if (id == 0)
        return;
    std::unique_lock<std::mutex> lock(m_mtx);
    ::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_DEL, fd, nullptr);
    m_mapWatched.erase(id);
    // A callback that removes its own socket would otherwise wait for itself to end.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    m_cvDone.wait(lock, [&] { return m_nRunningId != id; });
}

void PeerWatch::run()
{
    ::pthread_setname_np(::pthread_self(), "IPC.PeerWatch");
    epoll_event events[32];
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            if (m_bStop)
                return;
        }
        const int count = ::epoll_wait(m_fdEpoll.get(), events, 32, -1);
        if (count < 0 && errno != EINTR)
            return;
        for (int i = 0; i < count; ++i)
        {
            const std::uint64_t id = events[i].data.u64;
            if (id == s_nWakeId)
            {
                std::uint64_t value = 0;
                [[maybe_unused]] ssize_t got = ::read(m_fdWake.get(), &value, sizeof(value));
                continue;
            }
            tGone gone;
            {
                std::lock_guard<std::mutex> lock(m_mtx);
                const auto found = m_mapWatched.find(id);
                // The event was already fetched when `remove` erased the entry.
                if (found == m_mapWatched.end())
                    continue;
                gone = std::move(found->second);
                m_mapWatched.erase(found);
                // Set under the same lock as the erase, so `remove` either drops the callback
                // unrun or sees it running and waits.
                m_nRunningId = id;
            }
            // Runs without the lock, so the callback may itself call `add` or `remove`.
            gone();
            {
                std::lock_guard<std::mutex> lock(m_mtx);
                m_nRunningId = 0;
            }
            m_cvDone.notify_all();
        }
    }
}

} // namespace VX::HWL2::DETAIL
