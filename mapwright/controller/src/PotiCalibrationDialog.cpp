/*
 * Leads the user through a calibration in steps: two end positions, a centre position that can be
 * skipped, and a result page. m_nStep holds the current step and navigateDialog moves it, sets up
 * the buttons and message for that page and then runs the configured calibration function. The
 * texts, requests and confirmations come from the functions in the dialog's configuration.
 */
#include "vx/mapwright/PotiCalibrationDialog.h"

#include "vx/gp/Format.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"

namespace VX
{

namespace
{
constexpr const char* s_szEndMessage = "%1% of your hardware controller fully %2%.";
constexpr const char* s_szCentreMessage = "%1% of your hardware controller to the CENTER position.";
constexpr const char* s_szCompletedMessage = "The calibration completed successfully.";
constexpr const char* s_szFailedMessage = "Recalibration failed. Please try again.";
} // namespace

PotiCalibrationDialog::~PotiCalibrationDialog() = default;

void PotiCalibrationDialog::showDialog()
{
    // One before the first page, so the navigateDialog(true) below lands on step 0. That call uses
    // the footer buttons, so constructDialog has to run before it.
    m_nStep = -1;
    constructDialog();
    runCalibrationFunction(IDialogConfiguration::eCalibrationOpen);
    navigateDialog(true);
    runModal(s_szDefaultTitle);
}

void PotiCalibrationDialog::cancelDialog()
{
    runCalibrationFunction(IDialogConfiguration::eCalibrationCancel);
    closeDialog();
}

void PotiCalibrationDialog::constructDialog()
{
    constructFrame();
    addFooterSpace(false);
    m_pBackButton = addFooterButton("Back", "BACK", [this] { navigateDialog(false); });
    addFooterSpace(true);
    m_pCancelButton = addFooterButton("Next", "CANCEL", [this] { cancelDialog(); });
    setFinished(*m_pCancelButton, true);
    m_pNextButton = addFooterButton("Next", "NEXT", [this] { navigateDialog(true); });
}

std::string PotiCalibrationDialog::subject() const
{
    std::string text;
    // The text stays empty if the retrieval function does not fill it.
    runTextRetrievalFunction(IDialogConfiguration::eTextSubject, text);
    return text;
}

void PotiCalibrationDialog::navigateDialog(bool forward)
{
    // Going back enters the earlier page anew, so its calibration request runs again: from step 1,
    // Back repeats eCalibrationFirstEnd.
    m_nStep += forward ? 1 : -1;
    switch (m_nStep)
    {
    case 0:
    case 1:
    {
        m_pBackButton->setActive(m_nStep == 1);
        m_pNextButton->setEnabled(true);
        if (m_nStep == 0)
        {
            setCaption(*m_pNextButton, "NEXT");
            setFinished(*m_pNextButton, false);
        }
        std::string end;
        runTextRetrievalFunction(
            m_nStep == 0 ? IDialogConfiguration::eTextFirstEnd : IDialogConfiguration::eTextSecondEnd, end);
        setMessage(GP::format(s_szEndMessage, subject(), end));
        relayoutFooter();
        runCalibrationFunction(m_nStep == 0 ? IDialogConfiguration::eCalibrationFirstEnd
                                            : IDialogConfiguration::eCalibrationSecondEnd);
        break;
    }
    case 2:
        if (runConfirmationFunction(IDialogConfiguration::eConfirmSkipCentre))
        {
            // Faders without a centre: straight on, and back from the completed page is not offered.
            navigateDialog(true);
            // The nested call has already moved m_nStep to 3 and set up the result page; going on
            // would put the centre page over it.
            return;
        }
        m_pBackButton->setEnabled(true);
        m_pNextButton->setEnabled(true);
        setMessage(GP::format(s_szCentreMessage, subject()));
        relayoutFooter();
        runCalibrationFunction(IDialogConfiguration::eCalibrationCentre);
        break;
    case 3:
    {
        m_pBackButton->setActive(false);
        m_pCancelButton->setActive(false);
        m_pNextButton->setEnabled(true);
        setCaption(*m_pNextButton, "FINISH");
        setFinished(*m_pNextButton, true);
        // Has to run before eConfirmFinished is asked, since that question is about this request.
        runCalibrationFunction(IDialogConfiguration::eCalibrationFinish);
        // Success only on the driver's word that the finishing request reached the service; a driver
        // that gives no answer keeps the success page.
        const bool failed =
            m_aConfiguration.m_mapConfirmationFunctions.count(IDialogConfiguration::eConfirmFinished) != 0 &&
            !runConfirmationFunction(IDialogConfiguration::eConfirmFinished);
        setMessage(failed ? s_szFailedMessage : s_szCompletedMessage);
        relayoutFooter();
        break;
    }
    // Reached when the button now labelled FINISH calls navigateDialog(true) once more from step
    // 3.
    case 4:
        closeDialog();
        break;
    default:
        break;
    }
}

} // namespace VX
