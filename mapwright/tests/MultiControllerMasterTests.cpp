/*
 * Tests a master model that hands plugged-in units to its instance models by device id and holds
 * back a unit whose id is taken until the holder leaves. Arrivals and removals enter by serial
 * through onDeviceAdded and onDeviceRemoved, or through the controller manager's monitor. The
 * outcome is read from the connected and waiting maps, the requests logged by the fake service,
 * the posted conflict events and the two callbacks. Masters are local to the test bodies, so they
 * are gone before TearDown releases the controller manager.
 */
#include "UnitRig.h"

#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/hwl2/Subscription.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/RecordingEventListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace MultiControllerMasterTests
{
namespace
{

using VX::HWL2::Subscription;
using VX::HWL2::TESTING::TestMapHandler;
using VX::TESTING::RecordingEventListener;
using VX::TESTING::TestUnitController;
using Units = std::map<std::string, unsigned>;

// Inside the class the template parameter Units hides the map alias of the same name.
template <unsigned Units>
class MultiInstance
    : public VX::IMultiControllerInstance<UnitRig::UnitModel<Units>, TestUnitController, TestMapHandler>
{
public:
    using VX::IMultiControllerInstance<UnitRig::UnitModel<Units>, TestUnitController,
                                       TestMapHandler>::IMultiControllerInstance;

protected:
    // Protected, so a test can neither put an instance on the stack nor delete one directly.
    ~MultiInstance() override = default;
};

/// A multi-unit master as the multi-unit models declare theirs.
template <unsigned Units>
class MultiMaster
    : public VX::IMultiControllerMaster<MultiMaster<Units>, UnitRig::UnitModel<Units>, MultiInstance<Units>,
                                        Subscription, TestUnitController, TestMapHandler>
{
protected:
    // Protected here too: a local FourUnitMaster would not compile, so the tests hold masters in
    // makeModel handles and work through a reference.
    ~MultiMaster() override = default;
};

using FourUnitMaster = MultiMaster<4>;
using TwoUnitMaster = MultiMaster<2>;
using SingleMaster =
    VX::ISingleController<UnitRig::UnitModel<1>, Subscription, TestUnitController, TestMapHandler>;

// Counts one kind only, so other events in the list do not disturb a check for conflicts.
unsigned countKind(const std::vector<std::unique_ptr<VX::IAsyncModelEvent>>& events, std::uint32_t kind)
{
    unsigned count = 0;
    for (auto& event : events)
        count += event->m_nKind == kind ? 1u : 0u;
    return count;
}

/// The serial number the service knows a model's controller under; empty without one.
std::string serialOf(const VX::Model& model)
{
    std::string serial;
    if (model.getController() != nullptr)
        model.getController()->getSerialNumber(serial);
    return serial;
}

/// A master on a fake service whose units report the ids the test gives them; arrival waits run on a
/// test clock. Records the callbacks and the posted events.
class MasterTest : public UnitRig::ServiceRig
{
protected:
    // Call it before the first arrival, or the counts miss it. The callbacks capture the fixture,
    // so the master must not outlive it.
    template <class Master>
    void watch(Master& master)
    {
        master.attachAsynchronousEventListener(&m_aListener);
        master.setConflictResolvedCallback([this]() { ++m_nResolved; });
        master.setDeviceDisconnectCallback([this](unsigned id) { m_vecDisconnected.push_back(id); });
    }

    // Taking the events also empties the listener, so each call counts the conflicts posted since
    // the previous one.
    unsigned takeConflicts() { return countKind(m_aListener.take(), VX::eAsyncDeviceConflict); }

    /// The masters made a controller manager to register at; it goes with the test.
    void TearDown() override
    {
        // The manager goes first, while the rig is still up.
        // RefusedUnitsChangeNothingAndLeaveNoController also calls this by hand between its cases,
        // so it has to work more than once in a test.
        VX::ControllerManager::releaseInstance();
        UnitRig::ServiceRig::TearDown();
    }

    // Waits advance this clock instead of real time, which lets a test check the exact time slept.
    VX::GP::Testing::ScopedTestClock m_aClock;
    RecordingEventListener m_aListener;
    // A running total that nothing resets. It rises when an arrival or removal leaves no unit
    // waiting, even if there was no conflict before.
    unsigned m_nResolved = 0;
    std::vector<unsigned> m_vecDisconnected;
};

} // namespace

TEST_F(MasterTest, FourUnitsShareOneIdInTurn)
{
    // All three units report id 2, so one can be connected and the others have to wait for it.
    for (const char* serial : {"S2", "S2b", "S2c"})
        m_pService->setDeviceId(serial, 2);
    {
        // The inner scope ends the master before the live controllers are counted at the end of
        // the test.
        auto masterHandle = VX::makeModel<FourUnitMaster>();
        FourUnitMaster& master = *masterHandle;
        watch(master);

        master.onDeviceAdded("S2");
        EXPECT_EQ(master.getConnectedDevices(), (Units{{"S2", 2}}));
        auto connects = m_pService->getConnectRequests();
        ASSERT_EQ(connects.size(), 1u);
        EXPECT_EQ(connects[0].m_strName, "S2");
        EXPECT_EQ(connects[0].m_nApplicationCode, VX::GP::makeFourCC("VxMM"));
        EXPECT_EQ(connects[0].m_nRole, VX::GP::makeFourCC("Midi"));
        // Naming requests reach the service asynchronously, hence the wait. The first name carries
        // the id counted from one, so id 2 gives "#3"; the plain name follows once an instance
        // model has taken the unit.
        ASSERT_TRUE(waitForRequests("S2", VX::HWL2::eMsgSetInstanceName, 2));
        EXPECT_EQ(namesOf("S2"), (std::vector<std::string>{"Mapwright #3", "Mapwright"}));
        // One arrival accounts for the whole 300 ms; the clock has not been used before in this
        // test.
        EXPECT_EQ(m_aClock.getSlept(), std::chrono::milliseconds(300));
        auto* instance = master.getInstanceModel(2);
        EXPECT_EQ(serialOf(*instance), "S2");
        // The instance model and its map must share one controller, and that controller must call
        // back into the map, or input from the unit would not reach the mapping.
        EXPECT_EQ(instance->getMap()->getController(), instance->getController());
        EXPECT_EQ(instance->getController()->getCallback(), instance->getMap());
        // Nobody was waiting, yet the callback has fired: a connected arrival that leaves the
        // waiting list empty counts as resolved.
        EXPECT_EQ(m_nResolved, 1u);
        EXPECT_EQ(takeConflicts(), 0u);

        // The same unit reported again: its second controller is let go, nothing else happens.
        VX::HWL2::Controller* held = instance->getController();
        master.onDeviceAdded("S2");
        EXPECT_EQ(instance->getController(), held);
        EXPECT_EQ(master.getConnectedDevices(), (Units{{"S2", 2}}));
        EXPECT_TRUE(master.getWaitingDevices().empty());
        EXPECT_EQ(m_nResolved, 1u);
        EXPECT_EQ(takeConflicts(), 0u);
        // This disconnect belongs to the second controller opened for the repeated report; the
        // held one stays connected. Requests add up per serial, so the later check for "S2"
        // expects two.
        EXPECT_TRUE(waitForRequests("S2", VX::HWL2::eMsgDisconnect, 1));

        master.onDeviceAdded("S2b");
        master.onDeviceAdded("S2c");
        EXPECT_EQ(master.getWaitingDevices(), (Units{{"S2b", 2}, {"S2c", 2}}));
        // Two units wait but there is one event: a unit that joins an existing conflict posts no
        // further one.
        EXPECT_EQ(takeConflicts(), 1u);
        // A waiting unit has its numbered name already; the plain one is still to come.
        EXPECT_EQ(namesOf("S2b"), (std::vector<std::string>{"Mapwright #3"}));

        // The holder leaves: its id is reported once, then the first waiting unit moves into the
        // same instance model, so the pointer taken earlier stays valid. "S2c" keeps waiting,
        // which is why the resolved count stays at 1.
        master.onDeviceRemoved("S2");
        EXPECT_EQ(m_vecDisconnected, (std::vector<unsigned>{2}));
        EXPECT_EQ(master.getConnectedDevices(), (Units{{"S2b", 2}}));
        EXPECT_EQ(master.getWaitingDevices(), (Units{{"S2c", 2}}));
        EXPECT_EQ(serialOf(*instance), "S2b");
        // The second name arrives only now that "S2b" has left the waiting list.
        ASSERT_TRUE(waitForRequests("S2b", VX::HWL2::eMsgSetInstanceName, 2));
        EXPECT_EQ(namesOf("S2b"), (std::vector<std::string>{"Mapwright #3", "Mapwright"}));
        EXPECT_EQ(m_nResolved, 1u);
        EXPECT_TRUE(waitForRequests("S2", VX::HWL2::eMsgDisconnect, 2));

        // Removing a unit that only waits must close its own controller and leave the connected
        // "S2b" alone. The waiting list is now empty, so the resolved count goes from 1 to 2.
        master.onDeviceRemoved("S2c");
        EXPECT_TRUE(waitForRequests("S2c", VX::HWL2::eMsgDisconnect, 1));
        EXPECT_TRUE(requestsOf("S2b", VX::HWL2::eMsgDisconnect).empty());
        EXPECT_TRUE(master.getWaitingDevices().empty());
        EXPECT_EQ(m_nResolved, 2u);
        EXPECT_EQ(takeConflicts(), 0u);
    }
    // Back to the starting count: the master took its own controller and those of its units with
    // it.
    EXPECT_EQ(TestUnitController::getLiveCount(), m_nLiveControllers);
}

TEST_F(MasterTest, LeavingWaitingUnitTakesItsOwnController)
{
    for (const char* serial : {"A", "B", "C"})
        m_pService->setDeviceId(serial, 1);
    auto masterHandle = VX::makeModel<FourUnitMaster>();
    FourUnitMaster& master = *masterHandle;
    watch(master);
    // "A" gets id 1, while "B" and "C" queue behind it in this order and share one conflict event.
    for (const char* serial : {"A", "B", "C"})
        master.onDeviceAdded(serial);
    EXPECT_EQ(takeConflicts(), 1u);

    // "C" parked after "B": its own controller goes, "B" keeps waiting with its own.
    master.onDeviceRemoved("C");
    EXPECT_TRUE(waitForRequests("C", VX::HWL2::eMsgDisconnect, 1));
    EXPECT_TRUE(requestsOf("B", VX::HWL2::eMsgDisconnect).empty());
    EXPECT_EQ(master.getWaitingDevices(), (Units{{"B", 1}}));
    // Still the 1 from the arrival of "A", because "B" goes on waiting.
    EXPECT_EQ(m_nResolved, 1u);

    // "B" now takes over instance 1 and nobody is left waiting, so the count reaches 2.
    master.onDeviceRemoved("A");
    EXPECT_EQ(serialOf(*master.getInstanceModel(1)), "B");
    EXPECT_EQ(m_nResolved, 2u);
}

TEST_F(MasterTest, SingleUnitModelReadsNoIdAndQueuesFurtherUnits)
{
    auto masterHandle = VX::makeModel<SingleMaster>();
    SingleMaster& master = *masterHandle;
    watch(master);
    master.onDeviceAdded("P1");
    master.onDeviceAdded("P2");
    // No device id was set up for these units. Each gets id 0 without being asked, so a second
    // unit collides whatever it would have reported.
    EXPECT_EQ(master.getConnectedDevices(), (Units{{"P1", 0}}));
    EXPECT_EQ(master.getWaitingDevices(), (Units{{"P2", 0}}));
    EXPECT_EQ(takeConflicts(), 1u);
    EXPECT_TRUE(requestsOf("P1", VX::HWL2::eMsgGetDeviceId).empty());
    EXPECT_TRUE(requestsOf("P2", VX::HWL2::eMsgGetDeviceId).empty());
    // Only the instance model names the unit.
    ASSERT_TRUE(waitForRequests("P1", VX::HWL2::eMsgSetInstanceName, 1));
    EXPECT_EQ(namesOf("P1"), (std::vector<std::string>{"Mapwright"}));
    // A waiting unit of this model gets no name, while one of a multi-unit model is given its
    // numbered name before it connects.
    EXPECT_TRUE(namesOf("P2").empty());

    master.onDeviceRemoved("P1");
    EXPECT_EQ(master.getConnectedDevices(), (Units{{"P2", 0}}));
    EXPECT_EQ(serialOf(*master.getInstanceModel(0)), "P2");
    // The callback reports id 0, the same id the connected map shows for a single unit.
    EXPECT_EQ(m_vecDisconnected, (std::vector<unsigned>{0}));
}

TEST_F(MasterTest, FreeIdsAreThoseWithoutUnit)
{
    m_pService->setDeviceId("V1", 1);
    auto twoHandle = VX::makeModel<TwoUnitMaster>();
    TwoUnitMaster& two = *twoHandle;
    two.onDeviceAdded("V1");
    std::set<unsigned> ids;
    two.getAvailableModelInstanceIDs(ids);
    EXPECT_EQ(ids, (std::set<unsigned>{0}));
    // Ids the caller gives stay when no unit has them.
    ids = {1, 9};
    // The set is both input and output: 0 is added as free, 1 is taken out because "V1" holds it,
    // and 9, which the model does not have, is left alone.
    two.getAvailableModelInstanceIDs(ids);
    EXPECT_EQ(ids, (std::set<unsigned>{0, 9}));

    auto fourHandle = VX::makeModel<FourUnitMaster>();
    FourUnitMaster& four = *fourHandle;
    // Without clearing, the 9 from the earlier check would stay in the result.
    ids.clear();
    four.getAvailableModelInstanceIDs(ids);
    EXPECT_EQ(ids, (std::set<unsigned>{0, 1, 2, 3}));

    auto singleHandle = VX::makeModel<SingleMaster>();
    SingleMaster& single = *singleHandle;
    // "P1" takes the only id there is, so no free one remains.
    single.onDeviceAdded("P1");
    ids.clear();
    single.getAvailableModelInstanceIDs(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(MasterTest, RefusedUnitsChangeNothingAndLeaveNoController)
{
    struct tCase
    {
        const char* name;
        std::function<void(VX::HWL2::TESTING::FakeService&)> prepare;
        // Whether the unit got as far as a connection, which then has to be closed again.
        bool disconnected;
    };
    // The first case fails at the connect itself. The other two connect and fail on the id: one
    // has none, the other reports 7 where a four-unit model has 0 to 3.
    const tCase cases[] = {
        {"connect refused",
         [](VX::HWL2::TESTING::FakeService& service)
         { service.m_nConnectResult = VX::GP::makeFourCC("nDev"); },
         false},
        {"no device id", [](VX::HWL2::TESTING::FakeService&) {}, true},
        {"device id outside the model's ids",
         [](VX::HWL2::TESTING::FakeService& service) { service.setDeviceId("X", 7); }, true},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp, so the rig is taken down and built again to give
        // each case a fresh service. The fixture's own counters are not reset by this; they stay
        // at zero because no case may raise them.
        TearDown();
        SetUp();
        c.prepare(*m_pService);
        {
            auto masterHandle = VX::makeModel<FourUnitMaster>();
            FourUnitMaster& master = *masterHandle;
            watch(master);
            master.onDeviceAdded("X");
            EXPECT_TRUE(master.getConnectedDevices().empty());
            EXPECT_TRUE(master.getWaitingDevices().empty());
            std::set<unsigned> ids;
            master.getAvailableModelInstanceIDs(ids);
            // The refused unit must not have claimed an id on the way.
            EXPECT_EQ(ids, (std::set<unsigned>{0, 1, 2, 3}));
            // Only the master's own, never connected controller is left.
            EXPECT_EQ(TestUnitController::getLiveCount(), m_nLiveControllers + 1);
            if (c.disconnected)
            {
                EXPECT_TRUE(waitForRequests("X", VX::HWL2::eMsgDisconnect, 1));
            }
            // A refused unit is unknown to the master, so its removal must not report a
            // disconnect.
            master.onDeviceRemoved("X");
            EXPECT_TRUE(m_vecDisconnected.empty());
        }
        // Checked after the scope, so that callbacks or events from the master's destruction would
        // show up as well.
        EXPECT_EQ(m_nResolved, 0u);
        EXPECT_EQ(takeConflicts(), 0u);
    }
}

TEST_F(MasterTest, UnknownRemovalChangesNothing)
{
    m_pService->setDeviceId("K", 0);
    auto masterHandle = VX::makeModel<FourUnitMaster>();
    FourUnitMaster& master = *masterHandle;
    watch(master);
    master.onDeviceAdded("K");
    // The arrival of "K" has raised the count already, so the removal is compared with this value
    // and not with zero.
    const unsigned resolved = m_nResolved;
    master.onDeviceRemoved("never seen");
    EXPECT_EQ(master.getConnectedDevices(), (Units{{"K", 0}}));
    EXPECT_TRUE(m_vecDisconnected.empty());
    EXPECT_EQ(m_nResolved, resolved);
}

TEST_F(MasterTest, InvalidatingAnInstanceForgetsOnlyItsUnit)
{
    m_pService->setDeviceId("U0", 0);
    m_pService->setDeviceId("U1", 1);
    m_pService->setDeviceId("W1", 1);
    auto masterHandle = VX::makeModel<FourUnitMaster>();
    FourUnitMaster& master = *masterHandle;
    watch(master);
    // "U0" and "U1" connect, and "W1" waits for the id of "U1".
    for (const char* serial : {"U0", "U1", "W1"})
        master.onDeviceAdded(serial);

    master.invalidateInstanceModel(master.getInstanceModel(0));
    EXPECT_EQ(master.getConnectedDevices(), (Units{{"U1", 1}}));
    EXPECT_EQ(master.getWaitingDevices(), (Units{{"W1", 1}}));
    // Only id 0 has become free; 1 still belongs to "U1", with "W1" behind it.
    std::set<unsigned> ids;
    master.getAvailableModelInstanceIDs(ids);
    EXPECT_EQ(ids, (std::set<unsigned>{0, 2, 3}));
    // Its unit is unknown now; the other units still come and go as before.
    master.onDeviceRemoved("U0");
    EXPECT_TRUE(m_vecDisconnected.empty());
    // "W1" moves up to id 1, which shows that the queue survived the invalidation of another
    // instance.
    master.onDeviceRemoved("U1");
    EXPECT_EQ(master.getConnectedDevices(), (Units{{"W1", 1}}));

    // An instance model without a unit: nothing.
    master.invalidateInstanceModel(master.getInstanceModel(3));
    EXPECT_EQ(master.getConnectedDevices(), (Units{{"W1", 1}}));
}

TEST_F(MasterTest, ArrivalBeforeAnyListenerPostsNothing)
{
    m_pService->setDeviceId("A", 0);
    m_pService->setDeviceId("B", 0);
    auto masterHandle = VX::makeModel<FourUnitMaster>();
    FourUnitMaster& master = *masterHandle;
    // watch() is not used here because it would attach the listener before the arrivals.
    master.onDeviceAdded("A");
    master.onDeviceAdded("B");
    EXPECT_EQ(master.getInstanceModel(0)->getAsynchronousEventListener(), nullptr);
    EXPECT_EQ(master.getWaitingDevices(), (Units{{"B", 0}}));

    master.attachAsynchronousEventListener(&m_aListener);
    // With "A" gone, "B" takes over instance 0. That instance model was made before the listener
    // was attached and must know it by now.
    master.onDeviceRemoved("A");
    EXPECT_EQ(master.getInstanceModel(0)->getAsynchronousEventListener(), &m_aListener);
}

TEST_F(MasterTest, MonitorThreadAndMainThreadUseTheMasterAtOnce)
{
    // The first four units fill ids 0 to 3. "W0" comes last with the id of "U0", so it waits in
    // each round until "U0" is removed and then holds id 0 until its own removal.
    const std::vector<std::pair<std::string, unsigned>> units = {
        {"U0", 0}, {"U1", 1}, {"U2", 2}, {"U3", 3}, {"W0", 0}};
    for (auto& unit : units)
        m_pService->setDeviceId(unit.first, std::uint8_t(unit.second));
    auto masterHandle = VX::makeModel<FourUnitMaster>();
    FourUnitMaster& master = *masterHandle;
    master.attachAsynchronousEventListener(&m_aListener);
    std::atomic<bool> done{false};
    // Atomic because the callback runs on the monitor thread, which is also why the fixture's
    // plain counters are not used here.
    std::atomic<unsigned> resolved{0};
    std::thread monitor(
        [&]()
        {
            for (int round = 0; round < 3; ++round)
            {
                for (auto& unit : units)
                    master.onDeviceAdded(unit.first);
                for (auto& unit : units)
                    master.onDeviceRemoved(unit.first);
            }
            done = true;
        });
    // The main thread's side: the free ids of a preference panel and a dialog's callbacks.
    while (!done)
    {
        std::set<unsigned> ids;
        master.getAvailableModelInstanceIDs(ids);
        // The number of free ids changes while the loop runs, so only the upper bound can be
        // checked.
        EXPECT_LE(ids.size(), 4u);
        // Replacing the callbacks over and over makes the exchange overlap with the monitor thread
        // calling them.
        master.setConflictResolvedCallback([&]() { ++resolved; });
        master.setDeviceDisconnectCallback([](unsigned id) { EXPECT_LT(id, 4u); });
        std::this_thread::yield();
    }
    // The end state may be read only after the join; until then the monitor thread may still be
    // inside the master.
    monitor.join();
    EXPECT_TRUE(master.getConnectedDevices().empty());
    EXPECT_TRUE(master.getWaitingDevices().empty());
    std::set<unsigned> ids;
    master.getAvailableModelInstanceIDs(ids);
    EXPECT_EQ(ids, (std::set<unsigned>{0, 1, 2, 3}));
    // "W0" waited once a round behind "U0".
    EXPECT_EQ(takeConflicts(), 3u);
}

TEST_F(MasterTest, DeviceMonitorReachesTheMasterWhileItLives)
{
    m_pService->setDeviceId("M", 3);
    {
        auto masterHandle = VX::makeModel<FourUnitMaster>();
        FourUnitMaster& master = *masterHandle;
        // Making the master has created the manager, so the existing one is asked for and must be
        // there.
        VX::ControllerManager* manager = VX::ControllerManager::getExistingInstance();
        ASSERT_NE(manager, nullptr);
        // Queueing a change does not deliver it; checkDeviceChanges does, on this thread, so the
        // result can be read right after. The last argument is true for an arrival and false for a
        // removal.
        manager->getMonitor().queueDeviceChange(VX::TESTING::TestModel::kUSBProductID, "M", true);
        manager->getMonitor().checkDeviceChanges();
        EXPECT_EQ(master.getConnectedDevices(), (Units{{"M", 3}}));
        manager->getMonitor().queueDeviceChange(VX::TESTING::TestModel::kUSBProductID, "M", false);
        manager->getMonitor().checkDeviceChanges();
        EXPECT_TRUE(master.getConnectedDevices().empty());
    }
    // Gone from the monitor with the master: a change for its product reaches nobody.
    VX::ControllerManager::getInstance()->getMonitor().queueDeviceChange(
        VX::TESTING::TestModel::kUSBProductID, "M", true);
    VX::ControllerManager::getInstance()->getMonitor().checkDeviceChanges();
    // The one request is from the first arrival; the second has not led to a connect.
    EXPECT_EQ(m_pService->getConnectRequests().size(), 1u);
}

TEST_F(MasterTest, MasterBindsItsOwnControllerAndMapsNothing)
{
    auto masterHandle = VX::makeModel<FourUnitMaster>();
    FourUnitMaster& master = *masterHandle;
    master.attachAsynchronousEventListener(&m_aListener);
    // Making a master does not bind its map yet; initControllerAndMapping does.
    EXPECT_EQ(master.getMap()->getController(), nullptr);
    master.initControllerAndMapping();
    EXPECT_NE(master.getController(), nullptr);
    EXPECT_EQ(master.getMap()->getController(), master.getController());
    EXPECT_FALSE(master.getController()->hasConnection());
    // A page change on the master's own map must post no event, since the units are mapped by the
    // instance models.
    master.getMap()->onPageChanged(0, true);
    EXPECT_TRUE(m_aListener.take().empty());
    EXPECT_TRUE(m_pService->getConnectRequests().empty());
}

TEST_F(MasterTest, LastReleaseDestroysMasterWithItsInstances)
{
    m_pService->setDeviceId("S", 1);
    // The master pointer and its count are static and shared by all tests of this type, so the
    // test needs them empty at the start and leaves them so.
    ASSERT_EQ(FourUnitMaster::s_pMasterInstanceModel, nullptr);
    // release() takes the master out of its handle; from here the reference count decides how long
    // it lives. The count is set by hand to match the two instance models fetched below.
    FourUnitMaster::s_pMasterInstanceModel = VX::makeModel<FourUnitMaster>().release();
    FourUnitMaster::s_uInstancesRefCount = 2;
    FourUnitMaster* master = FourUnitMaster::s_pMasterInstanceModel;
    master->getInstanceModel(0);
    master->getInstanceModel(1);
    master->onDeviceAdded("S");

    // The count drops from 2 to 1, so the master and its connected unit remain.
    master->releaseInstanceModel(0);
    EXPECT_EQ(FourUnitMaster::s_pMasterInstanceModel, master);
    EXPECT_EQ(master->getConnectedDevices(), (Units{{"S", 1}}));
    // The count reaches zero and the master is destroyed with its instances. The local pointer
    // dangles from here, so the checks below use only the statics and the service.
    master->releaseInstanceModel(1);
    EXPECT_EQ(FourUnitMaster::s_pMasterInstanceModel, nullptr);
    EXPECT_EQ(FourUnitMaster::s_uInstancesRefCount, 0u);
    EXPECT_EQ(TestUnitController::getLiveCount(), m_nLiveControllers);
    EXPECT_TRUE(waitForRequests("S", VX::HWL2::eMsgDisconnect, 1));
}

} // namespace MultiControllerMasterTests
