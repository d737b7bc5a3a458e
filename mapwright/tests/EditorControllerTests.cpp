/*
 * Drives editor controllers of one-, two- and four-unit test models through display names, a
 * shared master, pictures, a panel and the move of an attached unit to another instance id. A
 * controller is made for an id and gets that id's instance model from its model's master, which is
 * counted by its controllers and reached through static members, so a controller left alive would
 * disturb later tests. For an id move, the new id goes as a property write to the instance model,
 * which records it and hands it to the unit, and then a dialog is shown. A hook on the headless
 * backend acts for the user while that dialog is up. The id tests need their unit attached before
 * the move, and every controller gone before the base teardown counts them.
 */
#include "UnitRig.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Subscription.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IApplicationServices.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"
#include "vx/mapwright/IMultiControllerMaster.h"
#include "vx/mapwright/IMultiInstanceDialog.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"
#include "vx/uia/WindowImpl.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace EditorControllerTests
{
namespace
{

using VX::HWL2::MapProperty;
using VX::HWL2::Subscription;
using VX::HWL2::TESTING::TestMapHandler;
using VX::TESTING::TestUnitController;
using VX::UIA::Testing::HeadlessWindowImpl;

constexpr std::uint32_t kInstanceIdProperty = VX::GP::makeFourCC("InID");

/// A model base of a hardware model with `Units` units that records the device properties set on it
/// and, as the model bases do, sends 'InID' to its unit as the unit's device id.
template <unsigned Units>
class PropertyUnitModel : public UnitRig::UnitModel<Units>
{
public:
    using UnitRig::UnitModel<Units>::UnitModel;

    // Recording comes before the controller check, so a write on a model without a controller
    // still shows in the record.
    void setModelProperty(const MapProperty& property) override
    {
        m_vecProperties.push_back(property);
        VX::HWL2::Controller* controller = this->getController2();
        // The id is narrowed to a byte, so only 0 to 255 arrive unchanged. A move to id 2 calls
        // setDeviceID(2), which the tests see as one request whose word is 2.
        if (property.m_nId == kInstanceIdProperty && controller != nullptr)
            controller->setDeviceID(static_cast<std::uint8_t>(property.getInteger()));
    }

    // Writes in order of arrival. The tests read an empty record as proof that no id change got as
    // far as the model.
    std::vector<MapProperty> m_vecProperties;

protected:
    // Protected, so a test can neither put a model on the stack nor delete one through this type.
    ~PropertyUnitModel() override = default;
};

/// The ids of the instance models alive, of every model of these tests.
std::multiset<unsigned>& liveInstances()
{
    // One set for all instantiations of UnitInstance, which a static member of that template would
    // not give. As a multiset it counts two live models with the same id twice instead of hiding
    // one.
    static std::multiset<unsigned> s_collLive;
    return s_collLive;
}

template <unsigned Units>
class UnitInstance
    : public VX::IMultiControllerInstance<PropertyUnitModel<Units>, TestUnitController, TestMapHandler>
{
public:
    explicit UnitInstance(unsigned id)
        : VX::IMultiControllerInstance<PropertyUnitModel<Units>, TestUnitController, TestMapHandler>(id)
    {
        liveInstances().insert(id);
    }

protected:
    // Erasing by iterator removes a single entry, where erasing by value would drop every model
    // with this id. The find succeeds because the constructor inserted the same id.
    ~UnitInstance() override { liveInstances().erase(liveInstances().find(this->getModelInstanceID())); }
};

// Passes itself to its base, so the two-unit and the four-unit model each get a base class of
// their own.
template <unsigned Units>
class UnitMaster
    : public VX::IMultiControllerMaster<UnitMaster<Units>, PropertyUnitModel<Units>, UnitInstance<Units>,
                                        Subscription, TestUnitController, TestMapHandler>
{
protected:
    ~UnitMaster() override = default;
};

using SingleMaster =
    VX::ISingleController<PropertyUnitModel<1>, Subscription, TestUnitController, TestMapHandler>;
using SingleInstance =
    VX::ISingleControllerInstanceModel<PropertyUnitModel<1>, TestUnitController, TestMapHandler>;

/// A picture built on the model, as the models' pictures are.
class UnitPicture : public VX::ControllerWidget
{
public:
    explicit UnitPicture(VX::Model* model) : ControllerWidget(model) {}
};

// Declared ahead because the panel names the controller in its base class while the controller's
// code makes the panel.
template <class Master, class Instance>
class UnitController;

template <class Master, class Instance>
class UnitPanel : public VX::PreferencePanelWithModelAndController<Instance, UnitController<Master, Instance>>
{
public:
    using VX::PreferencePanelWithModelAndController<
        Instance, UnitController<Master, Instance>>::PreferencePanelWithModelAndController;
    void onDeviceChange() override {}
};

/// An editor controller as the models declare theirs: the name and the panel.
template <class Master, class Instance>
class UnitController : public VX::IControllerWithMCSModelsAndWidget<Master, Instance, UnitPicture>
{
public:
    using VX::IControllerWithMCSModelsAndWidget<Master, Instance,
                                                UnitPicture>::IControllerWithMCSModelsAndWidget;
    ~UnitController() override = default;

    std::string getName() const override { return "Test Device"; }
    // Makes a new panel on each call. The cast is unchecked and relies on Master making its
    // instance models as Instance, so the two template arguments must belong together.
    std::shared_ptr<VX::PreferencePanel> getControllerPreferencePanel() const override
    {
        return std::make_shared<UnitPanel<Master, Instance>>(static_cast<Instance*>(this->getModel()), this);
    }
};

using SingleController = UnitController<SingleMaster, SingleInstance>;
using TwoUnitController = UnitController<UnitMaster<2>, UnitInstance<2>>;
using FourUnitController = UnitController<UnitMaster<4>, UnitInstance<4>>;
using FourUnitMaster = UnitMaster<4>;

/// Editor controllers on a fake service, with dialogs on the headless backend; arrival waits run on a
/// test clock.
class EditorControllerTest : public UnitRig::ServiceRig
{
protected:
    /// Every controller a test made is gone with the editor controllers.
    void TearDown() override
    {
        // The hook captures the fixture or a test's locals, so it is dropped before the rest is
        // torn down.
        m_aBackend->setModalHook(nullptr);
        // The test body's own controllers are destroyed by now. A derived fixture that holds one
        // as a member has to release it before calling this, or the count is too high.
        EXPECT_EQ(TestUnitController::getLiveCount(), m_nLiveControllers);
        UnitRig::ServiceRig::TearDown();
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::GP::Testing::ScopedTestClock m_aClock;
};

} // namespace

// The number shown is the instance id plus one, so id 3 of four reads "Test Device - 4". A
// single-unit model gets no number, and getName() stays without one in either case.
TEST_F(EditorControllerTest, DisplayNameNumbersTheUnitsOfModelsWithSeveral)
{
    SingleController single(0);
    TwoUnitController twoFirst(0);
    TwoUnitController twoSecond(1);
    FourUnitController fourFirst(0);
    FourUnitController fourLast(3);
    EXPECT_EQ(single.getDisplayName(), "Test Device");
    EXPECT_EQ(twoFirst.getDisplayName(), "Test Device - 1");
    EXPECT_EQ(twoSecond.getDisplayName(), "Test Device - 2");
    EXPECT_EQ(fourFirst.getDisplayName(), "Test Device - 1");
    EXPECT_EQ(fourLast.getDisplayName(), "Test Device - 4");
    EXPECT_EQ(fourLast.getName(), "Test Device");
    EXPECT_EQ(fourLast.getModel()->getModelInstanceID(), 3u);
}

TEST_F(EditorControllerTest, ControllersOfAModelShareOneMasterThatTheLastOneDestroys)
{
    // A master left over from an earlier test would make the counts below start too high, so the
    // test stops here in that case.
    ASSERT_EQ(FourUnitMaster::s_pMasterInstanceModel, nullptr);
    auto first = std::make_unique<FourUnitController>(0);
    FourUnitMaster* master = FourUnitMaster::s_pMasterInstanceModel;
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(FourUnitMaster::s_uInstancesRefCount, 1u);
    auto second = std::make_unique<FourUnitController>(2);
    EXPECT_EQ(FourUnitMaster::s_pMasterInstanceModel, master);
    EXPECT_EQ(FourUnitMaster::s_uInstancesRefCount, 2u);
    EXPECT_EQ(first->getMasterModel(), master);
    EXPECT_EQ(second->getMasterModel(), master);
    EXPECT_EQ(first->getModel(), master->getInstanceModel(0));
    EXPECT_EQ(second->getModel(), master->getInstanceModel(2));
    // Ids 1 and 3 are absent: the master makes an instance model when a controller asks for it,
    // not all four up front.
    EXPECT_EQ(liveInstances(), (std::multiset<unsigned>{0, 2}));

    // The controller that caused the master to be made goes first, which shows that the count
    // keeps the master alive and not its first user. The count goes from 2 to 1 here and to 0 with
    // the second one.
    first.reset();
    EXPECT_EQ(FourUnitMaster::s_pMasterInstanceModel, master);
    EXPECT_EQ(FourUnitMaster::s_uInstancesRefCount, 1u);
    EXPECT_EQ(liveInstances(), (std::multiset<unsigned>{2}));

    second.reset();
    EXPECT_EQ(FourUnitMaster::s_pMasterInstanceModel, nullptr);
    EXPECT_EQ(FourUnitMaster::s_uInstancesRefCount, 0u);
    EXPECT_TRUE(liveInstances().empty());

    // A later controller of the model makes a new master; a single-unit model's master is made the same
    // way.
    FourUnitController again(1);
    // Checked against null only, since a new master may get the address of the destroyed one and
    // comparing the two would prove nothing.
    EXPECT_NE(FourUnitMaster::s_pMasterInstanceModel, nullptr);
    EXPECT_EQ(FourUnitMaster::s_uInstancesRefCount, 1u);
    {
        // The inner scope ends this controller while the four-unit one still lives, so the check
        // after it shows that the masters of different models come and go independently.
        SingleController single(0);
        ASSERT_NE(SingleMaster::s_pMasterInstanceModel, nullptr);
        EXPECT_EQ(single.getModel(), SingleMaster::s_pMasterInstanceModel->getInstanceModel(0));
    }
    EXPECT_EQ(SingleMaster::s_pMasterInstanceModel, nullptr);
}

TEST_F(EditorControllerTest, GetGuiFollowsTheNewestPictureWhileItLives)
{
    FourUnitController controller(1);
    // The controller holds its picture weakly: there is none before createGUI(), and the caller's
    // pointer is what keeps one alive.
    EXPECT_TRUE(controller.getGUI().expired());

    std::shared_ptr<VX::ControllerWidget> first = controller.createGUI();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<UnitPicture*>(first.get()), nullptr);
    EXPECT_EQ(first->getModel(), controller.getModel());
    EXPECT_EQ(controller.getGUI().lock(), first);

    std::shared_ptr<VX::ControllerWidget> second = controller.createGUI();
    EXPECT_NE(second, first);
    EXPECT_EQ(controller.getGUI().lock(), second) << "the first picture is still alive";

    // This was the last owner of the second picture. The controller does not fall back to the
    // first one, though that is still alive.
    second.reset();
    EXPECT_TRUE(controller.getGUI().expired()) << "the first picture is not reachable any more";
}

TEST_F(EditorControllerTest, PanelAnswersItsModelAndController)
{
    TwoUnitController controller(1);
    std::shared_ptr<VX::PreferencePanel> panel = controller.getControllerPreferencePanel();
    EXPECT_EQ(panel->getIController(), &controller);
    EXPECT_EQ(panel->getIModel(), controller.getModel());
}

/// A keyboard-like model of four units with unit "S0" attached to instance 0, whose editor controller
/// moves it to another id.
class InstanceIdChangeTest : public EditorControllerTest
{
protected:
    // The unit must report id 0 before its arrival is announced, because the master files it under
    // the reported id. A failed ASSERT here skips the test body, so the tests can rely on an
    // attached unit and valid pointers.
    void SetUp() override
    {
        EditorControllerTest::SetUp();
        m_pService->setDeviceId("S0", 0);
        m_pController = std::make_unique<FourUnitController>(0);
        m_pMaster = m_pController->getMasterModel();
        m_pMaster->onDeviceAdded("S0");
        m_pInstance = static_cast<UnitInstance<4>*>(m_pController->getModel());
        ASSERT_EQ(m_pMaster->getConnectedDevices(), (std::map<std::string, unsigned>{{"S0", 0}}));
        ASSERT_TRUE(m_pInstance->getController()->hasConnection());
        // Focus is set so that a test can tell whether a move took it away or a refused move left
        // it.
        m_pInstance->setFocus(true);
        m_aBackend->setModalHook(
            [this](HeadlessWindowImpl& impl)
            {
                auto* dialog = dynamic_cast<VX::IMultiInstanceDialog*>(&impl.getWindow());
                // A window of another kind is recorded as -1, so an unexpected dialog fails the
                // mode comparison instead of going unnoticed.
                m_vecDialogModes.push_back(dialog != nullptr ? dialog->getMode() : -1);
                // Read at the time of showing, so a test can set its action after SetUp. Without
                // one the dialog is closed at once, as a user would do it.
                if (m_fnWhileShown)
                    m_fnWhileShown();
                else
                    impl.userClose();
            });
    }

    // The controller is released first because the base teardown counts the unit controllers still
    // alive.
    void TearDown() override
    {
        m_pController.reset();
        EditorControllerTest::TearDown();
    }

    std::unique_ptr<FourUnitController> m_pController;
    // Not owned: this and the instance below stay valid because m_pController keeps the master
    // alive.
    FourUnitMaster* m_pMaster = nullptr;
    UnitInstance<4>* m_pInstance = nullptr;
    std::vector<int> m_vecDialogModes;
    std::function<void()> m_fnWhileShown;
};

TEST_F(InstanceIdChangeTest, NothingHappensForTheSameIdADisconnectingOrAnUnconnectedUnit)
{
    // The unit already has id 0, so this is the case of the same id.
    m_pController->setDeviceInstanceID(0);

    // Id 2 would be a real move, so the disconnecting map alone is what refuses it. The flag is
    // taken back so that the later checks see the unit as usual.
    m_pInstance->getMap()->setDisconnecting(true);
    m_pController->setDeviceInstanceID(2);
    m_pInstance->getMap()->setDisconnecting(false);

    // Instance 1 has no unit. This controller also accounts for the 1 among the live ids below.
    FourUnitController unconnected(1);
    unconnected.setDeviceInstanceID(2);

    EXPECT_TRUE(m_vecDialogModes.empty());
    EXPECT_TRUE(m_pInstance->m_vecProperties.empty());
    EXPECT_TRUE(static_cast<UnitInstance<4>*>(unconnected.getModel())->m_vecProperties.empty());
    // Id 2 was asked for twice and has no model, so the refusal comes before a model for the new
    // id is made.
    EXPECT_EQ(liveInstances(), (std::multiset<unsigned>{0, 1})) << "no model made for the new id";
    EXPECT_TRUE(m_pInstance->hasFocus());
    EXPECT_TRUE(m_pInstance->getController()->hasConnection());
    EXPECT_TRUE(requestsOf("S0", VX::HWL2::eMsgSetDeviceId).empty());
}

TEST_F(InstanceIdChangeTest, UnitTakesTheNewIdAndItsSlotWaitsWithoutIt)
{
    // Kept for comparing addresses only: the move replaces the controller of the slot.
    const VX::HWL2::Controller* before = m_pInstance->getController();
    // Runs inside setDeviceInstanceID(), while the dialog is shown. Joining the thread means the
    // removal is complete before the hook returns, so the checks after the call do not race with
    // it.
    m_fnWhileShown = [this]
    {
        // The unit has its new id before the user is asked to plug it in again.
        EXPECT_TRUE(waitForRequests("S0", VX::HWL2::eMsgSetDeviceId, 1));
        // Unplugged: the device monitor's thread tells the master, which ends the dialog.
        std::thread([this] { m_pMaster->onDeviceRemoved("S0"); }).join();
    };
    m_pController->setDeviceInstanceID(2);

    EXPECT_EQ(m_vecDialogModes, std::vector<int>{VX::IMultiInstanceDialog::eModeNameChanged});
    ASSERT_EQ(m_pInstance->m_vecProperties.size(), 1u);
    const MapProperty& written = m_pInstance->m_vecProperties[0];
    EXPECT_EQ(written.m_nValue, 2u);
    EXPECT_EQ(written.m_nId, kInstanceIdProperty);
    EXPECT_EQ(written.m_nType, 1u);
    EXPECT_EQ(written.m_nFlags, 0u);
    auto idRequests = requestsOf("S0", VX::HWL2::eMsgSetDeviceId);
    ASSERT_EQ(idRequests.size(), 1u);
    EXPECT_EQ(idRequests[0].m_nWord, 2u);

    // The instance model of slot 0 stays the same object, so pointers to it hold, while its
    // controller is exchanged for one without a connection. The map must point to that new
    // controller too.
    EXPECT_EQ(m_pController->getModel(), m_pInstance) << "the slot keeps its model";
    EXPECT_FALSE(m_pInstance->hasFocus());
    ASSERT_NE(m_pInstance->getController(), nullptr);
    EXPECT_NE(m_pInstance->getController(), before);
    EXPECT_FALSE(m_pInstance->getController()->hasConnection());
    EXPECT_EQ(m_pInstance->getMap()->getController(), m_pInstance->getController());
    EXPECT_EQ(liveInstances().count(2), 1u) << "the model of the new id exists";

    // Plugged in again, the unit joins the model of its new id.
    m_pService->setDeviceId("S0", 2);
    m_pMaster->onDeviceAdded("S0");
    // The unit is now listed under 2, the id it reports, and not under its former slot 0. The
    // controller of slot 0 still keeps the master alive for this.
    EXPECT_EQ(m_pMaster->getConnectedDevices(), (std::map<std::string, unsigned>{{"S0", 2}}));
    EXPECT_TRUE(m_pMaster->getInstanceModel(2)->getController()->hasConnection());
}

/// An application that records what the editor controllers ask of it, registered while it lives.
class RecordingServices : public VX::IApplicationServices
{
public:
    // Registered for the lifetime of the object. As a local of the test it is unregistered before
    // the fixture releases its controller.
    RecordingServices() { setInstance(this); }
    ~RecordingServices() override { clearInstance(this); }
    bool inAppStartup() const override { return false; }
    void showUnitPreferences(const VX::Model* model) override
    {
        // Records the id and not the pointer, so the test can tell the model of the new id, "show
        // 2", from that of the old one.
        m_vecCalls.push_back(model != nullptr ? "show " + std::to_string(model->getModelInstanceID())
                                              : "show");
    }
    void refreshUnitPreferences() override { m_vecCalls.push_back("refresh"); }

    std::vector<std::string> m_vecCalls;
};

TEST_F(InstanceIdChangeTest, TheApplicationShowsTheNewIdsPreferencesBeforeTheDialogAndRefreshesThemAfter)
{
    RecordingServices services;
    // Replaces the hook of SetUp, so the dialog modes are not recorded here. The dialog writes to
    // the same list as the application calls, which lets one comparison check the order of all
    // three.
    m_aBackend->setModalHook(
        [&services](HeadlessWindowImpl& impl)
        {
            services.m_vecCalls.push_back("dialog");
            impl.userClose();
        });
    m_pController->setDeviceInstanceID(2);

    EXPECT_EQ(services.m_vecCalls, (std::vector<std::string>{"show 2", "dialog", "refresh"}));

    // An id the unit cannot take asks nothing of the application.
    services.m_vecCalls.clear();
    // After the move, slot 0 has no unit and 0 is its own id, so the request is refused before the
    // application is asked for anything.
    m_pController->setDeviceInstanceID(0);
    EXPECT_TRUE(services.m_vecCalls.empty());
}

TEST_F(InstanceIdChangeTest, ClosingTheDialogStillLeavesTheSlotWithoutTheUnit)
{
    // The user closes the dialog before unplugging the unit.
    m_pController->setDeviceInstanceID(3);

    EXPECT_EQ(m_vecDialogModes, std::vector<int>{VX::IMultiInstanceDialog::eModeNameChanged});
    EXPECT_FALSE(m_pInstance->hasFocus());
    EXPECT_FALSE(m_pInstance->getController()->hasConnection());
    // The id was sent to the unit although the dialog was closed early, so closing it does not
    // cancel the move.
    EXPECT_TRUE(waitForRequests("S0", VX::HWL2::eMsgSetDeviceId, 1));

    // Unplugged later, its removal still reaches the master.
    m_pMaster->onDeviceRemoved("S0");
    // The removal goes by the unit's name, so it works even though slot 0 has already given up its
    // connection.
    EXPECT_TRUE(m_pMaster->getConnectedDevices().empty());
}

} // namespace EditorControllerTests
