#pragma once

namespace VX::GP::DETAIL
{

/// A counting semaphore of the operating system, embedded by value in lock records and events so that
/// they need no allocation of their own. Time-outs run on the monotonic clock: a change of the wall clock
/// neither shortens nor stretches a wait. Not copyable; `create` before use, `destroy` after.
class SemaphoreOSImpl
{
public:
    constexpr SemaphoreOSImpl() = default;
    SemaphoreOSImpl(const SemaphoreOSImpl&) = delete;
    SemaphoreOSImpl& operator=(const SemaphoreOSImpl&) = delete;

    bool create(unsigned count);
    void destroy();

    void post();
    /// Waits without limit.
    void wait();
    /// Takes a pending count without waiting.
    bool tryWait();
    /// Waits at most `ms` milliseconds; true when a count was taken.
    bool waitMS(int ms);

private:
    // Storage for the platform's semaphore object (checked against its size in the implementation).
    alignas(8) unsigned char m_aStorage[32] = {};
};

} // namespace VX::GP::DETAIL
