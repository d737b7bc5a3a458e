// Device modes, focus and lifecycle of the service controller base, driven through its real client manager.
#include "ControllerFixture.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hbv1/testing/PortClient.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/MessagePort.h"

#include "vx/hwl2/MsgControlEvents.h"
#include <unistd.h>

namespace ControllerFocusTests
{

using namespace ControllerFixtureHelpers;
using VX::HWL2::eMsgDeviceState;
using VX::HWL2::eMsgFocusState;
using VX::HWL2::eMsgReleaseController;
using VX::HWL2::eMsgRequestController;
using VX::HWL2::eMsgUIntPropertyChanged;

// The reason a client gives when it asks for the device. The tests below show kUser taking it in
// cases where the other two leave it with its holder.
constexpr std::uint32_t kStart = VX::HWL2::eControllerRequestStartup;
constexpr std::uint32_t kInstRequest = VX::HWL2::eControllerRequestInstance;
constexpr std::uint32_t kUser = VX::HWL2::eControllerRequestUser;

using ControllerFocusTest = ControllerFixture;

TEST_F(ControllerFocusTest, OnlyTheMappingClientGivesMidiMode)
{
    // The startup mode is application mode, but no application is in the list. The choice falls
    // back to the mapping client, and the device mode follows that client.
    start({});
    EXPECT_EQ(m_pController->getDeviceMode(), kMidi);
    EXPECT_EQ(focusName(), "MIDI Mapping");
    EXPECT_TRUE(eventually([&] { return handler().hasFocus() && handler().isDevicePresent(); }));
}

TEST_F(ControllerFocusTest, ApplicationTakesTheDeviceAndGivesItBackWhenItsConnectionDies)
{
    start({});
    auto app = addClient(kPrimary, "Editor");
    ASSERT_TRUE(eventually([&] { return handler().hasFocus(); }));
    // Drops the hooks recorded during startup, so that front() below is the first hook of this
    // acquisition.
    m_pController->clearRecords();

    Request acquire(eMsgRequestController, {kStart});
    ASSERT_TRUE(app->request(acquire));
    EXPECT_EQ(app->getWords(eMsgFocusState), std::vector<std::uint32_t>{kTrue});
    EXPECT_TRUE(eventually([&] { return !handler().hasFocus(); })) << "the mapping client got 'CN' 0";
    EXPECT_EQ(askWord(*app, VX::HWL2::eMsgGetDeviceMode, {}), kApp);
    // The warning hook has to come before any other recorded step of the switch.
    EXPECT_EQ(m_pController->getHooks().front(), "willChange:APP");

    // Plays the loss of a connection by handing the entry straight to the server, without a
    // release request from the client.
    m_pServer->onConnectionDropped(entryOf("Editor"));
    // Both conditions are waited for together, since the mode alone does not prove that the
    // mapping handler has its focus back.
    EXPECT_TRUE(eventually([&] { return m_pController->getDeviceMode() == kMidi && handler().hasFocus(); }));
    EXPECT_EQ(focusName(), "MIDI Mapping");
}

TEST_F(ControllerFocusTest, MidiRoleInstanceDoesNotTakeTheDeviceFromAPrimaryApplication)
{
    start({});
    auto primary = addClient(kPrimary, "Editor");
    auto midi = addClient(kMidiRole, "Host");
    Request start(eMsgRequestController, {kStart});
    primary->request(start);
    Request inst(eMsgRequestController, {kInstRequest});
    // The reason matters here: the instance request leaves Editor in place, while the user request
    // from the same client moves the focus.
    midi->request(inst);
    EXPECT_EQ(focusName(), "Editor");
    // With a request of the user it does.
    Request user(eMsgRequestController, {kUser});
    midi->request(user);
    EXPECT_EQ(focusName(), "Host");
    // The mode comes from the new focus client's role, so it changes from application to MIDI mode
    // along with the focus.
    EXPECT_EQ(m_pController->getDeviceMode(), kMidi);
}

// One reason word and whether it should move the focus away from the instance client.
struct InstanceAcquireCase
{
    const char* label;
    std::uint32_t request;
    bool moves;
};

// ControllerFixture already derives from testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class InstanceModeAcquireTest : public ControllerFixture,
                                public testing::WithParamInterface<InstanceAcquireCase>
{
};

TEST_P(InstanceModeAcquireTest, OnlyAUserRequestMovesTheFocus)
{
    start({true, ControllerBase::eCommunicationQueued, false, true});
    auto app = addClient(kPrimary, "Editor");
    // Joining the list does not give Editor the focus. The choice is made explicitly here so that
    // each case starts from the instance client.
    m_pController->chooseNewFocusClient(ControllerBase::eModeInstance, true);
    ASSERT_EQ(focusName(), "Instance");
    ASSERT_EQ(m_pController->getDeviceMode(), kInst);

    Request acquire(eMsgRequestController, {GetParam().request});
    // The call returns true even when the focus stays where it was, so a refusal can be seen only
    // in the focus and the mode.
    EXPECT_TRUE(app->request(acquire));
    EXPECT_EQ(focusName(), GetParam().moves ? "Editor" : "Instance");
    EXPECT_EQ(m_pController->getDeviceMode(), GetParam().moves ? kApp : kInst);
}

// The label becomes the end of the test name, for example "user", so labels must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Requests, InstanceModeAcquireTest,
                         testing::Values(InstanceAcquireCase{"strt", kStart, false},
                                         InstanceAcquireCase{"inst", kInstRequest, false},
                                         InstanceAcquireCase{"user", kUser, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ControllerFocusTest, ReleaseInItsOwnModeKeepsTheFocusAndAnnouncesItAgain)
{
    start({});
    auto app = addClient(kPrimary, "Editor");
    Request acquire(eMsgRequestController, {kStart});
    app->request(acquire);
    Request release(eMsgReleaseController, {});
    EXPECT_TRUE(app->request(release));
    EXPECT_EQ(focusName(), "Editor");
    // The first kTrue answers the acquisition and the second comes from the release. There is no 0
    // between them, so the client is not told that it lost the focus.
    EXPECT_EQ(app->getWords(eMsgFocusState), (std::vector<std::uint32_t>{kTrue, kTrue}));
    // It went to the back: the next choice for its mode passes over it.
    EXPECT_EQ(m_pServer->getClientList().back()->m_aProperties.m_strName, "Editor");
}

// The focus goes from Sleep Mode to First, then to Second, and back to First. Having acquired the
// device before counts for more than being the built-in client that held it at the start.
TEST_F(ControllerFocusTest, AnEarlierAcquirerWinsOverTheSleepClientWhenTheFocusClientLeaves)
{
    start({false, ControllerBase::eCommunicationDirect, true, false});
    ASSERT_EQ(focusName(), "Sleep Mode");
    auto first = addClient(kPrimary, "First");
    auto second = addClient(kPrimary, "Second");
    Request acquire(eMsgRequestController, {kStart});
    first->request(acquire);
    second->request(acquire);
    ASSERT_EQ(focusName(), "Second");

    m_pServer->removeControllerClient(m_pController.get(), keyOf("Second"));
    EXPECT_EQ(focusName(), "First");
    EXPECT_EQ(m_pController->getDeviceMode(), kApp);
}

TEST_F(ControllerFocusTest, WithoutAnyClientOfTheModeTheFocusFallsBackToMidiRoleThenMapping)
{
    start({});
    auto midi = addClient(kMidiRole, "Host");
    // 'APP ' finds no application: a MIDI-role client comes before the mapping client.
    m_pController->setDeviceMode(kApp);
    EXPECT_EQ(focusName(), "Host");
    // Application mode was asked for, but the mode that results is the one of the client that was
    // found.
    EXPECT_EQ(m_pController->getDeviceMode(), kMidi);

    m_pServer->removeControllerClient(m_pController.get(), keyOf("Host"));
    EXPECT_EQ(focusName(), "MIDI Mapping");
}

// A new startup mode is stored for later choices and does not push out an application that holds
// the device. Compare the next test, where a built-in client holds it.
TEST_F(ControllerFocusTest, StartupModeChangeLeavesAnApplicationInPlaceAndIsSaved)
{
    start({false, ControllerBase::eCommunicationDirect, true, false});
    auto app = addClient(kPrimary, "Editor");
    Request acquire(eMsgRequestController, {kStart});
    app->request(acquire);
    // Without this the hooks of the acquisition would be in the list compared below.
    m_pController->clearRecords();

    m_pController->setStartupMode(ControllerBase::eModeMidi);
    EXPECT_EQ(m_pController->getStartupMode(), kMidi);
    EXPECT_EQ(focusName(), "Editor");
    // The exact comparison also proves that no mode change was started: a willChange entry would
    // make it fail.
    EXPECT_EQ(m_pController->getHooks(), std::vector<std::string>{"savePrefs"});
}

TEST_F(ControllerFocusTest, StartupModeChangeMovesABuiltInClient)
{
    start({true, ControllerBase::eCommunicationQueued, true, false});
    ASSERT_EQ(focusName(), "Sleep Mode");
    // Sleep Mode holds the focus here, so the new startup mode takes effect at once and the
    // mapping client replaces it.
    m_pController->setStartupMode(ControllerBase::eModeMidi);
    EXPECT_EQ(focusName(), "MIDI Mapping");
    EXPECT_EQ(m_pController->getDeviceMode(), kMidi);
}

TEST_F(ControllerFocusTest, ConnectAnnouncesTheDeviceOnlyWhenItWorked)
{
    // The controller stays unconnected, so the connect calls below are the first ones and the
    // client has seen no device state yet.
    start({false, ControllerBase::eCommunicationDirect, true, false}, false);
    auto app = addClient(kPrimary, "Editor");

    m_pController->setConnectResult(false, "X");
    EXPECT_FALSE(m_pController->connect(1));
    m_pController->setConnectResult(true, "");
    EXPECT_FALSE(m_pController->connect(1)) << "no serial number";
    EXPECT_FALSE(m_pController->isConnected());
    // Neither failed attempt may reach the clients, not even as a 0.
    EXPECT_TRUE(app->getWords(eMsgDeviceState).empty());

    m_pController->clearRecords();
    m_pController->setConnectResult(true, "SN-9");
    EXPECT_TRUE(m_pController->connect(1));
    EXPECT_EQ(app->getWords(eMsgDeviceState), std::vector<std::uint32_t>{kTrue});
    // The order counts: the device is opened first, then its data is read, and the preferences are
    // loaded last.
    EXPECT_EQ(m_pController->getHooks(),
              (std::vector<std::string>{"connectDevice", "readData", "loadPrefs"}));

    m_pController->disconnect();
    // The client's record has not been cleared, so it holds the earlier kTrue followed by the 0 of
    // the disconnect.
    EXPECT_EQ(app->getWords(eMsgDeviceState), (std::vector<std::uint32_t>{kTrue, 0}));
    EXPECT_FALSE(m_pController->isConnected());
}

TEST_F(ControllerFocusTest, ModeTraceWordings)
{
    start({true, ControllerBase::eCommunicationQueued, true, true});
    // The trace mode is static and so shared by the whole process. The scoped object is made
    // before the mode is changed.
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
    ASSERT_EQ(m_pController->getDeviceMode(), kApp);

    // Capturing starts after start has run, so the lines of the setup are not searched.
    testing::internal::CaptureStderr();
    m_pController->toggleMode();
    m_pController->toggleMode();
    m_pController->chooseNewFocusClient(ControllerBase::eModeInstance, true);
    m_pController->toggleMode();
    m_pController->chooseNewFocusClient(ControllerBase::eModeInstance, true);
    m_pController->disconnect();
    const std::string out = testing::internal::GetCapturedStderr();

    const std::string prefix = "HWL.Server.Device: Switched Test Model (TEST-1) to ";
    const std::vector<std::string> expected = {prefix + "Mapping mode", prefix + "Server mode",
                                               prefix + "Server mode", prefix + "Server mode",
                                               "HWL.Server.Device: Test Model (TEST-1) removed"};
    std::size_t position = 0;
    for (const std::string& line : expected)
    {
        // Each search begins where the last match ended. The expected lines must therefore appear
        // in this order, and the repeated "Server mode" lines need separate matches, but other
        // lines may stand between them.
        const std::size_t found = out.find(line, position);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << out;
        position = found + line.size();
    }
    // Instance mode has a name of its own here, although none of the expected switch lines uses
    // it.
    EXPECT_STREQ(ControllerBase::getModeName(ControllerBase::eModeInstance), "Instance mode");
}

TEST_F(ControllerFocusTest, ResumeAnnouncesTheFocusAgainAndSleepTurnsTheLEDsOff)
{
    start({false, ControllerBase::eCommunicationDirect, true, false});
    ASSERT_EQ(focusName(), "Sleep Mode");
    // LED 3 is a probe. Its 40 must survive suspend and turn to 0 on resume, which shows that the
    // sleep client was given the focus again; its name alone could not, being the same before and
    // after.
    m_pController->setLEDLevelByte(3, 40);
    m_pController->suspend();
    EXPECT_EQ(m_pController->getLEDLevels()[3], 40) << "suspend leaves the focus alone";
    m_pController->resume();
    EXPECT_EQ(focusName(), "Sleep Mode");
    EXPECT_EQ(m_pController->getLEDLevels()[3], 0) << "the sleep client entered sleep mode again";
}

TEST_F(ControllerFocusTest, EventsGoToTheFocusClientButNeverToTheSleepClient)
{
    start({false, ControllerBase::eCommunicationDirect, true, false});
    auto app = addClient(kPrimary, "Editor");
    VX::HWL2::ControlEventsRecord<VX::HWL2::MsgSwitchesChanged> record(VX::HWL2::Timestamp::now());
    record.addEntry({2, 1});
    m_pController->onSwitchEvents(record);
    // The application is connected but lacks the focus, and the sleep client that has it is passed
    // over, so the event goes to nobody in this test.
    EXPECT_EQ(app->getMessageCount(), 0u);

    Request acquire(eMsgRequestController, {kStart});
    app->request(acquire);
    m_pController->onSwitchEvents(record);
    // The same record is sent twice, yet the switch number 2 appears once: the event from before
    // the acquisition was not kept for later delivery.
    EXPECT_EQ(app->getWords(VX::HWL2::MsgSwitchesChanged::s_nCode, 28), std::vector<std::uint32_t>{2});
}

TEST_F(ControllerFocusTest, TransportClientIsActivatedWhenAnApplicationAsksForTransportProcessing)
{
    start({false, ControllerBase::eCommunicationDirect, true, false});
    auto host = addClient(kMidiRole, "Host");
    auto app = addClient(kPrimary, "Editor");
    // The first MIDI-role or mapping client becomes the transport client when the transport is enabled.
    m_pController->setMIDITransportEnabled(true);
    EXPECT_EQ(m_pController->getTransportClientKey(), keyOf("Host"));
    // Having a transport client is not enough. Processing starts once the focus client has asked
    // for it.
    EXPECT_FALSE(m_pController->needsTransportProcessing());

    // The kind is set before the device is acquired, so the controller already knows it when
    // Editor gets the focus.
    Request kind(VX::HWL2::eMsgSetClientKind, {1});
    app->request(kind);
    Request acquire(eMsgRequestController, {kStart});
    app->request(acquire);
    EXPECT_TRUE(m_pController->needsTransportProcessing());
    EXPECT_EQ(host->getWords(eMsgUIntPropertyChanged, 16),
              std::vector<std::uint32_t>{VX::HWL2::PropertyId::s_nTransportProcessing});
    // Offset 16 holds the property and offset 20 its new value. One element in each list means
    // that the host was told exactly once.
    EXPECT_EQ(host->getWords(eMsgUIntPropertyChanged, 20), std::vector<std::uint32_t>{1});

    // The transport client leaves: the next MIDI-role client takes its role.
    auto second = addClient(kMidiRole, "Second Host");
    m_pServer->removeControllerClient(m_pController.get(), keyOf("Host"));
    EXPECT_EQ(m_pController->getTransportClientKey(), keyOf("Second Host"));
    m_pController->setMIDITransportEnabled(false);
    EXPECT_EQ(m_pController->getTransportClientKey(), 0u);
}

TEST_F(ControllerFocusTest, AnApplicationThatNeverConfirmsItsConnectionLosesTheDevice)
{
    // Over the real ports: the application connects, takes the device and never sends '@C'.
    VX::GP::Testing::ScopedEnv prefix("VXHW_PORT_PREFIX", ("vxctl" + std::to_string(::getpid())).c_str());
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::enableGroup("HWL.Server.Client");
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    // Short enough to expire well within the 2 s that eventually waits. The value is static, so it
    // is set back to 5 s below for the tests that follow.
    VX::HBV1::IPCServer::setConfirmationTimeoutForTesting(300ms);
    auto devices = std::make_shared<VX::HBV1::TESTING::FakeDeviceManager>();
    // Built by hand instead of with start, because the device manager is needed again below to
    // register the model's class.
    m_pServer = VX::HBV1::IPCServer::make(devices);
    m_pController = VX::HWL2::SERVER::makeController<TestServerController>("Test Model");
    m_pController->init();
    m_pController->setClientManager(m_pServer.get());
    m_pController->registerInternalClientsFor(m_pController);
    ASSERT_TRUE(m_pController->connect(1));
    // The class number must match the one in the connect request, as that request is how the
    // client finds this controller.
    devices->setClass(0x1140, {true, "", m_pController, false, "TEST-1", {}});
    VX::HWL2::MessageReceivePort main("VXHWMainHandler");
    ASSERT_TRUE(main.create());
    // The receive callback gets its own shared pointer, which keeps the server alive for as long
    // as the callback exists.
    auto server = m_pServer;
    main.receiveEvents([server](std::uint64_t id, Message& message)
                       { return server->handleRequest(id, message, "IPC"); });

    testing::internal::CaptureStderr();
    HubvaneTest::ConnectRequest request(VX::HWL2::eMsgDeviceConnect, 0x1140, u"Silent", kPrimary);
    ASSERT_TRUE(HubvaneTest::send("VXHWMainHandler", request));
    ASSERT_EQ(request.getResult(), kTrue);
    // The port name comes from the connect reply, so it can be used only after the result has been
    // checked.
    ASSERT_TRUE(HubvaneTest::tell(request.getInPortName(), eMsgRequestController, kStart));
    const bool bTaken = eventually([&] { return focusName() == "Silent"; });
    // The mapping client also holds the focus before Silent arrives, so this wait would succeed at
    // once if bTaken were not required first.
    const bool bGiven = bTaken && eventually([&] { return focusName() == "MIDI Mapping"; });
    // The receive loop stops before the server shuts down, so that no further request is passed to
    // it. The outcomes are kept in variables and checked after this cleanup.
    main.stopReceiveLoop();
    m_pServer->shutdown();
    VX::HBV1::IPCServer::setConfirmationTimeoutForTesting(5s);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(bTaken);
    EXPECT_TRUE(bGiven) << "the focus moves on as for a client that left";
    EXPECT_EQ(m_pController->getDeviceMode(), kMidi);
    EXPECT_NE(out.find("No confirmation from VXHWTestModel"), std::string::npos) << out;
}

} // namespace ControllerFocusTests
