#pragma once

#include "vx/mapwright/DeckoraTrelkinR3MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Deckora Trelkin R3 MK2 (one unit).
class DeckoraTrelkinR3MK2Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinR3MK2MasterModel,
                                               DeckoraTrelkinR3MK2InstanceModel, DeckoraTrelkinR3MK2Widget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~DeckoraTrelkinR3MK2Controller() override;

    /// "Deckora Trelkin R3 MK2".
    std::string getName() const override;
    /// A new device page for the unit.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
    /// The knob and fader wizard of group 0 (effect knobs), 1 (mixer knobs), 2 (vertical faders) or 3
    /// (crossfader); nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
