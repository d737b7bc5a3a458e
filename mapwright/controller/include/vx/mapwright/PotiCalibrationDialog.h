#pragma once

#include "vx/mapwright/ICalibrationDialog.h"

namespace VX
{

/// The knob and fader wizard: all controls of a group to one end, to the other end, then (unless the
/// driver skips it) to the centre, then the completed page. BACK returns one page and runs that page's
/// function again; CANCEL runs the cancel function and closes.
class PotiCalibrationDialog : public ICalibrationDialog
{
public:
    static constexpr const char* s_szDefaultTitle = "Poti Calibration";

    using ICalibrationDialog::ICalibrationDialog;
    ~PotiCalibrationDialog() override;

    void showDialog() override;
    void cancelDialog() override;
    void constructDialog() override;
    void navigateDialog(bool forward) override;

private:
    std::string subject() const;

    std::shared_ptr<TWL::Button> m_pBackButton;
    std::shared_ptr<TWL::Button> m_pNextButton;
    std::shared_ptr<TWL::Button> m_pCancelButton;
};

} // namespace VX
