#pragma once

#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <memory>
#include <string>

namespace VX
{

class PreferencePanel;

/// The editor controller of one unit slot of a Deckora model whose own code is only its row `TUnit`: its
/// name (`s_szName`), its device page (`tPanel`, made for this controller and the slot's instance model)
/// and its knob and fader wizard (`recalibratePotiGroup(editor, group)`,
/// `getTextForPotiCalibration(type, group, text)`). The row is defined beside the model's wizard, where the
/// controller is explicitly instantiated with `DeckoraCalibratedControllerHooks.h`; its users see only the
/// row's name, not the wizard's client or the page.
template <class TMaster, class TInstance, class TWidget, class TUnit>
class DeckoraCalibratedController final
    : public IControllerWithMCSModelsAndWidget<TMaster, TInstance, TWidget>
{
    using tBase = IControllerWithMCSModelsAndWidget<TMaster, TInstance, TWidget>;

public:
    using tBase::tBase;

    std::string getName() const override;
    /// A new device page for the unit the controller edits.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
