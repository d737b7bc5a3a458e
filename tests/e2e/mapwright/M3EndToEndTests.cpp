// The editor's M3 model on the real service (its own process, virtual USB devices) and a private JACK
// server: the unit joins instance 0 with the focus, a fader move reaches the editor and, through the
// editor's map handler, the host as MIDI; unplugging releases the instance.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/JackServiceFixture.h"
#include "vx/hwl2/ConfigurationFile.h"

#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ModelHandle.h"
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
using VX::TESTING::RecordingEventListener;
using VX::TESTING::TestM3Master;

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
class M3EndToEndTest : public HubvaneTest::JackServiceFixture
{
protected:
    void SetUp() override
    {
        JackServiceFixture::SetUp();
        // The editor's configuration files go into this test's data folder, and not into it after.
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    }
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        m_pHost.reset();
        if (m_pService)
            stop();
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    }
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
        auto masterHandle = VX::makeModel<TestM3Master>();
        TestM3Master& master = *masterHandle;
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
        ASSERT_TRUE(connectHost("Deckora Trelkin M3"));
        ASSERT_TRUE(inputM3(0, 2048));
        ASSERT_TRUE(inputM3(0, 4095));
        EXPECT_TRUE(log.waitFor(listener, VX::eAsyncControllerTouched,
                                [&](const VX::IAsyncModelEvent& e) { return e.m_pModel == instance; }))
            << service().errorOutput();
        EXPECT_TRUE(hostReceived({0xB2, 0x05, 0x7F}, 10s)) << service().errorOutput();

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
