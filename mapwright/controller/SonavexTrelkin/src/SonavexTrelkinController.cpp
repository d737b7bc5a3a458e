#include "vx/mapwright/SonavexTrelkinController.h"

#include "vx/gp/Message.h"
#include "vx/mapwright/SonavexTrelkinControllerPreferencePanel.h"

namespace VX
{

namespace
{

using HWL2::SonavexTrelkin::ePedalCalibrationMode;

/// The calibration messages go through the application's text domain, which keeps English as it is.
const char* translate(const char* text)
{
    return text;
}

/// Asks the user to move the pedal and confirm; true for OK.
bool confirmPedalPosition(const char* text)
{
    return GP::Message::show(translate(text), GP::Message::eTypeOKCancel, GP::Message::eButtonOK) ==
           GP::Message::eButtonOK;
}

} // namespace

SonavexTrelkinController::SonavexTrelkinController(unsigned instanceId)
    : IControllerWithMCSModelsAndWidget(instanceId)
{
}

SonavexTrelkinController::~SonavexTrelkinController() = default;

std::string SonavexTrelkinController::getName() const
{
    return "Sonavex Trelkin L";
}

SonavexTrelkinInstanceModel& SonavexTrelkinController::getInstanceModel() const
{
    return static_cast<SonavexTrelkinInstanceModel&>(*getModel());
}

std::shared_ptr<PreferencePanel> SonavexTrelkinController::getControllerPreferencePanel() const
{
    return std::make_shared<SonavexTrelkinControllerPreferencePanel>(&getInstanceModel(), this);
}

bool SonavexTrelkinController::isSubmitButtonEnabled() const
{
    const SonavexTrelkinInstanceModel& model = getInstanceModel();
    return model.isDeviceAvailable() && model.hasUnsyncedChanges();
}

void SonavexTrelkinController::submitToDevice()
{
    getInstanceModel().submitToDevice();
}

void SonavexTrelkinController::recalibratePedal(std::uint32_t pedal) const
{
    // The steps go to whatever controller the model holds; without a keyboard they fail at the
    // connection and the messages still run their course.
    auto calibrate = [this, pedal](ePedalCalibrationMode mode)
    {
        auto controller = std::dynamic_pointer_cast<HWL2::SonavexTrelkin::Controller>(
            getInstanceModel().getControllerPointer());
        if (controller)
            controller->calibratePedal(mode, pedal);
    };
    calibrate(HWL2::SonavexTrelkin::ePedalCalibrationStart);
    if (!confirmPedalPosition("Please move the pedal all the way down, then click \"OK\"."))
    {
        calibrate(HWL2::SonavexTrelkin::ePedalCalibrationCancel);
        return;
    }
    calibrate(HWL2::SonavexTrelkin::ePedalCalibrationLower);
    if (!confirmPedalPosition("Please move the pedal all the way up, then click \"OK\"."))
    {
        calibrate(HWL2::SonavexTrelkin::ePedalCalibrationCancel);
        return;
    }
    calibrate(HWL2::SonavexTrelkin::ePedalCalibrationUpper);
}

} // namespace VX
