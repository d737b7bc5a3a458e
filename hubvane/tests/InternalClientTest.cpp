// The in-process connection and the built-in clients: mapping, sleep mode and instance selection.
#include "ControllerFixture.h"
#include "InstanceListServer.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/InstanceModeClient.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgControlEvents.h"

#include <atomic>
#include <map>
#include <thread>

namespace InternalClientTests
{

using namespace ControllerFixtureHelpers;
using namespace VX::HWL2;
using SERVER::InstanceModeClient;
using SERVER::MappingClient;
using SERVER::SleepModeClient;
using VX::HBV1::TESTING::TestInstanceThread;
using ControllerBase = VX::HWL2::SERVER::ControllerBase;

/// A one-word record: `code` with `value` at +16.
class Word : public SimpleMessage<32>
{
public:
    // The value ends up at offset 16 with a size argument of 8. A record with a second word at 20
    // needs 12, as the property update in the instance list test shows.
    Word(std::uint32_t code, std::uint32_t value) : SimpleMessage<32>(code, 8) { writeU32(16, value); }
};

// The first record holds the client inside its callback, so nothing drains the ring while 300 more
// are sent. The ring keeps 0 to 255 and the other 44 are lost, which makes 257 deliveries together
// with the first record.
TEST(InternalConnectionTest, AQueuedClientGetsTheFirst256OfWhatWaitsInOrder)
{
    auto client = std::make_shared<RecordingClient>(kPrimary, "Blocked");
    // The last argument selects the delivery: 1 queues the records for another thread, 0 calls the
    // client within the send, and with 7 a send is refused.
    InternalConnection connection("internal", client, 1);
    connection.setServerCallback({});
    client->block();
    // 1000 lies outside the 0 to 299 sent later, so the blocked record can't be mistaken for a
    // queued one.
    Word first(eMsgPing, 1000);
    ASSERT_TRUE(connection.sendMessage(first));
    // The first record must have left the ring before the loop starts. If it still held a place,
    // the last value kept would be 254 and the expected list below would not match.
    ASSERT_TRUE(eventually([&] { return client->isBlocked(); }));

    for (std::uint32_t i = 0; i < 300; ++i)
    {
        // A sender can't learn from the result that its record was dropped: 256 to 299 report
        // success as well.
        Word message(eMsgPing, i);
        EXPECT_TRUE(connection.sendMessage(message)) << "also when the ring is full";
    }
    client->release();
    // Delivery runs on the connection's thread, so the count is polled rather than read once after
    // the release.
    ASSERT_TRUE(eventually([&] { return client->getMessageCount() == 257; }));
    std::vector<std::uint32_t> expected{1000};
    for (std::uint32_t i = 0; i < 256; ++i)
        expected.push_back(i);
    EXPECT_EQ(client->getWords(makeMessageCode("@@")), expected);
    // The count is taken again after the reset to show that the 44 surplus records were not merely
    // late.
    connection.reset();
    EXPECT_EQ(client->getMessageCount(), 257u) << "the rest was dropped";
}

// Four threads send 60 records each, 240 in total. That is below the 256 the ring holds, so none
// may be lost even if the client handles nothing until the last one is sent.
TEST(InternalConnectionTest, SeveralSendersLoseNothingAndKeepTheirOwnOrder)
{
    auto client = std::make_shared<RecordingClient>(kPrimary, "Queued");
    InternalConnection connection("internal", client, 1);
    connection.setServerCallback({});
    constexpr std::uint32_t kSenders = 4, kEach = 60;
    std::vector<std::thread> senders;
    for (std::uint32_t sender = 0; sender < kSenders; ++sender)
        senders.emplace_back(
            [&, sender]
            {
                for (std::uint32_t i = 0; i < kEach; ++i)
                {
                    // The sender goes into the upper 16 bits and its running number into the lower
                    // ones: sender 2 with number 5 gives 131077. The check at the end takes the
                    // two apart again.
                    Word message(eMsgPing, sender << 16 | i);
                    connection.sendMessage(message);
                }
            });
    // The threads use the connection and the client by reference, so they are joined before
    // anything else is checked.
    for (auto& thread : senders)
        thread.join();
    ASSERT_TRUE(eventually([&] { return client->getMessageCount() == kSenders * kEach; }));
    // One counter per sender. The order between senders is left open, but within one sender the
    // numbers must come as 0, 1, 2 and so on; a missing, repeated or swapped record breaks the
    // comparison.
    std::vector<std::uint32_t> next(kSenders, 0);
    for (std::uint32_t value : client->getWords(makeMessageCode("@@")))
        EXPECT_EQ(value & 0xFFFF, next[value >> 16]++);
}

// Covers the refusals (a payload too short, an unsupported kind of connection, a connection
// already reset) and the direct delivery between them.
TEST(InternalConnectionTest, RefusesRecordsWithoutTypeAndSendsDirectlyOnTheCallersThread)
{
    auto client = std::make_shared<RecordingClient>(kPrimary, "Direct");
    InternalConnection direct("internal", client, 0);
    Word shortRecord(eMsgPing, 1);
    // Three bytes can't hold a 32-bit message type, so the record is refused before it reaches the
    // client.
    shortRecord.setPayloadSize(3);
    EXPECT_FALSE(direct.sendMessage(shortRecord));
    Word message(eMsgPing, 2);
    EXPECT_TRUE(direct.sendMessage(message));
    // The count is read without waiting, which is right only because a direct connection calls the
    // client inside sendMessage. It also shows that the short record did not arrive.
    EXPECT_EQ(client->getMessageCount(), 1u) << "delivered before the send returned";

    InternalConnection other("internal", client, 7);
    EXPECT_FALSE(other.sendMessage(message));
    // The same record was accepted before the reset, so the refusal afterwards comes from the
    // connection's state and not from the record.
    direct.reset();
    EXPECT_FALSE(direct.isConnected());
    EXPECT_FALSE(direct.sendMessage(message));
}

/// A sleep client that counts how often it left sleep mode.
class CountingSleepClient : public SleepModeClient
{
public:
    using SleepModeClient::SleepModeClient;
    int m_nLeft = 0;

protected:
    // The base method is not called, so leaving sleep mode has no effect here beyond the count.
    void leaveSleepMode() override { ++m_nLeft; }
};

// The focus comes first and the device second. The LEDs may go dark only once both are known, so
// the level is checked after each of the two records.
TEST(SleepModeClientTest, DarkensTheDeviceWhenItArrivesWhileTheClientHoldsTheFocus)
{
    auto handle = VX::HWL2::SERVER::makeController<TestServerController>("Test Model");
    TestServerController& controller = *handle;
    ASSERT_TRUE(controller.connect(1));
    // A level other than 0 is needed for the darkening to show: LED 2 stays at 50 after the focus
    // and drops to 0 when the device arrives.
    controller.setLEDLevelByte(2, 50);
    CountingSleepClient client(&controller);
    EXPECT_EQ(client.getProperties().m_nClientType, eClientRoleSleep);
    EXPECT_EQ(client.getProperties().m_strName, "Sleep Mode");

    Word focus(eMsgFocusState, kTrue);
    client.onMessage(focus);
    EXPECT_EQ(controller.getLEDLevels()[2], 50) << "no device known yet";
    Word present(eMsgDeviceState, kTrue);
    client.onMessage(present);
    EXPECT_EQ(controller.getLEDLevels()[2], 0);
    EXPECT_EQ(controller.getLEDUpdates(), std::vector<bool>{true});

    Word lost(eMsgFocusState, 0);
    // Losing the focus is enough to leave sleep mode, although the device is still reported as
    // present.
    client.onMessage(lost);
    EXPECT_EQ(client.m_nLeft, 1);
}

/// A map handler that notes what its focus and device reports ask of it, and how long its file work may
/// wait for another program's configuration lock meanwhile.
class NotingMapHandler : public TESTING::TestMapHandler
{
public:
    using TestMapHandler::TestMapHandler;
    // Both overrides note the wait budget before they call the base class, so the value is the one
    // in force when the client made the call.
    void onFocusEvent(bool focus) override
    {
        m_vecCalls.push_back(focus ? "focus" : "nofocus");
        m_vecBudgets.push_back(ConfigurationLock::getWaitBudgetMs());
        TestMapHandler::onFocusEvent(focus);
    }
    void onDeviceEvent(bool present) override
    {
        m_vecCalls.push_back(present ? "present" : "gone");
        m_vecBudgets.push_back(ConfigurationLock::getWaitBudgetMs());
        TestMapHandler::onDeviceEvent(present);
    }
    std::vector<std::string> m_vecCalls;
    std::vector<unsigned> m_vecBudgets;
};

// Four records lead to six calls. The arrival of the device is followed by the focus once more,
// and its departure is preceded by the loss of the focus, so the handler does not keep the focus
// on a device that is gone.
TEST(MappingClientTest, FocusAndDeviceReportsReachTheHandlerWithABoundedLockWait)
{
    auto handle = VX::HWL2::SERVER::makeController<TestServerController>("Test Model");
    TestServerController& controller = *handle;
    auto handler = VX::HWL2::MapHandler::make<NotingMapHandler>(&controller);
    // The pointer is taken before the handle moves into the client. From then on the client owns
    // the handler, and the pointer is good only as long as the client keeps it.
    NotingMapHandler* noted = handler.get();
    MappingClient client(std::move(handler));
    EXPECT_TRUE(noted->runsInService());
    EXPECT_EQ(client.getProperties().m_nClientType, eClientRoleServiceMapping);
    EXPECT_EQ(client.getProperties().m_nFlags, 2u);
    EXPECT_EQ(client.getProperties().m_strName, "MIDI Mapping");

    for (auto message : {std::pair{eMsgFocusState, kTrue}, std::pair{eMsgDeviceState, kTrue},
                         std::pair{eMsgDeviceState, 0u}, std::pair{eMsgFocusState, 0u}})
    {
        Word record(message.first, message.second);
        client.onMessage(record);
    }
    EXPECT_EQ(noted->m_vecCalls,
              (std::vector<std::string>{"focus", "present", "focus", "nofocus", "gone", "nofocus"}));
    for (unsigned budget : noted->m_vecBudgets)
        EXPECT_LE(budget, ConfigurationLock::s_nShortWaitBudgetMs)
            << "never the full wait under the focus lock";
    // The short budget must end with the client's call; otherwise later file work on this thread
    // would give up too early.
    EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), ConfigurationLock::s_nWaitBudgetMs);
}

TEST(MappingClientTest, EventsReachTheMapHandler)
{
    auto handle = VX::HWL2::SERVER::makeController<TestServerController>("Test Model");
    TestServerController& controller = *handle;
    auto handler = VX::HWL2::MapHandler::make<TESTING::TestMapHandler>(&controller);
    TESTING::TestMapHandler* test = handler.get();
    test->setActive(true, true);
    MappingClient client(std::move(handler));
    // The test compares with the value found beforehand, so it doesn't depend on what the handler
    // starts with.
    const unsigned before = test->getLastProcessedControl();
    ControlEventsRecord<MsgSwitchesChanged> record(Timestamp::now());
    record.addEntry({3, 1});
    client.onMessage(record);
    EXPECT_NE(test->getLastProcessedControl(), before);
}

/// An instance client whose requests a table answers: the controller's clients by index, their names.
class InstanceListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The raw pointer is kept because the client takes over the thread in the next step. The
        // table is attached last, before a test sends anything, so the client's first request
        // already finds an answer.
        auto thread = ControllerUpdateThread::make<TestInstanceThread>(&m_aController);
        m_pThread = thread.get();
        m_pClient = std::make_unique<InstanceModeClient>(&m_aController, std::move(thread));
        m_aServer.serve(*m_pClient);
    }
    // Members are destroyed in reverse order, so the server would go before the client whose
    // callback points to it. Ending the client here prevents that; m_pThread must not be used
    // afterwards.
    void TearDown() override { m_pClient.reset(); }

    std::shared_ptr<TestServerController> m_pController =
        VX::HWL2::SERVER::makeController<TestServerController>("Test Model");
    TestServerController& m_aController = *m_pController;
    TestInstanceThread* m_pThread = nullptr;
    std::unique_ptr<InstanceModeClient> m_pClient;
    HubvaneTest::InstanceListServer m_aServer;
    // Short names for the server's two tables. They refer into m_aServer and so stay declared
    // below it.
    std::vector<std::pair<std::uint32_t, std::string>>& m_vecClients = m_aServer.m_vecClients;
    std::vector<std::uint32_t>& m_vecSelections = m_aServer.m_vecSelections;
};

// The table is deliberately unsorted and mixes three built-in clients with three applications. The
// list must hold 3, 5 and 7 in that order, with the names moved along with their ids.
TEST_F(InstanceListTest, ListsTheApplicationsByClientIdWithoutTheBuiltInClients)
{
    m_vecClients = {{1, "MIDI Mapping"}, {7, "Seven"}, {3, "Three"},
                    {9, "Sleep Mode"},   {5, "Five"},  {2, "Instance"}};
    m_pThread->updateInstances();
    const auto list = m_pThread->getInstanceListCopy();
    ASSERT_EQ(list.m_nCount, 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(list.m_aValues, list.m_aValues + 3),
              (std::vector<std::uint32_t>{3, 5, 7}));
    EXPECT_STREQ(list.m_aRows[0], "Three");
    EXPECT_STREQ(list.m_aRows[2], "Seven");
    EXPECT_EQ(list.m_nHighlighted, 0u);
    EXPECT_EQ(m_pThread->getUpdateCount(), 1);

    // The encoder moves the highlight; a press hands the focus to the highlighted application.
    auto encoders = std::make_unique<ControlEventsRecord<MsgEncodersChanged>>(Timestamp::now());
    // The highlight starts at row 0, client 3. One step of the encoder moves it to row 1, client
    // 5, and that is what the press below selects.
    encoders->addEntry({0, 1});
    m_pClient->onMessage(*encoders);
    auto press = std::make_unique<ControlEventsRecord<MsgSwitchesChanged>>(Timestamp::now());
    press->addEntry({4, 1});
    m_pClient->onMessage(*press);
    // The request carries the client id 5, whereas m_nCurrent holds the row, 1.
    EXPECT_EQ(m_vecSelections, std::vector<std::uint32_t>{5});
    EXPECT_EQ(m_pThread->getInstanceListCopy().m_nCurrent, 1u);
}

// The screen thread needs both the focus and the device: it is still off after the first record,
// runs after the second, and stops when the focus goes.
TEST_F(InstanceListTest, RunsItsScreenOnlyWhileFocusedAndPresent)
{
    m_vecClients = {{4, "Editor"}};
    Word focus(eMsgFocusState, kTrue);
    m_pClient->onMessage(focus);
    EXPECT_FALSE(m_pThread->isStarted());
    Word present(eMsgDeviceState, kTrue);
    m_pClient->onMessage(present);
    EXPECT_TRUE(m_pThread->isStarted());
    EXPECT_TRUE(eventually([&] { return m_pThread->getDrawCount() > 0; }));
    // The test never calls updateInstances here; the list was filled when the screen started.
    EXPECT_EQ(m_pThread->getInstanceListCopy().m_nCount, 1u);

    m_vecClients.push_back({6, "Host"});
    // Two words follow, the property at 16 and its value at 20, hence the size of 12.
    SimpleMessage<32> update(eMsgUIntPropertyChanged, 12);
    update.writeU32(16, PropertyId::s_nInstanceList);
    update.writeU32(20, PropertyId::s_nInstanceListUpdated);
    m_pClient->onMessage(update);
    // Read without waiting: the client rebuilds its list before onMessage returns.
    EXPECT_EQ(m_pThread->getInstanceListCopy().m_nCount, 2u);

    Word lost(eMsgFocusState, 0);
    m_pClient->onMessage(lost);
    EXPECT_FALSE(m_pThread->isStarted());
}

using BuiltInClientTest = ControllerFixture;

TEST_F(BuiltInClientTest, TheInstanceClientListsApplicationsAndHandsTheFocusOver)
{
    // With queued communication the clients work on their own threads, so the effects on them are
    // awaited further down instead of being read at once.
    start({true, ControllerBase::eCommunicationQueued, false, true});
    auto editor = addClient(kPrimary, "Editor");
    auto host = addClient(kMidiRole, "Host");
    m_pController->chooseNewFocusClient(ControllerBase::eModeInstance, true);
    ASSERT_EQ(focusName(), "Instance");
    TestInstanceThread& thread = *m_pController->getTestInstanceThread();
    // Built on the client's own thread, through the requests every client sends.
    ASSERT_TRUE(eventually([&] { return thread.getInstanceListCopy().m_nCount == 2 && thread.isStarted(); }));
    EXPECT_STREQ(thread.getInstanceListCopy().m_aRows[0], "Editor");
    EXPECT_STREQ(thread.getInstanceListCopy().m_aRows[1], "Host");

    // A new application shows up in the list.
    auto late = addClient(kPrimary, "Late");
    m_pServer->onControllerInstancesChanged(m_pController.get());
    ASSERT_TRUE(eventually([&] { return thread.getInstanceListCopy().m_nCount == 3; }));

    // A button press reaches the instance client as the focus client and selects the highlighted entry.
    ControlEventsRecord<MsgSwitchesChanged> press(Timestamp::now());
    // The highlight is still on the first row after the list has grown to three, so the press
    // picks "Editor".
    press.addEntry({0, 1});
    m_pController->onSwitchEvents(press);
    EXPECT_TRUE(eventually([&] { return focusName() == "Editor"; }));
    EXPECT_EQ(m_pController->getDeviceMode(), kApp);
    EXPECT_TRUE(eventually([&] { return !thread.isStarted(); })) << "the screen stops with the focus";
}

/// A screen that counts its passes and its draws: the screen of a built-in client that still takes the
/// device for its own, as the mapping client's does until its delivery thread gets to the focus loss.
class CountingScreen : public ControllerUpdateThread
{
public:
    explicit CountingScreen(ControllerBase* controller) : ControllerUpdateThread(controller) {}
    int draws() const { return m_nDraws.load(); }
    int passes() const { return m_nPasses.load(); }
    /// Asks for a frame of all displays and waits until the pass ran; false when it never did.
    bool pass()
    {
        // Read before the worker is woken. A quick pass could otherwise be counted already, and
        // the wait would run its full ten seconds and fail.
        const int before = passes();
        invalidateDisplays(0);
        performPendingUpdates();
        return VX::GP::Testing::waitUntil([&] { return passes() > before; }, 10s);
    }

protected:
    void onThreadStarted() override {}
    // Counts the frames the base class lets through. A pass that holds its frame back raises
    // m_nPasses but not this counter, and the test below relies on that difference.
    void drawDisplays(std::uint32_t) override { ++m_nDraws; }
    void onThreadDoIdleTasks() override { ++m_nPasses; }

private:
    // Raised on the worker and read by the test's thread, therefore atomic.
    std::atomic<int> m_nDraws{0};
    std::atomic<int> m_nPasses{0};
};

// The mapping screen draws once while it has the device, runs a pass without drawing while the
// instance list has it, and draws a second time after the mode is switched back.
TEST_F(BuiltInClientTest, AScreenWhoseClientLostTheFocusDrawsNothingOverTheNextHoldersScreen)
{
    start({true, ControllerBase::eCommunicationQueued, false, true});
    m_pController->chooseNewFocusClient(ControllerBase::eModeMidi, true);
    ASSERT_EQ(focusName(), "MIDI Mapping");
    auto mapping = ControllerUpdateThread::make<CountingScreen>(m_pController.get());
    mapping->onControllerAvailable(true);
    ASSERT_TRUE(mapping->pass());
    ASSERT_EQ(mapping->draws(), 1);

    // Shift and "Step": the instance list takes the device and draws. The mapping screen is not stopped
    // yet, and its frame comes after the list's first one.
    m_pController->chooseNewFocusClient(ControllerBase::eModeInstance, true);
    ASSERT_EQ(focusName(), "Instance");
    TestInstanceThread& list = *m_pController->getTestInstanceThread();
    // Waiting for the list's first frame fixes the order: the mapping screen's next pass surely
    // comes after it.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return list.getDrawCount() >= 1; }, 10s));
    // The pass has to take place. Without this check an unchanged draw count could also mean that
    // the worker never woke.
    ASSERT_TRUE(mapping->pass());
    EXPECT_EQ(mapping->draws(), 1) << "the mapping screen drew over the instance list";
    // Compared with the count at this moment, since the list may have drawn more than once by now.
    const int listDraws = list.getDrawCount();
    list.invalidateDisplays(0);
    list.performPendingUpdates();
    EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return list.getDrawCount() > listDraws; }, 10s))
        << "the holder's screen still draws";

    // Back to MIDI mode: the mapping client is told the device is its own again, and its screen draws,
    // though it never stopped.
    m_pController->toggleMode();
    ASSERT_EQ(focusName(), "MIDI Mapping");
    // The thread is still running, so this call doesn't start it; it tells the screen that the
    // device is its own again.
    mapping->onControllerAvailable(true);
    ASSERT_TRUE(mapping->pass());
    EXPECT_EQ(mapping->draws(), 2);
}

} // namespace InternalClientTests
