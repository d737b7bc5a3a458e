#pragma once

#include <functional>
#include <memory>

namespace VX::HBV1
{

class MainRunLoop;

/// System sleep and wake for the service: listens to the login manager's "PrepareForSleep" signal on the
/// system bus, holding a delay inhibitor so that the devices are suspended before the system sleeps.
/// Both callbacks run on the main loop.
class PowerMonitor
{
public:
    using tCallback = std::function<void()>;

    PowerMonitor(MainRunLoop& loop, tCallback onSleep, tCallback onWake);
    ~PowerMonitor();
    PowerMonitor(const PowerMonitor&) = delete;
    PowerMonitor& operator=(const PowerMonitor&) = delete;

    /// Connects to the system bus; false when there is none (the service then runs without sleep handling).
    bool start();
    void stop();

    /// The reaction to "PrepareForSleep": before sleep the devices are suspended and then the delay
    /// inhibitor is released, which lets the system go on; after wake they are resumed and a new
    /// inhibitor is taken.
    void onPrepareForSleep(bool bSleeping);

    bool holdsInhibitor() const;

private:
    class OSImpl;
    std::unique_ptr<OSImpl> m_pImpl;
    tCallback m_fnSleep;
    tCallback m_fnWake;
};

} // namespace VX::HBV1
