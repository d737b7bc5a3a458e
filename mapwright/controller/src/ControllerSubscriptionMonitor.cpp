/*
 * A background thread subscribes to device notifications and passes arrivals and removals to the
 * registered models. Notifications are only queued under m_mtx; each turn of the thread hands the
 * queue to the models, then runs the timed jobs without holding the mutex: the service check with
 * resubscription, and saving the selected model's map. start() launches the thread at most once,
 * and stop() ends it for good.
 */
#include "vx/mapwright/ControllerSubscriptionMonitor.h"

#include "linux/DeviceSubscriptionOSImpl.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/Timer.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/Model.h"

#include <algorithm>
#include <chrono>

namespace VX
{

ControllerSubscriptionMonitor::ControllerSubscriptionMonitor(tSelectedModel selectedModel)
    : m_fnSelectedModel(std::move(selectedModel))
{
}

ControllerSubscriptionMonitor::~ControllerSubscriptionMonitor()
{
    // The thread works on this object's members, so it has to be joined before they are destroyed.
    stop();
}

bool ControllerSubscriptionMonitor::subscribeModelToNotifications(Model* model)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // Models are not owned: each has to unsubscribe before it is destroyed.
    m_collModels.push_back(model);
    return true;
}

void ControllerSubscriptionMonitor::unsubscribeModelFromNotifications(Model* model)
{
    // handleDeviceChanges() calls the models under this mutex, so unsubscribing from another
    // thread waits until a hand-over in progress is done.
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto found = std::find(m_collModels.begin(), m_collModels.end(), model);
    if (found != m_collModels.end())
        m_collModels.erase(found);
}

void ControllerSubscriptionMonitor::setServiceCheck(tServiceCheck check)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_fnServiceCheck = std::move(check);
}

void ControllerSubscriptionMonitor::start()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // m_bStopped is never cleared, so a start() after stop() does nothing.
    if (m_aThread.joinable() || m_bStopped)
        return;
    // The periods count from here, not from whenever the thread gets going.
    m_nLastServiceCheck = m_nLastSave = GP::Timer::getCurrentTicks();
    m_aThread = std::thread([this] { run(); });
}

void ControllerSubscriptionMonitor::stop()
{
    std::thread thread;
    {
        // The handle is moved out under the mutex but joined without it, because run() needs m_mtx
        // to finish. A second stop() finds an empty handle and skips the join.
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bStopped = true;
        m_bStopping = true;
        thread.swap(m_aThread);
    }
    m_cvWake.notify_all();
    // The thread drops the subscription on its way out, so no change arrives after the join.
    if (thread.joinable())
        thread.join();
}

bool ControllerSubscriptionMonitor::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_aThread.joinable();
}

bool ControllerSubscriptionMonitor::isSubscribed() const
{
    return m_bSubscribed.load();
}

void ControllerSubscriptionMonitor::queueDeviceChange(std::uint32_t productId,
                                                      const std::string& serialNumber, bool arrival)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_collChanges.push_back({productId, serialNumber, arrival});
        // The flag keeps the wake-up when the thread is busy with its timed jobs: its next wait
        // sees the flag and returns at once.
        m_bWoken = true;
    }
    m_cvWake.notify_all();
}

void ControllerSubscriptionMonitor::checkDeviceChanges()
{
    // Runs the queue on the caller's thread; the mutex ensures that each change is handled once,
    // here or by the monitor thread.
    std::lock_guard<std::mutex> lock(m_mtx);
    handleDeviceChanges();
}

void ControllerSubscriptionMonitor::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bWoken = true;
    }
    m_cvWake.notify_all();
}

std::uint64_t ControllerSubscriptionMonitor::getCycleCount() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // Counts finished turns. If it reads 5 at a wake(), turn 6 may already be past the queue, so
    // only 7 proves that a whole turn ran afterwards.
    return m_nCycles;
}

Model* ControllerSubscriptionMonitor::findModelForProduct(std::uint32_t productId) const
{
    // The caller holds m_mtx. The first match in order of registration wins.
    for (Model* model : m_collModels)
    {
        if (model->getUSBProductID() != productId)
            continue;
        if (model->getSupportedControllerDevices() < 2)
            return model;
        // Of several units, the master (instance 0, never connected) and the instance whose unit
        // carries its id.
        std::uint8_t deviceId = 0;
        // The local shared pointer keeps the controller alive while its id is read.
        const std::shared_ptr<HWL2::Controller> shared = model->getControllerPointer();
        const HWL2::Controller* controller = shared ? shared.get() : model->getController();
        if (controller == nullptr || !controller->getDeviceID(deviceId))
            deviceId = 0;
        // With instances 0 and 1 both unconnected, the id stays 0, so instance 0 matches and
        // instance 1 is passed over.
        if (deviceId == model->getModelInstanceID())
            return model;
    }
    return nullptr;
}

void ControllerSubscriptionMonitor::handleDeviceChanges()
{
    // The models run the changes holding the mutex; a change they queue meanwhile waits for the next turn.
    std::vector<tDeviceChange> changes;
    changes.swap(m_collChanges);
    for (const tDeviceChange& change : changes)
    {
        Model* model = findModelForProduct(change.m_nProductId);
        // A change without a matching model is dropped, not kept for a model registered later.
        if (model == nullptr)
            continue;
        if (change.m_bArrival)
        {
            // Remembered by serial number, so that a lost subscription can be answered with a
            // removal for this unit.
            m_mapHandedOn[change.m_strSerialNumber] = change.m_nProductId;
            model->onDeviceAdded(change.m_strSerialNumber);
        }
        else
        {
            m_mapHandedOn.erase(change.m_strSerialNumber);
            model->onDeviceRemoved(change.m_strSerialNumber);
        }
    }
}

void ControllerSubscriptionMonitor::queueRemovalOfDevicesHandedOn()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // Queued before the new subscription's arrivals, so a unit still plugged leaves and comes back in
    // that order.
    for (const auto& [serialNumber, productId] : m_mapHandedOn)
        m_collChanges.push_back({productId, serialNumber, false});
    if (!m_mapHandedOn.empty())
        m_bWoken = true;
    // Cleared, so another failed check before new arrivals does not queue the same removals twice.
    m_mapHandedOn.clear();
}

void ControllerSubscriptionMonitor::subscribe()
{
    // Runs on the monitor thread only, which is why m_pSubscription needs no mutex. The object is
    // kept after a failure and reused for the next try.
    if (!m_pSubscription)
        m_pSubscription = std::make_unique<DETAIL::DeviceSubscriptionOSImpl>(
            [this](std::uint32_t productId, const std::string& serial, bool arrival)
            { queueDeviceChange(productId, serial, arrival); });
    const bool subscribed = m_pSubscription->subscribe();
    // Logged only when the state changes, since a failing subscription is retried at every service
    // check.
    if (subscribed != m_bSubscribed.load() && GP::DebugTrace::isGroupEnabled("HWL.Controller"))
        GP::DebugTrace::printLine("HWL.Controller", subscribed ? "Subscribed to device notifications"
                                                               : "No device notifications");
    m_bSubscribed.store(subscribed);
}

void ControllerSubscriptionMonitor::runPeriodicJobs(std::uint64_t now)
{
    if (now - m_nLastServiceCheck >= s_nServiceCheckNS)
    {
        m_nLastServiceCheck = now;
        // Called from a copy, so the check runs without m_mtx and may itself use methods that lock
        // it.
        tServiceCheck check;
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            check = m_fnServiceCheck;
        }
        if (check)
            check();
        if (!m_pSubscription || !m_pSubscription->isSubscribed())
        {
            // A service that went took its devices with it: the models let them go, and the next
            // service reports those still plugged as arrivals, which the models then connect to anew.
            // Otherwise a unit still plugged would stay on the controller whose connection died.
            queueRemovalOfDevicesHandedOn();
            subscribe();
        }
    }
    if (now - m_nLastSave >= s_nSaveNS)
    {
        // Set whether or not a save follows: a map that is not saved now waits another full
        // period.
        m_nLastSave = now;
        Model* model = m_fnSelectedModel ? m_fnSelectedModel() : nullptr;
        if (model != nullptr && model->isDeviceEnabled() && model->getMap()->needsMapSaving())
            model->getMap()->saveDefaultConfiguration();
    }
}

void ControllerSubscriptionMonitor::run()
{
    // Called before locking, because a notification delivered during the call needs m_mtx in
    // queueDeviceChange().
    subscribe();
    std::unique_lock<std::mutex> lock(m_mtx);
    while (!m_bStopping)
    {
        // A timeout also leads to a full turn, so the timed jobs run without any notification, at
        // most about one cycle late plus the time the turn's work takes.
        m_cvWake.wait_for(lock, std::chrono::milliseconds(s_nCycleMS),
                          [this] { return m_bWoken || m_bStopping; });
        if (m_bStopping)
            break;
        // Cleared before the work, so a change queued during the timed jobs sets it again and is
        // not slept over.
        m_bWoken = false;
        handleDeviceChanges();
        lock.unlock();
        runPeriodicJobs(GP::Timer::getCurrentTicks());
        lock.lock();
        ++m_nCycles;
    }
    lock.unlock();
    if (m_pSubscription)
        m_pSubscription->drop();
    m_pSubscription.reset();
    m_bSubscribed.store(false);
}

} // namespace VX
