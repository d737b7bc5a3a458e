#pragma once

#include "vx/hwl2/USBDeviceInfo.h"
#include "vx/hwl2/USBMidiBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace VX::HWL2::FX2
{

// The port to the maker's legacy bulk driver. The driver is not part of this system: it is reached through
// one call per operation of its user client, with the records below (little-endian). Every call answers a
// status of `USB::Status` (0 success). Linux has no such driver: the system's port opens nothing, and tests
// install a simulated driver.

constexpr std::size_t s_nDeviceInfoSize = 110;
constexpr std::size_t s_nDeviceSpecSize = 14;
constexpr std::size_t s_nDigitalOutputSize = 8;
constexpr std::size_t s_nShortDisplaySize = 63;
constexpr std::size_t s_nConfigurationSize = 32;
constexpr std::size_t s_nUserBlockDataSize = 32;
constexpr std::size_t s_nUserBlockSize = 33;
constexpr std::size_t s_nMappedMemorySize = 65536;
/// One completion of the pad stream: two frames of 16 pad words (the pad in the top four bits).
constexpr std::size_t s_nPadSampleBytes = 64;

/// Offsets of the device-information record.
enum eDeviceInfoOffset : std::uint32_t
{
    eInfoVendorId = 0,
    eInfoProductId = 2,
    eInfoSerialNumber = 4,
    eInfoProductName = 37,
    eInfoManufacturer = 70,
    eInfoVersion = 104,
    eInfoRevision = 106,
    eInfoMidiPorts = 108,
};

/// Offsets of the device-capabilities record.
enum eDeviceSpecOffset : std::uint32_t
{
    eSpecReady = 0,
    eSpecERPCount = 3,
    eSpecAnalogInputCount = 4,
    eSpecDigitalInputCount = 5,
    eSpecOutputCount = 6,
    eSpecC7 = 7,
    eSpecC8 = 8,
    eSpecC9 = 9,
    eSpecC10 = 10,
};

/// The asynchronous streams; the plain command of a stream is its time-stamped one minus 6 (5 for pads).
enum eAsyncCmd : std::uint32_t
{
    eAsyncMidi = 0,
    eAsyncAnalog = 1,
    eAsyncDigital = 2,
    eAsyncERP = 3,
    eAsyncSampleData = 5,
    eAsyncMidiTS = 6,
    eAsyncAnalogTS = 7,
    eAsyncDigitalTS = 8,
    eAsyncERPTS = 9,
    eAsyncSampleDataTS = 10,
};

/// The memory a connection can map: the pad samples and the display transfer area.
enum eMemoryType : std::uint32_t
{
    eMemoryPads = 0,
    eMemoryDisplay = 1,
};

/// Where the driver reports a finished asynchronous read: called from any thread, once per completion,
/// with the completion's arguments (at most `s_nMaxArgs`). The buffer given with the read is written
/// before the call.
class IAsyncWakePort
{
public:
    static constexpr std::uint32_t s_nMaxArgs = 8;

    virtual void post(eAsyncCmd command, const std::uint64_t* args, std::uint32_t count) = 0;

protected:
    ~IAsyncWakePort() = default;
};

/// One open connection to the driver for one device. Destroying it closes the connection, which ends the
/// mappings and the outstanding asynchronous reads. Calls may come from several threads at once.
class IDriverConnection
{
public:
    virtual ~IDriverConnection() = default;

    /// Device information, 110 bytes.
    virtual std::int32_t getDeviceInfo(std::uint8_t* out) = 0;
    /// Device capabilities, 14 bytes.
    virtual std::int32_t getDeviceSpec(std::uint8_t* out) = 0;
    /// Digital outputs: `count` valid bytes of the 8-byte block.
    virtual std::int32_t writeDigitalOutputs(std::uint32_t count, const std::uint8_t* block) = 0;
    /// Analog outputs (LED levels).
    virtual std::int32_t writeAnalogOutputs(std::uint32_t count, const std::uint8_t* data) = 0;
    /// Starts the input streams with the change thresholds (`mode` 1 starts them).
    virtual std::int32_t startStreams(std::uint64_t mode, std::uint64_t analogThreshold,
                                      std::uint64_t erpThreshold) = 0;
    /// Short display transfer: `kind` 0 command, 1 data; `count` valid bytes of the 63-byte block.
    virtual std::int32_t sendShortDisplay(std::uint32_t kind, std::uint32_t count,
                                          const std::uint8_t* block) = 0;
    /// Long display transfer of `count` bytes from the start of the display memory; `select` 0 or 2.
    virtual std::int32_t sendLongDisplay(std::uint32_t select, std::uint32_t count) = 0;
    /// The 32-byte configuration block.
    virtual std::int32_t writeConfiguration(std::uint32_t size, const std::uint8_t* block) = 0;
    /// MIDI output on port 1 (internal) or port 2 (external).
    virtual std::int32_t sendMidiPort1(const USBMidiBuffer& buffer) = 0;
    virtual std::int32_t sendMidiPort2(const USBMidiBuffer& buffer) = 0;
    virtual std::int32_t setDirectMonitorState(std::uint32_t state) = 0;
    /// One user-data block of the flash: 33 bytes, the block number and 32 data bytes.
    virtual std::int32_t readUserBlock(std::uint32_t block, std::uint8_t* out) = 0;
    virtual std::int32_t writeUserBlock(const std::uint8_t* block) = 0;

    /// Arms the stream `command` with `buffer` (null for the pad streams); completions go to `wake`, which
    /// must stay valid until the connection is destroyed.
    virtual std::int32_t asyncConnect(eAsyncCmd command, IAsyncWakePort& wake, std::uint8_t* buffer,
                                      std::uint32_t length) = 0;
    /// `s_nMappedMemorySize` bytes shared with the driver until the connection is destroyed; null on failure.
    virtual std::uint8_t* mapMemory(eMemoryType type) = 0;
    /// The "driverVersion" text of the driver's entry; false when it has none.
    virtual bool getDriverVersionProperty(std::string& version) = 0;
};

/// Opens connections to the driver for devices of the legacy kinds.
class IDriverPort
{
public:
    virtual ~IDriverPort() = default;

    /// A status; on success `connection` is the open connection.
    virtual std::int32_t open(USBDeviceOSHandle handle, std::unique_ptr<IDriverConnection>& connection) = 0;
};

/// The port in use: the system's (which has no driver and opens nothing) unless `setDriverPort` installed
/// another.
std::shared_ptr<IDriverPort> getDriverPort();
/// Installs `port` (null: the system's again) and returns the one used before. Only while no device of
/// the legacy driver is open.
std::shared_ptr<IDriverPort> setDriverPort(std::shared_ptr<IDriverPort> port);

} // namespace VX::HWL2::FX2
