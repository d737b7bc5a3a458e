#pragma once

#include "vx/hbv1/testing/FakeClientManager.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/testing/LoopbackMIDI.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{
class HIDController;
}

namespace VX::HBV1::TESTING
{

/// A model controller on a virtual HID device, as the service runs it: the device plugged on a virtual
/// bus, the controller built, given a fake client manager and its built-in clients, connected; its
/// virtual MIDI port on the loopback MIDI system (which records what the port sends); input reports
/// pushed and delivered on the rig's main loop, which runs until idle after each step.
class HIDModelRig
{
public:
    HIDModelRig();
    ~HIDModelRig();
    HIDModelRig(const HIDModelRig&) = delete;
    HIDModelRig& operator=(const HIDModelRig&) = delete;

    /// Plugs the model's device with the maker's vendor id.
    HWL2::USBDeviceOSHandle plug(std::uint16_t productId, const std::string& serial,
                                 std::uint16_t version = 0x0100);
    /// `init`, the client manager, the built-in clients and the first focus choice, as the device class does.
    void attach(std::shared_ptr<HWL2::SERVER::HIDController> controller);
    /// Connects the controller to the plugged device; then runs the loop until idle.
    bool connect();
    void disconnect();

    /// An input report (id byte first) delivered to the controller; then runs the loop until idle.
    bool pushInput(std::vector<std::uint8_t> bytes);
    /// The answer of a synchronous read of input report `id` (data without the id).
    void setInputReport(std::uint8_t id, std::vector<std::uint8_t> bytes);
    void setFeatureReport(std::uint8_t id, std::vector<std::uint8_t> bytes);
    /// `HWL2::TESTING::fVirtualFailure` bits.
    void setFailures(std::uint32_t failures);
    void runUntilIdle();

    /// The data of every output report of this id written so far, oldest first.
    std::vector<std::vector<std::uint8_t>> getOutputReports(std::uint8_t id) const;
    /// The ids of the feature reports written so far, oldest first.
    std::vector<std::uint8_t> getFeatureReportIds() const;
    void clearWrites();

    HWL2::TESTING::VirtualUSBBus& getBus() const { return m_aBackend.getBus(); }
    HWL2::TESTING::LoopbackMIDI& getMidi() { return m_aMidi; }
    FakeClientManager& getClients() { return *m_pClients; }
    HWL2::USBDeviceOSHandle getHandle() const { return m_nHandle; }

private:
    boost::asio::io_context m_aLoop;
    HWL2::RunLoop::tCurrentScope m_aScope{m_aLoop};
    HWL2::TESTING::ScopedVirtualUSBBackend m_aBackend;
    HWL2::TESTING::LoopbackMIDI m_aMidi;
    HWL2::TESTING::ScopedLoopbackMIDI m_aMidiScope{m_aMidi};
    std::shared_ptr<FakeClientManager> m_pClients;
    std::shared_ptr<HWL2::SERVER::HIDController> m_pController;
    HWL2::USBDeviceOSHandle m_nHandle = 0;
};

} // namespace VX::HBV1::TESTING
