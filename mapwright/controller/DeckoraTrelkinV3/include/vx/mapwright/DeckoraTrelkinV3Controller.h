#pragma once

#include "vx/mapwright/DeckoraTrelkinV3Model.h"
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of one Deckora Trelkin V3 unit slot.
class DeckoraTrelkinV3Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinV3MasterModel, DeckoraTrelkinV3InstanceModel,
                                               DeckoraTrelkinV3Widget>
{
public:
    explicit DeckoraTrelkinV3Controller(unsigned instanceId);
    ~DeckoraTrelkinV3Controller() override;
    /// The knob and fader wizard of group 0 (effect knobs) or 1 (faders); nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;

    /// "Deckora Trelkin V3".
    std::string getName() const override;
    /// A new device page for the unit the controller edits.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
};

} // namespace VX
