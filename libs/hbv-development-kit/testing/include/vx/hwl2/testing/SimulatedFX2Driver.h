#pragma once

#include "vx/hwl2/FX2Driver.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2::TESTING
{

/// What a simulated device of the legacy driver answers.
struct tSimulatedFX2Device
{
    std::uint16_t nVendorId = 0;
    std::uint16_t nProductId = 0;
    std::string strSerialNumber;
    std::string strProductName;
    std::string strManufacturer;
    std::uint16_t nVersion = 0x0100;
    std::uint16_t nRevision = 0;
    /// The MIDI ports word: port 1 when the low byte is not 0, port 2 when above 255.
    std::uint16_t nMidiPorts = 0;
    /// Capabilities: encoders, analog inputs, digital inputs, outputs, c7 to c10.
    std::array<std::uint8_t, 8> aSpec{};
    /// Calls of the information and capability reads answered "not ready" (ready word 0) before the
    /// driver has read the device.
    std::uint32_t nInfoNotReady = 0;
    std::uint32_t nSpecNotReady = 0;
    bool bFailInfo = false;
    bool bFailSpec = false;
    /// A driver without the time-stamped stream commands refuses them.
    bool bTimestampedStreams = true;
    /// Whether the memories can be mapped.
    bool bMapsMemory = true;
    /// Empty: the driver's entry has no "driverVersion".
    std::string strDriverVersion = "1.2.3";
    /// When not empty, the device-information record answered as it stands (cut to the record's size, the
    /// rest zero) in place of the one made of the fields above: what a damaged or foreign driver may send.
    std::vector<std::uint8_t> collRawInfo;
};

/// One synchronous call a connection received.
struct tFX2Call
{
    enum eKind : std::uint32_t
    {
        eDigitalOutputs = 2,
        eMidiPort2 = 4,
        eStartStreams = 5,
        eAnalogOutputs = 6,
        eShortDisplay = 7,
        eConfiguration = 10,
        eMidiPort1 = 12,
        eDirectMonitor = 13,
        eLongDisplay = 17,
        eReadUserBlock = 19,
        eWriteUserBlock = 20,
    };
    eKind nKind = eDigitalOutputs;
    std::vector<std::uint64_t> collScalars;
    std::vector<std::uint8_t> collBytes;

    bool operator==(const tFX2Call& other) const
    {
        return nKind == other.nKind && collScalars == other.collScalars && collBytes == other.collBytes;
    }
};

/// A stand-in for the maker's legacy driver, installed as the driver port: devices by handle with scripted
/// identity and capabilities, recorded writes, 256 blocks of flash user data, a 64 KiB display memory and
/// pad memory, and stream completions fed by the test and posted to the subscriber's loop. Any thread may
/// feed and inspect.
class SimulatedFX2Driver : public FX2::IDriverPort, public std::enable_shared_from_this<SimulatedFX2Driver>
{
public:
    class tDevice;

    static std::shared_ptr<SimulatedFX2Driver> create();
    ~SimulatedFX2Driver() override;

    void addDevice(USBDeviceOSHandle handle, const tSimulatedFX2Device& device);
    /// Later opens fail; an open connection keeps working until closed.
    void removeDevice(USBDeviceOSHandle handle);

    std::int32_t open(USBDeviceOSHandle handle, std::unique_ptr<FX2::IDriverConnection>& connection) override;

    /// Calls of the information and capability reads so far.
    std::uint32_t getInfoCalls(USBDeviceOSHandle handle) const;
    std::uint32_t getSpecCalls(USBDeviceOSHandle handle) const;
    std::vector<tFX2Call> getCalls(USBDeviceOSHandle handle) const;
    void clearCalls(USBDeviceOSHandle handle);
    /// The stream commands armed so far, in order, failed attempts included.
    std::vector<FX2::eAsyncCmd> getArmed(USBDeviceOSHandle handle) const;
    bool isOpen(USBDeviceOSHandle handle) const;

    /// The flash user data: 256 blocks of 32 bytes.
    std::vector<std::uint8_t> getUserData(USBDeviceOSHandle handle, std::uint32_t firstBlock,
                                          std::uint32_t blocks) const;
    /// While set, every read of a user-data block fails with an IO error (writes still work).
    void setUserDataReadFails(USBDeviceOSHandle handle, bool fail);
    /// Presets the flash user data from block `firstBlock` on; false when it would not fit.
    bool setUserData(USBDeviceOSHandle handle, std::uint32_t firstBlock,
                     const std::vector<std::uint8_t>& bytes);
    /// The first `size` bytes of the display memory.
    std::vector<std::uint8_t> getDisplayMemory(USBDeviceOSHandle handle, std::size_t size) const;

    /// A completion of the digital, analog or encoder stream with `data` and the time stamp (written only
    /// into the buffer of a time-stamped stream). False when that stream is not armed.
    bool completeStream(USBDeviceOSHandle handle, FX2::eAsyncCmd stream,
                        const std::vector<std::uint8_t>& data, std::uint32_t seconds,
                        std::uint32_t nanoseconds);
    /// Pad samples written at `offset` of the pad memory, then a completion.
    bool completePads(USBDeviceOSHandle handle, std::uint32_t offset, const std::vector<std::uint8_t>& data,
                      std::uint32_t seconds, std::uint32_t nanoseconds);
    struct tMidiRecord
    {
        USBMidiBuffer aBuffer;
        std::uint32_t nSeconds = 0;
        std::uint32_t nNanoseconds = 0;
    };
    /// A completion of the armed MIDI read with up to 8 records; the read is then used up.
    bool completeMidi(USBDeviceOSHandle handle, const std::vector<tMidiRecord>& records);

private:
    class tConnection;

    SimulatedFX2Driver() = default;
    std::shared_ptr<tDevice> find(USBDeviceOSHandle handle) const;

    mutable std::mutex m_aLock;
    std::map<USBDeviceOSHandle, std::shared_ptr<tDevice>> m_collDevices;
};

/// Installs a simulated driver as the driver port for a scope and puts the previous one back.
class ScopedSimulatedFX2Driver
{
public:
    ScopedSimulatedFX2Driver();
    ~ScopedSimulatedFX2Driver();
    ScopedSimulatedFX2Driver(const ScopedSimulatedFX2Driver&) = delete;
    ScopedSimulatedFX2Driver& operator=(const ScopedSimulatedFX2Driver&) = delete;

    SimulatedFX2Driver& getDriver() { return *m_pDriver; }

private:
    std::shared_ptr<SimulatedFX2Driver> m_pDriver;
    std::shared_ptr<FX2::IDriverPort> m_pPrevious;
};

} // namespace VX::HWL2::TESTING
