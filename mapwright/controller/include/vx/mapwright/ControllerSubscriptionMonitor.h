#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VX
{

class Model;

namespace DETAIL
{
class DeviceSubscriptionOSImpl;
}

/// Follows the arrival and removal of devices at the service and hands each change, on its own thread,
/// to the model of the device's product. Its thread also runs the periodic jobs of the editor: every
/// 2.5 s the service check (and a new subscription when the last one failed or dropped, the devices of
/// the dropped one handed on as removed first), and every 3 s
/// the saving of the selected model's configuration when it was modified.
class ControllerSubscriptionMonitor
{
public:
    static constexpr std::uint64_t s_nCycleMS = 200;
    static constexpr std::uint64_t s_nServiceCheckNS = 2500000000ull;
    static constexpr std::uint64_t s_nSaveNS = 3000000000ull;

    /// The model of the selected controller, or null; asked on the monitor thread.
    using tSelectedModel = std::function<Model*()>;
    using tServiceCheck = std::function<void()>;

    explicit ControllerSubscriptionMonitor(tSelectedModel selectedModel);
    /// Stops the thread (`stop`).
    ~ControllerSubscriptionMonitor();
    ControllerSubscriptionMonitor(const ControllerSubscriptionMonitor&) = delete;
    ControllerSubscriptionMonitor& operator=(const ControllerSubscriptionMonitor&) = delete;

    /// Appends the model to the list of models that receive device changes; true.
    bool subscribeModelToNotifications(Model* model);
    /// Removes the model's first occurrence from the list; nothing when it is not listed.
    void unsubscribeModelFromNotifications(Model* model);

    /// What the thread calls every 2.5 s to see that the service runs (the application starts it when
    /// it does not); replaces the one set before.
    void setServiceCheck(tServiceCheck check);

    /// Starts the thread, which subscribes to the devices of every product family and asks the
    /// service for those connected now. Nothing when it runs or was stopped.
    void start();
    /// Drops the subscription (no change arrives after it) and joins the thread; nothing runs or starts
    /// after it. The owner calls it before the models go.
    void stop();
    bool isRunning() const;
    /// Whether the subscription at the service stands.
    bool isSubscribed() const;

    /// Queues a device change and wakes the thread (what the subscription's callbacks call).
    void queueDeviceChange(std::uint32_t productId, const std::string& serialNumber, bool arrival);
    /// Hands the queued changes in order to the models, holding the monitor's mutex, and empties the
    /// queue: each to the first listed model of the change's product id; a model of several units only
    /// when the device id its controller reports (0 when none) equals its instance id.
    void checkDeviceChanges();
    /// Runs the thread's next cycle now.
    void wake();
    /// Cycles the thread has finished.
    std::uint64_t getCycleCount() const;

private:
    struct tDeviceChange
    {
        std::uint32_t m_nProductId;
        std::string m_strSerialNumber;
        bool m_bArrival;
    };

    void run();
    void handleDeviceChanges();
    void runPeriodicJobs(std::uint64_t now);
    void subscribe();
    /// Queues a removal of every device handed on as arrived and not yet as removed.
    void queueRemovalOfDevicesHandedOn();
    Model* findModelForProduct(std::uint32_t productId) const;

    const tSelectedModel m_fnSelectedModel;
    /// Guards the model list, the queue, the hooks and the thread's state.
    mutable std::mutex m_mtx;
    std::condition_variable m_cvWake;
    std::vector<Model*> m_collModels;
    std::vector<tDeviceChange> m_collChanges;
    /// The devices handed on as arrived and not yet as removed: serial number to product id.
    std::map<std::string, std::uint32_t> m_mapHandedOn;
    tServiceCheck m_fnServiceCheck;
    bool m_bWoken = false;
    bool m_bStopping = false;
    bool m_bStopped = false;
    std::uint64_t m_nCycles = 0;
    std::atomic<bool> m_bSubscribed{false};
    /// Used on the monitor thread only.
    std::unique_ptr<DETAIL::DeviceSubscriptionOSImpl> m_pSubscription;
    std::uint64_t m_nLastServiceCheck = 0;
    std::uint64_t m_nLastSave = 0;
    std::thread m_aThread;
};

} // namespace VX
