/*
 * Runs FX2Device against a simulated driver and checks both directions: the calls that reach the
 * driver and the callbacks that come back. A typical test scripts a simulated device, adds it
 * under kHandle, connects, and compares the driver's recorded calls or the data received with
 * literal expectations. Completions are fed through the driver and only queued, so a callback is
 * heard once drain() runs the fixture's loop. Callbacks are set before subscribeToEvents(), and a
 * subscription needs an open connection.
 */
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace FX2DeviceTests
{

namespace
{

using namespace VX::HWL2;
using TESTING::tFX2Call;
using TESTING::tSimulatedFX2Device;

// Shared by the whole suite. The driver version test adds a new script under it for each row and
// expects the new text, so a later addDevice() must take the place of the earlier one.
constexpr USBDeviceOSHandle kHandle = 0x4001;

// The baseline script: ready at once, with no failing call. Tests change single fields of the
// returned copy, and several expectations repeat its literals, so a change here must be carried
// over to them.
tSimulatedFX2Device brannik()
{
    tSimulatedFX2Device device;
    device.nVendorId = USBDeviceDB::getMakerVendorId();
    device.nProductId = 0x4711;
    device.strSerialNumber = "B1-0042";
    device.strProductName = "Brannik 1 Controller";
    device.strManufacturer = "Velmora";
    device.nVersion = 0x0105;
    device.nRevision = 3;
    // Two values packed into one word, one per byte; the connection test reads them back as
    // nMidiPort1 = 1 and nMidiPort2 = 1.
    device.nMidiPorts = 0x0101;
    // encoders, analog, digital, outputs, c7, c8, c9, c10
    device.aSpec = {8, 3, 32, 32, 2, 2, 2, 0};
    return device;
}

// Keeps the serial number, names and version of brannik(), so only the product id and the
// capabilities differ. The pad and long display tests need this product, because a brannik()
// device refuses long display transfers.
tSimulatedFX2Device grovelleController()
{
    tSimulatedFX2Device device = brannik();
    device.nProductId = 0x0808;
    device.aSpec = {11, 0, 41, 57, 0, 0, 0, 0};
    return device;
}

/// A loop on the test's thread announced as its run loop, and the simulated driver as the driver port.
class FX2DeviceTest : public ::testing::Test
{
protected:
    TESTING::SimulatedFX2Driver& driver() { return m_aDriver.getDriver(); }

    void drain()
    {
        // poll() leaves the io_context stopped once it runs out of work, and a stopped context
        // runs nothing. Without restart() a second drain() in the same test would return at once
        // and deliver no callback.
        m_aLoop.restart();
        m_aLoop.poll();
    }

    // Filters the driver's call log by kind and keeps its order. Reading does not empty the log,
    // so the result covers earlier steps of the test too unless clearCalls() was used in between.
    std::vector<tFX2Call> callsOf(tFX2Call::eKind kind)
    {
        std::vector<tFX2Call> result;
        for (const tFX2Call& call : driver().getCalls(kHandle))
            if (call.nKind == kind)
                result.push_back(call);
        return result;
    }

    // The loop must be declared before the scope that refers to it: members are destroyed in
    // reverse order, so the driver goes first, then the scope, then the loop. An FX2Device local
    // to a test is gone before any of them.
    boost::asio::io_context m_aLoop;
    RunLoop::tCurrentScope m_aScope{m_aLoop};
    TESTING::ScopedSimulatedFX2Driver m_aDriver;
};

TEST_F(FX2DeviceTest, ADeviceThatIsNotReadyTwiceIsRetriedAndConnects)
{
    tSimulatedFX2Device script = brannik();
    // Two refusals stay below the limit of four calls shown by the next test, so the third read of
    // each record succeeds.
    script.nInfoNotReady = 2;
    script.nSpecNotReady = 2;
    driver().addDevice(kHandle, script);
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    EXPECT_EQ(device.getDeviceKind(), eUSBDeviceTypeDriver);
    // Three reads of each record while connecting; the identity is read once more after.
    EXPECT_EQ(driver().getSpecCalls(kHandle), 3u);
    EXPECT_EQ(driver().getInfoCalls(kHandle), 4u);
    const USBDeviceInfo& info = device.getDeviceInfo();
    EXPECT_EQ(info.nProductId, 0x4711);
    EXPECT_EQ(info.nVersion, 0x0105);
    EXPECT_EQ(info.strSerialNumber, "B1-0042");
    EXPECT_EQ(info.strProductName, "Brannik 1 Controller");
    EXPECT_EQ(info.strManufacturer, "Velmora");
    const FX2DeviceFeatures& features = device.getFeatures();
    EXPECT_EQ(features.nRevision, 3);
    EXPECT_EQ(features.nMidiPort1, 1);
    EXPECT_EQ(features.nMidiPort2, 1);
    EXPECT_EQ(features.nERPCount, 8);
    EXPECT_EQ(features.nAnalogInputCount, 3);
    EXPECT_EQ(features.nDigitalInputCount, 32);
    EXPECT_EQ(features.nC9, 2);
    device.disconnect();
    EXPECT_FALSE(driver().isOpen(kHandle));
}

TEST_F(FX2DeviceTest, ADriverThatNeverGetsReadyGivesUpAfterFourCalls)
{
    tSimulatedFX2Device script = brannik();
    // More refusals than the eight calls made, so no read ever succeeds. The connection is still
    // reported as open, and the version stays 0 instead of the scripted 0x0105.
    script.nInfoNotReady = 100;
    driver().addDevice(kHandle, script);
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    // Four calls while connecting, four more for the identity: the record as the driver left it.
    EXPECT_EQ(driver().getInfoCalls(kHandle), 8u);
    EXPECT_EQ(device.getDeviceInfo().nVersion, 0);
}

TEST_F(FX2DeviceTest, ConnectingFailsWithoutDriverOrWhenTheInformationCannotBeRead)
{
    FX2Device device;
    // No device has been added under the handle yet, so there is nothing to open. The same object
    // connects further down, which shows that a failed attempt leaves it usable.
    EXPECT_FALSE(device.connect(kHandle));
    tSimulatedFX2Device script = brannik();
    script.bFailInfo = true;
    driver().addDevice(kHandle, script);
    // The connection opens, but the identity is unreadable: features of no product.
    ASSERT_TRUE(device.connect(kHandle));
    EXPECT_EQ(device.getDeviceInfo().nProductId, 0);
}

TEST_F(FX2DeviceTest, AFailingCapabilityCallTakesTheBuiltInRowOfTheProduct)
{
    tSimulatedFX2Device script = brannik();
    // Zeroed so that the numbers expected below can only come from the row for product 0x4711.
    // With the counts of brannik() left in, data taken from the failed call would look the same.
    script.aSpec = {};
    script.bFailSpec = true;
    driver().addDevice(kHandle, script);
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    const FX2DeviceFeatures& features = device.getFeatures();
    EXPECT_EQ(features.nERPCount, 8);
    EXPECT_EQ(features.nAnalogInputCount, 3);
    EXPECT_EQ(features.nDigitalInputCount, 32);
    EXPECT_EQ(features.nOutputCount, 32);
    EXPECT_EQ(features.nC8, 2);
    EXPECT_EQ(features.nC7, 2);
    EXPECT_EQ(features.nC9, 2);
}

TEST_F(FX2DeviceTest, AnUnknownDeviceSubscribesToNoStreamButStartsThemWithDefaultThresholds)
{
    tSimulatedFX2Device script = brannik();
    // An id without a built-in row, together with a failing capability call, leaves the device
    // with no known inputs and therefore no stream to arm.
    script.nProductId = 0x7777;
    script.bFailSpec = true;
    driver().addDevice(kHandle, script);
    FX2Device device;
    EXPECT_FALSE(device.subscribeToEvents());
    ASSERT_TRUE(device.connect(kHandle));
    // Neither 9 shows up in the start call, which still carries {1, 2, 5}. On a known product the
    // next test sets an analog threshold of 4 and gets {1, 4, 5}, so the second scalar is the
    // analog one.
    device.setAnalogThreshold(9);
    device.setERPThreshold(9);
    ASSERT_TRUE(device.subscribeToEvents());
    EXPECT_TRUE(driver().getArmed(kHandle).empty());
    EXPECT_EQ(callsOf(tFX2Call::eStartStreams),
              (std::vector<tFX2Call>{{tFX2Call::eStartStreams, {1, 2, 5}, {}}}));
}

TEST_F(FX2DeviceTest, StreamsFallBackToThePlainCommandsWhenTheDriverLacksTimeStamps)
{
    tSimulatedFX2Device script = brannik();
    script.bTimestampedStreams = false;
    driver().addDevice(kHandle, script);
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    device.setAnalogThreshold(4);
    ASSERT_TRUE(device.subscribeToEvents());
    using namespace FX2;
    // For each of the three streams the time-stamped command is tried first and the plain one
    // follows when it is refused, giving six entries. The order digital, analog, ERP is part of
    // the expectation.
    EXPECT_EQ(driver().getArmed(kHandle),
              (std::vector<eAsyncCmd>{eAsyncDigitalTS, eAsyncDigital, eAsyncAnalogTS, eAsyncAnalog,
                                      eAsyncERPTS, eAsyncERP}));
    EXPECT_EQ(callsOf(tFX2Call::eStartStreams),
              (std::vector<tFX2Call>{{tFX2Call::eStartStreams, {1, 4, 5}, {}}}));
}

TEST_F(FX2DeviceTest, StreamCompletionsReachTheOwnerOnTheSubscribingLoop)
{
    driver().addDevice(kHandle, brannik());
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    std::vector<std::uint8_t> received;
    std::int64_t stamp = 0;
    std::thread::id thread;
    device.setDigitalInputsCallback(
        [&](const unsigned char* data, const Timestamp& time)
        {
            // Copies exactly four bytes because the callback receives a bare pointer without a
            // length; the completions fed below must carry at least that many.
            received.assign(data, data + 4);
            stamp = time.getTicks();
            thread = std::this_thread::get_id();
        });
    ASSERT_TRUE(device.subscribeToEvents());
    // The driver completes on a thread of its own; the owner hears it when the loop runs.
    std::thread feeder(
        [this] {
            EXPECT_TRUE(driver().completeStream(kHandle, FX2::eAsyncDigital, {1, 2, 3, 4}, 7, 250));
        });
    // Joining first guarantees that the completion has been queued, so the empty result on the
    // next line proves that the driver's thread did not call the callback itself.
    feeder.join();
    EXPECT_TRUE(received.empty());
    drain();
    EXPECT_EQ(received, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // Seconds and nanoseconds are merged into one count of nanoseconds: 7 * 1000000000 + 250.
    EXPECT_EQ(stamp, 7000000250);
    EXPECT_EQ(thread, std::this_thread::get_id());
    // Streams keep delivering without being armed again.
    EXPECT_TRUE(driver().completeStream(kHandle, FX2::eAsyncDigital, {9, 9, 9, 9}, 8, 0));
    drain();
    EXPECT_EQ(received, (std::vector<std::uint8_t>{9, 9, 9, 9}));
}

TEST_F(FX2DeviceTest, EachQueuedStreamCompletionDeliversItsOwnData)
{
    driver().addDevice(kHandle, brannik());
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    std::vector<std::vector<std::uint8_t>> received;
    std::vector<std::int64_t> stamps;
    device.setDigitalInputsCallback(
        [&](const unsigned char* data, const Timestamp& time)
        {
            // Copies the bytes during the callback, so each entry shows what the pointer held at
            // that very delivery.
            received.emplace_back(data, data + 2);
            stamps.push_back(time.getTicks());
        });
    ASSERT_TRUE(device.subscribeToEvents());
    // A press and its release complete before the loop runs: the stream's buffer then holds the release,
    // but the press must still be delivered as it was.
    ASSERT_TRUE(driver().completeStream(kHandle, FX2::eAsyncDigital, {0x08, 0x01}, 1, 0));
    ASSERT_TRUE(driver().completeStream(kHandle, FX2::eAsyncDigital, {0x00, 0x00}, 2, 0));
    drain();
    // One drain() delivers both completions, oldest first, each with its own time stamp: 1 s and 2
    // s in nanoseconds.
    EXPECT_EQ(received, (std::vector<std::vector<std::uint8_t>>{{0x08, 0x01}, {0x00, 0x00}}));
    EXPECT_EQ(stamps, (std::vector<std::int64_t>{1000000000, 2000000000}));
}

TEST_F(FX2DeviceTest, CompletionsQueuedBeforeDisconnectionAreNotDelivered)
{
    driver().addDevice(kHandle, brannik());
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    int calls = 0;
    device.setERPInputsCallback([&](const unsigned char*, const Timestamp&) { ++calls; });
    ASSERT_TRUE(device.subscribeToEvents());
    // Accepted and queued, but disconnect() comes before the loop runs. The queued handler must
    // notice this and drop the data instead of calling the owner.
    ASSERT_TRUE(driver().completeStream(kHandle, FX2::eAsyncERP, {1}, 0, 0));
    device.disconnect();
    drain();
    EXPECT_EQ(calls, 0);
    // Disconnecting also ends the subscription on the driver's side, so there is no armed stream
    // left to complete.
    EXPECT_FALSE(driver().completeStream(kHandle, FX2::eAsyncERP, {1}, 0, 0));
}

TEST_F(FX2DeviceTest, AMidiDeliveryCallsOncePerRecordAndNeedsArmingAgain)
{
    driver().addDevice(kHandle, brannik());
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    struct tHeard
    {
        eMidiPortType nPort;
        std::uint32_t nCount;
        std::int64_t nTime;
        bool bLast;
    };
    std::vector<tHeard> heard;
    device.setMidiDataCallback(
        [&](eMidiPortType port, const USBMidiBuffer& buffer, const Timestamp& time, bool last) {
            heard.push_back({port, buffer.byteCount, time.getTicks(), last});
        });
    ASSERT_TRUE(device.subscribeToEvents());
    ASSERT_TRUE(device.triggerAsyncMidiRead());
    std::vector<TESTING::SimulatedFX2Driver::tMidiRecord> records(3);
    // The three port indexes probe the border between the ports: 0 and 63 belong to the internal
    // port, 64 to the external one.
    records[0].aBuffer.portIndex = 0;
    records[0].aBuffer.byteCount = 3;
    records[1].aBuffer.portIndex = 64;
    records[1].aBuffer.byteCount = 2;
    records[2].aBuffer.portIndex = 63;
    records[2].aBuffer.byteCount = 200; // more than a record holds
    records[2].nSeconds = 1;
    records[2].nNanoseconds = 5;
    ASSERT_TRUE(driver().completeMidi(kHandle, records));
    drain();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].nPort, eMidiPortTypeInternal);
    EXPECT_EQ(heard[1].nPort, eMidiPortTypeExternal);
    EXPECT_EQ(heard[2].nPort, eMidiPortTypeInternal);
    // The scripted count of 200 is cut to the 64 bytes of a record, which keeps a callback that
    // trusts byteCount inside the buffer.
    EXPECT_EQ(heard[2].nCount, 64u);
    EXPECT_EQ(heard[2].nTime, 1000000005);
    EXPECT_FALSE(heard[0].bLast);
    EXPECT_FALSE(heard[1].bLast);
    // Only the final record of a delivery carries the flag, so an owner can tell when the whole
    // batch has been handed over.
    EXPECT_TRUE(heard[2].bLast);
    // Unlike the digital stream, a MIDI read is used up by one completion. The driver refuses a
    // second one until triggerAsyncMidiRead() arms it again.
    EXPECT_FALSE(driver().completeMidi(kHandle, records));
    ASSERT_TRUE(device.triggerAsyncMidiRead());
    EXPECT_TRUE(driver().completeMidi(kHandle, {records[0]}));
}

TEST_F(FX2DeviceTest, PadSamplesAreReadInPlaceFromThePadMemory)
{
    driver().addDevice(kHandle, grovelleController());
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    std::vector<std::uint8_t> samples;
    std::int64_t stamp = 0;
    device.setPadDataCallback(
        [&](const unsigned char* data, const Timestamp& time)
        {
            samples.assign(data, data + 3);
            stamp = time.getTicks();
        });
    ASSERT_TRUE(device.subscribeToEvents());
    ASSERT_TRUE(driver().completePads(kHandle, 1000, {5, 6, 7}, 2, 9));
    drain();
    EXPECT_EQ(samples, (std::vector<std::uint8_t>{5, 6, 7}));
    EXPECT_EQ(stamp, 2000000009);

    // A completion is two frames of pad words: an offset that leaves fewer bytes than that is dropped.
    samples.clear();
    // The highest offset at which a whole completion still fits. One byte further the driver still
    // accepts the completion, so it is the device that must drop it, although the three scripted
    // bytes themselves would fit.
    const std::uint32_t last = std::uint32_t(FX2::s_nMappedMemorySize - FX2::s_nPadSampleBytes);
    ASSERT_TRUE(driver().completePads(kHandle, last + 1, {1, 2, 3}, 2, 9));
    drain();
    EXPECT_TRUE(samples.empty());
    ASSERT_TRUE(driver().completePads(kHandle, last, {8, 9, 10}, 2, 9));
    drain();
    EXPECT_EQ(samples, (std::vector<std::uint8_t>{8, 9, 10}));
}

TEST_F(FX2DeviceTest, UserDataGoesInBlocksAndAWriteReadsBack)
{
    driver().addDevice(kHandle, brannik());
    FX2Device device;
    std::vector<std::uint8_t> data(64);
    EXPECT_FALSE(device.writeDeviceUserData(2, data.data(), 64));
    ASSERT_TRUE(device.connect(kHandle));
    // The largest value is 63 * 3 = 189, so nothing wraps and all 64 bytes differ; swapped or
    // repeated blocks would show in the comparison.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 3);
    ASSERT_TRUE(device.writeDeviceUserData(2, data.data(), 64));
    std::vector<std::uint8_t> back(64);
    ASSERT_TRUE(device.readDeviceUserData(2, back.data(), 64));
    EXPECT_EQ(back, data);
    EXPECT_EQ(driver().getUserData(kHandle, 2, 2), data);

    struct tCase
    {
        unsigned nFirst, nLength;
        std::vector<std::uint64_t> collBlocks;
    };
    // A block holds 32 bytes, so 192 bytes take six reads. Starting at block 255, the second read
    // wraps to block 0, and a length of 0 succeeds without any call.
    for (const tCase& c :
         {tCase{7, 32, {7}}, tCase{0, 192, {0, 1, 2, 3, 4, 5}}, tCase{255, 64, {255, 0}}, tCase{3, 0, {}}})
    {
        // Drops the reads of the previous row and of the round trip above, which would otherwise
        // be counted in this row.
        driver().clearCalls(kHandle);
        // The extra byte keeps data() a valid pointer in the row with length 0.
        std::vector<std::uint8_t> buffer(c.nLength + 1);
        EXPECT_TRUE(device.readDeviceUserData(c.nFirst, buffer.data(), c.nLength));
        std::vector<std::uint64_t> blocks;
        for (const tFX2Call& call : callsOf(tFX2Call::eReadUserBlock))
            blocks.push_back(call.collScalars.at(0));
        EXPECT_EQ(blocks, c.collBlocks) << c.nFirst << " " << c.nLength;
    }
}

TEST_F(FX2DeviceTest, DisplayTransfersAndWritesUseTheirCalls)
{
    driver().addDevice(kHandle, brannik());
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(device.sendDisplayCommand(0x81, 32));
    EXPECT_TRUE(device.sendDisplayCommand(0xAF));
    EXPECT_TRUE(device.sendDisplayData(bytes, 3));
    std::vector<std::uint8_t> tooLong(64);
    // Refused before reaching the driver: the six calls counted below are those of the successful
    // sends only.
    EXPECT_FALSE(device.sendDisplayData(tooLong.data(), 64));
    // Without display memory the long transfers call nothing.
    EXPECT_FALSE(device.sendDisplayCommandLong(0, 0x5C, bytes, 3));
    EXPECT_TRUE(device.writeDigitalIO(bytes, 3));
    EXPECT_TRUE(device.sendMidiEvents(eMidiPortTypeInternal, USBMidiBuffer()));
    EXPECT_TRUE(device.sendMidiEvents(eMidiPortTypeExternal, USBMidiBuffer()));
    std::vector<tFX2Call> calls = driver().getCalls(kHandle);
    ASSERT_EQ(calls.size(), 6u);
    // The first scalar is 0 for a command and 1 for data, the second is the number of bytes sent.
    // The optional argument of a command counts as a byte, hence 2 here and 1 for the bare 0xAF.
    EXPECT_EQ(calls[0], (tFX2Call{tFX2Call::eShortDisplay, {0, 2}, {0x81, 32}}));
    EXPECT_EQ(calls[1], (tFX2Call{tFX2Call::eShortDisplay, {0, 1}, {0xAF}}));
    EXPECT_EQ(calls[2], (tFX2Call{tFX2Call::eShortDisplay, {1, 3}, {1, 2, 3}}));
    // The outputs travel as a fixed block of eight bytes padded with zeros, while the scalar keeps
    // the caller's length of 3.
    EXPECT_EQ(calls[3], (tFX2Call{tFX2Call::eDigitalOutputs, {3}, {1, 2, 3, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(calls[4].nKind, tFX2Call::eMidiPort1);
    EXPECT_EQ(calls[5].nKind, tFX2Call::eMidiPort2);
}

TEST_F(FX2DeviceTest, LongDisplayTransfersGoThroughTheDisplayMemory)
{
    driver().addDevice(kHandle, grovelleController());
    FX2Device device;
    ASSERT_TRUE(device.connect(kHandle));
    const std::uint8_t bytes[] = {4, 5};
    EXPECT_TRUE(device.sendDisplayCommandLong(1, 0x5C, bytes, 2));
    EXPECT_TRUE(device.sendDisplayCommandLong(0, 0xAF));
    // The command byte shares the transfer with the data, so 65532 bytes of data make 65533 in
    // total and are the most that is accepted. One more is refused and leaves no call in the log.
    std::vector<std::uint8_t> big(65533);
    EXPECT_FALSE(device.sendDisplayCommandLong(0, 0x5C, big.data(), 65533));
    EXPECT_TRUE(device.sendDisplayCommandLong(0, 0x5C, big.data(), 65532));
    std::vector<tFX2Call> calls = callsOf(tFX2Call::eLongDisplay);
    ASSERT_EQ(calls.size(), 3u);
    // Display 1 appears as 2 in the first scalar and display 0 as 0. The length of 3 is the
    // command byte plus two bytes of data.
    EXPECT_EQ(calls[0], (tFX2Call{tFX2Call::eLongDisplay, {2, 3}, {0x5C, 4, 5}}));
    EXPECT_EQ(calls[1], (tFX2Call{tFX2Call::eLongDisplay, {0, 1}, {0xAF}}));
    EXPECT_EQ(calls[2].collScalars, (std::vector<std::uint64_t>{0, 65533}));
}

TEST_F(FX2DeviceTest, DriverVersionTextAndNumber)
{
    struct tCase
    {
        const char* strText;
        const char* strExpected;
        unsigned nNumber;
    };
    for (const tCase& c : {tCase{"V 1.2.30.4", "V 1.2.30.4", 0x01021E04}, tCase{"", "???", 0},
                           tCase{"2.300", "2.300", 0x022C0000}, tCase{"1.", "1.", 0x01000000}})
    {
        tSimulatedFX2Device script = brannik();
        script.strDriverVersion = c.strText;
        driver().addDevice(kHandle, script);
        FX2Device device;
        ASSERT_TRUE(device.connect(kHandle));
        std::string text;
        EXPECT_TRUE(device.getDriverVersion(text));
        EXPECT_EQ(text, c.strExpected);
        unsigned number = 0;
        // The numeric form reports failure when no number results, although the text form succeeds
        // for the same device.
        EXPECT_EQ(device.getDriverVersion(number), c.nNumber != 0) << c.strText;
        EXPECT_EQ(number, c.nNumber) << c.strText;
    }
}

} // namespace

} // namespace FX2DeviceTests
