/*
 * Simulates the FX2 USB driver in memory: each handle maps to a device whose answers come from a
 * script and whose incoming writes are recorded. Opening a handle yields a connection that shares
 * the device object and admits one owner at a time. The code under test arms streams through that
 * connection, and the complete methods then fill the armed buffer or the mapped pad memory and
 * post the wake port, as finished transfers would. The map has its own lock and each device
 * another; find releases the first before callers take the second. ScopedSimulatedFX2Driver swaps
 * the driver in and later puts the previous one back.
 */
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include "vx/hwl2/USBError.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2::TESTING
{

namespace
{

// Stores the low byte first whatever the host's byte order: 0x1234 becomes 0x34, 0x12.
void putU16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

// Low byte first as well: 0x01020304 is stored as 04 03 02 01.
void putU32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

// Copies at most size - 1 bytes and writes no terminator, so the caller must have zeroed the field
// beforehand. With size 33, a text of 40 characters is cut to 32 and the last byte stays zero.
void putText(std::uint8_t* at, const std::string& text, std::size_t size)
{
    std::memcpy(at, text.data(), std::min(text.size(), size - 1));
}

} // namespace

// State of one simulated device, shared between the driver's map and an open connection. It
// outlives the connection, so recorded calls can still be read after closing.
class SimulatedFX2Driver::tDevice
{
public:
    // One armed read. Buffer and wake port belong to whoever armed it and must stay valid until
    // the entry is replaced, erased or cleared by closing the connection.
    struct tArmed
    {
        std::uint8_t* pBuffer = nullptr;
        std::uint32_t nLength = 0;
        FX2::IAsyncWakePort* pWake = nullptr;
    };

    // User data is 256 blocks of 32 bytes, 8192 in all, and starts filled with 0xFF. The vectors
    // keep their size from here on, which keeps pointers handed out by mapMemory valid as long as
    // the device lives.
    explicit tDevice(const tSimulatedFX2Device& script)
        : aScript(script), collUserData(256 * 32, 0xFF), collDisplay(FX2::s_nMappedMemorySize, 0),
          collPads(FX2::s_nMappedMemorySize, 0)
    {
    }

    std::mutex aLock;
    tSimulatedFX2Device aScript;
    bool bPresent = true;
    bool bOpen = false;
    // Both counters include calls that fail, and they drive the scripted not-ready phases.
    std::uint32_t nInfoCalls = 0;
    std::uint32_t nSpecCalls = 0;
    bool bUserReadFails = false;
    std::vector<tFX2Call> collCalls;
    // Logs each arming attempt in order, refused ones included, whereas collStreams holds just
    // what is armed now.
    std::vector<FX2::eAsyncCmd> collArmed;
    std::map<FX2::eAsyncCmd, tArmed> collStreams;
    std::vector<std::uint8_t> collUserData;
    std::vector<std::uint8_t> collDisplay;
    std::vector<std::uint8_t> collPads;
};

// The link handed to the code under test. Holding the device by shared pointer keeps it alive even
// if addDevice puts another one under the same handle.
class SimulatedFX2Driver::tConnection : public FX2::IDriverConnection
{
public:
    explicit tConnection(std::shared_ptr<tDevice> device) : m_pDevice(std::move(device)) {}

    ~tConnection() override
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        m_pDevice->bOpen = false;
        // The armed entries point into memory of the connection's user, so they must go with the
        // connection; a later completion then finds nothing to write to.
        m_pDevice->collStreams.clear();
    }

    // Answers from the script. A failure leaves the output untouched, otherwise the whole block is
    // zeroed before it is filled, which also terminates the texts.
    std::int32_t getDeviceInfo(std::uint8_t* out) override
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        const tSimulatedFX2Device& script = m_pDevice->aScript;
        ++m_pDevice->nInfoCalls;
        if (script.bFailInfo)
            return USB::Status::s_nIOError;
        std::memset(out, 0, FX2::s_nDeviceInfoSize);
        // Raw bytes replace the composed block altogether, including its not-ready phase. Shorter
        // input leaves zeros behind it, longer input is cut to the block size.
        if (!script.collRawInfo.empty())
        {
            std::copy_n(script.collRawInfo.begin(),
                        std::min(script.collRawInfo.size(), FX2::s_nDeviceInfoSize), out);
            return USB::Status::s_nSuccess;
        }
        putU16(out + FX2::eInfoVendorId, script.nVendorId);
        putU16(out + FX2::eInfoProductId, script.nProductId);
        putText(out + FX2::eInfoSerialNumber, script.strSerialNumber, 33);
        putText(out + FX2::eInfoProductName, script.strProductName, 33);
        putText(out + FX2::eInfoManufacturer, script.strManufacturer, 34);
        putU16(out + FX2::eInfoRevision, script.nRevision);
        putU16(out + FX2::eInfoMidiPorts, script.nMidiPorts);
        // Until enough calls were made the version field stays zero. With nInfoNotReady at 2, the
        // first two calls report zero and the third reports the version.
        if (m_pDevice->nInfoCalls > script.nInfoNotReady)
            putU16(out + FX2::eInfoVersion, script.nVersion);
        return USB::Status::s_nSuccess;
    }

    std::int32_t getDeviceSpec(std::uint8_t* out) override
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        const tSimulatedFX2Device& script = m_pDevice->aScript;
        ++m_pDevice->nSpecCalls;
        if (script.bFailSpec)
            return USB::Status::s_nUnsupported;
        std::memset(out, 0, FX2::s_nDeviceSpecSize);
        // The ready word stays zero for the first nSpecNotReady calls, while the values copied
        // below are present from the first successful call. With nSpecNotReady at 1, the second
        // call is the first to show ready.
        if (m_pDevice->nSpecCalls > script.nSpecNotReady)
            putU16(out + FX2::eSpecReady, 1);
        std::copy(script.aSpec.begin(), script.aSpec.end(), out + FX2::eSpecERPCount);
        return USB::Status::s_nSuccess;
    }

    // The count is only recorded; the block is copied at its fixed size, so the caller must supply
    // that many bytes whatever count says.
    std::int32_t writeDigitalOutputs(std::uint32_t count, const std::uint8_t* block) override
    {
        return record(tFX2Call::eDigitalOutputs, {count}, block, FX2::s_nDigitalOutputSize);
    }
    std::int32_t writeAnalogOutputs(std::uint32_t count, const std::uint8_t* data) override
    {
        return record(tFX2Call::eAnalogOutputs, {count}, data, count);
    }
    std::int32_t startStreams(std::uint64_t mode, std::uint64_t analog, std::uint64_t erp) override
    {
        return record(tFX2Call::eStartStreams, {mode, analog, erp}, nullptr, 0);
    }
    // The recorded scalar keeps the full count while the copied bytes stop at 63: a count of 100
    // is logged as 100 with 63 bytes.
    std::int32_t sendShortDisplay(std::uint32_t kind, std::uint32_t count, const std::uint8_t* block) override
    {
        return record(tFX2Call::eShortDisplay, {kind, count}, block, std::min<std::size_t>(count, 63));
    }
    std::int32_t sendLongDisplay(std::uint32_t select, std::uint32_t count) override
    {
        // Rejected before the log is touched, so an oversized request leaves no recorded call.
        if (count > FX2::s_nMappedMemorySize)
            return USB::Status::s_nBadArgument;
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        const std::uint8_t* memory = m_pDevice->collDisplay.data();
        // The text travels through the mapped display memory, not through an argument. Copying it
        // here fixes what was shown at this moment, even if the memory is rewritten afterwards.
        m_pDevice->collCalls.push_back({tFX2Call::eLongDisplay, {select, count}, {memory, memory + count}});
        return USB::Status::s_nSuccess;
    }
    std::int32_t writeConfiguration(std::uint32_t size, const std::uint8_t* block) override
    {
        return record(tFX2Call::eConfiguration, {size}, block, FX2::s_nConfigurationSize);
    }
    std::int32_t sendMidiPort1(const USBMidiBuffer& buffer) override
    {
        return record(tFX2Call::eMidiPort1, {}, reinterpret_cast<const std::uint8_t*>(&buffer),
                      sizeof(buffer));
    }
    std::int32_t sendMidiPort2(const USBMidiBuffer& buffer) override
    {
        return record(tFX2Call::eMidiPort2, {}, reinterpret_cast<const std::uint8_t*>(&buffer),
                      sizeof(buffer));
    }
    std::int32_t setDirectMonitorState(std::uint32_t state) override
    {
        return record(tFX2Call::eDirectMonitor, {state}, nullptr, 0);
    }
    // Fills 33 bytes: the block number, then its 32 bytes of data. Block 3, for example, comes
    // from offsets 96 to 127.
    std::int32_t readUserBlock(std::uint32_t block, std::uint8_t* out) override
    {
        if (block > 255)
            return USB::Status::s_nBadArgument;
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        // Logged before the scripted failure is tested, so failed reads are visible in the calls
        // too.
        m_pDevice->collCalls.push_back({tFX2Call::eReadUserBlock, {block}, {}});
        if (m_pDevice->bUserReadFails)
            return USB::Status::s_nIOError;
        out[0] = std::uint8_t(block);
        std::memcpy(out + 1, m_pDevice->collUserData.data() + block * 32, 32);
        return USB::Status::s_nSuccess;
    }
    // Takes the same 33-byte layout that readUserBlock returns. The number is a single byte, so
    // the highest block, 255, ends exactly at 8192 and no range check is needed.
    std::int32_t writeUserBlock(const std::uint8_t* block) override
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        m_pDevice->collCalls.push_back({tFX2Call::eWriteUserBlock, {block[0]}, {block + 1, block + 33}});
        std::memcpy(m_pDevice->collUserData.data() + block[0] * 32, block + 1, 32);
        return USB::Status::s_nSuccess;
    }

    // Stores the buffer for a later completion and returns at once. Arming a command again
    // replaces its earlier buffer and wake port.
    std::int32_t asyncConnect(FX2::eAsyncCmd command, FX2::IAsyncWakePort& wake, std::uint8_t* buffer,
                              std::uint32_t length) override
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        m_pDevice->collArmed.push_back(command);
        // Commands from eAsyncMidiTS upwards are the timestamped ones. A device scripted without
        // them refuses here, after the attempt has been logged, so a fallback to the plain command
        // can be observed.
        if (!m_pDevice->aScript.bTimestampedStreams && command >= FX2::eAsyncMidiTS)
            return USB::Status::s_nUnsupported;
        m_pDevice->collStreams[command] = {buffer, length, &wake};
        return USB::Status::s_nSuccess;
    }

    std::uint8_t* mapMemory(FX2::eMemoryType type) override
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        if (!m_pDevice->aScript.bMapsMemory)
            return nullptr;
        // Any type other than the display yields the pad memory. The caller uses the pointer
        // without the device lock.
        return type == FX2::eMemoryDisplay ? m_pDevice->collDisplay.data() : m_pDevice->collPads.data();
    }

    // An empty scripted version stands for a missing property: the output is overwritten with the
    // empty text and the result is false.
    bool getDriverVersionProperty(std::string& version) override
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        version = m_pDevice->aScript.strDriverVersion;
        return !version.empty();
    }

private:
    // Common path of the plain write calls: copies scalars and bytes into the log and reports
    // success. With a null pointer the size is ignored and no bytes are stored.
    std::int32_t record(tFX2Call::eKind kind, std::vector<std::uint64_t> scalars, const std::uint8_t* bytes,
                        std::size_t size)
    {
        std::lock_guard<std::mutex> lock(m_pDevice->aLock);
        tFX2Call call{kind, std::move(scalars), {}};
        if (bytes != nullptr)
            call.collBytes.assign(bytes, bytes + size);
        m_pDevice->collCalls.push_back(std::move(call));
        return USB::Status::s_nSuccess;
    }

    std::shared_ptr<tDevice> m_pDevice;
};

std::shared_ptr<SimulatedFX2Driver> SimulatedFX2Driver::create()
{
    return std::shared_ptr<SimulatedFX2Driver>(new SimulatedFX2Driver());
}

SimulatedFX2Driver::~SimulatedFX2Driver() = default;

// Adding a handle again replaces its device with a fresh one, so counters and logs start over. A
// connection opened earlier keeps working on the old device.
void SimulatedFX2Driver::addDevice(USBDeviceOSHandle handle, const tSimulatedFX2Device& device)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    m_collDevices[handle] = std::make_shared<tDevice>(device);
}

// Marks the device absent but leaves it in the map, so its logs stay readable. Later openings fail
// with s_nNoDevice, which differs from the s_nNotFound given for an unknown handle.
void SimulatedFX2Driver::removeDevice(USBDeviceOSHandle handle)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return;
    std::lock_guard<std::mutex> lock(device->aLock);
    device->bPresent = false;
}

// Returns a shared pointer, so the device stays alive for the caller after the map lock is
// released. Null means the handle was never added.
std::shared_ptr<SimulatedFX2Driver::tDevice> SimulatedFX2Driver::find(USBDeviceOSHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto it = m_collDevices.find(handle);
    return it == m_collDevices.end() ? nullptr : it->second;
}

std::int32_t SimulatedFX2Driver::open(USBDeviceOSHandle handle,
                                      std::unique_ptr<FX2::IDriverConnection>& connection)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return USB::Status::s_nNotFound;
    {
        std::lock_guard<std::mutex> lock(device->aLock);
        if (!device->bPresent)
            return USB::Status::s_nNoDevice;
        // Tested and set under one lock, so of two threads opening the same handle just one
        // succeeds. The connection's destructor clears the flag again.
        if (device->bOpen)
            return USB::Status::s_nExclusiveAccess;
        device->bOpen = true;
    }
    connection = std::make_unique<tConnection>(device);
    return USB::Status::s_nSuccess;
}

std::uint32_t SimulatedFX2Driver::getInfoCalls(USBDeviceOSHandle handle) const
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return 0;
    std::lock_guard<std::mutex> lock(device->aLock);
    return device->nInfoCalls;
}

std::uint32_t SimulatedFX2Driver::getSpecCalls(USBDeviceOSHandle handle) const
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return 0;
    std::lock_guard<std::mutex> lock(device->aLock);
    return device->nSpecCalls;
}

std::vector<tFX2Call> SimulatedFX2Driver::getCalls(USBDeviceOSHandle handle) const
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return {};
    std::lock_guard<std::mutex> lock(device->aLock);
    return device->collCalls;
}

// Empties the call log alone; armed attempts, counters and user data keep their values.
void SimulatedFX2Driver::clearCalls(USBDeviceOSHandle handle)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return;
    std::lock_guard<std::mutex> lock(device->aLock);
    device->collCalls.clear();
}

std::vector<FX2::eAsyncCmd> SimulatedFX2Driver::getArmed(USBDeviceOSHandle handle) const
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return {};
    std::lock_guard<std::mutex> lock(device->aLock);
    return device->collArmed;
}

bool SimulatedFX2Driver::isOpen(USBDeviceOSHandle handle) const
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return false;
    std::lock_guard<std::mutex> lock(device->aLock);
    return device->bOpen;
}

// Copies whole blocks: firstBlock 2 with blocks 3 gives the 96 bytes from offset 64 to 159. An
// unknown handle or a range past block 256 gives an empty result.
std::vector<std::uint8_t> SimulatedFX2Driver::getUserData(USBDeviceOSHandle handle, std::uint32_t firstBlock,
                                                          std::uint32_t blocks) const
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device || firstBlock + blocks > 256)
        return {};
    std::lock_guard<std::mutex> lock(device->aLock);
    auto begin = device->collUserData.begin() + firstBlock * 32;
    return std::vector<std::uint8_t>(begin, begin + blocks * 32);
}

void SimulatedFX2Driver::setUserDataReadFails(USBDeviceOSHandle handle, bool fail)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return;
    std::lock_guard<std::mutex> lock(device->aLock);
    device->bUserReadFails = fail;
}

// Writes from the start of a block without logging a call. The data need not fill whole blocks but
// must fit behind firstBlock: from block 254 at most 64 bytes are accepted. Rejected input changes
// nothing.
bool SimulatedFX2Driver::setUserData(USBDeviceOSHandle handle, std::uint32_t firstBlock,
                                     const std::vector<std::uint8_t>& bytes)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device || firstBlock >= 256 || bytes.size() > (256 - firstBlock) * 32)
        return false;
    std::lock_guard<std::mutex> lock(device->aLock);
    std::copy(bytes.begin(), bytes.end(), device->collUserData.begin() + firstBlock * 32);
    return true;
}

std::vector<std::uint8_t> SimulatedFX2Driver::getDisplayMemory(USBDeviceOSHandle handle,
                                                               std::size_t size) const
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return {};
    std::lock_guard<std::mutex> lock(device->aLock);
    // Asking for more than the display memory holds returns all of it instead of failing.
    size = std::min(size, device->collDisplay.size());
    return std::vector<std::uint8_t>(device->collDisplay.begin(), device->collDisplay.begin() + size);
}

// Finishes a read on the given stream or its timestamped counterpart, whichever is armed. The
// entry stays armed, so the same buffer can be completed again. Returns false when neither is
// armed or a stamp does not fit.
bool SimulatedFX2Driver::completeStream(USBDeviceOSHandle handle, FX2::eAsyncCmd stream,
                                        const std::vector<std::uint8_t>& data, std::uint32_t seconds,
                                        std::uint32_t nanoseconds)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device)
        return false;
    std::lock_guard<std::mutex> lock(device->aLock);
    // The timestamped form of a command lies six values above the plain one. The plain command is
    // tried first, so it wins if both are armed.
    for (FX2::eAsyncCmd command : {stream, FX2::eAsyncCmd(stream + 6)})
    {
        auto it = device->collStreams.find(command);
        if (it == device->collStreams.end())
            continue;
        const tDevice::tArmed& armed = it->second;
        const bool stamped = command >= FX2::eAsyncMidiTS;
        std::uint8_t* target = armed.pBuffer;
        std::uint32_t room = armed.nLength;
        if (stamped)
        {
            // A stamped buffer begins with eight bytes, seconds and then nanoseconds, and the data
            // follows. An armed length of 64 therefore leaves room for 56 bytes of data.
            if (room < 8)
                return false;
            putU32(target, seconds);
            putU32(target + 4, nanoseconds);
            target += 8;
            room -= 8;
        }
        // An empty block completes the stream with nothing in it (memcpy takes no null source).
        if (!data.empty())
            std::memcpy(target, data.data(), std::min<std::size_t>(room, data.size()));
        // The posted count is that of the data and leaves out the eight stamp bytes.
        const std::uint64_t args[] = {data.size()};
        // Posted after the buffer is filled, so the woken side finds the data in place. The device
        // lock is still held and is not recursive, so post must not call back into this device on
        // the same thread.
        it->second.pWake->post(command, args, 1);
        return true;
    }
    return false;
}

// Pad data goes into the mapped pad memory at offset, not into the armed buffer, and the wake
// arguments tell the reader where to look. The stream stays armed afterwards.
bool SimulatedFX2Driver::completePads(USBDeviceOSHandle handle, std::uint32_t offset,
                                      const std::vector<std::uint8_t>& data, std::uint32_t seconds,
                                      std::uint32_t nanoseconds)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device || offset + data.size() > FX2::s_nMappedMemorySize)
        return false;
    std::lock_guard<std::mutex> lock(device->aLock);
    // The timestamped command is preferred here. Both forms post the same four arguments, time
    // included.
    for (FX2::eAsyncCmd command : {FX2::eAsyncSampleDataTS, FX2::eAsyncSampleData})
    {
        auto it = device->collStreams.find(command);
        if (it == device->collStreams.end())
            continue;
        std::copy(data.begin(), data.end(), device->collPads.begin() + offset);
        const std::uint64_t args[] = {offset, data.size(), seconds, nanoseconds};
        it->second.pWake->post(command, args, 4);
        return true;
    }
    return false;
}

// Delivers one to eight records in a single completion. A buffer too short for all of them gives
// false, and the read stays armed with nothing written.
bool SimulatedFX2Driver::completeMidi(USBDeviceOSHandle handle, const std::vector<tMidiRecord>& records)
{
    std::shared_ptr<tDevice> device = find(handle);
    if (!device || records.empty() || records.size() > 8)
        return false;
    std::lock_guard<std::mutex> lock(device->aLock);
    for (FX2::eAsyncCmd command : {FX2::eAsyncMidiTS, FX2::eAsyncMidi})
    {
        auto it = device->collStreams.find(command);
        if (it == device->collStreams.end())
            continue;
        const bool stamped = command == FX2::eAsyncMidiTS;
        // A stamped record adds four bytes of seconds and four of nanoseconds after the first 72.
        // Three records thus need 240 bytes stamped or 216 plain.
        const std::size_t stride = stamped ? 80 : 72;
        if (it->second.nLength < stride * records.size())
            return false;
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            std::uint8_t* at = it->second.pBuffer + i * stride;
            std::memcpy(at, &records[i].aBuffer, sizeof(USBMidiBuffer));
            if (stamped)
            {
                putU32(at + 72, records[i].nSeconds);
                putU32(at + 76, records[i].nNanoseconds);
            }
        }
        const std::uint64_t args[] = {records.size()};
        // Taken out before the erase below, which invalidates the iterator.
        FX2::IAsyncWakePort* wake = it->second.pWake;
        // A MIDI read delivers once; the owner arms the next one.
        device->collStreams.erase(it);
        wake->post(command, args, 1);
        return true;
    }
    return false;
}

// The second initialiser uses m_pDriver, so the class must declare m_pDriver before m_pPrevious.
// What setDriverPort returns is kept for the destructor to put back.
ScopedSimulatedFX2Driver::ScopedSimulatedFX2Driver()
    : m_pDriver(SimulatedFX2Driver::create()), m_pPrevious(FX2::setDriverPort(m_pDriver))
{
}

ScopedSimulatedFX2Driver::~ScopedSimulatedFX2Driver()
{
    FX2::setDriverPort(m_pPrevious);
}

} // namespace VX::HWL2::TESTING
