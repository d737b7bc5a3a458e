/*
 * Turns calls on an FX2 device into requests to its driver connection. The write, display, MIDI
 * and user-data calls fetch the connection from the OSImpl each time, return false when it is
 * null, and reduce the driver's status to a bool. Short display, digital and user-data payloads
 * are copied into fixed-size blocks first, while long display data goes through memory shared with
 * the driver. Subscribing, MIDI reads and the driver version are left to the OSImpl.
 */
#include "vx/hwl2/FX2Device.h"

#include "Transport/Trace.h"
#include "USB/FX2DeviceOSImpl.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/USBError.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2
{

namespace
{
bool succeeded(std::int32_t status)
{
    return status == USB::Status::s_nSuccess;
}

/// Runs `transfer` over the user-data blocks of `length` bytes from block `firstBlock`; false without a
/// connection, for missing data, or as soon as one block fails.
template <class TFunction>
bool forEachUserBlock(FX2::IDriverConnection* connection, unsigned firstBlock, const void* data,
                      unsigned length, TFunction&& transfer)
{
    // Null data with length 0 is accepted: no block is transferred and the result is true.
    if (connection == nullptr || (data == nullptr && length != 0))
        return false;
    // 32 bytes a block; the block number is one byte, so a transfer wraps after block 255.
    const unsigned blocks = ((length + 31) / 32) % 256;
    // 70 bytes make (70 + 31) / 32 = 3 blocks at offsets 0, 32 and 64, the last with 6 bytes.
    for (unsigned i = 0; i < blocks; ++i)
    {
        const unsigned offset = i * 32;
        if (!transfer(*connection, std::uint8_t(firstBlock + i), offset, std::min(32u, length - offset)))
            return false;
    }
    return true;
}
} // namespace

// The OSImpl receives `*this` while the device is still being built, so its constructor may do no
// more than keep the reference.
FX2Device::FX2Device() : USBDevice(eUSBDeviceTypeDriver, std::make_unique<OSImpl>(USB::getBackend(), *this))
{
}

FX2Device::~FX2Device()
{
    // Ends the connection while the device's members are still alive, because completions reach
    // the callbacks through the OSImpl's owner reference.
    if (isConnected())
        disconnect();
}

FX2Device::OSImpl& FX2Device::getFX2Impl() const
{
    // The cast holds because the constructor installs an FX2 OSImpl.
    return static_cast<OSImpl&>(getImpl());
}

bool FX2Device::subscribeToEvents()
{
    return isConnected() && getFX2Impl().subscribeToEvents();
}

bool FX2Device::triggerAsyncMidiRead()
{
    // Needs an earlier subscribeToEvents(), which creates the wake port that the read reports to.
    return getFX2Impl().triggerAsyncMidiRead();
}

bool FX2Device::writeAnalogIO(const unsigned char* data, unsigned int length)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    return connection != nullptr && data != nullptr &&
           succeeded(connection->writeAnalogOutputs(length, data));
}

bool FX2Device::writeDigitalIO(const unsigned char* data, unsigned int length)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    if (connection == nullptr || data == nullptr)
        return false;
    // Longer input is cut to the block size and can still succeed; shorter input leaves the rest
    // of the block zero, while the driver is told the real length.
    std::uint8_t block[FX2::s_nDigitalOutputSize] = {};
    length = std::min<unsigned>(length, FX2::s_nDigitalOutputSize);
    std::memcpy(block, data, length);
    return succeeded(connection->writeDigitalOutputs(length, block));
}

bool FX2Device::writeConfiguration(const FX2DeviceConfiguration& configuration)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    return connection != nullptr &&
           succeeded(connection->writeConfiguration(FX2::s_nConfigurationSize, configuration.aBytes.data()));
}

bool FX2Device::setDirectMonitorState(unsigned int state)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    return connection != nullptr && succeeded(connection->setDirectMonitorState(state));
}

bool FX2Device::readDeviceUserData(unsigned int firstBlock, unsigned char* data, unsigned int length)
{
    return forEachUserBlock(
        getFX2Impl().getConnection(), firstBlock, data, length,
        [&](FX2::IDriverConnection& connection, std::uint8_t number, unsigned offset, unsigned size)
        {
            std::uint8_t block[FX2::s_nUserBlockSize] = {};
            if (!succeeded(connection.readUserBlock(number, block)))
                return false;
            // Byte 0 of a block is the place of its number, so the payload starts at byte 1. Just
            // `size` bytes are copied, which keeps a short last block inside the caller's buffer.
            // If a later block fails, the earlier ones are already stored in `data`.
            std::memcpy(data + offset, block + 1, size);
            return true;
        });
}

bool FX2Device::writeDeviceUserData(unsigned int firstBlock, const unsigned char* data, unsigned int length)
{
    return forEachUserBlock(
        getFX2Impl().getConnection(), firstBlock, data, length,
        [&](FX2::IDriverConnection& connection, std::uint8_t number, unsigned offset, unsigned size)
        {
            // A short last block goes out padded with zeros, since the call takes no length.
            std::uint8_t block[FX2::s_nUserBlockSize] = {number};
            std::memcpy(block + 1, data + offset, size);
            return succeeded(connection.writeUserBlock(block));
        });
}

bool FX2Device::sendDisplayCommand(unsigned char command)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    std::uint8_t block[FX2::s_nShortDisplaySize] = {command};
    // The first argument is 0 for commands and 1 for data; the second counts the bytes in use.
    return connection != nullptr && succeeded(connection->sendShortDisplay(0, 1, block));
}

bool FX2Device::sendDisplayCommand(unsigned char command, unsigned char value)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    std::uint8_t block[FX2::s_nShortDisplaySize] = {command, value};
    return connection != nullptr && succeeded(connection->sendShortDisplay(0, 2, block));
}

bool FX2Device::sendDisplayData(const unsigned char* data, unsigned int length)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    // The transfer holds 63 bytes; more would be read past it.
    if (connection == nullptr || data == nullptr || length > FX2::s_nShortDisplaySize)
        return false;
    std::uint8_t block[FX2::s_nShortDisplaySize] = {};
    std::memcpy(block, data, length);
    return succeeded(connection->sendShortDisplay(1, length, block));
}

bool FX2Device::sendDisplayCommandLong(unsigned char display, unsigned char command)
{
    return sendDisplayCommandLong(display, command, nullptr, 0);
}

bool FX2Device::sendDisplayCommandLong(unsigned char display, unsigned char command,
                                       const unsigned char* data, unsigned int length)
{
    OSImpl& impl = getFX2Impl();
    std::uint8_t* memory = impl.getDisplayMemory();
    FX2::IDriverConnection* connection = impl.getConnection();
    // The display memory is null unless connect() found product id 0x0808 and could map it, so
    // other models end here.
    if (memory == nullptr || connection == nullptr || length > 0xFFFC || (data == nullptr && length != 0))
        return false;
    memory[0] = command;
    if (length != 0)
        std::memcpy(memory + 1, data, length);
    // Only the low bit of `display` counts: 0 gives 0, 1 gives 2. The payload already lies in the
    // shared memory, so the driver is told just its length, command byte included.
    return succeeded(connection->sendLongDisplay((display & 1u) * 2u, 1 + length));
}

bool FX2Device::sendMidiEvents(eMidiPortType port, const USBMidiBuffer& buffer)
{
    FX2::IDriverConnection* connection = getFX2Impl().getConnection();
    if (connection == nullptr)
        return false;
    const bool internal = port == eMidiPortTypeInternal;
    // Any port type other than the internal one goes to port 2.
    const std::int32_t status =
        internal ? connection->sendMidiPort1(buffer) : connection->sendMidiPort2(buffer);
    if (succeeded(status))
        return true;
    DETAIL::traceLine("HWL.FX2Device", GP::format("sendMidiEvents(%d) failed with 0x%x", internal ? 12 : 4,
                                                  std::uint32_t(status)));
    return false;
}

bool FX2Device::getDriverVersion(unsigned int& version) const
{
    // The caller must set `version` to 0 first, because the parsed number is OR-ed into it.
    return getFX2Impl().getDriverVersion(version);
}

} // namespace VX::HWL2
