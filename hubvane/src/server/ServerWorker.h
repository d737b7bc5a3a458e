#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace VX::HWL2::SERVER::DETAIL
{

/// The IPC server's own thread for work that must not run where it is asked for: releasing a client's
/// connection asked for by that connection's own receive thread, removing a client whose peer went (asked
/// by the port layer's watch thread), and checking at a set time that a client has confirmed. Tasks run
/// in order; a task and what it holds go on this thread. Stopped and joined by `shutdown`, which the
/// owner calls before it goes.
class ServerWorker
{
public:
    using tTask = std::function<void()>;
    using tClock = std::chrono::steady_clock;

    ServerWorker();
    ~ServerWorker();

    ServerWorker(const ServerWorker&) = delete;
    ServerWorker& operator=(const ServerWorker&) = delete;

    /// Runs `task` soon. After `shutdown` the task is released at once, unrun, on the calling thread.
    void post(tTask task);
    /// Runs `task` at `when` (dropped unrun by `shutdown`).
    void postAt(tClock::time_point when, tTask task);
    /// Runs what was posted to run soon, drops the timed tasks, and joins the thread. Idempotent.
    void shutdown();

private:
    /// Starts the thread unless it runs; with `m_mtx` held and before the stop.
    void startLocked();
    void run();

    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::deque<tTask> m_deqTasks;
    std::multimap<tClock::time_point, tTask> m_mapTimed;
    bool m_bStop = false;
    /// Started by the first task; after the stop no task starts it, so `shutdown` reads it unlocked.
    std::thread m_thread;
};

} // namespace VX::HWL2::SERVER::DETAIL
