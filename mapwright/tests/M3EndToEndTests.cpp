// The editor's M3 model on the real service (its own process, virtual USB devices) and a private JACK
// server: the unit joins instance 0 with the focus, a fader move reaches the editor and, through the
// editor's map handler, the host as MIDI; unplugging releases the instance.
#include "VirtualServiceFixture.h"

#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/mapwright/testing/TestM3Model.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace M3EndToEndTests
{
namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using VX::HWL2::TESTING::JackMIDIClient;
using VX::HWL2::TESTING::JackServer;
using VX::TESTING::RecordingEventListener;
using VX::TESTING::TestM3Master;

std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

/// Input report 1 of the M3: every potentiometer at 2048 and the crossfader as given, no switch down.
std::string m3Report(std::uint16_t crossfader)
{
    Bytes report(30, 0);
    report[0] = 1;
    for (std::size_t p = 0; p < 14; ++p)
        report[2 + 2 * p] = 0x08;
    report[27] = std::uint8_t(crossfader);
    report[28] = std::uint8_t(crossfader >> 8);
    return hex(report);
}

/// Keeps every event posted to it; the test waits on its contents.
class EventLog
{
public:
    void collect(RecordingEventListener& listener)
    {
        for (auto& event : listener.take())
            m_vecEvents.push_back(std::move(event));
    }
    /// Waits (at most 10 s) until an event of the kind arrived for which `accept` holds.
    template <class Accept>
    bool waitFor(RecordingEventListener& listener, std::uint32_t kind, Accept accept)
    {
        return VX::GP::Testing::waitUntil(
            [&]
            {
                collect(listener);
                for (auto& event : m_vecEvents)
                    if (event->m_nKind == kind && accept(*event))
                        return true;
                return false;
            },
            10s);
    }

private:
    std::vector<std::unique_ptr<VX::IAsyncModelEvent>> m_vecEvents;
};

bool flagOf(const VX::IAsyncModelEvent& event, bool flag)
{
    const auto* value = dynamic_cast<const VX::AsyncModelValueEvent*>(&event);
    return value != nullptr && (value->m_nValue != 0) == flag;
}

/// The virtual service with a private JACK server and the editor's device monitor subscribed to it.
class M3EndToEndTest : public HubvaneTest::VirtualServiceFixture
{
protected:
    void SetUp() override
    {
        VirtualServiceFixture::SetUp();
        std::string whyNot;
        if (!m_aJack.start(whyNot))
        {
            if (JackServer::isCI())
                GTEST_FAIL() << "jackd cannot start, and CI must run this test: " << whyNot;
            GTEST_SKIP() << "jackd cannot start: " << whyNot;
        }
        m_pJackEnv =
            std::make_unique<VX::GP::Testing::ScopedEnv>("JACK_DEFAULT_SERVER", m_aJack.getName().c_str());
    }
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        m_pHost.reset();
        if (m_pService)
            stop();
    }

    /// Connects a JACK client "Host" to the M3's virtual ports once they appear.
    bool connectHost()
    {
        const std::string port = "Deckora Trelkin M3";
        m_pHost = std::make_unique<JackMIDIClient>("Host");
        if (!m_pHost->isOpen() ||
            !VX::GP::Testing::waitUntil([&] { return m_pHost->findPorts(port + " Input").size() == 1; }))
            return false;
        return m_pHost->connect(m_pHost->findPorts(port + " Input")[0], m_pHost->getInputName()) &&
               m_pHost->connect(m_pHost->getOutputName(), m_pHost->findPorts(port + " Output")[0]);
    }
    bool input(std::uint16_t crossfader)
    {
        return channel().request("input " + m_strHandle + " " + m3Report(crossfader)) == "ok";
    }
    bool hostReceived(const Bytes& midi)
    {
        return VX::GP::Testing::waitUntil(
            [&]
            {
                for (const Bytes& event : m_pHost->getEvents())
                    if (event == midi)
                        return true;
                return false;
            },
            10s);
    }

    JackServer m_aJack;
    std::unique_ptr<VX::GP::Testing::ScopedEnv> m_pJackEnv;
    std::unique_ptr<JackMIDIClient> m_pHost;
    std::string m_strHandle;
};

} // namespace

TEST_F(M3EndToEndTest, APluggedM3JoinsInstanceZeroPlaysThroughTheEditorAndLeaves)
{
    ASSERT_TRUE(start());
    RecordingEventListener listener;
    EventLog log;
    std::mutex disconnectedLock;
    std::vector<unsigned> disconnected;
    {
        TestM3Master master;
        master.attachAsynchronousEventListener(&listener);
        master.setDeviceDisconnectCallback(
            [&](unsigned id)
            {
                std::lock_guard<std::mutex> lock(disconnectedLock);
                disconnected.push_back(id);
            });
        // The instance exists before its unit arrives, as the editor's controller makes it.
        auto* instance = master.getInstanceModel(0);
        ASSERT_NE(instance, nullptr);
        instance->attachAsynchronousEventListener(&listener);
        // As the controller manager sets a model up: the map handler's signals reach the listener.
        instance->initControllerAndMapping();
        VX::ControllerManager::getInstance()->startDeviceMonitor([] {});

        m_strHandle = plugHID(VX::HWL2::Deckora::TrelkinM3::Controller::s_nProductId, "M3E2E");
        ASSERT_FALSE(m_strHandle.empty());
        ASSERT_TRUE(VX::GP::Testing::waitUntil(
            [&] {
                return master.getConnectedDevices() == std::map<std::string, unsigned>{{"M3E2E", 0}};
            },
            10s))
            << service().errorOutput();
        EXPECT_TRUE(log.waitFor(listener, VX::eAsyncFocusChanged,
                                [](const VX::IAsyncModelEvent& e) { return flagOf(e, true); }))
            << service().errorOutput();

        // The crossfader at its end: the editor is told which control moved, and its map handler plays
        // the template's control change 5 on MIDI channel 3 to the host (the editor holds the focus, so
        // the service's own mapping client does not play it).
        ASSERT_TRUE(connectHost());
        ASSERT_TRUE(input(2048));
        ASSERT_TRUE(input(4095));
        EXPECT_TRUE(log.waitFor(listener, VX::eAsyncControllerTouched,
                                [&](const VX::IAsyncModelEvent& e) { return e.m_pModel == instance; }))
            << service().errorOutput();
        EXPECT_TRUE(hostReceived({0xB2, 0x05, 0x7F})) << service().errorOutput();

        ASSERT_EQ(channel().request("unplug " + m_strHandle), "ok");
        EXPECT_TRUE(log.waitFor(listener, VX::eAsyncDeviceChanged,
                                [](const VX::IAsyncModelEvent& e) { return flagOf(e, false); }))
            << service().errorOutput();
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [&]
            {
                std::lock_guard<std::mutex> lock(disconnectedLock);
                return disconnected == std::vector<unsigned>{0};
            },
            10s));
        EXPECT_TRUE(master.getConnectedDevices().empty());
    }
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace M3EndToEndTests
