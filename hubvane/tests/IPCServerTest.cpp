/*
 * Runs a real IPC server over a fake device manager and checks it from the client's side, through
 * ports. A request to the main port goes to handleRequest(), whose answer carries a result word
 * and the names of a request port and a notification port. The client opens the latter, confirms,
 * and from then on asks on its own request port and listens on the other. One-way requests bring
 * no reply, so tests follow them with an answered request on the same port before they look at the
 * effects. The last test skips the ports and calls the server as a controller would, with
 * connections that only record.
 */
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/FakeDeviceManager.h"
#include "vx/hbv1/testing/PortClient.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/server/Connection.h"
#include "vx/hwl2/testing/FakeService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <unistd.h>

namespace IPCServerTests
{

namespace
{

using namespace HubvaneTest;
using namespace std::chrono_literals;
using VX::HBV1::TESTING::FakeDeviceManager;
using VX::HBV1::TESTING::FakeServerController;
using VX::HWL2::SERVER::ClientManager;
using VX::HWL2::SERVER::ClientProperties;
using Entry = VX::HWL2::SERVER::IPCServer::ClientEntry;

// Result words are four characters packed into 32 bits; this one means the request was accepted.
// The same word serves as a boolean in requests and notifications, with 0 as its opposite.
constexpr std::uint32_t kTrue = makeFourCC("true");
const std::string kMain = "VXHWMainHandler";

/// A real IPC server on a main port of its own (isolated port names), over a fake device manager with:
/// 0x1140 a single-unit model with a connected controller, 0x1500 a multi-unit model with unit "Z-1",
/// 0x1350 a class handed to another port, 0xBABE a disabled class, and connected devices of the DJ family.
class IPCServerTest : public testing::Test
{
protected:
    // The order matters: the port prefix is in the environment before a server or port exists, and
    // the device manager knows its classes before the server is made from it. The main port comes
    // last, so no request can arrive before there is a server to handle it.
    void SetUp() override
    {
        // The process id keeps parallel test processes apart and the counter keeps the tests of
        // one process apart: process 321 gets "vxhbv321x1" for its first test and "vxhbv321x2" for
        // its second. The prefix does not show in the port names sent to clients, which tests
        // compare with plain "VXHW..." strings.
        static std::atomic<int> s_nRun{0};
        m_optPortPrefix.emplace(
            "VXHW_PORT_PREFIX",
            ("vxhbv" + std::to_string(::getpid()) + "x" + std::to_string(++s_nRun)).c_str());
        m_pDevices = std::make_shared<FakeDeviceManager>();
        m_pSingle = VX::HWL2::SERVER::makeController<FakeServerController>("Grovelle Controller MK2");
        // The false makes this controller's device count as not connected, so its clients are told
        // 0 as device state where those of m_pSingle are told kTrue.
        m_pMulti = VX::HWL2::SERVER::makeController<FakeServerController>("Grovelle Zentro", false);
        m_pDevices->setClass(0x1140, {true, "", m_pSingle, false, "GMK2-7", {}});
        m_pDevices->setClass(0x1500, {true, "", m_pMulti, true, "Z-1", {}});
        // This class and 0xBABE below are both switched off and differ only in the port name. With
        // a name, a connect is passed on to that port; without one it is refused with "ectl".
        m_pDevices->setClass(0x1350, {false, "OtherMain", nullptr, false, "", {}});
        m_pDevices->setClass(0xBABE, {false, "", nullptr, false, "", {}});
        // Classes without a controller, but with serials of connected devices. They are what a
        // family subscriber's query finds: one serial here and two for 0x1320, three notifications
        // in all.
        m_pDevices->setClass(0x1100, {true, "", nullptr, false, "", {"R3-1"}});
        m_pDevices->setClass(0x1320, {true, "", nullptr, false, "", {"R3MK2-1", "R3MK2-2"}});
        m_pServer = VX::HBV1::IPCServer::make(m_pDevices);
        m_pMain = std::make_unique<MessageReceivePort>(kMain);
        ASSERT_TRUE(m_pMain->create());
        // The handler owns its own reference to the server, so the server lives at least as long
        // as the main port's handler. Whoever wants the server gone must therefore drop m_pMain as
        // well as m_pServer.
        auto server = m_pServer;
        m_pMain->receiveEvents([server](std::uint64_t id, Message& message)
                               { return server->handleRequest(id, message, "IPC"); });
    }

    // googletest calls this even when SetUp() failed half way; resetting members that were never
    // filled does nothing.
    void TearDown() override
    {
        // The timeout is a static setting shared by all servers of the process, so a test that
        // shortened it would otherwise pass its value on to the next test.
        VX::HBV1::IPCServer::setConfirmationTimeoutForTesting(5s);
        // The port goes first: its handler holds a reference to the server, and resetting
        // m_pServer alone would not end it. The prefix goes last, after the server and its main
        // port are closed.
        m_pMain.reset();
        m_pServer.reset();
        m_optPortPrefix.reset();
    }

    /// Connects and confirms; returns the request port name (empty on failure).
    std::string connect(eMessageType code, std::uint32_t productId, const std::u16string& name,
                        std::uint32_t role, NotificationPort*& notifications)
    {
        // A request that is not delivered or not accepted leaves the caller's notifications
        // pointer untouched, so callers check the returned name before they use the pointer.
        ConnectRequest request(code, productId, name, role);
        if (!send(kMain, request) || request.getResult() != kTrue)
            return {};
        // The fixture owns the port and the caller only borrows the pointer. It stays valid when
        // more ports are added, because the vector moves the unique_ptrs and not the ports, but
        // clearing m_vecPorts ends it.
        m_vecPorts.push_back(std::make_unique<NotificationPort>(request.getOutPortName()));
        notifications = m_vecPorts.back().get();
        // The port is opened before the confirmation, so that what the server sends to a freshly
        // confirmed client has somewhere to arrive.
        if (!notifications->open() || !confirm(request.getInPortName(), request.getOutPortName()))
            return {};
        return request.getInPortName();
    }

    bool waitForClients(std::size_t count)
    {
        // Clients can leave the list on another thread, after a timeout or a dropped port, so the
        // count is polled for up to three seconds instead of being read once.
        return VX::GP::Testing::waitUntil([&] { return m_pServer->getClientList().size() == count; }, 3s);
    }

    std::shared_ptr<FakeDeviceManager> m_pDevices;
    // Tests keep these to look at what the server told a controller: the requests passed on, the
    // property changes and the keys of removed clients.
    std::shared_ptr<FakeServerController> m_pSingle, m_pMulti;
    std::shared_ptr<VX::HBV1::IPCServer> m_pServer;
    std::unique_ptr<MessageReceivePort> m_pMain;
    // Optional only so that SetUp() can set the variable and TearDown() can restore it at a chosen
    // moment, rather than when the members are destroyed.
    std::optional<VX::GP::Testing::ScopedEnv> m_optPortPrefix;
    std::vector<std::unique_ptr<NotificationPort>> m_vecPorts;
};

// --- Main port ----------------------------------------------------------------------------------------

TEST_F(IPCServerTest, MainPortAnswersVersionAndEnabledClasses)
{
    EXPECT_EQ(askWord(kMain, eMsgGetServiceVersion, 16), 0x00020100u);
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 8, 0x1140), kTrue);
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 8, 0xBABE), 0u);
    // A class the device manager was never given is answered like a disabled one, with 0, and not
    // with silence.
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 8, 0x4711), 0u);
    // A record too short for its code gets no answer.
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 4, 0x1140), 0xDEADBEEFu);
}

// One connect or subscribe request and the four-character result word it must get. What the name
// means depends on the code: the client's own name for a plain connect or a subscribe, the wanted
// serial for a connect to an instance.
struct ConnectCase
{
    const char* label;
    eMessageType code;
    std::uint32_t productId;
    const char16_t* name;
    std::uint32_t role;
    std::uint32_t version;
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConnectCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ConnectCase& c, std::ostream* os)
{
    *os << c.label;
}

class ConnectAnswerTest : public IPCServerTest, public testing::WithParamInterface<ConnectCase>
{
};

TEST_P(ConnectAnswerTest, AnswersTheRequest)
{
    const ConnectCase& c = GetParam();
    ConnectRequest request(c.code, c.productId, c.name, c.role, c.version);
    ASSERT_TRUE(send(kMain, request));
    // The first character lands in the highest byte: "true" is 0x74, 0x72, 0x75, 0x65 and becomes
    // 0x74727565. The inner cast to an unsigned byte keeps a negative char from spreading its sign
    // into the higher bytes.
    const std::uint32_t expected =
        std::uint32_t(std::uint8_t(c.expected[0])) << 24 | std::uint32_t(std::uint8_t(c.expected[1])) << 16 |
        std::uint32_t(std::uint8_t(c.expected[2])) << 8 | std::uint8_t(c.expected[3]);
    EXPECT_EQ(request.getResult(), expected) << std::hex << request.getResult();
    // An accepted request adds its client before the answer arrives, so the list already shows it
    // although it has not confirmed. A refused or failed request must leave no entry behind.
    const std::size_t created = std::string(c.expected) == "true" ? 1 : 0;
    EXPECT_EQ(m_pServer->getClientList().size(), created);
}

const std::uint32_t kPrmy = eClientRolePrimary;
const std::uint32_t kMidi = eClientRoleMidi;
// A role the server does not know, for the "erol" cases.
const std::uint32_t kOdd = makeFourCC("abcd");

// Versions 1 and 2 are accepted, 0 gives "oapi" and 3 gives "uapi". A MIDI client that connects
// needs version 2, while a MIDI subscriber gets by with 1. A multi-unit model refuses the plain
// connect with "ectl" and wants the instance code, where the text "Don't care" stands for
// whichever unit and an unknown serial gives "ecid". Subscriptions take a single class, a family
// such as 0xF004, or 0xFFFF for all families.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConnectAnswerTest,
    testing::Values(
        ConnectCase{"connect", eMsgDeviceConnect, 0x1140, u"App", kPrmy, 2, "true"},
        ConnectCase{"connect_version_1_primary", eMsgDeviceConnect, 0x1140, u"App", kPrmy, 1, "true"},
        ConnectCase{"connect_version_0", eMsgDeviceConnect, 0x1140, u"App", kPrmy, 0, "oapi"},
        ConnectCase{"connect_version_3", eMsgDeviceConnect, 0x1140, u"App", kPrmy, 3, "uapi"},
        ConnectCase{"connect_midi_version_1", eMsgDeviceConnect, 0x1140, u"App", kMidi, 1, "oapi"},
        ConnectCase{"connect_midi", eMsgDeviceConnect, 0x1140, u"App", kMidi, 2, "true"},
        ConnectCase{"connect_other_role", eMsgDeviceConnect, 0x1140, u"App", kOdd, 2, "erol"},
        ConnectCase{"connect_multi_unit_model", eMsgDeviceConnect, 0x1500, u"App", kPrmy, 2, "ectl"},
        ConnectCase{"connect_unknown_model", eMsgDeviceConnect, 0x4711, u"App", kPrmy, 2, "ectl"},
        ConnectCase{"connectid_dont_care", eMsgDeviceConnectInstance, 0x1500, u"Don't care", kPrmy, 2,
                    "true"},
        ConnectCase{"connectid_serial", eMsgDeviceConnectInstance, 0x1500, u"Z-1", kPrmy, 2, "true"},
        ConnectCase{"connectid_version_3", eMsgDeviceConnectInstance, 0x1500, u"Z-1", kPrmy, 3, "uapi"},
        ConnectCase{"connectid_unknown_serial", eMsgDeviceConnectInstance, 0x1500, u"Z-9", kPrmy, 2, "ecid"},
        ConnectCase{"connectid_disabled", eMsgDeviceConnectInstance, 0xBABE, u"Don't care", kPrmy, 2, "ectl"},
        ConnectCase{"subscribe_family", eMsgDeviceSubscribe, 0xF004, u"Monitor", kPrmy, 2, "true"},
        ConnectCase{"subscribe_all_families", eMsgDeviceSubscribe, 0xFFFF, u"Monitor", kPrmy, 2, "true"},
        ConnectCase{"subscribe_midi_version_1", eMsgDeviceSubscribe, 0x1140, u"Monitor", kMidi, 1, "true"},
        ConnectCase{"subscribe_version_0", eMsgDeviceSubscribe, 0xF004, u"Monitor", kPrmy, 0, "oapi"},
        ConnectCase{"subscribe_version_3", eMsgDeviceSubscribe, 0xF004, u"Monitor", kPrmy, 3, "uapi"},
        ConnectCase{"subscribe_other_role", eMsgDeviceSubscribe, 0xF004, u"Monitor", kOdd, 2, "erol"},
        ConnectCase{"subscribe_disabled", eMsgDeviceSubscribe, 0xBABE, u"Monitor", kPrmy, 2, "ectl"},
        // The class of 0x1350 is handed to a port that nobody owns: an error word, not the request's bytes.
        ConnectCase{"forward_unreachable", eMsgDeviceConnect, 0x1350, u"App", kPrmy, 2, "ecom"}));

TEST_F(IPCServerTest, LengthsBeyondThePayloadAreRefused)
{
    // The name claims more units than the record carries: no answer, no client.
    ConnectRequest request(eMsgDeviceConnect, 0x1140, u"App", eClientRolePrimary);
    // The word at offset 28 holds the length of the name. "App" has three characters, so a claim
    // of 900 would have the server read far past the end of the record.
    request.writeU32(28, 900);
    EXPECT_FALSE(send(kMain, request));
    EXPECT_TRUE(m_pServer->getClientList().empty());

    NotificationPort* notifications = nullptr;
    const std::string port = connect(eMsgDeviceConnect, 0x1140, u"App", eClientRolePrimary, notifications);
    ASSERT_FALSE(port.empty());
    MessageSetUTF16String rename(eMsgSetInstanceName, u"Deck B");
    // In this message the length is at offset 24. The send itself still succeeds; the server drops
    // the rename, and the request that follows makes sure it has been handled before the name is
    // compared.
    rename.writeU32(24, 400);
    ASSERT_TRUE(send(port, rename));
    EXPECT_NE(askWord(port, eMsgGetClientId, 16), 0xDEADBEEFu);
    EXPECT_EQ(m_pServer->getClientList().at(0)->m_aProperties.m_strName, "App");
}

TEST_F(IPCServerTest, DebugListsNameEveryClient)
{
    NotificationPort* notifications = nullptr;
    const std::string port = connect(eMsgDeviceConnect, 0x1140, u"App", eClientRolePrimary, notifications);
    ASSERT_FALSE(port.empty());
    ConnectRequest subscriber(eMsgDeviceSubscribe, 0xF004, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, subscriber));
    // Cuts the seven characters of "Request" off the port name. The rest is what the debug list
    // prints for a client and what its two port names have in common.
    const std::string base = port.substr(0, port.size() - 7);

    // Only stderr written between here and GetCapturedStderr() is compared, so the clients are
    // connected beforehand and each port gets an answered request after its last trace request.
    // Without those, the capture could end before the lists are written.
    testing::internal::CaptureStderr();
    tell(kMain, eMsgTraceClients, 0);
    tell(kMain, eMsgTraceClients, 0x1140);
    tell(kMain, eMsgTraceClients, 0x1500);
    askWord(kMain, eMsgGetServiceVersion, 16); // the main port handles its requests in order
    // Asked on a client's own port, the trace goes to its controller's list, which begins with a
    // header line that the main port's lists lack.
    tell(port, eMsgTraceClients, 0);
    askWord(port, eMsgGetServiceVersion, 16);
    const std::string output = testing::internal::GetCapturedStderr();

    const std::string app = "HWL.Server.Debug: App(0x56784D4D) - " + base + "\n";
    const std::string monitor = "HWL.Server.Debug: Monitor(0x56784D4D) - " +
                                subscriber.getInPortName().substr(0, subscriber.getInPortName().size() - 7) +
                                "\n";
    const std::string header = "HWL.Server.Debug: Grovelle Controller MK2 client list:\n";
    // All clients, then the clients of the single-unit model, nothing for the multi-unit model, then the
    // controller's own list asked on the client's port.
    EXPECT_EQ(output, app + monitor + app + header + app);
}

// A forwarded request brings back the other service's answer, port names included. The client then
// belongs to that service, so this server keeps no entry for it.
TEST_F(IPCServerTest, ForwardsToTheServiceThatTookTheModelOver)
{
    VX::HWL2::TESTING::FakeService other("OtherMain");
    ASSERT_TRUE(other.start());
    ConnectRequest request(eMsgDeviceSubscribe, 0x1350, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, request));
    EXPECT_EQ(request.getResult(), kTrue);
    EXPECT_EQ(request.getInPortName(), "VXHWFake1Request");
    EXPECT_TRUE(m_pServer->getClientList().empty());
}

TEST_F(IPCServerTest, AForwardThatWaitsForItsAnswerHoldsNoOtherClient)
{
    // The forward port takes the request and answers only when the test lets it.
    std::mutex mtx;
    // The mutex guards bArrived and bRelease, which the forward port's handler and the test thread
    // share. bForwardAnswered is atomic because the client thread sets it without the mutex.
    std::condition_variable cv;
    bool bArrived = false, bRelease = false;
    std::atomic<bool> bForwardAnswered{false};
    MessageReceivePort other("OtherMain");
    ASSERT_TRUE(other.create());
    other.receiveEvents(
        [&](std::uint64_t, Message& message)
        {
            std::unique_lock<std::mutex> lock(mtx);
            bArrived = true;
            cv.notify_all();
            // Waiting gives the mutex up, which lets the test thread see bArrived and later set
            // bRelease. The predicate also covers a release that comes before the handler gets
            // here.
            cv.wait(lock, [&] { return bRelease; });
            // The result word of a connect request is at offset 24, which is where the waiting
            // client's getResult() finds it.
            message.writeU32(24, kTrue);
            message.setReply(24, 4);
            return true;
        });
    std::uint32_t forwardResult = 0;
    // The request needs a thread of its own, since send() does not return until the forward port
    // has answered, and that answer waits for the test.
    std::thread forwarding(
        [&]
        {
            ConnectRequest request(eMsgDeviceConnect, 0x1350, u"App", eClientRolePrimary);
            if (send(kMain, request))
                forwardResult = request.getResult();
            bForwardAnswered.store(true);
        });
    // Used on both the failing and the normal way out: the handler must be let go before the join,
    // or the client thread would wait for an answer that never comes. A joinable std::thread that
    // is destroyed ends the whole process, so no path may skip this.
    auto release = [&]
    {
        {
            std::lock_guard<std::mutex> lock(mtx);
            bRelease = true;
        }
        cv.notify_all();
        forwarding.join();
    };
    {
        std::unique_lock<std::mutex> lock(mtx);
        if (!cv.wait_for(lock, 5s, [&] { return bArrived; }))
        {
            // release() locks the same mutex, which is not recursive, so holding it here would
            // deadlock. The lock also has to be gone before FAIL() returns from the test.
            lock.unlock();
            release();
            FAIL() << "the forward never reached its port";
        }
    }
    // Another client's request is answered while the forward still waits for its port.
    const std::uint32_t version = askWord(kMain, eMsgGetServiceVersion, 16);
    // Read before release(), because afterwards the forward is answered in either case and the
    // flag would prove nothing.
    const bool bAnsweredFirst = !bForwardAnswered.load();
    release();
    EXPECT_EQ(version, 0x00020100u);
    EXPECT_TRUE(bAnsweredFirst) << "the version came only after the forward was answered";
    // The forward port's answer still reaches its client.
    EXPECT_EQ(forwardResult, kTrue);
}

TEST_F(IPCServerTest, PortNamesCarryDeviceSerialAndClientId)
{
    ConnectRequest plain(eMsgDeviceConnect, 0x1140, u"App", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, plain));
    const auto list = m_pServer->getClientList();
    ASSERT_EQ(list.size(), 1u);
    const std::uint32_t id = list[0]->m_aProperties.m_nClientId;
    char digits[16];
    // Pads to at least four digits and cuts nothing off: id 7 gives "0007" and id 12345 gives
    // "12345". Sixteen characters hold the largest 32-bit id with its terminator.
    std::snprintf(digits, sizeof digits, "%04u", id);
    // The controller's name goes into the port name without its spaces: "Grovelle Controller MK2"
    // with id 7 gives "VXHWGrovelleControllerMK20007Request".
    EXPECT_EQ(plain.getInPortName(), std::string("VXHWGrovelleControllerMK2") + digits + "Request");
    EXPECT_EQ(plain.getOutPortName(), std::string("VXHWGrovelleControllerMK2") + digits + "Notification");
    EXPECT_EQ(list[0]->m_aProperties.m_strName, "App");
    // The low 32 bits of a client's key are its client id.
    EXPECT_EQ(list[0]->m_nKey & 0xFFFFFFFFu, id);

    ConnectRequest spaced(eMsgDeviceConnectInstance, 0x1500, u"Don't care", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, spaced));
    // Ids are handed out one after the other across all kinds of client, so the instance client
    // gets id + 1 and the subscriber below id + 2.
    std::snprintf(digits, sizeof digits, "%04u", id + 1);
    EXPECT_EQ(spaced.getInPortName(), std::string("VXHWGrovelleZentro-Don'tcare") + digits + "Request");
    // New clients join at the end of the list. The name stays empty because the text of an
    // instance request is taken as a serial, not as a client name.
    EXPECT_EQ(m_pServer->getClientList()[1]->m_aProperties.m_strName, "");

    ConnectRequest subscriber(eMsgDeviceSubscribe, 0xF004, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, subscriber));
    std::snprintf(digits, sizeof digits, "%04u", id + 2);
    // A subscriber has no controller to name, so its port carries an "S" and the class or family
    // in hexadecimal.
    EXPECT_EQ(subscriber.getInPortName(), std::string("VXHWSF004") + digits + "Request");
}

TEST_F(IPCServerTest, MidiClientsGetASecondRequestPort)
{
    ConnectRequest request(eMsgDeviceConnect, 0x1140, u"Synth", eClientRoleMidi);
    ASSERT_TRUE(send(kMain, request));
    ASSERT_EQ(request.getResult(), kTrue);
    const std::string requestPort = request.getInPortName();
    // The MIDI port is not announced in the answer; its name is that of the request port with
    // "Midi" appended.
    EXPECT_EQ(askWord(requestPort + "Midi", eMsgGetServiceVersion, 16), 0x00020100u);
    EXPECT_EQ(askWord(requestPort, eMsgGetServiceVersion, 16), 0x00020100u);
}

TEST_F(IPCServerTest, APortThatCannotBeCreatedIsAnsweredWithAnErrorWord)
{
    // A serial this long makes a port name beyond what the system can name.
    const std::u16string serial(200, u'Q');
    // The class is set again with the long serial as its known unit. The request thus gets past
    // the serial check that would answer "ecid" and fails only when its port is created.
    m_pDevices->setClass(0x1500, {true, "", m_pMulti, true, std::string(serial.begin(), serial.end()), {}});
    ConnectRequest request(eMsgDeviceConnectInstance, 0x1500, serial, eClientRolePrimary);
    ASSERT_TRUE(send(kMain, request));
    EXPECT_EQ(request.getResult(), makeFourCC("ecom"));
    EXPECT_TRUE(m_pServer->getClientList().empty());
}

// --- Requests of a controller client ------------------------------------------------------------------

TEST_F(IPCServerTest, ControllerClientRequests)
{
    NotificationPort* notifications = nullptr;
    const std::string port = connect(eMsgDeviceConnect, 0x1140, u"App", eClientRolePrimary, notifications);
    ASSERT_FALSE(port.empty());
    // A controller client is told the device state once it has confirmed, without asking. Tests
    // that count notifications of such a client have to allow for this first one.
    const auto events = notifications->waitFor(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].nCode, eMsgDeviceState);
    EXPECT_EQ(events[0].nWord16, kTrue);

    // Taken out of the list and kept, because its key is still compared after the client has
    // disconnected and the list is empty.
    const auto entry = m_pServer->getClientList().at(0);
    const std::uint32_t id = entry->m_aProperties.m_nClientId;
    EXPECT_EQ(askWord(port, eMsgGetClientId, 16), id);
    EXPECT_EQ(askWord(port, eMsgGetClientKind, 16), 0u);
    EXPECT_EQ(askWord(port, eMsgGetServiceVersion, 16), 0x00020100u);

    // Only 0 and 1 are valid kinds. The 2 must neither change the kind nor reach the controller,
    // so the controller sees two changes in all: the kind set to 1 and the MIDI subscription.
    ASSERT_TRUE(tell(port, eMsgSetClientKind, 2));
    ASSERT_TRUE(tell(port, eMsgSetClientKind, 1));
    EXPECT_EQ(askWord(port, eMsgGetClientKind, 16), 1u);
    EXPECT_EQ(askWord(port, eMsgGetClientKindOf, 20, 8, id), 1u);
    // An unknown client id is answered with all bits set, which cannot be mistaken for kind 0 or
    // 1.
    EXPECT_EQ(askWord(port, eMsgGetClientKindOf, 20, 8, id + 100), 0xFFFFFFFFu);
    ASSERT_TRUE(tell(port, eMsgSubscribeMidi, 0xFF));
    // Requests of one port are handled in order: an answered one means the one-way ones are done.
    EXPECT_EQ(askWord(port, eMsgGetClientId, 16), id);
    const auto changes = m_pSingle->getPropertyChanges();
    ASSERT_EQ(changes.size(), 2u) << "'IsT' 2 changes nothing";
    EXPECT_EQ(changes[0].first, entry->m_nKey);
    EXPECT_EQ(changes[0].second.m_nKindFlag, 1u);
    // The request asked for 0xFF, but only the two lowest bits are kept: 0xFF & 3 is 3.
    EXPECT_EQ(changes[1].second.m_nFlags, 3u);

    MessageSetUTF16String rename(eMsgSetInstanceName, u"Deck A");
    ASSERT_TRUE(send(port, rename));
    // An empty name is ignored, which is why the query below still finds "Deck A".
    MessageSetUTF16String empty(eMsgSetInstanceName, u"");
    ASSERT_TRUE(send(port, empty));
    MessageGetUTF16String name(eMsgGetClientName);
    name.writeU32(16, id);
    name.setPayloadSize(8);
    ASSERT_TRUE(send(port, name));
    EXPECT_EQ(name.getString(), u"Deck A");
    name.writeU32(16, id + 100);
    ASSERT_TRUE(send(port, name));
    EXPECT_EQ(name.getString(), u"");

    EXPECT_EQ(askWord(port, eMsgGetClientIdAt, 20, 8, 0), id);
    // Index 1 is past the only client and gives 0, so a caller can count upwards until it reads 0.
    EXPECT_EQ(askWord(port, eMsgGetClientIdAt, 20, 8, 1), 0u);
    EXPECT_EQ(askWord(port, eMsgGetUIntProperty, 20, 8, PropertyId::s_nClientCount), 1u);
    // Codes the client manager does not know go to the controller, which answers them.
    EXPECT_EQ(askWord(port, eMsgGetFirmwareVersion, 16), 0x0105u);
    ASSERT_FALSE(m_pSingle->getRequests().empty());
    EXPECT_EQ(m_pSingle->getRequests().back().second, std::uint32_t(eMsgGetFirmwareVersion));

    // The reply comes after the removal: the list is empty and the controller has been told as
    // soon as the answer is here, without polling.
    EXPECT_EQ(askWord(port, eMsgDisconnectWithReply, 16), kTrue);
    EXPECT_TRUE(m_pServer->getClientList().empty());
    ASSERT_EQ(m_pSingle->getRemoved().size(), 1u);
    EXPECT_EQ(m_pSingle->getRemoved()[0], entry->m_nKey);
}

TEST_F(IPCServerTest, InstanceWatchersHearOfEveryChange)
{
    NotificationPort* watcherPort = nullptr;
    const std::string watcher =
        connect(eMsgDeviceConnectInstance, 0x1500, u"Z-1", eClientRolePrimary, watcherPort);
    ASSERT_FALSE(watcher.empty());
    ASSERT_TRUE(tell(watcher, eMsgInstanceListUpdates, kTrue));
    // One-way requests are handled on the port's own thread: an answered request on the same port means
    // the wish for updates is in place before the other client comes.
    EXPECT_NE(askWord(watcher, eMsgGetClientId, 16), 0xDEADBEEFu);
    // waitFor() returns the notifications from the beginning, not only the new ones, so the later
    // waitFor(4) includes this one at index 0.
    ASSERT_EQ(watcherPort->waitFor(1).size(), 1u); // 'DN'

    NotificationPort* otherPort = nullptr;
    const std::string other =
        connect(eMsgDeviceConnectInstance, 0x1500, u"Z-1", eClientRolePrimary, otherPort);
    ASSERT_FALSE(other.empty());
    MessageSetUTF16String rename(eMsgSetInstanceName, u"Left");
    ASSERT_TRUE(send(other, rename));
    SimpleMessage<32> leave(eMsgDisconnect, 4);
    ASSERT_TRUE(send(other, leave));

    // One device state, then one update each for the other client's arrival, its rename and its
    // leaving. The updates carry no detail, only the word that the instance list has changed.
    const auto events = watcherPort->waitFor(4);
    ASSERT_EQ(events.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(events[i].nCode, eMsgUIntPropertyChanged);
        EXPECT_EQ(events[i].nWord16, PropertyId::s_nInstanceList);
        EXPECT_EQ(events[i].nWord20, PropertyId::s_nInstanceListUpdated);
    }
    EXPECT_TRUE(waitForClients(1));
    // The device of this controller is not connected.
    EXPECT_EQ(otherPort->waitFor(1).at(0).nWord16, 0u);
}

TEST_F(IPCServerTest, ClientWhoseNotificationPortGoesIsRemoved)
{
    NotificationPort* notifications = nullptr;
    const std::string port = connect(eMsgDeviceConnect, 0x1140, u"App", eClientRolePrimary, notifications);
    ASSERT_FALSE(port.empty());
    const std::uint64_t key = m_pServer->getClientList().at(0)->m_nKey;
    // Destroys the NotificationPort, so the notifications pointer must not be used from here on.
    m_vecPorts.clear();
    // Seen on the socket: no send has to fail first.
    EXPECT_TRUE(waitForClients(0));
    // The controller hears of it after the list lets the client go, outside the list's lock.
    EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return !m_pSingle->getRemoved().empty(); }, 3s));
    ASSERT_EQ(m_pSingle->getRemoved().size(), 1u);
    EXPECT_EQ(m_pSingle->getRemoved()[0], key);
}

// A way to become a client, used to check that both a subscriber and a controller client are
// dropped when they do not confirm.
struct tUnconfirmedCase
{
    const char* szName;
    eMessageType nCode;
    std::uint32_t nProductId;
};

void PrintTo(const tUnconfirmedCase& c, std::ostream* os)
{
    *os << c.szName;
}

class UnconfirmedClientTest : public IPCServerTest, public testing::WithParamInterface<tUnconfirmedCase>
{
};

TEST_P(UnconfirmedClientTest, AClientThatNeverConfirmsIsRemovedWithItsPorts)
{
    // Set before the request, so that the short time applies to the client about to be made.
    VX::HBV1::IPCServer::setConfirmationTimeoutForTesting(100ms);
    // Sent by hand and not through connect(), which would confirm.
    ConnectRequest request(GetParam().nCode, GetParam().nProductId, u"Vanished", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, request));
    ASSERT_EQ(request.getResult(), kTrue);
    const std::string requestPort = request.getInPortName();
    // The request port works before the confirmation, but asking on it does not count as one: the
    // client is still removed.
    EXPECT_EQ(askWord(requestPort, eMsgGetServiceVersion, 16), 0x00020100u);
    EXPECT_TRUE(waitForClients(0));
    // The port may close a moment after the client has left the list, so it is asked again until
    // 0xDEADBEEF shows that nobody answers.
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&] { return askWord(requestPort, eMsgGetServiceVersion, 16) == 0xDEADBEEFu; }, 3s))
        << "the request port outlived its client";
}

// The last argument names the cases. googletest wants such names unique and made of letters,
// digits or underscores, so szName has to keep to that.
INSTANTIATE_TEST_SUITE_P(Clients, UnconfirmedClientTest,
                         testing::Values(tUnconfirmedCase{"Subscriber", eMsgDeviceSubscribe, 0xF004},
                                         tUnconfirmedCase{"ControllerClient", eMsgDeviceConnect, 0x1140}),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST_F(IPCServerTest, AConfirmedClientStaysBeyondTheConfirmationTime)
{
    // The confirmation must arrive inside the window even on a loaded two-core machine, so the window is
    // generous; the wait then runs well past its end.
    VX::HBV1::IPCServer::setConfirmationTimeoutForTesting(1s);
    NotificationPort* notifications = nullptr;
    const std::string port =
        connect(eMsgDeviceSubscribe, 0xF004, u"Monitor", eClientRolePrimary, notifications);
    ASSERT_FALSE(port.empty());
    // The expected result is false: for 1.5 seconds, half a second beyond the window, the list
    // must not become empty.
    EXPECT_FALSE(VX::GP::Testing::waitUntil([&] { return m_pServer->getClientList().empty(); }, 1500ms));
    EXPECT_EQ(askWord(port, eMsgGetServiceVersion, 16), 0x00020100u);
}

TEST_F(IPCServerTest, TheServerStopsItsClientsBeforeItGoes)
{
    // Clients keep asking on their own ports while the server goes: every handler has ended before the
    // server's parts do (ThreadSanitizer and AddressSanitizer watch this).
    std::vector<std::string> ports;
    for (int i = 0; i < 3; ++i)
    {
        NotificationPort* notifications = nullptr;
        ports.push_back(connect(eMsgDeviceSubscribe, 0xF004, u"Busy", eClientRolePrimary, notifications));
        ASSERT_FALSE(ports.back().empty());
    }
    std::atomic<int> nAnswered{0};
    std::atomic<bool> bStop{false};
    std::vector<std::thread> clients;
    for (const auto& port : ports)
        clients.emplace_back(
            [&, port]
            {
                while (!bStop.load())
                    if (askWord(port, eMsgGetServiceVersion, 16) == 0x00020100u)
                        ++nAnswered;
            });
    // Ten answers show that the clients are in full swing, so that the server goes down while
    // requests are still coming in.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return nAnswered.load() >= 10; }));
    // Both references have to go. The main port's handler holds one too, so the server would
    // outlive m_pServer.reset() if the port were still there.
    m_pMain.reset();
    m_pServer.reset();
    // Set only after the server has gone, so the threads keep asking throughout the shutdown.
    // Their later requests go unanswered and are not counted.
    bStop = true;
    for (auto& client : clients)
        client.join();
    for (const auto& port : ports)
        EXPECT_EQ(askWord(port, eMsgGetServiceVersion, 16), 0xDEADBEEFu);
}

TEST_F(IPCServerTest, EveryClientsPingIsAnsweredWithItsTwoWords)
{
    struct tCase
    {
        const char* szName;
        eMessageType nConnect;
        std::uint32_t nProductId;
        /// Notifications that come before the answer (the controller client's device state).
        std::size_t nEarlier;
    };
    const tCase cases[] = {
        {"controller client", eMsgDeviceConnect, 0x1140, 1},
        {"subscriber", eMsgDeviceSubscribe, 0xF004, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        NotificationPort* notifications = nullptr;
        const std::string port =
            connect(c.nConnect, c.nProductId, u"Pinger", eClientRolePrimary, notifications);
        ASSERT_FALSE(port.empty());
        SimpleMessage<32> ping(eMsgPing, 12);
        ping.writeU32(16, 0x12345678);
        ping.writeU32(20, 0x9ABCDEF0);
        ASSERT_TRUE(send(port, ping));
        // A ping answer coming back is only traced: the port stays usable and nothing is sent.
        SimpleMessage<32> answer(eMsgPingAnswer, 12);
        ASSERT_TRUE(send(port, answer));
        EXPECT_EQ(askWord(port, eMsgGetServiceVersion, 16), 0x00020100u);
        // For the controller client that is two, the device state and the ping answer; for the
        // subscriber it is the answer alone.
        const auto events = notifications->waitFor(c.nEarlier + 1);
        ASSERT_EQ(events.size(), c.nEarlier + 1);
        EXPECT_EQ(events.back().nCode, eMsgPingAnswer);
        EXPECT_EQ(events.back().nWord16, 0x12345678u);
        EXPECT_EQ(events.back().nWord20, 0x9ABCDEF0u);
    }
}

// --- Subscribers --------------------------------------------------------------------------------------

TEST_F(IPCServerTest, FamilySubscriberQueriesAndHearsArrivals)
{
    NotificationPort* notifications = nullptr;
    const std::string port =
        connect(eMsgDeviceSubscribe, 0xF004, u"Monitor", eClientRolePrimary, notifications);
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(askWord(port, eMsgGetServiceVersion, 16), 0x00020100u);
    SimpleMessage<32> query(eMsgQueryConnectedDevices, 4);
    ASSERT_TRUE(send(port, query));
    // One notification per connected serial: "R3-1" of 0x1100, then the two units of 0x1320. The
    // class is in the word at offset 20 and the serial is the text.
    auto events = notifications->waitFor(3);
    ASSERT_EQ(events.size(), 3u) << "no 'DN' follows a subscriber's '@C'";
    EXPECT_EQ(events[0].nWord20, 0x1100u);
    EXPECT_EQ(events[0].strText, u"R3-1");
    EXPECT_EQ(events[2].nWord20, 0x1320u);
    EXPECT_EQ(events[2].strText, u"R3MK2-2");

    // 0x1220 belongs to the subscribed family although the device manager has no entry for it, so
    // it is delivered. 0x1350 lies outside the family and is not. That makes five notifications,
    // three from the query and two from here.
    MessageSetUTF16String member(eMsgDeviceArrived, u"K2-5");
    member.writeU32(20, 0x1220);
    m_pServer->notifySubscribers(member);
    MessageSetUTF16String stranger(eMsgDeviceRemoved, u"L49");
    stranger.writeU32(20, 0x1350);
    m_pServer->notifySubscribers(stranger);
    MessageSetUTF16String removed(eMsgDeviceRemoved, u"K2-5");
    removed.writeU32(20, 0x1220);
    m_pServer->notifySubscribers(removed);
    events = notifications->waitFor(5);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[3].nCode, eMsgDeviceArrived);
    EXPECT_EQ(events[3].strText, u"K2-5");
    EXPECT_EQ(events[4].nCode, eMsgDeviceRemoved);

    SimpleMessage<32> leave(eMsgDisconnect, 4);
    ASSERT_TRUE(send(port, leave));
    EXPECT_TRUE(waitForClients(0));
}

// --- The client list as controllers use it ------------------------------------------------------------

/// A connection that records what is sent on it.
class RecordingConnection : public VX::HWL2::SERVER::Connection
{
public:
    explicit RecordingConnection(std::string name) : Connection(std::move(name)) {}
    bool setup(MsgDeviceConnectBase&, tRequestHandler, tRequestHandler, unsigned) override { return true; }
    bool establish(MsgConnectionEstablished&, tDroppedHandler) override { return true; }
    bool isConnected() const override { return true; }
    void reset() override {}
    bool sendMessage(Message& message) const override
    {
        m_vecCodes.push_back(message.getCode());
        return true;
    }
    void onConnectionDropped(unsigned long long) override {}
    // Mutable because sendMessage() is const. There is no lock, so messages have to be published
    // from the thread that reads the codes.
    mutable std::vector<std::uint32_t> m_vecCodes;
};

TEST_F(IPCServerTest, ControllersFindReorderAndReachTheirClients)
{
    auto mapping = std::make_shared<RecordingConnection>("Mapping");
    auto sleeper = std::make_shared<RecordingConnection>("Sleep");
    auto foreign = std::make_shared<RecordingConnection>("Foreign");
    ClientProperties mapProps;
    mapProps.m_nClientType = eClientRoleServiceMapping;
    ClientProperties sleepProps;
    sleepProps.m_nClientType = eClientRoleSleep;
    m_pServer->connectControllerClient(m_pSingle, mapProps, mapping);
    m_pServer->connectControllerClient(m_pSingle, sleepProps, sleeper);
    // Has the same client type as the first client but another controller, to show that searches,
    // keys and messages stay within one controller.
    m_pServer->connectControllerClient(m_pMulti, mapProps, foreign);

    const auto isType = [](std::uint32_t type)
    { return [type](const ClientProperties& p) { return p.m_nClientType == type; }; };
    const std::uint64_t mapKey =
        m_pServer->findControllerClient(m_pSingle.get(), isType(eClientRoleServiceMapping));
    const std::uint64_t sleepKey = m_pServer->findControllerClient(m_pSingle.get(), isType(eClientRoleSleep));
    ASSERT_NE(mapKey, 0u);
    ASSERT_NE(sleepKey, 0u);
    EXPECT_NE(mapKey, sleepKey);
    // 0 means that no client was found, so it is never a real key. That leaves it free to mean "no
    // restriction" when messages are published.
    EXPECT_EQ(m_pServer->findControllerClient(m_pMulti.get(), isType(eClientRoleSleep)), 0u);

    ClientProperties read;
    ASSERT_TRUE(m_pServer->getControllerClientProperties(m_pSingle.get(), sleepKey, read));
    EXPECT_EQ(read.m_nClientType, std::uint32_t(eClientRoleSleep));
    // A key counts only together with its own controller; asking with another one fails although
    // the client exists.
    EXPECT_FALSE(m_pServer->getControllerClientProperties(m_pMulti.get(), sleepKey, read));

    m_pServer->moveControllerClientTo(m_pSingle.get(), sleepKey, ClientManager::eMoveToFront);
    EXPECT_EQ(m_pServer->getClientList().front()->m_nKey, sleepKey);
    m_pServer->moveControllerClientTo(m_pSingle.get(), sleepKey, ClientManager::eMoveToBack);
    EXPECT_EQ(m_pServer->getClientList().back()->m_nKey, sleepKey);

    SimpleMessage<32> event(eMsgSwitchesChanged, 16);
    // The third argument names the only client to reach and the fourth the one to leave out, with
    // 0 for neither. The first call reaches both clients, the second only the mapping client and
    // the third only the sleeper, which gives two messages each.
    m_pServer->publishMessageForController(m_pSingle.get(), event, 0, 0);
    m_pServer->publishMessageForController(m_pSingle.get(), event, mapKey, 0);
    m_pServer->publishMessageForController(m_pSingle.get(), event, 0, mapKey);
    EXPECT_EQ(mapping->m_vecCodes.size(), 2u);
    EXPECT_EQ(sleeper->m_vecCodes.size(), 2u);
    EXPECT_TRUE(foreign->m_vecCodes.empty());

    m_pServer->removeControllerClient(m_pSingle.get(), mapKey);
    EXPECT_EQ(m_pSingle->getRemoved(), std::vector<std::uint64_t>{mapKey});
    m_pServer->publishMessageForController(m_pSingle.get(), event, 0, 0);
    m_pServer->publishMessageForController(m_pSingle.get(), event, mapKey, 0);
    EXPECT_EQ(mapping->m_vecCodes.size(), 2u) << "a removed client hears nothing more";
    EXPECT_EQ(sleeper->m_vecCodes.size(), 3u);
    // The exception wins over the address: the client is both the one named and the one left out,
    // and gets nothing.
    m_pServer->publishMessageForController(m_pSingle.get(), event, sleepKey, sleepKey);
    EXPECT_EQ(sleeper->m_vecCodes.size(), 3u) << "the client excepted is not reached by its key either";
    // Takes all remaining clients of this controller off the list in one go. Only the foreign
    // client is left, and the controller's record of removed clients still holds just mapKey.
    m_pServer->onControllerRemoved(m_pSingle.get());
    m_pServer->publishMessageForController(m_pSingle.get(), event, 0, 0);
    EXPECT_EQ(sleeper->m_vecCodes.size(), 3u) << "nor do the clients of a controller that went";
    m_pServer->publishMessageForController(m_pMulti.get(), event, 0, 0);
    EXPECT_EQ(foreign->m_vecCodes.size(), 1u);
    ASSERT_EQ(m_pServer->getClientList().size(), 1u);
    EXPECT_EQ(m_pServer->getClientList()[0]->m_pController, m_pMulti);
    EXPECT_EQ(m_pSingle->getRemoved().size(), 1u) << "a controller that goes is not told";
}

} // namespace

} // namespace IPCServerTests
