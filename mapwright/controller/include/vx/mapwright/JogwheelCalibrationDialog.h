#pragma once

#include "vx/mapwright/ICalibrationDialog.h"

namespace VX
{

/// The jog-wheel wizard: press the wheel's outer edge at 12, 3, 6 and 9 o'clock in turn, or restore the
/// factory calibration. After each step the driver confirms that the device took it; a step it does not
/// confirm leads to the failure page. It only moves forward.
class JogwheelCalibrationDialog : public ICalibrationDialog
{
public:
    static constexpr const char* s_szDefaultTitle = "Jog Wheel Calibration";

    using ICalibrationDialog::ICalibrationDialog;
    ~JogwheelCalibrationDialog() override;

    void showDialog() override;
    void cancelDialog() override;
    void constructDialog() override;
    /// The argument is ignored.
    void navigateDialog(bool forward) override;
    /// The "RESTORE" button: the factory calibration instead of a new one.
    virtual void restoryFactoryDefaults();

private:
    void showClosingPage(const char* message);

    std::shared_ptr<TWL::Button> m_pCancelButton;
    std::shared_ptr<TWL::Button> m_pNextButton;
    std::shared_ptr<TWL::Button> m_pRestoreButton;
};

} // namespace VX
