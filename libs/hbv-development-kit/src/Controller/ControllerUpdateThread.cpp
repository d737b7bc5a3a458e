#include "vx/hwl2/ControllerUpdateThread.h"

#include "vx/gp/ThreadExt.h"
#include "vx/hwl2/ControllerBase.h"

#include <chrono>

namespace VX::HWL2
{

ControllerUpdateThread::ControllerUpdateThread(ControllerBase* controller) : m_pController(controller)
{
    m_aWakeEvent.create();
}

ControllerUpdateThread::~ControllerUpdateThread()
{
    if (m_bStarted.exchange(false))
    {
        stopWorker();
    }
    m_aWakeEvent.destroy();
}

void ControllerUpdateThread::onControllerAvailable(bool available)
{
    if (available)
    {
        if (!m_aWakeEvent.isCreated() || m_bStarted.exchange(true))
        {
            return;
        }
        m_nLEDsInvalid.store(1);
        m_nInvalidDisplays.store(1);
        m_nRequestedDelay.store(0);
        m_bQuit.store(false);
        // A wake-up left from the last run must not start a pass before the first real one.
        while (m_aWakeEvent.wait(0))
        {
        }
        m_hThread = std::thread([this] { runLoop(); });
    }
    else if (m_bStarted.exchange(false))
    {
        stopWorker();
    }
}

void ControllerUpdateThread::stopWorker()
{
    m_bQuit.store(true);
    m_aWakeEvent.signal();
    if (m_hThread.joinable())
    {
        m_hThread.join();
    }
    m_bQuit.store(false);
}

void ControllerUpdateThread::setController(ControllerBase* controller)
{
    m_pController.store(controller);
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
        m_aWakeEvent.signal();
    }
}

void ControllerUpdateThread::onThreadDoIdleTasks() {}

void ControllerUpdateThread::runLoop()
{
    thread_ext::this_thread::setName("ControllerUpdater");
    onThreadStarted();
    do
    {
        m_aWakeEvent.wait();
        if (m_bQuit.load())
        {
            break;
        }
        // A delay requested while sleeping adds another sleep.
        for (std::uint32_t delay = m_nRequestedDelay.exchange(0); delay != 0;
             delay = m_nRequestedDelay.exchange(0))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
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
            drawDisplays(mask);
        }
        onThreadDoIdleTasks();
    } while (!m_bQuit.load());
}

} // namespace VX::HWL2
