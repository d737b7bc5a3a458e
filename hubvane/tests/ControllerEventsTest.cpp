// The service controller's decoders and MIDI paths: report bytes to event records for the focus client,
// client MIDI to device buffers, device MIDI to the subscribed focus client.
#include "ControllerFixture.h"
#include "vx/hubvane/ControllerHandle.h"

#include "vx/hwl2/ABEvent.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgMidi.h"

#include <array>

namespace ControllerEventsTests
{

using namespace ControllerFixtureHelpers;
using VX::HWL2::eMidiPortTypeExternal;
using VX::HWL2::eMidiPortTypeInternal;
using VX::HWL2::Timestamp;
using Bytes = std::vector<std::uint8_t>;

// Drives a test controller from both ends and checks what leaves it on the other side. Report
// bytes go straight into the process functions and come back as records captured by a client that
// holds the focus. MIDI requests from that client come back as output buffers, and device MIDI
// handed in reaches the client once it has subscribed. startWithApp has to run first, because it
// sets up the controller and the client that the tests use. The decoders compare a report with the
// stored one, so the order and number of reports decide which records appear.
constexpr std::uint32_t kMidiRecord = VX::HWL2::eMsgMidi;

/// A test model with an application in focus that receives every event record directly.
class ControllerEventsTest : public ControllerFixture
{
protected:
    // A null config takes the fixture's own start; otherwise the controller is built here from the
    // given config. The function returns void because gtest's ASSERT macros require it.
    void startWithApp(const VX::HWL2::ControllerUIConfig* config = nullptr, std::uint32_t role = kPrimary)
    {
        TestServerController::tBuiltIns builtIns;
        builtIns.m_bMapping = false;
        if (config != nullptr)
        {
            // The config is handed over at construction, so a special one needs its own
            // controller. The order matters: the built-ins are set before init, and the client
            // manager is in place before the device connects.
            m_pServer = VX::HBV1::IPCServer::make(std::make_shared<VX::HBV1::TESTING::FakeDeviceManager>());
            m_pController = VX::HWL2::SERVER::makeController<TestServerController>("Test Model", *config);
            m_pController->setBuiltIns(builtIns);
            m_pController->init();
            m_pController->setClientManager(m_pServer.get());
            ASSERT_TRUE(m_pController->connect(1));
        }
        else
        {
            start(builtIns);
        }
        m_pApp = addClient(role, "App");
        // Taking the focus goes through a real client request, and focusName confirms it before
        // any report is sent.
        Request acquire(VX::HWL2::eMsgRequestController, {VX::HWL2::eControllerRequestUser});
        ASSERT_TRUE(m_pApp->request(acquire));
        ASSERT_EQ(focusName(), "App");
        // Drops what arrived while the client registered and took the focus, so that tests can
        // count records from zero.
        m_pApp->clear();
    }

    /// The records of `code` the application received, as byte copies.
    std::vector<Bytes> recordsOf(std::uint32_t code) const { return m_pApp->getMessagesOf(code); }

    /// The entries of every record of this kind, in order.
    template <class tMsg>
    std::vector<typename tMsg::tEntry> entriesOf() const
    {
        // Entries of several records are joined into one list, so a test that cares how they were
        // split must look at recordsOf instead. An inconsistent record fails the test, but its
        // entries are still read.
        std::vector<typename tMsg::tEntry> entries;
        for (auto bytes : recordsOf(tMsg::s_nCode))
        {
            Message view(bytes.data(), bytes.size());
            tMsg record(view);
            EXPECT_TRUE(record.isConsistent());
            for (std::uint32_t i = 0; i < record.getEntryCount(); ++i)
                entries.push_back(record.getEntry(i));
        }
        return entries;
    }

    /// An 'MS' request with these words.
    /// False when the request path refused it.
    bool sendMidiRequest(std::uint32_t portType, std::uint32_t portIndex,
                         const std::vector<std::uint32_t>& words, std::uint32_t claimedCount)
    {
        // claimedCount is written as given and may differ from words.size(), which lets a test
        // announce more words than it sends.
        Request request(kMidiRecord, {0, 0, portType, portIndex, claimedCount});
        for (std::size_t i = 0; i < words.size(); ++i)
            request.writeU32(36 + 4 * i, words[i]);
        // The size follows the words really written. With two words, they lie at bytes 36 and 40
        // and the payload size is 24 + 8 = 32.
        request.setPayloadSize(std::uint32_t(24 + 4 * words.size()));
        return m_pApp->request(request);
    }

    // Keeps one element per output buffer, so the split into buffers stays visible; the port type
    // and index are left out.
    std::vector<Bytes> outputBytes() const
    {
        std::vector<Bytes> result;
        for (const auto& buffer : m_pController->getMidiOutput())
            result.push_back(buffer.m_vecBytes);
        return result;
    }

    // Null until startWithApp has run.
    std::shared_ptr<RecordingClient> m_pApp;
    const Timestamp m_aTime{1234567};
};

// One move of a four-bit counter: from and to are positions in 0..15, steps is the signed result
// expected.
struct CounterCase
{
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* label;
    std::uint8_t from;
    std::uint8_t to;
    std::int32_t steps;
};

class EncoderStepTest : public ControllerEventsTest, public testing::WithParamInterface<CounterCase>
{
};

// The step is the difference modulo 16, with 9..15 read as negative. From 9 to 2 the difference is
// -7, which is 9 modulo 16 and so gives 9 - 16 = -7. From 8 to 0 it is 8, exactly half the circle,
// and counts as +8 just like 0 to 8.
TEST_P(EncoderStepTest, NibbleChangeGivesTheShorterStepWithHalfTheCircleForwards)
{
    VX::HWL2::ControllerUIConfig config = TestServerController::getDefaultConfig();
    // Two encoders share one report byte, which is why the address of a single byte is enough as a
    // report.
    config.numEncoders = 2;
    startWithApp(&config);
    // Encoder 1 (high nibble) moves; encoder 0 stays.
    const std::uint8_t first = std::uint8_t(GetParam().from << 4 | 3);
    // For the move from 9 to 2 the two reports are 0x93 and 0x23. The low nibble stays 3, so an
    // entry for encoder 0 would be an error, which the size check below catches.
    const std::uint8_t second = std::uint8_t(GetParam().to << 4 | 3);
    m_pController->processEncoders(&first, m_aTime);
    EXPECT_TRUE(recordsOf(VX::HWL2::MsgEncodersChanged::s_nCode).empty()) << "the first report only stores";
    m_pController->processEncoders(&second, m_aTime);
    const auto entries = entriesOf<VX::HWL2::MsgEncodersChanged>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_nIndex, 1u);
    EXPECT_EQ(entries[0].m_nSteps, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Steps, EncoderStepTest,
                         testing::Values(CounterCase{"WrapForwards", 15, 0, 1},
                                         CounterCase{"WrapBack", 0, 15, -1}, CounterCase{"HalfUp", 0, 8, 8},
                                         CounterCase{"HalfDown", 8, 0, 8},
                                         CounterCase{"SevenBack", 9, 2, -7}),
                         [](const auto& info) { return std::string(info.param.label); });

// From 1020 to 3 the raw difference is -1017; adding 1024 gives the shorter way round, 7 steps
// forwards.
TEST_F(ControllerEventsTest, JogwheelWrapsRoundItsTenBitsAndCarriesDeviceTimeAndFlag)
{
    startWithApp();
    m_pController->setJogwheelCount(2);
    // The number of wheels changed after the start, so the stored values are dropped and the next
    // report counts as the first one for both wheels.
    m_pController->forgetValues();
    // Wheel 1 at 1020 (0x3FC) then 3; device time 0x12345 in bits 10..31.
    const std::uint32_t time = 0x12345;
    auto wheelBytes = [&](std::uint32_t position)
    {
        // Position and time share one little-endian word. For 1020 it is 0x048D17FC, sent as FC 17
        // 8D 04. Wheel 0 keeps four zero bytes in both reports and so gives no entry.
        const std::uint32_t word = position | (time << 10);
        return std::array<std::uint8_t, 8>{0,
                                           0,
                                           0,
                                           0,
                                           std::uint8_t(word),
                                           std::uint8_t(word >> 8),
                                           std::uint8_t(word >> 16),
                                           std::uint8_t(word >> 24)};
    };
    // The first report only stores the position. The last argument, 1, comes back as the entry's
    // flags.
    m_pController->processJogwheels(wheelBytes(1020).data(), m_aTime, 1);
    m_pController->processJogwheels(wheelBytes(3).data(), m_aTime, 1);
    const auto entries = entriesOf<VX::HWL2::MsgJogwheelsChanged>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_nIndex, 1u);
    EXPECT_EQ(entries[0].m_nSteps, 7);
    EXPECT_EQ(entries[0].m_nDeviceTime, time);
    EXPECT_EQ(entries[0].m_nFlags, 1u);
}

TEST_F(ControllerEventsTest, ButtonsSetInTheFirstReportArePressedAndAFullRecordStillStoresTheRest)
{
    VX::HWL2::ControllerUIConfig config = TestServerController::getDefaultConfig();
    // One switch more than a record holds: 128 changes fill the record and the 129th, button 128,
    // finds no room.
    config.numSwitches = 129;
    startWithApp(&config);
    // 129 switches need 17 bytes, which hold 136 bits. The seven bits past the last switch are set
    // too, but belong to no button.
    Bytes report(17, 0xFF);
    m_pController->processButtons(report.data(), m_aTime);
    auto records = recordsOf(VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 1u);
    Message view(records[0].data(), records[0].size());
    EXPECT_EQ(view.getTimestamp().getTicks(), m_aTime.getTicks());
    auto entries = entriesOf<VX::HWL2::MsgSwitchesChanged>();
    ASSERT_EQ(entries.size(), 128u);
    EXPECT_EQ(entries[5].m_nIndex, 5u);
    EXPECT_EQ(entries[5].m_nState, 1u);

    // The dropped change of button 128 was stored: the same report again gives nothing, its release does.
    m_pApp->clear();
    m_pController->processButtons(report.data(), m_aTime);
    EXPECT_TRUE(recordsOf(VX::HWL2::MsgSwitchesChanged::s_nCode).empty());
    // Button 128 is bit 0 of byte 16. Clearing the byte changes eight bits, yet only the one that
    // belongs to a switch gives an entry.
    report[16] = 0;
    m_pController->processButtons(report.data(), m_aTime);
    entries = entriesOf<VX::HWL2::MsgSwitchesChanged>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_nIndex, 128u);
    EXPECT_EQ(entries[0].m_nState, 0u);
}

TEST_F(ControllerEventsTest, TouchStripReportsItsPositionPairOnlyWhenThePairChanges)
{
    VX::HWL2::ControllerUIConfig config = TestServerController::getDefaultConfig();
    config.numTouchStrips = 1;
    startWithApp(&config);
    // Three little-endian words: the raw word 0x2211, then the positions 0x1234 and 0x5678.
    const Bytes report{0x11, 0x22, 0x34, 0x12, 0x78, 0x56};
    m_pController->processTouchstrips(report.data(), m_aTime);
    Bytes onlyFirstWord = report;
    // Only the raw word differs now, so the second report must add no entry. The position slot
    // beyond the reported two stays 0.
    onlyFirstWord[0] = 0x99;
    m_pController->processTouchstrips(onlyFirstWord.data(), m_aTime);
    const auto entries = entriesOf<VX::HWL2::MsgTouchControlsChanged>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_nRawWord, 0x2211u);
    EXPECT_EQ(entries[0].m_nPositionCount, 2u);
    EXPECT_EQ(entries[0].m_aPositions[0], 0x1234u);
    EXPECT_EQ(entries[0].m_aPositions[1], 0x5678u);
    EXPECT_EQ(entries[0].m_aPositions[2], 0u);
}

TEST_F(ControllerEventsTest, ForgetValuesMakesTheNextReportTheFirst)
{
    startWithApp();
    const std::uint8_t pressed = 0x01;
    m_pController->processButtons(&pressed, m_aTime);
    // Without this call the second, identical report would show no change and there would be one
    // entry instead of two.
    m_pController->forgetValues();
    m_pController->processButtons(&pressed, m_aTime);
    EXPECT_EQ(entriesOf<VX::HWL2::MsgSwitchesChanged>().size(), 2u);
}

TEST_F(ControllerEventsTest, MidiRequestOfTwentyFiveMessagesGoesOutInBuffersOf61And14Bytes)
{
    startWithApp();
    std::vector<std::uint32_t> words;
    // A word packs a message from its lowest byte up: status, first data byte, second data byte.
    // The running i in the first data byte makes the messages distinguishable.
    for (std::uint32_t i = 0; i < 25; ++i)
        words.push_back(0x90u | (i << 8) | (0x40u << 16));
    ASSERT_TRUE(sendMidiRequest(eMidiPortTypeExternal, 3, words, 25));
    const auto output = m_pController->getMidiOutput();
    // 25 messages of three bytes make 75 bytes, cut at 61 regardless of message borders. 61 is 20
    // * 3 + 1, so the first buffer ends with the status byte of message 21 and the second starts
    // with its data.
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0].m_vecBytes.size(), 61u);
    EXPECT_EQ(output[1].m_vecBytes.size(), 14u);
    EXPECT_EQ(output[1].m_nPortIndex, 3u);
    EXPECT_EQ(output[1].m_ePortType, eMidiPortTypeExternal);
    EXPECT_EQ(Bytes(output[0].m_vecBytes.begin(), output[0].m_vecBytes.begin() + 6),
              (Bytes{0x90, 0x00, 0x40, 0x90, 0x01, 0x40}));
}

struct MidiRequestCase
{
    const char* label;
    // A SysEx takes a word with F0 and the manufacturer id, a word with the number of data bytes,
    // then the data packed four to a word. Five data bytes therefore fill two words.
    std::vector<std::uint32_t> words;
    Bytes expected;
};

class MidiRequestWordsTest : public ControllerEventsTest, public testing::WithParamInterface<MidiRequestCase>
{
};

// The buffers are joined before the comparison, so only the byte stream counts here. The request
// itself succeeds in all cases, even where nothing is sent.
TEST_P(MidiRequestWordsTest, WordsBecomeTheirMessageBytes)
{
    startWithApp();
    ASSERT_TRUE(
        sendMidiRequest(eMidiPortTypeExternal, 0, GetParam().words, std::uint32_t(GetParam().words.size())));
    Bytes all;
    for (const auto& bytes : outputBytes())
        all.insert(all.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(all, GetParam().expected);
}

// An id whose first byte is 0 takes three bytes (00 20 33), otherwise one (41). A byte count of 0
// sends neither data nor the closing F7. Short messages take their length from the status: F8 is
// one byte, F1 two and E0 three, and surplus bytes of the word are ignored. In the last case the
// message ahead of the SysEx is not sent either.
INSTANTIATE_TEST_SUITE_P(
    Words, MidiRequestWordsTest,
    testing::Values(MidiRequestCase{"ThreeByteIdSysEx",
                                    {0x332000F0, 5, 0x04030201, 0x05},
                                    {0xF0, 0x00, 0x20, 0x33, 1, 2, 3, 4, 5, 0xF7}},
                    MidiRequestCase{"OneByteIdSysExThenNote",
                                    {0x000041F0, 2, 0x0201, 0x7F4090},
                                    {0xF0, 0x41, 1, 2, 0xF7, 0x90, 0x40, 0x7F}},
                    MidiRequestCase{"EmptySysExHasNoEnd", {0x000041F0, 0, 0x33C0}, {0xF0, 0x41, 0xC0, 0x33}},
                    MidiRequestCase{"ShortMessagesByStatus",
                                    {0x1122F8, 0x0522F1, 0x3344E0},
                                    {0xF8, 0xF1, 0x22, 0xE0, 0x44, 0x33}},
                    // A SysEx whose byte count runs past the request's words is not sent at all.
                    MidiRequestCase{"SysExLongerThanItsWords", {0x90, 0x000041F0, 9, 0x01020304}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ControllerEventsTest, MidiRequestClaimingMoreWordsThanItsPayloadIsDropped)
{
    startWithApp();
    // One word is sent but 400 are claimed. The result of the request is not checked; what counts
    // is that no buffer goes out.
    sendMidiRequest(eMidiPortTypeExternal, 0, {0x7F4090}, 400);
    EXPECT_TRUE(m_pController->getMidiOutput().empty());
}

TEST_F(ControllerEventsTest, MidiOutputNeedsAConnectedDeviceWithMidiPorts)
{
    startWithApp();
    // The fourth byte of the event is not part of the message: a note goes out as three bytes.
    const VX::HWL2::MIDI::Event note{0x90, 0x40, 0x7F, 0};
    m_pController->setMidiPorts(1, 0);
    // With the second port count at 0 the event is refused although the device is connected.
    EXPECT_FALSE(m_pController->sendMIDIEvent(note, eMidiPortTypeExternal, 0));
    m_pController->setMidiPorts(1, 1);
    m_pController->disconnect();
    // Nothing is queued for later while disconnected: the output is still empty here, and after
    // reconnecting it holds just the one note sent then.
    m_pController->sendMIDIEvents({note}, eMidiPortTypeExternal, 0);
    EXPECT_TRUE(m_pController->getMidiOutput().empty());
    ASSERT_TRUE(m_pController->connect(1));
    EXPECT_TRUE(m_pController->sendMIDIEvent(note, eMidiPortTypeInternal, 2));
    const auto output = m_pController->getMidiOutput();
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].m_vecBytes, (Bytes{0x90, 0x40, 0x7F}));
    EXPECT_EQ(output[0].m_nPortIndex, 2u);
}

TEST_F(ControllerEventsTest, SysExGoesOutIn61ByteBuffers)
{
    startWithApp();
    VX::HWL2::MIDI::SysEx sysex;
    sysex.setManufacturerId(0x00203300);
    sysex.getData().assign(100, 0x11);
    m_pController->sendMIDISysEx(sysex, eMidiPortTypeExternal, 1);
    const auto output = outputBytes();
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0].size(), 61u);
    // F0 and a three-byte id make 4 bytes, then come 100 data bytes and the closing F7: 105 in
    // all, of which 44 are left for the second buffer.
    EXPECT_EQ(output[1].size(), 4u + 100u + 1u - 61u);
    EXPECT_EQ(output[1].back(), 0xF7u);
}

TEST_F(ControllerEventsTest, RecordsTakeTheirBufferPortIndexFromTheFirstRecordWithOne)
{
    startWithApp();
    std::list<std::shared_ptr<VX::AB::Event>> events;
    events.push_back(std::make_shared<VX::AB::MidiEvent>(0, 0x7F4090));
    // Port index 5 is lost: both events share one buffer, which carries the index 0 of the first.
    events.push_back(std::make_shared<VX::AB::MidiEvent>(5, 0x7F4190));
    m_pController->sendMidiEvents(m_aTime, eMidiPortTypeExternal, events);
    // A negative index names no port, so the buffer falls back to index 0. The program change is
    // sent as two bytes.
    m_pController->sendMidiEvent(m_aTime, eMidiPortTypeExternal, VX::AB::MidiEvent(-3, 0x12C0));
    const auto output = m_pController->getMidiOutput();
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0].m_vecBytes, (Bytes{0x90, 0x40, 0x7F, 0x90, 0x41, 0x7F}));
    EXPECT_EQ(output[0].m_nPortIndex, 0u);
    EXPECT_EQ(output[1].m_vecBytes, (Bytes{0xC0, 0x12}));
    EXPECT_EQ(output[1].m_nPortIndex, 0u);
}

TEST_F(ControllerEventsTest, VirtualPortMidiReachesTheFocusedApplicationOnlyAfterItsSubscription)
{
    startWithApp();
    const Bytes noteOn{0x90, 0x40, 0x7F};
    // This note is parsed but not delivered, since the client has not subscribed yet.
    m_pController->deliverMidiInput(eMidiPortTypeExternal, 0, noteOn.data(), noteOn.size(), m_aTime);
    EXPECT_TRUE(recordsOf(kMidiRecord).empty());

    Request subscribe(VX::HWL2::eMsgSubscribeMidi, {2});
    ASSERT_TRUE(m_pApp->request(subscribe));
    m_pController->deliverMidiInput(eMidiPortTypeInternal, 0, noteOn.data(), noteOn.size(), m_aTime);
    EXPECT_TRUE(recordsOf(kMidiRecord).empty()) << "subscribed to external ports only";
    // A port without a parsing context is dropped.
    m_pController->deliverMidiInput(eMidiPortTypeExternal, 1, noteOn.data(), noteOn.size(), m_aTime);
    EXPECT_TRUE(recordsOf(kMidiRecord).empty());

    // Running status continues the note the parser has seen.
    const Bytes more{0x41, 0x20};
    // Two data bytes without a status byte. The 0x90 in the resulting word 0x204190 comes from a
    // note handed in earlier and never delivered, so parser state must be kept even when nobody
    // receives the result.
    m_pController->deliverMidiInput(eMidiPortTypeExternal, 0, more.data(), more.size(), m_aTime);
    auto records = recordsOf(kMidiRecord);
    ASSERT_EQ(records.size(), 1u);
    Message view(records[0].data(), records[0].size());
    VX::HWL2::MsgMidiBase record(view);
    ASSERT_TRUE(record.isConsistent());
    EXPECT_EQ(record.getPortType(), eMidiPortTypeExternal);
    ASSERT_EQ(record.getWordCount(), 1u);
    EXPECT_EQ(record.getWord(0), 0x204190u);
}

TEST_F(ControllerEventsTest, DriverMidiIsDeliveredAfterTheLastBufferOfABatchOnlyInMidiMode)
{
    // The client's role brings the device into MIDI mode, which the next line makes sure of before
    // driver input is tried.
    startWithApp(nullptr, kMidiRole);
    ASSERT_EQ(m_pController->getDeviceMode(), kMidi);
    Request subscribe(VX::HWL2::eMsgSubscribeMidi, {2});
    ASSERT_TRUE(m_pApp->request(subscribe));
    const Bytes first{0x90, 0x40, 0x7F};
    const Bytes second{0x80, 0x40, 0x00};
    // The last argument tells whether the batch ends with this buffer. With false the call
    // succeeds, but the message is held back.
    EXPECT_TRUE(m_pController->deliverDriverMidiInput(eMidiPortTypeExternal, 64, first.data(), first.size(),
                                                      m_aTime, false));
    EXPECT_TRUE(recordsOf(kMidiRecord).empty());
    // The end of the batch releases both messages together, as one record of two words.
    EXPECT_TRUE(m_pController->deliverDriverMidiInput(eMidiPortTypeExternal, 64, second.data(), second.size(),
                                                      m_aTime, true));
    auto records = recordsOf(kMidiRecord);
    ASSERT_EQ(records.size(), 1u);
    Message view(records[0].data(), records[0].size());
    EXPECT_EQ(VX::HWL2::MsgMidiBase(view).getWordCount(), 2u);
    // Port index 64 was accepted above; 65 is refused with false, even though the buffer is marked
    // as the last one.
    EXPECT_FALSE(m_pController->deliverDriverMidiInput(eMidiPortTypeExternal, 65, first.data(), first.size(),
                                                       m_aTime, true));
}

} // namespace ControllerEventsTests
