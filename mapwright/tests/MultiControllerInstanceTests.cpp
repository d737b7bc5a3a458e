/*
 * Tests a model that represents one instance of a unit and talks to a service: what it requests
 * when a unit connects, how it binds controller and map handler together, and how it shuts down.
 * The `InstanceTest` cases read the requests back from the rig's service by unit serial, while the
 * remaining cases need no rig. Binding is part of `init`, and later `setController` calls repeat
 * it for the new controller. A model can also be given a master, which receives its event listener
 * and supplies a callback for `deInit`.
 */
#include "UnitRig.h"

#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/mapwright/IMultiControllerInstance.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/RecordingEventListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace MultiControllerInstanceTests
{
namespace
{

using namespace std::chrono_literals;
using VX::HWL2::TESTING::TestMapHandler;
using VX::TESTING::RecordingEventListener;
using VX::TESTING::TestUnitController;

// Leaves only the number of sections open, so the shutdown test can use three sections where the
// other tests use one.
template <unsigned Sections>
using SectionInstance =
    VX::ISingleControllerInstanceModel<UnitRig::UnitModel<1, Sections>, TestUnitController, TestMapHandler>;
using Instance = SectionInstance<1>;

class InstanceTest : public UnitRig::ServiceRig
{
protected:
    /// The focus request types the unit asked for, in order.
    std::vector<std::uint32_t> focusRequestsOf(const std::string& serial) const
    {
        // Filters the requests of one serial by message kind and keeps the word of each, which
        // holds the type of focus request.
        std::vector<std::uint32_t> types;
        for (auto& request : requestsOf(serial, VX::HWL2::eMsgRequestController))
            types.push_back(request.m_nWord);
        return types;
    }
};

} // namespace

// Connects five units in turn to one model under a test clock, the first of them before an
// application exists. Each must ask for focus once, with a type that depends on the time since the
// application started.
TEST_F(InstanceTest, ConnectedUnitAsksForFocusByStartupPeriodAndIsNamed)
{
    // Declared before the application, so it is destroyed after it and the test clock stays in
    // place for the application's whole life.
    VX::GP::Testing::ScopedTestClock clock;
    // Left empty at first, so that unit "Z" can connect while there is no application.
    std::optional<VX::MapwrightApp> app;
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    ASSERT_TRUE(model.init());

    struct tCase
    {
        const char* serial;
        std::chrono::milliseconds advance;
        std::uint32_t request;
    };
    // Without an application there is no start-up period.
    model.setController(connectedUnit("Z"));
    ASSERT_TRUE(waitForRequests("Z", VX::HWL2::eMsgRequestController, 1));
    EXPECT_EQ(focusRequestsOf("Z"), (std::vector<std::uint32_t>{VX::HWL2::eControllerRequestInstance}));
    app.emplace();
    // The advances add up: A connects at 0 ms, B at 4999 ms, C at 5000 ms and D at 65000 ms. B and
    // C thus sit on both sides of the limit, and 5000 ms itself no longer counts as start-up.
    const tCase cases[] = {
        {"A", 0ms, VX::HWL2::eControllerRequestStartup},
        {"B", 4999ms, VX::HWL2::eControllerRequestStartup},
        {"C", 1ms, VX::HWL2::eControllerRequestInstance},
        {"D", 60s, VX::HWL2::eControllerRequestInstance},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.serial);
        clock.advance(c.advance);
        auto unit = connectedUnit(c.serial);
        TestUnitController* raw = unit.get();
        model.setController(std::move(unit));
        EXPECT_EQ(model.getController(), raw);
        EXPECT_EQ(model.getMap()->getController(), raw);
        // The binding goes both ways: the map handler knows the controller, and the controller
        // reports back to the map handler.
        EXPECT_EQ(raw->getCallback(), model.getMap());
        EXPECT_TRUE(model.getMap()->isDevicePresent());
        ASSERT_TRUE(waitForRequests(c.serial, VX::HWL2::eMsgSetInstanceName, 1));
        ASSERT_TRUE(waitForRequests(c.serial, VX::HWL2::eMsgRequestController, 1));
        EXPECT_EQ(focusRequestsOf(c.serial), (std::vector<std::uint32_t>{c.request}));
        EXPECT_EQ(namesOf(c.serial), (std::vector<std::string>{"Mapwright"}));
        // The previous unit's controller is gone: only the model holds one.
        EXPECT_EQ(TestUnitController::getLiveCount(), m_nLiveControllers + 1);
    }
}

// After `init` the controller from the construction is bound to the map handler like a real unit,
// but without a connection it sends no request and the device counts as absent.
TEST_F(InstanceTest, UnconnectedControllerAsksNothingAndLeavesDeviceAbsent)
{
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    ASSERT_TRUE(model.init());
    auto* controller = dynamic_cast<TestUnitController*>(model.getController());
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->hasConnection());
    EXPECT_EQ(model.getMap()->getController(), controller);
    EXPECT_EQ(controller->getCallback(), model.getMap());
    EXPECT_FALSE(model.getMap()->isDevicePresent());
    EXPECT_TRUE(m_pService->getClientRequests().empty());

    // A device that was present goes absent with an unconnected controller.
    model.setController(connectedUnit("A"));
    EXPECT_TRUE(model.getMap()->isDevicePresent());
    model.setController(VX::HWL2::Controller::make<TestUnitController>());
    EXPECT_FALSE(model.getMap()->isDevicePresent());
}

// Setting null must undo both directions of the binding, not just empty the model's own pointer.
TEST_F(InstanceTest, NullControllerLeavesModelAndMapWithoutOne)
{
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    ASSERT_TRUE(model.init());
    auto unit = connectedUnit("A");
    TestUnitController* raw = unit.get();
    model.setController(std::move(unit));
    // Without this copy the controller would be destroyed by the next call, and reading its
    // callback through `raw` would be invalid.
    std::shared_ptr<VX::HWL2::Controller> copy = model.getControllerPointer();

    model.setController(nullptr);
    EXPECT_EQ(model.getController(), nullptr);
    EXPECT_EQ(model.getController2(), nullptr);
    EXPECT_FALSE(model.getControllerPointer());
    EXPECT_EQ(model.getMap()->getController(), nullptr);
    EXPECT_FALSE(model.getMap()->isDevicePresent());
    // The released controller no longer reports to the map handler.
    EXPECT_EQ(raw->getCallback(), nullptr);
    EXPECT_EQ(copy.get(), raw);
    copy.reset();
    // With the copy gone, the live count is back at the fixture's starting value, so neither the
    // model nor the map handler kept an owner.
    EXPECT_EQ(TestUnitController::getLiveCount(), m_nLiveControllers);
}

// Disposal unbinds the controller as setting null does. The copy still answers with its serial
// number but no longer reports to the map handler.
TEST_F(InstanceTest, ControllerCopyOutlivesDisposal)
{
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    ASSERT_TRUE(model.init());
    model.setController(connectedUnit("A"));
    std::shared_ptr<VX::HWL2::Controller> copy = model.getControllerPointer();
    model.disposeController();
    EXPECT_EQ(model.getController(), nullptr);
    EXPECT_FALSE(model.getControllerPointer());
    EXPECT_EQ(model.getMap()->getController(), nullptr);
    EXPECT_EQ(copy->getCallback(), nullptr);
    std::string serial;
    EXPECT_TRUE(copy->getSerialNumber(serial));
    EXPECT_EQ(serial, "A");
    copy.reset();
    EXPECT_EQ(TestUnitController::getLiveCount(), m_nLiveControllers);
}

// Runs `init` with the base's result set to success and to failure, and checks that the result is
// passed on and that binding happens only on success.
TEST_F(InstanceTest, InitFailsOnlyWhenTheModelBaseFails)
{
    for (const bool baseResult : {true, false})
    {
        SCOPED_TRACE(baseResult);
        auto modelHandle = VX::makeModel<Instance>(2);
        Instance& model = *modelHandle;
        EXPECT_EQ(model.getMap()->getDeviceID(), 2u);
        EXPECT_EQ(model.getModelInstanceID(), 2u);
        model.m_bInitResult = baseResult;
        // Remembered so that the failure case can show the controller was neither replaced nor
        // released.
        VX::HWL2::Controller* constructed = model.getController();
        EXPECT_EQ(model.init(), baseResult);
        EXPECT_EQ(model.m_nInits, 1u);
        if (baseResult)
        {
            EXPECT_NE(model.getController(), nullptr);
            EXPECT_EQ(model.getMap()->getController(), model.getController());
        }
        else
        {
            // The controller of the construction stays, unbound.
            EXPECT_EQ(model.getController(), constructed);
            EXPECT_EQ(model.getMap()->getController(), nullptr);
        }
    }
}

// Runs `deInit` on a connected three-section model, once with a modified map and once without, and
// checks the effects and their order.
TEST_F(InstanceTest, DeInitReleasesAtMasterEmptiesCurrentSectionSilentlySavesWhenModifiedAndDisconnects)
{
    for (const bool modified : {true, false})
    {
        SCOPED_TRACE(modified);
        auto modelHandle = VX::makeModel<SectionInstance<3>>(0);
        SectionInstance<3>& model = *modelHandle;
        ASSERT_TRUE(model.init());
        // Both runs share one service, so different serials keep their disconnect requests apart.
        model.setController(connectedUnit(modified ? "M" : "U"));
        auto masterHandle = VX::makeModel<Instance>(0);
        Instance& master = *masterHandle;
        std::vector<std::string> calls;
        model.setInstanceMasterModel(&master,
                                     [&]() {
                                         // `std::to_string` turns the bool into 1 or 0, so
                                         // "release, connected 1" records that the master's
                                         // callback ran before the unit was disconnected.
                                         calls.push_back(
                                             "release, connected " +
                                             std::to_string(model.getController()->hasConnection()));
                                     });
        // Sections 0 and 1 each get one row and section 1 becomes current. After `deInit` section
        // 1 has 0 rows and section 0 still has its 1.
        model.setAssignmentSelectionForDeviceSectionTo(0, "Knob1");
        model.setAssignmentSelectionForDeviceSectionTo(1, "Knob2");
        model.selectDeviceSection(1);
        if (modified)
            model.getMapHandler().markModified();
        unsigned selectionSignals = 0;
        // Connected after the selections are set up, so the counter sees only signals sent by
        // `deInit`.
        auto connection = model.sigSelectionChanged.connect([&]() { ++selectionSignals; });

        model.deInit();
        EXPECT_EQ(calls, (std::vector<std::string>{"release, connected 1"}));
        EXPECT_EQ(model.getSectionSelection(1)->m_vecRows.size(), 0u);
        EXPECT_EQ(model.getSectionSelection(0)->m_vecRows.size(), 1u);
        EXPECT_EQ(selectionSignals, 0u);
        EXPECT_EQ(model.getMapHandler().m_nSaves.load(), modified ? 1 : 0);
        // Holds one connection state per save. A modified map gives one `true`, so saving also
        // comes before the disconnect; an unmodified map gives an empty list.
        EXPECT_EQ(model.getMapHandler().m_vecSavedConnected,
                  modified ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_FALSE(model.getController()->hasConnection());
        EXPECT_TRUE(waitForRequests(modified ? "M" : "U", VX::HWL2::eMsgDisconnect, 1));
    }
}

// Page changes reach the listener only after `initControllerAndMapping`; attaching the listener
// and calling `init` is not enough.
TEST(InstanceLife, MappingStartWiresReportsAndSelectsTheDefaultControl)
{
    RecordingEventListener listener;
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    ASSERT_TRUE(model.init());
    model.attachAsynchronousEventListener(&listener);
    model.getMap()->onPageChanged(0, true);
    EXPECT_TRUE(listener.take().empty());

    model.initControllerAndMapping();
    // Nothing was selected by the test, so "Knob1" comes from the mapping start itself.
    EXPECT_EQ(model.getSelectedAssignmentId().getValue(), "Knob1");
    model.getMap()->onPageChanged(0, true);
    auto events = listener.take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->m_nKind, VX::eAsyncSelectedPageChanged);
    EXPECT_EQ(events[0]->m_pModel, &model);
}

// Compares a model without a master, which keeps the listener itself, with one that has a master
// and passes the listener on.
TEST(InstanceMaster, ListenerAndFreeIdsGoThroughTheMaster)
{
    RecordingEventListener listener;
    auto modelHandle = VX::makeModel<Instance>(1);
    Instance& model = *modelHandle;
    EXPECT_EQ(model.getInstanceMasterModel(), nullptr);
    std::set<unsigned> ids{7};
    model.getAvailableModelInstanceIDs(ids);
    // Without a master to ask, the given set comes back unchanged: {7} stays {7}.
    EXPECT_EQ(ids, (std::set<unsigned>{7}));
    model.attachAsynchronousEventListener(&listener);
    EXPECT_EQ(model.getAsynchronousEventListener(), &listener);

    auto masterHandle = VX::makeModel<Instance>(0);
    Instance& master = *masterHandle;
    model.setInstanceMasterModel(&master, {});
    EXPECT_EQ(model.getInstanceMasterModel(), &master);
    model.attachAsynchronousEventListener(&listener);
    EXPECT_EQ(master.getAsynchronousEventListener(), &listener);
}

// Setting a second master must drop the first callback at once, not merely leave it unused.
TEST(InstanceMaster, SecondMasterReplacesFirstWhoseCallbackGoesUncalled)
{
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    auto firstHandle = VX::makeModel<Instance>(0);
    Instance& first = *firstHandle;
    auto secondHandle = VX::makeModel<Instance>(0);
    Instance& second = *secondHandle;
    // The token is moved into the first callback, which then is its sole owner. The weak pointer
    // therefore expires exactly when that callback is destroyed.
    auto firstToken = std::make_shared<int>(0);
    std::weak_ptr<int> firstAlive = firstToken;
    int secondCalls = 0;
    model.setInstanceMasterModel(&first, [token = std::move(firstToken)]() { ++*token; });
    model.setInstanceMasterModel(&second, [&]() { ++secondCalls; });
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(model.getInstanceMasterModel(), &second);
    model.deInit();
    // One `deInit` gives one call of the callback that is still registered.
    EXPECT_EQ(secondCalls, 1);
}

} // namespace MultiControllerInstanceTests
