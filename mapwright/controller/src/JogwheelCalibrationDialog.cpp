/*
 * Leads the user through the recalibration of a jog wheel, or the restoring of its factory
 * settings, with one page per step. `navigateDialog` drives it all from `m_nStep`: it runs the
 * device function for the step being left, has the result confirmed, then advances and fills the
 * next page. A calibration goes through -1, 0, 1, 2, 3, 4 (stored as 6), 7 and 10. A restore
 * enters at 5 and goes by 6 to 10, and a failure parks at 9.
 */
#include "vx/mapwright/JogwheelCalibrationDialog.h"

#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"

namespace VX
{

namespace
{
constexpr std::int32_t s_nFailureStep = 9;
/// From here NEXT ("FINISH") closes.
constexpr std::int32_t s_nFinishedStep = 10;

const char* positionMessage(std::int32_t step)
{
    switch (step)
    {
    case 1:
        return "Now, press softly and release the outer edge of the jog wheel at the 12 o'clock position "
               "(top) "
               "and click NEXT.";
    case 2:
        return "Now, press softly and release the outer edge of the jog wheel at the 3 o'clock position "
               "(right) and click NEXT.";
    case 3:
        return "Now, press softly and release the outer edge of the jog wheel at the 6 o'clock position "
               "(bottom) and click NEXT.";
    // Step 4, the last position; `navigateDialog` asks for messages of steps 1 to 4 only.
    default:
        return "Now, press softly and release the outer edge of the jog wheel at the 9 o'clock position "
               "(left) "
               "and click NEXT.";
    }
}

/// The device function run when the user leaves the page of `step`; none for -1.
bool leaveAction(std::int32_t step, IDialogConfiguration::eCalibrationFunctionType& type)
{
    switch (step)
    {
    case 0:
        type = IDialogConfiguration::eCalibrationJogLeaveIntro;
        return true;
    case 1:
        type = IDialogConfiguration::eCalibrationJogLeave12;
        return true;
    case 2:
        type = IDialogConfiguration::eCalibrationJogLeave3;
        return true;
    case 3:
        type = IDialogConfiguration::eCalibrationJogLeave6;
        return true;
    // Step 5 has no page of its own: `restoryFactoryDefaults` sets it so that the next navigation
    // runs the restore.
    case 5:
        type = IDialogConfiguration::eCalibrationJogRestore;
        return true;
    case 6:
        // The 9 o'clock page is shown as step 4 but left as step 6, which is why 4 is missing
        // here.
        type = IDialogConfiguration::eCalibrationJogLeave9;
        return true;
    default:
        return false;
    }
}
} // namespace

JogwheelCalibrationDialog::~JogwheelCalibrationDialog() = default;

void JogwheelCalibrationDialog::showDialog()
{
    // Back to the state before the first page, so that an earlier run leaves nothing behind.
    m_nStep = -1;
    m_bRestoring = false;
    constructDialog();
    // Goes from -1 to 0 without touching the device and fills the intro page. The buttons it sets
    // up must exist by now.
    navigateDialog(true);
    runModal(s_szDefaultTitle);
}

void JogwheelCalibrationDialog::cancelDialog()
{
    // The same finishing call that `showClosingPage` makes. CANCEL is inactive on the closing
    // page, so the device does not get it twice.
    runCalibrationFunction(IDialogConfiguration::eCalibrationFinish);
    closeDialog();
}

void JogwheelCalibrationDialog::constructDialog()
{
    constructFrame();
    addFooterSpace(false);
    m_pRestoreButton = addFooterButton("Next", "RESTORE", [this] { restoryFactoryDefaults(); });
    setFinished(*m_pRestoreButton, true);
    addFooterSpace(true);
    m_pCancelButton = addFooterButton("Next", "CANCEL", [this] { cancelDialog(); });
    setFinished(*m_pCancelButton, true);
    m_pNextButton = addFooterButton("Next", "NEXT", [this] { navigateDialog(true); });
    // Return goes on, Escape cancels (on the closing page, where CANCEL is gone, Escape does nothing).
    setKeyButtons(m_pNextButton, m_pCancelButton);
}

// Shared by success and failure. The finishing call goes out as the page appears, not when FINISH
// is pressed.
void JogwheelCalibrationDialog::showClosingPage(const char* message)
{
    m_pRestoreButton->setActive(false);
    m_pCancelButton->setActive(false);
    setCaption(*m_pNextButton, "FINISH");
    setFinished(*m_pNextButton, true);
    setMessage(message);
    relayoutFooter();
    runCalibrationFunction(IDialogConfiguration::eCalibrationFinish);
}

void JogwheelCalibrationDialog::navigateDialog(bool)
{
    IDialogConfiguration::eCalibrationFunctionType leave{};
    if (leaveAction(m_nStep, leave))
        runCalibrationFunction(leave);
    // Only the steps that commanded the device are checked: FINISH on the success page closes, since a
    // check there could report failure after the device already stored the new calibration.
    if (m_nStep != -1 && m_nStep != s_nFailureStep && m_nStep < s_nFinishedStep &&
        !runConfirmationFunction(IDialogConfiguration::eConfirmJogwheelStep))
    {
        // From 9 the next press runs no device function and no check, counts up to 10 and closes
        // through the default case.
        m_nStep = s_nFailureStep;
        showClosingPage("Recalibration of the jog wheel failed. Please try again or contact support if the "
                        "problem persists.");
        return;
    }
    ++m_nStep;
    switch (m_nStep)
    {
    case 0:
        m_pRestoreButton->setActive(true);
        setFinished(*m_pRestoreButton, true);
        m_pCancelButton->setActive(true);
        setCaption(*m_pCancelButton, "CANCEL");
        setFinished(*m_pCancelButton, true);
        setCaption(*m_pNextButton, "NEXT");
        setFinished(*m_pNextButton, false);
        setMessage(
            "To recalibrate the jog wheel please press \"NEXT\". To restore the factory settings please "
            "press \"RESTORE\".");
        relayoutFooter();
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        // Restoring is offered on the intro page only; once the first position is asked for, the
        // choice is gone.
        if (m_nStep == 1)
            m_pRestoreButton->setActive(false);
        setMessage(positionMessage(m_nStep));
        relayoutFooter();
        // The next NEXT finalises (leave action of step 6).
        if (m_nStep == 4)
            m_nStep = 6;
        break;
    case 6:
    case 7:
        showClosingPage(m_bRestoring ? "The factory settings of the jog wheel were restored successfully."
                                     : "The jog wheel calibrated successfully.");
        // The next press counts up to 11, again the default case, and closes.
        m_nStep = s_nFinishedStep;
        break;
    default:
        closeDialog();
        break;
    }
}

void JogwheelCalibrationDialog::restoryFactoryDefaults()
{
    m_bRestoring = true;
    // Navigation leaves step 5 by running the restore, then counts up to 6 and shows the closing
    // page, where `m_bRestoring` picks the message.
    m_nStep = 5;
    navigateDialog(true);
}

} // namespace VX
