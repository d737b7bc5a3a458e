#include "vx/hwl2/ControllerUpdateThread.h"

#include "vx/gp/Assertion.h"
#include "vx/gp/ThreadExt.h"
#include "vx/gp/Timer.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace VX::HWL2
{

std::atomic<int> ControllerUpdateThread::s_nSynchronousScopes{0};

ControllerUpdateThread::ControllerUpdateThread(ControllerBase* controller) : m_pController(controller)
{
    m_aWakeEvent.create();
}

void ControllerUpdateThread::StopAndDelete::operator()(ControllerUpdateThread* thread) const
{
    if (thread == nullptr)
        return;
    thread->stop();
    delete thread;
}

ControllerUpdateThread::~ControllerUpdateThread()
{
#ifndef NDEBUG
    // A worker still running here would be calling hooks of parts already destroyed.
    VX_ASSERT_MSG(m_bStopped.load() && !m_bStarted.load(),
                  "An update thread is deleted only through its handle");
#endif
    if (m_bStarted.exchange(false))
    {
        stopWorker();
    }
    m_aWakeEvent.destroy();
}

void ControllerUpdateThread::stop()
{
    if (m_bStopped.exchange(true))
        return;
    // Through the most derived override: what a model does when the controller goes away runs before the
    // worker is joined.
    onControllerAvailable(false);
}

void ControllerUpdateThread::onControllerAvailable(bool available)
{
    if (available)
    {
        // After stop() the object is on its way out.
        if (m_bStopped.load())
            return;
        // Before the start: the first pass must find the displays given to this thread.
        if (ControllerBase* controller = m_pController.load())
            m_nScreenHandOffs.store(controller->getScreenHandOffs());
        if (!m_aWakeEvent.isCreated() || m_bStarted.load())
        {
            return;
        }
        // Chosen before the start is seen, so a wake-up from another thread finds the right path.
        m_bSynchronous.store(s_nSynchronousScopes.load() > 0);
        if (m_bStarted.exchange(true))
        {
            return;
        }
        m_nLEDsInvalid.store(1);
        m_nInvalidDisplays.store(1);
        m_nRequestedDelay.store(0);
        m_bQuit.store(false);
        if (m_bSynchronous.load())
        {
            m_bPassAgain.store(false);
            runSynchronously(true);
            return;
        }
        // A wake-up left from the last run must not start a pass before the first real one.
        while (m_aWakeEvent.wait(0))
        {
        }
        m_bWakePending.store(false);
        m_bPassRequested.store(false);
        m_hThread = std::thread([this] { runLoop(); });
    }
    else if (m_bSynchronous.load())
    {
        // A pass running on another thread ends first, as the worker would be joined.
        if (m_idSynchronousPass.load() == std::this_thread::get_id())
        {
            m_bStarted.store(false);
            return;
        }
        std::lock_guard<std::mutex> lock(m_mtxSynchronousPass);
        m_bStarted.store(false);
    }
    else if (m_bStarted.exchange(false))
    {
        stopWorker();
    }
}

void ControllerUpdateThread::beginSynchronousUpdates()
{
    s_nSynchronousScopes.fetch_add(1);
}

void ControllerUpdateThread::endSynchronousUpdates()
{
    s_nSynchronousScopes.fetch_sub(1);
}

void ControllerUpdateThread::runSynchronously(bool starting)
{
    // The request first: whoever runs the passes sees it, whether that is this thread or another.
    (starting ? m_bStartPending : m_bPassAgain).store(true);
    if (m_idSynchronousPass.load() == std::this_thread::get_id())
    {
        return; // asked for inside a pass: runs after it
    }
    for (;;)
    {
        // Never waits for another thread's pass: that pass may need a lock the caller holds (the display
        // data is drawn under the caller's lock). The thread in the pass takes this request on instead.
        std::unique_lock<std::mutex> lock(m_mtxSynchronousPass, std::try_to_lock);
        if (!lock.owns_lock())
        {
            return;
        }
        {
            // Given back however the hooks leave, so this thread's later requests are not taken for
            // nested ones.
            struct tPassOwner
            {
                std::atomic<std::thread::id>& owner;
                ~tPassOwner() { owner.store(std::thread::id()); }
            } passOwner{m_idSynchronousPass};
            m_idSynchronousPass.store(std::this_thread::get_id());
            if (m_bStartPending.exchange(false))
            {
                onThreadStarted();
            }
            while (m_bPassAgain.exchange(false) && m_bStarted.load())
            {
                runPass(true);
            }
        }
        lock.unlock();
        // A request that came in after the last look, while the lock was still held.
        if (!m_bStartPending.load() && !(m_bPassAgain.load() && m_bStarted.load()))
        {
            return;
        }
    }
}

void ControllerUpdateThread::stopWorker()
{
    m_bQuit.store(true);
    m_bWakePending.store(true);
    m_aWakeEvent.signal();
    if (m_hThread.joinable())
    {
        m_hThread.join();
    }
    m_bQuit.store(false);
}

void ControllerUpdateThread::setController(ControllerBase* controller)
{
    if (controller != nullptr)
        m_nScreenHandOffs.store(controller->getScreenHandOffs());
    m_pController.store(controller);
    // A worker pass in flight may still hold the old controller (its screen lock, its LEDs): it ends
    // before this returns, so the old controller may go at once.
    if (m_hThread.joinable() && m_hThread.get_id() != std::this_thread::get_id())
    {
        std::lock_guard<std::mutex> pass(m_mtxWorkerPass);
    }
}

void ControllerUpdateThread::invalidateLEDs()
{
    m_nLEDsInvalid.store(1);
}

void ControllerUpdateThread::invalidateDisplays(std::uint32_t mask)
{
    m_nInvalidDisplays.fetch_or(mask == 0 ? 0xFFFFFFFFu : mask);
}

void ControllerUpdateThread::performPendingUpdates()
{
    if (m_bStarted.load() && (m_nLEDsInvalid.load() != 0 || m_nInvalidDisplays.load() != 0))
    {
        if (m_bSynchronous.load())
        {
            runSynchronously(false);
            return;
        }
        // Seen by a worker still awake after its last pass, which then needs no wake-up.
        m_bPassRequested.store(true);
        if (!m_bWakePending.exchange(true))
            m_aWakeEvent.signal();
    }
}

void ControllerUpdateThread::onThreadDoIdleTasks() {}

bool ControllerUpdateThread::calcUpdateRect(UIA::Picture& shown, const UIA::Picture& next, GP::Rect& changed,
                                            bool copy)
{
    const int width = shown.getWidth();
    const int height = shown.getHeight();
    changed = GP::Rect{width, height, 0, 0};
    std::uint32_t* shownPixels = shown.getPixels();
    const std::uint32_t* nextPixels = next.getPixels();
    if (width <= 0 || height <= 0)
    {
        return false;
    }
    if (next.getWidth() != width || next.getHeight() != height || shownPixels == nullptr ||
        nextPixels == nullptr)
    {
        changed = GP::Rect{0, 0, width, height};
        return true;
    }

    const std::size_t rowBytes = std::size_t(width) * sizeof(std::uint32_t);
    for (int y = 0; y < height; ++y)
    {
        std::uint32_t* shownRow = shownPixels + std::size_t(y) * std::size_t(width);
        const std::uint32_t* nextRow = nextPixels + std::size_t(y) * std::size_t(width);
        if (std::memcmp(shownRow, nextRow, rowBytes) == 0)
        {
            continue;
        }
        int first = 0;
        while (shownRow[first] == nextRow[first])
        {
            ++first;
        }
        int last = width - 1;
        while (shownRow[last] == nextRow[last])
        {
            --last;
        }
        changed.x1 = std::min(changed.x1, first);
        changed.x2 = std::max(changed.x2, last + 1);
        changed.y1 = std::min(changed.y1, y);
        changed.y2 = std::max(changed.y2, y + 1);
        if (copy)
        {
            std::memcpy(shownRow + first, nextRow + first,
                        std::size_t(last + 1 - first) * sizeof(std::uint32_t));
        }
    }
    return changed.x1 < changed.x2 && changed.y1 < changed.y2;
}

void ControllerUpdateThread::runLoop()
{
    thread_ext::this_thread::setName("ControllerUpdater");
    {
        // The start reads the controller's settings like a pass does: a controller swapped meanwhile
        // waits for it, so the old one is never read after `setController` returned.
        std::lock_guard<std::mutex> pass(m_mtxWorkerPass);
        onThreadStarted();
    }
    const auto frame = std::chrono::milliseconds(s_nFrameMS);
    auto lastPass = std::chrono::steady_clock::now() - frame;
    do
    {
        m_aWakeEvent.wait();
        // Woken: passes follow one a frame for as long as callers ask for them. The wake-up stays
        // pending meanwhile, so a burst of control events costs its callers one system call (the first
        // event's), not one after every pass; the worker goes back to sleep after a frame without a
        // request.
        bool woken = true;
        while (!m_bQuit.load())
        {
            // Requests made during the wait for the frame join this pass.
            const auto due = lastPass + frame;
            if (std::chrono::steady_clock::now() < due)
            {
                std::this_thread::sleep_until(due);
            }
            if (m_bQuit.load())
            {
                break;
            }
            if (!m_bPassRequested.exchange(false) && !woken)
            {
                // Cleared before the last look: a request made after it sends a wake-up of its own.
                m_bWakePending.store(false);
                if (!m_bPassRequested.exchange(false))
                {
                    break;
                }
                // A request came in between; a wake-up it sent lets the next wait pass at once.
                m_bWakePending.store(true);
            }
            woken = false;
            lastPass = std::chrono::steady_clock::now();
            std::lock_guard<std::mutex> pass(m_mtxWorkerPass);
            runPass(false);
        }
    } while (!m_bQuit.load());
}

void ControllerUpdateThread::runPass(bool synchronous)
{
    // A delay requested while sleeping adds another sleep.
    for (std::uint32_t delay = m_nRequestedDelay.exchange(0); delay != 0;
         delay = m_nRequestedDelay.exchange(0))
    {
        if (synchronous)
        {
            GP::Timer::sleepMS(delay);
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
    }
    if (m_nLEDsInvalid.exchange(0) != 0)
    {
        if (ControllerBase* controller = m_pController.load())
        {
            controller->updateLEDs(true);
        }
    }
    const std::uint32_t mask = m_nInvalidDisplays.exchange(0);
    if (mask != 0)
    {
        // Worker passes of a device's screen threads take turns. A synchronous pass runs on its caller's
        // thread, which may hold the display data it is about to draw, so it takes no turn: its callers
        // already order it, and taking the lock there would invert the order with the worker passes.
        std::unique_lock<std::recursive_mutex> screens;
        ControllerBase* controller = m_pController.load();
        if (controller != nullptr && !synchronous)
        {
            screens = std::unique_lock<std::recursive_mutex>(controller->getScreenPassMutex());
        }
        // Stopped meanwhile (its owner lost the device or the focus), or the displays were handed to
        // another client's screen since this thread was given them (its client hears of the loss only
        // later, on its own delivery thread): the displays belong to another thread by now, so nothing
        // more is drawn. The hand-off is read under the pass lock: a pass that still saw the displays as
        // its own ends before the next holder's first pass begins.
        const bool handedOff =
            controller != nullptr && controller->getScreenHandOffs() != m_nScreenHandOffs.load();
        if (!handedOff && (synchronous || !m_bQuit.load()))
        {
            drawDisplays(mask);
        }
    }
    onThreadDoIdleTasks();
}

} // namespace VX::HWL2
