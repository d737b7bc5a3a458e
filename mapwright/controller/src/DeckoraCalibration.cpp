/*
 * Builds the knob or jog wheel calibration dialog from the caller's configuration and shows it;
 * the dialog lives only until showDialog returns.
 */
#include "vx/mapwright/DeckoraCalibration.h"

#include "vx/mapwright/JogwheelCalibrationDialog.h"
#include "vx/mapwright/PotiCalibrationDialog.h"

namespace VX::DETAIL
{

void runPotiCalibrationDialog(const IDialogConfiguration& configuration)
{
    PotiCalibrationDialog dialog(configuration);
    dialog.showDialog();
}

void runJogwheelCalibrationDialog(const IDialogConfiguration& configuration)
{
    JogwheelCalibrationDialog dialog(configuration);
    dialog.showDialog();
}

} // namespace VX::DETAIL
