#pragma once

namespace VX::UIA
{

/// Tells the application about system sleep and wake (`onSystemSleep`, `onSystemWake`): systemd-logind's
/// "PrepareForSleep" on the system bus, delivered on the main loop. It never delays sleep. Without a
/// system bus it stays silent.
class PowerManager
{
public:
    PowerManager();
    ~PowerManager();
    PowerManager(const PowerManager&) = delete;
    PowerManager& operator=(const PowerManager&) = delete;

    bool isRegistered() const { return m_pConnection != nullptr; }

private:
    void* m_pConnection = nullptr;
    unsigned m_nSubscription = 0;
};

} // namespace VX::UIA
