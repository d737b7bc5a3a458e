#pragma once

#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"
#include "vx/mapwright/SonavexTrelkinModels.h"
#include "vx/mapwright/SonavexTrelkinWidget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

/// The editor controller of one Sonavex Trelkin L keyboard slot (instance ids 0 to 3). The keyboard has no
/// "Submit Changes" button: the model's device update thread carries edits into the keyboard. Main
/// thread only.
class SonavexTrelkinController
    : public IControllerWithMCSModelsAndWidget<SonavexTrelkinMasterModel, SonavexTrelkinInstanceModel,
                                               SonavexTrelkinWidget>
{
public:
    explicit SonavexTrelkinController(unsigned instanceId);
    ~SonavexTrelkinController() override;

    /// "Sonavex Trelkin L".
    std::string getName() const override;
    /// A new panel on every call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
    bool hasSubmitButton() const override { return false; }
    /// The keyboard is attached and the map handler holds edits it has not received.
    bool isSubmitButtonEnabled() const override;
    void submitToDevice() override;

    /// Walks the user through calibrating pedal 0 (expression) or 1 (sustain input): start, lower end,
    /// upper end, each step confirmed by a modal message; Cancel cancels the calibration on the keyboard.
    void recalibratePedal(std::uint32_t pedal) const;

    SonavexTrelkinInstanceModel& getInstanceModel() const;
};

} // namespace VX
