#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/IPCConnection.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/hwl2/models/Deckora/TrelkinV3.h"
#include "vx/hwl2/models/Grovelle.h"
#include "vx/hwl2/models/GrovelleHalvar.h"
#include "vx/hwl2/models/GrovelleMK2.h"
#include "vx/hwl2/models/GrovellePipsa.h"
#include "vx/hwl2/models/GrovellePipsaMK2.h"
#include "vx/hwl2/models/GrovelleZentro.h"
#include "vx/hwl2/models/SonavexTrelkin.h"
#include "vx/hwl2/testing/FakeService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeService;

namespace ClientControllerTeardownTests
{
namespace
{

/// Every switch event drives the controller back through overrides of its model's classes (its LED
/// store and interfaces), as an editor's map handler does on the notification thread. A call that
/// arrives after the handle was dropped is counted: the handle must have waited for it.
class DrivingCallback : public ControllerCallback
{
public:
    explicit DrivingCallback(Controller& controller) : m_rController(controller) {}

    void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
    void onFloatPropertyChanged(std::uint32_t, float) override {}
    void onDeviceEvent(bool) override {}
    void onFocusEvent(bool) override {}
    bool onSwitchEvent(std::uint32_t, bool pressed) override
    {
        if (m_bDropped.load())
            ++m_nLateCalls;
        m_rController.setLEDLevelByte(0, pressed ? 127 : 0);
        m_rController.updateLEDs(false);
        m_rController.getLCDDisplayInterface();
        m_rController.getLevelMeterInterface();
        ++m_nCalls;
        return true;
    }

    Controller& m_rController;
    std::atomic<int> m_nCalls{0};
    std::atomic<int> m_nLateCalls{0};
    std::atomic<bool> m_bDropped{false};
};

class SwitchRecord : public SimpleMessage<64>
{
public:
    explicit SwitchRecord(std::uint32_t state) : SimpleMessage<64>(eMsgSwitchesChanged, 16 + 8)
    {
        setTimestamp(Timestamp::now());
        writeU32(24, 1);
        writeU32(28, 0);
        writeU32(32, state);
    }
};

struct tModelCase
{
    const char* name;
    std::function<Controller::tHandle<Controller>()> make;
};

template <class C>
std::function<Controller::tHandle<Controller>()> maker()
{
    return [] { return Controller::make<C>(); };
}

const tModelCase s_arrModels[] = {
    {"SonavexTrelkin", maker<SonavexTrelkin::Controller>()},
    {"GrovelleZentro", maker<GrovelleZentro::Controller>()},
    {"GrovelleMK2", maker<GrovelleMK2::Controller>()},
    {"GrovellePipsaMK2", maker<GrovellePipsaMK2::Controller>()},
    {"GrovellePipsa", maker<GrovellePipsa::Controller>()},
    {"GrovelleHalvar", maker<GrovelleHalvar::Controller>()},
    {"Grovelle", maker<Grovelle::Controller>()},
    {"TrelkinV3", maker<Deckora::TrelkinV3::Controller>()},
    {"TrelkinR6", maker<Deckora::TrelkinR6::Controller>()},
    {"TrelkinR9", maker<Deckora::TrelkinR9::Controller>()},
    {"TrelkinP4", maker<Deckora::TrelkinP4::Controller>()},
    {"TrelkinR3MK2", maker<Deckora::TrelkinR3MK2::Controller>()},
    {"TrelkinR3", maker<Deckora::TrelkinR3::Controller>()},
    {"TrelkinR5MK2", maker<Deckora::TrelkinR5MK2::Controller>()},
    {"TrelkinR5", maker<Deckora::TrelkinR5::Controller>()},
    {"TrelkinK2MK2", maker<Deckora::TrelkinK2MK2::Controller>()},
    {"TrelkinK2", maker<Deckora::TrelkinK2::Controller>()},
    {"TrelkinM3", maker<Deckora::TrelkinM3::Controller>()},
    {"TrelkinM4", maker<Deckora::TrelkinM4::Controller>()},
};

/// Model controllers connected to a fake service over the message ports, which answers every request.
class ClientControllerTeardownTest : public ::testing::TestWithParam<tModelCase>
{
protected:
    void SetUp() override
    {
        m_aService.m_fnClientRequest = [](Message& message)
        {
            const MessageInfo* info = findMessageInfo(message.getCode());
            if (info != nullptr && info->replySize != 0)
            {
                message.writeU32(info->replyOffset, s_nResultTrue);
                message.setReply(info->replyOffset, 4);
            }
            return true;
        };
        ASSERT_TRUE(m_aService.start());
    }

    /// Connects the controller and starts a thread that sends it switch events until `stopSending`.
    void connectAndFlood(Controller& controller, DrivingCallback& callback)
    {
        ASSERT_TRUE(controller.connect("Don't care", makeFourCC("Test"), eClientRolePrimary, &callback,
                                       std::make_shared<IPCConnection>("TestMain")));
        auto client = m_aService.getLastClient();
        ASSERT_TRUE(client);
        m_aSender = std::thread(
            [this, client]
            {
                for (std::uint32_t n = 0; !m_bStopSending.load(); ++n)
                {
                    SwitchRecord record(n & 1);
                    client->sendMessage(record);
                }
            });
        // Enough events have come through the notification thread that it is busy with the next ones.
        ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return callback.m_nCalls.load() > 20; },
                                               std::chrono::seconds(10)));
    }

    void stopSending()
    {
        m_bStopSending = true;
        if (m_aSender.joinable())
            m_aSender.join();
    }

    void TearDown() override { stopSending(); }

    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX",
                                         ("vxteardown" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    FakeService m_aService{"TestMain"};
    std::atomic<bool> m_bStopSending{false};
    std::thread m_aSender;
};

} // namespace

/// The notification thread runs the model's overrides until the handle goes: the handle stops it on the
/// complete object, so no override runs while a layer of the model is destroyed (ThreadSanitizer would
/// report the race on the object's layers) and none runs afterwards.
TEST_P(ClientControllerTeardownTest, DroppingTheHandleWhileEventsFlowStopsTheModelFirst)
{
    Controller::tHandle<Controller> controller = GetParam().make();
    DrivingCallback callback(*controller);
    connectAndFlood(*controller, callback);
    if (HasFatalFailure())
        return;
    controller.reset();
    callback.m_bDropped = true;
    const int nCallsAtDrop = callback.m_nCalls.load();
    stopSending();
    EXPECT_EQ(0, callback.m_nLateCalls.load());
    EXPECT_EQ(nCallsAtDrop, callback.m_nCalls.load());
}

/// `stop` on its own ends the events and lets the connection go; later calls, the handle's among them,
/// change nothing.
TEST_P(ClientControllerTeardownTest, StopEndsTheEventsAndRepeatsHarmlessly)
{
    Controller::tHandle<Controller> controller = GetParam().make();
    DrivingCallback callback(*controller);
    connectAndFlood(*controller, callback);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(controller->isStopped());
    controller->stop();
    callback.m_bDropped = true;
    EXPECT_TRUE(controller->isStopped());
    EXPECT_FALSE(controller->hasConnection());
    controller->stop();
    stopSending();
    EXPECT_EQ(0, callback.m_nLateCalls.load());
    controller.reset();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ClientControllerTeardownTest, ::testing::ValuesIn(s_arrModels),
                         [](const ::testing::TestParamInfo<tModelCase>& info) { return info.param.name; });

} // namespace ClientControllerTeardownTests
