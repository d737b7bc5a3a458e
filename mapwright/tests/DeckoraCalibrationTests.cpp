/*
 * Drives the calibration wizards of the Trelkin controllers against a fake service and checks both
 * what the user reads and what the unit is sent. A fixture hook records the requests as they reach
 * the service, while run() lets a driver open its wizard on a headless backend, presses the given
 * buttons from the modal hook and keeps the page texts. sentBefore() then sends marker requests
 * through a client, returns the (poti or wheel, mode) pairs that came before them and empties the
 * record. The table-driven tests repeat this cycle per case, so sentBefore() has to follow run()
 * before the next case starts. Other tests take away the unit or the service in the middle of a
 * run and expect a failure page.
 */
#include "UnitRig.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"

#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinM3Controller.h"
#include "vx/mapwright/DeckoraTrelkinM4Controller.h"
#include "vx/mapwright/DeckoraTrelkinP4Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinV3Controller.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace DeckoraCalibrationTests
{
namespace
{

using CalibrationWizard::WizardView;
using tSent = std::vector<std::pair<std::uint32_t, std::uint32_t>>; // (poti or wheel, mode)
// As a poti number this addresses the whole unit with one request. The expected lists then hold a
// single pair, while a group addressed poti by poti gives one pair per poti: the M3 knob run backs
// up with one (kAll, 41) but sends mode 1 eleven times.
constexpr std::uint32_t kAll = 0xFFFFFFFF;
// A mode that appears in none of the expected lists, so sentBefore() can tell the test's own
// requests from the wizard's. It must stay different from the modes the drivers send.
constexpr std::uint32_t kMarker = 99;
// Page texts are compared word for word. Knob and fader runs end on one of the first two texts, a
// failed jog wheel run on the third.
const char* const kKnobDone = "The calibration completed successfully.";
const char* const kKnobFailed = "Recalibration failed. Please try again.";
const char* const kJogFailed =
    "Recalibration of the jog wheel failed. Please try again or contact support if the problem persists.";

/// What one wizard run showed.
struct tShown
{
    // Stays false when the driver returns without opening a window. vecMessages is then empty, so
    // the tests assert this flag before they call front() or at().
    bool bShown = false;
    std::string strTitle;
    std::vector<std::string> vecMessages; ///< the first page, then the page after every press
};

/// The drivers against the fake service, whose 'jgO' answers `m_nJogState`; the wizards run headless and
/// the test presses their buttons.
class CalibrationDriverTest : public UnitRig::RecordingServiceRig
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the hook below needs m_pService to exist.
        RecordingServiceRig::SetUp();
        m_pService->m_fnClientRequest = [this](VX::HWL2::Message& message)
        {
            // The record is filled here and read and cleared in sentBefore(), so both sides take
            // this mutex.
            std::lock_guard<std::mutex> lock(m_mtxWords);
            const std::uint32_t size = message.getPayloadSize();
            // Words 16 and 20 are read only when the payload is long enough, otherwise 0 is stored
            // in their place. An 8-byte payload gives word 16 alone, a 12-byte one gives both.
            m_vecWords.push_back({message.getCode(), size >= 8 ? message.readU32(16) : 0u,
                                  size >= 12 ? message.readU32(20) : 0u});
            // Requests of other codes are only recorded. The jog wheel query gets the current
            // m_nJogState written to word 20, and those 4 bytes become its reply.
            if (message.getCode() != VX::HWL2::eMsgGetJogwheelCalibration)
                return false;
            message.writeU32(20, m_nJogState.load());
            message.setReply(20, 4);
            return true;
        };
    }
    void TearDown() override
    {
        // run() removes its hook itself, but not when a driver throws. The hook refers to locals
        // of run(), so it must not be called after that. The controller manager is released before
        // the base tear-down, while the rig is still up.
        m_aBackend->setModalHook(nullptr);
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    /// A present unit of the editor controller, connected as `serial`.
    template <class Instance>
    Instance& presentUnit(const VX::IController& editor, const std::string& serial)
    {
        // The cast to a reference throws std::bad_cast when Instance does not match the
        // controller's model. Connecting alone is not enough for a wizard:
        // WithoutTheUnitNoWizardAppears connects two units without making them available and
        // expects no window.
        auto& model = dynamic_cast<Instance&>(*editor.getModel());
        connect(model, serial);
        model.setDeviceAvailable(true);
        return model;
    }

    /// Runs `driver`, pressing `presses` in the wizard; `before` runs before the press of its index.
    tShown run(const std::function<void()>& driver, const std::vector<std::string>& presses,
               const std::function<void(std::size_t)>& before = nullptr)
    {
        tShown shown;
        // The hook plays the user while the driver is inside its modal call. With n presses
        // vecMessages gets n + 1 entries: index 0 is the first page, index i the page after i
        // presses. The lambda captures locals by reference, which is why it is removed before
        // returning.
        m_aBackend->setModalHook(
            [&](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                const WizardView view(window);
                shown.bShown = true;
                shown.strTitle = window.getTitle();
                shown.vecMessages.push_back(view.message());
                for (std::size_t i = 0; i < presses.size(); ++i)
                {
                    // The index equals the number of presses already made, so a callback that acts
                    // on 1 runs between the first and the second press.
                    if (before)
                        before(i);
                    view.press(presses[i]);
                    shown.vecMessages.push_back(view.message());
                }
                // A wizard left open by a failed press would keep the test waiting.
                if (::testing::Test::HasFailure())
                    dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
            });
        // The hook fills `shown` during this call. A driver that opens no wizard leaves it at its
        // defaults.
        driver();
        m_aBackend->setModalHook(nullptr);
        return shown;
    }

    /// The (word 16, word 20) of every request of the code, up to the marker requests (mode 99) that the
    /// test sends after the run: one client's requests arrive in order. Waits for all `markers` of them and
    /// forgets every request, so that the next run starts clean.
    tSent sentBefore(std::uint32_t code, const std::function<void()>& sendMarker, std::size_t markers = 1)
    {
        // Called after run() has returned, so the marker follows the wizard's last request in the
        // stream of the same client. A run that sent nothing therefore yields an empty list
        // instead of a wait for requests that never come.
        sendMarker();
        tSent sent;
        // Requests of the code are fetched one by one, counted from 1. For the M4 crossfader the
        // records are (24, 41), (24, 1), (24, 2), (kAll, 0) and then the marker; the first four
        // are returned. A record with a different code ends the loop as well.
        for (std::size_t nth = 1;; ++nth)
        {
            const tWords words = waitFor(code, nth);
            if (words.code != code || words.word20 == kMarker)
                break;
            sent.emplace_back(words.word16, words.word20);
        }
        // One marker call can produce several requests, such as eight for a group of eight knobs.
        // If the record were cleared after the first, the other seven could land in the next
        // case's record, where the first of them would end the loop above with too short a list.
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [&]
            {
                std::lock_guard<std::mutex> lock(m_mtxWords);
                std::size_t found = 0;
                for (const tWords& words : m_vecWords)
                    found += words.code == code && words.word20 == kMarker ? 1u : 0u;
                return found >= markers;
            }));
        // Locked only now, because the condition above takes the same mutex and std::mutex cannot
        // be locked twice by one thread. Clearing drops the requests of other codes too, so a test
        // that needs them has to look before this call.
        std::lock_guard<std::mutex> lock(m_mtxWords);
        m_vecWords.clear();
        return sent;
    }

    // One backend serves all the runs of a test; run() only swaps its modal hook.
    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    // Atomic because the service hook reads it while the test may change it between two presses.
    // In the jog wheel runs 1 lets the steps pass and 255 makes them fail.
    std::atomic<std::uint32_t> m_nJogState{1};
};

// Builds the requests of one wizard step, in the order of `potis`: toAll({4, 5}, 41) gives (4,
// 41), (5, 41). The order matters, since the lists are compared element by element.
tSent toAll(std::initializer_list<std::uint32_t> potis, std::uint32_t mode)
{
    tSent sent;
    for (std::uint32_t poti : potis)
        sent.emplace_back(poti, mode);
    return sent;
}

// Chains the steps of a run into one list, the left one first; `a` is a copy, so the operands stay
// unchanged. The tests find this operator because they sit in the same namespace: the operands are
// standard types, and argument-dependent lookup would search only std.
tSent operator+(tSent a, const tSent& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The presses of a full run with a centre page. Opening the wizard sends modes 41 and 1, the first
// NEXT sends 2, the second 3 and the third 0 as the result page comes up. FINISH then leaves that
// page.
const std::vector<std::string> kFinishWithCentre = {"NEXT", "NEXT", "NEXT", "FINISH"};
// Faders and crossfaders have no centre page, so there is one NEXT less: the second one already
// sends mode 0 and shows the result.
const std::vector<std::string> kFinishWithoutCentre = {"NEXT", "NEXT", "FINISH"};

} // namespace

TEST_F(CalibrationDriverTest, WithoutTheUnitNoWizardAppears)
{
    VX::DeckoraTrelkinV3Controller v3(1);
    VX::DeckoraTrelkinP4Controller p4(1);
    VX::DeckoraTrelkinK2Controller k2(1);
    VX::DeckoraTrelkinK2MK2Controller k2mk2(1);
    VX::DeckoraTrelkinR3Controller r3(0);
    VX::DeckoraTrelkinR5Controller r5(0);
    VX::DeckoraTrelkinM3Controller m3(0);
    VX::DeckoraTrelkinM4Controller m4(0);
    VX::DeckoraTrelkinR3MK2Controller r3mk2(0);
    VX::DeckoraTrelkinR5MK2Controller r5mk2(0);
    // Connected but not present: the service may still know the unit, the editor does not offer it.
    connect(dynamic_cast<VX::DeckoraTrelkinR3InstanceModel&>(*r3.getModel()), "R3");
    connect(dynamic_cast<VX::DeckoraTrelkinR5MK2InstanceModel&>(*r5mk2.getModel()), "R5MK2");
    // The list mixes units that were never connected with the two connected above, r3 and r5mk2.
    // Both kinds have to be turned away before a window opens.
    const std::function<void()> drivers[] = {
        [&] { v3.recalibratePotiGroup(0); },
        [&] { p4.recalibrate(false); },
        [&] { k2.recalibrate(); },
        [&] { k2mk2.recalibratePotiGroup(0); },
        [&] { r3.recalibratePotis(0); },
        [&] { r3.recalibrateJogwheel(0); },
        [&] { r5.recalibratePotis(1); },
        [&] { r5.recalibrateJogwheel(1); },
        [&] { m3.recalibratePotiGroup(0); },
        [&] { m4.recalibratePotiGroup(2); },
        [&] { r3mk2.recalibratePotiGroup(0); },
        [&] { r5mk2.recalibratePotiGroup(2); },
    };
    for (const auto& driver : drivers)
        EXPECT_FALSE(run(driver, {}).bShown);
    // The false has to come without asking the unit: the sum below includes the jog wheel query
    // and must be 0, as must the two requests that set a calibration.
    EXPECT_FALSE(r3.checkJogwheelCalibrationState(0));
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetPotiCalibration) + countOf(VX::HWL2::eMsgSetJogwheelCalibration) +
                  countOf(VX::HWL2::eMsgGetJogwheelCalibration),
              0u);
}

TEST_F(CalibrationDriverTest, AddOnKnobAndFaderRuns)
{
    VX::DeckoraTrelkinV3Controller v3(1);
    VX::DeckoraTrelkinP4Controller p4(2);
    VX::DeckoraTrelkinK2Controller k2(3);
    VX::DeckoraTrelkinK2MK2Controller k2mk2(4);
    // The clients are fetched from the model of a present unit and the markers keep references to
    // them. The markers go straight to the client, past the wizard, so they add nothing but mode
    // 99 to the record.
    auto& v3Client = *presentUnit<VX::DeckoraTrelkinV3InstanceModel>(v3, "V3").getController2();
    auto& p4Client = *presentUnit<VX::DeckoraTrelkinP4InstanceModel>(p4, "P4").getController2();
    auto& k2Client = *presentUnit<VX::DeckoraTrelkinK2InstanceModel>(k2, "K2").getController2();
    auto& k2mk2Client = *presentUnit<VX::DeckoraTrelkinK2MK2InstanceModel>(k2mk2, "K2MK2").getController2();
    const auto v3Marker = [&]
    { static_cast<VX::HWL2::Deckora::TrelkinV3::Controller&>(v3Client).calibratePotiGroup(0, kMarker); };
    const auto p4Marker = [&]
    { static_cast<VX::HWL2::Deckora::TrelkinP4::Controller&>(p4Client).calibrate(kMarker); };
    const auto k2Marker = [&]
    { static_cast<VX::HWL2::Deckora::TrelkinK2::Controller&>(k2Client).calibrate(kMarker); };
    const auto k2mk2Marker = [&]
    { static_cast<VX::HWL2::Deckora::TrelkinK2MK2::Controller&>(k2mk2Client).calibrate(kMarker); };

    // One wizard run: the driver call, the presses, the texts to expect and the full request list
    // in sending order. szLast is the result page and is nullptr for a cancelled run, which has
    // none. The P4 case cancelled on page 2 shows the steps: (kAll, 41) and mode 1 on opening,
    // mode 2 on NEXT, then (kAll, 42) on CANCEL instead of the closing 0.
    struct tCase
    {
        const char* szName;
        std::function<void()> fnDriver;
        std::function<void()> fnMarker;
        std::vector<std::string> vecPresses;
        const char* szTitle;
        std::string strFirstPage;
        tSent expected;
        const char* szLast;
    };
    // The V3's marker goes to its four effect knobs, the others' to all potentiometers at once.
    const tCase cases[] = {
        {"V3 effect knobs", [&] { v3.recalibratePotiGroup(0); }, v3Marker, kFinishWithCentre,
         "Effect Knobs Calibration", "Turn ALL 4 effect knobs of your hardware controller fully to the LEFT.",
         toAll({4, 5, 6, 7}, 41) + toAll({4, 5, 6, 7}, 1) + toAll({4, 5, 6, 7}, 2) + toAll({4, 5, 6, 7}, 3) +
             toAll({4, 5, 6, 7}, 0),
         kKnobDone},
        {"V3 faders skip the centre", [&] { v3.recalibratePotiGroup(1); }, v3Marker, kFinishWithoutCentre,
         "Faders Calibration", "Move ALL faders of your hardware controller fully DOWN.",
         toAll({0, 1, 2, 3}, 41) + toAll({0, 1, 2, 3}, 1) + toAll({0, 1, 2, 3}, 2) + toAll({0, 1, 2, 3}, 0),
         kKnobDone},
        // Not offered by the panel: no texts, nothing reaches the unit, and so no success either.
        {"V3 group 2",
         [&] { v3.recalibratePotiGroup(2); },
         v3Marker,
         kFinishWithCentre,
         "Poti Calibration",
         " of your hardware controller fully .",
         {},
         kKnobFailed},
        {"P4 knobs", [&] { p4.recalibrate(false); }, p4Marker, kFinishWithCentre, "Knobs Calibration",
         "Turn ALL 4 knobs of your hardware controller fully to the LEFT.",
         toAll({kAll}, 41) + toAll({0, 1, 2, 3}, 1) + toAll({0, 1, 2, 3}, 2) + toAll({0, 1, 2, 3}, 3) +
             toAll({kAll}, 0),
         kKnobDone},
        {"P4 knobs cancelled on page 2",
         [&] { p4.recalibrate(false); },
         p4Marker,
         {"NEXT", "CANCEL"},
         "Knobs Calibration",
         "Turn ALL 4 knobs of your hardware controller fully to the LEFT.",
         toAll({kAll}, 41) + toAll({0, 1, 2, 3}, 1) + toAll({0, 1, 2, 3}, 2) + toAll({kAll}, 42),
         nullptr},
        {"P4 faders", [&] { p4.recalibrate(true); }, p4Marker, kFinishWithoutCentre, "Faders Calibration",
         "Move ALL 4 faders of your hardware controller fully DOWN.",
         toAll({kAll}, 41) + toAll({4, 5, 6, 7}, 1) + toAll({4, 5, 6, 7}, 2) + toAll({kAll}, 0), kKnobDone},
        {"K2", [&] { k2.recalibrate(); }, k2Marker, kFinishWithCentre, "Effect Knobs Calibration",
         "Turn ALL 8 effect knobs of your hardware controller fully to the LEFT.",
         toAll({kAll}, 41) + toAll({kAll}, 1) + toAll({kAll}, 2) + toAll({kAll}, 3) + toAll({kAll}, 0),
         kKnobDone},
        {"K2 MK2, any group", [&] { k2mk2.recalibratePotiGroup(3); }, k2mk2Marker, kFinishWithCentre,
         "Knobs Calibration", "Turn ALL knobs of your hardware controller fully to the LEFT.",
         toAll({kAll}, 41) + toAll({kAll}, 1) + toAll({kAll}, 2) + toAll({kAll}, 3) + toAll({kAll}, 0),
         kKnobDone},
    };
    // The cases share the four controllers and one record. They stay independent because
    // sentBefore() empties the record at the end of each pass.
    for (const tCase& c : cases)
    {
        const tShown shown = run(c.fnDriver, c.vecPresses);
        // An assertion rather than an expectation, since front() below must not be called on an
        // empty vector.
        ASSERT_TRUE(shown.bShown) << c.szName;
        EXPECT_EQ(shown.strTitle, c.szTitle) << c.szName;
        EXPECT_EQ(shown.vecMessages.front(), c.strFirstPage) << c.szName;
        // The result page is the one on which the last button is pressed, hence the second to last
        // entry. With four presses there are five entries and the result is index 3; with three
        // presses it is index 2.
        if (c.szLast != nullptr)
        {
            EXPECT_EQ(shown.vecMessages.at(shown.vecMessages.size() - 2), c.szLast) << c.szName;
        }
        // std::function::target returns a pointer only if the stored callable has exactly the type
        // asked for, and each lambda has a type of its own. This picks out the V3's marker, which
        // arrives as four requests, one per effect knob; the other markers count as one.
        const std::size_t markers = c.fnMarker.target<decltype(v3Marker)>() != nullptr ? 4 : 1;
        // For the V3's group 2 the marker is the first record found, so the result is an empty
        // list, equal to the expected one.
        EXPECT_EQ(sentBefore(VX::HWL2::eMsgSetPotiCalibration, c.fnMarker, markers), c.expected) << c.szName;
    }
}

TEST_F(CalibrationDriverTest, DeckKnobAndFaderGroups)
{
    VX::DeckoraTrelkinR3Controller r3(0);
    VX::DeckoraTrelkinR5Controller r5(0);
    auto& r3Client = static_cast<VX::HWL2::Deckora::TrelkinR3::Controller&>(
        *presentUnit<VX::DeckoraTrelkinR3InstanceModel>(r3, "R3").getController2());
    auto& r5Client = static_cast<VX::HWL2::Deckora::TrelkinR5::Controller&>(
        *presentUnit<VX::DeckoraTrelkinR5InstanceModel>(r5, "R5").getController2());
    // Most runs here are cancelled on the first page, which is enough to check title, first text
    // and the opening requests. strSecondPage is set only for the runs that go on to the result.
    struct tCase
    {
        const char* szName;
        std::function<void()> fnDriver;
        std::function<void()> fnMarker;
        std::vector<std::string> vecPresses;
        const char* szTitle;
        std::string strFirstPage;
        std::string strSecondPage;
        // The poti numbers stand in the order in which the driver sends them, which is not
        // ascending: the R3 effect knobs go 3, 2, 1, 0 and then 11 down to 8. Back-up, steps and
        // finish or restore all address the group poti by poti here, never kAll.
        tSent expected; ///< empty: not compared
    };
    const auto r3Marker = [&] { r3Client.calibratePotiGroup(0, kMarker); };
    const auto r5Marker = [&] { r5Client.calibratePotiGroup(0, kMarker); };
    const tCase cases[] = {
        {"R3 effect knobs",
         [&] { r3.recalibratePotis(0); },
         r3Marker,
         {"CANCEL"},
         "Effect Knobs Calibration",
         "Turn ALL 8 effect knobs of your hardware controller fully to the LEFT.",
         "",
         toAll({3, 2, 1, 0, 11, 10, 9, 8}, 41) + toAll({3, 2, 1, 0, 11, 10, 9, 8}, 1) +
             toAll({3, 2, 1, 0, 11, 10, 9, 8}, 42)},
        {"R3 EQs",
         [&] { r3.recalibratePotis(1); },
         r3Marker,
         {"CANCEL"},
         "EQ Knobs and Sample Vol Calibration",
         "Turn ALL 6 eq and the sample vol knob of your hardware controller fully to the LEFT.",
         "",
         {}},
        {"R5 EQs",
         [&] { r5.recalibratePotis(1); },
         r5Marker,
         {"CANCEL"},
         "EQs & Filters Calibration",
         "Turn ALL 16 eq and filter knobs of your hardware controller fully to the LEFT.",
         "",
         {}},
        {"R5 vertical faders", [&] { r5.recalibratePotis(2); }, r5Marker, kFinishWithoutCentre,
         "Vertical Faders Calibration", "Move ALL vertical faders of your hardware controller fully DOWN.",
         "Move ALL vertical faders of your hardware controller fully UP.",
         toAll({2, 1, 3, 0, 10, 9}, 41) + toAll({2, 1, 3, 0, 10, 9}, 1) + toAll({2, 1, 3, 0, 10, 9}, 2) +
             toAll({2, 1, 3, 0, 10, 9}, 0)},
        {"R3 crossfader",
         [&] { r3.recalibratePotis(3); },
         r3Marker,
         kFinishWithoutCentre,
         "Crossfader Calibration",
         "Move the cross fader of your hardware controller fully to the LEFT.",
         "Move the cross fader of your hardware controller fully to the RIGHT.",
         {}},
    };
    for (const tCase& c : cases)
    {
        const tShown shown = run(c.fnDriver, c.vecPresses);
        ASSERT_TRUE(shown.bShown) << c.szName;
        EXPECT_EQ(shown.strTitle, c.szTitle) << c.szName;
        EXPECT_EQ(shown.vecMessages.front(), c.strFirstPage) << c.szName;
        // Only the fader runs fill in a second page. Their three presses give four entries: the
        // two positions, the result at index 2 and the text read after FINISH.
        if (!c.strSecondPage.empty())
        {
            EXPECT_EQ(shown.vecMessages.at(1), c.strSecondPage) << c.szName;
            EXPECT_EQ(shown.vecMessages.at(2), kKnobDone) << c.szName << ": no centre page";
        }
        // Both decks' markers go to their eight effect knobs.
        const tSent sent = sentBefore(VX::HWL2::eMsgSetPotiCalibration, c.fnMarker, 8);
        // A case without a list still needs the call above, because it clears the record for the
        // next case.
        if (!c.expected.empty())
        {
            EXPECT_EQ(sent, c.expected) << c.szName;
        }
    }
}

TEST_F(CalibrationDriverTest, MixerKnobAndFaderRuns)
{
    VX::DeckoraTrelkinM3Controller m3(0);
    VX::DeckoraTrelkinM4Controller m4(0);
    auto& m3Client = static_cast<VX::HWL2::Deckora::TrelkinM3::Controller&>(
        *presentUnit<VX::DeckoraTrelkinM3InstanceModel>(m3, "M3").getController2());
    auto& m4Client = static_cast<VX::HWL2::Deckora::TrelkinM4::Controller&>(
        *presentUnit<VX::DeckoraTrelkinM4InstanceModel>(m4, "M4").getController2());
    const auto m3Marker = [&] { m3Client.calibrate(kMarker); };
    const auto m4Marker = [&] { m4Client.calibrate(kMarker); };
    // A named initializer_list keeps its elements alive until the end of the test, so it can be
    // handed to toAll by value several times. The M3's faders 11 and 12 and its crossfader 13
    // follow directly after these knobs.
    const std::initializer_list<std::uint32_t> m3Knobs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The knobs are not one closed range: 22 to 24 are left out because they belong to the
    // vertical faders and the crossfader, and 25 is a knob again. That makes 23 potis.
    const std::initializer_list<std::uint32_t> m4Knobs = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 25};
    // The two mixers differ in the scope of their requests. The M3 backs up and restores the whole
    // unit with kAll and sends only the steps to the group. The M4 keeps back-up, steps and
    // restore to the group and uses kAll only for the closing mode 0. So the cancelled M4 knob run
    // expects 23 potis times the modes 41, 1 and 42, or 69 requests.
    struct tCase
    {
        const char* szName;
        std::function<void()> fnDriver;
        std::function<void()> fnMarker;
        std::vector<std::string> vecPresses;
        const char* szTitle;
        std::string strFirstPage;
        std::string strSecondPage;
        tSent expected;
        const char* szLast;
    };
    const tCase cases[] = {
        {"M3 knobs", [&] { m3.recalibratePotiGroup(0); }, m3Marker, kFinishWithCentre, "Knobs Calibration",
         "Turn ALL knobs of your hardware controller fully to the LEFT.",
         "Turn ALL knobs of your hardware controller fully to the RIGHT.",
         toAll({kAll}, 41) + toAll(m3Knobs, 1) + toAll(m3Knobs, 2) + toAll(m3Knobs, 3) + toAll({kAll}, 0),
         kKnobDone},
        {"M3 vertical faders", [&] { m3.recalibratePotiGroup(1); }, m3Marker, kFinishWithoutCentre,
         "Vertical Faders Calibration", "Move ALL vertical faders of your hardware controller fully DOWN.",
         "Move ALL vertical faders of your hardware controller fully UP.",
         toAll({kAll}, 41) + toAll({11, 12}, 1) + toAll({11, 12}, 2) + toAll({kAll}, 0), kKnobDone},
        {"M3 crossfader", [&] { m3.recalibratePotiGroup(2); }, m3Marker, kFinishWithoutCentre,
         "Crossfader Calibration", "Move the cross fader of your hardware controller fully to the LEFT.",
         "Move the cross fader of your hardware controller fully to the RIGHT.",
         toAll({kAll}, 41) + toAll({13}, 1) + toAll({13}, 2) + toAll({kAll}, 0), kKnobDone},
        // Cancelled on page 2: the whole unit's calibration comes back, also for a fader run.
        {"M3 knobs cancelled",
         [&] { m3.recalibratePotiGroup(0); },
         m3Marker,
         {"CANCEL"},
         "Knobs Calibration",
         "Turn ALL knobs of your hardware controller fully to the LEFT.",
         "",
         toAll({kAll}, 41) + toAll(m3Knobs, 1) + toAll({kAll}, 42),
         nullptr},
        {"M3 faders cancelled",
         [&] { m3.recalibratePotiGroup(1); },
         m3Marker,
         {"NEXT", "CANCEL"},
         "Vertical Faders Calibration",
         "Move ALL vertical faders of your hardware controller fully DOWN.",
         "",
         toAll({kAll}, 41) + toAll({11, 12}, 1) + toAll({11, 12}, 2) + toAll({kAll}, 42),
         nullptr},
        {"M4 knobs", [&] { m4.recalibratePotiGroup(0); }, m4Marker, kFinishWithCentre, "Knobs Calibration",
         "Turn ALL knobs of your hardware controller fully to the LEFT.",
         "Turn ALL knobs of your hardware controller fully to the RIGHT.",
         toAll(m4Knobs, 41) + toAll(m4Knobs, 1) + toAll(m4Knobs, 2) + toAll(m4Knobs, 3) + toAll({kAll}, 0),
         kKnobDone},
        // The restore keeps to the group: faders 22 to 24 keep their calibration.
        {"M4 knobs cancelled",
         [&] { m4.recalibratePotiGroup(0); },
         m4Marker,
         {"CANCEL"},
         "Knobs Calibration",
         "Turn ALL knobs of your hardware controller fully to the LEFT.",
         "",
         toAll(m4Knobs, 41) + toAll(m4Knobs, 1) + toAll(m4Knobs, 42),
         nullptr},
        {"M4 vertical faders", [&] { m4.recalibratePotiGroup(1); }, m4Marker, kFinishWithoutCentre,
         "Vertical Faders Calibration", "Move ALL vertical faders of your hardware controller fully DOWN.",
         "Move ALL vertical faders of your hardware controller fully UP.",
         toAll({22, 23}, 41) + toAll({22, 23}, 1) + toAll({22, 23}, 2) + toAll({kAll}, 0), kKnobDone},
        {"M4 crossfader", [&] { m4.recalibratePotiGroup(2); }, m4Marker, kFinishWithoutCentre,
         "Crossfader Calibration", "Move the cross fader of your hardware controller fully to the LEFT.",
         "Move the cross fader of your hardware controller fully to the RIGHT.",
         toAll({24}, 41) + toAll({24}, 1) + toAll({24}, 2) + toAll({kAll}, 0), kKnobDone},
    };
    // Knob, fader and crossfader runs of both mixers follow each other on the same two units, so a
    // request left over from one case would show up in the next comparison.
    for (const tCase& c : cases)
    {
        const tShown shown = run(c.fnDriver, c.vecPresses);
        ASSERT_TRUE(shown.bShown) << c.szName;
        EXPECT_EQ(shown.strTitle, c.szTitle) << c.szName;
        EXPECT_EQ(shown.vecMessages.front(), c.strFirstPage) << c.szName;
        // Index 1 is the page after the first NEXT. Cancelled cases leave this text empty and skip
        // the block.
        if (!c.strSecondPage.empty())
        {
            EXPECT_EQ(shown.vecMessages.at(1), c.strSecondPage) << c.szName;
            // The faders have no centre page; the knobs' third page asks for the centre.
            EXPECT_EQ(shown.vecMessages.at(2) == kKnobDone, c.vecPresses.size() == 3) << c.szName;
        }
        // Index 2 for a run of three presses, index 3 for one of four. Cancelled runs have no
        // result page to compare.
        if (c.szLast != nullptr)
        {
            EXPECT_EQ(shown.vecMessages.at(shown.vecMessages.size() - 2), c.szLast) << c.szName;
        }
        // One marker request is awaited per run here, the default of sentBefore().
        EXPECT_EQ(sentBefore(VX::HWL2::eMsgSetPotiCalibration, c.fnMarker), c.expected) << c.szName;
    }
}

TEST_F(CalibrationDriverTest, AMixerThatLeavesBeforeTheEndIsNotReportedCalibrated)
{
    VX::DeckoraTrelkinM4Controller m4(0);
    auto& model = presentUnit<VX::DeckoraTrelkinM4InstanceModel>(m4, "M4");
    // Taken while the unit is present and used directly, so that the marker can still be sent
    // after the model has been told that the unit is gone.
    auto& client = static_cast<VX::HWL2::Deckora::TrelkinM4::Controller&>(*model.getController2());
    // The unit goes before the last page: its end request is not sent, so the wizard cannot say it worked.
    const tShown shown = run([&] { m4.recalibratePotiGroup(2); }, kFinishWithoutCentre,
                             [&](std::size_t pressed)
                             {
                                 // Between the two NEXT presses. By then modes 41, 1 and 2 have
                                 // gone out to poti 24; the second NEXT would send (kAll, 0).
                                 if (pressed == 1)
                                     model.setDeviceAvailable(false);
                             });
    ASSERT_TRUE(shown.bShown);
    // Index 2 is the page after the second NEXT, where a complete run shows the success text.
    EXPECT_EQ(shown.vecMessages.at(2), kKnobFailed);
    // The list ends with mode 2. Neither the closing 0 nor a restore with 42 follows once the unit
    // has left.
    EXPECT_EQ(sentBefore(VX::HWL2::eMsgSetPotiCalibration, [&] { client.calibrate(kMarker); }),
              toAll({24}, 41) + toAll({24}, 1) + toAll({24}, 2));
}

TEST_F(CalibrationDriverTest, JogWheelRuns)
{
    VX::DeckoraTrelkinR3Controller r3(0);
    VX::DeckoraTrelkinR5Controller r5(0);
    auto& r3Client = static_cast<VX::HWL2::Deckora::TrelkinR3::Controller&>(
        *presentUnit<VX::DeckoraTrelkinR3InstanceModel>(r3, "R3").getController2());
    auto& r5Client = static_cast<VX::HWL2::Deckora::TrelkinR5::Controller&>(
        *presentUnit<VX::DeckoraTrelkinR5InstanceModel>(r5, "R5").getController2());
    // In these lists the first number is the wheel, 0 for left and 1 for right. Unlike the knob
    // wizards, this one sends nothing when it opens: an immediate CANCEL leaves only the closing
    // mode 0. That 0 ends the cancelled, restored and refused runs as well as the complete one.
    struct tCase
    {
        const char* szName;
        std::function<void()> fnDriver;
        std::function<void()> fnMarker;
        std::vector<std::string> vecPresses;
        std::size_t nFailAfter; ///< presses after which 'jgO' answers 255; 0: never
        const char* szTitle;
        tSent expected;
        const char* szLast;
    };
    // The marker always goes to wheel 0, also after a run on wheel 1. That does no harm, as
    // sentBefore() recognises it by its mode alone.
    const auto r3Marker = [&] { r3Client.calibrateJogwheel(0, kMarker); };
    const auto r5Marker = [&] { r5Client.calibrateJogwheel(0, kMarker); };
    // Five steps and the closing press. The R3 run sends modes 2, 3, 4, 1 and 10 for them and then
    // 0; the result page is index 5 of seven entries.
    const std::vector<std::string> full = {"NEXT", "NEXT", "NEXT", "NEXT", "NEXT", "FINISH"};
    const tCase cases[] = {
        {"R3 right wheel",
         [&] { r3.recalibrateJogwheel(1); },
         r3Marker,
         full,
         0,
         "Right Jog Wheel Calibration",
         {{1, 2}, {1, 3}, {1, 4}, {1, 1}, {1, 10}, {1, 0}},
         "The jog wheel calibrated successfully."},
        {"R5 left wheel restored",
         [&] { r5.recalibrateJogwheel(0); },
         r5Marker,
         {"RESTORE", "FINISH"},
         0,
         "Left Jog Wheel Calibration",
         {{0, 4012}, {0, 0}},
         "The factory settings of the jog wheel were restored successfully."},
        {"R3 cancelled",
         [&] { r3.recalibrateJogwheel(0); },
         r3Marker,
         {"NEXT", "CANCEL"},
         0,
         "Left Jog Wheel Calibration",
         {{0, 2}, {0, 0}},
         nullptr},
        {"R3 cancelled at once",
         [&] { r3.recalibrateJogwheel(0); },
         r3Marker,
         {"CANCEL"},
         0,
         "Left Jog Wheel Calibration",
         {{0, 0}},
         nullptr},
        {"R5 step refused",
         [&] { r5.recalibrateJogwheel(1); },
         r5Marker,
         {"NEXT", "NEXT", "FINISH"},
         1,
         "Right Jog Wheel Calibration",
         {{1, 2}, {1, 3}, {1, 0}},
         kJogFailed},
    };
    for (const tCase& c : cases)
    {
        // Set again for each case, since a refused run leaves 255 behind and the following one
        // would fail at its first step.
        m_nJogState = 1;
        const tShown shown = run(c.fnDriver, c.vecPresses,
                                 [&](std::size_t pressed)
                                 {
                                     // With nFailAfter at 1 the answer changes after the first
                                     // NEXT. Mode 2 has passed by then; mode 3 still goes out with
                                     // the second NEXT, the failure page appears and the run
                                     // closes with mode 0.
                                     if (c.nFailAfter != 0 && pressed == c.nFailAfter)
                                         m_nJogState = 255;
                                 });
        ASSERT_TRUE(shown.bShown) << c.szName;
        EXPECT_EQ(shown.strTitle, c.szTitle) << c.szName;
        if (c.szLast != nullptr)
        {
            EXPECT_EQ(shown.vecMessages.at(shown.vecMessages.size() - 2), c.szLast) << c.szName;
        }
        EXPECT_EQ(sentBefore(VX::HWL2::eMsgSetJogwheelCalibration, c.fnMarker), c.expected) << c.szName;
    }
    // The same query outside a wizard, on the R3 that is still present: a state of 4 counts as
    // calibrated, 255 does not.
    m_nJogState = 4;
    EXPECT_TRUE(r3.checkJogwheelCalibrationState(0));
    m_nJogState = 255;
    EXPECT_FALSE(r3.checkJogwheelCalibrationState(0));
}

TEST_F(CalibrationDriverTest, AUnitReplacedDuringTheRunGetsNothingMore)
{
    VX::DeckoraTrelkinR3Controller r3(0);
    auto& model = presentUnit<VX::DeckoraTrelkinR3InstanceModel>(r3, "R3");
    // The first controller is reached through this pointer and not through the model, because the
    // model hands out another one after the reconnect. The marker below still has to go through
    // the first.
    auto held = model.getControllerPointer();
    auto& first = static_cast<VX::HWL2::Deckora::TrelkinR3::Controller&>(*held);
    // The unit comes back under a new controller after the first step: the wizard's next step check fails,
    // and neither controller gets another jog-wheel request.
    const tShown jog = run([&] { r3.recalibrateJogwheel(0); }, {"NEXT", "NEXT", "FINISH"},
                           [&](std::size_t pressed)
                           {
                               // The first NEXT has already sent mode 2 to the old controller.
                               // Connecting under another serial gives the model a new controller
                               // while the wizard is open.
                               if (pressed == 1)
                                   connect(model, "R3b");
                           });
    ASSERT_TRUE(jog.bShown);
    EXPECT_EQ(jog.vecMessages.at(2), kJogFailed);
    // Only the step from before the replacement is there. Even the closing mode 0, which a refused
    // step is otherwise followed by, stays out.
    EXPECT_EQ(sentBefore(VX::HWL2::eMsgSetJogwheelCalibration, [&] { first.calibrateJogwheel(0, kMarker); }),
              (tSent{{0, 2}}));
    // Looked up by serial, because the marker above orders only the requests of the first
    // controller and says nothing about those of the new one.
    EXPECT_TRUE(requestsOf("R3b", VX::HWL2::eMsgSetJogwheelCalibration).empty());

    // A knob run whose unit leaves after page 1: nothing more is sent, and the finish is not a success.
    auto& second = static_cast<VX::HWL2::Deckora::TrelkinR3::Controller&>(*model.getController2());
    // This run starts on the new controller, which the model offers by now. The call to
    // sentBefore() above has already emptied the record.
    const tShown knobs = run([&] { r3.recalibratePotis(3); }, {"NEXT", "NEXT", "FINISH"},
                             [&](std::size_t pressed)
                             {
                                 // Before the first press, so only what the opening sends can have
                                 // gone out.
                                 if (pressed == 0)
                                     model.setDeviceAvailable(false);
                             });
    ASSERT_TRUE(knobs.bShown);
    EXPECT_EQ(knobs.vecMessages.at(2), kKnobFailed);
    // The marker uses group 3, the crossfader, which is a single poti; one marker request is
    // therefore enough to wait for.
    const tSent sent =
        sentBefore(VX::HWL2::eMsgSetPotiCalibration, [&] { second.calibratePotiGroup(3, kMarker); });
    // One poti times two modes. The assertion also guards the two element accesses that follow.
    ASSERT_EQ(sent.size(), 2u) << "back-up and minimum only";
    EXPECT_EQ(sent[0].second, 41u);
    EXPECT_EQ(sent[1].second, 1u);
}

TEST_F(CalibrationDriverTest, SecondGenerationDeckGroups)
{
    VX::DeckoraTrelkinR3MK2Controller r3(0);
    VX::DeckoraTrelkinR5MK2Controller r5(0);
    auto& r3Client = static_cast<VX::HWL2::Deckora::TrelkinR3MK2::Controller&>(
        *presentUnit<VX::DeckoraTrelkinR3MK2InstanceModel>(r3, "R3MK2").getController2());
    auto& r5Client = static_cast<VX::HWL2::Deckora::TrelkinR5MK2::Controller&>(
        *presentUnit<VX::DeckoraTrelkinR5MK2InstanceModel>(r5, "R5MK2").getController2());
    // Both decks' markers go to their eight effect knobs.
    const auto r3Marker = [&] { r3Client.calibratePotiGroup(0, kMarker); };
    const auto r5Marker = [&] { r5Client.calibratePotiGroup(0, kMarker); };
    const std::initializer_list<std::uint32_t> r3Effects = {9, 10, 11, 12, 13, 14, 15, 16};
    const std::initializer_list<std::uint32_t> r3Mixer = {17, 20, 18, 21, 19, 22, 5, 4};
    const std::initializer_list<std::uint32_t> r5Effects = {28, 29, 30, 31, 32, 33, 34, 35};
    const std::initializer_list<std::uint32_t> r5Mixer = {8,  12, 16, 20, 9,  13, 17, 21,
                                                          10, 14, 18, 22, 11, 15, 19, 23};
    const std::initializer_list<std::uint32_t> r5Faders = {24, 25, 26, 27, 1, 2};
    // Writes a whole run as one group and its modes in order. inTurn({0}, {41, 1, 2, 0}) gives (0,
    // 41), (0, 1), (0, 2), (0, 0), where the first 0 is the crossfader's poti and the last one the
    // closing mode. It fits these decks because back-up, steps, finish and restore all go to the
    // group poti by poti.
    const auto inTurn =
        [](std::initializer_list<std::uint32_t> potis, std::initializer_list<std::uint32_t> modes)
    {
        tSent sent;
        for (std::uint32_t mode : modes)
            sent = sent + toAll(potis, mode);
        return sent;
    };
    const std::string centre = "Turn ALL 8 effect knobs of your hardware controller to the CENTER position.";
    // vecPages may be shorter than the run, so a case checks only as many pages as it lists. In
    // the BACK case the return to the first page sends mode 1 again but makes no second back-up,
    // which gives 41, 1, 2, 1 and 42 for the eight knobs, or 40 requests.
    struct tCase
    {
        const char* szName;
        std::function<void()> fnDriver;
        std::function<void()> fnMarker;
        std::vector<std::string> vecPresses;
        const char* szTitle;
        std::vector<std::string> vecPages; ///< the first pages shown, in order
        tSent expected;
    };
    const tCase cases[] = {
        {"R3 MK2 effect knobs, full run",
         [&] { r3.recalibratePotiGroup(0); },
         r3Marker,
         kFinishWithCentre,
         "Effect Knobs Calibration",
         {"Turn ALL 8 effect knobs of your hardware controller fully to the LEFT.",
          "Turn ALL 8 effect knobs of your hardware controller fully to the RIGHT.", centre, kKnobDone},
         inTurn(r3Effects, {41, 1, 2, 3, 0})},
        {"R3 MK2 mixer knobs, full run",
         [&] { r3.recalibratePotiGroup(1); },
         r3Marker,
         kFinishWithCentre,
         "EQ Knobs and Sample Vol Calibration",
         {"Turn ALL 6 eq and the sample vol knob of your hardware controller fully to the LEFT."},
         inTurn(r3Mixer, {41, 1, 2, 3, 0})},
        {"R5 MK2 vertical faders skip the centre",
         [&] { r5.recalibratePotiGroup(2); },
         r5Marker,
         kFinishWithoutCentre,
         "Vertical Faders Calibration",
         {"Move ALL vertical faders of your hardware controller fully DOWN.",
          "Move ALL vertical faders of your hardware controller fully UP.", kKnobDone},
         inTurn(r5Faders, {41, 1, 2, 0})},
        {"R3 MK2 crossfader skips the centre",
         [&] { r3.recalibratePotiGroup(3); },
         r3Marker,
         kFinishWithoutCentre,
         "Crossfader Calibration",
         {"Move the cross fader of your hardware controller fully to the LEFT.",
          "Move the cross fader of your hardware controller fully to the RIGHT.", kKnobDone},
         inTurn({0}, {41, 1, 2, 0})},
        {"R5 MK2 mixer knobs cancelled at once",
         [&] { r5.recalibratePotiGroup(1); },
         r5Marker,
         {"CANCEL"},
         "EQs & Filters Calibration",
         {"Turn ALL 16 eq and filter knobs of your hardware controller fully to the LEFT."},
         inTurn(r5Mixer, {41, 1, 42})},
        {"R5 MK2 effect knobs, back from the second page",
         [&] { r5.recalibratePotiGroup(0); },
         r5Marker,
         {"NEXT", "BACK", "CANCEL"},
         "Effect Knobs Calibration",
         {"Turn ALL 8 effect knobs of your hardware controller fully to the LEFT.",
          "Turn ALL 8 effect knobs of your hardware controller fully to the RIGHT.",
          "Turn ALL 8 effect knobs of your hardware controller fully to the LEFT."},
         inTurn(r5Effects, {41, 1, 2, 1, 42})},
        // No such group: no texts, nothing reaches the unit, the centre page still comes.
        {"R3 MK2 group 5",
         [&] { r3.recalibratePotiGroup(5); },
         r3Marker,
         {"NEXT", "NEXT", "CANCEL"},
         "Poti Calibration",
         {" of your hardware controller fully .", " of your hardware controller fully .",
          " of your hardware controller to the CENTER position."},
         {}},
    };
    for (const tCase& c : cases)
    {
        const tShown shown = run(c.fnDriver, c.vecPresses);
        ASSERT_TRUE(shown.bShown) << c.szName;
        EXPECT_EQ(shown.strTitle, c.szTitle) << c.szName;
        // Stops the test before the loop would index past the pages that were really shown.
        ASSERT_GE(shown.vecMessages.size(), c.vecPages.size()) << c.szName;
        for (std::size_t page = 0; page < c.vecPages.size(); ++page)
            EXPECT_EQ(shown.vecMessages[page], c.vecPages[page]) << c.szName << ", page " << page;
        // The marker is group 0 of the same deck whichever group the case ran. For the missing
        // group 5 it is the first record, so the result is an empty list.
        EXPECT_EQ(sentBefore(VX::HWL2::eMsgSetPotiCalibration, c.fnMarker, 8), c.expected) << c.szName;
    }
}

// Here the unit stays available to the editor and it is the connection that fails. The driver has
// to notice from the sending itself that the finish did not arrive.
TEST_F(CalibrationDriverTest, SecondGenerationFinishUndeliveredIsNoSuccess)
{
    VX::DeckoraTrelkinR3MK2Controller r3(0);
    presentUnit<VX::DeckoraTrelkinR3MK2InstanceModel>(r3, "R3MK2");
    // The service goes away before the finish: its requests cannot be delivered.
    const tShown shown = run([&] { r3.recalibratePotiGroup(3); }, kFinishWithoutCentre,
                             [&](std::size_t pressed)
                             {
                                 // Destroyed between the two NEXT presses, so the steps before it
                                 // were delivered and only the finish is lost. No request list is
                                 // compared afterwards, since there is no service left to receive
                                 // a marker.
                                 if (pressed == 1)
                                     m_pService.reset();
                             });
    ASSERT_TRUE(shown.bShown);
    // The first page and one entry per press: the wizard still has to let all three buttons be
    // pressed without the service.
    ASSERT_EQ(shown.vecMessages.size(), 4u);
    EXPECT_EQ(shown.vecMessages.at(2), kKnobFailed);
}

} // namespace DeckoraCalibrationTests
