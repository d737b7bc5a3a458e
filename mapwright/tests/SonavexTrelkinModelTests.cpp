/*
 * Runs an instance model against a fake keyboard: the model's requests reach tKeyboard through the
 * service rig's client hook, and the tests check the recorded requests, the model's values, the
 * key zones and the selection signals. The basic fixture starts with no keyboard attached, and a
 * test attaches one when it needs it. The worker fixture adds a test clock and a Pacer, so the
 * device update thread moves on one granted pass at a time and submission times can be compared.
 * State that may be touched from two threads sits in atomics or behind the mutex of its owner.
 */
#include "UnitRig.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/Timer.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/testing/ScopedDataHome.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/SonavexTrelkinModels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace SonavexTrelkinModelTests
{
namespace
{

using VX::GP::makeFourCC;
using VX::HWL2::MapProperty;
using Model = VX::SonavexTrelkinInstanceModel;
using Zone = VX::HWL2::Sonavex::Trelkin::KeyZone;
namespace HWL2 = VX::HWL2;

// The client name the controller connects under; request lists are filtered by it, so other
// clients of the service are not counted.
constexpr char kSerial[] = "KB0001";

/// The four-character code of a text of four characters.
std::uint32_t code(const char* text)
{
    // Each char passes through uint8_t first, because a negative char would otherwise sign-extend
    // and set the bits of the letters before it. "Keys" gives 0x4B657973. Exactly four characters
    // are read, so a shorter text must not be passed.
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

// Checked while compiling: 0x02 in the top byte, then the letters from the highest byte down, 0x4D
// for 'M' and 0x59 for 'Y', with zero where there is no third letter.
static_assert(HWL2::makeMessageTypeWord(HWL2::eMsgReloadMapping) == 0x024D5900u, "'MY' type word");
static_assert(HWL2::makeMessageTypeWord(HWL2::eMsgSendMidiModeSettings) == 0x024D7344u, "'MsD' type word");
static_assert(HWL2::PropertyId::s_nReloadMapping == 0x4D4D6170u, "'MMap'");

/// What the fake keyboard answers, and when the submissions arrived (test clock ticks).
struct tKeyboard
{
    // Atomic so that a test can change it without m_mtx; the model keeps the version it read when
    // the keyboard became available, so a change shows only after a replug.
    std::atomic<std::uint32_t> m_nFirmware{72};
    std::atomic<std::uint32_t> m_nRevision{3};
    // Guards m_mapProperties and m_vecSubmitTicks, which the hook and the test both use.
    std::mutex m_mtx;
    /// Unsigned properties the keyboard answers; others fail.
    std::map<std::uint32_t, std::uint32_t> m_mapProperties{{makeFourCC("Keys"), 49},
                                                           {makeFourCC("RKey"), 36}};
    // One entry per eMsgReloadMapping request, in order of arrival.
    std::vector<std::uint64_t> m_vecSubmitTicks;

    void set(const char* name, std::uint32_t value)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_mapProperties[SonavexTrelkinModelTests::code(name)] = value;
    }

    // Returns true only once a reply has been written. Arguments start at offset 16: the version
    // replies overwrite that place, while a property reply leaves the property code at 16 and puts
    // its four bytes at 20.
    bool answer(HWL2::Message& message)
    {
        switch (message.getCode())
        {
        case HWL2::eMsgGetFirmwareVersion:
            message.writeU32(16, m_nFirmware.load());
            message.setReply(16, 4);
            return true;
        case HWL2::eMsgGetDeviceRevision:
            message.writeU32(16, m_nRevision.load());
            message.setReply(16, 4);
            return true;
        case HWL2::eMsgGetUIntProperty:
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            auto found = m_mapProperties.find(message.readU32(16));
            // A property not in the map counts as a failed read, which is how tests make the
            // keyboard refuse one.
            if (found == m_mapProperties.end())
                return false;
            message.writeU32(20, found->second);
            message.setReply(20, 4);
            return true;
        }
        case HWL2::eMsgReloadMapping:
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            // The arrival is recorded before the request is turned down, so tests count
            // submissions whether or not they are answered.
            m_vecSubmitTicks.push_back(VX::GP::Timer::getCurrentTicks());
            return false;
        }
        default:
            return false;
        }
    }
};

/// Paces the update thread: each pause waits until the test grants a pass (or the worker is asked to
/// end), then advances the clock by the pause.
class Pacer
{
public:
    // The hook captures this, so the Pacer must outlive the thread's last pause. It has to be
    // installed before the thread starts, or the first passes would run unpaced.
    explicit Pacer(VX::DeviceUpdateThread& thread) : m_rThread(thread)
    {
        thread.setPause([this](std::uint32_t ms) { pause(ms); });
    }

    // Grants add up, so one given before the worker reaches its pause is not lost. Worker and test
    // wait on the same condition variable, hence notify_all.
    void grant()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        ++m_nGranted;
        m_cv.notify_all();
    }
    /// Waits until the worker has entered `count` pauses.
    bool waitForPauses(unsigned count)
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        // The count runs from construction, not from this call. After five seconds the result is
        // false, so a stuck worker fails the test instead of hanging it.
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_nEntered >= count; });
    }
    unsigned entered()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_nEntered;
    }
    /// Grants one pass and waits until the worker is back in a pause.
    bool step()
    {
        // Read before the grant: afterwards the worker might already be in its next pause, and the
        // wait would then ask for one pause too many. The worker must be waiting in a pause when
        // this is called.
        const unsigned before = entered();
        grant();
        return waitForPauses(before + 1);
    }

private:
    void pause(std::uint32_t ms)
    {
        {
            // The inner block releases the mutex before the clock is moved, so the test can call
            // entered() or grant() meanwhile.
            std::unique_lock<std::mutex> lock(m_mtx);
            // Counted before waiting: seeing the count rise tells the test that the pass before
            // this pause has finished.
            ++m_nEntered;
            m_cv.notify_all();
            // The quit flag has no notification of its own: it is looked at every few milliseconds.
            while (m_nGranted == 0 && !m_rThread.isQuitRequested())
                m_cv.wait_for(lock, std::chrono::milliseconds(5));
            // The loop also ends on a quit request with no grant left; without this check the
            // unsigned count would wrap from 0 to its maximum and grant passes without end.
            if (m_nGranted > 0)
                --m_nGranted;
        }
        // The time moves after the grant, so the granted pass already sees the later clock.
        VX::GP::Timer::sleepMS(ms);
    }

    // Not owned; the thread belongs to the model.
    VX::DeviceUpdateThread& m_rThread;
    std::mutex m_mtx;
    std::condition_variable m_cv;
    // Grants not yet used up by a pause.
    unsigned m_nGranted = 0;
    // Pauses entered since construction; it only grows.
    unsigned m_nEntered = 0;
};

// Tests on this fixture work without pacing and compare requests by count, taking a count before
// the action where attaching may already have sent some.
class SonavexTrelkinModelTest : public UnitRig::ServiceRig
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides m_pService. The data home is set before the
        // model exists, so that its configuration file lands in the test's own folder.
        ServiceRig::SetUp();
        m_optDataHome.emplace(m_aFolder.path());
        m_pService->m_fnClientRequest = [this](HWL2::Message& message)
        { return m_aKeyboard.answer(message); };
        m_pModel = VX::makeModel<Model>(0);
        // The signals are connected after init, so whatever init announces is not in the records.
        ASSERT_TRUE(m_pModel->init());
        // Scopes are kept as plain ints in the order raised, so a test can compare them with a
        // list such as {1, 1}.
        m_aScopes = m_pModel->sigSelectionUpdate.connect(
            [this](VX::SelectionChangeNotifier::eUpdateScope scope) { m_vecScopes.push_back(int(scope)); });
        m_aSelections = m_pModel->sigSelectionChanged.connect([this]() { ++m_nSelectionSignals; });
    }

    void TearDown() override
    {
        // The model goes first, while the service and the data home it uses still exist. The
        // scoped connections live longer than its signals, which Boost allows because a connection
        // refers to its slot weakly.
        m_pModel.reset();
        ServiceRig::TearDown();
        m_optDataHome.reset();
    }

    /// A keyboard connected to the fake service, given to the model, then reported available.
    void attach()
    {
        // A failed ASSERT here leaves only this helper, not the calling test. The controller is
        // connected before the model gets it, so the model can ask for versions as soon as the
        // keyboard is reported available.
        auto controller = VX::HWL2::Controller::make<HWL2::SonavexTrelkin::Controller>();
        ASSERT_TRUE(controller->connect(kSerial, HWL2::s_nApplicationCode, HWL2::eClientRoleMidi, nullptr));
        m_pModel->setController(std::move(controller));
        m_pModel->setDeviceAvailable(true);
    }
    /// The keyboard leaves and comes back, so that the model reads its versions again.
    void replug()
    {
        // Both steps are needed: going away resets the firmware version to -1, and coming back
        // reads it again.
        m_pModel->setDeviceAvailable(false);
        m_pModel->setDeviceAvailable(true);
    }

    // Counts all requests since the service started, so a test interested in one action compares
    // with a count taken before it.
    std::size_t countOf(std::uint32_t code) const { return requestsOf(kSerial, code).size(); }
    std::vector<std::uint32_t> keyboardCodes() const
    {
        std::vector<std::uint32_t> codes;
        for (auto& request : m_pService->getClientRequests())
            if (request.m_strClient == kSerial)
                codes.push_back(request.m_nCode);
        return codes;
    }

    // Tells only whether the read succeeded; the value is dropped.
    bool readable(const char* name)
    {
        MapProperty property = MapProperty::makeInteger(SonavexTrelkinModelTests::code(name), 0, 0);
        return m_pModel->getModelProperty(property);
    }

    // Lower and upper key of each zone, both inclusive: two zones split at key 60 give {0, 59} and
    // {60, 127}.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> zoneKeys() const
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
        for (const Zone& zone : m_pModel->getMapHandler().getKeyZones())
            keys.emplace_back(zone.lowerKey, zone.upperKey);
        return keys;
    }

    // Declared before the data home that points into it, so it is also destroyed after it.
    VX::GP::Testing::TempFolder m_aFolder;
    std::optional<VX::HWL2::TESTING::ScopedDataHome> m_optDataHome;
    tKeyboard m_aKeyboard;
    VX::tModelHandle<Model> m_pModel;
    std::vector<int> m_vecScopes;
    unsigned m_nSelectionSignals = 0;
    boost::signals2::scoped_connection m_aScopes;
    boost::signals2::scoped_connection m_aSelections;
};

// ---- fixed answers and device properties ----

TEST_F(SonavexTrelkinModelTest, FreshModelAndStandaloneFromFirmware50)
{
    // Values before any keyboard was seen: 49 keys, root key 0, and -1 for an unknown firmware
    // version.
    EXPECT_EQ(m_pModel->getNumberOfKeys(), 49u);
    EXPECT_EQ(m_pModel->getRootKey(), 0u);
    EXPECT_EQ(m_pModel->getFirmwareVersion(), -1);
    EXPECT_FALSE(m_pModel->supportsStandaloneMode());
    EXPECT_EQ(m_pModel->getUSBProductID(), 0x1350u);
    EXPECT_EQ(m_pModel->getControllerName(), "Sonavex Trelkin L");
    EXPECT_EQ(m_pModel->getSupportedControllerDevices(), 4u);
    EXPECT_EQ(m_pModel->getMaximumPageCount(VX::IPagesSupport::eSetPages), 16u);

    // Set before attaching, because the version is read on arrival. 49 is the last version without
    // standalone mode and 50 the first with it.
    m_aKeyboard.m_nFirmware = 49;
    attach();
    EXPECT_EQ(m_pModel->getFirmwareVersion(), 49);
    EXPECT_FALSE(m_pModel->supportsStandaloneMode());
    // 36 is what the fake keyboard answers for "RKey", so the root key has been read from it.
    EXPECT_EQ(m_pModel->getRootKey(), 36u);
    m_aKeyboard.m_nFirmware = 50;
    replug();
    EXPECT_TRUE(m_pModel->supportsStandaloneMode());
    // Leaving clears the firmware version but not the key data.
    m_pModel->setDeviceAvailable(false);
    EXPECT_EQ(m_pModel->getFirmwareVersion(), -1);
    EXPECT_EQ(m_pModel->getRootKey(), 36u) << "the last keyboard's values stay";
}

TEST_F(SonavexTrelkinModelTest, ExactlyThirteenPropertyCodes)
{
    const char* const codes[] = {"LED0", "LED1", "DisB", "ETSn", "TSSn", "Pdl2", "PdlP",
                                 "FS02", "FS0P", "FS0C", "InID", "Keys", "RKey"};
    for (const char* name : codes)
        EXPECT_TRUE(m_pModel->queryModelPropertySupport(code(name))) << name;
    // Near misses: "keys" differs from "Keys" in one letter's case, 0x6B657973 against 0x4B657973,
    // so the whole word has to match.
    for (const char* name : {"MpMp", "DisC", "LED2", "KnTS", "keys"})
        EXPECT_FALSE(m_pModel->queryModelPropertySupport(code(name))) << name;
}

TEST_F(SonavexTrelkinModelTest, ContinuousSustainGatedByFirmwareRevisionAndKeys)
{
    struct tCase
    {
        std::uint32_t firmware, revision, keys;
        bool bReadable;
    };
    // The first two rows each fall short in one value, firmware 70 or revision 2. Firmware 71 and
    // 72 with revision 3 pass with 25 and 49 keys; at 73 and 74 the boards with 61 and 49 keys are
    // refused, while 73 with 88 keys passes.
    const tCase cases[] = {
        {70, 3, 88, false}, {71, 2, 88, false}, {71, 3, 25, true}, {72, 3, 49, true},
        {73, 3, 61, false}, {74, 3, 49, false}, {73, 3, 88, true},
    };
    // The keyboard answers FS0C throughout, so an unreadable row comes from the model's own gate
    // and not from a failed request.
    m_aKeyboard.set("FS0C", 1);
    attach();
    for (const tCase& c : cases)
    {
        m_aKeyboard.m_nFirmware = c.firmware;
        m_aKeyboard.m_nRevision = c.revision;
        // All three values are in place before the replug, which is when the model takes them
        // over.
        m_aKeyboard.set("Keys", c.keys);
        replug();
        EXPECT_EQ(readable("FS0C"), c.bReadable) << c.firmware << " rev " << c.revision << " keys " << c.keys;
    }
    // The last row was readable, so the refusal that follows is due to the keyboard having gone.
    m_pModel->setDeviceAvailable(false);
    EXPECT_FALSE(readable("FS0C")) << "nothing without a keyboard";
}

TEST_F(SonavexTrelkinModelTest, FailedReadIsNoAnswer)
{
    m_aKeyboard.set("LED1", 90);
    attach();
    // Starts at 0, so the 90 found afterwards must have come from the keyboard.
    MapProperty on = MapProperty::makeInteger(makeFourCC("LED1"), 0, 0);
    ASSERT_TRUE(m_pModel->getModelProperty(on));
    EXPECT_EQ(on.m_nValue, 90u);
    EXPECT_FALSE(readable("LED0")) << "the keyboard does not answer LED0";
}

TEST_F(SonavexTrelkinModelTest, KeysAndRootKeyAreStoredOnly)
{
    attach();
    // Attaching may already have set properties, so only requests beyond this count matter.
    const std::size_t sets = countOf(HWL2::eMsgSetUIntProperty);
    m_vecScopes.clear();
    m_pModel->setModelIntegerProperty(makeFourCC("Keys"), 88);
    m_pModel->setModelIntegerProperty(makeFourCC("RKey"), 21);
    EXPECT_EQ(m_pModel->getNumberOfKeys(), 88u);
    EXPECT_EQ(m_pModel->getRootKey(), 21u);
    EXPECT_EQ(m_vecScopes, (std::vector<int>{1, 1}));
    // LED0 does go out and gives the test something to wait for, since a request that should not
    // happen cannot be waited for.
    m_pModel->setModelIntegerProperty(makeFourCC("LED0"), 5);
    ASSERT_TRUE(waitForRequests(kSerial, HWL2::eMsgSetUIntProperty, sets + 1));
    EXPECT_EQ(requestsOf(kSerial, HWL2::eMsgSetUIntProperty).back().m_nWord, makeFourCC("LED0"))
        << "only LED0 went out";
}

// The same setting takes two ways: revision 2 with focus writes user data, revision 3 sets the
// property.
TEST_F(SonavexTrelkinModelTest, PedalInversionWritesUserDataOnOldRevisionsWithFocus)
{
    m_aKeyboard.m_nRevision = 2;
    attach();
    m_pModel->setFocus(true);
    m_pModel->setModelIntegerProperty(makeFourCC("Pdl2"), 1);
    ASSERT_TRUE(waitForRequests(kSerial, HWL2::eMsgWriteUserData, 1));

    m_aKeyboard.m_nRevision = 3;
    replug();
    // Taken after the replug, so sets sent on arrival do not satisfy the wait below.
    const std::size_t sets = countOf(HWL2::eMsgSetUIntProperty);
    m_pModel->setModelIntegerProperty(makeFourCC("Pdl2"), 0);
    ASSERT_TRUE(waitForRequests(kSerial, HWL2::eMsgSetUIntProperty, sets + 1));
    // Still the one write from revision 2, so the newer revision does not use both ways.
    EXPECT_EQ(countOf(HWL2::eMsgWriteUserData), 1u);
}

TEST_F(SonavexTrelkinModelTest, FootSwitchSlotsFollowTheSustainMode)
{
    using A = VX::IAssignmentSupport;
    // Each hint belongs to the slots that the current mode turns off: this one goes with "Cont."
    // in switch mode, the other with "Tip" and "Ring" in continuous mode.
    const std::string strContinuousHint =
        "To enable Continuous mode, go to MW Preferences and change 'Pedal Mode' to 'Continuous'.";
    const std::string strSwitchHint =
        "To enable Tip and Ring control, go to MW Preferences and change 'Pedal Mode' to 'Switch'.";
    // 0 is switch mode: Tip and Ring can be used, Cont. cannot.
    m_aKeyboard.set("FS0C", 0);
    attach();
    m_pModel->setAssignmentSelectionTo("FSwTip");
    EXPECT_EQ(m_pModel->getDescriptionForAction(A::eActionMain), "Tip");
    EXPECT_EQ(m_pModel->getDescriptionForAction(A::eActionSpecial), "Ring");
    EXPECT_EQ(m_pModel->getDescriptionForAction(A::eActionExtra), "Cont.");

    std::string message;
    EXPECT_TRUE(m_pModel->isSelectedAssignmentActionAvailable(A::eActionMain));
    EXPECT_TRUE(m_pModel->isSelectedAssignmentActionAvailable(A::eActionSpecial));
    EXPECT_FALSE(m_pModel->isSelectedAssignmentActionAvailable(A::eActionExtra));
    EXPECT_TRUE(m_pModel->isDisabledAssignmentActionMessageAvailable(A::eActionExtra, message));
    EXPECT_EQ(message, strContinuousHint);
    // Unavailable is not hidden: the slot stays in view with its hint.
    EXPECT_TRUE(m_pModel->isSelectedAssignmentActionVisible(A::eActionExtra));

    // Changed with no replug and no notice to the model, so the answers below show that the mode
    // is asked from the keyboard and not kept from the attachment.
    m_aKeyboard.set("FS0C", 1);
    EXPECT_FALSE(m_pModel->isSelectedAssignmentActionAvailable(A::eActionMain));
    EXPECT_FALSE(m_pModel->isSelectedAssignmentActionAvailable(A::eActionSpecial));
    EXPECT_TRUE(m_pModel->isSelectedAssignmentActionAvailable(A::eActionExtra));
    EXPECT_TRUE(m_pModel->isDisabledAssignmentActionMessageAvailable(A::eActionSpecial, message));
    EXPECT_EQ(message, strSwitchHint);

    // One pair misses the firmware by one, the other the revision by one. Either hides the Cont.
    // slot entirely, while Ring stays visible.
    for (auto [firmware, revision] : {std::pair<std::uint32_t, std::uint32_t>{70, 3}, {71, 2}})
    {
        m_aKeyboard.m_nFirmware = firmware;
        m_aKeyboard.m_nRevision = revision;
        replug();
        EXPECT_FALSE(m_pModel->isSelectedAssignmentActionVisible(A::eActionExtra))
            << firmware << "/" << revision;
        EXPECT_TRUE(m_pModel->isSelectedAssignmentActionVisible(A::eActionSpecial));
    }

    m_pModel->setAssignmentSelectionTo("EndlessKnob1");
    for (auto action : {A::eActionMain, A::eActionSpecial, A::eActionExtra})
    {
        // The qualified call bypasses the override, so this checks that other controls get the
        // base class's descriptions.
        EXPECT_EQ(m_pModel->getDescriptionForAction(action),
                  m_pModel->VX::Model::getDescriptionForAction(action));
        EXPECT_FALSE(m_pModel->isDisabledAssignmentActionMessageAvailable(action, message));
    }
}

// ---- the device update thread ----

class SonavexTrelkinWorkerTest : public SonavexTrelkinModelTest
{
protected:
    // The order matters: clock and Pacer must be in place before attach starts the update thread.
    // Zone 0 is selected so that channel edits have a target. On return the worker waits in its
    // first pause, which step() relies on.
    void SetUp() override
    {
        SonavexTrelkinModelTest::SetUp();
        m_optClock.emplace();
        m_pPacer = std::make_unique<Pacer>(m_pModel->getDeviceUpdateThread());
        m_pModel->selectKeyZones({0});
        attach();
        ASSERT_TRUE(m_pPacer->waitForPauses(1));
    }
    void TearDown() override
    {
        // The worker calls into the Pacer and reads the test clock, so it is stopped first; only
        // after the model has gone are those two released.
        m_pModel->stopDeviceUpdateThread();
        SonavexTrelkinModelTest::TearDown();
        m_pPacer.reset();
        m_optClock.reset();
    }
    // A copy taken under the lock, since a submission may arrive while the test looks at it.
    std::vector<std::uint64_t> submitTicks()
    {
        std::lock_guard<std::mutex> lock(m_aKeyboard.m_mtx);
        return m_aKeyboard.m_vecSubmitTicks;
    }

    std::optional<VX::GP::Testing::ScopedTestClock> m_optClock;
    std::unique_ptr<Pacer> m_pPacer;
};

TEST_F(SonavexTrelkinWorkerTest, EditsHalfASecondApartGiveOneSubmissionTwoSecondsAfterTheLast)
{
    // Nothing has been submitted yet, so this edit goes out at the next pass without waiting; it
    // sets the start of the interval.
    m_pModel->setSelectedKeyZoneChannel(1);
    ASSERT_TRUE(m_pPacer->step());
    ASSERT_EQ(submitTicks().size(), 1u);
    EXPECT_TRUE(VX::GP::Testing::readWholeFile(m_aFolder.path() + "/Velmora/Mapwright/SonavexTrelkin.mws")
                    .find("KeyZone") != std::string::npos)
        << "the configuration is saved before the service is asked";

    m_pModel->setSelectedKeyZoneChannel(2);
    m_optClock->advance(std::chrono::milliseconds(500));
    m_pModel->setSelectedKeyZoneChannel(3);
    // Each pass moves the clock by one pause, so these passes carry it beyond the interval. Both
    // edits must end up in a single submission, giving two ticks and not three.
    for (int pass = 0; pass < 4; ++pass)
        ASSERT_TRUE(m_pPacer->step());
    const auto ticks = submitTicks();
    ASSERT_EQ(ticks.size(), 2u);
    // Ticks are nanoseconds: at least two seconds after the first submission, and less than three.
    EXPECT_GE(ticks[1] - ticks[0], 2000000000u);
    EXPECT_LT(ticks[1] - ticks[0], 3000000000u) << "submitted at the first pass after the interval";
    for (auto& request : requestsOf(kSerial, HWL2::eMsgReloadMapping))
        EXPECT_EQ(request.m_nWord, 0x4D4D6170u);
    EXPECT_FALSE(m_pModel->hasUnsyncedChanges());
}

TEST_F(SonavexTrelkinWorkerTest, CommitDefaultSendsMsdAloneOrAfterPendingEdits)
{
    // With no edits pending the settings message goes out without a reload.
    m_pModel->commitDefaultTemplate();
    ASSERT_TRUE(m_pPacer->step());
    EXPECT_EQ(countOf(HWL2::eMsgSendMidiModeSettings), 1u);
    EXPECT_EQ(countOf(HWL2::eMsgReloadMapping), 0u);

    m_pModel->setSelectedKeyZoneChannel(4);
    ASSERT_TRUE(m_pPacer->step());
    ASSERT_EQ(countOf(HWL2::eMsgReloadMapping), 1u);
    // Right after a submission: the commit does not wait for the interval.
    m_pModel->setSelectedKeyZoneChannel(5);
    m_pModel->commitDefaultTemplate();
    ASSERT_TRUE(m_pPacer->step());
    // Only the two kinds under test are kept, in order of arrival. The first entry is the lone
    // commit, the second the edit to channel 4, and the last two the edit to channel 5 followed by
    // its commit.
    std::vector<std::uint32_t> tail;
    for (std::uint32_t code : keyboardCodes())
        if (code == HWL2::eMsgReloadMapping || code == HWL2::eMsgSendMidiModeSettings)
            tail.push_back(code);
    EXPECT_EQ(tail, (std::vector<std::uint32_t>{HWL2::eMsgSendMidiModeSettings, HWL2::eMsgReloadMapping,
                                                HWL2::eMsgReloadMapping, HWL2::eMsgSendMidiModeSettings}));
}

TEST_F(SonavexTrelkinWorkerTest, UnplugStopsTheWorkerWithinAPassAndReplugStartsANewOne)
{
    EXPECT_TRUE(m_pModel->getDeviceUpdateThread().isRunning());
    // The worker is waiting in a pause here, so one more pause in this count would mean that
    // another pass had run.
    const unsigned paused = m_pPacer->entered();
    m_pModel->setDeviceAvailable(false);
    // The thread has already ended when the call returns, so the test needs no wait.
    EXPECT_FALSE(m_pModel->getDeviceUpdateThread().isRunning());
    EXPECT_EQ(m_pPacer->entered(), paused) << "no further pass began";

    // An edit made with no keyboard is not sent, but it stays pending for the next worker.
    m_pModel->setSelectedKeyZoneChannel(6);
    EXPECT_EQ(countOf(HWL2::eMsgReloadMapping), 0u);
    m_pModel->setDeviceAvailable(true);
    ASSERT_TRUE(m_pModel->getDeviceUpdateThread().isRunning());
    // Not step(): the new worker may not have reached its first pause, and that pause would
    // satisfy step() before any pass had run. A grant is counted and simply waits for it.
    m_pPacer->grant();
    ASSERT_TRUE(waitForRequests(kSerial, HWL2::eMsgReloadMapping, 1));
}

// ---- key zones ----

TEST_F(SonavexTrelkinModelTest, SelectingZones)
{
    m_pModel->splitKeyZone(40);
    m_pModel->splitKeyZone(80);
    ASSERT_EQ(zoneKeys().size(), 3u);
    // The splits above select zones too, so the count starts afresh.
    m_nSelectionSignals = 0;
    // Three zones exist, so index 5 is dropped and 1 is kept, with one signal for the whole call.
    m_pModel->selectKeyZones({1, 5});
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{1}));
    EXPECT_EQ(m_nSelectionSignals, 1u);
    // The element type is 1 for key zones and 0 for controls; clearing the zones leaves it at 1,
    // and picking a control changes it.
    EXPECT_EQ(m_pModel->getSelectedElementType(), 1u);

    m_pModel->selectKeyZones({});
    EXPECT_EQ(m_pModel->getNumSelectedKeyZones(), 0u);
    EXPECT_EQ(m_nSelectionSignals, 1u) << "clearing is silent";
    EXPECT_EQ(m_pModel->getSelectedElementType(), 1u);

    m_pModel->selectKeyZones({2});
    m_pModel->setOrAddAssignmentSelection("EndlessKnob2", VX::IAssignmentSupport::eSelectReplace);
    EXPECT_EQ(m_pModel->getSelectedElementType(), 0u);
    EXPECT_EQ(m_pModel->getNumSelectedKeyZones(), 0u);
    m_pModel->selectKeyZones({2});
    EXPECT_TRUE(m_pModel->addAssignmentSelections({}));
    EXPECT_EQ(m_pModel->getNumSelectedKeyZones(), 1u) << "an empty list keeps the zones";
}

TEST_F(SonavexTrelkinModelTest, StructureEditsSelect)
{
    // Splitting at 60 ends the lower zone at 59, and the new upper zone becomes selected.
    m_pModel->splitKeyZone(60);
    EXPECT_EQ(zoneKeys(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 59}, {60, 127}}));
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{1}));
    EXPECT_EQ(m_vecScopes.back(), 1);

    m_pModel->splitKeyZone(90);
    m_pModel->splitKeyZone(100);
    ASSERT_EQ(zoneKeys().size(), 4u);
    // Zones 0 to 3 exist. Deleting the last selects the new last one, index 2; deleting the first
    // selects the zone that takes its place, index 0, which again begins at key 0.
    m_pModel->deleteKeyZone(3);
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{2}));
    m_pModel->deleteKeyZone(0);
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{0}));
    EXPECT_EQ(zoneKeys().front().first, 0u);

    while (zoneKeys().size() < 16)
        m_pModel->appendKeyZone();
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{15}));
    const auto full = zoneKeys();
    // Selection 3 makes the next step visible: at the limit of 16 an append leaves the zones alone
    // but still selects the last one, index 15.
    m_pModel->selectKeyZones({3});
    m_pModel->appendKeyZone();
    EXPECT_EQ(zoneKeys(), full);
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{15}));
}

TEST_F(SonavexTrelkinModelTest, ValuesOfTheSelection)
{
    m_vecScopes.clear();
    m_pModel->setSelectedKeyZoneVelocityCurve(5);
    EXPECT_EQ(m_vecScopes, (std::vector<int>{0})) << "announced with nothing selected";

    m_pModel->splitKeyZone(60);
    m_pModel->selectKeyZones({0});
    m_pModel->setSelectedKeyZoneChannel(1);
    m_pModel->selectKeyZones({1});
    m_pModel->setSelectedKeyZoneChannel(2);
    m_pModel->selectKeyZones({0, 1});
    // With channels 1 and 2 selected the state says several, and the value is that of the first
    // zone.
    const auto channel = m_pModel->getSelectedKeyZoneChannel();
    EXPECT_EQ(channel.getState(), VX::Multiple<std::uint32_t>::eStateSeveral);
    EXPECT_EQ(channel.getValue(), 1u);

    // An empty label is refused, while "Bass" reaches both selected zones, as zone 1 shows.
    EXPECT_FALSE(m_pModel->setSelectedKeyZoneLabel(""));
    EXPECT_TRUE(m_pModel->setSelectedKeyZoneLabel("Bass"));
    EXPECT_EQ(m_pModel->getSelectedKeyZoneLabel().getValue(), "Bass");
    EXPECT_EQ(m_pModel->getMapHandler().getKeyZoneAtIndex(1).label, "Bass");

    // The inspector's ranges: colours 0..18, channels 0..15.
    m_vecScopes.clear();
    EXPECT_FALSE(m_pModel->setSelectedKeyZoneColor(19));
    EXPECT_FALSE(m_pModel->setSelectedKeyZoneChannel(16));
    EXPECT_TRUE(m_vecScopes.empty());
    // The refused 16 left the channel given earlier.
    EXPECT_EQ(m_pModel->getMapHandler().getKeyZoneAtIndex(0).channel, 1u);
    EXPECT_TRUE(m_pModel->setSelectedKeyZoneColor(18));
    EXPECT_EQ(m_pModel->getSelectedKeyZoneColor().getValue(), 18u);

    m_pModel->switchSelectedKeyZoneOff();
    EXPECT_EQ(m_vecScopes.back(), 1);
    EXPECT_TRUE(m_pModel->isSelectedKeyZoneOff().getValue());
    // Switching off changes the default label, a field apart from the typed one.
    EXPECT_EQ(m_pModel->getMapHandler().getKeyZoneAtIndex(0).defaultLabel, "Off");
}

TEST_F(SonavexTrelkinModelTest, EnableDisableDeleteBeyondTheLastZoneDoNothing)
{
    m_pModel->splitKeyZone(60);
    m_pModel->disableKeyZone(1);
    EXPECT_TRUE(m_pModel->getMapHandler().getKeyZoneAtIndex(1).off);
    m_pModel->selectKeyZones({1});
    EXPECT_TRUE(m_pModel->isSelectedKeyZoneOff().getValue()) << "the selected copy follows";
    m_pModel->enableKeyZone(1);
    EXPECT_FALSE(m_pModel->isSelectedKeyZoneOff().getValue());

    m_vecScopes.clear();
    const auto before = zoneKeys();
    // Two zones exist, so 2 is the first index past the end and 5 lies further out. Neither may
    // change a zone, raise a signal or move the selection.
    m_pModel->enableKeyZone(2);
    m_pModel->disableKeyZone(5);
    m_pModel->deleteKeyZone(2);
    EXPECT_EQ(zoneKeys(), before);
    EXPECT_TRUE(m_vecScopes.empty());
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{1}));
}

TEST_F(SonavexTrelkinModelTest, TemplateChangeInKeyZoneModeSelectsZoneZero)
{
    m_pModel->splitKeyZone(60);
    ASSERT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{1}));
    // Raises the model's own signal as a template change would. The split left zone 1 selected, so
    // finding zone 0 afterwards is the signal's effect.
    m_pModel->sigTemplateChanged(false);
    EXPECT_EQ(m_pModel->getSelectedKeyZoneIndexes(), (std::set<std::size_t>{0}));

    m_pModel->setOrAddAssignmentSelection("EndlessKnob3", VX::IAssignmentSupport::eSelectReplace);
    // With a control selected, the same signal must not bring the zones back.
    m_pModel->sigTemplateChanged(false);
    EXPECT_EQ(m_pModel->getNumSelectedKeyZones(), 0u);
    EXPECT_EQ(m_pModel->getSelectedElementType(), 0u);
}

} // namespace
} // namespace SonavexTrelkinModelTests
