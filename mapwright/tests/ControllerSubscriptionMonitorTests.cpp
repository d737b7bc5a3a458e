#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/testing/FakeService.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/CallLog.h"
#include "vx/mapwright/testing/TestDeviceController.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ControllerSubscriptionMonitorTests
{
namespace
{

using VX::ControllerSubscriptionMonitor;
using VX::GP::Testing::waitUntil;
using namespace std::chrono_literals;

using VX::TESTING::CallLog;

/// A device controller that reports a device id.
class IdController : public VX::TESTING::TestDeviceController
{
public:
    explicit IdController(std::uint8_t id) : m_nId(id) {}
    bool getDeviceID(std::uint8_t& id) const override
    {
        id = m_nId;
        return true;
    }

private:
    std::uint8_t m_nId;
};

/// A model of a product id and number of units that logs the changes it is given.
class ProductModel : public VX::TESTING::TestModel
{
public:
    ProductModel(CallLog& log, const std::string& name, std::uint32_t productId, unsigned units = 1,
                 unsigned instanceId = 0)
        : TestModel(name), m_rLog(log), m_nProductId(productId)
    {
        setUnits(units);
        setModelInstanceID(instanceId);
    }
    std::uint32_t getUSBProductID() const override { return m_nProductId; }
    void onDeviceAdded(const std::string& serialNumber) override
    {
        m_rLog.add(getControllerName() + " +" + serialNumber);
    }
    void onDeviceRemoved(const std::string& serialNumber) override
    {
        m_rLog.add(getControllerName() + " -" + serialNumber);
    }

private:
    CallLog& m_rLog;
    std::uint32_t m_nProductId;
};

/// A monitor on ports of the test's own; the service program cannot start.
class MonitorTest : public ::testing::Test
{
protected:
    /// Wakes the thread and waits until a whole cycle ran after the call.
    static bool runCycle(ControllerSubscriptionMonitor& monitor)
    {
        // A cycle under way may have read the clock before the test moved it: the one after counts.
        const std::uint64_t before = monitor.getCycleCount();
        monitor.wake();
        if (!waitUntil([&] { return monitor.getCycleCount() >= before + 1; }))
            return false;
        monitor.wake();
        return waitUntil([&] { return monitor.getCycleCount() >= before + 2; });
    }

    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwmon" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    CallLog m_aLog;
};

} // namespace

TEST_F(MonitorTest, ChangesReachTheFirstMatchingModelInOrder)
{
    auto firstHandle = VX::makeModel<ProductModel>(m_aLog, "First", 0x100);
    ProductModel& first = *firstHandle;
    auto secondHandle = VX::makeModel<ProductModel>(m_aLog, "Second", 0x100);
    ProductModel& second = *secondHandle;
    auto otherHandle = VX::makeModel<ProductModel>(m_aLog, "Other", 0x200);
    ProductModel& other = *otherHandle;
    // Units of one product: the instance whose controller reports its own id is taken, the master
    // (instance 0, no controller) for units that belong to none yet.
    auto masterHandle = VX::makeModel<ProductModel>(m_aLog, "Master", 0x300, 4, 0);
    ProductModel& master = *masterHandle;
    auto unit1Handle = VX::makeModel<ProductModel>(m_aLog, "Unit1", 0x300, 4, 1);
    ProductModel& unit1 = *unit1Handle;
    unit1.setController(VX::HWL2::Controller::make<IdController>(3));
    auto unit2Handle = VX::makeModel<ProductModel>(m_aLog, "Unit2", 0x400, 4, 2);
    ProductModel& unit2 = *unit2Handle;
    unit2.setController(VX::HWL2::Controller::make<IdController>(2));
    auto unit0Handle = VX::makeModel<ProductModel>(m_aLog, "Unit0", 0x400, 4, 0);
    ProductModel& unit0 = *unit0Handle;

    ControllerSubscriptionMonitor monitor([]() -> VX::Model* { return nullptr; });
    for (VX::Model* model :
         std::initializer_list<VX::Model*>{&first, &second, &other, &unit1, &master, &unit2, &unit0})
        EXPECT_TRUE(monitor.subscribeModelToNotifications(model));

    monitor.queueDeviceChange(0x100, "a", true);
    monitor.queueDeviceChange(0x200, "b", true);
    monitor.queueDeviceChange(0x100, "a", false);
    monitor.queueDeviceChange(0x300, "c", true);
    monitor.queueDeviceChange(0x400, "d", false);
    monitor.queueDeviceChange(0x999, "e", true);
    EXPECT_TRUE(m_aLog.get().empty()) << "only the monitor's turn hands them on";
    monitor.checkDeviceChanges();
    EXPECT_EQ(m_aLog.get(),
              (std::vector<std::string>{"First +a", "Other +b", "First -a", "Master +c", "Unit2 -d"}));

    monitor.checkDeviceChanges();
    EXPECT_EQ(m_aLog.get().size(), 5u) << "the queue was emptied";

    monitor.unsubscribeModelFromNotifications(&first);
    monitor.unsubscribeModelFromNotifications(&first); // not listed: nothing
    monitor.queueDeviceChange(0x100, "f", true);
    monitor.checkDeviceChanges();
    EXPECT_EQ(m_aLog.get().back(), "Second +f");
}

TEST_F(MonitorTest, TheThreadSubscribesToEveryFamilyAndHearsTheConnectedDevices)
{
    VX::HWL2::TESTING::FakeService service;
    service.m_vecDevices = {{0x100, "S1"}, {0x200, "S2"}};
    ASSERT_TRUE(service.start());
    auto modelHandle = VX::makeModel<ProductModel>(m_aLog, "Model", 0x200);
    ProductModel& model = *modelHandle;
    {
        ControllerSubscriptionMonitor monitor([]() -> VX::Model* { return nullptr; });
        monitor.subscribeModelToNotifications(&model);
        monitor.start();
        ASSERT_TRUE(waitUntil([&] { return !m_aLog.get().empty(); }));
        EXPECT_EQ(m_aLog.get(), std::vector<std::string>{"Model +S2"});
        EXPECT_TRUE(monitor.isSubscribed());
        EXPECT_EQ(service.getConnectProductIds(), std::vector<std::uint32_t>{0xFFFF});

        monitor.stop();
        EXPECT_FALSE(monitor.isRunning());
        EXPECT_FALSE(monitor.isSubscribed());
        monitor.start(); // stopped for good
        EXPECT_FALSE(monitor.isRunning());
    }
    // The stop's disconnect goes one way: it may reach the service after the test reads on.
    EXPECT_TRUE(service.waitForCodes(3));
    EXPECT_EQ(service.getReceivedCodes(),
              (std::vector<std::uint32_t>{VX::HWL2::eMsgConnectionEstablished,
                                          VX::HWL2::eMsgQueryConnectedDevices, VX::HWL2::eMsgDisconnect}));
}

TEST_F(MonitorTest, TheServiceIsCheckedEveryTwoAndAHalfSecondsAndTheSelectedModelSavedAtMostEveryThree)
{
    VX::GP::Testing::ScopedTestClock clock;
    auto modelHandle = VX::makeModel<ProductModel>(m_aLog, "Model", 0x200);
    ProductModel& model = *modelHandle;
    auto& map = model.getTestMap();
    map.markModified();
    std::atomic<int> checks{0};
    std::atomic<VX::Model*> selected{&model};
    ControllerSubscriptionMonitor monitor([&] { return selected.load(); });
    monitor.setServiceCheck([&] { ++checks; });
    monitor.subscribeModelToNotifications(&model);
    monitor.start();

    struct tStep
    {
        std::chrono::milliseconds tAdvance;
        int nChecks;
        int nSaves;
    };
    // Time since the start: 2.4, 2.5, 3.0, 4.0, 5.0, 6.0 s.
    const tStep steps[] = {{2400ms, 0, 0}, {100ms, 1, 0},  {500ms, 1, 1},
                           {1000ms, 1, 1}, {1000ms, 2, 1}, {1000ms, 2, 2}};
    for (const tStep& step : steps)
    {
        clock.advance(step.tAdvance);
        ASSERT_TRUE(runCycle(monitor));
        EXPECT_EQ(checks.load(), step.nChecks) << clock.getTicks();
        EXPECT_EQ(map.m_nSaves.load(), step.nSaves) << clock.getTicks();
    }

    // Unmodified, or not selected: nothing is saved.
    map.checkAndResetMapModificationState();
    clock.advance(3s);
    ASSERT_TRUE(runCycle(monitor));
    map.markModified();
    selected = nullptr;
    clock.advance(3s);
    ASSERT_TRUE(runCycle(monitor));
    EXPECT_EQ(map.m_nSaves.load(), 2);

    // No service at the start: the subscription follows at the next check once the service runs.
    EXPECT_FALSE(monitor.isSubscribed());
    VX::HWL2::TESTING::FakeService service;
    service.m_vecDevices = {{0x200, "S2"}};
    ASSERT_TRUE(service.start());
    clock.advance(2500ms);
    ASSERT_TRUE(runCycle(monitor));
    EXPECT_TRUE(monitor.isSubscribed());
    EXPECT_TRUE(waitUntil([&] { return m_aLog.get() == std::vector<std::string>{"Model +S2"}; }));
    monitor.stop();
}

TEST_F(MonitorTest, AServiceThatWentTookItsDevicesAndTheNextOneReportsThoseStillPluggedAsArrivals)
{
    VX::GP::Testing::ScopedTestClock clock;
    auto modelHandle = VX::makeModel<ProductModel>(m_aLog, "Model", 0x200);
    ProductModel& model = *modelHandle;
    ControllerSubscriptionMonitor monitor([]() -> VX::Model* { return nullptr; });
    monitor.subscribeModelToNotifications(&model);
    auto service = std::make_unique<VX::HWL2::TESTING::FakeService>();
    service->m_vecDevices = {{0x200, "S2"}};
    ASSERT_TRUE(service->start());
    monitor.start();
    ASSERT_TRUE(waitUntil([&] { return m_aLog.get() == std::vector<std::string>{"Model +S2"}; }));

    // The service goes: a check after its connection dropped hands the device on as removed (the model
    // lets its controller go), once.
    service.reset();
    const auto checkUntil = [&](std::size_t entries)
    {
        return waitUntil(
            [&]
            {
                clock.advance(2500ms);
                return runCycle(monitor) && m_aLog.get().size() >= entries;
            });
    };
    ASSERT_TRUE(checkUntil(2)) << m_aLog.get().size();
    EXPECT_EQ(m_aLog.get().back(), "Model -S2");
    clock.advance(2500ms);
    ASSERT_TRUE(runCycle(monitor));
    EXPECT_EQ(m_aLog.get().size(), 2u) << "no second removal while no service answers";

    // The next service still has the unit: it arrives again, so the model connects to it anew.
    service = std::make_unique<VX::HWL2::TESTING::FakeService>();
    service->m_vecDevices = {{0x200, "S2"}};
    ASSERT_TRUE(service->start());
    ASSERT_TRUE(checkUntil(3));
    EXPECT_EQ(m_aLog.get(), (std::vector<std::string>{"Model +S2", "Model -S2", "Model +S2"}));
    monitor.stop();
}

} // namespace ControllerSubscriptionMonitorTests
