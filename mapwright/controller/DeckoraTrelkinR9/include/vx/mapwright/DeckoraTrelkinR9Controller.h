#pragma once

#include "vx/mapwright/DeckoraTrelkinR9Model.h"
#include "vx/mapwright/DeckoraTrelkinR9Widget.h"
#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

/// The editor controller of the Deckora Trelkin R9 (one unit).
class DeckoraTrelkinR9Controller
    : public IControllerWithMCSModelsAndWidget<DeckoraTrelkinR9MasterModel, DeckoraTrelkinR9InstanceModel,
                                               DeckoraTrelkinR9Widget>
{
public:
    using IControllerWithMCSModelsAndWidget::IControllerWithMCSModelsAndWidget;
    ~DeckoraTrelkinR9Controller() override;

    /// "Deckora Trelkin R9".
    std::string getName() const override;
    /// A new device page at each call.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
    /// The knob and fader wizard of group 0 (effect knobs), 1 (EQs and filters), 2 (short faders), 3
    /// (channel faders) or 4 (crossfader); the faders have no centre step. Nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    /// The title (type 0), instruction (1), first (2) and second end (3) of groups 0 to 4; any other type
    /// or group leaves the text.
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
