#pragma once

#include "vx/gp/UniqueFd.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace VX::HWL2::DETAIL
{

/// One thread per process that watches connected send sockets for their peer going away (the
/// receiving process ended or closed its port), so a gone client is noticed without a send failing.
/// Each watched socket is reported at most once.
class PeerWatch
{
public:
    using tGone = std::function<void()>;

    static PeerWatch& get();

    /// Watches `fd` until `remove`; 0 when it cannot be watched. `gone` runs on the watch thread.
    std::uint64_t add(int fd, tGone gone);
    /// Stops watching (before the socket is closed). Waits for a report of this socket that is running,
    /// unless called from that very report.
    void remove(int fd, std::uint64_t id);

    ~PeerWatch();
    PeerWatch(const PeerWatch&) = delete;
    PeerWatch& operator=(const PeerWatch&) = delete;

private:
    PeerWatch() = default;
    bool startLocked();
    void run();

    std::mutex m_mtx;
    std::condition_variable m_cvDone;
    std::map<std::uint64_t, tGone> m_mapWatched;
    std::uint64_t m_nNextId = 1;
    std::uint64_t m_nRunningId = 0;
    GP::UniqueFd m_fdEpoll;
    GP::UniqueFd m_fdWake;
    bool m_bStop = false;
    std::thread m_thread;
};

} // namespace VX::HWL2::DETAIL
