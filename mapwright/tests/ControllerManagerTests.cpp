/*
 * Runs the controller manager over a small table of test controllers whose models write each step
 * to one shared log, so the order of start-up, device arrival and shutdown can be compared as
 * text. Gates hold a model inside a step on a worker thread while another thread releases the
 * manager, which shows that the release waits for work under way. The manager is a single
 * instance, so the fixture releases it after each test and clears the gates. Other tests cover the
 * service version, the real table of bindings, the choice of a controller and the app's start-up
 * period.
 */
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/testing/FakeService.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/CallLog.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ControllerManagerTests
{
namespace
{

using VX::ControllerManager;
using VX::IController;
using VX::Model;
using VX::tControllerModelBinding;
using VX::GP::Testing::waitUntil;

using VX::TESTING::CallLog;

// Shared by the models, the controllers and the callbacks of the tests, some of which run on
// worker threads. The fixture clears it before each test, which also removes what the previous
// release logged.
CallLog s_aLog;

/// A gate a model's step waits at until the test opens it; the test sees it reached.
class Gate
{
public:
    // Reports the arrival and blocks until the gate is open. Once open it stays open, so later
    // callers, such as the next controller's init, go straight through.
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        m_bReached = true;
        m_cv.notify_all();
        // The condition is checked before waiting, so a gate opened earlier is not missed.
        m_cv.wait(lock, [this] { return m_bOpen; });
    }
    // Gives up after five seconds and returns false, so a step that is not reached fails the test
    // and does not hang it.
    bool waitReached()
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [this] { return m_bReached; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bOpen = true;
        // The model and the test wait on the same condition variable for different conditions, so
        // all waiters are woken and each checks its own.
        m_cv.notify_all();
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_cv;
    // Neither flag is reset, so a gate serves one meeting and each test makes its own.
    bool m_bReached = false;
    bool m_bOpen = false;
};

// Where LoggingModel::init waits; null means that it runs through. It has to be set before the
// start-up thread begins, because the model reads it without a lock.
Gate* s_pInitGate = nullptr;
// The same for onDeviceAdded, which the device monitor calls.
Gate* s_pArrivalGate = nullptr;

/// A test model that logs its start-up, shutdown and device changes; its `init` fails.
class LoggingModel : public VX::TESTING::TestModel
{
public:
    explicit LoggingModel(const std::string& name, unsigned units = 1) : TestModel(name) { setUnits(units); }
    ~LoggingModel() override = default;

    // The entry is written before the gate, so a test that saw the gate reached knows the log
    // already has it. The result is false on purpose: the manager has to go on with the listener,
    // the mapping and the factory map all the same.
    bool init() override
    {
        s_aLog.add(getControllerName() + " init");
        if (s_pInitGate != nullptr)
            s_pInitGate->pass();
        return false;
    }
    // Logs whether a listener or null arrived and passes it on, so that
    // getAsynchronousEventListener returns it later.
    void attachAsynchronousEventListener(VX::IAsynchronousEventListener* listener) override
    {
        s_aLog.add(getControllerName() + (listener != nullptr ? " listener" : " no listener"));
        TestModel::attachAsynchronousEventListener(listener);
    }
    // Reports failure as well, and the factory map must still be loaded after it.
    bool initControllerAndMapping() override
    {
        s_aLog.add(getControllerName() + " mapping");
        return false;
    }
    void loadFactoryMap() override { s_aLog.add(getControllerName() + " factory"); }
    void deInit() override
    {
        s_aLog.add(getControllerName() + " deInit");
        TestModel::deInit();
    }
    void disposeController() override
    {
        s_aLog.add(getControllerName() + " dispose");
        TestModel::disposeController();
    }
    // Writes one entry before the gate and one after it. A shutdown that did not wait would put
    // its "deInit" between the two.
    void onDeviceAdded(const std::string& serialNumber) override
    {
        s_aLog.add(getControllerName() + " +" + serialNumber);
        if (s_pArrivalGate != nullptr)
            s_pArrivalGate->pass();
        s_aLog.add(getControllerName() + " +" + serialNumber + " done");
    }
    // The manager asks this when it looks for a controller to select; a test switches it with
    // setEnabledForTest.
    bool isDeviceEnabled() const override { return m_bEnabled; }
    void setEnabledForTest(bool enabled) { m_bEnabled = enabled; }

private:
    bool m_bEnabled = true;
};

/// An editor controller over a logging model; its display name carries the unit for several units.
class TestController : public IController
{
public:
    // The id counts units from 0, while the display name counts from 1: "Duo" with two units and
    // id 0 reads "Duo - 1".
    TestController(const std::string& name, unsigned units, unsigned id)
        : m_pModel(VX::makeModel<LoggingModel>(name, units)), m_nUnits(units)
    {
        m_pModel->setModelInstanceID(id);
    }
    // The model is a member and still exists while this body runs, so its name can be read for the
    // log.
    ~TestController() override { s_aLog.add(m_pModel->getControllerName() + " deleted"); }

    Model* getModel() const override { return m_pModel.get(); }
    std::string getName() const override { return m_pModel->getControllerName(); }
    // The unit number appears only if the model has several units, so the third controller is
    // plain "Single".
    std::string getDisplayName() const override
    {
        return VX::makeControllerDisplayName(getName(), m_nUnits, m_pModel->getModelInstanceID());
    }
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override { return {}; }
    LoggingModel& model() const { return *m_pModel; }

private:
    VX::tModelHandle<LoggingModel> m_pModel;
    unsigned m_nUnits;
};

// Makes the controller for one unit. The unit count given here must match the one in the table,
// since the table decides how many ids are asked for.
std::unique_ptr<IController> makeSingle(unsigned id)
{
    return std::make_unique<TestController>("Single", 1, id);
}
std::unique_ptr<IController> makeDuo(unsigned id)
{
    return std::make_unique<TestController>("Duo", 2, id);
}

/// A table as the device editors fill it: a model without its editor between two with.
const std::vector<tControllerModelBinding> s_collTestModels = {
    {"Duo", 2, &makeDuo},
    {"Absent", 4, nullptr},
    {"Single", 1, &makeSingle},
};

/// A manager per test, on ports of the test's own; the service program cannot start.
class ControllerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { s_aLog.clear(); }
    void TearDown() override
    {
        // Also runs after tests that released the manager themselves, so a second release has to
        // do nothing.
        ControllerManager::releaseInstance();
        s_pInitGate = nullptr;
        s_pArrivalGate = nullptr;
    }

    // The cast holds only for controllers made from s_collTestModels, and the index must be in
    // range because the result is dereferenced at once.
    TestController& controller(int index) const
    {
        return static_cast<TestController&>(*ControllerManager::getInstance()->getControllerAtIndex(index));
    }

    // Both variables are members, so they are set before a test body creates the manager. The
    // process id in the prefix keeps test programs running at the same time on separate ports.
    VX::GP::Testing::ScopedEnv m_aPrefix{"VXHW_PORT_PREFIX", ("mwmgr" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aServicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
};

} // namespace

TEST_F(ControllerManagerTest, TheServiceVersionComesFromTheMainPortAndIsZeroWithoutService)
{
    {
        // The service has to run before the manager is created by the first getInstance below.
        VX::HWL2::TESTING::FakeService service;
        ASSERT_TRUE(service.start());
        EXPECT_EQ(ControllerManager::getInstance()->getServiceVersion(), 0x00020100u);
        EXPECT_EQ(ControllerManager::getInstance(), ControllerManager::getExistingInstance())
            << "one manager";
        // Releasing inside the block lets the last check create a new manager after the service
        // has gone. getExistingInstance does not create one, so null proves the release.
        ControllerManager::releaseInstance();
        EXPECT_EQ(ControllerManager::getExistingInstance(), nullptr);
    }
    EXPECT_EQ(ControllerManager::getInstance()->getServiceVersion(), 0u);
}

TEST_F(ControllerManagerTest, TheBindingsListThirtyFiveControllersInTheirOrder)
{
    // Expands the table of models into one row per unit, the models in table order and the units
    // in ascending order.
    const std::vector<VX::tControllerBinding> rows =
        VX::listControllerBindings(VX::getControllerModelBindings());
    ASSERT_EQ(rows.size(), 35u);
    std::vector<std::string> names;
    for (const VX::tControllerBinding& row : rows)
    {
        // Ids start at 0, so a model of four units has the ids 0 to 3.
        EXPECT_LT(row.m_nInstanceId, row.m_pModel->m_nUnits) << row.m_pModel->m_szName;
        names.push_back(
            VX::makeControllerDisplayName(row.m_pModel->m_szName, row.m_pModel->m_nUnits, row.m_nInstanceId));
    }
    const std::vector<std::string> expected = {
        "Sonavex Trelkin L - 1",
        "Sonavex Trelkin L - 2",
        "Sonavex Trelkin L - 3",
        "Sonavex Trelkin L - 4",
        "Grovelle Controller",
        "Grovelle Controller MK2",
        "Grovelle Pipsa",
        "Grovelle Pipsa MK2",
        "Grovelle Halvar",
        "Grovelle Zentro - 1",
        "Grovelle Zentro - 2",
        "Grovelle Zentro - 3",
        "Grovelle Zentro - 4",
        "Deckora Trelkin V3 - 1",
        "Deckora Trelkin V3 - 2",
        "Deckora Trelkin P4 - 1",
        "Deckora Trelkin P4 - 2",
        "Deckora Trelkin P4 - 3",
        "Deckora Trelkin P4 - 4",
        "Deckora Trelkin R3",
        "Deckora Trelkin R3 MK2",
        "Deckora Trelkin R5",
        "Deckora Trelkin R5 MK2",
        "Deckora Trelkin R6",
        "Deckora Trelkin R9",
        "Deckora Trelkin K2 - 1",
        "Deckora Trelkin K2 - 2",
        "Deckora Trelkin K2 - 3",
        "Deckora Trelkin K2 - 4",
        "Deckora Trelkin K2 MK2 - 1",
        "Deckora Trelkin K2 MK2 - 2",
        "Deckora Trelkin K2 MK2 - 3",
        "Deckora Trelkin K2 MK2 - 4",
        "Deckora Trelkin M3",
        "Deckora Trelkin M4",
    };
    EXPECT_EQ(names, expected);
}

TEST_F(ControllerManagerTest, ControllersAreMadeInTableOrderSkippingModelsWithoutEditor)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    // Two for "Duo" and one for "Single". "Absent" lists four units but has no factory, so it adds
    // nothing and leaves no gap in the indices.
    ASSERT_EQ(manager->getNumControllers(), 3u);
    std::vector<std::string> names;
    std::vector<unsigned> ids;
    for (int i = 0; i < 3; ++i)
    {
        const IController& made = *manager->getControllerAtIndex(i);
        names.push_back(made.getDisplayName());
        ids.push_back(made.getModel()->getModelInstanceID());
        EXPECT_LT(ids.back(), made.getModel()->getSupportedControllerDevices()) << names.back();
        EXPECT_EQ(made.getName(), made.getModel()->getControllerName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Duo - 1", "Duo - 2", "Single"}));
    EXPECT_EQ(ids, (std::vector<unsigned>{0, 1, 0}));
    // Indices on either side of the range give null and do not throw.
    EXPECT_EQ(manager->getControllerAtIndex(-1), nullptr);
    EXPECT_EQ(manager->getControllerAtIndex(3), nullptr);
    // The index runs over the whole list, the instance id only within one model: unit 1 of "Duo"
    // is index 1, unit 0 of "Single" is index 2.
    EXPECT_EQ(manager->getControllerWithInstanceID("Duo", 1), manager->getControllerAtIndex(1));
    EXPECT_EQ(manager->getControllerWithInstanceID("Single", 0), manager->getControllerAtIndex(2));
    EXPECT_EQ(manager->getControllerWithInstanceID("Single", 1), nullptr);
    EXPECT_EQ(manager->getControllerWithInstanceID("Absent", 0), nullptr);
}

TEST_F(ControllerManagerTest, EveryModelIsInitialisedInFullEvenWhenItsInitFails)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    VX::TESTING::RecordingEventListener listener;
    // Runs on the calling thread, so the log can be compared right after it returns. Each
    // controller finishes its four steps before the next one begins.
    manager->initControllers(&listener);
    const std::vector<std::string> expected = {
        "Duo init",    "Duo listener", "Duo mapping", "Duo factory",     "Duo init",       "Duo listener",
        "Duo mapping", "Duo factory",  "Single init", "Single listener", "Single mapping", "Single factory",
    };
    EXPECT_EQ(s_aLog.get(), expected);
    EXPECT_EQ(controller(2).model().getAsynchronousEventListener(), &listener);

    s_aLog.clear();
    // Index 2 is "Single". Without a listener the attach step still runs and logs "no listener".
    ASSERT_TRUE(manager->startInitControllerAtIndex(2, nullptr));
    // The log may be compared only after the join, because the thread writes to it until then.
    manager->joinInitController();
    EXPECT_FALSE(manager->isInitControllerRunning());
    EXPECT_EQ(s_aLog.get(), (std::vector<std::string>{"Single init", "Single no listener", "Single mapping",
                                                      "Single factory"}));
    EXPECT_FALSE(manager->startInitControllerAtIndex(3, nullptr)) << "out of range";

    s_aLog.clear();
    // The controllers stay in the manager after this. The release below calls deInit on them
    // again, so a model must stand being shut down twice.
    manager->deinitControllers();
    EXPECT_EQ(s_aLog.get(), (std::vector<std::string>{"Duo deInit", "Duo deInit", "Single deInit"}));
    s_aLog.clear();
    ControllerManager::releaseInstance();
    // Each controller goes through deInit, dispose and deletion before the next one is touched.
    EXPECT_EQ(s_aLog.get(), (std::vector<std::string>{"Duo deInit", "Duo dispose", "Duo deleted",
                                                      "Duo deInit", "Duo dispose", "Duo deleted",
                                                      "Single deInit", "Single dispose", "Single deleted"}));
}

TEST_F(ControllerManagerTest, SelectionIgnoresWhatIsOutOfRangeOrSelected)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    std::vector<IController*> emitted;
    manager->sigControllerSelected.connect([&](IController* c) { emitted.push_back(c); });
    EXPECT_EQ(manager->getSelectedController(), nullptr);
    EXPECT_EQ(manager->getSelectedControllerIndex(), -1);
    manager->selectController(1);
    // Selecting the same controller again, or index 3 which does not exist, emits nothing and
    // leaves index 1 selected.
    manager->selectController(1);
    manager->selectController(3);
    EXPECT_EQ(emitted, std::vector<IController*>{manager->getControllerAtIndex(1)});
    EXPECT_EQ(manager->getSelectedController(), manager->getControllerAtIndex(1));
}

// An available device weighs more than a matching name, and the name decides among available ones.
// Equal candidates go to the lower index, disabled controllers are left out, and with no match at
// all index 0 is selected.
TEST_F(ControllerManagerTest, SelectEnabledControllerPrefersAvailableDevicesThenTheName)
{
    struct tCase
    {
        // Compared with the display name, unit number included, as "Duo - 1" shows.
        const char* szName;
        std::vector<bool> vecAvailable;
        std::vector<bool> vecEnabled;
        int nExpected;
    };
    const tCase cases[] = {
        {"Single", {false, false, false}, {true, true, true}, 2}, // the name alone
        {"Single", {false, true, false}, {true, true, true}, 1},  // an available device beats the name
        {"Single", {false, true, true}, {true, true, true}, 2},   // both
        {"Duo - 1", {true, true, false}, {true, true, true}, 0},  // the first best
        {"Nobody", {false, false, false}, {true, true, true}, 0}, // none scores: index 0
        {"Single", {false, true, true}, {true, true, false}, 1},  // a disabled one never counts
    };
    for (const tCase& c : cases)
    {
        // A new manager per row, so neither the selection nor the flags of the row before can
        // influence the result.
        ControllerManager::releaseInstance();
        ControllerManager* manager = ControllerManager::getInstance();
        manager->addSupportedControllers(s_collTestModels);
        for (int i = 0; i < 3; ++i)
        {
            controller(i).model().setDeviceAvailable(c.vecAvailable[std::size_t(i)]);
            controller(i).model().setEnabledForTest(c.vecEnabled[std::size_t(i)]);
        }
        manager->selectEnabledController(c.szName);
        EXPECT_EQ(manager->getSelectedControllerIndex(), c.nExpected) << c.szName;
    }
}

TEST_F(ControllerManagerTest, QuittingDuringAStartUpThreadWaitsForItBeforeTheModelsGo)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    Gate gate;
    s_pInitGate = &gate;
    // The monitor is started only to give the test something to watch: its stop shows that the
    // shutdown has begun.
    manager->startDeviceMonitor({});
    ASSERT_TRUE(manager->startInitControllerAtIndex(2, nullptr));
    // From here on the start-up thread is held inside init, so the checks below do not depend on
    // timing.
    ASSERT_TRUE(gate.waitReached());
    EXPECT_TRUE(manager->isInitControllerRunning());
    EXPECT_FALSE(manager->startInitControllerAtIndex(1, nullptr)) << "one at a time";

    std::atomic<bool> released{false};
    // The release blocks until the start-up thread ends, so it needs its own thread while this one
    // keeps the means to open the gate.
    std::thread quit(
        [&]
        {
            ControllerManager::releaseInstance();
            released = true;
        });
    // The shutdown stops the monitor, then waits for the start-up thread.
    EXPECT_TRUE(waitUntil([&] { return !manager->getMonitor().isRunning(); }));
    EXPECT_FALSE(released.load());
    gate.open();
    quit.join();
    const std::vector<std::string> log = s_aLog.get();
    ASSERT_GE(log.size(), 5u);
    // Only the beginning matters: the four start-up steps are complete before the first deInit.
    // The rest of the release is covered by another test.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5),
              (std::vector<std::string>{"Single init", "Single no listener", "Single mapping",
                                        "Single factory", "Duo deInit"}));
}

TEST_F(ControllerManagerTest, NoStartUpThreadStartsAfterTheShutdown)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    // Refuses later start-ups but does not shut the models down itself, as the empty log shows.
    manager->shutdown();
    EXPECT_FALSE(manager->startInitControllerAtIndex(0, nullptr));
    EXPECT_TRUE(s_aLog.get().empty());
}

TEST_F(ControllerManagerTest, OneStartUpRunStartsEveryControllerInTurnOnItsOwnThread)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    VX::TESTING::RecordingEventListener listener;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Guards the list of thread ids, which the callback fills from the start-up thread.
    std::mutex threadsGuard;
    std::vector<std::thread::id> threads;
    std::atomic<bool> ended{false};
    ASSERT_TRUE(manager->startInitControllers(
        &listener,
        [&](unsigned index)
        {
            {
                // The lock sits in its own block and covers the list only; the log entry is
                // written without holding it.
                const std::lock_guard<std::mutex> lock(threadsGuard);
                threads.push_back(std::this_thread::get_id());
            }
            s_aLog.add("starting " + manager->getControllerAtIndex(int(index))->getDisplayName());
        },
        [&]
        {
            s_aLog.add("finished");
            // Set after the log entry, so once the test sees it, "finished" is already in the log.
            ended = true;
        }));
    ASSERT_TRUE(waitUntil([&] { return ended.load(); }));
    // A callback that reports the end may therefore start something new, as the manager no longer
    // counts the run as active.
    EXPECT_FALSE(manager->isInitControllerRunning()) << "the run counts as ended when it reports its end";
    // After the join the list of ids can be read without its lock.
    manager->joinInitController();
    const std::vector<std::string> expected = {
        "starting Duo - 1", "Duo init",         "Duo listener",    "Duo mapping",
        "Duo factory",      "starting Duo - 2", "Duo init",        "Duo listener",
        "Duo mapping",      "Duo factory",      "starting Single", "Single init",
        "Single listener",  "Single mapping",   "Single factory",  "finished"};
    EXPECT_EQ(s_aLog.get(), expected);
    ASSERT_EQ(threads.size(), 3u);
    // The first id differs from the test's own thread and the other two equal it, so one worker
    // thread handles all three controllers.
    EXPECT_NE(threads[0], mainThread);
    EXPECT_EQ(threads[1], threads[0]) << "no hand-over between two controllers";
    EXPECT_EQ(threads[2], threads[0]);
    EXPECT_EQ(controller(2).model().getAsynchronousEventListener(), &listener);
}

TEST_F(ControllerManagerTest, AStartUpRunIsOneAtATimeAndQuittingStopsItAfterTheControllerUnderWay)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    Gate gate;
    // Holds the run inside the first controller's init, before the second one has been announced.
    s_pInitGate = &gate;
    // The shutdown stops the monitor after it told the run to stop: the test sees the one by the other.
    manager->startDeviceMonitor({});
    std::atomic<int> finished{0};
    ASSERT_TRUE(manager->startInitControllers(
        nullptr, [](unsigned index) { s_aLog.add("starting " + std::to_string(index)); },
        [&] { ++finished; }));
    ASSERT_TRUE(gate.waitReached());
    EXPECT_TRUE(manager->isInitControllerRunning());
    // A run and a single start-up exclude each other: either call returns false while a thread is
    // active.
    EXPECT_FALSE(manager->startInitControllers(nullptr, {})) << "one at a time";
    EXPECT_FALSE(manager->startInitControllerAtIndex(2, nullptr)) << "nor a single one beside it";

    std::atomic<bool> released{false};
    std::thread quit(
        [&]
        {
            ControllerManager::releaseInstance();
            released = true;
        });
    // By now the run has been told to stop, so opening the gate lets the first controller finish
    // but no further one begin.
    EXPECT_TRUE(waitUntil([&] { return !manager->getMonitor().isRunning(); }));
    EXPECT_FALSE(released.load()) << "the shutdown waits for the controller under way";
    gate.open();
    quit.join();
    // The end is reported exactly once, even if the run stopped after one of three controllers.
    EXPECT_EQ(finished.load(), 1);
    const std::vector<std::string> log = s_aLog.get();
    ASSERT_GE(log.size(), 6u);
    // "starting 1" would stand in sixth place if the run had gone on; "Duo deInit" there shows
    // that the shutdown followed directly.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6),
              (std::vector<std::string>{"starting 0", "Duo init", "Duo no listener", "Duo mapping",
                                        "Duo factory", "Duo deInit"}))
        << "the second controller is not started once the shutdown began";
}

TEST_F(ControllerManagerTest, NoStartUpRunStartsAfterTheShutdown)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    manager->shutdown();
    bool called = false;
    EXPECT_FALSE(manager->startInitControllers(
        nullptr, [&](unsigned) { called = true; }, [&] { called = true; }));
    // Must return at once when no thread was started. A refused run calls neither callback, not
    // even the one for the end.
    manager->joinInitController();
    EXPECT_FALSE(called);
    EXPECT_TRUE(s_aLog.get().empty());
}

TEST_F(ControllerManagerTest, QuittingDuringADeviceArrivalWaitsForItBeforeTheModelsGo)
{
    ControllerManager* manager = ControllerManager::getInstance();
    manager->addSupportedControllers(s_collTestModels);
    // Only "Single" is subscribed, so the arrival below is logged by it alone and not by the two
    // "Duo" models.
    manager->subscribeModelToNotifications(controller(2).getModel());
    Gate gate;
    s_pArrivalGate = &gate;
    manager->startDeviceMonitor({});
    // Only queues the change. The monitor's thread delivers it, which lets this thread go on and
    // wait at the gate.
    manager->getMonitor().queueDeviceChange(VX::TESTING::TestModel::kUSBProductID, "S1", true);
    ASSERT_TRUE(gate.waitReached());

    std::atomic<bool> released{false};
    std::thread quit(
        [&]
        {
            ControllerManager::releaseInstance();
            released = true;
        });
    // The monitor's own thread is held in the arrival, so its stop cannot be awaited here as in
    // the start-up tests; the order in the log gives the proof.
    EXPECT_FALSE(released.load());
    gate.open();
    quit.join();
    // "+S1 done" comes before the first deInit: the arrival ran to its end while the models were
    // still alive.
    EXPECT_EQ(s_aLog.get(),
              (std::vector<std::string>{"Single +S1", "Single +S1 done", "Duo deInit", "Duo dispose",
                                        "Duo deleted", "Duo deInit", "Duo dispose", "Duo deleted",
                                        "Single deInit", "Single dispose", "Single deleted"}));
}

TEST(MapwrightAppTest, TheStartUpLastsFiveSecondsFromTheStartStamp)
{
    // Replaces the clock before the app is created, so that the start stamp comes from it and no
    // real time passes.
    VX::GP::Testing::ScopedTestClock clock;
    EXPECT_EQ(VX::MapwrightApp::getInstance(), nullptr);
    {
        VX::MapwrightApp app;
        EXPECT_EQ(VX::MapwrightApp::getInstance(), &app);
        EXPECT_TRUE(app.inAppStartup());
        // One nanosecond short of five seconds still counts as start-up; at exactly five seconds
        // it is over.
        clock.advance(std::chrono::nanoseconds(4999999999));
        EXPECT_TRUE(app.inAppStartup());
        clock.advance(std::chrono::nanoseconds(1));
        EXPECT_FALSE(app.inAppStartup());
        // Stamps the current time again, which begins a new period of five seconds.
        app.recordStartTime();
        EXPECT_TRUE(app.inAppStartup());
    }
    // The instance pointer is cleared when the app is destroyed at the end of the block.
    EXPECT_EQ(VX::MapwrightApp::getInstance(), nullptr);
}

} // namespace ControllerManagerTests
