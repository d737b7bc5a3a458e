#pragma once

#include <functional>
#include <memory>

namespace VX::HBV1
{

/// The service's main loop on the main thread: it carries the signal socket, the power notifications and
/// the USB arrivals, removals and HID input reports (it is the thread's `HWL2::RunLoop`),
/// and runs until `stop`. The event machinery stays inside the Linux sources.
class MainRunLoop
{
public:
    class OSImpl;

    MainRunLoop();
    ~MainRunLoop();
    MainRunLoop(const MainRunLoop&) = delete;
    MainRunLoop& operator=(const MainRunLoop&) = delete;

    /// Runs handlers on the calling thread until `stop` is called.
    void run();
    /// Ends `run`; may be called from a handler or another thread.
    void stop();
    /// Runs `function` on the loop's thread.
    void post(std::function<void()> function);

    OSImpl& getImpl() { return *m_pImpl; }

private:
    std::unique_ptr<OSImpl> m_pImpl;
};

} // namespace VX::HBV1
