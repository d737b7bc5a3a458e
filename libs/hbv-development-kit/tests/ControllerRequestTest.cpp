/*
 * Drives a Controller over a connection that has no socket and watches both directions. Requests
 * end in RecordingConnection::sendMessage, which stores code and payload words and may write an
 * answer into the message. Messages of the service go the opposite way: tests pass them to
 * onServerMessage, or to the handler the controller gave to establish, and a callback notes what
 * comes out. The fixture connects before each test, so a test starts with an open connection and
 * an empty list of sent messages. The last test runs a report and a detach on separate threads to
 * check that the detach waits.
 */
#include "vx/gp/testing/KernelEvents.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ABEvent.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ControllerRequestTests
{

using namespace VX::HWL2;

namespace
{

/// A connection without sockets: records what is sent (code and payload words) and answers requests
/// that want a reply through `m_fnAnswer`.
class RecordingConnection : public Connection
{
public:
    // A copy of a message as it was sent, since the message itself belongs to the caller and may
    // be changed by an answer.
    struct tSent
    {
        std::uint32_t nCode;
        std::uint32_t nPayloadSize;
        std::vector<std::uint32_t> vecWords; // from +16 to the end of the payload
    };

    // Takes the place of the connection handshake: it keeps the handler through which service
    // messages are delivered, notes whether a MIDI port was asked for, and reports success at
    // once. The dropped callback is ignored.
    bool establish(MsgDeviceConnectBase&, tMessageHandler onMessage, tDroppedCallback,
                   bool bWithMidiPort) override
    {
        m_fnDeliver = std::move(onMessage);
        m_bWithMidiPort = bWithMidiPort;
        m_bConnected = true;
        return true;
    }
    bool isConnected() const override { return m_bConnected; }
    void drop() override { m_bConnected = false; }
    bool sendMessage(Message& message) override
    {
        tSent sent{message.getCode(), message.getPayloadSize(), {}};
        // Starts after the type word at byte 12, which nCode already covers. The payload counts
        // from that word, so a size of 8 yields one word and a size of 12 two; a partial word at
        // the end is left out.
        for (std::size_t offset = 16; message.payloadCovers(offset + 4); offset += 4)
            sent.vecWords.push_back(message.readU32(offset));
        // Stored before the answer is written, so the log holds the request as the controller made
        // it.
        m_vecSent.push_back(sent);
        // A reply size of 0 marks a request that expects nothing back. The check of m_fnAnswer is
        // needed because calling an empty std::function throws.
        if (message.getReplySize() != 0 && m_fnAnswer)
            m_fnAnswer(message);
        return true;
    }
    std::uint32_t getLastConnectionError() const override { return 0; }
    std::string getLastConnectionErrorAsString() const override { return {}; }
    void onConnectionDropped(std::uint64_t) override { m_bConnected = false; }
    void reset() override { m_bConnected = false; }

    bool m_bConnected = false;
    bool m_bWithMidiPort = false;
    std::vector<tSent> m_vecSent;
    // Empty unless a test sets it; sendMessage then still returns true and leaves the message
    // unchanged.
    std::function<void(Message&)> m_fnAnswer;
    /// What the notification thread would call for a message of the service.
    tMessageHandler m_fnDeliver;
};

class TestController : public Controller
{
public:
    using Controller::Controller;
    bool setLEDLevelByte(std::uint32_t, std::uint8_t) override { return false; }
    bool updateLEDs(bool) override { return false; }

protected:
    // Protected, so a test can neither create the controller on the stack nor delete it; it has to
    // go through Controller::make and the handle.
    ~TestController() override = default;
};

class LoggingCallback : public ControllerCallback
{
public:
    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override
    {
        // The id is turned back into its four characters, which gives lines such as "u LED0 40".
        m_vecLog.push_back("u " + VX::GP::fourCCToString(id) + " " + std::to_string(value));
    }
    void onFloatPropertyChanged(std::uint32_t id, float value) override
    {
        m_vecLog.push_back("f " + VX::GP::fourCCToString(id) + " " + std::to_string(value));
    }
    void onDeviceEvent(bool present) override { m_vecLog.push_back(present ? "present" : "absent"); }
    void onFocusEvent(bool focused) override { m_vecLog.push_back(focused ? "focus" : "no focus"); }
    bool onSwitchEvent(std::uint32_t index, bool pressed) override
    {
        m_vecLog.push_back("switch " + std::to_string(index) + (pressed ? " down" : " up"));
        return true;
    }

    std::vector<std::string> m_vecLog;
};

class ControllerRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What connecting needs goes through establish and not through sendMessage, so sent() is
        // still empty afterwards.
        ASSERT_TRUE(m_aController.connect("Don't care", s_nApplicationCode, eClientRolePrimary, &m_aCallback,
                                          m_pConnection));
    }

    std::vector<RecordingConnection::tSent>& sent() { return m_pConnection->m_vecSent; }

    // Declaration order matters: members are destroyed in reverse, so the controller handle goes
    // before the callback and the fixture's share of the connection, both of which the controller
    // was given.
    std::shared_ptr<RecordingConnection> m_pConnection = std::make_shared<RecordingConnection>();
    LoggingCallback m_aCallback;
    const Controller::tHandle<TestController> m_pController =
        Controller::make<TestController>(ControllerUIConfig{}, 0x1140);
    // Has to follow the handle it is bound to, and is valid as long as that handle keeps the
    // controller.
    TestController& m_aController = *m_pController;
};

} // namespace

TEST_F(ControllerRequestTest, RequestsCarryTheirCodeAndWords)
{
    // Writes 77 at the reply offset of any request that wants a reply. The float request gets the
    // same bits, and its result is not compared.
    m_pConnection->m_fnAnswer = [](Message& message) { message.writeU32(message.getReplyOffset(), 77); };
    std::uint32_t value = 0;
    float fValue = 0;
    EXPECT_TRUE(m_aController.getUIntProperty(makeFourCC("LED0"), value));
    EXPECT_EQ(77u, value);
    EXPECT_TRUE(m_aController.setFloatProperty(makeFourCC("KnTS"), 0.5f));
    EXPECT_TRUE(m_aController.getFloatProperty(makeFourCC("KnTS"), fValue));
    m_aController.setDeviceMode(makeFourCC("MIDI"));
    EXPECT_TRUE(m_aController.requestController(eControllerRequestUser));
    EXPECT_TRUE(m_aController.writeUserData());
    EXPECT_TRUE(m_aController.subscribeToMidiEvents(2));
    EXPECT_TRUE(m_aController.setMIDITransportEnabled(true));
    // Answered without a message: nine calls are made here and eight messages are expected.
    EXPECT_TRUE(m_aController.isMIDITransportEnabled());

    // One row for each message that goes out, in call order. Sizes include the 4-byte type word,
    // so one further word gives 8 and two give 12. The float 0.5 travels as its bit pattern
    // 0x3F000000.
    struct
    {
        eMessageType nCode;
        std::uint32_t nPayload;
        std::vector<std::uint32_t> vecWords;
    } expected[] = {
        {eMsgGetUIntProperty, 8, {makeFourCC("LED0")}},
        {eMsgSetFloatProperty, 12, {makeFourCC("KnTS"), 0x3F000000}},
        {eMsgGetFloatProperty, 8, {makeFourCC("KnTS")}},
        {eMsgSetDeviceMode, 12, {0, makeFourCC("MIDI")}},
        {eMsgRequestController, 8, {makeFourCC("user")}},
        {eMsgWriteUserData, 8, {0}},
        {eMsgSubscribeMidi, 8, {2}},
        {eMsgSetMidiTransport, 8, {makeFourCC("true")}},
    };
    // Has to be an ASSERT, since the loop below indexes expected by the length of sent().
    ASSERT_EQ(std::size(expected), sent().size());
    for (std::size_t i = 0; i < sent().size(); ++i)
    {
        EXPECT_EQ(std::uint32_t(expected[i].nCode), sent()[i].nCode) << i;
        EXPECT_EQ(expected[i].nPayload, sent()[i].nPayloadSize) << i;
        EXPECT_EQ(expected[i].vecWords, sent()[i].vecWords) << i;
    }
}

TEST_F(ControllerRequestTest, EmptyRequestsSendNothing)
{
    m_aController.setInstanceName("");
    m_aController.sendMIDIEvents({}, eMidiPortTypeInternal, 0);
    // An event made for 8 bytes but given no data counts as empty too.
    auto sysex = VX::AB::MidiSysExEvent::create(8);
    m_aController.sendMidiEvent(Timestamp(1), eMidiPortTypeInternal, *sysex);
    EXPECT_TRUE(sent().empty());

    // The same calls with content do send, which shows that the silence above came from the empty
    // arguments.
    m_aController.setInstanceName("Deck A");
    m_aController.sendMidiEvent(Timestamp(1), eMidiPortTypeInternal, VX::AB::MidiEvent(-3, 0x00407F90));
    ASSERT_EQ(2u, sent().size());
    EXPECT_EQ(std::uint32_t(eMsgSetInstanceName), sent()[0].nCode);
    EXPECT_EQ(std::uint32_t(eMsgMidi), sent()[1].nCode);
    // Time stamp words, port type, port index (0 for a negative one), count 1, the message word.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 1, 0, 1, 0x00407F90}), sent()[1].vecWords);
}

TEST_F(ControllerRequestTest, ServiceMessagesReachTheCallback)
{
    // A flag is the code "true" or 0. The switch record has two words of time stamp, the count 2
    // and the entries (5, 1) and (6, 0): 7 words of 4 bytes plus the type word make 32.
    struct
    {
        eMessageType nCode;
        std::uint32_t nPayload;
        std::vector<std::uint32_t> vecWords;
    } messages[] = {
        {eMsgDeviceState, 8, {makeFourCC("true")}},
        {eMsgFocusState, 8, {makeFourCC("true")}},
        {eMsgUIntPropertyChanged, 12, {makeFourCC("LED0"), 40}},
        {eMsgFloatPropertyChanged, 12, {makeFourCC("KnTS"), 0x3F000000}},
        {eMsgSwitchesChanged, 32, {0, 0, 2, 5, 1, 6, 0}},
        {eMsgFocusState, 8, {0}},
        {eMsgDeviceState, 8, {0}},
    };
    for (const auto& m : messages)
    {
        // 64 bytes are enough for the largest row, which ends at byte 12 + 32 = 44.
        SimpleMessage<64> record(m.nCode, m.nPayload);
        for (std::size_t i = 0; i < m.vecWords.size(); ++i)
            record.writeU32(16 + 4 * i, m.vecWords[i]);
        EXPECT_TRUE(m_aController.onServerMessage(0, record));
    }
    // The switch record gives two lines, so seven messages make eight entries.
    EXPECT_EQ((std::vector<std::string>{"present", "focus", "u LED0 40", "f KnTS 0.500000", "switch 5 down",
                                        "switch 6 up", "no focus", "absent"}),
              m_aCallback.m_vecLog);
    // Both were set by the first two messages and cleared again by the last two.
    EXPECT_EQ(0, m_aController.getDeviceState());
    EXPECT_FALSE(m_aController.hasFocus());

    // A payload of 3 does not even cover the 4-byte type word, so the message is refused although
    // its code is a known one.
    SimpleMessage<64> untyped(eMsgDeviceState, 3);
    EXPECT_FALSE(m_aController.onServerMessage(0, untyped));
    // This code exists, but the controller does not accept it as a message from the service.
    SimpleMessage<64> unknown(eMsgGetSerialNumber, 4);
    EXPECT_FALSE(m_aController.onServerMessage(0, unknown));
}

TEST_F(ControllerRequestTest, APingIsAnsweredWithItsOwnWords)
{
    // The payload of 12 holds the type word and the two words to be echoed. The answer goes out
    // over the connection as a message of its own.
    SimpleMessage<64> ping(eMsgPing, 12);
    ping.writeU32(16, 0x12);
    ping.writeU32(20, 0x34);
    EXPECT_TRUE(m_aController.onServerMessage(0, ping));
    ASSERT_EQ(1u, sent().size());
    EXPECT_EQ(std::uint32_t(eMsgPingAnswer), sent()[0].nCode);
    EXPECT_EQ(12u, sent()[0].nPayloadSize);
    EXPECT_EQ((std::vector<std::uint32_t>{0x12, 0x34}), sent()[0].vecWords);
}

TEST_F(ControllerRequestTest, DebugRequestsSetAndAnswerTheThreshold)
{
    alignas(8) std::uint8_t memory[Message::s_nMinReceiveCapacity] = {};
    Message set(memory, sizeof(memory));
    // Size 12 reaches up to byte 24 and so includes the value at 20.
    set.setPayloadSize(12);
    set.setCode(eMsgDebugSetThreshold);
    set.writeU32(20, 12);
    EXPECT_TRUE(m_aController.onServerMessage(0, set));
    Message get(memory, sizeof(memory));
    get.setPayloadSize(4);
    get.setCode(eMsgDebugGetThreshold);
    // The memory is used a second time; clearing the reply fields makes sure that the offset 20
    // read below was set while this request was handled.
    get.setReply(0, 0);
    EXPECT_TRUE(m_aController.onServerMessage(0, get));
    EXPECT_EQ(20u, get.getReplyOffset());
    EXPECT_EQ(12u, get.readU32(20));
}

TEST_F(ControllerRequestTest, DisconnectTellsTheCallbackAndLetsTheConnectionGo)
{
    EXPECT_TRUE(m_aController.hasConnection());
    EXPECT_FALSE(m_pConnection->m_bWithMidiPort);
    m_aController.disconnect();
    EXPECT_FALSE(m_aController.hasConnection());
    // The controller reports the device as absent by itself; no message from the service is
    // involved.
    EXPECT_EQ(std::vector<std::string>{"absent"}, m_aCallback.m_vecLog);
    // The fixture shares ownership of the connection, so its log can still be read after the
    // controller has let go of it.
    ASSERT_EQ(1u, sent().size());
    EXPECT_EQ(std::uint32_t(eMsgDisconnect), sent()[0].nCode);
    // Without a connection requests fail at once and leave their outputs alone.
    std::uint32_t value = 5;
    EXPECT_FALSE(m_aController.getUIntProperty(1, value));
    EXPECT_EQ(5u, value);
    EXPECT_TRUE(m_aController.getLastConnectionErrorAsUserMessage().empty());
}

TEST_F(ControllerRequestTest, SlowEventsAreTracedOnlyWhenTimingIsOn)
{
    // Both rounds use the same controller: the first switches timing on, and the second, with code
    // 0, has to switch it off again.
    for (std::uint32_t traceCode : {makeFourCC("ipc "), std::uint32_t(0)})
    {
        alignas(8) std::uint8_t memory[Message::s_nMinReceiveCapacity] = {};
        Message set(memory, sizeof(memory));
        set.setPayloadSize(12);
        set.setCode(eMsgDebugSetTraceCode);
        set.writeU32(20, traceCode);
        ASSERT_TRUE(m_aController.onServerMessage(0, set));

        // Payload 24: type word 4, time stamp 8, count 4 and one entry of 8.
        SimpleMessage<64> record(eMsgSwitchesChanged, 24);
        // A tick is a nanosecond here, and 7 ms is old enough to count as slow at the untouched
        // threshold.
        record.setTimestamp(Timestamp(Timestamp::now().getTicks() - 7000000)); // 7 ms ago
        record.writeU32(24, 1);
        ::testing::internal::CaptureStderr();
        // Standard error is captured around this one call, so output of the set request is not
        // counted.
        EXPECT_TRUE(m_aController.onServerMessage(0, record));
        const std::string trace = ::testing::internal::GetCapturedStderr();
        const auto lines = std::count(trace.begin(), trace.end(), '\n');
        if (traceCode != 0)
        {
            EXPECT_EQ(1, lines) << trace;
            // Position 0 means that the line starts with this prefix.
            EXPECT_EQ(0u, trace.find("HWL.Controller: Trans.: ")) << trace;
            EXPECT_NE(std::string::npos, trace.find(", Proc.: ")) << trace;
            EXPECT_NE(std::string::npos, trace.find(", Total: ")) << trace;
        }
        else
            EXPECT_EQ(0, lines) << trace;
    }
}

namespace
{

/// Holds a device report until `release`, as a receiver busy with it on the notification thread.
class HoldingCallback : public ControllerCallback
{
public:
    void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
    void onFloatPropertyChanged(std::uint32_t, float) override {}
    void onFocusEvent(bool) override {}
    void onDeviceEvent(bool) override
    {
        // Waiting on the condition variable gives up the mutex, so waitUntilEntered, release and
        // calls can lock it while the report is held. m_bReleased is not reset, so later reports
        // would pass straight through.
        std::unique_lock<std::mutex> lock(m_mtx);
        ++m_nCalls;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_bReleased; });
    }
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        // The predicate looks at the counter, so this also returns when the report came in before
        // the call.
        m_cv.wait(lock, [this] { return m_nCalls > 0; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bReleased = true;
        m_cv.notify_all();
    }
    int calls()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_nCalls;
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    int m_nCalls = 0;
    bool m_bReleased = false;
};

// Sends a device report through the handler that the controller gave to establish. The result
// tells whether a receiver was reached.
bool deliverDeviceState(RecordingConnection& connection, bool present)
{
    SimpleMessage<64> record(eMsgDeviceState, 8);
    record.writeU32(16, present ? makeFourCC("true") : 0);
    return connection.m_fnDeliver(0, record);
}

} // namespace

// detachCallback has to block until a running report has ended; otherwise an owner could destroy
// its receiver while the report still uses it.
TEST_F(ControllerRequestTest, DetachingTheReceiverWaitsForItsReportUnderWay)
{
    HoldingCallback holding;
    m_aController.setCallback(&holding);
    ASSERT_TRUE(m_pConnection->m_fnDeliver);
    // Stays inside holding until release. From here to the joins the checks are EXPECT: an ASSERT
    // that returned early would destroy a joinable std::thread, which ends the process.
    std::thread notification([&] { deliverDeviceState(*m_pConnection, true); });
    // Without this the detach could run ahead of the report and would have nothing to wait for.
    holding.waitUntilEntered();

    // Another receiver's detach leaves this one in place.
    m_aController.detachCallback(&m_aCallback);
    EXPECT_EQ(&holding, m_aController.getCallback());

    std::atomic<bool> detached{false};
    std::atomic<pid_t> detacher{0};
    std::thread owner(
        [&]
        {
            // Published before the detach, so the test can ask whether this very thread sleeps.
            detacher.store(VX::GP::Testing::currentThreadId());
            m_aController.detachCallback(&holding);
            detached.store(true);
        });
    // The detach has taken the receiver away and sleeps: one that did not wait would have returned.
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            // A null callback shows that the detach has begun, the sleeping thread that it is
            // blocked. The check for 0 keeps the id from being used before it is set.
            return m_aController.getCallback() == nullptr && detacher.load() != 0 &&
                   VX::GP::Testing::isThreadAsleep(detacher.load());
        }));
    EXPECT_FALSE(detached.load()) << "returned while the report still ran";
    // Must come before the joins: the report ends first, and then the detach can return.
    holding.release();
    owner.join();
    notification.join();
    EXPECT_TRUE(detached.load());
    EXPECT_EQ(nullptr, m_aController.getCallback());

    // Reports after the detach reach no one.
    EXPECT_FALSE(deliverDeviceState(*m_pConnection, false));
    EXPECT_EQ(1, holding.calls());
}

} // namespace ControllerRequestTests
