/*
 * Checks how a model that owns a controller and a map handler builds them, swaps and shares the
 * controller, and tears everything down. The fixture tests use doubles that write short entries to
 * an `EventLog` reached through `s_pLog`, so an order of destruction or disconnection becomes a
 * list of strings to compare. That pointer has to be set before such a double writes and stay
 * valid until the double is gone. The log is locked because the last test drives one model from
 * several threads. The build test needs no log: it instantiates the template over real device
 * classes and reads the result back.
 */
#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"
#include "vx/mapwright/IModelWithControllerAndMap.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModelBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ModelWithControllerAndMapTests
{
namespace
{

using VX::Model;
namespace ProductDB = VX::HWL2::ProductDB;
using VX::TESTING::TestDeviceController;
using VX::TESTING::TestDeviceMapHandler;
using VX::TESTING::TestModelBase;
namespace Deckora = VX::HWL2::Deckora;

/// A model over a hardware model's own controller and map-handler classes.
template <class ControllerClass, class MapHandlerClass, unsigned Sections>
class DeviceModel : public VX::IModelWithControllerAndMap<Model, ControllerClass, MapHandlerClass, Sections>
{
public:
    DeviceModel(ProductDB::eProductType productType, unsigned deviceId)
        : VX::IModelWithControllerAndMap<Model, ControllerClass, MapHandlerClass, Sections>(productType,
                                                                                            deviceId)
    {
    }
    bool initControllerAndMapping() override { return true; }
    std::uint32_t getUSBProductID() const override { return 0; }
    std::string getControllerName() const override { return "Device"; }

protected:
    // Being protected, it rules out a plain local variable or a direct `delete` in a test; the
    // tests hold these models through the handle from `makeModel`.
    ~DeviceModel() override = default;
};

/// What happened, in order, to the controllers and map handlers of one test.
class EventLog
{
public:
    // Called from the test thread as well as from worker and destroying threads. Waking the
    // waiters on each entry lets `waitFor` return as soon as its entry arrives instead of at the
    // end of its limit.
    void add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecEntries.push_back(entry);
        m_cv.notify_all();
    }
    // Returns a copy made under the lock, so a test can compare it while another thread is still
    // adding entries.
    std::vector<std::string> entries()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecEntries;
    }
    /// Waits until `entry` was added, at most `limit`; whether it was.
    bool waitFor(const std::string& entry, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        // The predicate is checked before the first sleep, so an entry added before the call is
        // found at once. On timeout it is checked a last time and that result is returned.
        return m_cv.wait_for(lock, limit, [&] { return contains(entry); });
    }

private:
    // Expects the caller to hold `m_mtx`. Locking here would deadlock, since `waitFor` evaluates
    // it with the mutex already held and `std::mutex` is not recursive.
    bool contains(const std::string& entry) const
    {
        return std::find(m_vecEntries.begin(), m_vecEntries.end(), entry) != m_vecEntries.end();
    }

    std::mutex m_mtx;
    std::condition_variable m_cv;
    std::vector<std::string> m_vecEntries;
};

// A global, because the template creates the map handler itself and leaves no place to hand it a
// log. The controllers and `LoggedModel` use it without a null check, so it must point to a living
// log for as long as they can write.
EventLog* s_pLog = nullptr;

/// Logs its destruction under its name.
class LoggedController : public TestDeviceController
{
public:
    // The name becomes part of the destruction entry, which tells several controllers of one test
    // apart: "first" yields "first destroyed".
    explicit LoggedController(std::string name = "controller") : m_strName(std::move(name)) {}
    void disconnect() override
    {
        // Logged before the base call, so the entry marks the start of the disconnect.
        s_pLog->add("disconnect");
        TestDeviceController::disconnect();
    }

protected:
    ~LoggedController() override { s_pLog->add(m_strName + " destroyed"); }

private:
    std::string m_strName;
};

/// A controller of no model's class; logs its destruction.
class ForeignController : public VX::HWL2::Controller
{
public:
    // Derives directly from the general controller class and not from `TestDeviceController`, so a
    // model that expects the latter cannot accept it.
    ForeignController() : VX::HWL2::Controller(VX::HWL2::ControllerUIConfig(), 0) {}
    bool setLEDLevelByte(std::uint32_t, std::uint8_t) override { return false; }
    bool updateLEDs(bool) override { return false; }

protected:
    ~ForeignController() override { s_pLog->add("foreign destroyed"); }
};

/// Its `disconnect` logs its start, waits until the test opens the gate and logs its end.
class GatedController : public LoggedController
{
public:
    // Calls `TestDeviceController::disconnect` directly and skips the version in
    // `LoggedController`, so the plain "disconnect" entry does not appear and only the begin and
    // end entries show.
    void disconnect() override
    {
        s_pLog->add("disconnect begins");
        {
            std::unique_lock<std::mutex> lock(m_mtxGate);
            // Waiting on the flag and not on the notification alone lets a disconnect pass when
            // the gate was opened before it got here. The enclosing block releases the gate's
            // mutex before the base disconnect runs.
            m_cvGate.wait(lock, [this] { return m_bOpen; });
        }
        TestDeviceController::disconnect();
        s_pLog->add("disconnect ends");
    }
    // Opens the gate for good: nothing resets the flag, so later disconnects of this controller
    // pass straight through.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mtxGate);
        m_bOpen = true;
        m_cvGate.notify_all();
    }

private:
    std::mutex m_mtxGate;
    std::condition_variable m_cvGate;
    bool m_bOpen = false;
};

/// Logs whether it still drove a controller when it went.
class LoggedMapHandler : public TestDeviceMapHandler
{
public:
    using TestDeviceMapHandler::TestDeviceMapHandler;
    // The entry depends on whether the controller pointer had been cleared by then. A handler that
    // still held one would log "map destroyed driving a controller" and so break the expected
    // sequences below.
    ~LoggedMapHandler() override
    {
        if (s_pLog != nullptr)
            s_pLog->add(getController() == nullptr ? "map destroyed" : "map destroyed driving a controller");
    }
};

/// A model that leaves all stopping and waiting to the template; it logs the start of its stop and of its
/// destructor.
class LoggedModel : public VX::IModelWithControllerAndMap<Model, TestDeviceController, LoggedMapHandler, 1>
{
public:
    LoggedModel() : IModelWithControllerAndMap(ProductDB::eProductNone, 0) {}

    bool initControllerAndMapping() override { return true; }
    std::uint32_t getUSBProductID() const override { return 0; }
    std::string getControllerName() const override { return "Logged"; }

protected:
    // A derived destructor runs before the base class's destructor and members go, so this entry
    // comes ahead of those for the controller and map handler that the template holds.
    ~LoggedModel() override { s_pLog->add("model destructor"); }
    // Seeing "model stops" ahead of "model destructor" proves that stopping began while the object
    // was still a complete `LoggedModel`. Called first from a base destructor, this override would
    // no longer be reached.
    void stopTraffic() override
    {
        s_pLog->add("model stops");
        IModelWithControllerAndMap::stopTraffic();
    }
};

/// A test-device model that can be built.
class BoundModel : public TestModelBase
{
public:
    using TestModelBase::TestModelBase;
    bool initControllerAndMapping() override { return true; }
};

// Points the global log at a member of the fixture. Handles local to a test body are destroyed
// before the fixture's destructor clears the pointer, so their last entries still find a log.
class ModelWithControllerAndMapTest : public ::testing::Test
{
protected:
    ModelWithControllerAndMapTest() { s_pLog = &m_aLog; }
    ~ModelWithControllerAndMapTest() override { s_pLog = nullptr; }

    EventLog m_aLog;
};

} // namespace

// Builds one model per table row and checks that the constructor arguments and the section count
// from the template parameter come out of the accessors.
TEST(ModelWithControllerAndMapBuildTest, DeviceIdReachesTheMapHandlerAndSectionsFollowTheModel)
{
    struct tCase
    {
        const char* strName;
        // Returns a handle to the common base `Model`, so rows with different template instances
        // fit in one table.
        std::function<VX::tModelHandle<Model>()> make;
        unsigned nDeviceId;
        unsigned nSections;
        ProductDB::eProductType eProduct;
        /// Whether the controller held is of the model's own class.
        std::function<bool(const VX::HWL2::Controller*)> isOwnClass;
    };
    using P4 = DeviceModel<Deckora::TrelkinP4::Controller, Deckora::TrelkinP4::MapHandler, 1>;
    using R3 = DeviceModel<Deckora::TrelkinR3::Controller, Deckora::TrelkinR3::MapHandler, 3>;
    using M3 = DeviceModel<Deckora::TrelkinM3::Controller, Deckora::TrelkinM3::MapHandler, 1>;
    const auto p4 = [](const VX::HWL2::Controller* c)
    { return dynamic_cast<const Deckora::TrelkinP4::Controller*>(c) != nullptr; };
    const std::vector<tCase> cases = {
        {"P4 master", [] { return VX::makeModel<P4>(ProductDB::eProductType(12), 0); }, 0, 1,
         ProductDB::eProductType(12), p4},
        {"P4 instance 2", [] { return VX::makeModel<P4>(ProductDB::eProductType(12), 2); }, 2, 1,
         ProductDB::eProductType(12), p4},
        {"R3", [] { return VX::makeModel<R3>(ProductDB::eProductType(13), 0); }, 0, 3,
         ProductDB::eProductType(13),
         [](const VX::HWL2::Controller* c)
         { return dynamic_cast<const Deckora::TrelkinR3::Controller*>(c) != nullptr; }},
        {"M3", [] { return VX::makeModel<M3>(ProductDB::eProductType(21), 0); }, 0, 1,
         ProductDB::eProductType(21),
         [](const VX::HWL2::Controller* c)
         { return dynamic_cast<const Deckora::TrelkinM3::Controller*>(c) != nullptr; }},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.strName);
        VX::tModelHandle<Model> model = c.make();
        EXPECT_EQ(model->getProductType(), c.eProduct);
        EXPECT_EQ(model->getMap()->getDeviceID(), c.nDeviceId);
        EXPECT_EQ(model->getNumberOfDeviceSections(), c.nSections);
        // Every section has its selection state: the last one can be selected.
        model->selectDeviceSection(c.nSections - 1);
        // For R3, with 3 sections, this selects index 2; for the one-section models it selects
        // index 0.
        EXPECT_EQ(model->getCurrentDeviceSection(), c.nSections - 1);
        // An unconnected controller of the model's own class, not yet given to the map handler.
        ASSERT_NE(model->getController(), nullptr);
        EXPECT_TRUE(c.isOwnClass(model->getController()));
        EXPECT_FALSE(model->getController()->hasConnection());
        // The three accessors are different views of one controller and must agree.
        EXPECT_EQ(model->getController2(), model->getController());
        EXPECT_EQ(model->getControllerPointer().get(), model->getController());
        EXPECT_EQ(model->getMap()->getController(), nullptr);
    }
}

// Walks one model through four replacements: a first controller, a second, one of a foreign class
// and finally null. The log shows when each old controller is freed.
TEST_F(ModelWithControllerAndMapTest, SetControllerHoldsOnlyTheNewOneOfTheModelsClass)
{
    auto modelHandle = VX::makeModel<BoundModel>();
    BoundModel& model = *modelHandle;
    auto pFirst = VX::HWL2::Controller::make<LoggedController>("first");
    // The raw pointer is taken before the move, which leaves `pFirst` empty; it serves for
    // identity checks afterwards.
    auto* first = pFirst.get();
    model.setController(std::move(pFirst));
    EXPECT_EQ(model.getController(), first);
    EXPECT_EQ(model.getController2(), first);
    EXPECT_EQ(model.getControllerPointer().get(), first);
    EXPECT_TRUE(m_aLog.entries().empty());

    auto pSecond = VX::HWL2::Controller::make<LoggedController>("second");
    auto* second = pSecond.get();
    model.setController(std::move(pSecond));
    EXPECT_EQ(model.getController(), second);
    // No other owner exists, so replacing the first controller destroys it before `setController`
    // returns.
    EXPECT_EQ(m_aLog.entries(), std::vector<std::string>{"first destroyed"});

    // A controller of another class is taken, and freed, as no controller.
    model.setController(VX::HWL2::Controller::make<ForeignController>());
    EXPECT_EQ(model.getController(), nullptr);
    // The foreign controller goes first and the held one after it: the rejected argument is
    // already freed when the model lets go of "second".
    EXPECT_EQ(m_aLog.entries(),
              (std::vector<std::string>{"first destroyed", "foreign destroyed", "second destroyed"}));

    model.setController(VX::HWL2::Controller::make<LoggedController>("third"));
    model.setController(nullptr);
    EXPECT_EQ(model.getController(), nullptr);
    EXPECT_EQ(model.getController2(), nullptr);
    EXPECT_FALSE(model.getControllerPointer());
    EXPECT_EQ(m_aLog.entries().back(), "third destroyed");
}

// The model shares ownership, so disposal drops its own reference while a caller's copy keeps the
// object usable.
TEST_F(ModelWithControllerAndMapTest, ACopyOfTheControllerOutlivesDisposeController)
{
    auto modelHandle = VX::makeModel<BoundModel>();
    BoundModel& model = *modelHandle;
    model.setController(VX::HWL2::Controller::make<LoggedController>());
    std::shared_ptr<VX::HWL2::Controller> copy = model.getControllerPointer();

    model.disposeController();
    EXPECT_EQ(model.getController(), nullptr);
    EXPECT_EQ(model.getController2(), nullptr);
    EXPECT_FALSE(model.getControllerPointer());
    // An empty log shows two things: the controller was not destroyed, and no disconnect was run
    // on this unconnected controller.
    EXPECT_TRUE(m_aLog.entries().empty());
    EXPECT_FALSE(copy->hasConnection());

    copy.reset();
    // The copy was the last owner, so the destruction happens here and not at disposal.
    EXPECT_EQ(m_aLog.entries(), std::vector<std::string>{"controller destroyed"});

    // Nothing held: nothing to do.
    model.disposeController();
    EXPECT_EQ(model.getController(), nullptr);
    EXPECT_EQ(m_aLog.entries().size(), 1u);
}

// Destroys a `LoggedModel` in three starting states and compares the complete sequence of entries.
// Only the connected cases contain "disconnect", and it falls between the stop and the model's
// destructor.
TEST_F(ModelWithControllerAndMapTest, DestructionDisconnectsThenReleasesTheControllerBeforeTheMapHandler)
{
    struct tCase
    {
        const char* strName;
        bool bConnected;
        bool bDrivenByMap;
        std::vector<std::string> vecExpected;
    };
    const std::vector<tCase> cases = {
        {"never connected",
         false,
         false,
         {"model stops", "model destructor", "controller destroyed", "map destroyed"}},
        // The device is let go while the whole model still exists.
        {"connected",
         true,
         false,
         {"model stops", "disconnect", "model destructor", "controller destroyed", "map destroyed"}},
        // The map handler lets go of the controller before it is destroyed.
        {"driven by the map handler",
         true,
         true,
         {"model stops", "disconnect", "model destructor", "controller destroyed", "map destroyed"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.strName);
        // Each case gets a fresh log, so the expected list can be compared as a whole without
        // entries of earlier cases.
        EventLog log;
        s_pLog = &log;
        auto model = VX::makeModel<LoggedModel>();
        auto pController = VX::HWL2::Controller::make<LoggedController>();
        auto* controller = pController.get();
        controller->setConnected(c.bConnected);
        model->setController(std::move(pController));
        if (c.bDrivenByMap)
            model->getMapHandler().setController(controller);
        // The handle is emptied explicitly while `s_pLog` still points at the local log. The
        // pointer goes back to the fixture's log before the local one leaves scope.
        model.reset();
        EXPECT_EQ(log.entries(), c.vecExpected);
        s_pLog = &m_aLog;
    }
}

// Checks which thread runs the disconnect when a connected model is destroyed without an earlier
// disconnect request.
TEST_F(ModelWithControllerAndMapTest, DestructionDisconnectsOnTheDestroyingThread)
{
    auto model = VX::makeModel<BoundModel>();
    auto pController = VX::HWL2::Controller::make<LoggedController>();
    auto* controller = pController.get();
    controller->setConnected(true);
    model->setController(std::move(pController));
    // Keeps the controller alive so that its recorded threads can be read after the model has
    // gone.
    std::shared_ptr<VX::HWL2::Controller> keep = model->getControllerPointer();

    model.reset();
    const auto* seen = dynamic_cast<const TestDeviceController*>(keep.get());
    ASSERT_NE(seen, nullptr);
    // Comparing with a one-element list checks both that the disconnect ran exactly once and that
    // it ran on this thread.
    EXPECT_EQ(seen->getDisconnectThreads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_FALSE(keep->hasConnection());
    // The copy kept it alive past the model.
    EXPECT_EQ(m_aLog.entries(), std::vector<std::string>{"disconnect"});
}

// Holds a disconnect open at the gate while a second thread destroys the model, then checks that
// nothing the worker may still use is freed early.
TEST_F(ModelWithControllerAndMapTest, DestructionWaitsForTheDisconnectWorkerBeyondTheBoundedWait)
{
    auto model = VX::makeModel<LoggedModel>();
    auto pController = VX::HWL2::Controller::make<GatedController>();
    auto* controller = pController.get();
    controller->setConnected(true);
    model->setController(std::move(pController));

    // Returns while the gate is still shut, so the disconnect runs on another thread; the next
    // wait makes sure it has really begun.
    model->disconnectFromDevice(false);
    ASSERT_TRUE(m_aLog.waitFor("disconnect begins", std::chrono::seconds(10)));
    // The destruction blocks until the gate opens, so it needs its own thread; done here, the test
    // could not reach `open`.
    std::thread destroyer([&model] { model.reset(); });
    ASSERT_TRUE(m_aLog.waitFor("model stops", std::chrono::seconds(10)));
    // The wait for a disconnect under way gives up after about one second; the map handler must still
    // stay until the worker has ended.
    EXPECT_FALSE(m_aLog.waitFor("map destroyed", std::chrono::milliseconds(1500)));
    // Must come before the join, since the destroying thread is waiting for the disconnect that
    // this call lets finish.
    controller->open();
    destroyer.join();

    // "disconnect ends" stands before "model destructor": the worker finishes while the whole
    // model still exists.
    const std::vector<std::string> expected = {"disconnect begins", "model stops",          "disconnect ends",
                                               "model destructor",  "controller destroyed", "map destroyed"};
    EXPECT_EQ(m_aLog.entries(), expected);
}

} // namespace ModelWithControllerAndMapTests
