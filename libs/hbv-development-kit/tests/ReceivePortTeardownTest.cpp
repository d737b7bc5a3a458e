#include "IPCPortTestSupport.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/IPCConnection.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/testing/FakeService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace VX::HWL2;

namespace ReceivePortTeardownTests
{
namespace
{
using namespace IPCPortTesting;

/// What the receive threads report; a delivery that comes after the drop is counted apart.
struct tDeliveries
{
    std::atomic<int> nCalls{0};
    std::atomic<int> nLateCalls{0};
    std::atomic<bool> bDropped{false};

    void count()
    {
        if (bDropped.load())
            ++nLateCalls;
        ++nCalls;
    }
};

/// An owner whose port's callback works on the owner's own members through `this`, as a service object
/// does. The port is its last member, so it goes first and takes its thread with it. Each delivery waits
/// until the owner has begun to go, so the drop always meets a callback that is running and still to
/// touch the members.
class RecordingServer
{
public:
    RecordingServer(const std::string& name, tDeliveries& deliveries)
        : m_rDeliveries(deliveries),
          m_aPort(name, 1024,
                  [this](const std::uint8_t* data, std::size_t length, const std::uint8_t*& reply,
                         std::size_t& replyLength)
                  {
                      m_rDeliveries.count();
                      VX::GP::Testing::waitUntil([this] { return m_bGoing.load(); },
                                                 std::chrono::seconds(10));
                      ++m_mapSeen[data[0]];
                      m_vecReply.assign(data, data + length);
                      reply = m_vecReply.data();
                      replyLength = m_vecReply.size();
                      return true;
                  })
    {
    }
    ~RecordingServer() { m_bGoing = true; }

    bool start()
    {
        if (!m_aPort.create())
            return false;
        m_aPort.startReceiveLoop();
        return true;
    }

private:
    tDeliveries& m_rDeliveries;
    std::atomic<bool> m_bGoing{false};
    std::map<std::uint8_t, int> m_mapSeen;
    std::vector<std::uint8_t> m_vecReply;
    IPCReceivePort m_aPort;
};

struct tPortCase
{
    const char* szName;
    /// Creates the port `name` and starts its loop; null when that fails. The holder's deleter is the
    /// port's own destructor.
    std::function<std::shared_ptr<void>(const std::string& name, tDeliveries& deliveries)> fnServe;
};

void PrintTo(const tPortCase& c, std::ostream* os)
{
    *os << c.szName;
}

const tPortCase s_arrPorts[] = {
    {"OwnerOfAPort",
     [](const std::string& name, tDeliveries& deliveries) -> std::shared_ptr<void>
     {
         auto server = std::make_shared<RecordingServer>(name, deliveries);
         return server->start() ? server : nullptr;
     }},
    {"MessagePort",
     [](const std::string& name, tDeliveries& deliveries) -> std::shared_ptr<void>
     {
         auto port = std::make_shared<MessageReceivePort>(name);
         if (!port->create())
             return nullptr;
         port->receiveEvents(
             [&deliveries](std::uint64_t, Message& message)
             {
                 message.setReply(Message::s_nHeaderSize, 4);
                 deliveries.count();
                 return true;
             });
         return port;
     }},
    {"RawPort",
     [](const std::string& name, tDeliveries& deliveries) -> std::shared_ptr<void>
     {
         auto port = std::make_shared<RawReceivePort>(name, 1024);
         if (!port->create())
             return nullptr;
         port->serve(
             [&deliveries](const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                           bool& bReply)
             {
                 echoPlusOne(request, reply, bReply);
                 deliveries.count();
             });
         return port;
     }},
};

class ReceivePortTeardownTest : public IPCPortTest, public ::testing::WithParamInterface<tPortCase>
{
protected:
    /// Sends to `name` from another thread, waiting for each reply, until `stopSending`.
    void flood(const std::string& name)
    {
        m_aSender = std::thread(
            [this, name]
            {
                IPCSendPort sender(name);
                if (!sender.open())
                    return;
                std::uint8_t data[4] = {7, 1, 2, 3}, reply[4] = {};
                while (!m_bStopSending.load())
                    sender.sendData(data, sizeof(data), reply, sizeof(reply));
            });
    }

    void stopSending()
    {
        m_bStopSending = true;
        if (m_aSender.joinable())
            m_aSender.join();
    }

    void TearDown() override
    {
        stopSending();
        IPCPortTest::TearDown();
    }

    std::atomic<bool> m_bStopSending{false};
    std::thread m_aSender;
};

} // namespace

/// The receive thread is busy delivering when the port's owner drops it: the port stops and joins its
/// thread before any of what the callback uses goes (ThreadSanitizer and AddressSanitizer would report
/// the callback on freed members), and nothing is delivered afterwards.
TEST_P(ReceivePortTeardownTest, DroppingAPortWhileRecordsFlowStopsItsThreadFirst)
{
    tDeliveries deliveries;
    std::shared_ptr<void> port = GetParam().fnServe("flooded", deliveries);
    ASSERT_TRUE(port);
    flood("flooded");
    ASSERT_TRUE(
        VX::GP::Testing::waitUntil([&] { return deliveries.nCalls.load() > 0; }, std::chrono::seconds(10)));
    port.reset();
    deliveries.bDropped = true;
    const int nCallsAtDrop = deliveries.nCalls.load();
    stopSending();
    EXPECT_EQ(0, deliveries.nLateCalls.load());
    EXPECT_EQ(nCallsAtDrop, deliveries.nCalls.load());
}

INSTANTIATE_TEST_SUITE_P(Ports, ReceivePortTeardownTest, ::testing::ValuesIn(s_arrPorts),
                         [](const auto& info) { return std::string(info.param.szName); });

/// A subscription dropped while arrival notices flow: its own destructor stops the notification thread
/// before the subscription's callbacks go, and no notice reaches them afterwards.
TEST(SubscriptionTeardownTest, DroppingASubscriptionWhileNoticesFlowStopsItsThreadFirst)
{
    VX::GP::Testing::ScopedEnv prefix{"VXHW_PORT_PREFIX", ("vxsubdrop" + std::to_string(::getpid())).c_str()};
    TESTING::FakeService service{"TestMain"};
    ASSERT_TRUE(service.start());
    tDeliveries deliveries;
    auto subscription = std::make_unique<AllFamiliesSubscription>();
    ASSERT_TRUE(subscription->subscribe(
        makeFourCC("Test"), "Editor", eClientRolePrimary,
        [&deliveries](std::uint32_t, const std::string&) { deliveries.count(); }, {},
        std::make_shared<IPCConnection>("TestMain")));
    auto client = service.getLastClient();
    ASSERT_TRUE(client);
    std::atomic<bool> bStop{false};
    std::thread sender(
        [&]
        {
            while (!bStop.load())
            {
                SimpleMessage<64> arrival(eMsgDeviceArrived, 32);
                arrival.writeU32(20, 0x1300);
                client->sendMessage(arrival);
            }
        });
    const bool bFlowing =
        VX::GP::Testing::waitUntil([&] { return deliveries.nCalls.load() > 20; }, std::chrono::seconds(10));
    subscription.reset();
    deliveries.bDropped = true;
    const int nCallsAtDrop = deliveries.nCalls.load();
    bStop = true;
    sender.join();
    ASSERT_TRUE(bFlowing);
    EXPECT_EQ(0, deliveries.nLateCalls.load());
    EXPECT_EQ(nCallsAtDrop, deliveries.nCalls.load());
}

} // namespace ReceivePortTeardownTests
