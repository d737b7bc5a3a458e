/*
 * Exercises the message ports, the client and server connection classes, the controller and the
 * device subscription over real ports. Most cases start a FakeService on "TestMain", connect a
 * controller or subscription through an IPCConnection of that name, and compare what the two sides
 * recorded. Messages reach the client on a notification thread, so recorded data is locked or
 * atomic and the test thread polls for it. Objects a handler touches are declared before the
 * controller, port or subscription that calls it, so they are destroyed after it. Port names
 * repeat from case to case, which works because a case gives its ports up before it ends.
 */
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/IPCConnection.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/server/IPCConnection.h"
#include "vx/hwl2/testing/FakeService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace ConnectionTests
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeService;

namespace
{

// Used for the controllers and the hand-built connect requests; the subscription cases use other
// ids, such as 0x1340.
constexpr std::uint32_t s_nProductId = 0x1140;

/// Every wait here is for something that must happen: the bound only ends a failing test, and is generous
/// because the sanitizer builds on a loaded machine take seconds for what takes milliseconds elsewhere.
template <class Predicate>
bool waitFor(Predicate predicate)
{
    return VX::GP::Testing::waitUntil(predicate, std::chrono::seconds(10));
}

/// The client controller without a model's LED store.
class TestController : public Controller
{
public:
    using Controller::Controller;
    // Both LED overrides do nothing and answer false, since no case here looks at LEDs.
    bool setLEDLevelByte(std::uint32_t, std::uint8_t) override { return false; }
    bool updateLEDs(bool) override { return false; }

protected:
    // Protected, so a controller can be neither a plain local nor deleted directly: it has to come
    // from Controller::make, whose handle ends it.
    ~TestController() override = default;
};

/// Counts what the controller hands its callback.
class RecordingCallback : public ControllerCallback
{
public:
    // Called on the notification thread while the test thread may be reading, hence the lock.
    void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) override
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecProperties.emplace_back(id, value);
    }
    void onFloatPropertyChanged(std::uint32_t, float) override {}
    void onDeviceEvent(bool present) override
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecDevice.push_back(present);
    }
    // Needs no lock because the value is a single atomic: -1 until the first focus event, then 0
    // or 1.
    void onFocusEvent(bool focused) override { m_nFocus = focused ? 1 : 0; }
    // Records the switch first and then runs the hook of the test, still on the thread that
    // delivered the message. That is how a case gets its own code to run inside a handler.
    bool onSwitchEvent(std::uint32_t index, bool pressed) override
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecSwitches.emplace_back(index, pressed);
        // The hook runs with m_mtx held. It must not call devices() or switches(), which would
        // lock the same non-recursive mutex again, and a reader on another thread waits until the
        // hook has returned.
        if (m_fnInside)
            m_fnInside();
        return true;
    }

    // Returns a copy made under the lock, so a polling predicate can compare it while further
    // events are appended.
    std::vector<bool> devices()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecDevice;
    }
    std::vector<std::pair<std::uint32_t, bool>> switches()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecSwitches;
    }

    // Guards the three vectors. The focus value is atomic instead.
    std::mutex m_mtx;
    std::vector<bool> m_vecDevice;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_vecProperties;
    std::vector<std::pair<std::uint32_t, bool>> m_vecSwitches;
    std::atomic<int> m_nFocus{-1};
    // Has to be set before connecting: the assignment takes no lock, and the notification thread
    // may read the function as soon as messages arrive.
    std::function<void()> m_fnInside;
};

/// Every test runs under a port prefix of its own and a service program that cannot be found, so no
/// test ever starts a real service.
class ConnectionTest : public ::testing::Test
{
protected:
    // The process id keeps test programs running side by side off each other's ports. Cases within
    // one process share the prefix, so a port left behind by one would be met by the next.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("vxconn" + std::to_string(::getpid())).c_str()};
    // The case that does want a program started puts a second ScopedEnv over this one for its own
    // duration.
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    VX::GP::Testing::ScopedTraceReset m_aTrace;

    /// A controller connected to `service` as a primary client.
    bool connect(Controller& controller, RecordingCallback& callback, eClientRole role = eClientRolePrimary)
    {
        // A fresh IPCConnection is made for each call, so connecting again after a disconnect does
        // not depend on the state of the old one.
        return controller.connect("Don't care", s_nApplicationCode, role, &callback,
                                  std::make_shared<IPCConnection>("TestMain"));
    }

    ControllerUIConfig m_aConfig{};
};

/// A one-switch 'sN' record as the service sends it.
class SwitchRecord : public SimpleMessage<64>
{
public:
    // The payload starts at offset 12 of the record. Its 16 + 8 = 24 bytes therefore end at 36:
    // the count sits at 24, and the one index and state pair takes the 8 bytes from 28 to 36. A
    // second pair would need 8 more bytes of payload.
    SwitchRecord(std::uint32_t index, std::uint32_t state) : SimpleMessage<64>(eMsgSwitchesChanged, 16 + 8)
    {
        setTimestamp(Timestamp::now());
        writeU32(24, 1);
        writeU32(28, index);
        writeU32(32, state);
    }
};

} // namespace

// The request has 8 payload bytes from offset 12 to 20, directly followed by room for a 4-byte
// reply at 20. The handler reads 21 at offset 16 and writes 42 at 20, and the sender finds that 42
// in the record it sent.
TEST_F(ConnectionTest, ARequestWithReplyComesBackIntoTheRequestersRecord)
{
    MessageReceivePort receiver("Records");
    ASSERT_TRUE(receiver.create());
    receiver.receiveEvents(
        [](std::uint64_t, Message& message)
        {
            // The handler sees the bytes at offset 12 of a whole record, and answers in place.
            message.writeU32(20, message.readU32(16) * 2);
            // Names the bytes that form the answer: four of them, starting where the result was
            // just written.
            message.setReply(20, 4);
            return true;
        });
    auto sender = MessageSendPort::create("Records");
    ASSERT_TRUE(sender->open());
    SimpleMessage<32> request(eMsgGetUIntProperty, 8, 20, 4);
    request.writeU32(16, 21);
    // The reply is read on the next line without waiting, so the call must not return before the
    // answer is in the record.
    ASSERT_TRUE(sender->sendMessage(request));
    EXPECT_EQ(42u, request.readU32(20));
    EXPECT_EQ(21u, request.readU32(16));
}

TEST_F(ConnectionTest, ReceiveCapacityIsRaisedTo32KB)
{
    // The capacity is the larger of the requested size and 32768: 32767 is still raised by one,
    // while 40000 stays as it is. The ports are constructed but never created, so all four can
    // carry the same name.
    struct
    {
        unsigned nSize, nCapacity;
    } cases[] = {{0, 32768}, {1000, 32768}, {32767, 32768}, {40000, 40000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nCapacity, MessageReceivePort("Sized", c.nSize).getBufferCapacity()) << c.nSize;
}

TEST_F(ConnectionTest, ARecordWhoseSizesLeaveItsMemoryIsNotSent)
{
    MessageReceivePort receiver("Liar");
    ASSERT_TRUE(receiver.create());
    std::atomic<int> nCalls{0};
    // The comma expression counts the call and then answers true, meaning handled. The same form
    // is used by the other counting handlers below.
    receiver.receiveEvents([&](std::uint64_t, Message&) { return ++nCalls, true; });
    auto sender = MessageSendPort::create("Liar");
    ASSERT_TRUE(sender->open());
    SimpleMessage<32> request(eMsgGetUIntProperty, 8, 20, 4);
    // Counted from offset 12 this payload would end at 1012, so sending it would read far beyond
    // the record. The sender has to refuse it by itself, before the receiver is involved.
    request.setPayloadSize(1000); // more than the 32 bytes of the record
    EXPECT_FALSE(sender->sendMessage(request));
    // Here 12 + 12 = 24 bytes fit into the 32, so the port is still usable after the refusal and
    // the handler is called for this record.
    SimpleMessage<32> ok(eMsgSetUIntProperty, 12);
    EXPECT_TRUE(sender->sendMessage(ok));
    EXPECT_TRUE(waitFor([&] { return nCalls == 1; }));
}

// One row of the table: the word as text, which names the case, the same word as a number, and the
// exact text expected for it.
struct tErrorCase
{
    const char* szWord;
    std::uint32_t nWord;
    const char* szText;
};

// Found by gtest through the namespace of the argument, so it has to stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const tErrorCase& c, std::ostream* os)
{
    *os << c.szWord;
}

class ConnectionErrorTextTest : public ::testing::TestWithParam<tErrorCase>
{
};

// The lookup is static and needs no connection. Both 0 and 'true' stand for no error and give an
// empty text.
TEST_P(ConnectionErrorTextTest, EachErrorWordHasItsUserText)
{
    EXPECT_EQ(GetParam().szText, IPCConnection::getLastConnectionErrorAsUserMessage(GetParam().nWord));
}

// The texts are compared character for character, spelling and punctuation included, so any change
// of wording has to be made on both sides. The last argument turns the word into the case's name,
// which gtest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Words, ConnectionErrorTextTest,
    ::testing::Values(
        tErrorCase{"zero", 0, ""}, tErrorCase{"true", makeFourCC("true"), ""},
        tErrorCase{
            "ecom", makeFourCC("ecom"),
            "An error occured in the communication between the Velmora Hardware Controller Support and "
            "this application.\nPlease restart the application or the computer or contact the Velmora "
            "support team."},
        tErrorCase{"ectl", makeFourCC("ectl"),
                   "The installed version of the Velmora Hardware Controller Support does not recognize your "
                   "hardware controller.\nPlease install the latest update."},
        tErrorCase{"erol", makeFourCC("erol"),
                   "The installed version of the Velmora Hardware Controller Support does not recognize this "
                   "application.\nPlease install the latest application update.!"},
        tErrorCase{"oapi", makeFourCC("oapi"),
                   "The installed version of the Velmora Hardware Controller Support does no longer support "
                   "this application.\nPlease install the latest application update."},
        tErrorCase{
            "snfd", makeFourCC("snfd"),
            "The Velmora Hardware Controller Support is not running.\nPlease install the latest update."},
        tErrorCase{"uapi", makeFourCC("uapi"),
                   "The installed version of the Velmora Hardware Controller Support seems to be "
                   "outdated.\nPlease install the latest update."},
        tErrorCase{"vers", makeFourCC("vers"),
                   "This application requires a newer version of the Velmora Hardware Controller "
                   "Support.\nPlease install the latest update."},
        tErrorCase{
            "ecid", makeFourCC("ecid"),
            "An unknown error occured when trying to connect to the Velmora Hardware Controller Support."}),
    [](const auto& info) { return std::string(info.param.szWord); });

// Connecting fails in two traced steps: the service cannot be started for this port, and then the
// connect message cannot be sent. What remains is the 'snfd' text and a controller without a
// connection.
TEST_F(ConnectionTest, EstablishAgainstAPortNobodyServesEndsWithNotRunning)
{
    // The callback outlives the controller: messages may still arrive until the controller goes.
    RecordingCallback callback;
    const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
    TestController& controller = *pController;
    const auto start = std::chrono::steady_clock::now();
    // The messages are checked as text on stderr, so the group has to be enabled and the capture
    // begun before the connect.
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("IPC.Connection");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(connect(controller, callback));
    const std::string trace = ::testing::internal::GetCapturedStderr();
    // Not the default port: nothing is started and nobody waits.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(std::string::npos,
              trace.find("IPC.Connection: Unable to start service for connection port TestMain\n"))
        << trace;
    EXPECT_NE(std::string::npos, trace.find("IPC.Connection: Unable to send message to connection port\n"))
        << trace;
    EXPECT_FALSE(controller.hasConnection());
    EXPECT_EQ("The Velmora Hardware Controller Support is not running.\nPlease install the latest update.",
              controller.getLastConnectionErrorAsUserMessage());
}

// A default-constructed IPCConnection uses the default port, and there a missing service is
// started. The script leaves its mark but never opens a port, so the client waits for at least two
// seconds and then gives up with 'snfd'.
TEST_F(ConnectionTest, TheDefaultPortStartsTheServiceProgramWithoutAShell)
{
    // A stand-in service program that only leaves a mark; it never serves the port.
    VX::GP::Testing::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string program = folder.path() + "/hubvane";
    // The mark is named after the path of the script itself, so it appears beside it in the
    // temporary folder as "hubvane.started".
    VX::GP::Testing::writeWholeFile(program, "#!/bin/sh\n: > \"$0.started\"\n");
    // A freshly written file is not executable, and without this bit the program could not be run
    // directly.
    ASSERT_EQ(0, ::chmod(program.c_str(), 0700));
    // Declared after the folder, so the old value is back before the folder goes.
    VX::GP::Testing::ScopedEnv servicePath("VX_HUBVANE_PATH", program.c_str());

    IPCConnection connection;
    MsgDeviceConnectBase request(eMsgDeviceConnectInstance, s_nProductId, s_nApplicationCode, u"Don't care",
                                 eClientRolePrimary);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(connection.establish(
        request, [](std::uint64_t, Message&) { return true; }, [](std::uint64_t) {}, false));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(makeFourCC("snfd"), connection.getLastConnectionError());
    // The program is a process of its own, so its mark has to be polled for.
    EXPECT_TRUE(waitFor([&] { return VX::GP::Testing::exists(program + ".started"); }));
}

// The service answers the connect with an error word instead of success. The controller keeps that
// word for its user text, and the fake service has no client end to show for the attempt.
TEST_F(ConnectionTest, ARejectedConnectKeepsTheServicesWordAndCreatesNoPort)
{
    FakeService service("TestMain");
    ASSERT_TRUE(service.start());
    service.m_nConnectResult = makeFourCC("ectl");
    // The callback outlives the controller: messages may still arrive until the controller goes.
    RecordingCallback callback;
    const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
    TestController& controller = *pController;
    EXPECT_FALSE(connect(controller, callback));
    EXPECT_EQ(nullptr, service.getLastClient());
    // Compared with the static lookup, so the wording itself is checked in one place, the table
    // above.
    EXPECT_EQ(IPCConnection::getLastConnectionErrorAsUserMessage(makeFourCC("ectl")),
              controller.getLastConnectionErrorAsUserMessage());
}

TEST_F(ConnectionTest, AConnectedControllerHearsTheDeviceAndAsksTheService)
{
    FakeService service("TestMain");
    ASSERT_TRUE(service.start());
    // Answers a property request with the id plus one, so the id 41 gives 42, and declines any
    // other code by returning false.
    service.m_fnClientRequest = [](Message& message)
    {
        if (message.getCode() != eMsgGetUIntProperty)
            return false;
        message.writeU32(20, message.readU32(16) + 1);
        message.setReply(20, 4);
        return true;
    };
    // The callback outlives the controller: messages may still arrive until the controller goes.
    RecordingCallback callback;
    const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
    TestController& controller = *pController;
    ASSERT_TRUE(connect(controller, callback));
    EXPECT_TRUE(controller.hasConnection());
    // The service confirms with 'DN' once the connection is established.
    EXPECT_TRUE(waitFor([&] { return callback.devices() == std::vector<bool>{true}; }));
    // 1 stands for a present device; after the disconnect below the state is -1.
    EXPECT_EQ(1, controller.getDeviceState());

    std::uint32_t value = 0;
    EXPECT_TRUE(controller.getUIntProperty(41, value));
    EXPECT_EQ(42u, value);
    std::uint32_t version = 0;
    EXPECT_TRUE(controller.getServiceVersion(version));
    EXPECT_EQ(FakeService::s_nVersion, version);

    // Connecting again while connected is refused and sends nothing.
    const std::size_t before = service.getReceivedCodes().size();
    EXPECT_FALSE(connect(controller, callback));
    EXPECT_EQ(before, service.getReceivedCodes().size());

    controller.disconnect();
    // The client's side is finished when disconnect() returns, so these two checks need no wait.
    // The service's side does.
    EXPECT_FALSE(controller.hasConnection());
    EXPECT_EQ(-1, controller.getDeviceState());
    // Nothing was sent since the count was taken, so the disconnect is the one new code. It
    // travels to another thread, hence the wait.
    EXPECT_TRUE(service.waitForCodes(before + 1));
    EXPECT_EQ(std::uint32_t(eMsgDisconnect), service.getReceivedCodes().back());
    // The callback hears of the removal too, although it was the client itself that ended the
    // connection.
    EXPECT_EQ((std::vector<bool>{true, false}), callback.devices());
    // And after a disconnect it connects again.
    EXPECT_TRUE(connect(controller, callback));
}

// Inside a handler the notification thread is busy, so the controller refuses a request that would
// have to wait for a reply there. A request without a reply may still be sent. The switch record
// from the service serves to get the hook onto that thread.
TEST_F(ConnectionTest, InsideTheHandlerOnlyOneWayRequestsGoOut)
{
    FakeService service("TestMain");
    ASSERT_TRUE(service.start());
    // -1 means the hook has not run yet; it then becomes 0 for a refused request or 1 for one that
    // was sent.
    std::atomic<int> nWithReply{-1}, nOneWay{-1};
    // The callback outlives the controller: messages may still arrive until the controller goes.
    RecordingCallback callback;
    const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
    TestController& controller = *pController;
    callback.m_fnInside = [&]
    {
        std::uint32_t value = 0;
        nWithReply = controller.getUIntProperty(1, value) ? 1 : 0;
        nOneWay = controller.setUIntProperty(1, 2) ? 1 : 0;
    };
    ASSERT_TRUE(connect(controller, callback));
    SwitchRecord record(3, 1);
    ASSERT_TRUE(service.getLastClient()->sendMessage(record));
    // nOneWay is the last value the hook sets, so once it has changed nWithReply is settled as
    // well.
    EXPECT_TRUE(waitFor([&] { return nOneWay != -1; }));
    EXPECT_EQ(0, nWithReply.load());
    EXPECT_EQ(1, nOneWay.load());
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, bool>>{{3, true}}), callback.switches());
    // A true result tells that the request was sent, not that the service has recorded it, so its
    // arrival is waited for.
    EXPECT_TRUE(waitFor(
        [&]
        {
            auto codes = service.getReceivedCodes();
            return !codes.empty() && codes.back() == eMsgSetUIntProperty;
        }));
}

// The same event is sent once as a MIDI client and once as a primary client. It arrives with the
// same code both times, but on "RequestMidi" for the first and on the ordinary "Request" port for
// the second.
TEST_F(ConnectionTest, MidiGoesOnTheMidiPortOfAMidiClientOnly)
{
    for (eClientRole role : {eClientRoleMidi, eClientRolePrimary})
    {
        // Made anew in each round and declared first, so it outlives the controller and frees
        // "TestMain" before the next round starts it again.
        FakeService service("TestMain");
        ASSERT_TRUE(service.start());
        // The callback outlives the controller: messages may still arrive until the controller goes.
        RecordingCallback callback;
        const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
        TestController& controller = *pController;
        ASSERT_TRUE(connect(controller, callback, role));
        // The count before sending is also the index of the next message. It is used for the codes
        // and the receiving ports alike, since both lists grow by one entry per message.
        const std::size_t before = service.getReceivedCodes().size();
        EXPECT_TRUE(controller.sendMIDIEvent(MIDI::Event::fromWord(0x007F3C90), eMidiPortTypeExternal, 0));
        ASSERT_TRUE(service.waitForCodes(before + 1));
        EXPECT_EQ(std::uint32_t(eMsgMidi), service.getReceivedCodes()[before]);
        EXPECT_EQ(role == eClientRoleMidi ? "RequestMidi" : "Request", service.getReceivingPorts()[before]);
        controller.disconnect();
    }
}

TEST_F(ConnectionTest, AServiceThatGoesAwayDropsTheControllersConnection)
{
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto service = std::make_unique<FakeService>("TestMain");
    ASSERT_TRUE(service->start());
    // The callback outlives the controller: messages may still arrive until the controller goes.
    RecordingCallback callback;
    const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
    TestController& controller = *pController;
    ASSERT_TRUE(connect(controller, callback));
    // The 'DN' that sets the state may come after connect() has returned. Waiting for it makes the
    // -1 further down a real change and keeps the late message out of the shutdown.
    ASSERT_TRUE(waitFor([&] { return controller.getDeviceState() == 1; }));
    service.reset();
    // The next request finds the port gone: it fails and the controller lets the connection go. The
    // connection's own thread may be the one that saw the drop first; the device state and the focus
    // follow when it has handled it.
    EXPECT_FALSE(controller.setUIntProperty(1, 1));
    EXPECT_FALSE(controller.hasConnection());
    EXPECT_TRUE(waitFor([&] { return controller.getDeviceState() == -1 && !controller.hasFocus(); }));
}

TEST_F(ConnectionTest, AnIdleControllerAndSubscriptionNoticeTheServiceGoingWithoutASend)
{
    auto service = std::make_unique<FakeService>("TestMain");
    ASSERT_TRUE(service->start());
    RecordingCallback callback;
    const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
    TestController& controller = *pController;
    ASSERT_TRUE(connect(controller, callback));
    // Both callbacks stay empty, because this case looks only at whether the subscription still
    // holds.
    AllFamiliesSubscription subscription;
    ASSERT_TRUE(subscription.subscribe(s_nApplicationCode, "Editor", eClientRolePrimary, {}, {},
                                       std::make_shared<IPCConnection>("TestMain")));
    ASSERT_TRUE(waitFor([&] { return controller.getDeviceState() == 1; }));
    // Nobody sends: the sockets tell that the service went, so a new subscription can be made.
    service.reset();
    // The subscription and the controller have separate connections and notice the loss
    // independently, so each is waited for on its own.
    EXPECT_TRUE(waitFor([&] { return !subscription.isSubscribed(); }));
    EXPECT_TRUE(waitFor([&] { return !controller.hasConnection(); }));
    EXPECT_EQ(-1, controller.getDeviceState());
}

// Walks the server's end through its life: setup opens the request ports, establish opens the way
// back to the client, reset closes both. The test plays the client with bare ports.
TEST_F(ConnectionTest, TheServersConnectionRefusesSendsBeforeItIsEstablished)
{
    auto service = std::make_shared<SERVER::IPCConnection>("VXHWServerSide");
    MsgDeviceConnectBase request(eMsgDeviceConnectInstance, s_nProductId, s_nApplicationCode, u"x",
                                 eClientRoleMidi);
    std::atomic<int> nRequests{0}, nMidi{0};
    // Setup writes its answer into the request itself: the two port names, made from the
    // connection's own name plus "Request" and "Notification", and the result word.
    ASSERT_TRUE(service->setup(
        request, [&](std::uint64_t, Message&) { return ++nRequests, true; },
        [&](std::uint64_t, Message&) { return ++nMidi, true; }, 0));
    EXPECT_EQ("VXHWServerSideRequest", request.getInPortName());
    EXPECT_EQ("VXHWServerSideNotification", request.getOutPortName());
    EXPECT_EQ(s_nResultTrue, request.getResult());

    SimpleMessage<32> event(eMsgDeviceState, 8);
    // Setup alone gives the server nothing to send through; the client's port becomes known with
    // establish.
    EXPECT_FALSE(service->sendMessage(event));

    // A MIDI client has two request ports, the second named with "Midi" appended.
    SimpleMessage<32> oneWay(eMsgPing, 12);
    // Both ports are served from setup on, so a client can send before the way back exists.
    // Separate counters show that each port has its own handler.
    auto requestPort = MessageSendPort::create("VXHWServerSideRequest");
    auto midiPort = MessageSendPort::create("VXHWServerSideRequestMidi");
    ASSERT_TRUE(requestPort->open());
    ASSERT_TRUE(midiPort->open());
    EXPECT_TRUE(requestPort->sendMessage(oneWay));
    EXPECT_TRUE(midiPort->sendMessage(oneWay));
    EXPECT_TRUE(waitFor([&] { return nRequests == 1 && nMidi == 1; }));

    // Takes the place of the client's notification port. It has to exist before establish, which
    // fails when the named port is missing.
    MessageReceivePort notifications("ClientNotification");
    ASSERT_TRUE(notifications.create());
    std::atomic<int> nNotified{0};
    notifications.receiveEvents([&](std::uint64_t, Message&) { return ++nNotified, true; });
    // Carries the port's name to the server and the result back in the same record.
    MsgConnectionEstablished confirmation("ClientNotification");
    EXPECT_TRUE(service->establish(confirmation, [](std::uint64_t) {}));
    EXPECT_TRUE(confirmation.getResult());
    EXPECT_TRUE(service->isConnected());
    // A second establish is refused and keeps the first send port.
    MsgConnectionEstablished again("Elsewhere");
    EXPECT_FALSE(service->establish(again, [](std::uint64_t) {}));
    // The event that was refused before establish now goes out, and to the first port, not to
    // "Elsewhere".
    EXPECT_TRUE(service->sendMessage(event));
    EXPECT_TRUE(waitFor([&] { return nNotified == 1; }));

    service->reset();
    EXPECT_FALSE(service->isConnected());
    EXPECT_FALSE(service->sendMessage(event));
    // A send port opened before the reset fails as well, and opening a new one finds the name no
    // longer served.
    EXPECT_FALSE(requestPort->sendMessage(oneWay));
    EXPECT_FALSE(MessageSendPort::create("VXHWServerSideRequest")->open());
}

// Nobody serves the named port, so establish fails. It still fills in the confirmation: a zero
// result, with the reply marked as 4 bytes at offset 16, so the client can be told of the failure.
TEST_F(ConnectionTest, AnEstablishToAMissingNotificationPortAnswersZero)
{
    SERVER::IPCConnection service("VXHWLonely");
    MsgConnectionEstablished confirmation("NobodyListens");
    EXPECT_FALSE(service.establish(confirmation, [](std::uint64_t) {}));
    EXPECT_FALSE(confirmation.getResult());
    EXPECT_EQ(16u, confirmation.getReplyOffset());
    EXPECT_EQ(4u, confirmation.getReplySize());
    EXPECT_FALSE(service.isConnected());
}

// The fake service holds two devices, and the query makes it report them one by one to the arrival
// callback, in the order of its list.
TEST_F(ConnectionTest, ASubscriptionReportsArrivalsAndRemovals)
{
    FakeService service("TestMain");
    service.m_vecDevices = {{0x1340, "1234"}, {0x1100, "A1"}};
    ASSERT_TRUE(service.start());
    // The arrivals come in on the connection's thread, so the list is locked on both sides. Both
    // objects are declared before the subscription because its callback refers to them.
    std::mutex mtx;
    std::vector<std::pair<std::uint32_t, std::string>> arrived;
    AllFamiliesSubscription subscription;
    ASSERT_TRUE(subscription.subscribe(
        s_nApplicationCode, "Editor", eClientRolePrimary,
        [&](std::uint32_t productId, const std::string& serial)
        {
            std::lock_guard<std::mutex> lock(mtx);
            arrived.emplace_back(productId, serial);
        },
        {}, std::make_shared<IPCConnection>("TestMain")));
    EXPECT_TRUE(subscription.isSubscribed());
    // Subscribing again while subscribed is refused.
    EXPECT_FALSE(subscription.subscribe(s_nApplicationCode, "Editor", eClientRolePrimary, {}, {},
                                        std::make_shared<IPCConnection>("TestMain")));

    subscription.queryConnectedDevices();
    EXPECT_TRUE(waitFor(
        [&]
        {
            std::lock_guard<std::mutex> lock(mtx);
            return arrived.size() == 2;
        }));
    {
        std::lock_guard<std::mutex> lock(mtx);
        EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::string>>{{0x1340, "1234"}, {0x1100, "A1"}}),
                  arrived);
    }
    subscription.unsubscribe();
    EXPECT_FALSE(subscription.isSubscribed());
    // The disconnect is checked as the last code, so the service must have received it first.
    EXPECT_TRUE(service.waitForCodes(3));
    EXPECT_EQ(std::uint32_t(eMsgDisconnect), service.getReceivedCodes().back());
}

TEST_F(ConnectionTest, ASubscriptionIgnoresWhatItHasNoCallbackFor)
{
    // A complete payload is 16 bytes plus the text: "1234" and its terminator are 5 units of 2
    // bytes, which makes 26. Three bytes cannot even hold one 32-bit word, so that arrival is
    // declined, as is a code that is neither arrival nor removal.
    struct
    {
        const char* szName;
        eMessageType nCode;
        std::uint32_t nPayload;
        bool bHandled;
    } cases[] = {
        {"arrival", eMsgDeviceArrived, 16 + 2 * 5, true},
        {"removal without callback", eMsgDeviceRemoved, 16 + 2 * 5, false},
        {"no type", eMsgDeviceArrived, 3, false},
        {"other code", eMsgDeviceState, 8, false},
    };
    Subscription subscription;
    std::vector<std::string> seen;
    // Callbacks are stored even though the subscribe fails (nobody serves this port).
    EXPECT_FALSE(subscription.subscribeToDevice(
        0x1340, s_nApplicationCode, "Editor", eClientRolePrimary,
        [&](std::uint32_t productId, const std::string& serial)
        { seen.push_back(std::to_string(productId) + serial); },
        {}, std::make_shared<IPCConnection>("NobodyServes")));
    EXPECT_EQ(makeFourCC("snfd"), subscription.getLastConnectionError());
    for (const auto& c : cases)
    {
        MessageSetUTF16String record(c.nCode, u"1234");
        // The product id lies at offset 20, that is 8 bytes into the payload.
        record.writeU32(20, 0x1340);
        // Replaces the size set by the constructor, which is how the short case gets its 3 bytes
        // while the data stays the same.
        record.setPayloadSize(c.nPayload);
        // Called directly on the test thread, so the list needs no lock here.
        EXPECT_EQ(c.bHandled, subscription.onServerMessage(0, record)) << c.szName;
    }
    // Just the first case reaches the callback; 0x1340 is 4928, so the entry reads "49281234".
    EXPECT_EQ(std::vector<std::string>{std::to_string(0x1340) + "1234"}, seen);
}

// The hook and the test take turns: the hook reports that it is inside, the test destroys the
// service and says so, and then the hook sends. The failed send releases the connection on the
// very thread that serves its port, so the release must not wait for that thread to end, or it
// would wait for itself.
TEST_F(ConnectionTest, ADropFoundInsideTheHandlerReleasesTheConnectionOnTheNotificationThread)
{
    auto service = std::make_unique<FakeService>("TestMain");
    ASSERT_TRUE(service->start());
    std::atomic<bool> bServiceGone{false};
    std::atomic<bool> bInside{false};
    std::atomic<int> nSent{-1};
    // The callback outlives the controller: messages may still arrive until the controller goes.
    RecordingCallback callback;
    const auto pController = Controller::make<TestController>(m_aConfig, s_nProductId);
    TestController& controller = *pController;
    callback.m_fnInside = [&]
    {
        bInside = true;
        // Blocks the notification thread with the callback's mutex held, so the test must not ask
        // the callback for its records meanwhile.
        waitFor([&] { return bServiceGone.load(); });
        // The service has gone: this send finds the port dropped, and the controller lets its
        // connection (with the port whose thread this is) go right here.
        nSent = controller.setUIntProperty(1, 1) ? 1 : 0;
    };
    ASSERT_TRUE(connect(controller, callback));
    SwitchRecord record(1, 1);
    ASSERT_TRUE(service->getLastClient()->sendMessage(record));
    // The service goes only once the handler holds the record: gone earlier, its hang-up can reach the
    // controller before the record, and no handler runs at all.
    ASSERT_TRUE(waitFor([&] { return bInside.load(); }));
    service.reset();
    // Set after the service is destroyed; the other way round the hook could still send
    // successfully.
    bServiceGone = true;
    EXPECT_TRUE(waitFor([&] { return nSent != -1; }));
    EXPECT_EQ(0, nSent.load());
    EXPECT_TRUE(waitFor([&] { return !controller.hasConnection(); }));
    EXPECT_EQ(-1, controller.getDeviceState());
}

namespace
{

/// A model's controller whose message handler uses a member of its own: the handle stops the notification
/// thread before that member goes.
class CountingController : public TestController
{
public:
    using TestController::TestController;

    // Holds its own lock across the base handler, which in turn calls the callback. A call back
    // into this method from there would lock the mutex twice.
    bool onServerMessage(std::uint64_t id, Message& message) override
    {
        std::lock_guard<std::mutex> lock(m_mtxSeen);
        m_vecSeen.push_back(message.getCode());
        return TestController::onServerMessage(id, message);
    }

protected:
    ~CountingController() override = default;

private:
    // Members of a derived class are destroyed before the base destructor runs. Stopping the
    // thread in that destructor would be too late: a handler could still lock this mutex after its
    // end.
    std::mutex m_mtxSeen;
    std::vector<std::uint32_t> m_vecSeen;
};

} // namespace

// Drops the controller while records keep streaming in, five times over, since the moment at which
// the handler is caught differs from round to round.
TEST_F(ConnectionTest, AControllerGoesWhileTheServiceKeepsSending)
{
    FakeService service("TestMain");
    ASSERT_TRUE(service.start());
    RecordingCallback callback;
    for (int round = 0; round < 5; ++round)
    {
        auto controller = Controller::make<CountingController>(m_aConfig, s_nProductId);
        ASSERT_TRUE(connect(*controller, callback));
        // The service's end of this round's connection; the thread below goes on sending through
        // it after the controller has gone.
        auto client = service.getLastClient();
        ASSERT_NE(client, nullptr);
        std::atomic<bool> bStop{false};
        std::atomic<int> nSent{0};
        std::thread sender(
            [&]
            {
                while (!bStop.load())
                {
                    // The state is the lowest bit of the count, so it alternates between 0 and 1
                    // as long as the sends succeed.
                    SwitchRecord record(1, std::uint32_t(nSent.load() & 1));
                    if (client->sendMessage(record))
                        ++nSent;
                }
            });
        // More than 20 delivered sends make sure the traffic is flowing when the controller goes.
        ASSERT_TRUE(waitFor([&] { return nSent.load() > 20; }));
        // Its handler may be running right now: the controller waits for it before any of it goes.
        controller.reset();
        // The sender is stopped only after the controller has gone, as the overlap is what is
        // tested. It must be joined before the round ends, because it uses the flag, the counter
        // and the client by reference.
        bStop = true;
        sender.join();
    }
}

} // namespace ConnectionTests
