// Models end through their handle: `stop` on the whole object, then the destructors. The test of every
// bound model runs in the ThreadSanitizer build too, where a notification reaching a half-destroyed model
// is reported.
#include "UnitRig.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/IPCConnection.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ModelTeardownTests
{

using VX::GP::Testing::waitUntil;

/// Counts the stops that reach the complete object, and whether the destructor came after one.
class StopCountingModel : public VX::TESTING::TestModel
{
public:
    StopCountingModel(int& stops, bool& destroyedAfterStop)
        : m_nStops(stops), m_bDestroyedAfterStop(destroyedAfterStop)
    {
    }

protected:
    ~StopCountingModel() override { m_bDestroyedAfterStop = m_nStops == 1; }
    void stopTraffic() override
    {
        ++m_nStops;
        TestModel::stopTraffic();
    }

private:
    int& m_nStops;
    bool& m_bDestroyedAfterStop;
};

TEST(ModelHandleTest, StopsTheWholeModelOnceBeforeItIsDestroyed)
{
    struct tCase
    {
        const char* strName;
        /// Stops called by the owner before it drops the handle.
        int nEarlyStops;
    };
    for (const tCase& c : {tCase{"dropped", 0}, tCase{"stopped, then dropped", 1}, tCase{"stopped twice", 2}})
    {
        SCOPED_TRACE(c.strName);
        int stops = 0;
        bool destroyedAfterStop = false;
        VX::tModelHandle<StopCountingModel> model =
            VX::makeModel<StopCountingModel>(stops, destroyedAfterStop);
        for (int i = 0; i < c.nEarlyStops; ++i)
            model->stop();
        EXPECT_EQ(model->isStopped(), c.nEarlyStops > 0);
        EXPECT_EQ(stops, c.nEarlyStops > 0 ? 1 : 0);
        // A shared owner made from the handle keeps its deleter.
        std::shared_ptr<StopCountingModel> shared = std::move(model);
        shared.reset();
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(destroyedAfterStop);
    }
}

/// Gives the focus to the client connected last, then sends it LED level changes until it goes out of
/// scope: every report goes through the client's connection thread to its map handler and the model's
/// notifications, which post an event each. A full port makes the sender wait.
class UnitReports
{
public:
    explicit UnitReports(VX::HWL2::TESTING::FakeService& service)
        : m_aThread([this, &service] { run(service); })
    {
    }
    ~UnitReports()
    {
        m_bStop.store(true);
        m_aThread.join();
    }
    UnitReports(const UnitReports&) = delete;
    UnitReports& operator=(const UnitReports&) = delete;

private:
    void run(VX::HWL2::TESTING::FakeService& service)
    {
        auto client = service.getLastClient();
        if (!client)
            return;
        VX::HWL2::SimpleMessage<32> focus(VX::HWL2::eMsgFocusState, 8);
        focus.writeU32(16, VX::HWL2::s_nResultTrue);
        client->sendMessage(focus);
        for (std::uint32_t level = 0; !m_bStop.load(); ++level)
        {
            VX::HWL2::SimpleMessage<32> report(VX::HWL2::eMsgUIntPropertyChanged, 8);
            report.writeU32(16, kLEDOnLevel);
            report.writeU32(20, level % 128);
            client->sendMessage(report);
            std::this_thread::yield();
        }
    }

    static constexpr std::uint32_t kLEDOnLevel = 0x4C454431; // 'LED1'

    std::atomic<bool> m_bStop{false};
    std::thread m_aThread;
};

class ModelTeardownTest : public UnitRig::RecordingServiceRig
{
protected:
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    VX::TESTING::RecordingEventListener m_aListener;
};

TEST_F(ModelTeardownTest, EveryBoundModelStopsThroughItsHandleWhileItsUnitTalks)
{
    unsigned made = 0;
    for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
    {
        if (row.m_fnCreate == nullptr)
            continue;
        SCOPED_TRACE(row.m_szName);
        const std::string serial = "UNIT" + std::to_string(made++);
        m_pService->setDeviceId(serial, 0);
        // The editor controller of unit 0 makes the model's master and the instance model through their
        // handles; the model's last controller drops the master's handle, which drops the instances'.
        std::unique_ptr<VX::IController> controller = row.m_fnCreate(0);
        ASSERT_NE(controller, nullptr);
        VX::Model* model = controller->getModel();
        ASSERT_NE(model, nullptr);
        model->init();
        model->initControllerAndMapping();
        model->attachAsynchronousEventListener(&m_aListener);
        VX::Model* master = model->getInstanceMasterModel();
        ASSERT_NE(master, nullptr);
        // As the device monitor hands on an arrival: the master connects the unit and gives it to the
        // instance model of its id.
        master->onDeviceAdded(serial);
        ASSERT_TRUE(waitUntil(
            [model]
            {
                const VX::HWL2::Controller* unit = model->getController();
                return unit != nullptr && unit->hasConnection();
            }));
        {
            UnitReports reports(*m_pService);
            ASSERT_TRUE(waitUntil([model] { return model->getController()->hasFocus(); }));
            controller.reset();
        }
        m_aListener.take();
    }
    EXPECT_GT(made, 0u);
}

} // namespace ModelTeardownTests
