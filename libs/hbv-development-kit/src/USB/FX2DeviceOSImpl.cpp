/*
 * Runs the connection to the driver behind an FX2 device. Connecting opens it and fills the
 * owner's feature record; subscribing then picks the current thread's loop and arms the streams
 * that those features call for. A completion goes from the driver to the wake port, which copies
 * the stream buffer and posts to the loop, where onCompletion() passes the data to the owner's
 * callbacks. MIDI reads use the same wake port, so they need a subscription first. Disconnecting
 * closes the wake port before the connection, so that no callback runs on a device that has left.
 */
#include "USB/FX2DeviceOSImpl.h"

#include "Transport/Trace.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBError.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <chrono>
#include <cstring>
#include <thread>

namespace VX::HWL2
{

namespace
{

constexpr const char* s_strGroup = "HWL.FX2Device";
// Product id for which the display and pad memories are mapped and pad samples are subscribed.
constexpr std::uint16_t s_nGrovelleControllerId = 0x0808;

void trace(const std::string& text)
{
    DETAIL::traceLine(s_strGroup, text);
}

// Low byte first: the bytes 0x50 0x13 give 0x1350.
std::uint16_t readU16(const std::uint8_t* bytes)
{
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
}

std::uint32_t readU32(const std::uint8_t* bytes)
{
    // Each byte is widened before the shift, as a top byte of 0x80 or more would not fit a signed
    // int when moved up 24 bits.
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
           (std::uint32_t(bytes[3]) << 24);
}

Timestamp stampOf(std::uint64_t seconds, std::uint64_t nanoseconds)
{
    // The sum is in nanoseconds: 2 seconds and 5 nanoseconds give 2000000005.
    return Timestamp(std::int64_t(seconds * 1000000000ull + nanoseconds));
}

/// A NUL-terminated text of at most `size` bytes.
std::string textAt(const std::uint8_t* bytes, std::size_t size)
{
    // Text that fills the field without a NUL yields all `size` bytes, and nothing beyond them is
    // read.
    std::size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

/// Capabilities of the models whose driver may not report them.
struct tBuiltInSpec
{
    std::uint16_t nProductId;
    // The row order is C8, C7, C10, C9, not ascending: the row for 0x0815 ends in 2, 4, 0, 0, so
    // nC8 is 2 and nC7 is 4.
    std::uint8_t nERPs, nAnalog, nDigital, nOutputs, nC8, nC7, nC10, nC9;
};

constexpr tBuiltInSpec s_aBuiltInSpecs[] = {
    {0x0808, 11, 0, 41, 57, 0, 0, 0, 0}, {0x0815, 1, 0, 4, 4, 2, 4, 0, 0},
    {0x041C, 0, 0, 0, 0, 0, 4, 0, 0},    {0x041D, 0, 0, 0, 0, 0, 4, 0, 0},
    {0x0839, 0, 0, 7, 0, 4, 4, 0, 0},    {0x0D8D, 0, 0, 0, 0, 2, 2, 0, 0},
    {0x1915, 0, 0, 0, 0, 2, 2, 0, 0},    {0x1940, 0, 3, 9, 9, 2, 2, 0, 0},
    {0x1969, 0, 3, 7, 7, 2, 2, 0, 0},    {0x1978, 0, 0, 6, 0, 4, 8, 0, 0},
    {0x2305, 0, 0, 34, 31, 0, 0, 0, 0},  {0x4711, 8, 3, 32, 32, 2, 2, 0, 2},
    {0x4712, 8, 4, 32, 32, 0, 0, 0, 0},  {0xBAFF, 0, 0, 80, 176, 4, 4, 0, 0},
};

/// The retried read of a record whose ready word is 0 until the driver has read the device.
template <std::size_t N, typename tCall>
bool readWhenReady(std::array<std::uint8_t, N>& record, std::size_t readyOffset, const char* what, tCall call)
{
    // Cleared so that a call which succeeds without filling the record reads as not ready.
    record[readyOffset] = 0;
    record[readyOffset + 1] = 0;
    for (int attempt = 0;; ++attempt)
    {
        const std::int32_t status = call(record.data());
        if (status != USB::Status::s_nSuccess)
        {
            trace(GP::format("IOConnectCallMethod(%s) failed with 0x%x", what, std::uint32_t(status)));
            return false;
        }
        if (readU16(record.data() + readyOffset) != 0)
            return true;
        // The first three empty answers are followed by pauses of 100, 200 and 300 ms, and the
        // fourth ends the wait, so the calling thread can be held for about 600 ms.
        if (attempt > 2)
        {
            trace(GP::format("IOConnectCallMethod(%s) timed out %d times -> gave up", what, attempt));
            // True means that the driver call worked, not that the record is ready; false is kept
            // for a failing call.
            return true;
        }
        const int pause = (attempt + 1) * 100;
        trace(GP::format("IOConnectCallMethod(%s) timed out -> sleeping for %d ms", what, pause));
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

// Pairs a time-stamped command with its plain form. A command without a pair comes back unchanged,
// which asyncConnect() takes as having nothing to fall back to.
FX2::eAsyncCmd plainCommandOf(FX2::eAsyncCmd command)
{
    switch (command)
    {
    case FX2::eAsyncMidiTS:
        return FX2::eAsyncMidi;
    case FX2::eAsyncAnalogTS:
        return FX2::eAsyncAnalog;
    case FX2::eAsyncDigitalTS:
        return FX2::eAsyncDigital;
    case FX2::eAsyncERPTS:
        return FX2::eAsyncERP;
    case FX2::eAsyncSampleDataTS:
        return FX2::eAsyncSampleData;
    default:
        return command;
    }
}

} // namespace

/// Brings the driver's completions to the loop that subscribed. Once closed, completions still queued on
/// the loop are dropped: the device has left the loop. A stream stays armed, so the driver writes its next
/// completion into the same buffer, possibly before the loop has delivered this one: each completion takes
/// a copy of its stream's buffer, made when the driver posts it (after writing it, before the next write).
class FX2Device::OSImpl::tWakePort final : public FX2::IAsyncWakePort,
                                           public std::enable_shared_from_this<tWakePort>
{
public:
    tWakePort(boost::asio::io_context& loop, OSImpl& owner)
        : m_rLoop(loop), m_pOwner(&owner), m_aDigital(owner.m_aDigital), m_aAnalog(owner.m_aAnalog),
          m_aERP(owner.m_aERP)
    {
    }

    void post(FX2::eAsyncCmd command, const std::uint64_t* args, std::uint32_t count) override
    {
        // The arguments are copied because the handler runs later, when the caller's array may be
        // gone; those beyond s_nMaxArgs are dropped.
        std::array<std::uint64_t, s_nMaxArgs> copy{};
        count = std::min(count, s_nMaxArgs);
        std::copy(args, args + count, copy.begin());
        // Stays zero for MIDI and pad samples, whose handlers read m_aMidi and the mapped pad
        // memory instead.
        tStreamCopy stream{};
        switch (command)
        {
        case FX2::eAsyncDigital:
        case FX2::eAsyncDigitalTS:
            std::copy(m_aDigital.begin(), m_aDigital.end(), stream.begin());
            break;
        case FX2::eAsyncAnalog:
        case FX2::eAsyncAnalogTS:
            std::copy(m_aAnalog.begin(), m_aAnalog.end(), stream.begin());
            break;
        case FX2::eAsyncERP:
        case FX2::eAsyncERPTS:
            std::copy(m_aERP.begin(), m_aERP.end(), stream.begin());
            break;
        default:
            break;
        }
        // The handler holds a shared pointer, so the port outlives its queued completions even
        // after the OSImpl has released it.
        boost::asio::post(m_rLoop,
                          [self = shared_from_this(), command, copy, count, stream]()
                          {
                              // The owner is tested and used under one lock, so close() cannot
                              // come between the two.
                              std::lock_guard<std::recursive_mutex> lock(self->m_aLock);
                              if (self->m_pOwner != nullptr)
                                  self->m_pOwner->onCompletion(command, copy.data(), count, stream);
                          });
    }

    void close()
    {
        // The lock is recursive because a callback may disconnect the device: close() then runs on
        // the thread that already holds the lock.
        std::lock_guard<std::recursive_mutex> lock(m_aLock);
        m_pOwner = nullptr;
    }

private:
    boost::asio::io_context& m_rLoop;
    /// Held while a completion runs, so that closing from another thread waits for it.
    std::recursive_mutex m_aLock;
    // Null once closed, which is how queued completions learn that they are to be dropped.
    OSImpl* m_pOwner;
    /// The owner's stream buffers, which the driver writes while the connection is open.
    const decltype(OSImpl::m_aDigital)& m_aDigital;
    const decltype(OSImpl::m_aAnalog)& m_aAnalog;
    const decltype(OSImpl::m_aERP)& m_aERP;
    // post() copies a whole buffer into a tStreamCopy, so a larger stream would be written past
    // its end. The sizes are 40, 136 and 72 bytes against 136.
    static_assert(sizeof(m_aDigital) <= sizeof(tStreamCopy) && sizeof(m_aAnalog) <= sizeof(tStreamCopy) &&
                  sizeof(m_aERP) <= sizeof(tStreamCopy));
};

FX2Device::OSImpl::OSImpl(std::shared_ptr<USB::IBackend> backend, FX2Device& owner)
    : USBDevice::OSImpl(std::move(backend)), m_rOwner(owner)
{
}

FX2Device::OSImpl::~OSImpl()
{
    // In a destructor this call resolves to this class's own disconnect(), which closes the wake
    // port while the members still exist.
    disconnect();
}

bool FX2Device::OSImpl::connect(USBDeviceOSHandle handle)
{
    if (handle == 0)
        return false;
    // The old connection goes before the new one is opened, so a failed open leaves the device
    // disconnected. A zero handle is refused earlier and leaves the old connection alone.
    disconnect();
    std::unique_ptr<FX2::IDriverConnection> connection;
    const std::int32_t status = FX2::getDriverPort()->open(handle, connection);
    if (status != USB::Status::s_nSuccess || !connection)
    {
        trace(GP::format("IOServiceOpen failed with 0x%x", std::uint32_t(status)));
        return false;
    }
    m_pConnection = std::move(connection);
    m_nHandle = handle;

    FX2DeviceFeatures& features = m_rOwner.m_aFeatures;
    std::array<std::uint8_t, FX2::s_nDeviceInfoSize> info{};
    // The result is not checked: a record left at zero reads as revision 0 without MIDI ports, and
    // connecting goes on.
    getQuarvUSBDeviceInfo(m_pConnection.get(), info);
    features.nRevision = readU16(info.data() + FX2::eInfoRevision);
    const std::uint16_t midiPorts = readU16(info.data() + FX2::eInfoMidiPorts);
    // The low byte tells of port 1 and the high byte of port 2: 0x0100 gives port 2 alone, 0x0101
    // gives both.
    features.nMidiPort1 = (midiPorts & 0xFF) != 0 ? 1 : 0;
    features.nMidiPort2 = midiPorts > 255 ? 1 : 0;

    std::string version;
    if (m_pConnection->getDriverVersionProperty(version) && version.size() <= 256)
        features.strDriverVersion = version;
    else
        features.strDriverVersion = "???";

    std::array<std::uint8_t, FX2::s_nDeviceSpecSize> deviceInfo{};
    if (getQuarvUSBDeviceSpec(m_pConnection.get(), deviceInfo))
    {
        features.nERPCount = deviceInfo[FX2::eSpecERPCount];
        features.nAnalogInputCount = deviceInfo[FX2::eSpecAnalogInputCount];
        features.nDigitalInputCount = deviceInfo[FX2::eSpecDigitalInputCount];
        features.nOutputCount = deviceInfo[FX2::eSpecOutputCount];
        features.nC7 = deviceInfo[FX2::eSpecC7];
        features.nC8 = deviceInfo[FX2::eSpecC8];
        features.nC9 = deviceInfo[FX2::eSpecC9];
        features.nC10 = deviceInfo[FX2::eSpecC10];
    }
    else
    {
        // Cleared first, since the feature record outlives a connection and a product without a
        // row would keep the counts of the device before it.
        features.nERPCount = features.nAnalogInputCount = features.nDigitalInputCount = 0;
        features.nOutputCount = features.nC7 = features.nC8 = features.nC9 = features.nC10 = 0;
        const std::uint16_t productId = readU16(info.data() + FX2::eInfoProductId);
        for (const tBuiltInSpec& row : s_aBuiltInSpecs)
            if (row.nProductId == productId)
            {
                features.nERPCount = row.nERPs;
                features.nAnalogInputCount = row.nAnalog;
                features.nDigitalInputCount = row.nDigital;
                features.nOutputCount = row.nOutputs;
                features.nC8 = row.nC8;
                features.nC7 = row.nC7;
                features.nC10 = row.nC10;
                features.nC9 = row.nC9;
            }
    }

    if (readU16(info.data() + FX2::eInfoProductId) == s_nGrovelleControllerId)
    {
        // A failed mapping does not fail the connection; it leaves the pointer null, and long
        // display commands then return false.
        m_pDisplayMemory = m_pConnection->mapMemory(FX2::eMemoryDisplay);
        if (m_pDisplayMemory == nullptr)
            trace("IOConnectMapMemory(Display) failed");
    }
    return true;
}

void FX2Device::OSImpl::disconnect()
{
    m_pDisplayMemory = nullptr;
    m_pPadMemory = nullptr;
    // Waits for a completion running on another thread. Later ones find no owner, so none is
    // delivered once the connection is gone.
    if (m_pWakePort)
        m_pWakePort->close();
    // Closing the connection ends the driver's mappings and outstanding reads; the wake port goes after.
    m_pConnection.reset();
    m_pWakePort.reset();
    USBDevice::OSImpl::disconnect();
}

bool FX2Device::OSImpl::getDeviceInfo(USBDeviceInfo& info) const
{
    return getDeviceInfo(m_pConnection.get(), info, true);
}

bool FX2Device::OSImpl::getDriverVersion(std::string& version) const
{
    // The text is the one stored by connect(); the driver is not asked again.
    version = m_rOwner.m_aFeatures.strDriverVersion;
    return true;
}

bool FX2Device::OSImpl::getDriverVersion(unsigned& version) const
{
    // `version` is OR-ed, not assigned, so it has to be 0 on entry for the result to mean
    // anything.
    parseDriverVersion(m_rOwner.m_aFeatures.strDriverVersion, version);
    return version != 0;
}

void FX2Device::OSImpl::parseDriverVersion(const std::string& text, unsigned& version)
{
    std::size_t pos = 0;
    auto isDigit = [&text](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    while (pos < text.size() && !isDigit(pos))
        ++pos;
    // Text without a digit leaves `version` as it was.
    if (pos == text.size())
        return;
    // At most four components are taken, from the top byte down, and missing ones stay 0: "1.5"
    // gives 0x01050000.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        unsigned component = 0;
        while (isDigit(pos))
            component = component * 10 + unsigned(text[pos++] - '0');
        // A component keeps its low 8 bits: 300 becomes 0x2C.
        version |= (component & 0xFF) << shift;
        // A dot leads to another component only if some character follows it, so "1." ends after
        // the first.
        if (pos + 1 < text.size() && text[pos] == '.')
            ++pos;
        else
            break;
    }
}

bool FX2Device::OSImpl::getQuarvUSBDeviceInfo(FX2::IDriverConnection* connection,
                                              std::array<std::uint8_t, FX2::s_nDeviceInfoSize>& info)
{
    if (connection == nullptr)
        return false;
    // The version field doubles as the ready word: 0 there means that the device has not been read
    // yet.
    return readWhenReady(info, FX2::eInfoVersion, "GetDeviceInfo",
                         [connection](std::uint8_t* out) { return connection->getDeviceInfo(out); });
}

bool FX2Device::OSImpl::getQuarvUSBDeviceSpec(FX2::IDriverConnection* connection,
                                              std::array<std::uint8_t, FX2::s_nDeviceSpecSize>& deviceInfo)
{
    if (connection == nullptr)
        return false;
    return readWhenReady(deviceInfo, FX2::eSpecReady, "GetDeviceSpec",
                         [connection](std::uint8_t* out) { return connection->getDeviceSpec(out); });
}

bool FX2Device::OSImpl::getDeviceInfo(FX2::IDriverConnection* connection, USBDeviceInfo& info,
                                      bool withStrings)
{
    // The record is read afresh on each call, so this can block for the retries. Without
    // `withStrings` the text fields of `info` stay untouched.
    std::array<std::uint8_t, FX2::s_nDeviceInfoSize> record{};
    if (connection == nullptr || !getQuarvUSBDeviceInfo(connection, record))
        return false;
    info.nVendorId = readU16(record.data() + FX2::eInfoVendorId);
    info.nProductId = readU16(record.data() + FX2::eInfoProductId);
    info.nVersion = readU16(record.data() + FX2::eInfoVersion);
    if (withStrings)
    {
        info.strManufacturer = textAt(record.data() + FX2::eInfoManufacturer, 34);
        info.strProductName = textAt(record.data() + FX2::eInfoProductName, 33);
        info.strSerialNumber = textAt(record.data() + FX2::eInfoSerialNumber, 33);
    }
    return true;
}

bool FX2Device::OSImpl::subscribeToEvents()
{
    // The loop comes from the calling thread, so subscribing has to happen on the thread whose
    // loop is to receive the events.
    boost::asio::io_context* loop = RunLoop::getCurrent();
    if (!m_pConnection || loop == nullptr)
        return false;
    // Completions of an earlier subscription that are still queued are dropped from here on.
    if (m_pWakePort)
        m_pWakePort->close();
    m_pWakePort = std::make_shared<tWakePort>(*loop, *this);

    const FX2DeviceFeatures& features = m_rOwner.m_aFeatures;
    // A stream is armed only if the device has inputs of its kind. A failure returns at once, and
    // streams armed before it are not undone here.
    if (features.nDigitalInputCount != 0 && !asyncConnect(FX2::eAsyncDigitalTS))
    {
        trace("asyncConnect(Digital) failed");
        return false;
    }
    if (features.nAnalogInputCount != 0 && !asyncConnect(FX2::eAsyncAnalogTS))
    {
        trace("asyncConnect(Analog) failed");
        return false;
    }
    if (features.nERPCount != 0 && !asyncConnect(FX2::eAsyncERPTS))
        return false;
    // Started after arming, so the stream buffers are known to the driver by then. Kinds without
    // inputs get the fixed thresholds 2 and 5.
    m_pConnection->startStreams(1, features.nAnalogInputCount != 0 ? features.nAnalogThreshold : 2,
                                features.nERPCount != 0 ? features.nERPThreshold : 5);

    if (m_rOwner.getDeviceInfo().nProductId == s_nGrovelleControllerId)
    {
        // Mapped before the sample stream is armed, because onCompletion() drops pad samples while
        // this pointer is null.
        m_pPadMemory = m_pConnection->mapMemory(FX2::eMemoryPads);
        if (m_pPadMemory == nullptr)
        {
            trace("IOConnectMapMemory(Pads) failed");
            return false;
        }
        if (!asyncConnect(FX2::eAsyncSampleDataTS))
        {
            trace("asyncConnect(SampleData) failed");
            return false;
        }
    }
    return true;
}

bool FX2Device::OSImpl::asyncConnect(FX2::eAsyncCmd command)
{
    // Picks the buffer for a command. A stamped stream fills its array from the start, with 8
    // bytes of time before the data; the plain form starts 8 bytes in, so the data lands in the
    // same place: 136 - 8 = 128 for analog, 40 - 8 = 32 for digital, 72 - 8 = 64 for the encoders.
    auto bufferOf = [this](FX2::eAsyncCmd cmd, std::uint8_t*& buffer, std::uint32_t& length)
    {
        // Stays null and 0 for pad samples, which arrive in the mapped memory.
        buffer = nullptr;
        length = 0;
        switch (cmd)
        {
        case FX2::eAsyncMidi:
        case FX2::eAsyncMidiTS:
            buffer = m_aMidi.data();
            length = std::uint32_t(m_aMidi.size());
            break;
        case FX2::eAsyncAnalog:
            buffer = m_aAnalog.data() + 8;
            length = 128;
            break;
        case FX2::eAsyncAnalogTS:
            buffer = m_aAnalog.data();
            length = std::uint32_t(m_aAnalog.size());
            break;
        case FX2::eAsyncDigital:
            buffer = m_aDigital.data() + 8;
            length = 32;
            break;
        case FX2::eAsyncDigitalTS:
            buffer = m_aDigital.data();
            length = std::uint32_t(m_aDigital.size());
            break;
        case FX2::eAsyncERP:
            buffer = m_aERP.data() + 8;
            length = 64;
            break;
        case FX2::eAsyncERPTS:
            buffer = m_aERP.data();
            length = std::uint32_t(m_aERP.size());
            break;
        default:
            break;
        }
    };
    // Fails before connect() or before subscribeToEvents(), as the driver needs both a connection
    // and a port to report to.
    if (!m_pConnection || !m_pWakePort)
        return false;
    std::uint8_t* buffer = nullptr;
    std::uint32_t length = 0;
    bufferOf(command, buffer, length);
    std::int32_t status = m_pConnection->asyncConnect(command, *m_pWakePort, buffer, length);
    if (status == USB::Status::s_nSuccess)
        return true;
    trace(GP::format("IOConnectCallAsyncScalarMethod(%d) failed with 0x%x", int(command),
                     std::uint32_t(status)));
    // A driver that refuses the stamped command is asked for the plain one, so input still
    // arrives, without a driver time.
    const FX2::eAsyncCmd plain = plainCommandOf(command);
    if (plain == command)
        return false;
    bufferOf(plain, buffer, length);
    status = m_pConnection->asyncConnect(plain, *m_pWakePort, buffer, length);
    if (status == USB::Status::s_nSuccess)
        return true;
    trace(
        GP::format("IOConnectCallAsyncScalarMethod(%d) failed with 0x%x", int(plain), std::uint32_t(status)));
    return false;
}

bool FX2Device::OSImpl::triggerAsyncMidiRead()
{
    // The tries follow each other without a pause. Each may ask for the stamped and then the plain
    // form, so up to ten driver calls are made.
    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        if (asyncConnect(FX2::eAsyncMidiTS))
            return true;
        trace(GP::format("asyncConnect(Midi) failed (#%d)", attempt));
    }
    return false;
}

void FX2Device::OSImpl::onCompletion(FX2::eAsyncCmd command, const std::uint64_t* args, std::uint32_t count,
                                     const tStreamCopy& stream)
{
    FX2Device& owner = m_rOwner;
    // The first 8 bytes hold seconds and nanoseconds, and the callback gets the data behind them.
    // A plain stream does not write those bytes, so its time is whatever they held, zero at first.
    auto deliverStream = [](const tInputCallback& callback, const std::uint8_t* buffer)
    {
        if (callback)
            callback(buffer + 8, stampOf(readU32(buffer), readU32(buffer + 4)));
    };
    switch (command)
    {
    case FX2::eAsyncAnalog:
    case FX2::eAsyncAnalogTS:
        deliverStream(owner.m_fnAnalog, stream.data());
        break;
    case FX2::eAsyncDigital:
    case FX2::eAsyncDigitalTS:
        deliverStream(owner.m_fnDigital, stream.data());
        break;
    case FX2::eAsyncERP:
    case FX2::eAsyncERPTS:
        deliverStream(owner.m_fnERP, stream.data());
        break;
    // args[0] is the offset of the samples, args[2] and args[3] are their seconds and nanoseconds,
    // hence the demand for four arguments. The callback gets a pointer into the shared memory, not
    // a copy.
    case FX2::eAsyncSampleData:
    case FX2::eAsyncSampleDataTS:
        // The offset of the new samples must leave all of them inside the shared memory.
        if (owner.m_fnPads && m_pPadMemory != nullptr && count >= 4 &&
            args[0] <= FX2::s_nMappedMemorySize - FX2::s_nPadSampleBytes)
            owner.m_fnPads(m_pPadMemory + args[0], stampOf(args[2], args[3]));
        break;
    // args[0] is the number of records, capped at 8 because 8 * 80 bytes fill the 640 of m_aMidi.
    // They are read from that buffer directly.
    case FX2::eAsyncMidiTS:
        if (count >= 1)
            deliverMidi(m_aMidi.data(), 80, std::uint32_t(std::min<std::uint64_t>(args[0], 8)), true);
        break;
    // Records without a stamp are 72 bytes long, so eight of them take 576 bytes.
    case FX2::eAsyncMidi:
        if (count >= 1)
            deliverMidi(m_aMidi.data(), 72, std::uint32_t(std::min<std::uint64_t>(args[0], 8)), false);
        break;
    }
}

void FX2Device::OSImpl::deliverMidi(const std::uint8_t* records, std::uint32_t stride, std::uint32_t count,
                                    bool stamped)
{
    const tMidiCallback& callback = m_rOwner.m_fnMidi;
    if (!callback)
        return;
    // Records without a stamp share one time, taken once as they are delivered.
    const Timestamp now = stamped ? Timestamp() : Timestamp::now();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* record = records + i * stride;
        USBMidiBuffer buffer;
        std::memcpy(&buffer, record, sizeof(buffer));
        // The count comes from the driver and is capped, so that a callback relying on it stays
        // inside the buffer.
        buffer.byteCount = std::min(buffer.byteCount, USBMidiBuffer::s_nCapacity);
        // The first byte of a record tells the port: 63 is still internal, 64 is external.
        const eMidiPortType port = record[0] > 63 ? eMidiPortTypeExternal : eMidiPortTypeInternal;
        // The stamp follows the 72 bytes of the record, which makes the stride 80.
        const Timestamp time = stamped ? stampOf(readU32(record + 72), readU32(record + 76)) : now;
        // The last argument is true for the final record of a completion; with a count of 0 the
        // callback is not called at all.
        callback(port, buffer, time, i + 1 == count);
    }
}

} // namespace VX::HWL2
