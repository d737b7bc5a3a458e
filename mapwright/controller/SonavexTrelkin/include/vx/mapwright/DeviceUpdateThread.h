#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace VX
{

class SonavexTrelkinModelBase;

/// The keyboard model's worker that carries edited mappings into the keyboard without a submit button:
/// while the keyboard is attached it looks once a second whether the map handler holds unsynced changes
/// and submits them, never sooner than 2 s after the previous submission; asked to, it then commits the
/// standalone default template on the keyboard ('MsD').
///
/// Times are ticks of the monotonic clock (`GP::Timer`), so a test clock drives them; the pause between
/// passes ends early when the worker is asked to end. The thread runs
/// from `onDeviceAvailable(true)` to `onDeviceAvailable(false)` or the destructor, whichever comes first;
/// both join it, so neither may run on the worker itself.
class DeviceUpdateThread
{
public:
    /// The pause between passes, in milliseconds: a wait that ends early when the worker is asked to end,
    /// unless a test paces the worker.
    using tPause = std::function<void(std::uint32_t)>;

    static constexpr std::uint32_t kIdlePauseMS = 1000;
    static constexpr std::uint64_t kMinimumSubmitIntervalNS = 2000000000u;

    explicit DeviceUpdateThread(SonavexTrelkinModelBase& model);
    /// Stops and joins the worker.
    ~DeviceUpdateThread();

    DeviceUpdateThread(const DeviceUpdateThread&) = delete;
    DeviceUpdateThread& operator=(const DeviceUpdateThread&) = delete;

    /// Starts the worker when it does not run and `available`; stops and joins it when it runs and not
    /// `available`; nothing otherwise. A thread that cannot be made throws `std::system_error`.
    void onDeviceAvailable(bool available);
    /// Moves the last submission to the clock's epoch and asks for 'MsD': within one pass pending
    /// changes are submitted at once, then the standalone default is committed.
    void requestCommitDefault();

    bool isRunning() const;
    /// Ticks of the last submission; 0 (the epoch) at first.
    std::uint64_t getLastSubmitTime() const { return m_nLastSubmitTime.load(); }
    /// Replaces the pause between passes; set only while the worker is stopped.
    void setPause(tPause pause);
    /// Whether the worker has been asked to end (a pacing pause may return early then).
    bool isQuitRequested() const { return m_bQuit.load(); }

private:
    void waitForQuit(std::uint32_t ms);
    void runLoop();
    void runPass();

    SonavexTrelkinModelBase& m_rModel;
    /// Guards starting and stopping: the availability signal may come from several threads.
    mutable std::mutex m_mtxState;
    std::thread m_aThread;
    std::atomic<bool> m_bQuit{false};
    std::atomic<bool> m_bRequest{false};
    /// Written by the worker and by `requestCommitDefault` on the main thread.
    std::atomic<std::uint64_t> m_nLastSubmitTime{0};
    bool m_bRunning = false;
    /// Wakes the pause when the worker is asked to end.
    std::mutex m_mtxWake;
    std::condition_variable m_cvWake;
    tPause m_fnPause;
};

} // namespace VX
