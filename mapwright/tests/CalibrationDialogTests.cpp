/*
 * Runs two calibration wizards, one for knobs and one for a jog wheel, over a window backend
 * without a real display, and checks their pages, buttons and the commands they issue. A
 * configuration of callbacks logs the calls a wizard makes into one list, so the order of commands
 * and confirmations can be compared as plain numbers. The wizard's modal loop calls a hook, which
 * runs the test's script; the script presses buttons by caption and reads the page through a view.
 * The counting wrapper then shows how often the wizard closed. The call list must outlive the
 * configuration and dialog, as the callbacks refer to it.
 */
#include "vx/mapwright/testing/CalibrationWizardView.h"

#include "vx/mapwright/JogwheelCalibrationDialog.h"
#include "vx/mapwright/PotiCalibrationDialog.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"
#include "vx/twl/MultilineText.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CalibrationDialogTests
{
namespace
{

using CalibrationWizard::WizardView;
using VX::IDialogConfiguration;
using VX::UIA::Testing::HeadlessWindowImpl;

/// What the wizard called, in order: calibration function n as n, confirmation n as 100 + n.
using tCalls = std::vector<int>;
// The offset keeps both kinds of call apart in one list. Calibration numbers here run from 0 to
// 11, so confirmation 1 logged as 101 cannot be mistaken for calibration function 1.
constexpr int kConfirm = 100;

/// A configuration that records every call; the confirmations answer from the given table.
IDialogConfiguration recordingConfiguration(tCalls& calls, const std::vector<int>& calibrations,
                                            const std::map<int, std::function<bool()>>& confirmations)
{
    // Only the numbers passed in get an entry, so a test can leave a callback out and see how the
    // wizard copes with its absence.
    IDialogConfiguration configuration;
    for (int type : calibrations)
        configuration
            .m_mapCalibrationFunctions[static_cast<IDialogConfiguration::eCalibrationFunctionType>(type)] =
            [&calls, type] { calls.push_back(type); };
    // The init-captures copy the key and the answer out of the structured binding, so the stored
    // callback does not depend on the table passed in. The call list is captured by reference,
    // because the test reads it afterwards.
    for (const auto& [type, answer] : confirmations)
        configuration
            .m_mapConfirmationFunctions[static_cast<IDialogConfiguration::eConfirmationFunctionType>(type)] =
            [&calls, type = type, answer = answer]
        {
            // The call is logged before the answer is computed, so a refused confirmation appears
            // in the list just like an accepted one.
            calls.push_back(kConfirm + type);
            return answer();
        };
    return configuration;
}

void addTexts(IDialogConfiguration& configuration, const std::vector<std::string>& texts)
{
    // A text's position is its key, so order matters: title, subject, first end, second end. A
    // shorter list leaves the later keys without an entry, which is different from an entry that
    // supplies an empty text.
    for (std::size_t i = 0; i < texts.size(); ++i)
        configuration
            .m_mapTextRetrievalFunctions[static_cast<IDialogConfiguration::eTextRetrievalFunctionType>(i)] =
            [text = texts[i]](std::string& out) { out = text; };
}

/// A wizard that counts its closings.
template <class D>
class Counting : public D
{
public:
    using D::D;
    void closeDialog() override
    {
        // Counts first and then forwards to the real wizard, which still has to close. Tests
        // expect exactly 1, which catches both a wizard that stays open and one that closes twice.
        ++m_nCloses;
        D::closeDialog();
    }
    int m_nCloses = 0;
};
using PotiWizard = Counting<VX::PotiCalibrationDialog>;
using JogWizard = Counting<VX::JogwheelCalibrationDialog>;

/// Wizards over the headless backend: the script runs inside the modal loop.
class CalibrationDialogTest : public ::testing::Test
{
protected:
    // The hook installed by run() captures that call's locals by reference and stays set after it
    // returns. Clearing it here keeps it from being called once those locals are gone.
    void TearDown() override { m_aBackend->setModalHook(nullptr); }

    /// Shows the wizard, runs the script in its loop and reports whether the wizard closed by itself.
    template <class D>
    bool run(Counting<D>& dialog, const std::function<void(const WizardView&)>& script)
    {
        // The result says only that the hook was reached, in other words that the modal loop
        // started. Whether the wizard closed through its own buttons is read from m_nCloses, which
        // the fallback postEndDialog() is there to back up.
        bool hooked = false;
        m_aBackend->setModalHook(
            [&](HeadlessWindowImpl& window)
            {
                hooked = true;
                script(WizardView(window));
                // A wizard that failed to close would keep the test waiting.
                if (dialog.m_nCloses == 0)
                    dialog.postEndDialog();
            });
        // The script runs inside this call. Anything it captured by reference is therefore filled
        // in by the time run() returns, and the tests check it then.
        dialog.showDialog();
        EXPECT_TRUE(hooked) << "the wizard ran modally";
        return hooked;
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
};

// These sentences are assembled from the configured texts. "Turn ALL 4 effect knobs" + " of your
// hardware controller fully " + "to the LEFT" + "." gives the first page; the centre page uses the
// subject with its own fixed ending.
const char* const kKnobPage1 = "Turn ALL 4 effect knobs of your hardware controller fully to the LEFT.";
const char* const kKnobPage2 = "Turn ALL 4 effect knobs of your hardware controller fully to the RIGHT.";
const char* const kKnobCentre = "Turn ALL 4 effect knobs of your hardware controller to the CENTER position.";
const char* const kKnobDone = "The calibration completed successfully.";
// As the expected lists show, 1 and 3 run on opening, 4 on the second page, 5 on the centre page,
// 0 on reaching the last page and 2 on CANCEL.
const std::vector<int> kKnobFunctions = {0, 1, 2, 3, 4, 5};

} // namespace

TEST_F(CalibrationDialogTest, KnobWizardRunsItsPagesInOrderInAFixedWindow)
{
    tCalls calls;
    IDialogConfiguration configuration = recordingConfiguration(calls, kKnobFunctions, {});
    addTexts(configuration,
             {"Effect Knobs Calibration", "Turn ALL 4 effect knobs", "to the LEFT", "to the RIGHT"});
    PotiWizard dialog(configuration);
    run(dialog,
        [&](const WizardView& view)
        {
            EXPECT_EQ(view.window().getTitle(), "Effect Knobs Calibration");
            VX::GP::Rect rect;
            view.window().getRect(rect, true);
            EXPECT_EQ(rect.getWidth(), 380);
            EXPECT_EQ(rect.getHeight(), 152);
            EXPECT_EQ(view.window().getCreateStyle() & 0x30u, 0x20u) << "no close box";
            // A close request from the user must be refused, so the wizard cannot vanish without
            // running its finishing or cancelling command.
            EXPECT_FALSE(view.window().userClose()) << "only the wizard's buttons end it";
            EXPECT_EQ(view.root().getId().str(), "CalibrationRoot");
            EXPECT_EQ(view.heading(), "Effect Knobs Calibration");

            // Both commands have already run before any button is pressed: opening the wizard
            // starts the first page.
            EXPECT_EQ(calls, (tCalls{1, 3}));
            EXPECT_EQ(view.message(), kKnobPage1);
            EXPECT_EQ(view.pressable(), (std::vector<std::string>{"CANCEL", "NEXT"}));
            EXPECT_EQ(view.finished("NEXT"), "false");
            EXPECT_EQ(view.finished("CANCEL"), "true");
            view.press("NEXT");
            EXPECT_EQ(view.message(), kKnobPage2);
            EXPECT_EQ(view.pressable(), (std::vector<std::string>{"BACK", "CANCEL", "NEXT"}));
            view.press("NEXT");
            EXPECT_EQ(view.message(), kKnobCentre);
            view.press("NEXT");
            EXPECT_EQ(view.message(), kKnobDone);
            EXPECT_EQ(view.pressable(), (std::vector<std::string>{"FINISH"}));
            EXPECT_EQ(view.finished("FINISH"), "true");
            // The finishing command 0 runs when the last page appears, not when FINISH is pressed.
            // The same list is compared again after closing to show that FINISH adds nothing.
            EXPECT_EQ(calls, (tCalls{1, 3, 4, 5, 0}));
            view.press("FINISH");
        });
    EXPECT_EQ(dialog.m_nCloses, 1) << "closed";
    EXPECT_EQ(calls, (tCalls{1, 3, 4, 5, 0}));
}

TEST_F(CalibrationDialogTest, KnobWizardPagesByNavigation)
{
    struct tCase
    {
        const char* szName;
        std::map<int, std::function<bool()>> mapConfirmations;
        std::vector<std::string> vecPresses;
        tCalls expected;
        const char* szLastMessage;
    };
    const auto yes = [] { return true; };
    const auto no = [] { return false; };
    // In the first case NEXT logs 4, the second NEXT asks confirmation 1 (101), and a yes skips
    // the centre command 5 and goes straight to 0. A no, as in the third case, logs 101 and then
    // 5. BACK repeats the command of the page it returns to: from page 2 it logs 3 again but not
    // the opening 1. Where the expected list ends in 2, that entry comes from CANCEL, pressed
    // either by the case itself or by the closing step below.
    const tCase cases[] = {
        {"skip the centre", {{1, yes}}, {"NEXT", "NEXT"}, {1, 3, 4, 101, 0}, kKnobDone},
        {"back to page 1", {}, {"NEXT", "BACK"}, {1, 3, 4, 3, 2}, kKnobPage1},
        {"centre kept, back to page 2",
         {{1, no}},
         {"NEXT", "NEXT", "BACK"},
         {1, 3, 4, 101, 5, 4, 2},
         kKnobPage2},
        {"cancel on page 1", {}, {"CANCEL"}, {1, 3, 2}, kKnobPage1},
        {"cancel on page 2", {}, {"NEXT", "CANCEL"}, {1, 3, 4, 2}, kKnobPage2},
        {"cancel on the centre", {}, {"NEXT", "NEXT", "CANCEL"}, {1, 3, 4, 5, 2}, kKnobCentre},
        {"finish not delivered",
         {{2, no}},
         {"NEXT", "NEXT", "NEXT"},
         {1, 3, 4, 5, 0, 102},
         "Recalibration failed. Please try again."},
        {"finish delivered", {{2, yes}}, {"NEXT", "NEXT", "NEXT"}, {1, 3, 4, 5, 0, 102}, kKnobDone},
    };
    for (const tCase& c : cases)
    {
        // Each case gets its own list, configuration and dialog, so no calls or close counts carry
        // over from the case before.
        tCalls calls;
        IDialogConfiguration configuration =
            recordingConfiguration(calls, kKnobFunctions, c.mapConfirmations);
        addTexts(configuration, {"T", "Turn ALL 4 effect knobs", "to the LEFT", "to the RIGHT"});
        PotiWizard dialog(configuration);
        std::string message;
        run(dialog,
            [&](const WizardView& view)
            {
                for (const std::string& caption : c.vecPresses)
                    view.press(caption);
                // The message is read before the closing press, so it belongs to the page the
                // listed presses led to. For the cases with confirmation 2, this shows that the
                // 102 answer already decides the text of the last page before FINISH is pressed.
                message = view.message();
                // Ends the wizard where the presses left it open: FINISH on the last page, else CANCEL.
                if (c.vecPresses.back() == "CANCEL")
                    return;
                view.press(view.pressable() == std::vector<std::string>{"FINISH"} ? "FINISH" : "CANCEL");
            });
        EXPECT_EQ(message, c.szLastMessage) << c.szName;
        EXPECT_EQ(calls, c.expected) << c.szName << ": calls including the ending";
        EXPECT_EQ(dialog.m_nCloses, 1) << c.szName;
    }
}

TEST_F(CalibrationDialogTest, KnobWizardWithoutTextsFallsBackToItsTitle)
{
    tCalls calls;
    PotiWizard dialog(recordingConfiguration(calls, kKnobFunctions, {}));
    run(dialog,
        [&](const WizardView& view)
        {
            EXPECT_EQ(view.window().getTitle(), "Poti Calibration");
            EXPECT_EQ(view.heading(), "");
            // Missing texts count as empty, so only the fixed parts of the sentence remain: the
            // leading space and the space before the full stop are where the subject and the
            // direction would go. The window title has a fallback, but the heading has none.
            EXPECT_EQ(view.message(), " of your hardware controller fully .");
            view.press("CANCEL");
        });
    EXPECT_EQ(calls, (tCalls{1, 3, 2}));
}

TEST_F(CalibrationDialogTest, RunOperationsReportTheEntries)
{
    // Calls the three lookup operations directly, without showing the dialog, to tell apart an
    // entry that is missing, one that is present, and one that holds no callable.
    tCalls calls;
    IDialogConfiguration configuration = recordingConfiguration(calls, {3}, {{0, [] { return true; }}});
    addTexts(configuration, {"", "text"});
    // This puts a key in the map with an empty std::function. The lookup finds it and the call
    // throws std::bad_function_call, whereas a key that is not in the map, such as the centre one,
    // just returns false.
    configuration.m_mapCalibrationFunctions[IDialogConfiguration::eCalibrationFinish] = nullptr;
    const PotiWizard dialog(configuration);
    EXPECT_TRUE(dialog.runCalibrationFunction(IDialogConfiguration::eCalibrationFirstEnd));
    EXPECT_FALSE(dialog.runCalibrationFunction(IDialogConfiguration::eCalibrationCentre));
    EXPECT_THROW(dialog.runCalibrationFunction(IDialogConfiguration::eCalibrationFinish),
                 std::bad_function_call);
    EXPECT_TRUE(dialog.runConfirmationFunction(IDialogConfiguration::eConfirmJogwheelStep));
    EXPECT_FALSE(dialog.runConfirmationFunction(IDialogConfiguration::eConfirmSkipCentre));
    // The starting value shows whether the output was touched. A missing entry returns false and
    // leaves "kept" in place; the title entry does run, but its empty text also makes the result
    // false.
    std::string text = "kept";
    EXPECT_FALSE(dialog.runTextRetrievalFunction(IDialogConfiguration::eTextSecondEnd, text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(dialog.runTextRetrievalFunction(IDialogConfiguration::eTextTitle, text)) << "left empty";
    EXPECT_TRUE(dialog.runTextRetrievalFunction(IDialogConfiguration::eTextSubject, text));
    EXPECT_EQ(text, "text");
    // Only the two successful calls are logged. The missing entries have no callback to log them,
    // and the finishing one was overwritten with an empty function.
    EXPECT_EQ(calls, (tCalls{3, 100}));
}

// --- the jog-wheel wizard ---

namespace
{
const char* const kJogIntro =
    "To recalibrate the jog wheel please press \"NEXT\". To restore the factory settings "
    "please press \"RESTORE\".";
const char* const kJogFailed =
    "Recalibration of the jog wheel failed. Please try again or contact support if the problem persists.";
// The numbers 6 to 10 are the commands of five successive NEXT presses, 11 belongs to RESTORE, and
// 0 is the command that ends a run, whether it succeeded, failed or was cancelled.
const std::vector<int> kJogFunctions = {0, 6, 7, 8, 9, 10, 11};
} // namespace

TEST_F(CalibrationDialogTest, JogWizardWalksTheFourPositionsAndFinishesWithoutAnotherCheck)
{
    tCalls calls;
    IDialogConfiguration configuration =
        recordingConfiguration(calls, kJogFunctions, {{0, [] { return true; }}});
    addTexts(configuration, {"Left Jog Wheel Calibration"});
    JogWizard dialog(configuration);
    run(dialog,
        [&](const WizardView& view)
        {
            EXPECT_EQ(view.window().getTitle(), "Left Jog Wheel Calibration");
            EXPECT_EQ(view.window().getCreateStyle() & 0x30u, 0x20u);
            // Unlike the knob wizard, which issues two commands as it opens, this one waits for
            // the first button press.
            EXPECT_TRUE(calls.empty()) << "opening commands nothing";
            EXPECT_EQ(view.message(), kJogIntro);
            EXPECT_EQ(view.pressable(), (std::vector<std::string>{"RESTORE", "CANCEL", "NEXT"}));
            const char* const positions[] = {"12 o'clock position (top)", "3 o'clock position (right)",
                                             "6 o'clock position (bottom)", "9 o'clock position (left)"};
            // The four presses in this loop log 6, 7, 8 and 9, each followed by its check 100, and
            // each check must pass before the next position is shown. The fifth press, after the
            // loop, logs 10 and its check and leads to the success page. There is no BACK on these
            // pages, so a position cannot be repeated.
            for (const char* position : positions)
            {
                view.press("NEXT");
                EXPECT_EQ(view.message(), std::string("Now, press softly and release the outer edge of the "
                                                      "jog wheel at the ") +
                                              position + " and click NEXT.");
                EXPECT_EQ(view.pressable(), (std::vector<std::string>{"CANCEL", "NEXT"})) << position;
            }
            view.press("NEXT");
            EXPECT_EQ(view.message(), "The jog wheel calibrated successfully.");
            EXPECT_EQ(view.pressable(), (std::vector<std::string>{"FINISH"}));
            view.press("FINISH");
        });
    EXPECT_EQ(dialog.m_nCloses, 1);
    EXPECT_EQ(calls, (tCalls{6, 100, 7, 100, 8, 100, 9, 100, 10, 100, 0})) << "FINISH asks nothing more";
}

TEST_F(CalibrationDialogTest, JogWizardEndings)
{
    struct tCase
    {
        const char* szName;
        std::map<int, std::function<bool()>> mapConfirmations;
        std::vector<std::string> vecPresses;
        tCalls expected;
        const char* szMessage;
    };
    // Counts the checks for the "third step refused" case: 1 < 3 and 2 < 3 pass, 3 < 3 fails. It
    // lives outside the loop and is not reset, so a second case using it would start from 3.
    int answers = 0;
    // A refused check ends the run at once: the failing step logs its command and 100, then 0, and
    // the failure page appears. With no check configured there is no 100 entry, and the step
    // counts as failed, giving {6, 0}. RESTORE goes through the same check, so it can fail in the
    // same way.
    const tCase cases[] = {
        {"first step refused", {{0, [] { return false; }}}, {"NEXT"}, {6, 100, 0}, kJogFailed},
        {"no check configured", {}, {"NEXT"}, {6, 0}, kJogFailed},
        {"third step refused",
         {{0, [&answers] { return ++answers < 3; }}},
         {"NEXT", "NEXT", "NEXT"},
         {6, 100, 7, 100, 8, 100, 0},
         kJogFailed},
        {"restore",
         {{0, [] { return true; }}},
         {"RESTORE"},
         {11, 100, 0},
         "The factory settings of the jog wheel were restored successfully."},
        {"restore refused", {{0, [] { return false; }}}, {"RESTORE"}, {11, 100, 0}, kJogFailed},
    };
    for (const tCase& c : cases)
    {
        tCalls calls;
        JogWizard dialog(recordingConfiguration(calls, kJogFunctions, c.mapConfirmations));
        std::string message;
        std::vector<std::string> buttons;
        tCalls before;
        run(dialog,
            [&](const WizardView& view)
            {
                for (const std::string& caption : c.vecPresses)
                    view.press(caption);
                message = view.message();
                buttons = view.pressable();
                // This copy is taken before FINISH is pressed. Comparing both it and the final
                // list with the same expectation proves that command 0 had already run and that
                // FINISH issues nothing itself.
                before = calls;
                view.press("FINISH");
            });
        EXPECT_EQ(message, c.szMessage) << c.szName;
        EXPECT_EQ(buttons, std::vector<std::string>{"FINISH"}) << c.szName;
        EXPECT_EQ(before, c.expected) << c.szName;
        EXPECT_EQ(calls, c.expected) << c.szName << ": FINISH only closes";
        EXPECT_EQ(dialog.m_nCloses, 1) << c.szName;
    }
}

TEST_F(CalibrationDialogTest, JogWizardCancelRunsOnlyTheNormalMode)
{
    // Cancels once on the opening page and once after two steps. With no presses the list is just
    // {0}; with two it is 6, 100, 7, 100 and then 0, so cancelling adds the same single command in
    // both places and asks for no check.
    for (int nexts : {0, 2})
    {
        tCalls calls;
        JogWizard dialog(recordingConfiguration(calls, kJogFunctions, {{0, [] { return true; }}}));
        run(dialog,
            [&](const WizardView& view)
            {
                // No texts are configured in this test, so the title comes from the wizard's own
                // fallback.
                EXPECT_EQ(view.window().getTitle(), "Jog Wheel Calibration");
                for (int i = 0; i < nexts; ++i)
                    view.press("NEXT");
                view.press("CANCEL");
            });
        tCalls expected = nexts == 0 ? tCalls{0} : tCalls{6, 100, 7, 100, 0};
        EXPECT_EQ(calls, expected) << nexts;
        EXPECT_EQ(dialog.m_nCloses, 1);
    }
}

} // namespace CalibrationDialogTests
