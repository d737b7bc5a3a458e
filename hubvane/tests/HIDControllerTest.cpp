// The HID controller base on the virtual USB bus: connecting, identity, input reports through the
// decoders to the focus client, LED output reports, and MIDI over the virtual port.
#include "VirtualModelFixture.h"
#include "vx/hbv1/testing/FakeDeviceManager.h"
#include "vx/hbv1/testing/TestHIDController.h"
#include "vx/hbv1/testing/TestServerController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/server/Poti.h"
#include "vx/hwl2/testing/LoopbackMIDI.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <utility>

namespace HIDControllerTests
{

using namespace VX::HWL2;
using VX::HBV1::TESTING::RecordingClient;
using VX::HBV1::TESTING::TestHIDController;
using Bytes = std::vector<std::uint8_t>;

/// A test HID model on a plugged virtual device, an application in focus, MIDI on the loopback system.
class HIDControllerTest : public VirtualModelFixtureHelpers::VirtualModelFixture
{
protected:
    // Only the device is plugged here. The model is made in startModel, so each test can choose
    // its type and whether it has a MIDI port.
    void SetUp() override
    {
        TESTING::tVirtualDevice device = makerDevice(0x1500, "HID-7");
        // Read back later as the model's firmware version.
        device.aInfo.nVersion = 0x0207;
        m_nHandle = bus().plugHID(device);
    }

    void TearDown() override
    {
        VirtualModelFixture::TearDown();
        // A test that makes its own model never calls startModel and leaves this pointer null.
        if (m_pController)
            m_pController->shutdown();
    }

    // Builds, serves and connects a model of the given type; tModel has to take the same
    // constructor arguments as TestHIDController. The function must return void because
    // ASSERT_TRUE uses a bare return, which leaves this helper but not the test that called it.
    template <class tModel = TestHIDController>
    void startModel(bool withMidiPort)
    {
        m_pController = VX::HWL2::SERVER::makeController<tModel>(
            "Test HID", TestHIDController::getDefaultConfig(), withMidiPort);
        serve(m_pController);
        // The application is added before the connect, so it is already there when the first
        // reports arrive.
        m_pApp = addClient(m_pController, eClientRolePrimary, "App", true);
        ASSERT_TRUE(m_pController->connect(m_nHandle));
        // Forgets what the connect sent, so tests see only the messages they cause.
        m_pApp->clear();
    }

    std::vector<Bytes> recordsOf(std::uint32_t code) const { return m_pApp->getMessagesOf(code); }

    TESTING::LoopbackMIDI m_aMidi;
    // Declared after m_aMidi because it refers to it: members are destroyed in reverse order, so
    // the scope ends while the loopback system still exists.
    TESTING::ScopedLoopbackMIDI m_aMidiScope{m_aMidi};
    USBDeviceOSHandle m_nHandle = 0;
    // Held by the base type, even when startModel was given a derived model.
    std::shared_ptr<TestHIDController> m_pController;
    std::shared_ptr<RecordingClient> m_pApp;
};

TEST_F(HIDControllerTest, ConnectingOpensTheDeviceAndTakesItsIdentity)
{
    startModel(false);
    EXPECT_TRUE(bus().isOpen(m_nHandle));
    EXPECT_TRUE(bus().isSubscribed(m_nHandle));
    // The model reports the same handle it was connected with.
    EXPECT_EQ(m_pController->getUSBDeviceOSHandle(), m_nHandle);
    std::string serial;
    ASSERT_TRUE(m_pController->getSerialNumber(serial));
    EXPECT_EQ(serial, "HID-7");
    std::uint32_t version = 0;
    ASSERT_TRUE(m_pController->getFirmwareVersion(version));
    EXPECT_EQ(version, 0x0207u);
    std::string driver;
    EXPECT_FALSE(m_pController->getDriverVersion(driver)) << "only bulk-driver devices have one";

    // The identity belongs to the connection: once the device is closed, the serial number and the
    // version can no longer be queried.
    m_pController->disconnect();
    EXPECT_FALSE(bus().isOpen(m_nHandle));
    EXPECT_FALSE(m_pController->getSerialNumber(serial));
    EXPECT_FALSE(m_pController->getFirmwareVersion(version));
}

TEST_F(HIDControllerTest, InputReportsReachTheFocusClientAsEventRecords)
{
    startModel(false);
    // Buttons 0 and 2, encoders at 5 and 9, potentiometers and the endless encoder anywhere.
    Bytes report{TestHIDController::s_nInputReportId, 0x05, 0x95, 0, 0, 0, 0, 100, 0};
    // Byte 1 is the button mask, 0x05 for buttons 0 and 2. Byte 2 packs two encoders of four bits
    // each, the low half being encoder 0: 0x95 is 5 and 9.
    ASSERT_TRUE(bus().feedInputReport(m_nHandle, report));
    report[2] = 0x94; // encoder 0: 5 -> 4
    report[1] = 0x01; // button 2 released
    ASSERT_TRUE(bus().feedInputReport(m_nHandle, report));
    // The events have to be drained before the recorded messages are read.
    drain();
    auto switches = recordsOf(MsgSwitchesChanged::s_nCode);
    // One message for each report that changed a button: first the two presses, then the single
    // release.
    ASSERT_EQ(switches.size(), 2u);
    Message first(switches[0].data(), switches[0].size());
    EXPECT_EQ(MsgSwitchesChanged(first).getEntryCount(), 2u);
    Message second(switches[1].data(), switches[1].size());
    ASSERT_EQ(MsgSwitchesChanged(second).getEntryCount(), 1u);
    EXPECT_EQ(MsgSwitchesChanged(second).getEntry(0).m_nIndex, 2u);
    EXPECT_EQ(MsgSwitchesChanged(second).getEntry(0).m_nState, 0u);
    auto encoders = recordsOf(MsgEncodersChanged::s_nCode);
    // The first report only gives the encoders a starting position and sends no steps. The second
    // moves encoder 0 from 5 to 4, which is the one step of -1.
    ASSERT_EQ(encoders.size(), 1u);
    Message view(encoders[0].data(), encoders[0].size());
    EXPECT_EQ(MsgEncodersChanged(view).getEntry(0).m_nSteps, -1);
}

/// The test model with its potentiometers at hand.
class PotiReadingController : public TestHIDController
{
public:
    using TestHIDController::getPoti;
    using TestHIDController::getPotiCount;
    using TestHIDController::getPotiIdOffset;
    using TestHIDController::TestHIDController;

protected:
    // Protected, so a model can be neither a local variable nor deleted directly; it is made
    // through makeController.
    ~PotiReadingController() override = default;
};

/// A report whose potentiometer words are the ones of the report before is decoded without reading the
/// potentiometers again, unless one of them changed otherwise in between.
TEST_F(HIDControllerTest, PotentiometerWordsFedAgainReportOnlyWhatChangedSince)
{
    startModel<PotiReadingController>(false);
    // The cast is valid because startModel was just told to build this type.
    auto& model = static_cast<PotiReadingController&>(*m_pController);
    using VX::HWL2::SERVER::Poti;
    // Each word goes out low byte first, the first in bytes 3 and 4 and the second in bytes 5 and
    // 6: 1000 is 0x03E8, sent as 0xE8, 0x03. Buttons, encoders and the last two bytes stay 0, so
    // nothing but the potentiometers can change.
    const auto report = [](std::uint16_t first, std::uint16_t second)
    {
        return Bytes{TestHIDController::s_nInputReportId,
                     0,
                     0,
                     std::uint8_t(first),
                     std::uint8_t(first >> 8),
                     std::uint8_t(second),
                     std::uint8_t(second >> 8),
                     0,
                     0};
    };
    struct tEntry
    {
        std::uint32_t nPoti;
        float fValue;
    };
    // One case feeds aFirst, applies fnBetween to potentiometer 0, feeds aSecond and compares what
    // the second report alone sent. A null fnBetween changes nothing in between.
    struct tCase
    {
        const char* szName;
        Bytes aFirst;
        std::function<void(Poti&)> fnBetween;
        Bytes aSecond;
        std::vector<tEntry> aExpected;
    };
    const tCase cases[] = {
        {"the same words", report(1000, 3000), nullptr, report(1000, 3000), {}},
        // Above the centre zone: 0.5 + (3500 - 2048 - 32) / (2 * (4080 - 2048) - 96).
        {"one word changed", report(1000, 3000), nullptr, report(1000, 3500), {{1, 0.857863f}}},
        // 4090 was held at the default travel's top margin (4064); a travel to 4095 takes it to 4079, its
        // new top margin.
        {"the calibration changed",
         report(4090, 3000),
         [](Poti& p) { p.setCalibrationValues(16, 2048, 4095); },
         report(4090, 3000),
         {{0, 1.0f}}},
        // A queried potentiometer without a value reports its first one: (1000 - 16 - 16) / 3968.
        {"the value forgotten and queried",
         report(1000, 3000),
         [](Poti& p)
         {
             p.forgetValue();
             p.setQueryPending();
         },
         report(1000, 3000),
         {{0, 0.243952f}}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The model lives through all cases, so each one starts by forgetting the values the case
        // before left behind.
        for (std::size_t i = 0; i < model.getPotiCount(); ++i)
            model.getPoti(i)->forgetValue();
        ASSERT_TRUE(bus().feedInputReport(m_nHandle, c.aFirst));
        drain();
        // Clearing only after the drain matters: messages of the first report that were still
        // pending would otherwise be counted with the second.
        m_pApp->clear();
        // A case built with nullptr holds an empty std::function, and calling that would throw.
        if (c.fnBetween)
            c.fnBetween(*model.getPoti(0));
        ASSERT_TRUE(bus().feedInputReport(m_nHandle, c.aSecond));
        drain();
        std::vector<tEntry> entries;
        for (Bytes& bytes : recordsOf(MsgPotisChanged::s_nCode))
        {
            Message message(bytes.data(), bytes.size());
            const MsgPotisChanged record(message);
            // The records carry ids that start at the model's offset; subtracting it gives the
            // potentiometer's number as the cases state it.
            for (std::uint32_t i = 0; i < record.getEntryCount(); ++i)
                entries.push_back({record.getEntry(i).m_nIndex - std::uint32_t(model.getPotiIdOffset()),
                                   record.getEntry(i).m_fValue});
        }
        // A wrong count has to stop the test here, because the loop below indexes both lists.
        ASSERT_EQ(entries.size(), c.aExpected.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(entries[i].nPoti, c.aExpected[i].nPoti);
            // The expected values are rounded to six decimals, hence the tolerance.
            EXPECT_NEAR(entries[i].fValue, c.aExpected[i].fValue, 1e-5f);
        }
    }
}

TEST_F(HIDControllerTest, LEDUpdatesWriteOnlyWhatChangedUntilTheCacheIsForgotten)
{
    startModel(false);
    // Connecting may already have written LEDs, so counting starts from here.
    bus().clearWrites(m_nHandle);
    m_pController->setLEDLevelByte(3, 0x7F);
    ASSERT_TRUE(m_pController->updateLEDs(false));
    // The level was sent by the call before and is unchanged, so this one succeeds without
    // writing.
    ASSERT_TRUE(m_pController->updateLEDs(false));
    auto writes = bus().getWrites(m_nHandle);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].nTarget, TestHIDController::s_nLEDReportId);
    // One byte per LED, so LED 3 is the fourth of the eight. The report id is recorded apart, as
    // the target.
    EXPECT_EQ(writes[0].collBytes, (Bytes{0, 0, 0, 0x7F, 0, 0, 0, 0}));
    // Suspending forgets what was last sent, so the next update writes the same levels again
    // although it is not forced.
    m_pController->suspend();
    ASSERT_TRUE(m_pController->updateLEDs(false));
    EXPECT_EQ(bus().getWrites(m_nHandle).size(), 2u);
}

TEST_F(HIDControllerTest, MidiGoesOutOnTheVirtualPortForInternalPortsOnly)
{
    startModel(true);
    // The port is visible under the model's own name.
    ASSERT_TRUE(m_aMidi.isVisible("Test HID"));
    const MIDI::Event note{0x90, 0x40, 0x7F, 0};
    // Of the two calls only this one may reach the port: the event for an external port does not
    // appear in the list below.
    m_pController->sendMIDIEvent(note, eMidiPortTypeInternal, 0);
    m_pController->sendMIDIEvent(note, eMidiPortTypeExternal, 0);
    // The three MIDI bytes are sent without the event's fourth field.
    EXPECT_EQ(m_aMidi.getSent("Test HID"), std::vector<Bytes>{(Bytes{0x90, 0x40, 0x7F})});
}

TEST_F(HIDControllerTest, MidiFromTheVirtualPortReachesTheAppAfterItSubscribed)
{
    startModel(true);
    const std::vector<SERVER::MIDIPacket> packets{{Timestamp(5), {0xB0, 0x07, 0x64}}};
    // The port takes the packet, but nothing reaches the application yet because it has not
    // subscribed.
    ASSERT_TRUE(m_aMidi.deliver("Test HID", packets));
    EXPECT_TRUE(recordsOf(eMsgMidi).empty());
    SimpleMessage<64> subscribe(eMsgSubscribeMidi, 8);
    subscribe.writeU32(16, 2);
    ASSERT_TRUE(m_pApp->request(subscribe));
    ASSERT_TRUE(m_aMidi.deliver("Test HID", packets));
    auto records = recordsOf(eMsgMidi);
    ASSERT_EQ(records.size(), 1u);
    Message view(records[0].data(), records[0].size());
    // The MIDI bytes are packed with the first one lowest: 0xB0, 0x07, 0x64 becomes 0x6407B0.
    EXPECT_EQ(MsgMidiBase(view).getWord(0), 0x6407B0u);
}

TEST_F(HIDControllerTest, ModelWithoutAVirtualPortDropsMidiOutput)
{
    startModel(false);
    const MIDI::Event note{0x90, 0x40, 0x7F, 0};
    // The call answers true although there is no port, so a caller cannot tell from the result
    // whether anything was sent.
    EXPECT_TRUE(m_pController->sendMIDIEvent(note, eMidiPortTypeInternal, 0));
    EXPECT_TRUE(m_aMidi.getVisiblePorts().empty());
}

/// A deck model of the two input reports, 3 and 100 bytes (more than a report holds in place): records what
/// its two decoders were given.
class DeckReportsController : public TestHIDController
{
public:
    using tSeen = std::vector<std::pair<char, Bytes>>;

    DeckReportsController() : TestHIDController("Test Deck", TestHIDController::getDefaultConfig(), false)
    {
        // The sizes are payload sizes; the id byte comes on top, so whole reports are 4 and 101
        // bytes long.
        setDeckInputReports({3, 100});
    }

    // The base's dispatch, not the test model's single report.
    void processInputReport(const HIDReport& report, const Timestamp& t) override
    {
        // The qualified call skips TestHIDController's own override, which would not tell the two
        // deck reports apart.
        HIDController::processInputReport(report, t);
    }

    tSeen takeSeen()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // Hands over the list and leaves it empty, so each call returns what arrived since the one
        // before.
        return std::exchange(m_vecSeen, {});
    }

protected:
    ~DeckReportsController() override = default;

    // Both decoders read their full size without being told a length. The base therefore has to
    // drop short reports before it gets here, or the copy would read past the valid bytes.
    void processInputData(const std::uint8_t* data, const Timestamp&) override { note('s', data, 3); }
    void processAnalogData(const std::uint8_t* data, const Timestamp&) override { note('a', data, 100); }

private:
    // Copies the bytes at once, so no record points into the report after the decoder has
    // returned.
    void note(char decoder, const std::uint8_t* data, std::size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecSeen.emplace_back(decoder, Bytes(data, data + size));
    }

    // Guards m_vecSeen, which the decoders fill and the test empties.
    std::mutex m_mtx;
    tSeen m_vecSeen;
};

// Rising bytes make a shifted or stale byte visible in a comparison. The values wrap at 256, which
// the sizes used here do not reach: 100 bytes from 0x40 end at 0xA3.
Bytes countingBytes(std::size_t size, std::uint8_t first)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(first + i);
    return bytes;
}

TEST_F(HIDControllerTest, ADecksTwoReportsAreReadWholeAtConnectAndGoToTheirDecoders)
{
    TESTING::tVirtualDevice device = makerDevice(0x1501, "DECK-1");
    // The limit has to hold the analog report with its id, 101 bytes.
    device.nMaxInputReportSize = 128;
    const USBDeviceOSHandle handle = bus().plugHID(device);
    const Bytes switches = countingBytes(3, 0x10);
    const Bytes analog = countingBytes(100, 0x40);
    // The bus stores report contents without the id, while feedInputReport takes them with the id
    // in front; withId adds it further down.
    bus().setInputReport(handle, 1, switches);
    bus().setInputReport(handle, 2, analog);
    auto deck = VX::HWL2::SERVER::makeController<DeckReportsController>();
    serve(deck);
    ASSERT_TRUE(deck->connect(handle));
    // Nothing has been fed yet, so both entries come from the connect itself, the switch report
    // first. Taking them also empties the list for the cases below.
    EXPECT_EQ(deck->takeSeen(), (DeckReportsController::tSeen{{'s', switches}, {'a', analog}}))
        << "both polled at connect, the analog report beyond the in-place size too";

    const auto withId = [](std::uint8_t id, Bytes payload)
    {
        payload.insert(payload.begin(), id);
        return payload;
    };
    struct tCase
    {
        const char* szName;
        Bytes aReport;
        DeckReportsController::tSeen aExpected;
    };
    // The reports one byte short are the boundary: 2 bytes and the id make 3 in all, and 99 and
    // the id make 100, exactly the payload sizes. A check that counted the id would let them
    // through.
    const tCase cases[] = {
        {"a whole switch report", withId(1, switches), {{'s', switches}}},
        {"a short switch report", withId(1, countingBytes(1, 0x10)), {}},
        // The id byte does not make up for the missing last byte: it would be read stale.
        {"a switch report one byte short", withId(1, countingBytes(2, 0x10)), {}},
        {"a whole analog report", withId(2, analog), {{'a', analog}}},
        {"a short analog report", withId(2, countingBytes(50, 0x40)), {}},
        {"an analog report one byte short", withId(2, countingBytes(99, 0x40)), {}},
        {"another report", withId(3, analog), {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Feeding succeeds for the short and unknown reports too; that they were dropped shows
        // only in the decoders' empty record.
        ASSERT_TRUE(bus().feedInputReport(handle, c.aReport));
        drain();
        EXPECT_EQ(deck->takeSeen(), c.aExpected);
    }
    // This model is not the fixture's m_pController, so TearDown does not shut it down and the
    // test has to.
    deck->shutdown();
}

} // namespace HIDControllerTests
