#pragma once

#include "vx/gp/HEvent.h"
#include "vx/gp/Rect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2
{

class ControllerBase;

/// The thread that pushes a controller's LED levels and redraws its displays away from the callers'
/// threads. Callers only mark what is invalid (`invalidateLEDs`, `invalidateDisplays`) and wake the
/// thread (`performPendingUpdates`); the thread, named "ControllerUpdater", then calls the controller's
/// `updateLEDs(true)` and its own `drawDisplays(mask)`.
///
/// The marks are atomic and set from any thread; only the worker clears them, each with one exchange,
/// so no mark is lost. Marks set while a pass runs wait for the next request. A wake-up already on its
/// way is not sent again, the worker starts at most one pass per frame (`s_nFrameMS`) and stays awake
/// for a frame after each pass, taking the requests made meanwhile without a wake-up: a burst of
/// control events costs the callers no system call after the first and the device one redraw per frame.
///
/// The worker calls hooks of the derived classes, so it must be joined while the whole object is intact:
/// owners hold these threads through a `tHandle` (made by `make`), whose deleter calls `stop()` on the
/// complete object before deleting it. The destructors are protected so that nothing deletes one
/// otherwise, and the base destructor checks that `stop()` ran.
class ControllerUpdateThread
{
public:
    /// The deleter of the owners' handles: stops, then deletes.
    struct StopAndDelete
    {
        void operator()(ControllerUpdateThread* thread) const;
    };
    template <class T>
    using tHandle = std::unique_ptr<T, StopAndDelete>;

    /// A new thread of class T, held by a handle.
    template <class T, class... Args>
    static tHandle<T> make(Args&&... args)
    {
        return tHandle<T>(new T(std::forward<Args>(args)...));
    }

    explicit ControllerUpdateThread(ControllerBase* controller);

    /// The shortest time between the starts of two worker passes.
    static constexpr std::uint32_t s_nFrameMS = 16;

    ControllerUpdateThread(const ControllerUpdateThread&) = delete;
    ControllerUpdateThread& operator=(const ControllerUpdateThread&) = delete;

    /// True starts the thread once (with the LEDs and display 0 marked); false stops it and joins the
    /// worker. Repeated calls with the same value do nothing, except that true always makes the device's
    /// displays this thread's again (after a hand-off to another client's screen it draws nothing until
    /// then). Not to be called from the worker.
    virtual void onControllerAvailable(bool available);
    virtual void setController(ControllerBase* controller);

    /// The end of the thread's life, on the complete object: what the derived classes do when the
    /// controller goes away (storing changed settings) runs, then the worker is joined. Later calls do
    /// nothing; nothing may start the thread again. The handle calls it; not to be called from the worker.
    void stop();
    bool isStopped() const { return m_bStopped.load(); }

    /// Marks the LEDs invalid; does not wake the thread.
    void invalidateLEDs();
    /// Adds displays to the invalid ones (bit n = display n; 0 = all displays); does not wake the thread.
    void invalidateDisplays(std::uint32_t mask);
    /// Asks for a pass when the thread runs and something is invalid; wakes the thread when it sleeps.
    void performPendingUpdates();

    /// The smallest rectangle (x2, y2 exclusive) covering every pixel where `next` differs from
    /// `shown`; (width, height, 0, 0) and false when none differs. With `copy` the differing pixels of
    /// `next` are written into `shown`, which then equals `next`. Both pictures must have the shown
    /// picture's size; when they do not, nothing is compared or copied and the whole shown picture
    /// counts as changed.
    static bool calcUpdateRect(UIA::Picture& shown, const UIA::Picture& next, GP::Rect& changed, bool copy);

    bool isStarted() const { return m_bStarted.load(); }
    ControllerBase* getController() const { return m_pController.load(); }

    /// For tests (`TESTING::ScopedSynchronousUpdates`): while at least one begin is not yet ended, a
    /// thread started from then on runs no worker for as long as it runs: `onThreadStarted` runs at once
    /// on the thread that starts it, and each `performPendingUpdates` runs the pass at once on the calling
    /// thread (a requested delay through `GP::Timer::sleepMS`). A pass asked for inside a pass runs after
    /// it, on the same thread; one asked for while another thread runs a pass is run by that thread next,
    /// as the worker would run it, so no caller ever waits for another's pass.
    static void beginSynchronousUpdates();
    static void endSynchronousUpdates();
    bool isSynchronous() const { return m_bSynchronous.load(); }

protected:
    /// Only the handle deletes a thread, after `stop()`.
    virtual ~ControllerUpdateThread();

    /// Runs first on the new thread.
    virtual void onThreadStarted() = 0;
    /// Runs at the end of every pass; nothing by default.
    virtual void onThreadDoIdleTasks();
    /// Redraws the displays in mask.
    virtual void drawDisplays(std::uint32_t mask) = 0;

    /// Makes the thread pause this many milliseconds before its next update pass.
    void setRequestedDelay(std::uint32_t ms) { m_nRequestedDelay.store(ms); }

private:
    void runLoop();
    void stopWorker();
    /// One pass: the requested delay, the LEDs, the displays, the idle tasks.
    void runPass(bool synchronous);
    /// The synchronous stand-in for the worker: `onThreadStarted` when `starting`, then the passes asked for.
    void runSynchronously(bool starting);

    std::atomic<ControllerBase*> m_pController;
    std::thread m_hThread;
    GP::HEvent m_aWakeEvent;
    std::atomic<bool> m_bQuit{false};
    /// Set by the wake-up sent; stays set while the worker, awake, passes once a frame on requests;
    /// cleared when it goes back to sleep.
    std::atomic<bool> m_bWakePending{false};
    /// Set by every `performPendingUpdates` with marks, taken by the worker before its pass.
    std::atomic<bool> m_bPassRequested{false};
    std::atomic<std::uint32_t> m_nLEDsInvalid{0};
    std::atomic<std::uint32_t> m_nInvalidDisplays{0};
    std::atomic<std::uint32_t> m_nRequestedDelay{0};
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bStopped{false};
    /// The controller's screen hand-off count when the displays were last given to this thread.
    std::atomic<std::uint64_t> m_nScreenHandOffs{0};

    std::atomic<bool> m_bSynchronous{false};
    std::mutex m_mtxSynchronousPass;
    /// Held by the worker for each pass, so that a controller swap can wait for the pass in flight.
    std::mutex m_mtxWorkerPass;
    std::atomic<std::thread::id> m_idSynchronousPass{};
    std::atomic<bool> m_bPassAgain{false};
    std::atomic<bool> m_bStartPending{false};
    static std::atomic<int> s_nSynchronousScopes;
};

} // namespace VX::HWL2
