#include "ServerWorker.h"

#include <pthread.h>

namespace VX::HWL2::SERVER::DETAIL
{

ServerWorker::ServerWorker() = default;

ServerWorker::~ServerWorker()
{
    shutdown();
}

void ServerWorker::post(tTask task)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        if (!m_bStop)
        {
            startLocked();
            m_deqTasks.push_back(std::move(task));
            m_cv.notify_one();
            return;
        }
    }
    // Too late: released here, outside the lock.
    task = nullptr;
}

void ServerWorker::postAt(tClock::time_point when, tTask task)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    if (m_bStop)
        return;
    startLocked();
    m_mapTimed.emplace(when, std::move(task));
    m_cv.notify_one();
}

void ServerWorker::startLocked()
{
    // The thread starts with the first task: a service that no client asked anything yet has not paid
    // for it, and its start (to the first answer of the main port) does not wait for it.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void ServerWorker::shutdown()
{
    std::multimap<tClock::time_point, tTask> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bStop = true;
        dropped.swap(m_mapTimed);
    }
    m_cv.notify_one();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    dropped.clear();
}

void ServerWorker::run()
{
    ::pthread_setname_np(::pthread_self(), "IPCServerWork");
    std::unique_lock<std::mutex> lock(m_mtx);
    for (;;)
    {
        tTask task;
        if (!m_deqTasks.empty())
        {
            task = std::move(m_deqTasks.front());
            m_deqTasks.pop_front();
        }
        else if (!m_mapTimed.empty() && m_mapTimed.begin()->first <= tClock::now())
        {
            task = std::move(m_mapTimed.begin()->second);
            m_mapTimed.erase(m_mapTimed.begin());
        }
        else if (m_bStop)
            return;
        else
        {
            if (m_mapTimed.empty())
                m_cv.wait(lock);
            else
                m_cv.wait_until(lock, m_mapTimed.begin()->first);
            continue;
        }
        lock.unlock();
        task();
        task = nullptr; // what the task held goes here, outside the lock
        lock.lock();
    }
}

} // namespace VX::HWL2::SERVER::DETAIL
