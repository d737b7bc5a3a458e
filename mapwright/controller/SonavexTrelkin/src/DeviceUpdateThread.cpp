/*
 * Runs a background loop that carries unsynced model edits to the keyboard, spacing submissions by
 * a minimum interval. Arrival of a device starts the thread; departure or destruction wakes and
 * joins it. Each pass reads the model's state, submits if due, then serves a pending commit
 * request. Atomics carry the request, quit flag and last submission time between threads.
 */
#include "vx/mapwright/DeviceUpdateThread.h"

#include "vx/gp/Timer.h"
#include "vx/mapwright/SonavexTrelkinModelBase.h"

#include <chrono>
#include <utility>

namespace VX
{

DeviceUpdateThread::DeviceUpdateThread(SonavexTrelkinModelBase& model)
    : m_rModel(model), m_fnPause([this](std::uint32_t ms) { waitForQuit(ms); })
{
}

DeviceUpdateThread::~DeviceUpdateThread()
{
    onDeviceAvailable(false);
}

void DeviceUpdateThread::onDeviceAvailable(bool available)
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (available && !m_bRunning)
    {
        m_bQuit.store(false);
        m_bRunning = true;
        try
        {
            m_aThread = std::thread([this]() { runLoop(); });
        }
        catch (...)
        {
            // Without this reset, a failed thread start would count as running and later arrivals
            // would start nothing.
            m_bRunning = false;
            throw;
        }
    }
    else if (!available && m_bRunning)
    {
        {
            // Setting the flag under the wake mutex keeps it from falling between the waiter's
            // check and its sleep, where the notification would be lost.
            std::lock_guard<std::mutex> wake(m_mtxWake);
            m_bQuit.store(true);
        }
        m_cvWake.notify_all();
        if (m_aThread.joinable())
            m_aThread.join();
        m_bQuit.store(false);
        m_bRunning = false;
    }
}

void DeviceUpdateThread::requestCommitDefault()
{
    // Zero makes the elapsed time huge, so pending edits go out in the pass that serves the
    // request. It is stored before the flag that announces it.
    m_nLastSubmitTime.store(0);
    m_bRequest.store(true);
}

bool DeviceUpdateThread::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_bRunning;
}

void DeviceUpdateThread::setPause(tPause pause)
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    m_fnPause = std::move(pause);
}

void DeviceUpdateThread::waitForQuit(std::uint32_t ms)
{
    // Not a fixed delay: an unplug ends the wait at once, so that nobody waits a second for the join.
    std::unique_lock<std::mutex> lock(m_mtxWake);
    m_cvWake.wait_for(lock, std::chrono::milliseconds(ms), [this]() { return m_bQuit.load(); });
}

void DeviceUpdateThread::runLoop()
{
    do
    {
        runPass();
    } while (!m_bQuit.load());
}

void DeviceUpdateThread::runPass()
{
    const bool bPending = m_rModel.isDeviceAvailable() && m_rModel.hasUnsyncedChanges();
    if (!bPending && !m_bRequest.load())
    {
        m_fnPause(kIdlePauseMS);
        return;
    }
    const std::uint64_t now = GP::Timer::getCurrentTicks();
    const std::uint64_t last = m_nLastSubmitTime.load();
    // Clamped because the subtraction is unsigned: now 5 and last 8 give 0, not a wrapped huge
    // value that would pass the interval test.
    const std::uint64_t elapsed = now > last ? now - last : 0;
    bool bSubmitted = false;
    if (m_rModel.isDeviceAvailable() && m_rModel.hasUnsyncedChanges() && elapsed >= kMinimumSubmitIntervalNS)
    {
        m_nLastSubmitTime.store(now);
        m_rModel.submitToDevice();
        bSubmitted = true;
    }
    // Comes after the submission, so pending edits precede the commit; the exchange consumes the
    // request exactly once.
    if (m_bRequest.exchange(false))
    {
        m_rModel.sendCommitDefaultRequest();
        return;
    }
    // Changes wait for the interval: look again after a pause of at most a second.
    if (!bSubmitted)
        m_fnPause(kIdlePauseMS);
}

} // namespace VX
