#pragma once

#include "vx/mapwright/ControllerBindings.h"

#include <boost/signals2/signal.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VX
{

class ControllerSubscriptionMonitor;
class IAsynchronousEventListener;
class IController;
class Model;

/// The editor's controllers, one per supported model and unit, in a fixed order, the selected one, and
/// the device monitor that hands device changes to their models. A singleton: `getInstance` creates and
/// publishes it, then the application fills it (`addSupportedControllers`), because the controllers'
/// masters reach the monitor through `getInstance` while they are made. Used on the main thread, except
/// the start-up thread of `startInitControllerAtIndex` or `startInitControllers` and the monitor's thread.
class ControllerManager
{
public:
    /// The service version word the constructor asks for: 'SgV' on the service's main port.
    static constexpr std::uint32_t s_nGetServiceVersion = 0x02536756;

    /// The manager, created on first use.
    static ControllerManager* getInstance();
    /// The manager when it exists, else null; never creates it.
    static ControllerManager* getExistingInstance();
    /// Shuts the manager down and destroys it; a later `getInstance` makes a new one.
    static void releaseInstance();

    /// The service's version word, 0 when the service did not answer.
    std::uint32_t getServiceVersion() const { return m_nServiceVersion.load(); }
    /// Asks the service's version word again when none is known yet (the service was not answering when
    /// the manager was made); any thread.
    void refreshServiceVersion();

    /// Creates the controllers of the supported models whose editors are part of the program, in the
    /// order of their table, one per instance id.
    void addSupportedControllers();
    /// The same for another table; rows without a factory are skipped.
    void addSupportedControllers(const std::vector<tControllerModelBinding>& models);

    unsigned getNumControllers() const { return unsigned(m_collControllers.size()); }
    /// Null out of range.
    IController* getControllerAtIndex(int index) const;
    /// The controller of that name whose model's instance id is `id`; null when none.
    IController* getControllerWithInstanceID(const std::string& name, unsigned id) const;
    /// Null while none is selected.
    IController* getSelectedController() const { return m_pSelected.load(); }
    /// The selected controller's index, -1 while none is selected.
    int getSelectedControllerIndex() const { return m_nSelectedIndex; }
    /// Selects the controller and emits `sigControllerSelected`; nothing out of range or when selected.
    void selectController(unsigned index);
    /// Among enabled controllers the best for the display name (device available 2, equal display name
    /// 1; the first best); index 0 when none scores.
    void selectEnabledController(const std::string& displayName);

    /// Per controller's model: `init`, the listener, `initControllerAndMapping`, `loadFactoryMap`, results
    /// ignored. On the main thread for all.
    void initControllers(IAsynchronousEventListener* listener);
    /// The same for one controller, on the calling thread; nothing out of range.
    void initControllerAtIndex(unsigned index, IAsynchronousEventListener* listener);
    /// Runs `initControllerAtIndex` on a start-up thread, one at a time. False (and nothing runs) while
    /// the one before still works, after `shutdown` or out of range. `finished` (when given) is called
    /// last on the start-up thread, once `isInitControllerRunning` says false.
    bool startInitControllerAtIndex(unsigned index, IAsynchronousEventListener* listener,
                                    std::function<void()> finished = {});
    /// Runs `initControllerAtIndex` for every controller in their order on one start-up thread, one after
    /// the other with no wait between them: `starting(index)` is called on that thread before each,
    /// `finished` (when given) last, once `isInitControllerRunning` says false. `shutdown` stops it after
    /// the controller under way. False (and nothing runs) while a start-up thread works or after
    /// `shutdown`.
    bool startInitControllers(IAsynchronousEventListener* listener, std::function<void(unsigned)> starting,
                              std::function<void()> finished = {});
    /// Whether the start-up thread still works.
    bool isInitControllerRunning() const;
    /// Waits for the start-up thread.
    void joinInitController();
    /// `deInit` on every controller's model.
    void deinitControllers();

    /// Starts the device monitor (subscription and thread); `serviceCheck` runs on its thread every 2.5 s.
    void startDeviceMonitor(std::function<void()> serviceCheck);
    bool subscribeModelToNotifications(Model* model);
    void unsubscribeModelFromNotifications(Model* model);
    ControllerSubscriptionMonitor& getMonitor() const { return *m_pMonitor; }

    /// Drops the monitor's subscription and joins its thread and the start-up thread; none starts after.
    /// Runs again harmlessly; `releaseInstance` calls it before the manager and its controllers go.
    void shutdown();
    bool isShutDown() const;

    boost::signals2::signal<void(IController*)> sigControllerSelected;

private:
    /// Runs `work`, then `finished`, on the start-up thread; false after shutdown or while a run is under
    /// way. Called with `m_mtxStartup` held.
    bool launchStartup(std::function<void()> work, std::function<void()> finished);
    ControllerManager();
    ~ControllerManager();

    static std::mutex& instanceMutex();

    std::atomic<std::uint32_t> m_nServiceVersion{0};
    std::vector<std::unique_ptr<IController>> m_collControllers;
    std::atomic<IController*> m_pSelected{nullptr};
    int m_nSelectedIndex = -1;
    std::unique_ptr<ControllerSubscriptionMonitor> m_pMonitor;
    /// Guards the start-up thread and the shutdown flag.
    mutable std::mutex m_mtxStartup;
    std::thread m_aStartupThread;
    std::shared_ptr<std::atomic<bool>> m_pStartupRunning;
    bool m_bShutDown = false;
    /// Set by `shutdown`; read by a running start-up thread between controllers (it cannot take
    /// `m_mtxStartup`, which the join holds).
    std::atomic<bool> m_bStopStartup{false};

    static std::atomic<ControllerManager*> s_pInstance;
};

} // namespace VX
