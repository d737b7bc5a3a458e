#pragma once

#include "vx/mapwright/DeckoraTrelkinR3MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinR3MK2ControllerPreferencePanel;

/// The editor controller of the Deckora Trelkin R3 MK2 (one unit).
class DeckoraTrelkinR3MK2Controller final
    : public DeckoraUnitController<DeckoraTrelkinR3MK2Controller, DeckoraTrelkinR3MK2MasterModel,
                                   DeckoraTrelkinR3MK2InstanceModel, DeckoraTrelkinR3MK2Widget,
                                   DeckoraTrelkinR3MK2ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin R3 MK2";
    ~DeckoraTrelkinR3MK2Controller() override;

    /// The knob and fader wizard of group 0 (effect knobs), 1 (mixer knobs), 2 (vertical faders) or 3
    /// (crossfader); nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
