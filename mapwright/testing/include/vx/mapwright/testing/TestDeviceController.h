#pragma once

#include "vx/hwl2/Controller.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace VX::TESTING
{

/// A device client controller whose connection the test sets: `hasConnection` answers the flag and
/// `disconnect` clears it and records the thread it ran on. It talks to no service.
class TestDeviceController : public HWL2::Controller
{
public:
    TestDeviceController();

    bool hasConnection() const override { return m_bConnected.load(); }
    void disconnect() override;
    /// No LEDs: nothing is stored or sent.
    bool setLEDLevelByte(std::uint32_t, std::uint8_t) override { return false; }
    bool updateLEDs(bool) override { return false; }

    void setConnected(bool connected) { m_bConnected.store(connected); }
    /// The threads `disconnect` ran on, in order.
    std::vector<std::thread::id> getDisconnectThreads() const;

protected:
    ~TestDeviceController() override;

private:
    std::atomic<bool> m_bConnected{false};
    mutable std::mutex m_mtxThreads;
    std::vector<std::thread::id> m_vecDisconnectThreads;
};

} // namespace VX::TESTING
