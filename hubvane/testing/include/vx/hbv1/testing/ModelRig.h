#pragma once

#include "vx/hbv1/testing/FakeClientManager.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/testing/LoopbackMIDI.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{
class ControllerBase;
class FX2Controller;
class HIDController;
} // namespace VX::HWL2::SERVER

namespace VX::HBV1::TESTING
{

/// A model controller as the service runs it, for tests of the model servers: built, given a fake client
/// manager and its built-in clients, connected to its device; its virtual MIDI port on the loopback MIDI
/// system (which records what the port sends); device events delivered on the rig's main loop, which runs
/// until idle after each step. The device layer is the derived rig's.
class ModelRig
{
public:
    virtual ~ModelRig();
    ModelRig(const ModelRig&) = delete;
    ModelRig& operator=(const ModelRig&) = delete;

    /// `init`, the client manager, the built-in clients and the first focus choice, as the device class does.
    void attach(std::shared_ptr<HWL2::SERVER::ControllerBase> controller);
    /// Connects the controller to the plugged device; then runs the loop until idle.
    bool connect();
    void disconnect();
    /// Lets go of the controller as a device class does when its unit goes: the built-in clients, then the
    /// rig's handle, with the device still connected and the workers running; the handle's deleter stops it.
    void drop();
    void runUntilIdle();

    HWL2::TESTING::LoopbackMIDI& getMidi() { return m_aMidi; }
    FakeClientManager& getClients() { return *m_pClients; }
    HWL2::USBDeviceOSHandle getHandle() const { return m_nHandle; }
    /// The rig's main loop, on which the controller's device events are delivered.
    boost::asio::io_context& getLoop() { return m_aLoop; }

protected:
    ModelRig();
    /// Stops the controller's threads and closes its device (the kind's `shutdown`).
    virtual void shutdownController(HWL2::SERVER::ControllerBase& controller) = 0;
    /// The built-in clients, then the controller's connection and threads, then the rig's hold on it: the
    /// derived rig's destructor calls it while its device layer is still in place.
    void release();

    HWL2::USBDeviceOSHandle m_nHandle = 0;

private:
    boost::asio::io_context m_aLoop;
    HWL2::RunLoop::tCurrentScope m_aScope{m_aLoop};
    HWL2::TESTING::LoopbackMIDI m_aMidi;
    HWL2::TESTING::ScopedLoopbackMIDI m_aMidiScope{m_aMidi};
    std::shared_ptr<FakeClientManager> m_pClients;
    std::shared_ptr<HWL2::SERVER::ControllerBase> m_pController;
};

/// A HID model on a virtual HID device: plugged by product id, serial and version, feature and input
/// reports preset, input reports pushed, every report written logged, failures on demand.
class HIDModelRig : public ModelRig
{
public:
    HIDModelRig() = default;
    ~HIDModelRig() override;

    /// Plugs the model's device with the maker's vendor id.
    HWL2::USBDeviceOSHandle plug(std::uint16_t productId, const std::string& serial,
                                 std::uint16_t version = 0x0100);
    /// An input report (id byte first) delivered to the controller; then runs the loop until idle.
    bool pushInput(std::vector<std::uint8_t> bytes);
    /// The answer of a synchronous read of input report `id` (data without the id).
    void setInputReport(std::uint8_t id, std::vector<std::uint8_t> bytes);
    void setFeatureReport(std::uint8_t id, std::vector<std::uint8_t> bytes);
    /// `HWL2::TESTING::fVirtualFailure` bits.
    void setFailures(std::uint32_t failures);

    /// The data of every output report of this id written so far, oldest first.
    std::vector<std::vector<std::uint8_t>> getOutputReports(std::uint8_t id) const;
    /// The ids of the feature reports written so far, oldest first.
    std::vector<std::uint8_t> getFeatureReportIds() const;
    void clearWrites();

    HWL2::TESTING::VirtualUSBBus& getBus() const { return m_aBackend.getBus(); }

protected:
    void shutdownController(HWL2::SERVER::ControllerBase& controller) override;

private:
    HWL2::TESTING::ScopedVirtualUSBBackend m_aBackend;
};

/// A bulk-driver model on the simulated legacy driver: plugged with its capabilities, input blocks pushed
/// into the armed streams, the IO writes, flash user-data blocks and the device's MIDI output recorded.
class FX2ModelRig : public ModelRig
{
public:
    FX2ModelRig() = default;
    ~FX2ModelRig() override;

    /// Plugs a device of the maker with its capabilities (encoders, analog inputs, digital inputs, outputs,
    /// ...) and MIDI ports word.
    HWL2::USBDeviceOSHandle plug(std::uint16_t productId, const std::string& serial,
                                 const std::array<std::uint8_t, 8>& capabilities, std::uint16_t midiPorts = 0,
                                 std::uint16_t revision = 0);
    /// A block of the digital, analog or encoder stream (whichever of the plain or time-stamped commands is
    /// armed); then runs the loop until idle. False when the stream is not armed.
    bool pushDigital(const std::vector<std::uint8_t>& bytes);
    bool pushAnalog(const std::vector<std::uint8_t>& bytes);
    bool pushEncoders(const std::vector<std::uint8_t>& bytes);
    /// MIDI bytes arriving from the device's port (port index 0 or 1).
    bool pushMidi(const std::vector<std::uint8_t>& bytes, unsigned port = 0);
    /// Pad samples written into the device's pad memory at `offset` and completed; then runs the loop until
    /// idle. False when the pad stream is not armed.
    bool pushPads(const std::vector<std::uint8_t>& bytes, std::uint32_t offset = 0);

    /// The calls of this kind so far (digital and analog IO writes, configuration, user blocks, MIDI out).
    std::vector<HWL2::TESTING::tFX2Call> getCalls(HWL2::TESTING::tFX2Call::eKind kind) const;
    void clearCalls();
    /// The flash user data: blocks of 32 bytes.
    std::vector<std::uint8_t> getUserData(std::uint32_t firstBlock, std::uint32_t blocks) const;
    /// Presets the flash user data from block `firstBlock` on (the device must be plugged).
    bool setUserData(std::uint32_t firstBlock, const std::vector<std::uint8_t>& bytes);

    HWL2::TESTING::SimulatedFX2Driver& getDriver() { return m_aDriver.getDriver(); }
    const HWL2::TESTING::SimulatedFX2Driver& getDriver() const { return m_aDriver.getDriver(); }

protected:
    void shutdownController(HWL2::SERVER::ControllerBase& controller) override;

private:
    bool push(HWL2::FX2::eAsyncCmd plain, HWL2::FX2::eAsyncCmd stamped,
              const std::vector<std::uint8_t>& bytes);

    /// Mutable: the scope hands out its driver only through a non-const accessor.
    mutable HWL2::TESTING::ScopedSimulatedFX2Driver m_aDriver;
};

} // namespace VX::HBV1::TESTING
